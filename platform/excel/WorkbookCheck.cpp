// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/excel/WorkbookCheck.h"

#include <cstring>
#include <map>
#include <memory>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "platform/excel/ZipPackage.h"

namespace {

// Decides whether an open zip archive is a workbook a strict reader takes, and on success reports
// the names of its main parts. Check::run reads the items to their end; XML ones go through an
// XmlPart, whose libxml2 callbacks fill one Facts record per part, so no tree is kept. The
// cross-checks then work on these records in a fixed order: content types, relationships, and last
// the workbook with its sheets, styles and shared strings. Later steps rely on what earlier ones
// proved, so the order must stay. The first fault ends the check with its message.
constexpr const char *kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char *kCorePropertiesNs = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
constexpr const char *kExtendedPropertiesNs = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";

const QString kRelsType = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
const QString kOfficeDocument = QLatin1String(kRelationshipsNamespace) + QStringLiteral("/officeDocument");
const QString kWorksheetRel = QLatin1String(kRelationshipsNamespace) + QStringLiteral("/worksheet");
const QString kChartsheetRel = QLatin1String(kRelationshipsNamespace) + QStringLiteral("/chartsheet");
const QString kStylesRel = QLatin1String(kRelationshipsNamespace) + QStringLiteral("/styles");
const QString kSharedStringsRel = QLatin1String(kRelationshipsNamespace) + QStringLiteral("/sharedStrings");

// What a relationship of a known type points at: the part's content type
// and its root element.
struct Role {
    QString type;
    // Compared in any case, whereas type must match exactly.
    const char *contentType;
    const char *rootNs;
    const char *root;
    const char *what; // for the message
};
// The QString constants above are used while this table is built at start-up, so they must stay
// defined before it in this file. A relationship type listed here makes relationships() check the
// target's content type and root element too; a type left out is checked for an existing target
// only.
const Role kRoles[] = {
    {kOfficeDocument, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml", kMainNs, "workbook",
     "ブック本体"},
    {kWorksheetRel, "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml", kMainNs, "worksheet",
     "ワークシート"},
    {kChartsheetRel, "application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml", kMainNs, "chartsheet",
     "グラフシート"},
    {kStylesRel, "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml", kMainNs, "styleSheet", "書式"},
    {kSharedStringsRel, "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml", kMainNs, "sst",
     "共有文字列"},
    {QLatin1String(kRelationshipsNamespace) + QStringLiteral("/theme"), "application/vnd.openxmlformats-officedocument.theme+xml",
     kDrawingNs, "theme", "テーマ"},
    {QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties"),
     "application/vnd.openxmlformats-package.core-properties+xml", kCorePropertiesNs, "coreProperties", "文書のプロパティ"},
    {QLatin1String(kRelationshipsNamespace) + QStringLiteral("/extended-properties"),
     "application/vnd.openxmlformats-officedocument.extended-properties+xml", kExtendedPropertiesNs, "Properties",
     "文書のプロパティ"},
};

// Null means the type is not in the table, which is no fault in itself: relationships() then skips
// the role checks. The pointer is into the static table, so nobody frees it.
const Role *roleOf(const QString &type)
{
    for (const Role &r : kRoles)
        if (r.type == type)
            return &r;
    return nullptr;
}

// An xsd:unsignedInt as the schema reads it (surrounding white space, an
// optional plus sign); -1 when it is none.
qint64 unsignedInt(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.mid(1);
    // Leading zeros count towards the 20 characters, so "007" gives 7 but a longer run of zeros is
    // refused.
    if (text.isEmpty() || text.size() > 20)
        return -1;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c.unicode() - u'0');
        // Testing after each digit keeps v within 4294967295 before the next multiplication, so
        // the largest value ever formed is 42949672959, far inside a qint64.
        if (v > 4294967295ll)
            return -1;
    }
    return v;
}

// An xsd:NCName (a relationship id): a name without a colon.
bool ncName(const QString &s)
{
    // "rId1" passes; "1a" fails because a digit cannot come first, and "a:b" because of the colon.
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{Nd}\\p{Mn}\\p{Mc}._\\-\\x{B7}]*$"));
    return re.match(s).hasMatch();
}

// Sheet names a spreadsheet takes: 1-31 characters, none of []*?/\:, not
// starting or ending with an apostrophe.
bool sheetNameTaken(const QString &name)
{
    // size() counts UTF-16 units, so a character outside the basic plane takes two of the 31.
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    for (const QChar c : name)
        if (QStringLiteral("[]*?/\\:").contains(c))
            return false;
    return true;
}

// A part name compared as Open Packaging compares them: percent-decoded,
// without a leading slash, in any case.
QString partKey(const QString &name)
{
    // Decoding comes first, so that an escaped leading slash is dropped as well:
    // "/xl/Sheet%201.XML" becomes "xl/sheet 1.xml". Part lookups in this file use such keys, so a
    // name has to go through here, or through resolveTarget, before it is looked up.
    QString decoded = QUrl::fromPercentEncoding(name.toUtf8());
    if (decoded.startsWith(u'/'))
        decoded = decoded.mid(1);
    return decoded.toLower();
}

// A zip item name that is a valid part name: segments that are not empty,
// not "." or "..", and do not end with a dot; no backslash.
bool validPartName(const QString &name)
{
    if (name.contains(u'\\'))
        return false;
    // A leading, trailing or doubled slash shows up as an empty segment, so "/xl/a.xml" and
    // "xl//a.xml" are both refused.
    for (const QString &segment : name.split(u'/'))
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..") || segment.endsWith(u'.'))
            return false;
    return true;
}

