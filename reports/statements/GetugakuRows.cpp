// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/GetugakuRows.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "printing/PrintHelpers.h"
#include "assets/HeldInMonth.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "reports/statements/MeisaiRows.h"
#include "session/DateHelpers.h"

namespace Getugaku {

namespace {

// Builds the rows of a monthly depreciation statement by spreading each asset's amount over the
// months it was held. BuildRows makes one pass for fixed assets and one for deferred assets. A
// pass collects and sorts the assets, lays out headings, asset rows and empty total rows, fills
// the totals from the asset rows and finally cuts the result into pages. The order matters: the
// totals are read from asset rows that the totals-only layout then deletes. Each row carries a
// kind and a source pointer, which holds either an asset or a plain number.
constexpr int kSmallSpecialMethod = 8; // 少額特例償却
constexpr unsigned kFlags = ~0u;
constexpr int kFirstMonthColumn = 2;
constexpr int kTotalColumn = 14;

// Stores a number in the pointer-sized source field of a row; sumKeyOf turns it back. Such a value
// must not be dereferenced, and only rows of kind kAsset hold a real pointer there.
void *key(intptr_t k)
{
    return reinterpret_cast<void *>(k);
}

int categoryCount(const BuildOptions &o)
{
    return o.kojin ? 4 : 3;
}

int groupKeyOf(const CSisanData &a, const BuildOptions &o)
{
    return o.byAccount ? a.GetInt(SF_KANJOU_KAMOKU) : a.GetInt(SF_SYURUI);
}

void setAmount(CTVROutputMeisaiCell &cell, double amount)
{
    cell.m_nAlign = 2;
    cell.m_dAmount = amount;
    // A month in which the asset was not held prints blank, but the marker stays in the amount so
    // that addInto can leave it out of the totals.
    if (amount == kNotHeld)
        cell.m_strText.clear();
    else
        FormatAmount(cell.m_strText, true, amount);
}

void setText(CTVROutputMeisaiCell &cell, const QString &text, int align)
{
    cell.m_strText = text;
    cell.m_nAlign = align;
}

// The month values of an asset row: a sole proprietor's income classes are
// spread one by one, so each month holds the sum of their month shares.
std::array<double, 12> assetMonths(const CSisanData &a, const BuildOptions &o)
{
    // A company's amount is spread once as a whole; the split by expense category happens later,
    // per month, in sumTotals.
    if (!o.kojin)
        return SpreadOverHeldMonths(a, PeriodAmount(a, o), o.fiscalStart, o.fiscalEnd, o.cumulative);
    double parts[4];
    CategoryAmounts(a, o, parts);
    std::array<double, 12> months{};
    months.fill(kNotHeld);
    // Each part is rounded on its own, so the asset row agrees with its category rows. Parts of
    // 100 and 50 over three months give 33, 33, 34 and 16, 16, 18, together 49, 49, 52, where
    // spreading 150 at once would give 50 each.
    for (double part : parts) {
        const std::array<double, 12> spread = SpreadOverHeldMonths(a, part, o.fiscalStart, o.fiscalEnd, false);
        for (size_t m = 0; m < 12; ++m)
            if (spread[m] != kNotHeld)
                months[m] = (months[m] == kNotHeld ? 0 : months[m]) + spread[m];
    }
    // The running sums come after the parts are added up, which is why the spreads above are
    // requested without them.
    if (o.cumulative)
        MakeRunningSums(months);
    return months;
}

void fillHead(CTVROutputMeisaiRec &row, int fiscalStart)
{
    // A column c owns two cells, 2c for the upper line and 2c + 1 for the lower one. Titles go
    // into the upper cell.
    for (int c = 0; c < kColumnCount; ++c)
        setText(row.m_Cells[2 * c], ColumnTitle(c, fiscalStart), 1);
}

void fillAsset(CTVROutputMeisaiRec &row, const CSisanData &a, const BuildOptions &o)
{
    setText(row.m_Cells[1], QString::number(a.GetInt(SF_SISAN_CODE)), 2);
    QString upper, lower;
    // A long name continues in the lower cell of the same column.
    SplitTextAtWidth(20, &upper, a.GetText(SF_SISAN_MEI), &lower);
    setText(row.m_Cells[2], upper.trimmed(), 0);
    setText(row.m_Cells[3], lower.trimmed(), 0);
    const std::array<double, 12> months = assetMonths(a, o);
    for (int m = 0; m < 12; ++m)
        setAmount(row.m_Cells[2 * (kFirstMonthColumn + m)], months[size_t(m)]);
    // The last column takes the period amount itself rather than a sum of the months, so it is the
    // same with and without running sums.
    setAmount(row.m_Cells[2 * kTotalColumn], PeriodAmount(a, o));
}

// The first two cells of a total or heading row.
void fillLabel(CTVROutputMeisaiRec &row, const QString &upper, const QString &lower, int lowerAlign)
{
    setText(row.m_Cells[2], upper, 0);
    setText(row.m_Cells[3], lower, lowerAlign);
}

CTVROutputMeisaiRec *add(CTVROutputMeisaiList &rows, int kind, intptr_t k)
{
    return rows.AddRec(-1, kind, key(k), kFlags);
}

// Which sum a total row shows: (kind family, key, category).
using SumKey = std::tuple<int, intptr_t, int>;
using Sums = std::array<double, kColumnCount>;

// Turns a total row back into the key its sum was stored under. The tests go from the highest base
// downwards, and the tens digit of the kind is the category: buildPass adds 10 * c + 3 to the
// base, so base + 23 means category 2. The bases therefore need a zero in the tens place.
SumKey sumKeyOf(const CTVROutputMeisaiRow &row)
{
    const intptr_t k = reinterpret_cast<intptr_t>(row.m_pSource);
    const int kind = row.m_nKind;
    if (kind >= kGroupCategoryBase)
        return {kGroupCategoryBase, k, kind / 10 % 10};
    if (kind >= kClassCategoryBase)
        return {kClassCategoryBase, k, kind / 10 % 10};
    if (kind >= kFixedCategoryBase)
        return {kFixedCategoryBase, 0, kind / 10 % 10};
    if (kind == kFixedTotal)
        return {kFixedTotal, 0, 0};
    return {kind, k, 0};
}

void addInto(Sums &sums, int column, double amount)
{
    // Skipping the marker keeps a month outside the holding period from distorting a total.
    if (amount != kNotHeld)
        sums[size_t(column)] += amount;
}

// Fills every total row of the pass from its member asset rows in one walk.
void sumTotals(CTVROutputMeisaiList &rows, const CKamokuAttributeList &attributes, int start, const BuildOptions &o)
{
    std::map<SumKey, Sums> sums;
    const int categories = categoryCount(o);
    // Starts at the first row of this pass, so the rows and totals of an earlier pass are left
    // alone.
    for (int i = start; i < rows.GetCount(); ++i) {
        const CTVROutputMeisaiRec *row = rows.GetRec(i);
        if (row->m_nKind != kAsset)
            continue;
        const auto &a = *static_cast<const CSisanData *>(row->m_pSource);
        const int cls = Meisai::StatementClass(a, attributes);
        const intptr_t group = groupKeyOf(a, o);
        int shares[3] = {a.GetInt(SF_HANKANHI), a.GetInt(SF_SEIZOU_KEIHI), a.GetInt(SF_EIGYOUGAI_HIYOU)};
        double parts[4];
        CategoryAmounts(a, o, parts);
        std::array<std::array<double, 12>, 4> spread{};
        // For a sole proprietor the category months cannot be derived from the row, which holds
        // only their sum, so each income class is spread again here.
        if (o.kojin)
            for (int c = 0; c < categories; ++c)
                spread[size_t(c)] = SpreadOverHeldMonths(a, parts[c], o.fiscalStart, o.fiscalEnd, false);
        for (int col = kFirstMonthColumn; col <= kTotalColumn; ++col) {
            const double amount = row->m_Cells[2 * col].m_dAmount;
            for (const SumKey &k : {SumKey{kClassTotal, cls, 0}, SumKey{kGroupTotal, group, 0}})
                addInto(sums[k], col, amount);
            if (cls == 0 || cls == 1)
                addInto(sums[{kFixedTotal, 0, 0}], col, amount);
            if (!o.categoryTotals)
                continue;
            double part[4] = {0, 0, 0, 0};
            if (!o.kojin) {
                if (amount == kNotHeld)
                    continue;
                // A company's category share is cut from the month's amount, and the rounding
                // remainder stays inside the month. The categories of a month therefore add up to
                // the amount in the asset row.
                SplitByExpenseShares(part, shares, amount);
            } else {
                for (int c = 0; c < categories; ++c)
                    part[c] = col == kTotalColumn ? parts[c] : spread[size_t(c)][size_t(col - kFirstMonthColumn)];
            }
            for (int c = 0; c < categories; ++c) {
                addInto(sums[{kFixedCategoryBase, 0, c}], col, part[c]);
                addInto(sums[{kClassCategoryBase, cls, c}], col, part[c]);
                addInto(sums[{kGroupCategoryBase, group, c}], col, part[c]);
            }
        }
    }
    for (int i = start; i < rows.GetCount(); ++i) {
        CTVROutputMeisaiRec *row = rows.GetRec(i);
        const int kind = row->m_nKind;
        if (kind <= kAsset || kind == kBlank)
            continue;
        const auto it = sums.find(sumKeyOf(*row));
        // A total row without any member sum shows zeros instead of blanks.
        for (int col = kFirstMonthColumn; col <= kTotalColumn; ++col)
            setAmount(row->m_Cells[2 * col], it == sums.end() ? 0.0 : it->second[size_t(col)]);
    }
}

void paginate(CTVROutputMeisaiList &rows, int start, int pass, const BuildOptions &o)
{
    PaginateRows(
        rows, start, o.pageHeight,
        [&] { fillHead(*rows.AddRec(-1, kPageHead, key(pass), kFlags), o.fiscalStart); },
        [&](intptr_t k) { rows.AddRec(-1, kPageEnd, key(k), kFlags); });
}

// Adds the assets of one class to out, ordered by asset code. The pointers are borrowed from the
// register, which must outlive the rows built from them.
void collect(const CSisanDataList &assets, const CKamokuAttributeList &attributes, const BuildOptions &o, int bunrui,
             CPtrVector *out)
{
    std::vector<CSisanData *> kept;
    for (int i = 0; i < assets.GetCount(); ++i) {
        CSisanData *a = assets.GetAt(i);
        if (a->GetInt(SF_SYOUKYAKU_HOUHOU) == kSmallSpecialMethod && !o.tokurei)
            continue;
        // For a sole proprietor this amount counts only the income classes selected, so an asset
        // used solely for another class drops out here unless zero amounts are wanted.
        if (PeriodAmount(*a, o) == 0 && !o.zero)
            continue;
        if (o.departmentFilter && !o.departmentFilter(*a))
            continue;
        kept.push_back(a);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CSisanData *x, const CSisanData *y) {
        return x->GetInt(SF_SISAN_CODE) < y->GetInt(SF_SISAN_CODE);
    });
    for (CSisanData *a : kept) {
        const CKamokuAttributeData *attr = attributes.FindByKamoku(a->GetInt(SF_KANJOU_KAMOKU));
        // An account without attributes has no class, so its assets appear in neither pass.
        if (!attr || attr->Bunrui != bunrui)
            continue;
        // Left out are assets first used after the period and those disposed of before it began.
        // Disposal on the first day of the period still counts as held.
        if (a->GetInt(SF_KYOUYOU_DATE) > o.fiscalEnd)
            continue;
        if (a->GetInt(SF_GENSYOU_RIYUU) != 0 && a->GetInt(SF_GENSYOU_DATE) < o.fiscalStart)
            continue;
        out->Add(a);
    }
}

void buildPass(CTVROutputMeisaiList &rows, const CSisanDataList &assets, const CKamokuAttributeList &attributes,
               const BuildOptions &o, int pass)
{
    CPtrVector list;
    // Pass 0 covers fixed assets, tangible (1) before intangible (0); the other pass covers
    // deferred assets (2).
    if (pass == 0) {
        collect(assets, attributes, o, 1, &list);
        collect(assets, attributes, o, 0, &list);
    } else {
        collect(assets, attributes, o, 2, &list);
    }
    Meisai::SortAssets(&list, attributes, o.byAccount, o.byServiceDate);
    // An empty pass adds no rows at all, not even a page head or a fixed-assets total.
    if (list.GetCount() == 0)
        return;

    const int start = rows.GetCount();
    const int categories = categoryCount(o);
    auto label = [&o](intptr_t k) { return o.groupLabel ? o.groupLabel(int(k)) : QString(); };
    auto addCategoryRows = [&](int base, intptr_t k, const double sums[4], const QString &upper) {
        if (!o.categoryTotals)
            return;
        for (int c = 0; c < categories; ++c)
            if (sums[c] != 0)
                fillLabel(*add(rows, base + 10 * c + 3, k), upper, CategoryName(c, o.kojin) + QStringLiteral("合計"), 2);
    };
    // A separate flag is needed because 0 can be a real group key and so cannot stand for "no
    // group yet".
    bool hasGroup = false;
    intptr_t group = 0;
    int cls = -1;
    double groupSums[4] = {}, classSums[4] = {}, passSums[4] = {};
    // Runs one step past the last asset so that the final group and class are closed by the same
    // code as the others.
    for (int i = 0; i <= list.GetCount(); ++i) {
        const auto *a = static_cast<const CSisanData *>(list.GetAt(i)); // null on the closing step
        const intptr_t newGroup = a ? groupKeyOf(*a, o) : 0;
        const int newClass = a ? Meisai::StatementClass(*a, attributes) : -1;
        // The group total comes before the class total below, so a class closes after its last
        // group.
        if (hasGroup && (!a || newGroup != group)) {
            fillLabel(*add(rows, kGroupTotal, group), label(group), QStringLiteral("合計"), 2);
            addCategoryRows(kGroupCategoryBase, group, groupSums, label(group));
            std::fill(std::begin(groupSums), std::end(groupSums), 0.0);
        }
        if (cls != -1 && (!a || newClass != cls)) {
            add(rows, kBlank, 0);
            fillLabel(*add(rows, kClassTotal, cls), ClassName(cls), QStringLiteral("合計"), 2);
            addCategoryRows(kClassCategoryBase, cls, classSums, ClassName(cls));
            std::fill(std::begin(classSums), std::end(classSums), 0.0);
            if (pass == 0)
                add(rows, kBlank, 1);
        }
        cls = newClass;
        if (!a)
            break;
        if (!hasGroup || newGroup != group) {
            // In the totals-only layout the headings and assets disappear later, so this blank row
            // is what separates one group's totals from the next.
            if (o.totalsOnly && rows.GetCount() > start)
                add(rows, kBlank, 0);
            fillLabel(*add(rows, kGroupHeading, newGroup), QString(), label(newGroup), 0);
            group = newGroup;
            hasGroup = true;
        }
        fillAsset(*rows.AddRec(-1, kAsset, const_cast<CSisanData *>(a), kFlags), *a, o);
        double parts[4];
        CategoryAmounts(*a, o, parts);
        for (int c = 0; c < 4; ++c) {
            groupSums[c] += parts[c];
            classSums[c] += parts[c];
            passSums[c] += parts[c];
        }
    }
    if (pass == 0) {
        fillLabel(*add(rows, kFixedTotal, 0), QStringLiteral("固定資産"), QStringLiteral("合計"), 2);
        addCategoryRows(kFixedCategoryBase, 0, passSums, QStringLiteral("固定資産"));
    }
    // Must run while the asset rows are still in the list and before page heads are mixed in.
    sumTotals(rows, attributes, start, o);
    if (o.totalsOnly) {
        // The rows were taken out of the list, so each one is either put back or deleted here;
        // otherwise it would leak.
        for (CTVROutputMeisaiRow *row : TakeRows(rows, start)) {
            if (row->m_nKind == kGroupHeading || row->m_nKind == kAsset)
                delete row;
            else
                rows.Rows().Add(row);
        }
    }
    paginate(rows, start, pass, o);
}

} // namespace

