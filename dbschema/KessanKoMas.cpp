// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/KessanKoMas.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include <QVariant>
#include <QtEndian>

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/sjis/Sjis.h"

#include "session/TVRDatabase.h"

namespace {

// Every old column is text; a Null reads as the empty text.
QString Text(DaoRecordset &rs, int column)
{
    // A table with fewer columns than expected reads as blank text, and so as 0 in Int and Amount,
    // instead of raising an error that would end the table.
    if (column >= rs.GetFieldCount())
        return QString();
    const QVariant v = rs.GetFieldValue(column);
    return IsNull(v) ? QString() : v.toString();
}

// The value of the leading digits (with an optional sign), 0 when none.
int32_t Int(DaoRecordset &rs, int column)
{
    const QByteArray b = Text(rs, column).toLatin1();
    return int32_t(std::atol(b.constData()));
}

// Same reading as Int but with a fraction: "1500.5" gives 1500.5, and an empty or non-numeric text
// gives 0.
double Amount(DaoRecordset &rs, int column)
{
    const QByteArray b = Text(rs, column).toLatin1();
    return std::atof(b.constData());
}

// Stores values at fixed byte offsets of one part, numbers in little-endian order. No offset is
// checked against the part's size, so every caller must stay within kPartSizes. It holds a
// reference, so the part must outlive it.
class Writer {
public:
    explicit Writer(QByteArray &part) : m_part(part) {}
    void text(int offset, int width, const QString &t)
    {
        sjis::toFixedField(t, m_part.data() + offset, width);
    }
    void i32(int offset, int32_t v) { qToLittleEndian<int32_t>(v, m_part.data() + offset); }
    void i16(int offset, int16_t v) { qToLittleEndian<int16_t>(v, m_part.data() + offset); }
    void f64(int offset, double v) { qToLittleEndian<double>(v, m_part.data() + offset); }

private:
    QByteArray &m_part;
};

// A fee entry: a text of 81 bytes and three amounts, from four columns.
void FeeEntry(Writer &w, int offset, DaoRecordset &rs, int firstColumn)
{
    // One entry takes 112 bytes: the text in bytes 0 to 80, then doubles at 88, 96 and 104. Bytes
    // 81 to 87 are not written and stay zero. Callers therefore step 112 bytes and four columns
    // per entry.
    w.text(offset, 81, Text(rs, firstColumn));
    for (int a = 0; a < 3; ++a)
        w.f64(offset + 88 + 8 * a, Amount(rs, firstColumn + 1 + a));
}

// Totals of a group of entries: the second int and the four amounts.
struct Totals {
    // Written as 40 bytes: the count at 0, four unwritten bytes, then the amounts from 8. In each
    // group the totals directly follow the last entry.
    int32_t count = 0;
    double amounts[4] = {0, 0, 0, 0};
    void write(Writer &w, int offset) const
    {
        w.i32(offset, count);
        for (int a = 0; a < 4; ++a)
            w.f64(offset + 8 + 8 * a, amounts[a]);
    }
};

// Opens one old table and hands every row to read; errors end that table only.
void ForEachRow(const char *table, const std::function<void(DaoRecordset &, int)> &read)
{
    // Reads through the session database, which must already be open. An error halfway keeps what
    // earlier rows put into the image, and the next table is still read. The row number passed on
    // starts at 0.
    DaoRecordset rs(g_pDaoDatabase);
    try {
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(QString::fromUtf8(table)));
        for (int row = 0; !rs.IsEOF(); ++row) {
            read(rs, row);
            rs.MoveNext();
        }
    } catch (const DaoException &) {
    }
}

} // namespace

// Every part gets its full size in zero bytes, so a field without source data is saved as zero.
// The AoNougyou part and the three Shiro parts are not filled by this class and are stored that
// way.
CKessanKoMas::CKessanKoMas()
{
    for (int p = 0; p < PartCount; ++p)
        m_parts[p] = QByteArray(kPartSizes[p], '\0');
}

// Copies texts only. If the table has several rows, each replaces the one before, so the last row
// remains.
void CKessanKoMas::readKihon(DaoRecordset &rs)
{
    struct Field {
        int offset, width, column;
    };
    // The image order differs from the column order: column 6 goes to offset 162 and column 3 to
    // 250. The fields adjoin up to byte 342; bytes 343 to 372 and those from 519 on have no source
    // and stay zero.
    static const Field fields[] = {{0, 81, 1},    {81, 81, 2},   {162, 41, 6},  {203, 17, 5},  {220, 15, 7},
                                   {235, 15, 8},  {250, 31, 3},  {281, 31, 4},  {312, 31, 9},  {373, 81, 10},
                                   {454, 41, 11}, {495, 15, 12}, {510, 9, 13}};
    Writer w(m_parts[Kihon]);
    for (const Field &f : fields)
        w.text(f.offset, f.width, Text(rs, f.column));
}