// A relationship target as a part key: relative to the source's folder,
// or from the package root with "/". Empty when it leaves the package.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    // cleanPath folds the ".." steps: "../drawings/drawing1.xml" from "xl/worksheets/" gives
    // "xl/drawings/drawing1.xml". With more steps up than there are folders, a leading "../" is
    // left over, which the next test turns into an empty result. sourceFolder must therefore be
    // empty or end with a slash.
    const QString path = QDir::cleanPath(decoded.startsWith(u'/') ? decoded.mid(1) : sourceFolder + decoded);
    if (path.isEmpty() || path == QLatin1String(".") || path.startsWith(QLatin1String("../")) || path == QLatin1String(".."))
        return QString();
    return path.toLower();
}

// The encoding an XML declaration names, read from the first bytes.
QString declaredEncoding(const QByteArray &head)
{
    QString text;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        const bool little = head.startsWith("\xFF\xFE");
        // Joins two bytes into one UTF-16 unit in the order the byte order mark gave; an odd byte
        // at the end of the head is ignored.
        for (qsizetype i = 2; i + 1 < head.size(); i += 2)
            text += QChar(little ? ushort(uchar(head[i]) | uchar(head[i + 1]) << 8) : ushort(uchar(head[i]) << 8 | uchar(head[i + 1])));
    } else {
        text = QString::fromLatin1(head.startsWith("\xEF\xBB\xBF") ? head.mid(3) : head);
    }
    // UTF-16 text without a byte order mark does not match here, as its zero bytes sit between the
    // letters; it counts as declaring nothing.
    if (!text.startsWith(QLatin1String("<?xml")))
        return QString();
    const qsizetype end = text.indexOf(QLatin1String("?>"));
    static const QRegularExpression enc(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    // The search stops at the end of the declaration, so an encoding="..." further down in the
    // document is not taken for it. A declaration cut off by the end of head is searched as far as
    // it goes.
    const QRegularExpressionMatch m = enc.match(end < 0 ? text : text.left(end));
    return m.hasMatch() ? m.captured(2) : QString();
}

// What the check needs of one XML part, gathered while it is parsed.
struct Facts {
    QString rootNs, root;
    QString problem; // the first thing wrong in its content (Japanese)

    // [Content_Types].xml: extension or part key → content type.
    std::map<QString, QString> defaults, overrides;
    // A relationships part.
    struct Rel {
        QString id, type, target, mode;
    };
    std::vector<Rel> rels;
    // The workbook.
    struct SheetEntry {
        // Kept as text, as the parser gave it; Check::workbook turns sheetId into a number and
        // judges all three, once the relationships are known.
        QString name, sheetId, rid;
        bool hasRid = false;
    };
    std::vector<SheetEntry> sheets;
    int sheetsElements = 0;
    // The styles: the entries of each table (-1 when it is missing) and the
    // largest font, fill and border a cell format uses.
    int fonts = -1, fills = -1, borders = -1, cellXfs = -1;
    // Zero also stands for "no cell format names one", which is harmless because index 0 passes
    // without a table.
    qint64 maxFont = 0, maxFill = 0, maxBorder = 0;
    // The shared strings.
    int strings = 0;
    // A worksheet: the largest style and shared-string index its cells use.
    qint64 maxStyle = 0;
    // Empty until a style index has been read; styleIndex uses that to tell a first index of 0
    // from none at all.
    QString maxStyleAt;
    // Stays -1 without shared-string cells, so the test against the number of strings passes even
    // when the workbook has no such table.
    qint64 maxShared = -1;
    QString maxSharedAt;
};

// One XML part parsed by libxml2 as its bytes come (push parser, SAX2).
class XmlPart {
public:
    // facts must outlive this object, which writes into it from the callbacks. Zeroing the handler
    // leaves the other events without a callback, and the SAX2 magic number is what makes libxml2
    // use the namespace-aware element callbacks and the structured error one. Comments, for
    // example, are parsed but reported to nobody.
    XmlPart(const QString &name, Facts *facts) : m_name(name), m_facts(facts)
    {
        std::memset(&m_sax, 0, sizeof m_sax);
        m_sax.initialized = XML_SAX2_MAGIC;
        m_sax.startElementNs = &XmlPart::onStart;
        m_sax.endElementNs = &XmlPart::onEnd;
        m_sax.characters = &XmlPart::onText;
        // CDATA goes the same way as plain text, so a cell index wrapped in it is read too.
        m_sax.cdataBlock = &XmlPart::onText;
        m_sax.internalSubset = &XmlPart::onDoctype;
        m_sax.serror = &XmlPart::onError;
    }
    ~XmlPart()
    {
        if (m_ctxt)
            xmlFreeParserCtxt(m_ctxt);
    }
    XmlPart(const XmlPart &) = delete;
    XmlPart &operator=(const XmlPart &) = delete;

