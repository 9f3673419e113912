// SPDX-License-Identifier: GPL-3.0-or-later
#include "company/LedgerConversions.h"

#include <cstring>
#include <vector>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"

#include "ledger/LedgerHelpers.h"

namespace {

// A pattern is a 40-byte head and 42 line records. Each record holds two sides and a common part:
// 2 * 112 + 352 = 576 bytes in the older layout, 2 * 176 + 352 = 704 in the newer one. The totals,
// 40 + 42 * 576 = 24232 and 40 + 42 * 704 = 29608, are the sizes by which the two layouts are told
// apart.
constexpr int kHead = 40;
constexpr int kLines = 42;
constexpr int kOldLine = 576, kNewLine = 704;
constexpr int kOldSide = 112, kNewSide = 176;
constexpr int kLinePart = 352;

// A NUL-terminated text: up to its terminator, at most width - 1 bytes.
void copyText(const char *src, int srcWidth, char *dst)
{
    // The cap leaves room for the terminator: a 32-byte field filled to its end without one gives
    // 31 bytes and a NUL.
    const int n = int(strnlen(src, size_t(srcWidth - 1)));
    std::memcpy(dst, src, size_t(n));
    dst[n] = '\0';
}

// Each text field grows from 32 to 64 bytes, so whatever follows one moves: the number at 40 goes
// to 72, the one at 76 to 140. Gaps and text tails are not written here and keep the zeros of the
// caller's buffer.
void convertSide(const char *o, char *n)
{
    std::memcpy(n + 0, o + 0, 4);
    std::memcpy(n + 4, o + 4, 4);
    copyText(o + 8, 32, n + 8);
    std::memcpy(n + 72, o + 40, 4);
    copyText(o + 44, 32, n + 76);
    std::memcpy(n + 140, o + 76, 4);
    n[144] = o[80];
    std::memcpy(n + 152, o + 88, 8);
    std::memcpy(n + 160, o + 96, 8);
    std::memcpy(n + 168, o + 104, 4);
    n[172] = 0;
}

// Offsets are the same in both layouts. The texts still go through copyText, so bytes after a
// terminator are dropped instead of carried over.
void convertLinePart(const char *o, char *n)
{
    std::memcpy(n + 0, o + 0, 4);
    copyText(o + 4, 241, n + 4);
    n[245] = o[245];
    std::memcpy(n + 248, o + 248, 4);
    copyText(o + 252, 100, n + 252);
}

} // namespace

QByteArray ConvertPatternLayout(const QByteArray &older)
{
    if (older.size() != kOldPatternSize)
        return older;
    // The zero fill matters, since the converters below write only the fields and not the bytes
    // between them.
    QByteArray out(kNewPatternSize, '\0');
    const char *o = older.constData();
    char *n = out.data();
    std::memcpy(n, o, kHead);
    for (int i = 0; i < kLines; ++i) {
        const char *ol = o + kHead + kOldLine * i;
        char *nl = n + kHead + kNewLine * i;
        convertSide(ol, nl);
        convertSide(ol + kOldSide, nl + kNewSide);
        convertLinePart(ol + 2 * kOldSide, nl + 2 * kNewSide);
    }
    static_assert(2 * kOldSide + kLinePart == kOldLine && 2 * kNewSide + kLinePart == kNewLine);
    return out;
}

void ConvertAutoJournalPatterns(DaoDatabase &db)
{
    try {
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [自動仕訳データ] ORDER BY [SortCode] ASC"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QByteArray value = rs.GetFieldValue(QStringLiteral("データ")).toByteArray();
            // The length is the only mark of an unconverted row, so a repeated run skips rows
            // already done and can finish one that stopped halfway.
            if (value.size() != kOldPatternSize)
                continue;
            rs.Edit();
            rs.SetFieldValue(QStringLiteral("データ"), ConvertPatternLayout(value));
            rs.Update();
        }
    } catch (const DaoException &) {
        // Rows not yet reached keep the older layout until a later open.
    }
}

void WidenJournalNameColumns(DaoDatabase &db)
{
    DaoFieldInfo info;
    bool narrow = false;
    try {
        // The width of KanjouName1 alone decides for all six columns. When it cannot be read,
        // nothing is altered.
        narrow = db.GetFieldInfo(QStringLiteral("Data"), QStringLiteral("KanjouName1"), &info) && info.size < 60;
    } catch (const DaoException &) {
        narrow = false;
    }
    if (!narrow)
        return;
    const char *const columns[][2] = {{"Data", "KanjouName1"}, {"Data", "KanjouName2"}, {"Data", "HojoName1"},
                                      {"Data", "HojoName2"},   {"勘定科目", "勘定科目"}, {"補助科目", "補助名"}};
    for (const auto &c : columns)
        db.AlterColumn(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), dbText, 60);
}

