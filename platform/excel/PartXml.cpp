// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/excel/PartXml.h"

#include <cstring>

#include <libxml/parser.h>

namespace {

// Wraps one libxml2 document so that a package part can be read, changed in place and written
// back. One constructor parses bytes, the other builds a tree with just a root; the static helpers
// look things up, while addElement, copyElement and the setAttribute overloads change the tree
// that bytes() writes out. Nodes handed out belong to the document, which the destructor frees, so
// they must not be used after the PartXml is gone. namespaceAt serves the writers that need a
// namespace, reusing a binding in scope before declaring one.
const xmlChar *asXml(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

bool sameName(const xmlChar *a, const char *b)
{
    return a && b && std::strcmp(reinterpret_cast<const char *>(a), b) == 0;
}

} // namespace

PartXml::PartXml(const QByteArray &bytes)
{
    // The parts were checked by the same parser with the same rules (no
    // network, XML 1.0 names as first published); no document type is
    // left in them, so nothing is expanded.
    m_doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_OLD10 | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

PartXml::PartXml(const char *ns, const char *name)
{
    m_doc = xmlNewDoc(asXml("1.0"));
    m_doc->standalone = 1;
    xmlNodePtr root = xmlNewDocNode(m_doc, nullptr, asXml(name), nullptr);
    root->ns = xmlNewNs(root, asXml(ns), nullptr);
    xmlDocSetRootElement(m_doc, root);
}

PartXml::~PartXml()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

xmlNodePtr PartXml::root() const
{
    return m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
}

QByteArray PartXml::bytes() const
{
    // The dump is allocated by libxml2, so it is copied into out before xmlFree releases it. When
    // the dump fails, mem stays null and the result is an empty array.
    xmlChar *mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(m_doc, &mem, &size, "UTF-8");
    const QByteArray out(reinterpret_cast<const char *>(mem), mem ? size : 0);
    xmlFree(mem);
    return out;
}

std::vector<xmlNodePtr> PartXml::children(xmlNodePtr parent, const char *ns, const char *name)
{
    std::vector<xmlNodePtr> out;
    // An element without a namespace never matches, even when its local name does.
    for (xmlNodePtr c = parent ? parent->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && c->ns && sameName(c->ns->href, ns) && (!name || sameName(c->name, name)))
            out.push_back(c);
    return out;
}

xmlNodePtr PartXml::child(xmlNodePtr parent, const char *ns, const char *name)
{
    const std::vector<xmlNodePtr> all = children(parent, ns, name);
    return all.empty() ? nullptr : all.front();
}

QString PartXml::attribute(xmlNodePtr element, const char *name)
{
    xmlChar *value = xmlGetNoNsProp(element, asXml(name));
    if (!value)
        return QString();
    const QString out = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    // Keeps an attribute with an empty value apart from a missing one, which returned a null
    // string above.
    return out.isNull() ? QStringLiteral("") : out;
}

void PartXml::setAttribute(xmlNodePtr element, const char *name, const QString &value)
{
    xmlSetNsProp(element, nullptr, asXml(name), asXml(value.toUtf8().constData()));
}

void PartXml::setAttribute(xmlNodePtr element, const char *ns, const char *name, const QString &value)
{
    xmlSetNsProp(element, namespaceAt(element, asXml(ns), true), asXml(name), asXml(value.toUtf8().constData()));
}

xmlNodePtr PartXml::addElement(xmlNodePtr parent, const char *name, xmlNodePtr before)
{
    xmlNodePtr node = xmlNewDocNode(m_doc, parent->ns, asXml(name), nullptr);
    return before ? xmlAddPrevSibling(before, node) : xmlAddChild(parent, node);
}

xmlNodePtr PartXml::copyElement(xmlNodePtr parent, const xmlNode *element)
{
    // Attached first, so that the namespaces in scope are its new ancestors'.
    xmlNodePtr node = xmlAddChild(parent, xmlNewDocNode(m_doc, nullptr, element->name, nullptr));
    if (element->ns)
        xmlSetNs(node, namespaceAt(node, element->ns->href, false));
    for (const xmlAttr *a = element->properties; a; a = a->next) {
        // The text is allocated and freed in this round; null stands for an empty value, hence the
        // "" below.
        xmlChar *value = xmlNodeListGetString(element->doc, a->children, 1);
        xmlSetNsProp(node, a->ns ? namespaceAt(node, a->ns->href, true) : nullptr, a->name, value ? value : asXml(""));
        xmlFree(value);
    }
    // Comments and processing instructions of the source are not copied.
    for (const xmlNode *c = element->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            copyElement(node, c);
        else if (c->type == XML_TEXT_NODE)
            xmlAddChild(node, xmlNewDocText(m_doc, c->content));
        else if (c->type == XML_CDATA_SECTION_NODE)
            xmlAddChild(node, xmlNewCDataBlock(m_doc, c->content, xmlStrlen(c->content)));
    }
    return node;
}

xmlNsPtr PartXml::namespaceAt(xmlNodePtr node, const xmlChar *href, bool forAttribute)
{
    // An unprefixed attribute is in no namespace in XML, so a default namespace serves an element
    // but not an attribute; for that a prefixed binding is needed.
    if (xmlNsPtr ns = xmlSearchNsByHref(m_doc, node, href); ns && (!forAttribute || ns->prefix))
        return ns;
    if (!forAttribute)
        return xmlNewNs(node, href, nullptr);
    // A prefix that binds nothing here yet.
    for (int n = 1;; ++n) {
        // Tries r, r2, r3 and so on: where r and r2 are already bound in scope, r3 is declared on
        // node. Reusing a bound prefix could change what names below it mean.
        const QByteArray prefix = n == 1 ? QByteArray("r") : "r" + QByteArray::number(n);
        if (!xmlSearchNs(m_doc, node, asXml(prefix.constData())))
            return xmlNewNs(node, href, asXml(prefix.constData()));
    }
}