    void feed(const char *data, int size)
    {
        if (m_failed)
            return;
        // Up to 512 bytes are kept across chunks, because finish() needs the start of the part
        // again to read the declared encoding.
        if (m_head.size() < 512)
            m_head += QByteArray(data, std::min<int>(size, 512 - int(m_head.size())));
        if (!m_ctxt) {
            // The first bytes tell the parser the document's encoding.
            const int first = std::min(size, 4);
            // Of a first chunk of 65536 bytes, 4 go in here and the other 65532 to xmlParseChunk
            // below. The options are set in between, so that they hold before parsing begins. A
            // first chunk of 4 bytes or fewer leaves nothing for xmlParseChunk, and parsing starts
            // with a later call.
            m_ctxt = xmlCreatePushParserCtxt(&m_sax, this, data, first, nullptr);
            if (!m_ctxt) {
                m_failed = true;
                return;
            }
            xmlCtxtUseOptions(m_ctxt, XML_PARSE_NONET | XML_PARSE_OLD10);
            data += first;
            size -= first;
        }
        if (size > 0)
            xmlParseChunk(m_ctxt, data, size, 0);
    }
    // True when the whole part was well formed, with its names in their
    // namespaces (every breach is an error reported to onError); otherwise
    // *problem says why.
    bool finish(QString *problem)
    {
        // The closing call tells the parser that no more bytes follow; only then can it report a
        // document that breaks off, such as one with an element still open.
        if (!m_failed && m_ctxt)
            xmlParseChunk(m_ctxt, nullptr, 0, 1);
        // An empty part never got a parser context and fails here. m_failed is tested beside
        // wellFormed because libxml2 can report a namespace error and still leave wellFormed set.
        // The document type comes first in the message, since it stops the parser and no useful
        // line number need exist then.
        if (!m_ctxt || m_failed || !m_ctxt->wellFormed || m_facts->root.isEmpty()) {
            if (m_doctype)
                *problem = QStringLiteral("「%1」に文書型宣言があります。").arg(m_name);
            else
                *problem = m_line > 0 ? QStringLiteral("「%1」の内容がXMLとして正しくありません(%2行目)。").arg(m_name).arg(m_line)
                                      : QStringLiteral("「%1」の内容がXMLとして正しくありません。").arg(m_name);
            return false;
        }
        // Without a declared encoding there is nothing to compare; the parser has then already
        // read the part by its own detection.
        const QString encoding = declaredEncoding(m_head);
        if (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0 &&
            encoding.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) != 0) {
            *problem = QStringLiteral("「%1」の文字コード「%2」はUTF-8でもUTF-16でもありません。").arg(m_name, encoding);
            return false;
        }
        // Content faults come last: in a part that is not well formed, they could merely follow
        // from the damage.
        if (!m_facts->problem.isEmpty()) {
            *problem = m_facts->problem;
            return false;
        }
        return true;
    }

