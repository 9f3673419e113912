// SPDX-License-Identifier: GPL-3.0-or-later
// Damage a strict reader refuses, made from the parts of a workbook the
// program wrote (one edit each), and the package written back as a zip.
// Shared by the workbook tests and the 追加 tests through the screen.
// Programs that include it link libzip.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <zip.h>

using WorkbookParts = std::map<QString, QByteArray>;

// Writes the parts as a zip package; false when it could not.
inline bool ZipWorkbookParts(const WorkbookParts &parts, const QString &file)
{
    QFile::remove(file);
    int code = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const auto &[name, bytes] : parts) {
        zip_source_t *src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

struct WorkbookDamage {
    const char *name;
    // Edits the parts; false when the workbook did not have what it edits.
    std::function<bool(WorkbookParts &)> edit;
    const char *cause; // a part of the message that says what is wrong
};

namespace damage {

inline const QString kWorkbook = QStringLiteral("xl/workbook.xml");
inline const QString kWorkbookRels = QStringLiteral("xl/_rels/workbook.xml.rels");
inline const QString kStyles = QStringLiteral("xl/styles.xml");
inline const QString kSheet1 = QStringLiteral("xl/worksheets/sheet1.xml");
inline const QString kTypes = QStringLiteral("[Content_Types].xml");

// Replaces the first match of pattern in a part; false when there is none.
inline bool replaceFirst(WorkbookParts &parts, const QString &part, const QString &pattern, const QByteArray &with)
{
    if (!parts.count(part))
        return false;
    QByteArray &xml = parts[part];
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(QString::fromUtf8(xml));
    if (!m.hasMatch())
        return false;
    // The match's offsets are in characters: cut the bytes on the text before it.
    const qsizetype from = QString::fromUtf8(xml).left(m.capturedStart()).toUtf8().size();
    const qsizetype length = m.captured().toUtf8().size();
    xml.replace(from, length, with);
    return true;
}

// An attribute name of the first element of that name with a character
// inside it that no XML name takes.
inline std::function<bool(WorkbookParts &)> badNameChar(const QString &part, const char *element, const QByteArray &character)
{
    return [=](WorkbookParts &p) {
        return replaceFirst(p, part, QStringLiteral("<%1 ").arg(QLatin1String(element)),
                            "<" + QByteArray(element) + " a" + character + "b=\"0\" ");
    };
}

// The number of entries of the first list element of a part ("cellXfs").
inline int entriesOf(const WorkbookParts &parts, const QString &part, const char *list)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<%1 count=\"(\\d+)\"").arg(QLatin1String(list))).match(QString::fromUtf8(parts.at(part)));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A last row of sheet 1 with one cell.
inline bool lastRow(WorkbookParts &p, const QByteArray &cell)
{
    return replaceFirst(p, kSheet1, QStringLiteral("</sheetData>"), "<row r=\"1048576\">" + cell + "</row></sheetData>");
}

inline bool renameSecondSheet(WorkbookParts &p, const QByteArray &name)
{
    return replaceFirst(p, kWorkbook, QStringLiteral("(?<=<sheet name=\")[^\"]*(?=\" sheetId=\"2\")"), name);
}

} // namespace damage

