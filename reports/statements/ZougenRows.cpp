// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/ZougenRows.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "assets/SisanDataList.h"
#include "assets/SisanPipeList.h"
#include "session/DateHelpers.h"

namespace Zougen {

namespace {

// Lists the assets acquired and disposed of within a period as report rows, one part for increases
// and one for decreases. BuildRows drives it: it checks the period, collects assets from both
// registers, sorts them and has buildPart add headings, totals and page breaks. Sorting must come
// before buildPart, which finds groups by comparing neighbours. The collected assets are pointers
// into the registers, and asset rows are keyed by them, so the registers must stay alive and
// unchanged while the rows are in use.
struct KindCode {
    int code;
    int group;
};
// The kinds of each group of the depreciable-asset tax return.
constexpr KindCode kZougenKindCodes[] = {
    {201020000, 0}, {201030000, 0}, {205010000, 0}, {206010000, 0}, {206020000, 0}, {101020000, 0}, {101030000, 0},
    {105010000, 0}, {106010000, 0}, {106020000, 0}, {159, 0},       {190, 0},       {1955, 0},      {2092, 0},
    {2095, 0},      {201040000, 1}, {101040000, 1}, {361, 1},       {201050000, 2}, {101050000, 2}, {404, 2},
    {201060000, 3}, {101060000, 3}, {413, 3},       {201070000, 4}, {201080000, 4}, {206030000, 4}, {206040000, 4},
    {101070000, 4}, {101080000, 4}, {106030000, 4}, {106040000, 4}, {476, 4},       {502, 4},       {2099, 4},
    {2102, 4},      {202010000, 5}, {205020000, 5}, {206050000, 5}, {102010000, 5}, {105020000, 5}, {106050000, 5},
    {628, 5},       {1962, 5},      {2105, 5},
};
static_assert(std::size(kZougenKindCodes) == 45);

// Must match both the group number of the vehicle kinds in the table and the index of their name
// in KindGroupName.
constexpr int kVehicleGroup = 3;

// Both ends count. Dates are whole numbers like 20240331, so plain comparison follows the
// calendar, and a date of 0 lies before any valid start.
bool inPeriod(int date, const Options &o)
{
    return date >= o.start() && date <= o.end();
}

bool isDisposal(int reason)
{
    return reason == 1 || reason == 2 || reason == 4 || reason == 5;
}

// A kind without a group gives -1 and drops out here, so later steps can use the group unchecked.
bool listedKind(const CSisanData &a, const Options &o)
{
    const int group = KindGroup(a.GetInt(SF_SYURUI));
    return group >= 0 && !(o.noVehicles && group == kVehicleGroup);
}

bool depreciatedMethod(const CSisanData &a)
{
    const int m = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    return m != 0 && m != 5 && m != 6;
}

void setText(CTVROutputMeisaiCell &cell, const QString &text, int align)
{
    cell.m_strText = text;
    cell.m_nAlign = align;
}

// The number is kept beside its text because BuildRows reads m_dAmount to choose the width mode.
void setAmount(CTVROutputMeisaiCell &cell, double amount)
{
    cell.m_nAlign = 2;
    cell.m_dAmount = amount;
    FormatAmount(cell.m_strText, true, amount);
}

// 20240305 splits into 2024, 3 and 5 and prints as "2024. 3. 5", padded with blanks to a fixed
// width. Zero or negative dates give an empty text.
QString dateText(int date, bool western)
{
    if (date <= 0)
        return QString();
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    if (western)
        return QString::asprintf("%4d.%2d.%2d", y, m, d);
    return GetEraNameOfDate(date) + QString::asprintf("%4d.%2d.%2d", GetEraYearOfDate(date), m, d);
}

void fillHead(CTVROutputMeisaiRec &row, int part)
{
    const QString titles[7] = {QStringLiteral("コード"),
                               QStringLiteral("資産名"),
                               part == 0 ? QStringLiteral("取得年月日") : QStringLiteral("減少年月日"),
                               QStringLiteral("数量"),
                               QStringLiteral("圧縮前取得価額"),
                               QStringLiteral("耐用年数"),
                               part == 0 ? QStringLiteral("増加事由") : QStringLiteral("減少事由")};
    // Text goes in the even cells; fillAsset and the totals use the same positions, so a column
    // moved here must move there too.
    for (int c = 0; c < 7; ++c)
        setText(row.m_Cells[2 * c], titles[c], 1);
}

void fillAsset(CTVROutputMeisaiRec &row, const CSisanData &a, int part, bool western)
{
    setText(row.m_Cells[0], FormatIntText(a.GetInt(SF_SISAN_CODE)), 2);
    setText(row.m_Cells[2], a.GetText(SF_SISAN_MEI), 0);
    setText(row.m_Cells[4],
            dateText(part == 0 ? a.GetInt(SF_SYUTOKU_DATE) : a.GetInt(SF_GENSYOU_DATE), western), 2);
    setText(row.m_Cells[6], FormatIntText(a.GetInt(SF_SUURYOU)), 2);
    setAmount(row.m_Cells[8], a.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU));
    setText(row.m_Cells[10], FormatIntText(a.GetInt(SF_TAIYOUNENSUU)), 2);
    const QString reason =
        part == 0 ? (a.GetInt(SF_TYUUKO_SISAN) != 0 ? QStringLiteral("中古取得") : QStringLiteral("新規取得"))
                  : GetJobaikyakuKindName(unsigned(a.GetInt(SF_GENSYOU_RIYUU)));
    setText(row.m_Cells[12], reason, 0);
}

// Carries a group number in the pointer-sized key of a row, so it must not be dereferenced. Group
// 0 comes out as null, the key that page and grand total rows also have, so the row kind must tell
// them apart.
void *key(intptr_t k)
{
    return reinterpret_cast<void *>(k);
}

// One part's rows with its group heads and totals, then paged.
void buildPart(CTVROutputMeisaiList &rows, const std::vector<const CSisanData *> &assets, int part, bool western)
{
    if (assets.empty())
        return;
    const unsigned flags = unsigned(part);
    CTVROutputMeisaiList body;
    double groupSum = 0, partSum = 0;
    for (size_t i = 0; i < assets.size(); ++i) {
        const CSisanData &a = *assets[i];
        const int group = KindGroup(a.GetInt(SF_SYURUI));
        // Unsorted input would open the same group several times, each with its own total.
        if (i == 0 || KindGroup(assets[i - 1]->GetInt(SF_SYURUI)) != group)
            setText(body.AddRec(-1, kGroupHeading, key(group), flags)->m_Cells[2], KindGroupName(group), 0);
        fillAsset(*body.AddRec(-1, kAsset, const_cast<CSisanData *>(&a), flags), a, part, western);
        groupSum += a.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU);
        partSum += a.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU);
        const bool last = i + 1 == assets.size();
        // Looking one asset ahead closes the group. Groups of three and two assets give 6 rows
        // (heading, assets, total, blank), then 5, then the grand total: 12 in all.
        if (last || KindGroup(assets[i + 1]->GetInt(SF_SYURUI)) != group) {
            CTVROutputMeisaiRec *total = body.AddRec(-1, kGroupTotal, key(group), flags);
            setText(total->m_Cells[2], KindGroupName(group) + QStringLiteral("合計"), 0);
            setAmount(total->m_Cells[8], groupSum);
            groupSum = 0;
            body.AddRec(-1, kBlank, key(-1), flags);
        }
        if (last) {
            CTVROutputMeisaiRec *total = body.AddRec(-1, kGrandTotal, nullptr, flags);
            setText(total->m_Cells[2], QStringLiteral("総合計"), 0);
            setAmount(total->m_Cells[8], partSum);
        }
    }
    // Pages of a heading and at most 49 rows; the rows move to the list.
    CPtrVector &from = body.Rows();
    // With 100 body rows, headings come before rows 0, 49 and 98, the last two after a page end.
    // None follows the last page; BuildRows adds one when a second part comes.
    for (int i = 0; i < from.GetCount(); ++i) {
        if (i % kRowsPerPage == 0) {
            if (i > 0)
                rows.AddRec(-1, kPageEnd, nullptr, flags);
            fillHead(*rows.AddRec(-1, kPageHead, nullptr, flags), part);
        }
        rows.Rows().Add(from.GetAt(i));
    }
    // Makes body forget the records, since rows now holds the same pointers.
    from.count = 0;
}

} // namespace