private:
    // Chosen once from the root element, not from the part's name; Other parts are still checked
    // for being well formed.
    enum Kind { Other, Types, Rels, Workbook, Styles, Strings, Worksheet };

    static QString text(const xmlChar *s) { return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString(); }
    static bool is(const xmlChar *s, const char *literal) { return s && std::strcmp(reinterpret_cast<const char *>(s), literal) == 0; }

    // The value of an attribute of that namespace (nullptr: none) and name.
    static bool attribute(int count, const xmlChar **attrs, const char *ns, const char *name, QString *value)
    {
        for (int i = 0; i < count; ++i) {
            // libxml2 passes five pointers per attribute: local name, prefix, namespace, and the
            // start and end of the value. The value has no terminating zero, so its length is a[4]
            // - a[3]; the second attribute begins at attrs + 5. When the attribute is missing,
            // *value is left as it was, which callers use to preset a default.
            const xmlChar **a = attrs + 5 * i;
            if (is(a[0], name) && (ns ? is(a[2], ns) : a[2] == nullptr)) {
                *value = QString::fromUtf8(reinterpret_cast<const char *>(a[3]), int(a[4] - a[3]));
                return true;
            }
        }
        return false;
    }

    void fail(const QString &what)
    {
        // The first problem wins, as the parse goes on after it and later ones may only be
        // consequences.
        if (m_facts->problem.isEmpty())
            m_facts->problem = what;
    }

    // An element as the parser gives it.
    struct Element {
        // These point into the parser's memory and hold only during the callback, so whatever is
        // kept is copied into a QString.
        const xmlChar *local, *uri;
        int nAttrs;
        const xmlChar **attrs;
        int depth;

        bool is(const char *ns, const char *name) const { return XmlPart::is(uri, ns) && XmlPart::is(local, name); }
        bool get(const char *name, QString *value, const char *ns = nullptr) const
        {
            return attribute(nAttrs, attrs, ns, name, value);
        }
    };

    void start(const xmlChar *local, const xmlChar *uri, int nAttrs, const xmlChar **attrs)
    {
        // The root has depth 0, its children 1. end() takes the count down again, so both see the
        // same depth for the same element.
        const Element e{local, uri, nAttrs, attrs, m_depth++};
        if (e.depth == 0) {
            m_facts->rootNs = text(uri);
            m_facts->root = text(local);
            const std::pair<Kind, std::pair<const char *, const char *>> kinds[] = {
                {Types, {kTypesNs, "Types"}},       {Rels, {kPackageRelsNs, "Relationships"}}, {Workbook, {kMainNs, "workbook"}},
                {Styles, {kMainNs, "styleSheet"}}, {Strings, {kMainNs, "sst"}},               {Worksheet, {kMainNs, "worksheet"}}};
            for (const auto &[kind, name] : kinds)
                if (e.is(name.first, name.second))
                    m_kind = kind;
            // The root's own attributes are not looked at; the handlers below start with its
            // descendants.
            return;
        }
        switch (m_kind) {
        case Types:
            return typesEntry(e);
        case Rels:
            return relationship(e);
        case Workbook:
            return workbookSheet(e);
        case Styles:
            return stylesTable(e);
        case Strings:
            if (e.depth == 1 && e.is(kMainNs, "si"))
                ++m_facts->strings;
            return;
        case Worksheet:
            return worksheetCell(e);
        case Other:
            return;
        }
    }

    // [Content_Types].xml: Default and Override, nothing else.
    void typesEntry(const Element &e)
    {
        if (e.depth != 1)
            return;
        QString v, type;
        if (e.is(kTypesNs, "Default")) {
            if (!e.get("Extension", &v) || !e.get("ContentType", &type) || v.isEmpty() || type.isEmpty())
                return fail(QStringLiteral("「%1」に拡張子か種類のないDefaultがあります。").arg(m_name));
            // Extensions are compared in lower case, so "PNG" and "png" count as the same Default.
            if (m_facts->defaults.count(v.toLower()))
                return fail(QStringLiteral("「%1」に拡張子「%2」が二つあります。").arg(m_name, v));
            m_facts->defaults[v.toLower()] = type;
        } else if (e.is(kTypesNs, "Override")) {
            // The leading slash is required in the file but dropped by partKey, so
            // "/xl/Workbook.xml" is stored as "xl/workbook.xml", the form contentType() looks up.
            if (!e.get("PartName", &v) || !e.get("ContentType", &type) || !v.startsWith(u'/') || type.isEmpty())
                return fail(QStringLiteral("「%1」に部品名か種類の正しくないOverrideがあります。").arg(m_name));
            if (m_facts->overrides.count(partKey(v)))
                return fail(QStringLiteral("「%1」に「%2」が二つあります。").arg(m_name, v));
            m_facts->overrides[partKey(v)] = type;
        } else {
            fail(QStringLiteral("「%1」に知らない要素「%2」があります。").arg(m_name, text(e.local)));
        }
    }

    // A relationships part: Relationship elements, nothing else.
    void relationship(const Element &e)
    {
        if (e.depth != 1)
            return;
        if (!e.is(kPackageRelsNs, "Relationship"))
            return fail(QStringLiteral("「%1」に知らない要素「%2」があります。").arg(m_name, text(e.local)));
        Facts::Rel r;
        // A missing attribute leaves its string empty. Nothing is refused here;
        // Check::relationships does that later, when it can also see whether the target is in the
        // package.
        e.get("Id", &r.id);
        e.get("Type", &r.type);
        e.get("Target", &r.target);
        if (!e.get("TargetMode", &r.mode))
            r.mode = QStringLiteral("Internal");
        m_facts->rels.push_back(r);
    }

    // The workbook's sheets element and the sheets in it.
    void workbookSheet(const Element &e)
    {
        if (e.depth == 1 && e.is(kMainNs, "sheets")) {
            // Counted rather than just noted, because Check::workbook wants exactly one list of
            // sheets.
            ++m_facts->sheetsElements;
            m_inSheets = true;
        } else if (e.depth == 2 && m_inSheets) {
            // Only direct children of the list are tested; deeper elements, such as an extension
            // inside a sheet, pass unseen.
            if (!e.is(kMainNs, "sheet"))
                return fail(QStringLiteral("「%1」のシートの一覧にシートでない要素「%2」があります。").arg(m_name, text(e.local)));
            Facts::SheetEntry s;
            e.get("name", &s.name);
            e.get("sheetId", &s.sheetId);
            s.hasRid = e.get("id", &s.rid, kRelationshipsNamespace);
            m_facts->sheets.push_back(s);
        }
    }

    // The tables of the styles a cell format refers to, and the cell formats.
    void stylesTable(const Element &e)
    {
        Facts &f = *m_facts;
        static const char *const tables[] = {"fonts", "fills", "borders", "cellXfs"};
        static const char *const entries[] = {"font", "fill", "border", "xf"};
        // The three arrays run in parallel: position i gives the table's name, the name of its
        // entries and the counter in Facts. A table added to one must be added to the others, and
        // to the loop bound below.
        int *counts[] = {&f.fonts, &f.fills, &f.borders, &f.cellXfs};
        if (e.depth == 1) {
            m_table = -1;
            for (int i = 0; i < 4; ++i)
                if (e.is(kMainNs, tables[i])) {
                    // The counter goes from -1 to 0 as soon as the table is seen, so an empty
                    // table stays distinguishable from a missing one.
                    m_table = i;
                    *counts[i] = 0;
                }
            return;
        }
        if (e.depth != 2 || m_table < 0)
            return;
        if (!e.is(kMainNs, entries[m_table]))
            return fail(QStringLiteral("「%1」の書式の表に知らない要素「%2」があります。").arg(m_name, text(e.local)));
        // Entries are counted as they stand; a count attribute in the file is not used.
        ++*counts[m_table];
        // Position 3 is cellXfs, whose entries refer to the other three tables. Their indexes can
        // only be kept as maxima for now, since nothing here requires the tables to come first.
        // Formats with fontId 0, 2 and 1 give maxFont 2, which needs at least three fonts.
        if (m_table != 3)
            return;
        const std::pair<const char *, qint64 *> refs[] = {{"fontId", &f.maxFont}, {"fillId", &f.maxFill}, {"borderId", &f.maxBorder}};
        QString v;
        for (const auto &[attr, max] : refs) {
            if (!e.get(attr, &v))
                continue;
            const qint64 n = unsignedInt(v);
            if (n < 0)
                return fail(QStringLiteral("「%1」の%2「%3」が正しくありません。").arg(m_name, QLatin1String(attr), v));
            *max = std::max(*max, n);
        }
    }

    // A worksheet's cells, rows and columns: their style indexes, the
    // cells' types and the shared-string index of a shared-string cell.
    void worksheetCell(const Element &e)
    {
        if (!is(e.uri, kMainNs))
            return;
        QString v;
        if (is(e.local, "c")) {
            e.get("r", &m_cell);
            styleIndex(e.nAttrs, e.attrs, "s");
            // A cell without t is a number; get() leaves this preset alone when the attribute is
            // missing.
            QString type = QStringLiteral("n");
            e.get("t", &type);
            static const QStringList types = {QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("inlineStr"),
                                              QStringLiteral("n"), QStringLiteral("s"), QStringLiteral("str")};
            if (!types.contains(type))
                return fail(QStringLiteral("「%1」のセル「%2」の型「%3」が正しくありません。").arg(m_name, m_cell, type));
            m_sharedCell = type == QLatin1String("s");
            // Remembered so that a v counts only as a direct child of this cell, and so that end()
            // can tell when the cell closes.
            m_cellDepth = e.depth;
        } else if (is(e.local, "row")) {
            // m_cell doubles as the place named in messages, here "行5" for row 5, so it is set
            // before styleIndex can fail. Columns below do the same with their first column
            // number.
            m_cell = QStringLiteral("行%1").arg(e.get("r", &v) ? v : QString());
            styleIndex(e.nAttrs, e.attrs, "s");
        } else if (is(e.local, "col")) {
            m_cell = QStringLiteral("列%1").arg(e.get("min", &v) ? v : QString());
            styleIndex(e.nAttrs, e.attrs, "style");
        } else if (is(e.local, "v") && m_sharedCell && e.depth == m_cellDepth + 1) {
            m_inValue = true;
            m_value.clear();
        }
    }

    void styleIndex(int nAttrs, const xmlChar **attrs, const char *name)
    {
        QString v;
        if (!attribute(nAttrs, attrs, nullptr, name, &v))
            return;
        const qint64 n = unsignedInt(v);
        if (n < 0)
            return fail(QStringLiteral("「%1」のセル「%2」の書式番号「%3」が正しくありません。").arg(m_name, m_cell, v));
        // Keeps the largest index and the place where it first occurs, which is enough to test a
        // whole sheet against the table with one comparison. Indexes 0, 3, 2 and 3 leave maxStyle
        // 3 at the second place. The empty test lets a first index of 0 record its place as well.
        if (n > m_facts->maxStyle || m_facts->maxStyleAt.isEmpty()) {
            m_facts->maxStyle = std::max(m_facts->maxStyle, n);
            if (n == m_facts->maxStyle)
                m_facts->maxStyleAt = m_cell;
        }
    }

    void end()
    {
        // Counting down first gives the closing element the depth it had in start().
        const int depth = --m_depth;
        if (m_kind == Workbook && depth == 1)
            m_inSheets = false;
        if (m_kind == Styles && depth == 1)
            m_table = -1;
        if (m_kind == Worksheet && m_inValue && depth == m_cellDepth + 1) {
            m_inValue = false;
            // The value is read only now, because the parser may deliver its text in several
            // pieces: "1" and then "2" must become 12. An empty value is no number and is refused.
            const qint64 n = unsignedInt(m_value);
            if (n < 0)
                return fail(QStringLiteral("「%1」のセル「%2」の共有文字列番号「%3」が正しくありません。").arg(m_name, m_cell, m_value));
            if (n > m_facts->maxShared) {
                m_facts->maxShared = n;
                m_facts->maxSharedAt = m_cell;
            }
        }
        // From here on, a v outside a shared-string cell is not taken for an index.
        if (m_kind == Worksheet && depth == m_cellDepth)
            m_sharedCell = false;
    }

    static void onStart(void *ctx, const xmlChar *local, const xmlChar *, const xmlChar *uri, int, const xmlChar **, int nAttrs,
                        int, const xmlChar **attrs)
    {
        static_cast<XmlPart *>(ctx)->start(local, uri, nAttrs, attrs);
    }
    static void onEnd(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *) { static_cast<XmlPart *>(ctx)->end(); }
    static void onText(void *ctx, const xmlChar *s, int len)
    {
        auto *self = static_cast<XmlPart *>(ctx);
        // The size is tested before appending, so growth stops after the piece that reaches 64
        // characters, however long the value is.
        if (self->m_inValue && self->m_value.size() < 64)
            self->m_value += QString::fromUtf8(reinterpret_cast<const char *>(s), len);
    }
    // A document type is refused (packages carry none), and with it any
    // entity a reader would have to expand.
    static void onDoctype(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        auto *self = static_cast<XmlPart *>(ctx);
        // Both flags are needed: m_failed makes feed() ignore the remaining chunks and finish()
        // fail, while m_doctype selects the message.
        self->m_doctype = true;
        self->m_failed = true;
        xmlStopParser(self->m_ctxt);
    }
    static void onError(void *ctx, xmlErrorPtr error)
    {
        auto *self = static_cast<XmlPart *>(ctx);
        // A namespace name that is not a URI is no breach of namespace
        // well-formedness (libxml2 reports it as an error all the same).
        if (!error || error->level < XML_ERR_ERROR || error->code == XML_WAR_NS_URI)
            return;
        self->m_failed = true;
        // The first error's line is kept, as errors after it often come from the same spot.
        if (self->m_line == 0)
            self->m_line = error->line;
    }

    QString m_name;
    Facts *m_facts;
    xmlSAXHandler m_sax;
    xmlParserCtxtPtr m_ctxt = nullptr;
    QByteArray m_head;
    bool m_failed = false;
    bool m_doctype = false;
    int m_line = 0;
    int m_depth = 0;
    Kind m_kind = Other;
    bool m_inSheets = false;
    int m_table = -1;
    QString m_cell;
    bool m_sharedCell = false;
    int m_cellDepth = -1;
    bool m_inValue = false;
    QString m_value;
};

