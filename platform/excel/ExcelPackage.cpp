// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/excel/ExcelPackage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <libxml/xmlstring.h>

#include "platform/file/SafeFile.h"
#include "platform/excel/PartXml.h"
#include "platform/excel/WorkbookCheck.h"
#include "platform/excel/ZipPackage.h"
#include "platform/excel/ZipStructure.h"
#include "platform/oserror/OsErrorText.h"

namespace {
constexpr qint64 kPartLimit = 512ll * 1024 * 1024;

struct ZipCloser {
    void operator()(zip_t *z) const
    {
        if (z)
            zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// Why a workbook cannot be read for adding, naming the file: the system's
// refusal, or the file itself.
QString unreadableText(const QString &file, const QString &cause, bool system)
{
    const QString path = QDir::toNativeSeparators(file);
    if (system)
        return QStringLiteral("ファイル「%1」を読み込めません。\n%2").arg(path, cause);
    return QStringLiteral("ファイル「%1」は壊れているか、Excelのブックではないため、シートを追加できません。\n%2").arg(path, cause);
}

// Opens a package; *error gets the cause (Japanese, with its code) and
// *system whether the system refused. Opened through a file source, so
// that a refusal of the system keeps its errno.
ZipPtr openZip(const QString &file, int flags, QString *error, bool *system = nullptr)
{
    zip_error_t e;
    zip_error_init(&e);
    zip_t *z = nullptr;
    if (zip_source_t *src = zip_source_file_create(QFile::encodeName(file).constData(), 0, -1, &e)) {
        z = zip_open_from_source(src, flags, &e);
        if (!z)
            zip_source_free(src);
    }
    if (!z) {
        *error = ZipErrorText(&e);
        if (system)
            *system = IsZipSystemError(&e);
    }
    zip_error_fini(&e);
    return ZipPtr(z);
}

// Opens a workbook for reading and checks its zip layer with our own
// structure check (after libzip's open, so that what libzip cannot read at
// all keeps libzip's code). libzip's consistency check is left out: it
// refuses packages a strict reader takes, and cannot see fields (the
// version needed, the patched-data flag) that a strict reader refuses.
ZipPtr openChecked(const QString &file, QString *error, bool *system)
{
    ZipPtr z = openZip(file, ZIP_RDONLY, error, system);
    if (z && !CheckZipFile(file, error, system))
        return nullptr;
    return z;
}

bool readPart(zip_t *z, const QString &part, QByteArray *out)
{
    const QByteArray name = part.toUtf8();
    zip_stat_t st;
    if (zip_stat(z, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > quint64(kPartLimit))
        return false;
    zip_file_t *f = zip_fopen(z, name.constData(), 0);
    if (!f)
        return false;
    out->resize(qsizetype(st.size));
    const zip_int64_t n = zip_fread(f, out->data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size);
}

bool writePart(zip_t *z, const QString &name, const QByteArray &data, QString *error)
{
    // The source keeps its own copy of the bytes until the archive closes.
    void *copy = malloc(size_t(std::max<qsizetype>(1, data.size())));
    memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t *src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
    if (!src) {
        free(copy);
        *error = ZipErrorText(zip_get_error(z));
        return false;
    }
    if (zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(src);
        *error = ZipErrorText(zip_get_error(z));
        return false;
    }
    return true;
}

// The shared strings of a workbook by index.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString text;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            inSi = true;
            text.clear();
        } else if (r.isStartElement() && inSi && r.name() == QLatin1String("t")) {
            text += r.readElementText();
        } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
            inSi = false;
            out.append(text);
        }
    }
    return out;
}

