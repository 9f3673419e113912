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
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/file/SafeFile.h"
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

QString xmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

// The raw XML of each child element of the named list element ("fonts").
QList<QByteArray> childElements(const QByteArray &xml, const QString &list)
{
    QList<QByteArray> out;
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    int depth = 0;
    bool inside = false;
    QByteArray current;
    std::unique_ptr<QXmlStreamWriter> w;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (!inside && r.qualifiedName() == list) {
                inside = true;
                continue;
            }
            if (inside) {
                if (depth == 0) {
                    current.clear();
                    w = std::make_unique<QXmlStreamWriter>(&current);
                }
                ++depth;
                w->writeStartElement(r.qualifiedName().toString());
                w->writeAttributes(r.attributes());
            }
        } else if (r.isEndElement()) {
            if (inside && depth == 0) {
                inside = false;
                continue;
            }
            if (inside) {
                w->writeEndElement();
                if (--depth == 0) {
                    w.reset();
                    out.append(current);
                }
            }
        } else if (r.isCharacters() && inside && depth > 0) {
            w->writeCharacters(r.text().toString());
        }
    }
    return out;
}

int countOf(const QByteArray &xml, const QString &list)
{
    return int(childElements(xml, list).size());
}

// Appends items to the list element of xml (creating it before `before`,
// or after the root's start tag, when the original has none).
bool appendToList(QByteArray *xml, const QString &list, const QList<QByteArray> &items, int newCount)
{
    if (items.isEmpty())
        return true;
    const QByteArray open = "<" + list.toUtf8();
    const QByteArray close = "</" + list.toUtf8() + ">";
    const int start = int(xml->indexOf(open + " ")) >= 0 ? int(xml->indexOf(open + " ")) : int(xml->indexOf(open + ">"));
    QByteArray joined;
    for (const QByteArray &item : items)
        joined += item;
    if (start < 0) {
        if (list != QLatin1String("numFmts"))
            return false;
        const int rootEnd = int(xml->indexOf('>', xml->indexOf("<styleSheet")));
        if (rootEnd < 0)
            return false;
        xml->insert(rootEnd + 1, "<numFmts count=\"" + QByteArray::number(newCount) + "\">" + joined + "</numFmts>");
        return true;
    }
    const int tagEnd = int(xml->indexOf('>', start));
    if (tagEnd < 0)
        return false;
    QByteArray tag = xml->mid(start, tagEnd - start + 1);
    const bool selfClosing = tag.endsWith("/>");
    static const QRegularExpression countAttr(QStringLiteral("count=\"\\d+\""));
    QString tagText = QString::fromUtf8(tag);
    tagText.replace(countAttr, QStringLiteral("count=\"%1\"").arg(newCount));
    if (selfClosing) {
        tagText.chop(2);
        xml->replace(start, tag.size(), tagText.toUtf8() + ">" + joined + close);
        return true;
    }
    xml->replace(start, tag.size(), tagText.toUtf8());
    const int end = int(xml->indexOf(close, start));
    if (end < 0)
        return false;
    xml->insert(end, joined);
    return true;
}

QByteArray withAttributes(const QByteArray &element, const std::map<QString, QString> &changes)
{
    QXmlStreamReader r(element);
    r.setNamespaceProcessing(false);
    QByteArray out;
    QXmlStreamWriter w(&out);
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            w.writeStartElement(r.qualifiedName().toString());
            for (const QXmlStreamAttribute &a : r.attributes()) {
                const auto it = depth == 0 ? changes.find(a.qualifiedName().toString()) : changes.end();
                w.writeAttribute(a.qualifiedName().toString(), it != changes.end() ? it->second : a.value().toString());
            }
            ++depth;
        } else if (r.isEndElement()) {
            w.writeEndElement();
            --depth;
        } else if (r.isCharacters()) {
            w.writeCharacters(r.text().toString());
        }
    }
    return out;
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