// Whether an index of the styles is past its table (entries: -1 when the
// table is left out); 0, the default, never is.
bool pastTable(qint64 index, int entries)
{
    // Indexes count from 0, so a table of 3 entries holds 0 to 2 and index 3 is past it. With
    // entries -1, index 1 is past the table and 0 is not.
    return index > 0 && index >= entries;
}

bool isXmlPart(const QString &key)
{
    // Lower-case endings are enough, since keys were lowered by partKey.
    return key.endsWith(QLatin1String(".xml")) || key.endsWith(QLatin1String(".rels"));
}

// A relationships part: "<folder>_rels/<file>.rels", whose source is
// "<folder><file>"; false for any other part.
bool relsSource(const QString &key, QString *folder)
{
    // "xl/_rels/workbook.xml.rels" gives the folder "xl/", and the package's own "_rels/.rels"
    // gives an empty one. The slash at the end is kept, as resolveTarget puts the target straight
    // behind it.
    static const QRegularExpression re(QStringLiteral("^(.*/)?_rels/([^/]*)\\.rels$"));
    const QRegularExpressionMatch m = re.match(key);
    if (!m.hasMatch())
        return false;
    *folder = m.captured(1);
    return true;
}

struct Check {
    zip_t *z;
    QString *problem;
    bool *system;
    // Lookups use the key; the name as it stands in the zip is kept for messages and for the
    // layout.
    QHash<QString, QString> names; // part key → name in the zip
    QStringList order;              // the keys in the zip's order
    // Holds records for XML parts only. XmlPart keeps a pointer to its record while parsing, which
    // is sound because a std::map never moves its entries.
    std::map<QString, Facts> facts; // part key → what its XML holds