// A donor sheet with its style indexes shifted and its shared strings
// written inline.
QByteArray rewriteSheet(const QByteArray &xml, int styleOffset, const QStringList &strings, bool *ok)
{
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    bool sharedCell = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString name = r.qualifiedName().toString();
            if (name == QLatin1String("v") && sharedCell) {
                const int index = r.readElementText().toInt();
                w.writeStartElement(QStringLiteral("is"));
                w.writeStartElement(QStringLiteral("t"));
                w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                w.writeCharacters(strings.value(index));
                w.writeEndElement();
                w.writeEndElement();
                continue;
            }
            w.writeStartElement(name);
            sharedCell = false;
            for (const QXmlStreamAttribute &a : r.attributes()) {
                const QString an = a.qualifiedName().toString();
                QString value = a.value().toString();
                if ((name == QLatin1String("c") || name == QLatin1String("row")) && an == QLatin1String("s"))
                    value = QString::number(value.toInt() + styleOffset);
                if (name == QLatin1String("col") && an == QLatin1String("style"))
                    value = QString::number(value.toInt() + styleOffset);
                if (name == QLatin1String("c") && an == QLatin1String("t") && value == QLatin1String("s")) {
                    value = QStringLiteral("inlineStr");
                    sharedCell = true;
                }
                w.writeAttribute(an, value);
            }
        } else if (r.isEndElement()) {
            w.writeEndElement();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            w.writeCharacters(r.text().toString());
        }
    }
    *ok = !r.hasError();
    return out;
}

} // namespace

bool ReadWorkbookSheetNames(const QString &file, QStringList *names, QString *message)
{
    QString cause;
    bool system = false;
    WorkbookLayout layout;
    ZipPtr z = openChecked(file, &cause, &system);
    if (!z || !CheckWorkbookPackage(z.get(), &cause, &system, &layout)) {
        *message = unreadableText(file, cause, system);
        return false;
    }
    names->clear();
    for (const WorkbookLayout::Sheet &s : layout.sheets)
        names->append(s.name);
    return true;
}

namespace {

// Whether a part of the package is as large as the file-size limit lets a
// file grow: the library writes each part through a file of its own first,
// and says nothing when the limit cuts it there.
bool partCutAtLimit(zip_t *z)
{
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            AtFileSizeLimit(qint64(st.size)))
            return true;
    }
    return false;
}

// The tables of a styles part in the order the schema gives them.
const char *const kStyleOrder[] = {"numFmts",  "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
                                   "cellStyles", "dxfs", "tableStyles", "colors",  "extLst"};

int styleRank(const xmlChar *name)
{
    for (int i = 0; i < int(std::size(kStyleOrder)); ++i)
        if (xmlStrEqual(name, reinterpret_cast<const xmlChar *>(kStyleOrder[i])))
            return i;
    return -1;
}

// The styles' table of that name; made where the schema puts it when the
// part has none and make is set (else null).
xmlNodePtr styleTable(PartXml &styles, const char *name, bool make)
{
    xmlNodePtr root = styles.root();
    if (xmlNodePtr table = PartXml::child(root, kMainNs, name); table || !make)
        return table;
    const int rank = styleRank(reinterpret_cast<const xmlChar *>(name));
    for (xmlNodePtr c : PartXml::children(root, kMainNs))
        if (styleRank(c->name) > rank)
            return styles.addElement(root, name, c);
    return styles.addElement(root, name);
}

// The entries of a table of the styles (none when the table is missing).
std::vector<xmlNodePtr> tableEntries(xmlNodePtr table, const char *entry)
{
    return table ? PartXml::children(table, kMainNs, entry) : std::vector<xmlNodePtr>();
}

// An index attribute read as the schema reads a number; 0 when absent.
qint64 indexAttribute(xmlNodePtr element, const char *name)
{
    QString v = PartXml::attribute(element, name).trimmed();
    if (v.startsWith(u'+'))
        v = v.mid(1);
    return v.toLongLong();
}

// Moves an index attribute by offset where the element has it.
void shiftIndex(xmlNodePtr element, const char *name, qint64 offset)
{
    if (!PartXml::attribute(element, name).isNull())
        PartXml::setAttribute(element, name, QString::number(indexAttribute(element, name) + offset));
}

// Appends the entries of the donor's table to the book's (making the table
// when the book has none) and sets its count; the copies made.
std::vector<xmlNodePtr> appendEntries(PartXml &book, PartXml &donor, const char *table, const char *entry)
{
    std::vector<xmlNodePtr> copies;
    const std::vector<xmlNodePtr> given = tableEntries(styleTable(donor, table, false), entry);
    if (given.empty())
        return copies;
    xmlNodePtr target = styleTable(book, table, true);
    for (xmlNodePtr e : given)
        copies.push_back(book.copyElement(target, e));
    PartXml::setAttribute(target, "count", QString::number(tableEntries(target, entry).size()));
    return copies;
}

