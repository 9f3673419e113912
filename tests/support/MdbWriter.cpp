// SPDX-License-Identifier: GPL-3.0-or-later
#include "MdbWriter.h"

#include <array>

#include <QFile>
#include <QSaveFile>

#include "platform/sjis/Sjis.h"

namespace {

// Builds a small Jet database as a list of whole pages in memory and writes them out in page
// order. build() encodes the rows first, because the page number of each table's definition
// follows from how many data pages the tables before it took. With those numbers known it fills in
// the catalog, the usage maps and the definitions, which refer to one another by page and row
// number. Layout carries the sizes in which the two formats differ. The functions that look up
// positions derive them from the same layout and, where needed, the same build, so they fit a file
// written from the same arguments.
struct Layout {
    bool jet3;
    int page;           // page size
    int rowCountOffset; // data pages: number of rows, then the row offsets
    int countSize;      // bytes of a row's column count and of its offsets
};

Layout layoutOf(MdbFormat format)
{
    return format == MdbFormat::Jet3 ? Layout{true, 2048, 8, 1} : Layout{false, 4096, 12, 2};
}

// Overwrites two bytes in place, low byte first: 0x0411 is stored as 11 04. Both bytes must
// already lie within b.
void put16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}

void put32(QByteArray &b, int at, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Adds the low size bytes of v, low byte first. With size 1 a value above 255 loses its upper
// bits, which is why encodeRow limits the length of Jet3 rows.
void append(QByteArray &b, int v, int size)
{
    for (int i = 0; i < size; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

QByteArray textBytes(const Layout &l, const QString &text)
{
    if (l.jet3)
        return sjis::encode(text);
    // Two bytes per UTF-16 unit, so a character outside the basic plane takes four.
    QByteArray out;
    for (QChar c : text)
        append(out, c.unicode(), 2);
    return out;
}

// The catalog of a file: one row per user table.
const QList<MdbColumnSpec> &catalogColumns()
{
    // build() fills the catalog's rows by position, so the order here and there must stay the
    // same.
    static const QList<MdbColumnSpec> columns = {
        {QStringLiteral("Id"), MdbColumnSpec::Long},
        {QStringLiteral("Name"), MdbColumnSpec::Text},
        {QStringLiteral("Type"), MdbColumnSpec::Short},
        {QStringLiteral("Flags"), MdbColumnSpec::Long},
        {QStringLiteral("LvProp"), MdbColumnSpec::Type(0x0B)}, // long binary, always Null here
    };
    return columns;
}

bool isFixed(const MdbColumnSpec &c)
{
    return c.type == MdbColumnSpec::Short || c.type == MdbColumnSpec::Long;
}

// Meaningful just for columns that isFixed accepts; a text column would get 4 as well.
int fixedSize(const MdbColumnSpec &c)
{
    return c.type == MdbColumnSpec::Short ? 2 : 4;
}

// A row: column count, fixed area, variable data, then from the end the
// null mask, the number of variable columns and their offsets (last first,
// the end of the data before them).
bool encodeRow(const Layout &l, const QList<MdbColumnSpec> &columns, const QVariantList &values, QByteArray *row)
{
    QByteArray r;
    append(r, int(columns.size()), l.countSize);
    // A set bit means that the column has a value: three columns with the last one Null give 0x03.
    QByteArray mask((columns.size() + 7) / 8, '\0');
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // A row with fewer values than columns reads as Null in the remaining ones.
        const QVariant v = values.value(i);
        if (!v.isNull())
            mask[i / 8] = char(mask[i / 8] | (1 << (i % 8)));
        // A Null still takes its full width, as zeros, so that the fixed offsets given in the
        // table definition hold for every row.
        if (isFixed(columns[i]))
            append(r, v.toInt(), fixedSize(columns[i]));
    }
    QList<int> offsets;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (isFixed(columns[i]))
            continue;
        // A Null text gets an offset too, equal to the start of what follows it, so the offsets
        // stay in step with the variable columns.
        offsets << int(r.size());
        const QVariant v = values.value(i);
        if (!v.isNull())
            r.append(textBytes(l, v.toString()));
    }
    // In Jet3 a Long 7 and the text "AB" give 02, 07 00 00 00, 41 42, then the end 07, the offset
    // 05, the count 01 and the mask 03.
    append(r, int(r.size()), l.countSize); // end of the data
    for (qsizetype i = offsets.size() - 1; i >= 0; --i)
        append(r, offsets[i], l.countSize);
    append(r, int(offsets.size()), l.countSize);
    r.append(mask);
    // One-byte offsets reach 255; longer rows would need jump tables.
    if (l.jet3 && r.size() > 256)
        return false;
    *row = r;
    return true;
}

// Fills the single page that describes a table. mapRow is the row of the table's usage map on page
// 1, so it has to match the order in which build() adds the maps.
QByteArray tableDefinition(const Layout &l, const MdbTableSpec &t, int rows, int mapRow, bool system)
{
    QByteArray p(l.page, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    int numVar = 0;
    for (const auto &c : t.columns)
        numVar += isFixed(c) ? 0 : 1;
    const int ncols = int(t.columns.size());
    // The counts and the map references below are placed relative to base; the column entries
    // start at a fixed place after them.
    const int base = l.jet3 ? 21 : 41; // max_cols
    if (l.jet3) {
        p[2] = 'V';
        p[3] = 'C';
        put32(p, 12, rows);
        p[20] = char(system ? 0x53 : 0x4e);
    } else {
        put32(p, 16, rows);
        p[40] = char(system ? 0x53 : 0x4e);
    }
    put16(p, base, ncols);
    put16(p, base + 2, numVar);
    put16(p, base + 4, ncols);
    // The low byte holds the row and the bytes above it the page: map row 2 on page 1 becomes
    // 0x102. Both references share one map.
    put32(p, base + 14, (1 << 8) | mapRow); // used pages
    put32(p, base + 18, (1 << 8) | mapRow); // pages with free space
    int at = l.jet3 ? 43 : 63;
    int fixedOffset = 0;
    int varIndex = 0;
    for (int i = 0; i < ncols; ++i) {
        const MdbColumnSpec &c = t.columns[i];
        const bool fixed = isFixed(c);
        // Text may hold 255 bytes in Jet3 and 510 bytes, or 255 UTF-16 units, in the other format.
        const int length = fixed ? fixedSize(c) : (c.type == MdbColumnSpec::Text ? (l.jet3 ? 255 : 510) : 0);
        p[at] = char(c.type);
        // The number fields that both formats share lie four bytes further on in the longer entry.
        const int k = l.jet3 ? at : at + 4;
        put16(p, k + 1, i);
        put16(p, k + 3, fixed ? 0 : varIndex);
        put16(p, k + 5, i);
        if (l.jet3) {
            put16(p, at + 7, 0x409);
            put16(p, at + 9, c.type == MdbColumnSpec::Text ? 932 : 0);
            p[at + 13] = char(fixed ? 0x03 : 0x02);
            put16(p, at + 14, fixed ? fixedOffset : 0);
            put16(p, at + 16, length);
            at += 18;
        } else {
            put16(p, at + 11, c.type == MdbColumnSpec::Text ? 0x409 : 0);
            p[at + 15] = char(fixed ? 0x03 : 0x02);
            put16(p, at + 21, fixed ? fixedOffset : 0);
            put16(p, at + 23, length);
            at += 25;
        }
        // Fixed columns advance a byte offset and the others an index of their own. Long, Text,
        // Short give the fixed offsets 0 and 4, and the text gets index 0, matching the order
        // encodeRow writes.
        if (fixed)
            fixedOffset += fixedSize(c);
        else
            ++varIndex;
    }
    // The names follow all column entries, in column order, each with its length in bytes before
    // it.
    for (const auto &c : t.columns) {
        const QByteArray name = l.jet3 ? c.name.toLatin1() : textBytes(l, c.name);
        if (l.jet3)
            p[at++] = char(name.size());
        else
            put16(p, at, int(name.size())), at += 2;
        p.replace(at, name.size(), name);
        at += int(name.size());
    }
    put16(p, at, 0xffff);
    at += 2;
    // The length leaves out the first 8 bytes of the page, so it can be set only once the names
    // and the end mark are in place.
    put32(p, 8, at - 8);
    if (!l.jet3)
        put16(p, 2, l.page - at - 8);
    return p;
}

// Pages of rows packed from the end of each page.
struct DataPages {
    Layout l;
    int tdef;
    QList<QByteArray> pages;
    QList<int> counts;
    QList<int> tops;

    // Opens an empty page that points back to its definition. The three lists grow together, so
    // their last entries describe the same page.
    void start()
    {
        QByteArray p(l.page, '\0');
        p[0] = 0x01;
        p[1] = 0x01;
        put32(p, 4, tdef);
        pages << p;
        counts << 0;
        tops << l.page;
    }
    void add(const QByteArray &row)
    {
        // The row offsets grow upwards while the rows grow downwards; the + 1 reserves the new
        // row's own offset.
        if (pages.isEmpty() || tops.last() - row.size() < l.rowCountOffset + 2 + 2 * (counts.last() + 1))
            start();
        QByteArray &p = pages.last();
        const int at = tops.last() - int(row.size());
        p.replace(at, row.size(), row);
        put16(p, l.rowCountOffset + 2 + 2 * counts.last(), at);
        tops.last() = at;
        ++counts.last();
        put16(p, l.rowCountOffset, counts.last());
        // Taken after the count has gone up, so the new offset is no longer free space. A first
        // Jet3 row of 11 bytes starts at 2037 and leaves 2037 - 12 = 2025.
        put16(p, 2, at - (l.rowCountOffset + 2 + 2 * counts.last()));
    }
};

// The header page: its area from 0x18 is RC4-encrypted with a fixed key;
// the database key inside stays 0, so no other page is encrypted.
QByteArray headerPage(const Layout &l)
{
    QByteArray p(l.page, '\0');
    p[1] = 0x01;
    p.replace(4, 15, "Standard Jet DB");
    put32(p, 0x14, l.jet3 ? 0 : 1);
    const int length = l.jet3 ? 126 : 128;
    QByteArray area(length, '\0');
    // The offsets are those of the page less 0x18, as area is a separate copy that starts there.
    if (l.jet3)
        put16(area, 0x3a - 0x18, 0x411);
    put16(area, 0x3c - 0x18, l.jet3 ? 932 : 0x4e4);
    const std::array<unsigned char, 4> key = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = (unsigned char)i;
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + key[size_t(i) % key.size()]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    // The key stream is XORed over the whole area, zeros included, so the fields must be set
    // before this loop. Applying the same stream again gives the plain bytes back.
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[size_t(i)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
        area[n] = char(area[n] ^ s[size_t((s[size_t(i)] + s[size_t(j)]) & 0xff)]);
    }
    p.replace(0x18, length, area);
    return p;
}

struct Built {
    QList<QByteArray> pages;
    QList<int> firstDataPage; // per user table
    bool ok = true;
};

// Gives up with ok false when a row cannot be encoded or when the catalog or the usage maps need
// more than one page, since their page numbers are fixed.
Built build(MdbFormat format, const QList<MdbTableSpec> &tables)
{
    const Layout l = layoutOf(format);
    Built out;
    // Rows of every table first, so that the catalog knows where each
    // table's definition lies.
    QList<DataPages> data;
    QList<int> tdefPage;
    MdbTableSpec catalog{QStringLiteral("MSysObjects"), catalogColumns(), {}};
    // Page 0 header, 1 usage maps, 2 the catalog's definition, then its
    // data page, then each table's definition and data.
    int next = 3 + 1; // the catalog's rows fit one page
    for (const MdbTableSpec &t : tables) {
        DataPages pages{l, next, {}, {}, {}};
        for (const QVariantList &values : t.rows) {
            QByteArray row;
            if (!encodeRow(l, t.columns, values, &row)) {
                out.ok = false;
                return out;
            }
            pages.add(row);
        }
        tdefPage << next;
        // A table without rows has no data page; the number is still the one after its definition,
        // which MdbUsageMapRowOffset counts back from.
        out.firstDataPage << next + 1;
        // A definition on page 4 with two data pages takes pages 4 to 6, so the next table starts
        // at 7.
        next += 1 + int(pages.pages.size());
        data << pages;
        catalog.rows << QVariantList{tdefPage.last(), t.name, 1, 0, QVariant()};
    }
    DataPages catalogPages{l, 2, {}, {}, {}};
    for (const QVariantList &values : catalog.rows) {
        QByteArray row;
        encodeRow(l, catalog.columns, values, &row);
        catalogPages.add(row);
    }
    if (catalogPages.pages.isEmpty())
        catalogPages.start();
    if (catalogPages.pages.size() != 1) {
        out.ok = false;
        return out;
    }
    const int total = next;
    // One usage map per table (the catalog first): type 0, from page 0.
    DataPages maps{l, 0, {}, {}, {}};
    // Bit p % 8 of byte 5 + p / 8 stands for page p: page 3 alone sets the first bitmap byte to
    // 0x08.
    auto map = [&](int first, int count) {
        QByteArray m(5 + (total + 7) / 8, '\0');
        for (int p = first; p < first + count; ++p)
            m[5 + p / 8] = char(m[5 + p / 8] | (1 << (p % 8)));
        maps.add(m);
    };
    // The order of these calls sets the map rows: 0 for the catalog and i + 1 for table i, as
    // passed to tableDefinition below.
    map(3, 1);
    for (qsizetype i = 0; i < tables.size(); ++i)
        map(tdefPage[i] + 1, int(data[i].pages.size()));
    // The pages must be added in exactly the order in which they were numbered above.
    out.pages << headerPage(l) << maps.pages.first() << tableDefinition(l, catalog, int(catalog.rows.size()), 0, true)
              << catalogPages.pages.first();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        out.pages << tableDefinition(l, tables[i], int(tables[i].rows.size()), int(i) + 1, false);
        out.pages << data[i].pages;
    }
    out.ok = maps.pages.size() == 1;
    return out;
}

} // namespace