    bool fail(const QString &text)
    {
        *problem = text;
        return false;
    }
    bool failZip(const QString &part, const zip_error_t *e)
    {
        *system = IsZipSystemError(e);
        return fail(QStringLiteral("「%1」を読めません。%2").arg(part, ZipErrorText(e)));
    }

    // Reads a part to its end, where libzip checks its checksum, and parses
    // an XML part as it comes.
    bool readWhole(zip_uint64_t index, const QString &name, const QString &key)
    {
        // An open that fails leaves its error on the archive, a read that fails on the opened
        // item, so the two places ask different functions.
        zip_file_t *f = zip_fopen_index(z, index, 0);
        if (!f)
            return failZip(name, zip_get_error(z));
        std::unique_ptr<XmlPart> xml;
        if (isXmlPart(key))
            xml = std::make_unique<XmlPart>(name, &facts[key]);
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (;;) {
            const zip_int64_t n = zip_fread(f, chunk.data(), zip_uint64_t(chunk.size()));
            if (n < 0) {
                // The message is built before zip_fclose, because the error belongs to f and goes
                // with it. failZip always returns false, so ok is false here.
                const bool ok = failZip(name, zip_file_get_error(f));
                zip_fclose(f);
                return ok;
            }
            if (n == 0)
                break;
            // Other parts, such as pictures, are read as well but dropped; reading them brings out
            // damaged data.
            if (xml)
                xml->feed(chunk.constData(), int(n));
        }
        zip_fclose(f);
        return !xml || xml->finish(problem);
    }

    // The content type of a part: its Override, else the Default of its
    // extension; empty when it has none.
    QString contentType(const QString &key) const
    {
        // at() throws when the list is missing, so run() makes sure of it before the first call.
        // Without an Override, "xl/media/image1.png" is looked up by "png".
        const Facts &types = facts.at(QStringLiteral("[content_types].xml"));
        if (auto it = types.overrides.find(key); it != types.overrides.end())
            return it->second;
        const qsizetype slash = key.lastIndexOf(u'/');
        const qsizetype dot = key.lastIndexOf(u'.');
        // A dot before the last slash belongs to a folder: "a.b/c" has no extension and therefore
        // no Default.
        if (dot > slash)
            if (auto it = types.defaults.find(key.mid(dot + 1)); it != types.defaults.end())
                return it->second;
        return QString();
    }

    bool run(WorkbookLayout *layout);
    bool relationships();
    bool stylesAndStrings(const QString &folder, const Facts &rels, QString *stylesKey, QString *stringsKey);
    bool workbook(const QString &key, WorkbookLayout *layout);
};

bool Check::run(WorkbookLayout *layout)
{
    // Every part, read whole.
    const zip_int64_t entries = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *raw = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = QString::fromUtf8(raw ? raw : "");
        // Folder entries are no parts. They must be skipped before validPartName, which would
        // refuse the empty segment after their last slash.
        if (name.endsWith(u'/'))
            continue;
        if (!validPartName(name))
            return fail(QStringLiteral("「%1」は部品の名前として正しくありません。").arg(name));
        const QString key = partKey(name);
        // Keys ignore case, so "xl/a.xml" and "xl/A.xml" clash here although a zip can hold both.
        if (names.contains(key))
            return fail(QStringLiteral("「%1」が二つあります。").arg(name));
        names.insert(key, name);
        order.append(key);
        if (!readWhole(zip_uint64_t(i), name, key))
            return false;
    }

    // The content types: one for every part.
    const QString typesKey = QStringLiteral("[content_types].xml");
    if (!names.contains(typesKey))
        return fail(QStringLiteral("「[Content_Types].xml」がありません。"));
    const Facts &types = facts[typesKey];
    if (types.rootNs != QLatin1String(kTypesNs) || types.root != QLatin1String("Types"))
        return fail(QStringLiteral("「%1」は部品の種類の一覧ではありません。").arg(names[typesKey]));
    // Walking order instead of the map makes the first fault reported follow the zip's own
    // sequence, and it covers the parts that are not XML.
    for (const QString &key : std::as_const(order)) {
        if (key == typesKey)
            continue;
        const QString type = contentType(key);
        if (type.isEmpty())
            return fail(QStringLiteral("「%1」の種類が「%2」にありません。").arg(names[key], names[typesKey]));
        QString folder;
        if (relsSource(key, &folder)) {
            if (type.compare(kRelsType, Qt::CaseInsensitive) != 0)
                return fail(QStringLiteral("「%1」の種類が関係の一覧ではありません。").arg(names[key]));
            const Facts &rels = facts[key];
            if (rels.rootNs != QLatin1String(kPackageRelsNs) || rels.root != QLatin1String("Relationships"))
                return fail(QStringLiteral("「%1」は関係の一覧ではありません。").arg(names[key]));
        }
    }
    // Must come before the workbook is looked for: from here on, internal targets are known to
    // exist and those of a known type to have the right root. The code below and in workbook()
    // looks them up without testing again.
    if (!relationships())
        return false;

    // The workbook: the one target of the package's officeDocument relationship.
    const QString rootRels = QStringLiteral("_rels/.rels");
    if (!names.contains(rootRels))
        return fail(QStringLiteral("「_rels/.rels」がありません。"));
    QString workbookKey;
    for (const Facts::Rel &r : facts[rootRels].rels) {
        if (r.type != kOfficeDocument)
            continue;
        if (!workbookKey.isEmpty())
            return fail(QStringLiteral("「%1」にブック本体の関係が二つあります。").arg(names[rootRels]));
        // The source of the package's relationships is the root itself, hence the empty folder:
        // "xl/workbook.xml" and "/xl/workbook.xml" give the same key.
        workbookKey = resolveTarget(QString(), r.target);
        if (r.mode != QLatin1String("Internal") || workbookKey.isEmpty())
            return fail(QStringLiteral("「%1」のブック本体の関係がパッケージの外を指しています。").arg(names[rootRels]));
    }
    if (workbookKey.isEmpty())
        return fail(QStringLiteral("「%1」にブック本体(officeDocument)の関係がありません。").arg(names[rootRels]));
    return workbook(workbookKey, layout);
}