// Each held month gets the amount divided evenly and rounded down, and the last held month takes
// the remainder: 100000 over 12 months gives 8333 eleven times and then 8337. Other months hold
// kNotHeld. With no held month the amount appears nowhere, and last stays -1, so it must not be
// used as an index.
std::array<double, 12> SpreadOverHeldMonths(const CSisanData &asset, double amount, int periodStart, int periodEnd,
                                            bool cumulative)
{
    std::array<double, 12> months{};
    int held = 0;
    int last = -1;
    for (int m = 0; m < 12; ++m) {
        if (IsAssetHeldInMonth(asset, m, periodStart, periodEnd)) {
            ++held;
            last = m;
        } else {
            months[size_t(m)] = kNotHeld;
        }
    }
    if (held > 0) {
        const double each = std::floor(amount / held);
        for (double &v : months) {
            if (v != kNotHeld)
                v = each;
        }
        months[size_t(last)] += amount - each * held;
    }
    if (cumulative)
        MakeRunningSums(months);
    return months;
}

void MakeRunningSums(std::array<double, 12> &months)
{
    double sum = 0;
    for (double &v : months) {
        if (v != kNotHeld)
            sum += v;
        // A month not held repeats the sum so far instead of staying blank: 10, not held, 10
        // becomes 10, 10, 20. Months before the first held one become 0.
        v = sum;
    }
}