// Each old table fills its own area of the image, so a missing one leaves only that area zero. Run
// it once per object: readIppanKyuryo and readIppanSenju continue from the totals already in the
// image, and a second run would count every row twice.
void CKessanKoMas::LoadKojinTables()
{
    Writer ippan(m_parts[AoIppan]);
    Writer fudousan(m_parts[AoFudousan]);

    // Without a row the defaults would be the company-wide name texts; they
    // are empty while a company is being opened, so the field stays zero.
    ForEachRow("KOJIN_KESSAN_IPPAN_KIHON", [&](DaoRecordset &rs, int) { readKihon(rs); });
    ForEachRow("KOJIN_KESSAN_IPPAN_KYURYO", [&](DaoRecordset &rs, int) { readIppanKyuryo(rs); });
    ForEachRow("KOJIN_KESSAN_IPPAN_SENJU", [&](DaoRecordset &rs, int) { readIppanSenju(rs); });
    ForEachRow("KOJIN_KESSAN_IPPAN_KASHITAOSHI", [&](DaoRecordset &rs, int row) {
        // Only the first row counts; it gives five amounts at 1600 to 1639 and a number at 1640.
        if (row != 0)
            return;
        for (int c = 0; c < 5; ++c)
            ippan.f64(1600 + 8 * c, Amount(rs, 1 + c));
        ippan.i32(1640, Int(rs, 6));
    });
    ForEachRow("KOJIN_KESSAN_IPPAN_ZEIRI", [&](DaoRecordset &rs, int) {
        // Entry 0 goes to 2192 from columns 1 to 4, entry 1 to 2304 from columns 5 to 8.
        for (int j = 0; j < 2; ++j)
            FeeEntry(ippan, 2192 + 112 * j, rs, 1 + 4 * j);
    });
    ForEachRow("KOJIN_KESSAN_FUDOUSAN_FUDOUSANSYOTOKU", [&](DaoRecordset &rs, int row) { readFudousanRows(rs, row); });
    ForEachRow("KOJIN_KESSAN_FUDOUSAN_SENJU", [&](DaoRecordset &rs, int) {
        // Columns 1 to 8 in order. The second text ends at 64553, and the numbers start at 64556
        // to keep four-byte alignment.
        fudousan.text(64512, 33, Text(rs, 1));
        fudousan.text(64545, 9, Text(rs, 2));
        fudousan.i32(64556, Int(rs, 3));
        fudousan.i32(64560, Int(rs, 4));
        for (int a = 0; a < 4; ++a)
            fudousan.f64(64568 + 8 * a, Amount(rs, 5 + a));
    });
    ForEachRow("KOJIN_KESSAN_FUDOUSAN_KYURYO", [&](DaoRecordset &rs, int row) { readFudousanKyuryo(rs, row); });
    ForEachRow("KOJIN_KESSAN_FUDOUSAN_ZEIRI", [&](DaoRecordset &rs, int) {
        for (int j = 0; j < 2; ++j)
            FeeEntry(fudousan, 65720 + 112 * j, rs, 1 + 4 * j);
    });
    ForEachRow("KOJIN_KESSAN_FUDOUSAN_SYAKUNYU", [&](DaoRecordset &rs, int) {
        // Three entries from 65384 end at 65720, exactly where the two ZEIRI entries begin.
        for (int j = 0; j < 3; ++j)
            FeeEntry(fudousan, 65384 + 112 * j, rs, 1 + 4 * j);
    });
    ForEachRow("KOJIN_KESSAN_FUDOUSAN_SONEKI", [&](DaoRecordset &rs, int row) {
        // Of this table only column 24 of the first row is carried over.
        if (row == 0)
            fudousan.f64(184, Amount(rs, 24));
    });
    // Runs even when no old table gave a row, so a row of zeros is stored in that case.
    Save();
}

void CKessanKoMas::readIppanKyuryo(DaoRecordset &rs)
{
    // Each row overwrites the entries; the totals add up every row.
    Writer w(m_parts[AoIppan]);
    Totals sum;
    // This pointer is used only before the first write. Writer goes through data(), which may move
    // a shared array's bytes and leave the pointer on the old copy.
    const char *base = m_parts[AoIppan].constData();
    // The totals of the rows read so far are taken back from the image, since sum lives for one
    // row only. The constructor's zeros make the first row start from 0.
    sum.count = qFromLittleEndian<int32_t>(base + 1160);
    for (int a = 0; a < 4; ++a)
        sum.amounts[a] = qFromLittleEndian<double>(base + 1168 + 8 * a);
    for (int k = 0; k < 6; ++k) {
        const int off = 776 + 64 * k;
        // Five entries use seven columns each: k = 1 starts at column 8, k = 4 at 29. The sixth
        // has no first number and uses six columns, 36 to 41. Its four bytes at off + 24 stay
        // zero.
        int col = k < 5 ? 1 + 7 * k : 36;
        w.text(off, 21, Text(rs, col++));
        if (k < 5)
            w.i32(off + 24, Int(rs, col++));
        const int32_t second = Int(rs, col++);
        w.i32(off + 28, second);
        // The second number of each entry is totalled; the first is only stored.
        sum.count += second;
        for (int a = 0; a < 4; ++a) {
            const double v = Amount(rs, col++);
            w.f64(off + 32 + 8 * a, v);
            sum.amounts[a] += v;
        }
    }
    sum.write(w, 1160);
}