// Every relationship: an id of its own and, inside the package, a target
// that is there and, for a relationship of a known kind, a part in that role.
bool Check::relationships()
{
    // Covers the relationships of every part, not just the workbook's, so a drawing whose picture
    // is gone fails too.
    for (const auto &[key, f] : facts) {
        QString folder;
        if (!relsSource(key, &folder))
            continue;
        const QString &name = names[key];
        QSet<QString> ids;
        for (const Facts::Rel &r : f.rels) {
            if (r.id.isEmpty())
                return fail(QStringLiteral("「%1」に関係IDのない関係があります。").arg(name));
            if (!ncName(r.id))
                return fail(QStringLiteral("「%1」の関係ID「%2」が正しくありません。").arg(name, r.id));
            if (ids.contains(r.id))
                return fail(QStringLiteral("「%1」に関係ID「%2」が二つあります。").arg(name, r.id));
            ids.insert(r.id);
            if (r.type.isEmpty() || r.target.isEmpty())
                return fail(QStringLiteral("「%1」の関係ID「%2」に種類か対象がありません。").arg(name, r.id));
            // What lies outside the package, a web link for instance, is not looked up; its id,
            // type and target were still checked above.
            if (r.mode == QLatin1String("External"))
                continue;
            if (r.mode != QLatin1String("Internal"))
                return fail(QStringLiteral("「%1」の関係ID「%2」のTargetMode「%3」が正しくありません。").arg(name, r.id, r.mode));
            const Role *role = roleOf(r.type);
            // A place inside the document ("#Sheet1!A1": a picture or a
            // shape linked to a cell) is no part; a relationship whose
            // target must be a part of a role never points at one.
            if (!role && r.target.startsWith(u'#'))
                continue;
            const QString target = resolveTarget(folder, r.target);
            if (target.isEmpty() || !names.contains(target))
                return fail(QStringLiteral("「%1」の関係ID「%2」が指す「%3」がありません。")
                                .arg(name, r.id, target.isEmpty() ? r.target : QDir::cleanPath(folder + r.target)));
            QString dummy;
            // The list of types and the relationships parts describe the package and are not
            // content themselves, so they may not be a target.
            if (target == QLatin1String("[content_types].xml") || relsSource(target, &dummy))
                return fail(QStringLiteral("「%1」の関係ID「%2」が部品でないものを指しています。").arg(name, r.id));
            if (!role)
                continue;
            static const Facts none;
            const auto found = facts.find(target);
            // A target that is not XML has no record and gets the empty one, whose root matches no
            // role. find() is used rather than [], which would add a record to the map this loop
            // walks over.
            const Facts &part = found == facts.end() ? none : found->second;
            if (contentType(target).compare(QLatin1String(role->contentType), Qt::CaseInsensitive) != 0 ||
                part.rootNs != QLatin1String(role->rootNs) || part.root != QLatin1String(role->root))
                return fail(QStringLiteral("「%1」の関係ID「%2」が指す「%3」は%4ではありません。")
                                .arg(name, r.id, names[target], QString::fromUtf8(role->what)));
        }
    }
    return true;
}

// The workbook's one styles part, with its tables whole, and its shared
// strings, if any (part keys).
bool Check::stylesAndStrings(const QString &folder, const Facts &rels, QString *stylesKey, QString *stringsKey)
{
    for (const Facts::Rel &r : rels.rels) {
        // One pass handles both kinds through pointers to the caller's strings, which must come in
        // empty: a filled one means the kind was already found.
        for (auto [type, found] : {std::pair{&kStylesRel, stylesKey}, std::pair{&kSharedStringsRel, stringsKey}}) {
            if (r.type != *type || r.mode != QLatin1String("Internal"))
                continue;
            if (!found->isEmpty())
                return fail(QStringLiteral("ブックに%1の部分が二つあります。").arg(found == stylesKey ? QStringLiteral("書式") : QStringLiteral("共有文字列")));
            *found = resolveTarget(folder, r.target);
        }
    }
    // The styles and each of their tables may be left out (the first entry
    // of each, 0, is then what a reader takes); an index past 0 must be
    // inside its table.
    if (stylesKey->isEmpty())
        return true;
    const Facts &styles = facts[*stylesKey];
    // The maxima suffice: if the largest fontId is inside the table, the smaller ones are as well.
    // With two fonts, fontId 1 passes and 2 fails.
    if (pastTable(styles.maxFont, styles.fonts) || pastTable(styles.maxFill, styles.fills) ||
        pastTable(styles.maxBorder, styles.borders))
        return fail(QStringLiteral("「%1」のセルの書式が表にないフォント、塗りつぶしか罫線を指しています。").arg(names[*stylesKey]));
    return true;
}