// The donor's fonts, fills, borders, number formats and cell formats go
// behind the book's, the cell formats' references moved with them; what
// the book lacks (a table, the base cell style the formats name) is made.
// The offset of the donor's cell formats in the book.
qint64 mergeStyles(PartXml &book, PartXml &donor)
{
    const auto count = [&](const char *table, const char *entry) {
        return qint64(tableEntries(styleTable(book, table, false), entry).size());
    };
    const qint64 fonts0 = count("fonts", "font"), fills0 = count("fills", "fill"), borders0 = count("borders", "border");
    const qint64 xfs0 = count("cellXfs", "xf");
    const bool baseStyle = count("cellStyleXfs", "xf") > 0;

    // Number formats: the donor's own ids follow the largest the book uses.
    qint64 maxFmt = 163;
    for (xmlNodePtr f : tableEntries(styleTable(book, "numFmts", false), "numFmt"))
        maxFmt = std::max(maxFmt, indexAttribute(f, "numFmtId"));
    std::map<qint64, qint64> fmtMap;
    for (xmlNodePtr f : appendEntries(book, donor, "numFmts", "numFmt")) {
        fmtMap[indexAttribute(f, "numFmtId")] = ++maxFmt;
        PartXml::setAttribute(f, "numFmtId", QString::number(maxFmt));
    }
    appendEntries(book, donor, "fonts", "font");
    appendEntries(book, donor, "fills", "fill");
    appendEntries(book, donor, "borders", "border");
    const auto moveReferences = [&](xmlNodePtr xf) {
        shiftIndex(xf, "fontId", fonts0);
        shiftIndex(xf, "fillId", fills0);
        shiftIndex(xf, "borderId", borders0);
        if (const auto it = fmtMap.find(indexAttribute(xf, "numFmtId")); it != fmtMap.end() && !PartXml::attribute(xf, "numFmtId").isNull())
            PartXml::setAttribute(xf, "numFmtId", QString::number(it->second));
    };
    // The cell formats name the book's base style (its first cell style
    // format); a book without one takes the donor's.
    if (!baseStyle) {
        const std::vector<xmlNodePtr> base = tableEntries(styleTable(donor, "cellStyleXfs", false), "xf");
        if (!base.empty()) {
            xmlNodePtr table = styleTable(book, "cellStyleXfs", true);
            moveReferences(book.copyElement(table, base.front()));
            PartXml::setAttribute(table, "count", QStringLiteral("1"));
        }
    }
    for (xmlNodePtr xf : appendEntries(book, donor, "cellXfs", "xf")) {
        moveReferences(xf);
        if (!PartXml::attribute(xf, "xfId").isNull())
            PartXml::setAttribute(xf, "xfId", QStringLiteral("0"));
    }
    return xfs0;
}

// A part name in the workbook's folder not yet in the package nor named by
// its content types ("worksheets/sheet%1.xml"): the target relative to
// the workbook.
QString freePartName(zip_t *z, const QString &folder, const QString &pattern, const QSet<QString> &typedParts, int *next)
{
    QString target;
    do {
        target = pattern.arg((*next)++);
    } while (zip_name_locate(z, (folder + target).toUtf8().constData(), ZIP_FL_NOCASE) >= 0 ||
             typedParts.contains(u'/' + (folder + target).toLower()));
    return target;
}