int KindGroup(int kindCode)
{
    for (const KindCode &k : kZougenKindCodes)
        if (k.code == kindCode)
            return k.group;
    return -1;
}

QString KindGroupName(int group)
{
    static const char *const kNames[6] = {"構築物",         "船舶", "航空機", "車両及び運搬具",
                                          "工具、器具及び備品", "機械及び装置"};
    return group >= 0 && group < 6 ? QString::fromUtf8(kNames[group]) : QString();
}

bool IsPeriodValid(const Options &o)
{
    if (o.startYear < 0 || o.endYear < 0 || o.endYear < o.startYear)
        return false;
    // Months are checked first because GetDaysInMonth is called with them next.
    if (o.startMonth < 1 || o.startMonth > 12 || o.endMonth < 1 || o.endMonth > 12)
        return false;
    if (o.startDay < 1 || o.startDay > GetDaysInMonth(o.startYear, o.startMonth))
        return false;
    if (o.endDay < 1 || o.endDay > GetDaysInMonth(o.endYear, o.endMonth))
        return false;
    // Needed within one year: 20240401 to 20240331 passes the checks above but fails here. A
    // single day is a valid period.
    return o.end() >= o.start();
}

// Once any link exists, a past code without one matches nothing, even an equal current code. With
// a link from 12 to 15, past asset 12 matches current asset 15, not 12.
bool IsSameAssetByPipe(const CSisanData &past, const CSisanData &current, const CSisanPipeList &pipes)
{
    int code = past.GetInt(SF_SISAN_CODE);
    if (pipes.GetCount() > 0) {
        const CSisanPipeData *link = pipes.FindByOldCode(code);
        if (!link)
            return false;
        code = link->newCode;
    }
    return code == current.GetInt(SF_SISAN_CODE);
}