std::vector<CTVROutputMeisaiRow *> TakeRows(CTVROutputMeisaiList &rows, int start)
{
    std::vector<CTVROutputMeisaiRow *> taken;
    for (int i = start; i < rows.GetCount(); ++i)
        taken.push_back(rows.GetAt(i));
    // Only the count is reset; the row objects stay alive and now belong to the caller, who has to
    // add them back or delete them.
    rows.Rows().count = start;
    return taken;
}

// Empties the list from start on and refills it page by page. If a page holds the title and four
// rows, one of which is the head, then seven body rows fall into pages of 3, 3 and 1.
void PaginateRows(CTVROutputMeisaiList &rows, int start, int pageHeight, const std::function<void()> &addHead,
                  const std::function<void(intptr_t key)> &addEnd)
{
    const std::vector<CTVROutputMeisaiRow *> body = TakeRows(rows, start);
    if (body.empty())
        return;
    addHead();
    int used = kTitleHeight + kRowHeight;
    bool pageEmpty = true;
    for (CTVROutputMeisaiRow *row : body) {
        used += kRowHeight;
        // A page always takes at least one row after its head.
        if (used > pageHeight && !pageEmpty) {
            addEnd(0);
            addHead();
            // The new page already counts its title, its head and the row that did not fit, which
            // is added just below.
            used = kTitleHeight + 2 * kRowHeight;
        }
        rows.Rows().Add(row);
        pageEmpty = false;
    }
    // Page ends inside the body carry the key 0; keys 1 and 2 mark the end of the pass.
    addEnd(1);
    addEnd(2);
}