// The work of AppendSheetsToPackage on the copy out of a workbook laid
// out as book says; false with the cause.
bool appendSheets(const QString &donorFile, const QString &out, const WorkbookLayout &book, QString *error)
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
        return false;
    }
    QByteArray donorStyles, bookStyles, donorStrings, workbook, rels, types;
    if (!readPart(donor.get(), given.styles, &donorStyles) || !readPart(copy.get(), book.styles, &bookStyles) ||
        !readPart(copy.get(), book.workbook, &workbook) || !readPart(copy.get(), book.workbookRels, &rels) ||
        !readPart(copy.get(), book.contentTypes, &types)) {
        *error = QStringLiteral("ブックの構成が読めません。");
        return false;
    }
    if (!given.sharedStrings.isEmpty())
        readPart(donor.get(), given.sharedStrings, &donorStrings);
    const QStringList strings = sharedStrings(donorStrings);

    // Styles: the donor's fonts, fills, borders, number formats and cell
    // formats go behind the original's, their references shifted.
    const int fonts0 = countOf(bookStyles, QStringLiteral("fonts"));
    const int fills0 = countOf(bookStyles, QStringLiteral("fills"));
    const int borders0 = countOf(bookStyles, QStringLiteral("borders"));
    const int xfs0 = countOf(bookStyles, QStringLiteral("cellXfs"));
    int maxFmt = 163;
    for (const QByteArray &f : childElements(bookStyles, QStringLiteral("numFmts"))) {
        QXmlStreamReader r(f);
        while (!r.atEnd() && !r.isStartElement())
            r.readNext();
        maxFmt = std::max(maxFmt, r.attributes().value(QStringLiteral("numFmtId")).toInt());
    }
    std::map<int, int> fmtMap;
    QList<QByteArray> newFmts;
    for (const QByteArray &f : childElements(donorStyles, QStringLiteral("numFmts"))) {
        QXmlStreamReader r(f);
        while (!r.atEnd() && !r.isStartElement())
            r.readNext();
        const int id = r.attributes().value(QStringLiteral("numFmtId")).toInt();
        fmtMap[id] = ++maxFmt;
        newFmts.append(withAttributes(f, {{QStringLiteral("numFmtId"), QString::number(maxFmt)}}));
    }
    QList<QByteArray> newXfs;
    for (const QByteArray &xf : childElements(donorStyles, QStringLiteral("cellXfs"))) {
        QXmlStreamReader r(xf);
        while (!r.atEnd() && !r.isStartElement())
            r.readNext();
        const QXmlStreamAttributes a = r.attributes();
        const int fmt = a.value(QStringLiteral("numFmtId")).toInt();
        newXfs.append(withAttributes(
            xf, {{QStringLiteral("numFmtId"), QString::number(fmtMap.count(fmt) ? fmtMap[fmt] : fmt)},
                 {QStringLiteral("fontId"), QString::number(a.value(QStringLiteral("fontId")).toInt() + fonts0)},
                 {QStringLiteral("fillId"), QString::number(a.value(QStringLiteral("fillId")).toInt() + fills0)},
                 {QStringLiteral("borderId"), QString::number(a.value(QStringLiteral("borderId")).toInt() + borders0)},
                 {QStringLiteral("xfId"), QStringLiteral("0")}}));
    }
    const auto donorFonts = childElements(donorStyles, QStringLiteral("fonts"));
    const auto donorFills = childElements(donorStyles, QStringLiteral("fills"));
    const auto donorBorders = childElements(donorStyles, QStringLiteral("borders"));
    const int fmts0 = countOf(bookStyles, QStringLiteral("numFmts"));
    if (!appendToList(&bookStyles, QStringLiteral("numFmts"), newFmts, fmts0 + int(newFmts.size())) ||
        !appendToList(&bookStyles, QStringLiteral("fonts"), donorFonts, fonts0 + int(donorFonts.size())) ||
        !appendToList(&bookStyles, QStringLiteral("fills"), donorFills, fills0 + int(donorFills.size())) ||
        !appendToList(&bookStyles, QStringLiteral("borders"), donorBorders, borders0 + int(donorBorders.size())) ||
        !appendToList(&bookStyles, QStringLiteral("cellXfs"), newXfs, xfs0 + int(newXfs.size()))) {
        *error = QStringLiteral("書式を追加できません。");
        return false;
    }

    // The prefix the workbook binds to the relationships namespace.
    static const QRegularExpression relPrefix(QStringLiteral("xmlns:(\\w+)=\"%1\"").arg(QRegularExpression::escape(QLatin1String(kRelationshipsNamespace))));
    const QRegularExpressionMatch m = relPrefix.match(QString::fromUtf8(workbook));
    QString prefix = m.hasMatch() ? m.captured(1) : QString();
    if (prefix.isEmpty()) {
        prefix = QStringLiteral("tvr");
        const int rootEnd = int(workbook.indexOf('>', workbook.indexOf("<workbook")));
        workbook.insert(rootEnd, QStringLiteral(" xmlns:tvr=\"%1\"").arg(QLatin1String(kRelationshipsNamespace)).toUtf8());
    }
    // The new sheets' ids follow the largest one (read as the schema reads
    // a number); past the largest a sheetId can be, the smallest free ones.
    QSet<qint64> sheetIds;
    qint64 maxSheetId = 0;
    {
        QXmlStreamReader r(workbook);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("sheet")) {
                QString id = r.attributes().value(QStringLiteral("sheetId")).toString().trimmed();
                if (id.startsWith(u'+'))
                    id = id.mid(1);
                const qint64 n = id.toLongLong();
                sheetIds.insert(n);
                maxSheetId = std::max(maxSheetId, n);
            }
        }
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
    {
        QXmlStreamReader r(types);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Override"))
                typedParts.insert(r.attributes().value(QStringLiteral("PartName")).toString().toLower());
    }
    // Every relationship id the workbook already uses.
    QSet<QString> usedIds;
    {
        QXmlStreamReader r(rels);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
                usedIds.insert(r.attributes().value(QStringLiteral("Id")).toString());
        }
    }
    // New sheet parts live in the worksheets folder beside the workbook part.
    const QString folder = book.workbook.left(book.workbook.lastIndexOf(u'/') + 1);
    int ridNo = 1;
    QByteArray sheetEntries, relEntries, typeEntries;
    int partNo = 1;
    for (const WorkbookLayout::Sheet &sheet : given.sheets) {
        QByteArray sheetXml;
        bool ok = readPart(donor.get(), sheet.part, &sheetXml);
        const QByteArray rewritten = ok ? rewriteSheet(sheetXml, xfs0, strings, &ok) : QByteArray();
        if (!ok) {
            // A sheet cut by the file-size limit was refused by the check above.
            *error = QStringLiteral("追加するシート「%1」を作成できません。").arg(sheet.name);
            return false;
        }
        QString target;
        do {
            target = QStringLiteral("worksheets/sheet%1.xml").arg(partNo++);
        } while (zip_name_locate(copy.get(), (folder + target).toUtf8().constData(), ZIP_FL_NOCASE) >= 0 ||
                 typedParts.contains(u'/' + (folder + target).toLower()));
        const QString part = folder + target;
        if (!writePart(copy.get(), part, rewritten, error))
            return false;
        QString rid;
        do {
            rid = QStringLiteral("rIdTavro%1").arg(ridNo++);
        } while (usedIds.contains(rid));
        usedIds.insert(rid);
        sheetEntries += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" %3:id=\"%4\"/>")
                            .arg(xmlEscape(sheet.name))
                            .arg(nextSheetId())
                            .arg(prefix, rid)
                            .toUtf8();
        relEntries += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2/worksheet\" Target=\"%3\"/>")
                          .arg(rid, QLatin1String(kRelationshipsNamespace), target)
                          .toUtf8();
        typeEntries += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"application/vnd.openxmlformats-"
                                      "officedocument.spreadsheetml.worksheet+xml\"/>")
                           .arg(part)
                           .toUtf8();
    }
    const int sheetsEnd = int(workbook.indexOf("</sheets>"));
    const int relsEnd = int(rels.indexOf("</Relationships>"));
    const int typesEnd = int(types.indexOf("</Types>"));
    if (sheetsEnd < 0 || relsEnd < 0 || typesEnd < 0) {
        *error = QStringLiteral("ブックの構成が正しくありません。");
        return false;
    }
    workbook.insert(sheetsEnd, sheetEntries);
    rels.insert(relsEnd, relEntries);
    types.insert(typesEnd, typeEntries);
    if (!writePart(copy.get(), book.styles, bookStyles, error) || !writePart(copy.get(), book.workbook, workbook, error) ||
        !writePart(copy.get(), book.workbookRels, rels, error) || !writePart(copy.get(), book.contentTypes, types, error))
        return false;
    zip_t *raw = copy.release();
    if (zip_close(raw) != 0) {
        *error = ZipErrorText(zip_get_error(raw));
        zip_discard(raw);
        return false;
    }
    return true;
}

} // namespace

bool AppendSheetsToPackage(const QString &original, const QString &donorFile, const QString &out, QString *message)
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
        *message = FileWriteErrorText(original, err);
        return false;
    }
    const bool appended = appendSheets(donorFile, out, layout, &error);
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