std::vector<const CSisanData *> CollectIncreases(const CSisanDataList &current, const CSisanDataList &past,
                                                 const CSisanPipeList &pipes, const Options &o)
{
    std::vector<const CSisanData *> out;
    auto common = [&o](const CSisanData &a) {
        if (!listedKind(a, o) || !inPeriod(a.GetInt(SF_SYUTOKU_DATE), o))
            return false;
        // Gone again within the period (a move does not count).
        return !(a.GetInt(SF_GENSYOU_RIYUU) != 0 && inPeriod(a.GetInt(SF_GENSYOU_DATE), o) &&
                 isDisposal(a.GetInt(SF_GENSYOU_RIYUU)));
    };
    // Filled regardless of the report's filters, so it also holds assets of unlisted kinds and
    // those gone for a reason that is no disposal.
    std::vector<const CSisanData *> goneNow;
    for (int i = 0; i < current.GetCount(); ++i) {
        const CSisanData &a = *current.GetAt(i);
        if (a.GetInt(SF_GENSYOU_RIYUU) != 0 && inPeriod(a.GetInt(SF_GENSYOU_DATE), o))
            goneNow.push_back(&a);
        if (depreciatedMethod(a) && common(a))
            out.push_back(&a);
    }
    for (int i = 0; i < past.GetCount(); ++i) {
        const CSisanData &a = *past.GetAt(i);
        const int m = a.GetInt(SF_SYOUKYAKU_HOUHOU);
        if (!(m == 1 || m == 2 || m == 8) || a.GetAmount(SF_KIMATSU_BOKA) != 0 || !common(a))
            continue;
        // The current register already records this asset as gone in the period. If it only moved,
        // the current entry can be listed itself, and the past one would repeat it.
        if (std::any_of(goneNow.begin(), goneNow.end(),
                        [&](const CSisanData *c) { return IsSameAssetByPipe(a, *c, pipes); }))
            continue;
        out.push_back(&a);
    }
    return out;
}