// Keeps the errno of a system refusal to write the copy.
void noteWriteError(const zip_error_t *e, int *writeErrno)
{
    if (writeErrno && zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        *writeErrno = zip_error_code_system(e);
}

// The work of AppendSheetsToPackage on the copy out of a workbook laid
// out as book says; false with the cause (and *writeErrno, when the system
// refused a write of the copy).
bool appendSheets(const QString &donorFile, const QString &out, const WorkbookLayout &book, QString *error, int *writeErrno)
{
    ZipPtr donor = openZip(donorFile, ZIP_RDONLY, error);
    ZipPtr copy;
    if (donor)
        copy = openZip(out, 0, error);
    if (!copy)
        return false;
    bool system = false;
    WorkbookLayout given;
    if (!CheckWorkbookPackage(donor.get(), error, &system, &given)) {
        // The new report is the program's own: a part of it that fails the
        // check at the file-size limit was cut by the limit, not damaged.
        if (partCutAtLimit(donor.get()))
            *error = OsErrorText(EFBIG);
        else
            *error = OwnWorkbookFaultText(*error);
        return false;
    }
    QByteArray donorStyles, bookStyles, donorStrings, workbookBytes, relsBytes, typesBytes;
    if (!readPart(donor.get(), given.styles, &donorStyles) ||
        (!book.styles.isEmpty() && !readPart(copy.get(), book.styles, &bookStyles)) ||
        !readPart(copy.get(), book.workbook, &workbookBytes) || !readPart(copy.get(), book.workbookRels, &relsBytes) ||
        !readPart(copy.get(), book.contentTypes, &typesBytes)) {
        *error = QStringLiteral("ブックの構成が読めません。");
        return false;
    }
    if (!given.sharedStrings.isEmpty())
        readPart(donor.get(), given.sharedStrings, &donorStrings);
    const QStringList strings = sharedStrings(donorStrings);

    // The parts the adding changes, as XML. A book without styles gets a
    // styles part of its own.
    PartXml donorXml(donorStyles);
    std::unique_ptr<PartXml> styles =
        book.styles.isEmpty() ? std::make_unique<PartXml>(kMainNs, "styleSheet") : std::make_unique<PartXml>(bookStyles);
    PartXml workbook(workbookBytes), rels(relsBytes), types(typesBytes);
    xmlNodePtr sheets = workbook.valid() ? PartXml::child(workbook.root(), kMainNs, "sheets") : nullptr;
    if (!donorXml.valid() || !styles->valid() || !sheets || !rels.valid() || !types.valid()) {
        *error = QStringLiteral("ブックの構成が読めません。");
        return false;
    }
    const qint64 xfs0 = mergeStyles(*styles, donorXml);

    // The new sheets' ids follow the largest one (read as the schema reads
    // a number); past the largest a sheetId can be, the smallest free ones.
    QSet<qint64> sheetIds;
    qint64 maxSheetId = 0;
    for (xmlNodePtr s : PartXml::children(sheets, kMainNs, "sheet")) {
        const qint64 n = indexAttribute(s, "sheetId");
        sheetIds.insert(n);
        maxSheetId = std::max(maxSheetId, n);
    }
    auto nextSheetId = [&]() {
        qint64 id = maxSheetId < 4294967295ll ? maxSheetId + 1 : 1;
        while (sheetIds.contains(id))
            ++id;
        sheetIds.insert(id);
        maxSheetId = std::max(maxSheetId, id);
        return id;
    };
    // Parts the content types already name: a new part never takes such a
    // name, even when the part itself is gone.
    QSet<QString> typedParts;
    for (xmlNodePtr o : PartXml::children(types.root(), kTypesNs, "Override"))
        typedParts.insert(PartXml::attribute(o, "PartName").toLower());
    // Every relationship id the workbook already uses.
    QSet<QString> usedIds;
    for (xmlNodePtr r : PartXml::children(rels.root(), kPackageRelsNs, "Relationship"))
        usedIds.insert(PartXml::attribute(r, "Id"));
    int ridNo = 1;
    auto relationship = [&](const QString &type, const QString &target) {
        QString rid;
        do {
            rid = QStringLiteral("rIdTavro%1").arg(ridNo++);
        } while (usedIds.contains(rid));
        usedIds.insert(rid);
        xmlNodePtr r = rels.addElement(rels.root(), "Relationship");
        PartXml::setAttribute(r, "Id", rid);
        PartXml::setAttribute(r, "Type", QLatin1String(kRelationshipsNamespace) + u'/' + type);
        PartXml::setAttribute(r, "Target", target);
        return rid;
    };
    auto contentType = [&](const QString &part, const char *type) {
        xmlNodePtr o = types.addElement(types.root(), "Override");
        PartXml::setAttribute(o, "PartName", u'/' + part);
        PartXml::setAttribute(o, "ContentType", QLatin1String(type));
        typedParts.insert(u'/' + part.toLower());
    };

    // New parts live beside the workbook part.
    const QString folder = book.workbook.left(book.workbook.lastIndexOf(u'/') + 1);
    int partNo = 1;
    for (const WorkbookLayout::Sheet &sheet : given.sheets) {
        QByteArray sheetXml;
        bool ok = readPart(donor.get(), sheet.part, &sheetXml);
        const QByteArray rewritten = ok ? rewriteSheet(sheetXml, int(xfs0), strings, &ok) : QByteArray();
        if (!ok) {
            // A sheet cut by the file-size limit was refused by the check above.
            *error = QStringLiteral("追加するシート「%1」を作成できません。").arg(sheet.name);
            return false;
        }
        const QString target = freePartName(copy.get(), folder, QStringLiteral("worksheets/sheet%1.xml"), typedParts, &partNo);
        if (!writePart(copy.get(), folder + target, rewritten, error)) {
            noteWriteError(zip_get_error(copy.get()), writeErrno);
            return false;
        }
        const QString rid = relationship(QStringLiteral("worksheet"), target);
        contentType(folder + target, "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
        xmlNodePtr entry = workbook.addElement(sheets, "sheet");
        PartXml::setAttribute(entry, "name", sheet.name);
        PartXml::setAttribute(entry, "sheetId", QString::number(nextSheetId()));
        workbook.setAttribute(entry, kRelationshipsNamespace, "id", rid);
    }
    QString stylesPart = book.styles;
    if (stylesPart.isEmpty()) {
        int n = 1;
        QString target = QStringLiteral("styles.xml");
        if (zip_name_locate(copy.get(), (folder + target).toUtf8().constData(), ZIP_FL_NOCASE) >= 0 ||
            typedParts.contains(u'/' + (folder + target).toLower()))
            target = freePartName(copy.get(), folder, QStringLiteral("styles%1.xml"), typedParts, &n);
        stylesPart = folder + target;
        relationship(QStringLiteral("styles"), target);
        contentType(stylesPart, "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    }
    if (!writePart(copy.get(), stylesPart, styles->bytes(), error) ||
        !writePart(copy.get(), book.workbook, workbook.bytes(), error) ||
        !writePart(copy.get(), book.workbookRels, rels.bytes(), error) ||
        !writePart(copy.get(), book.contentTypes, types.bytes(), error)) {
        noteWriteError(zip_get_error(copy.get()), writeErrno);
        return false;
    }
    zip_t *raw = copy.release();
    if (zip_close(raw) != 0) {
        *error = ZipErrorText(zip_get_error(raw));
        noteWriteError(zip_get_error(raw), writeErrno);
        zip_discard(raw);
        return false;
    }
    return true;
}

} // namespace

bool AppendSheetsToPackage(const QString &original, const QString &donorFile, const QString &out, QString *message,
                           int *writeErrno)
{
    QString error;
    bool system = false;
    WorkbookLayout layout;
    // The workbook is checked again as it is now: it may have changed
    // since it was opened.
    {
        ZipPtr checked = openChecked(original, &error, &system);
        if (!checked || !CheckWorkbookPackage(checked.get(), &error, &system, &layout)) {
            *message = unreadableText(original, error, system);
            return false;
        }
    }
    if (const int err = ReplaceFileFrom(out, original, FileAccess::OwnerOnly); err != 0) {
        if (writeErrno)
            *writeErrno = err;
        *message = FileWriteErrorText(original, err);
        return false;
    }
    const bool appended = appendSheets(donorFile, out, layout, &error, writeErrno);
    if (!appended)
        *message = FileWriteErrorText(original, error);
    return appended;
}

bool CheckPackage(const QString &file, QString *cause)
{
    bool system = false;
    ZipPtr z = openChecked(file, cause, &system);
    return z && CheckWorkbookPackage(z.get(), cause, &system);
}

QString OwnWorkbookFaultText(const QString &cause)
{
    return QStringLiteral("作成したブックが正しくないため、保存を取りやめました。\n%1").arg(cause);
}