bool Check::workbook(const QString &key, WorkbookLayout *layout)
{
    const QString &name = names[key];
    const Facts &book = facts[key];
    // For "xl/workbook.xml" folder is "xl/" and relsKey "xl/_rels/workbook.xml.rels". A workbook
    // at the root has no slash: lastIndexOf gives -1, folder becomes empty and relsKey starts with
    // "_rels/".
    const QString folder = key.left(key.lastIndexOf(u'/') + 1);
    const QString relsKey = folder + QStringLiteral("_rels/") + key.mid(folder.size()) + QStringLiteral(".rels");
    auto relsIt = facts.find(relsKey);
    if (!names.contains(relsKey) || relsIt == facts.end())
        return fail(QStringLiteral("「%1」の関係の一覧がありません。").arg(name));
    const Facts *rels = &relsIt->second;
    // Points into the rels vector, which no longer changes after parsing. relationships() has
    // already refused duplicate ids, so no entry replaces another.
    std::map<QString, const Facts::Rel *> byId;
    for (const Facts::Rel &r : rels->rels)
        byId[r.id] = &r;
    QString stylesKey, stringsKey;
    if (!stylesAndStrings(folder, *rels, &stylesKey, &stringsKey))
        return false;
    // Stands in for a styles part left out: its cellXfs is -1, so cells may then use style 0 but
    // no other.
    static const Facts noStyles;
    const Facts &styles = stylesKey.isEmpty() ? noStyles : facts[stylesKey];
    const int strings = stringsKey.isEmpty() ? 0 : facts[stringsKey].strings;

    // The sheets: names a spreadsheet takes (unique in any case), sheetIds
    // unique as numbers, r:ids unique and each a sheet of the workbook's.
    if (book.sheetsElements != 1)
        return fail(QStringLiteral("「%1」のシートの一覧が正しくありません。").arg(name));
    if (book.sheets.empty())
        return fail(QStringLiteral("ブックにシートがありません。"));
    QSet<QString> sheetNames, rids;
    QSet<qint64> sheetIds;
    std::vector<WorkbookLayout::Sheet> sheets;
    for (const Facts::SheetEntry &s : book.sheets) {
        if (s.name.isEmpty())
            return fail(QStringLiteral("名前のないシートがあります。"));
        if (!sheetNameTaken(s.name))
            return fail(QStringLiteral("シート名「%1」は使えない名前です(31文字まで、[ ] * ? / \\ : を含まない名前です)。").arg(s.name));
        if (sheetNames.contains(s.name.toLower()))
            return fail(QStringLiteral("シート名「%1」が二つあります。").arg(s.name));
        const qint64 id = unsignedInt(s.sheetId);
        // unsignedInt gives -1 for text that is no number, so this one test refuses it along with
        // 0. As numbers, "1" and "01" are the same id.
        if (id <= 0 || sheetIds.contains(id))
            return fail(QStringLiteral("シート「%1」のシートID「%2」が正しくありません。").arg(s.name, s.sheetId));
        if (!s.hasRid)
            return fail(QStringLiteral("シート「%1」に関係IDがありません。").arg(s.name));
        if (rids.contains(s.rid))
            return fail(QStringLiteral("二つのシートが同じ関係ID「%1」を使っています。").arg(s.rid));
        auto rel = byId.find(s.rid);
        if (rel == byId.end())
            return fail(QStringLiteral("シート「%1」の関係ID「%2」が「%3」にありません。").arg(s.name, s.rid, names[relsKey]));
        const Facts::Rel &r = *rel->second;
        const bool worksheet = r.type == kWorksheetRel;
        // Chart sheets count as sheets too, but have no cells to test below.
        if ((!worksheet && r.type != kChartsheetRel) || r.mode != QLatin1String("Internal"))
            return fail(QStringLiteral("シート「%1」の関係ID「%2」はシートを指していません。").arg(s.name, s.rid));
        const QString part = resolveTarget(folder, r.target);
        if (worksheet) {
            // relationships() proved that part is there with a worksheet root, so [] finds the
            // record made while reading and adds none.
            const Facts &cells = facts[part];
            if (pastTable(cells.maxStyle, styles.cellXfs))
                return fail(QStringLiteral("「%1」のセル「%2」の書式番号%3が書式の表(%4個)にありません。")
                                .arg(names[part], cells.maxStyleAt)
                                .arg(cells.maxStyle)
                                .arg(std::max(styles.cellXfs, 0)));
            // With 5 strings, index 4 passes and 5 fails. A sheet without shared-string cells has
            // -1 and passes even when strings is 0.
            if (cells.maxShared >= strings)
                return fail(QStringLiteral("「%1」のセル「%2」の共有文字列番号%3が共有文字列の表(%4個)にありません。")
                                .arg(names[part], cells.maxSharedAt)
                                .arg(cells.maxShared)
                                .arg(strings));
        }
        sheetNames.insert(s.name.toLower());
        sheetIds.insert(id);
        rids.insert(s.rid);
        // The order of the workbook's list is kept, with each sheet's name beside its part's name
        // in the zip.
        sheets.push_back({s.name, names[part]});
    }
    // Filled only after the last test, so a failed check leaves layout as the caller passed it. It
    // may be null when just the verdict is wanted.
    if (layout) {
        layout->contentTypes = names[QStringLiteral("[content_types].xml")];
        layout->workbook = name;
        layout->workbookRels = names[relsKey];
        // With no styles part, the empty key has no entry and [] yields an empty name.
        layout->styles = names[stylesKey];
        layout->sharedStrings = stringsKey.isEmpty() ? QString() : names[stringsKey];
        layout->sheets = std::move(sheets);
    }
    return true;
}

} // namespace

bool CheckWorkbookPackage(zip_t *z, QString *problem, bool *system, WorkbookLayout *layout)
{
    *system = false;
    Check check{z, problem, system, {}, {}, {}};
    // z is read but not closed here. On false, *system is true only if a libzip failure came from
    // the system, which lets the caller tell such a failure from a damaged package.
    return check.run(layout);
}