// An asset both acquired and disposed of in the period is on neither list: the acquisition test
// drops it here, and common drops it in CollectIncreases. Past assets are collected first, and the
// stable sort keeps them first among equals.
std::vector<const CSisanData *> CollectDecreases(const CSisanDataList &current, const CSisanDataList &past,
                                                 const Options &o)
{
    std::vector<const CSisanData *> out;
    for (const CSisanDataList *list : {&past, &current}) {
        for (int i = 0; i < list->GetCount(); ++i) {
            const CSisanData &a = *list->GetAt(i);
            if (depreciatedMethod(a) && listedKind(a, o) && inPeriod(a.GetInt(SF_GENSYOU_DATE), o) &&
                isDisposal(a.GetInt(SF_GENSYOU_RIYUU)) && !inPeriod(a.GetInt(SF_SYUTOKU_DATE), o))
                out.push_back(&a);
        }
    }
    return out;
}

// The group must lead, as buildPart needs equal groups side by side. Decreases also sort by
// acquisition date, though their rows print the disposal date.
void SortAssets(std::vector<const CSisanData *> &assets, bool byDate)
{
    std::stable_sort(assets.begin(), assets.end(), [byDate](const CSisanData *x, const CSisanData *y) {
        const int gx = KindGroup(x->GetInt(SF_SYURUI)), gy = KindGroup(y->GetInt(SF_SYURUI));
        if (gx != gy)
            return gx < gy;
        if (byDate && x->GetInt(SF_SYUTOKU_DATE) != y->GetInt(SF_SYUTOKU_DATE))
            return x->GetInt(SF_SYUTOKU_DATE) < y->GetInt(SF_SYUTOKU_DATE);
        return x->GetInt(SF_SISAN_CODE) < y->GetInt(SF_SISAN_CODE);
    });
}

bool BuildRows(CTVROutputMeisaiList &rows, const CSisanDataList &current, const CSisanDataList &past,
               const CSisanPipeList &pipes, const Options &o, int *widthMode)
{
    rows.RemoveAll();
    if (widthMode)
        *widthMode = 9;
    if (!IsPeriodValid(o))
        return false;
    if (o.increases) {
        std::vector<const CSisanData *> up = CollectIncreases(current, past, pipes, o);
        SortAssets(up, o.byDate);
        buildPart(rows, up, 0, o.western);
    }
    if (o.decreases) {
        std::vector<const CSisanData *> down = CollectDecreases(current, past, o);
        SortAssets(down, o.byDate);
        const int before = rows.GetCount();
        // Built apart so that the page end between the parts is added only when both have rows.
        CTVROutputMeisaiList part;
        buildPart(part, down, 1, o.western);
        if (before > 0 && part.GetCount() > 0)
            rows.AddRec(-1, kPageEnd, nullptr, ~0u);
        for (int i = 0; i < part.GetCount(); ++i)
            rows.Rows().Add(part.GetAt(i));
        part.Rows().count = 0;
    }
    // Totals are scanned too, so a grand total of 1,000,000,000 selects 12 even if each asset is
    // smaller; 999,999,999 stays at 9.
    if (widthMode)
        for (int i = 0; i < rows.GetCount(); ++i)
            for (const CTVROutputMeisaiCell &cell : rows.GetRec(i)->m_Cells)
                if (cell.m_dAmount >= 1000000000.0)
                    *widthMode = 12;
    return true;
}

// The weights add up to 1900. For a width of 1000, columns 1 to 6 get 389, 110, 52, 131, 78 and
// 157, and column 0 takes the remaining 83, so what rounding cuts off is not lost.
void GetColumnWidths(int width, int widths[7])
{
    // The date column holds an era date at full size ("令和  99.12.31").
    static constexpr int kWeights[7] = {150, 740, 210, 100, 250, 150, 300};
    int rest = width;
    for (int c = 1; c < 7; ++c) {
        widths[c] = width * kWeights[c] / 1900;
        rest -= widths[c];
    }
    widths[0] = rest;
}

} // namespace Zougen