// Keeps running totals across rows as readIppanKyuryo does. Five entries of 72 bytes run from 1200
// to 1560, where the totals start, and each takes eight columns: t = 2 reads columns 17 to 24.
void CKessanKoMas::readIppanSenju(DaoRecordset &rs)
{
    Writer w(m_parts[AoIppan]);
    Totals sum;
    const char *base = m_parts[AoIppan].constData();
    sum.count = qFromLittleEndian<int32_t>(base + 1560);
    for (int a = 0; a < 4; ++a)
        sum.amounts[a] = qFromLittleEndian<double>(base + 1568 + 8 * a);
    for (int t = 0; t < 5; ++t) {
        const int off = 1200 + 72 * t;
        int col = 1 + 8 * t;
        w.text(off, 21, Text(rs, col++));
        w.text(off + 21, 5, Text(rs, col++));
        w.i32(off + 28, Int(rs, col++));
        const int32_t second = Int(rs, col++);
        w.i32(off + 32, second);
        sum.count += second;
        for (int a = 0; a < 4; ++a) {
            const double v = Amount(rs, col++);
            w.f64(off + 40 + 8 * a, v);
            sum.amounts[a] += v;
        }
    }
    sum.write(w, 1560);
}

void CKessanKoMas::readFudousanRows(DaoRecordset &rs, int row)
{
    // The image holds 250 rows; rows beyond them have no place and are left out.
    if (row < 0 || row >= 250)
        return;
    Writer w(m_parts[AoFudousan]);
    // Row 0 starts at 296 and row 249 at 64040, ending at 64296. One more row would run into the
    // entries readFudousanKyuryo writes from 64328.
    const int off = 296 + 256 * row;
    w.text(off, 11, Text(rs, 1));
    w.text(off + 11, 11, Text(rs, 15));
    w.text(off + 22, 81, Text(rs, 2));
    w.text(off + 103, 81, Text(rs, 3));
    w.i16(off + 184, int16_t(Int(rs, 4)));
    w.i32(off + 188, Int(rs, 5));
    w.i16(off + 192, int16_t(Int(rs, 13)));
    w.i32(off + 196, Int(rs, 14));
    for (int a = 0; a < 3; ++a)
        w.f64(off + 200 + 8 * a, Amount(rs, 6 + a));
    // Column 12 sits between two groups of amounts: columns 6 to 8 end at off + 224, and columns 9
    // to 11 start at off + 232 and fill the row's 256 bytes.
    w.i32(off + 224, Int(rs, 12));
    for (int a = 0; a < 3; ++a)
        w.f64(off + 232 + 8 * a, Amount(rs, 9 + a));
}

void CKessanKoMas::readFudousanKyuryo(DaoRecordset &rs, int row)
{
    // Because only the first row is used, the totals start from 0 here and are not read back from
    // the image.
    if (row != 0)
        return;
    Writer w(m_parts[AoFudousan]);
    Totals sum;
    for (int t = 0; t < 2; ++t) {
        // The two entries start at 64328 and 64400, from columns 1 and 8, and end where the totals
        // go, at 64472.
        const int off = 64328 + 72 * t;
        int col = 1 + 7 * t;
        w.text(off, 31, Text(rs, col++));
        w.i32(off + 32, Int(rs, col++));
        const int32_t second = Int(rs, col++);
        w.i32(off + 36, second);
        sum.count += second;
        for (int a = 0; a < 4; ++a) {
            const double v = Amount(rs, col++);
            w.f64(off + 40 + 8 * a, v);
            sum.amounts[a] += v;
        }
    }
    sum.write(w, 64472);
}

// Needs the session database open. The table holds a single row, so an existing one is edited and
// not joined by a second.
void CKessanKoMas::Save()
{
    DaoRecordset rs(g_pDaoDatabase);
    try {
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [決算データ-個人]"));
        if (rs.IsEOF())
            rs.AddNew();
        else
            rs.Edit();
        // Column 0 is left alone and part p goes to column 1 + p, so the order of the Part enum
        // must match the table's column order.
        for (int p = 0; p < PartCount; ++p)
            rs.SetFieldValue(1 + p, m_parts[p]);
        rs.Update();
        rs.Close();
    } catch (const DaoException &) {
    }
}
