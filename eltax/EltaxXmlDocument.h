// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory document of one eLTAX file: a small element tree built in
// document order (each child goes after its siblings, attributes keep the
// order they were set in) and written once as UTF-8 XML 1.0, one element a
// line, CR LF after every line. Names are written as given, so a "gen:"
// child stays under the prefix its ancestors declare and no empty default
// namespace is ever written. Text and attribute values are escaped; a
// character XML cannot hold fails the save instead of reaching the file.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

class QIODevice;

struct CEltaxXmlElement {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    // Text nodes are kept as one text; hasText tells an empty text node
    // from none (both write no content).
    QString text;
    bool hasText = false;
    std::vector<std::unique_ptr<CEltaxXmlElement>> children;
};

class CEltaxXmlDocument
{
public:
    CEltaxXmlDocument();
    ~CEltaxXmlDocument();
    CEltaxXmlDocument(const CEltaxXmlDocument &) = delete;
    CEltaxXmlDocument &operator=(const CEltaxXmlDocument &) = delete;

    // The root element SHINKOKU_UNIT (a second call gives the same root).
    CEltaxXmlElement *CreateRoot();
    CEltaxXmlElement *Root() const { return m_root.get(); }
    // A new last child of parent; a text node when text is not null.
    CEltaxXmlElement *AddElement(CEltaxXmlElement *parent, const QString &name,
                                 const QString *text = nullptr);
    CEltaxXmlElement *AddElement(CEltaxXmlElement *parent, const QString &name, const QString &text)
    {
        return AddElement(parent, name, &text);
    }
    // Appends a text node when text is not null.
    void AddText(CEltaxXmlElement *node, const QString *text);
    // Sets an attribute, replacing one of the same name in its place.
    void SetAttribute(CEltaxXmlElement *element, const QString &name, const QString &value);

    // The whole file: declaration and tree, CR LF line ends. Empty, with
    // the reason in error, when a name or value holds a character XML 1.0
    // cannot carry (control characters other than tab, CR and LF).
    QByteArray Serialize(QString *error = nullptr) const;
    // Writes the file through a temporary file beside path that replaces
    // path only when it is complete (mode 0600). False, with the reason in
    // LastError(), when nothing was written; an existing file then stays.
    bool Save(const QString &path);
    const QString &LastError() const { return m_lastError; }

private:
    std::unique_ptr<CEltaxXmlElement> m_root;
    QString m_lastError;
};