// The three results add up to the amount even when the shares do not total 100, because the
// remainder goes to one of them. The strictly largest share gets it; on a tie it is the first
// non-zero of shares 0 and 1. Shares 50, 50, 0 of 101 give 51, 50, 0. With all shares zero the
// whole amount goes to the third.
void SplitByExpenseShares(double out[3], const int shares[3], double amount)
{
    for (int i = 0; i < 3; ++i)
        out[i] = std::floor(shares[i] * amount / 100);
    const double rest = amount - out[0] - out[1] - out[2];
    int to = 2;
    if (shares[0] > shares[1] && shares[0] > shares[2])
        to = 0;
    else if (shares[1] > shares[0] && shares[1] > shares[2])
        to = 1;
    else if (shares[2] > shares[0] && shares[2] > shares[1])
        to = 2;
    else if (shares[0] != 0)
        to = 0;
    else if (shares[1] != 0)
        to = 1;
    out[to] += rest;
}

void CategoryAmounts(const CSisanData &a, const BuildOptions &o, double out[4])
{
    // The split below fills three entries, and callers add up all four, so the last one is cleared
    // first.
    out[3] = 0;
    if (!o.kojin) {
        const int shares[3] = {a.GetInt(SF_HANKANHI), a.GetInt(SF_SEIZOU_KEIHI),
                               a.GetInt(SF_EIGYOUGAI_HIYOU)};
        SplitByExpenseShares(out, shares, a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
        return;
    }
    const bool business = o.income[0];
    const bool manufacturing = a.GetInt(SF_KEIHI_KUBUN_HANKANHI) == 1;
    // Business income goes to either selling or manufacturing, never both, by the asset's expense
    // class. It counts only when income[0] and the switch of that class are both on.
    out[0] = business && !manufacturing && o.income[1] ? a.GetAmount(SF_SANNYUUGAKU_EIGYOU) : 0;
    out[1] = business && manufacturing && o.income[2] ? a.GetAmount(SF_SANNYUUGAKU_EIGYOU) : 0;
    out[2] = o.income[3] ? a.GetAmount(SF_SANNYUUGAKU_FUDOUSAN) : 0;
    out[3] = o.income[4] ? a.GetAmount(SF_SANNYUUGAKU_NOUGYOU) : 0;
}

double PeriodAmount(const CSisanData &a, const BuildOptions &o)
{
    if (!o.kojin)
        return a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    double parts[4];
    CategoryAmounts(a, o, parts);
    return parts[0] + parts[1] + parts[2] + parts[3];
}

QString ColumnTitle(int column, int fiscalStart)
{
    static const char *const kTitles[2] = {"コード", "資産名"};
    static const char *const kMonths[12] = {"１月", "２月", "３月",  "４月",   "５月",   "６月",
                                            "７月", "８月", "９月", "１０月", "１１月", "１２月"};
    if (column < 2)
        return QString::fromUtf8(kTitles[column]);
    if (column == kTotalColumn)
        return QStringLiteral("償却額合計");
    if (column > kTotalColumn)
        return QString();
    // The month is read from a yyyymmdd date and wraps around after December: a start of 20250401
    // gives ４月 in column 2 and ３月 in column 13. The test below keeps a date of 0 from giving a
    // negative index.
    const int month = (fiscalStart / 100 % 100 - 1 + column - kFirstMonthColumn) % 12;
    return QString::fromUtf8(kMonths[month < 0 ? 0 : month]);
}

QString CategoryName(int category, bool kojin)
{
    static const char *const kHiyou[3] = {"販管費", "製造経費", "営業外費用"};
    static const char *const kSyotoku[4] = {"営業販管費", "営業製造原価", "不動産", "農業"};
    if (category < 0 || category >= (kojin ? 4 : 3))
        return QString();
    return QString::fromUtf8(kojin ? kSyotoku[category] : kHiyou[category]);
}

QString ClassName(int bunrui)
{
    static const char *const kNames[3] = {"無形固定資産", "有形固定資産", "繰延資産"};
    return bunrui >= 0 && bunrui < 3 ? QString::fromUtf8(kNames[bunrui]) : QString();
}

int BuildRows(CTVROutputMeisaiList &rows, const CSisanDataList &assets, const CKamokuAttributeList &attributes,
              const BuildOptions &options)
{
    // Earlier rows are discarded, so calling this again rebuilds the list instead of extending it.
    rows.RemoveAll();
    if (options.fixed)
        buildPass(rows, assets, attributes, options, 0);
    if (options.deferred)
        buildPass(rows, assets, attributes, options, 1);
    for (int i = 0; i < rows.GetCount(); ++i) {
        const CTVROutputMeisaiRec *row = rows.GetRec(i);
        // One amount of 1,000,000,000 or more anywhere, totals included, switches the entire
        // statement to mode 12, which the caller passes on to ColumnWidth.
        for (const CTVROutputMeisaiCell &cell : row->m_Cells)
            if (cell.m_dAmount >= 1000000000.0)
                return 12;
    }
    return 9;
}

// Both modes fill the same total width of 2770: mode 12 narrows the name column to widen the
// months (90 + 301 + 13 * 183), while the other has 90 + 350 + 12 * 178 + 194. A change to one
// width needs a matching change elsewhere in the same mode.
int ColumnWidth(int column, int mode)
{
    if (column == 0)
        return 90;
    if (column == 1)
        return mode == 12 ? 301 : 350;
    if (column >= 2 && column <= 13)
        return mode == 12 ? 183 : 178;
    if (column == kTotalColumn)
        return mode == 12 ? 183 : 194;
    return 0;
}

} // namespace Getugaku