void ResetMinusOneDepartments(DaoDatabase &db)
{
    try {
        // One pass over the journal for the three columns; should it fail
        // (it changes nothing then), one column after another as before.
        db.Execute(QStringLiteral("UPDATE [Data] SET [BumonCode] = CASE WHEN [BumonCode] = -1 THEN 0 ELSE [BumonCode] END, "
                                  "[BumonCode1] = CASE WHEN [BumonCode1] = -1 THEN 0 ELSE [BumonCode1] END, "
                                  "[BumonCode2] = CASE WHEN [BumonCode2] = -1 THEN 0 ELSE [BumonCode2] END "
                                  "WHERE [BumonCode] = -1 OR [BumonCode1] = -1 OR [BumonCode2] = -1"));
        // The column-by-column pass below runs only when the single statement threw.
        return;
    } catch (const DaoException &) {
    }
    try {
        // Each column is its own statement: if one fails, the columns before it stay changed and
        // those after it are not tried.
        for (const char *column : {"BumonCode", "BumonCode1", "BumonCode2"})
            db.Execute(QStringLiteral("UPDATE [Data] SET [%1] = 0 WHERE [%1] = -1").arg(QString::fromUtf8(column)));
    } catch (const DaoException &) {
    }
}

namespace {

struct OrphanLine {
    int autoNo = 0;
    int hedAutoNo = 0;
    QVariantList head; // positions 2-9 of the first line of a group
    int fusen = 0;
    int toCode = 0;
};

// The rows are sorted by HedAutoNo first, so lines of one former header stand next to each other,
// which the grouping in RepairOrphanJournalLines relies on. The Is Not Null in the subquery is
// needed because a single Null in a NOT IN list would keep every non-matching line from being
// found.
std::vector<OrphanLine> readOrphans(DaoDatabase &db)
{
    std::vector<OrphanLine> lines;
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot,
            // Lines whose header number no header has (the set of header
            // numbers is built once, smaller than a join's index).
            QStringLiteral("SELECT Data.* FROM Data WHERE Data.[HedAutoNo] Is Null OR Data.[HedAutoNo] NOT IN "
                           "(SELECT DataHed.[AutoNo] FROM DataHed WHERE DataHed.[AutoNo] Is Not Null) "
                           "ORDER BY Data.[HedAutoNo] ASC, Data.[日付] ASC, Data.[Code] ASC, Data.[AutoNo] ASC"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        OrphanLine l;
        l.autoNo = RowInt(rs, 0);
        l.hedAutoNo = RowInt(rs, 1);
        l.head = {RowInt(rs, 2), RowInt(rs, 3), RowInt(rs, 4), RowInt(rs, 5),
                  RowInt(rs, 6), RowInt(rs, 7), RowDouble(rs, 8), RowDouble(rs, 9)};
        l.fusen = RowInt(rs, 38);
        l.toCode = RowInt(rs, 39);
        lines.push_back(std::move(l));
    }
    return lines;
}

// Adds one header for lines [first, last) and links the lines to it.
void addHeader(DaoDatabase &db, const std::vector<OrphanLine> &lines, size_t first, size_t last)
{
    DaoRecordset hed(&db);
    // Opened just to add a row; the condition keeps the existing headers from being loaded.
    hed.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM DataHed WHERE [AutoNo]=-1"));
    hed.AddNew();
    const OrphanLine &head = lines[first];
    // Positions 2-9 of the line become fields 1-8 of the header, so the order of head must match
    // both tables.
    for (int i = 0; i < 8; ++i)
        hed.SetFieldValue(1 + i, head.head[i]);
    hed.SetFieldValue(9, head.fusen);
    hed.SetFieldValue(10, head.toCode);
    // Fields 11 to 52 list the AutoNo of the lines, with -1 in unused slots: three lines fill
    // 11-13 and leave 14-52 at -1.
    for (int i = 0; i < kLines; ++i) {
        const size_t k = first + size_t(i);
        hed.SetFieldValue(11 + i, k < last ? lines[k].autoNo : -1);
    }
    hed.Update();
    // The header's number is read back from the added row, because the lines can be linked only
    // once it is known.
    hed.MoveLast();
    const int headerNo = RowInt(hed, 0);
    for (size_t k = first; k < last; ++k)
        db.Execute(QStringLiteral("UPDATE [Data] SET [HedAutoNo] = ? WHERE [AutoNo] = ?"), {headerNo, lines[k].autoNo});
}

} // namespace

void RepairOrphanJournalLines(DaoDatabase &db)
{
    try {
        const std::vector<OrphanLine> lines = readOrphans(db);
        if (lines.empty())
            return;
        DaoTransaction trans(db);
        size_t first = 0;
        while (first < lines.size()) {
            // A group is the lines of one former header; a slip holds at most
            // 42 lines, so a larger group is given further headers.
            size_t last = first;
            // The first line always matches itself, so every pass moves on by at least one. 100
            // lines of one former header become the groups [0, 42), [42, 84) and [84, 100).
            while (last < lines.size() && lines[last].hedAutoNo == lines[first].hedAutoNo &&
                   last - first < size_t(kLines))
                ++last;
            addHeader(db, lines, first, last);
            first = last;
        }
        // Reached only when every group has its header and its lines are linked; an exception on
        // the way skips it.
        trans.commit();
    } catch (const DaoException &) {
    }
}
