// SPDX-License-Identifier: GPL-3.0-or-later
// An XML part of a package the adding rewrites (the workbook, its
// relationships, the content types, the styles), read and written through
// libxml2's tree. Elements are found by namespace and local name, whatever
// prefix their producer chose; any encoding the parser takes (UTF-8,
// UTF-16) is read, and the part is written back in UTF-8. What the program
// does not touch (other elements, attributes and their order, comments,
// namespace declarations, white space) is written back as it was read.
// Used by the workbook code of this folder only.
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

class PartXml {
public:
    // Parses the bytes of a part; valid() is false when they are no XML.
    explicit PartXml(const QByteArray &bytes);
    // A new part holding only its root element, named name in namespace ns
    // (declared as the default namespace).
    PartXml(const char *ns, const char *name);
    ~PartXml();
    PartXml(const PartXml &) = delete;
    PartXml &operator=(const PartXml &) = delete;

    bool valid() const { return root() != nullptr; }
    xmlNodePtr root() const;
    // The part as it now is, in UTF-8 with an XML declaration.
    QByteArray bytes() const;

    // The child elements of parent in namespace ns with that local name
    // (with any name when name is null), in document order.
    static std::vector<xmlNodePtr> children(xmlNodePtr parent, const char *ns, const char *name = nullptr);
    // The first of them, or null.
    static xmlNodePtr child(xmlNodePtr parent, const char *ns, const char *name);
    // The value of an attribute in no namespace; a null string when it has none.
    static QString attribute(xmlNodePtr element, const char *name);
    // Sets an attribute in no namespace, replacing its value if it is there.
    static void setAttribute(xmlNodePtr element, const char *name, const QString &value);
    // Sets an attribute in namespace ns, declaring a prefix for it on the
    // element when none in scope binds one.
    void setAttribute(xmlNodePtr element, const char *ns, const char *name, const QString &value);

    // A new element in parent's namespace, appended to parent, or inserted
    // before the child before.
    xmlNodePtr addElement(xmlNodePtr parent, const char *name, xmlNodePtr before = nullptr);
    // A copy of an element of another part, with everything inside it,
    // appended to parent; its names keep their namespaces, bound to the
    // prefixes in scope here (declared on the copy where none is).
    xmlNodePtr copyElement(xmlNodePtr parent, const xmlNode *element);

private:
    // A namespace of that name in scope at node; declared on node when
    // there is none (for an attribute, one with a prefix).
    xmlNsPtr namespaceAt(xmlNodePtr node, const xmlChar *href, bool forAttribute);

    xmlDocPtr m_doc = nullptr;
};