// QSaveFile replaces the target only on commit, so a failed build or write leaves an existing file
// as it was.
bool WriteMdbFile(const QString &path, MdbFormat format, const QList<MdbTableSpec> &tables)
{
    const Built b = build(format, tables);
    if (!b.ok)
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QByteArray &p : b.pages)
        f.write(p);
    return f.commit();
}

// Runs the whole build again to find the number; -1 when tableIndex has no entry.
int MdbFirstDataPage(MdbFormat format, const QList<MdbTableSpec> &tables, int tableIndex)
{
    return build(format, tables).firstDataPage.value(tableIndex, -1);
}

int MdbPageSize(MdbFormat format)
{
    return layoutOf(format).page;
}

// The file offset of the used-pages reference in a table's definition, whose first byte is the map
// row; a negative index selects the catalog. The first table in Jet3 gives 4 * 2048 + 21 + 14 =
// 8227.
qint64 MdbUsageMapRowOffset(MdbFormat format, const QList<MdbTableSpec> &tables, int tableIndex)
{
    const Layout l = layoutOf(format);
    const int page = tableIndex < 0 ? 2 : MdbFirstDataPage(format, tables, tableIndex) - 1;
    return qint64(page) * l.page + (l.jet3 ? 21 : 41) + 14;
}

QList<MdbTableSpec> MdbDamageSeedTables()
{
    MdbTableSpec company{QStringLiteral("会社"),
                         {{QStringLiteral("コード"), MdbColumnSpec::Long},
                          {QStringLiteral("名前"), MdbColumnSpec::Text},
                          {QStringLiteral("数量"), MdbColumnSpec::Short}},
                         {}};
    // Each third row leaves the last column Null, so the masks vary between 0x03 and 0x07.
    for (int i = 0; i < 30; ++i)
        company.rows << QVariantList{7 * i, QStringLiteral("行%1テスト").arg(i), i % 3 == 0 ? QVariant() : QVariant(i)};
    MdbTableSpec assets{
        QStringLiteral("Assets"), {{QStringLiteral("No"), MdbColumnSpec::Long}, {QStringLiteral("Name"), MdbColumnSpec::Text}}, {}};
    for (int i = 0; i < 60; ++i)
        assets.rows << QVariantList{i, QStringLiteral("asset %1 資産").arg(i)};
    return {company, assets};
}