// One case of each kind of damage a strict reader refuses and the
// package check used to let through. The workbook is one the program wrote
// with at least two sheets; the shared strings' case needs sheet 1 to keep
// its texts in the shared table.
inline std::vector<WorkbookDamage> StrictReaderDamage()
{
    using namespace damage;
    return {
        {"a NUL inside an attribute name", badNameChar(kStyles, "xf", QByteArray(1, '\0')), "xl/styles.xml"},
        {"U+0001 inside an attribute name", badNameChar(kWorkbook, "sheet", "\x01"), "xl/workbook.xml"},
        {"U+FEFF inside an attribute name", badNameChar(kSheet1, "c", "\xEF\xBB\xBF"), "xl/worksheets/sheet1.xml"},
        {"a backquote inside an attribute name", badNameChar(kStyles, "patternFill", "`"), "xl/styles.xml"},
        {"a brace inside an element name",
         [](WorkbookParts &p) { return replaceFirst(p, kWorkbookRels, QStringLiteral("<Relationship "), "<Relation{ship "); },
         "xl/_rels/workbook.xml.rels"},
        {"no officeDocument relationship",
         [](WorkbookParts &p) {
             return replaceFirst(p, QStringLiteral("_rels/.rels"), QStringLiteral("<Relationship [^>]*/officeDocument\"[^>]*/>"), "");
         },
         "officeDocument"},
        {"sheetIds 1 and 01", [](WorkbookParts &p) { return replaceFirst(p, kWorkbook, QStringLiteral("sheetId=\"2\""), "sheetId=\"01\""); },
         "01"},
        {"a worksheet relationship to the shared strings",
         [](WorkbookParts &p) {
             return p.count(QStringLiteral("xl/sharedStrings.xml")) &&
                    replaceFirst(p, kWorkbookRels, QStringLiteral("Target=\"worksheets/sheet1.xml\""), "Target=\"sharedStrings.xml\"");
         },
         "ワークシートではありません"},
        {"a worksheet relationship to the theme",
         [](WorkbookParts &p) {
             return replaceFirst(p, kWorkbookRels, QStringLiteral("Target=\"worksheets/sheet1.xml\""), "Target=\"theme/theme1.xml\"");
         },
         "ワークシートではありません"},
        {"a worksheet relationship to the styles",
         [](WorkbookParts &p) {
             return replaceFirst(p, kWorkbookRels, QStringLiteral("Target=\"worksheets/sheet1.xml\""), "Target=\"styles.xml\"");
         },
         "ワークシートではありません"},
        {"a part with no content type",
         [](WorkbookParts &p) {
             p[QStringLiteral("xl/media/extra.bin")] = "data";
             return true;
         },
         "xl/media/extra.bin"},
        {"relationship parts with no content type",
         [](WorkbookParts &p) { return replaceFirst(p, kTypes, QStringLiteral("<Default Extension=\"rels\"[^>]*/>"), ""); },
         ".rels」の種類"},
        {"a styles part that is not a stylesheet",
         [](WorkbookParts &p) {
             if (!p.count(QStringLiteral("xl/theme/theme1.xml")))
                 return false;
             p[kStyles] = p[QStringLiteral("xl/theme/theme1.xml")];
             return true;
         },
         "書式ではありません"},
        {"a cell's style past cellXfs",
         [](WorkbookParts &p) {
             return lastRow(p, "<c r=\"A1048576\" s=\"" + QByteArray::number(entriesOf(p, kStyles, "cellXfs")) + "\"/>");
         },
         "書式の表"},
        {"a shared-string index past the table",
         [](WorkbookParts &p) {
             const int strings = p.count(QStringLiteral("xl/sharedStrings.xml"))
                                     ? int(p[QStringLiteral("xl/sharedStrings.xml")].count("<si>"))
                                     : 0;
             return lastRow(p, "<c r=\"A1048576\" t=\"s\"><v>" + QByteArray::number(strings) + "</v></c>");
         },
         "共有文字列の表"},
        {"a sheet name with [", [](WorkbookParts &p) { return renameSecondSheet(p, "表[1"); }, "表[1"},
        {"a sheet name with ]", [](WorkbookParts &p) { return renameSecondSheet(p, "表]1"); }, "表]1"},
        {"a sheet name with *", [](WorkbookParts &p) { return renameSecondSheet(p, "表*1"); }, "表*1"},
        {"a sheet name with ?", [](WorkbookParts &p) { return renameSecondSheet(p, "表?1"); }, "表?1"},
        {"a sheet name with /", [](WorkbookParts &p) { return renameSecondSheet(p, "表/1"); }, "表/1"},
        {"a sheet name with :", [](WorkbookParts &p) { return renameSecondSheet(p, "表:1"); }, "表:1"},
        {"a sheet name of 32 characters",
         [](WorkbookParts &p) { return renameSecondSheet(p, QString(32, u'表').toUtf8()); }, "31文字"},
        {"a sheet element in a foreign namespace",
         [](WorkbookParts &p) {
             return replaceFirst(p, kWorkbook, QStringLiteral("<sheet (?=[^>]*sheetId=\"2\")"), "<x:sheet xmlns:x=\"urn:example:other\" ");
         },
         "シートでない要素"},
        {"a workbook with no sheets",
         [](WorkbookParts &p) { return replaceFirst(p, kWorkbook, QStringLiteral("<sheets>[\\s\\S]*</sheets>"), "<sheets></sheets>"); },
         "シートがありません"},
    };
}

