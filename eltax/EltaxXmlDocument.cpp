// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/EltaxXmlDocument.h"

#include <algorithm>
#include <cstring>

#include <QIODevice>
#include <QXmlStreamWriter>

#include "platform/file/SafeFile.h"
#include "platform/oserror/OsErrorText.h"

namespace
{

// Collects the writer's output, every line end written as CR LF. Values
// never hold a bare line break (they travel as character references), so
// every LF the writer sends ends a line.
class CrLfBuffer : public QIODevice
{
public:
    explicit CrLfBuffer(QByteArray *out) : m_out(out) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        // Grows geometrically: appending alone reallocates the whole file
        // for every piece the writer sends.
        const qsizetype needed = m_out->size() + 2 * qsizetype(length);
        if (needed > m_out->capacity())
            m_out->reserve(std::max(needed, 2 * m_out->capacity()));
        const char *end = data + length;
        for (const char *p = data; p < end;) {
            const char *lf = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
            if (!lf) {
                m_out->append(p, end - p);
                break;
            }
            m_out->append(p, lf - p);
            m_out->append("\r\n", 2);
            p = lf + 1;
        }
        return length;
    }

private:
    QByteArray *m_out;
};

// Whether XML 1.0 can carry the text at all (no control characters but
// tab, CR and LF, no lone surrogates, no U+FFFE/U+FFFF); breaks tells
// whether it holds a tab or a line break.
bool ScanText(const QString &text, bool &breaks)
{
    breaks = false;
    const qsizetype n = text.size();
    const QChar *data = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = data[i].unicode();
        if (u < 0x20) {
            if (u != u'\t' && u != u'\n' && u != u'\r')
                return false;
            breaks = true;
        } else if (u >= 0xD800) {
            if (u == 0xFFFE || u == 0xFFFF)
                return false;
            if (u <= 0xDBFF) {
                if (i + 1 >= n || !data[i + 1].isLowSurrogate())
                    return false;
                ++i;
            } else if (u <= 0xDFFF) {
                return false;
            }
        }
    }
    return true;
}

class TreeWriter
{
public:
    explicit TreeWriter(QIODevice *out) : m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(4);
    }

    bool Write(const CEltaxXmlElement *root)
    {
        m_xml.writeStartDocument(QStringLiteral("1.0"));
        if (root && !WriteElement(*root))
            return false;
        m_xml.writeEndDocument();
        return true;
    }
    const QString &Error() const { return m_error; }

private:
    bool Fail(const QString &element)
    {
        m_error = QStringLiteral("XMLに書けない文字が含まれています: %1").arg(element);
        return false;
    }

    // Line breaks and tabs inside a value travel as character references,
    // so that the file's own line structure is only the writer's.
    void WriteText(const QString &text)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u != u'\n' && u != u'\r' && u != u'\t')
                continue;
            if (i > start)
                m_xml.writeCharacters(text.mid(start, i - start));
            m_xml.writeEntityReference(QStringLiteral("#%1").arg(int(u)));
            start = i + 1;
        }
        if (start < text.size())
            m_xml.writeCharacters(text.mid(start));
    }

    // Element and attribute names are the program's own; values are not.
    bool WriteElement(const CEltaxXmlElement &e)
    {
        m_xml.writeStartElement(e.name);
        bool breaks = false;
        for (const auto &[name, value] : e.attributes) {
            if (!ScanText(value, breaks) || breaks)
                return Fail(e.name);
            m_xml.writeAttribute(name, value);
        }
        if (e.hasText && !e.text.isEmpty()) {
            if (!ScanText(e.text, breaks))
                return Fail(e.name);
            if (breaks)
                WriteText(e.text);
            else
                m_xml.writeCharacters(e.text);
        }
        for (const auto &child : e.children)
            if (!WriteElement(*child))
                return false;
        m_xml.writeEndElement();
        return true;
    }

    QXmlStreamWriter m_xml;
    QString m_error;
};

} // namespace

CEltaxXmlDocument::CEltaxXmlDocument() = default;
CEltaxXmlDocument::~CEltaxXmlDocument() = default;

CEltaxXmlElement *CEltaxXmlDocument::CreateRoot()
{
    if (!m_root) {
        m_root = std::make_unique<CEltaxXmlElement>();
        m_root->name = QStringLiteral("SHINKOKU_UNIT");
    }
    return m_root.get();
}

CEltaxXmlElement *CEltaxXmlDocument::AddElement(CEltaxXmlElement *parent, const QString &name,
                                                const QString *text)
{
    auto element = std::make_unique<CEltaxXmlElement>();
    element->name = name;
    AddText(element.get(), text);
    parent->children.push_back(std::move(element));
    return parent->children.back().get();
}

void CEltaxXmlDocument::AddText(CEltaxXmlElement *node, const QString *text)
{
    if (!text)
        return;
    node->text += *text;
    node->hasText = true;
}

void CEltaxXmlDocument::SetAttribute(CEltaxXmlElement *element, const QString &name, const QString &value)
{
    for (auto &attribute : element->attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    element->attributes.emplace_back(name, value);
}

QByteArray CEltaxXmlDocument::Serialize(QString *error) const
{
    QByteArray out;
    CrLfBuffer buffer(&out);
    TreeWriter writer(&buffer);
    if (!writer.Write(m_root.get())) {
        if (error)
            *error = writer.Error();
        return QByteArray();
    }
    if (!out.endsWith('\n'))
        out.append("\r\n", 2);
    return out;
}

bool CEltaxXmlDocument::Save(const QString &path)
{
    m_lastError.clear();
    const QByteArray bytes = Serialize(&m_lastError);
    if (bytes.isEmpty())
        return false;
    // The return carries the owner's personal or corporate number: readable
    // by the owner only, and never left half-written.
    if (const int err = WriteWholeFile(path, bytes, FileAccess::OwnerOnly); err != 0) {
        m_lastError = OsErrorText(err);
        return false;
    }
    return true;
}