// Damage to the zip layer of a package, made on its bytes: the fields
// libzip reads past without an API to see them, and the records whose
// sizes, offsets and counts must agree with each other (some of which
// libzip refuses itself, with its own code).
struct ZipDamage {
    const char *name;
    // Edits the package's bytes; false when they lack what it edits.
    std::function<bool(QByteArray &)> edit;
    const char *cause; // a part of the message that says what is wrong
};

namespace zipbytes {

inline quint32 u32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

inline void put16(QByteArray &b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}

inline void put32(QByteArray &b, qsizetype at, quint32 v)
{
    put16(b, at, quint16(v & 0xffff));
    put16(b, at + 2, quint16(v >> 16));
}

// Where the end record, the first directory entry and its local header are.
inline qsizetype endRecord(const QByteArray &b)
{
    return b.lastIndexOf(QByteArray("PK\x05\x06", 4));
}
inline qsizetype firstEntry(const QByteArray &b)
{
    return qsizetype(u32(b, endRecord(b) + 16));
}
inline qsizetype firstLocal(const QByteArray &b)
{
    return qsizetype(u32(b, firstEntry(b) + 42));
}

// Sets a 16-bit field of the first directory entry (and of its local
// header when both is set: then the two still agree).
inline std::function<bool(QByteArray &)> entryField(int centralAt, int localAt, quint16 value)
{
    return [=](QByteArray &b) {
        if (endRecord(b) < 0)
            return false;
        if (centralAt >= 0)
            put16(b, firstEntry(b) + centralAt, value);
        if (localAt >= 0)
            put16(b, firstLocal(b) + localAt, value);
        return true;
    };
}

} // namespace zipbytes

inline std::vector<ZipDamage> StrictReaderZipDamage()
{
    using namespace zipbytes;
    return {
        {"a version needed beyond 6.3", entryField(6, 4, 64), "バージョン(64)"},
        {"a local version needed beyond the directory's", entryField(-1, 4, 45), "ローカルヘッダー"},
        {"a version needed from no host system", entryField(-1, 4, 53780), "バージョン(53780)"},
        {"the patched-data flag", entryField(8, 6, 1u << 5), "パッチ形式"},
        {"the encrypted flag", entryField(8, 6, 1u << 0), "暗号化"},
        {"a method neither stored nor deflated", entryField(10, 8, 12), "圧縮形式(12)"},
        {"a directory entry on another disk", entryField(34, -1, 1), "別のディスク"},
        {"an end record on another disk",
         [](QByteArray &b) {
             if (endRecord(b) < 0)
                 return false;
             put16(b, endRecord(b) + 4, 1);
             return true;
         },
         "zip形式の構造が壊れています"},
        {"an entry count one too many",
         [](QByteArray &b) {
             const qsizetype end = endRecord(b);
             if (end < 0)
                 return false;
             put16(b, end + 8, quint16(u32(b, end + 8) + 1));
             put16(b, end + 10, quint16(u32(b, end + 10) + 1));
             return true;
         },
         "zip形式の構造が壊れています"},
        {"a directory offset one past its place",
         [](QByteArray &b) {
             if (endRecord(b) < 0)
                 return false;
             put32(b, endRecord(b) + 16, u32(b, endRecord(b) + 16) + 1);
             return true;
         },
         "zip形式の構造が壊れています"},
        {"a comment length past the end",
         [](QByteArray &b) {
             if (endRecord(b) < 0)
                 return false;
             put16(b, endRecord(b) + 20, 5);
             return true;
         },
         "zip形式の構造が壊れています"},
        {"a local size that disagrees with the directory",
         [](QByteArray &b) {
             if (endRecord(b) < 0)
                 return false;
             put32(b, firstLocal(b) + 22, u32(b, firstLocal(b) + 22) + 1);
             return true;
         },
         "大きさが中央ディレクトリと食い違っています"},
    };
}
