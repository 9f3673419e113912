// SPDX-License-Identifier: GPL-3.0-or-later
// The forecast's and the shortfall statement's rows: which assets, their
// cells, the group, class and fixed-asset totals, pages and year blocks.
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "printing/PrintHelpers.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "reports/statements/GetugakuRows.h"
#include "reports/statements/MeisaiRows.h"
#include "reports/statements/Yoteihyou.h"
#include "session/DateHelpers.h"

namespace Yoteihyou {

namespace {

// Builds the rows of the forecast and of the shortfall statement, section by section. BuildRows
// calls buildSection, which collects and sorts the assets, adds asset rows with still empty total
// rows between them, lets sumTotals fill the totals, and then paginates; a forecast too wide for
// one page is finally repeated by spreadYearBlocks. In a row, cells 2c and 2c+1 are the upper and
// lower line of column c. The order matters: totals are summed from the amounts stored in the
// asset rows, and the year blocks are copied from finished pages.
constexpr int kSmallSpecialMethod = 8;

// An asset row's m_pSource points to its CSisanData, but total, heading and page rows keep a plain
// number there, such as a group key or class, cast to a pointer. Check m_nKind before using it.
void *key(intptr_t k)
{
    return reinterpret_cast<void *>(k);
}

void setText(CTVROutputMeisaiCell &cell, const QString &text, int align)
{
    cell.m_strText = text;
    cell.m_nAlign = align;
}

// The amount is stored even when no text is shown, because sumTotals and the width test in
// BuildRows read m_dAmount. kNoValue leaves the cell blank, while 0 is formatted like other
// amounts.
void setAmount(CTVROutputMeisaiCell &cell, double amount)
{
    cell.m_nAlign = 2;
    cell.m_dAmount = amount;
    if (amount == kNoValue)
        cell.m_strText.clear();
    else
        FormatAmount(cell.m_strText, true, amount);
}

int groupKeyOf(const CSisanData &a, const BuildOptions &o)
{
    return o.byAccount ? a.GetInt(SF_KANJOU_KAMOKU) : a.GetInt(SF_SYURUI);
}

// The current year's category amounts (only which category totals appear
// depends on them).
void currentCategories(const CSisanData &a, const BuildOptions &o, double out[4])
{
    if (!o.kojin) {
        Getugaku::BuildOptions g;
        Getugaku::CategoryAmounts(a, g, out);
        return;
    }
    // A sole proprietor's business income goes wholly to slot 0 or slot 1. sumTotals makes the
    // same test when it adds up the amounts, and the two must agree, or a total row would appear
    // for one category while the money is summed under the other.
    const bool manufacturing = a.GetInt(SF_KEIHI_KUBUN_HANKANHI) != 0;
    out[0] = manufacturing ? 0 : a.GetAmount(SF_SANNYUUGAKU_EIGYOU);
    out[1] = manufacturing ? a.GetAmount(SF_SANNYUUGAKU_EIGYOU) : 0;
    out[2] = a.GetAmount(SF_SANNYUUGAKU_FUDOUSAN);
    out[3] = a.GetAmount(SF_SANNYUUGAKU_NOUGYOU);
}

QString categoryName(int c, bool kojin)
{
    return Getugaku::CategoryName(c, kojin);
}

void fillName(CTVROutputMeisaiRecL &row, const CSisanData &a)
{
    setText(row.m_Cells[0], QString(), 2);
    setText(row.m_Cells[1], QString::number(a.GetInt(SF_SISAN_CODE)), 2);
    QString upper, lower;
    // The code sits on the lower line of column 0; the name uses both lines of column 1, the part
    // beyond width 20 going to the lower one.
    SplitTextAtWidth(20, &upper, a.GetText(SF_SISAN_MEI), &lower);
    setText(row.m_Cells[2], upper.trimmed(), 0);
    setText(row.m_Cells[3], lower.trimmed(), 0);
}

void fillForecastHead(CTVROutputMeisaiRecL &row, const BuildOptions &o)
{
    for (int c = 0; c < kColumnCount; ++c) {
        row.m_Cells[2 * c].m_nAlign = 1;
        row.m_Cells[2 * c + 1].m_nAlign = 1;
    }
    row.m_Cells[0].m_strText = QStringLiteral("コード");
    row.m_Cells[2].m_strText = QStringLiteral("資産名");
    // Years start at column 2. The total's heading goes to the eleventh slot of a block (i % 11 ==
    // 10) once the years have run out: with 10 years that is i = 10, column 12; with 11 years i =
    // 10 is still a year and the total moves to i = 21, column 23, as TotalColumn computes.
    for (int i = 0; 2 + i < kColumnCount; ++i) {
        QString &text = row.m_Cells[2 * (2 + i)].m_strText;
        if (i < o.years)
            text = YearLabel(i, o.fiscalEnd, o.western);
        else if (i % 11 == 10)
            text = QStringLiteral("償却額合計");
    }
}

void fillShortfallHead(CTVROutputMeisaiRecL &row, int section)
{
    const bool fixed = section == 0;
    const QString texts[9][2] = {{QStringLiteral("コード"), QString()},
                                 {QStringLiteral("資産名"), QString()},
                                 {fixed ? QStringLiteral("供用") : QStringLiteral("支出"), QStringLiteral("年月\t")},
                                 {QStringLiteral("(数量)"), fixed ? QStringLiteral("取得金額") : QStringLiteral("支出金額")},
                                 {fixed ? QStringLiteral("耐用") : QStringLiteral("支出"),
                                  fixed ? QStringLiteral("年数") : QStringLiteral("期間")},
                                 {QStringLiteral("償却方法"), QStringLiteral("償却率")},
                                 {QStringLiteral("期首帳簿価額"), QString()},
                                 {QStringLiteral("償却をしてきた場合の"), QStringLiteral("期首帳簿価額")},
                                 {QStringLiteral("過年度償却不足額"), QString()}};
    for (int c = 0; c < 9; ++c)
        for (int l = 0; l < 2; ++l)
            setText(row.m_Cells[2 * c + l], texts[c][l], 1);
}

void fillShortfallAsset(CTVROutputMeisaiRecL &row, const CSisanData &a, const BuildOptions &o)
{
    fillName(row, a);
    const int service = a.GetInt(SF_KYOUYOU_DATE);
    setText(row.m_Cells[4], GetEraNameOfDate(service).left(1), 0);
    setText(row.m_Cells[5], QStringLiteral("%1.%2").arg(GetEraYearOfDate(service)).arg(service / 100 % 100), 0);
    setText(row.m_Cells[6],
            a.GetInt(SF_SUURYOU) != 1 ? QStringLiteral("(%1)").arg(a.GetInt(SF_SUURYOU)) : QString(), 0);
    setAmount(row.m_Cells[7], a.GetAmount(SF_SYUTOKU_KAGAKU));
    setText(row.m_Cells[9], QString::number(a.GetInt(SF_TAIYOUNENSUU)), 2);
    setText(row.m_Cells[10], GetSyoukyakuHouhouLabel(GetSyoukyakuHouhouIndex(a), true), 1);
    // The rate is held in thousandths: 250 prints as 0.250 and 1250 as 1.250; below 1 the cell
    // stays empty.
    const int rate = a.GetInt(SF_SYOUKYAKU_RITSU);
    setText(row.m_Cells[11], rate >= 1 ? QString::asprintf("%d.%03d", rate / 1000, rate % 1000) : QString(), 1);
    const double opening = a.GetAmount(SF_KISYU_BOKA);
    // The shortfall is the recorded opening book value less the one found by replaying the asset
    // from its acquisition up to the fiscal start: 500,000 against 420,000 gives 80,000.
    const double replayed = a.ReplayFromAcquisition(o.fiscalStart, o.attributes, o.lifeData);
    setAmount(row.m_Cells[12], opening);
    setAmount(row.m_Cells[14], replayed);
    setAmount(row.m_Cells[16], opening - replayed);
}

// False when every year is 0 (the row is not listed).
bool fillForecastAsset(CTVROutputMeisaiRecL &row, const CSisanData &a, const BuildOptions &o)
{
    const std::vector<double> amounts =
        ProjectAmounts(o.years, a, o.attributes, o.lifeData, [&o](const CSisanData &s) { return ForecastPeriodAmount(s, o); });
    if (std::all_of(amounts.begin(), amounts.end(), [](double v) { return v == 0; }))
        return false;
    fillName(row, a);
    double sum = 0;
    for (int i = 0; i < o.years; ++i) {
        const double v = amounts[size_t(i)];
        // Years after a stop leave their cells untouched, which is how sumTotals recognises them
        // as never filled.
        if (v == kNoValue)
            continue;
        sum += v;
        // With cumulative set, yearly amounts of 100, 90 and 81 show as 100, 190 and 271; the
        // total column holds 271 either way.
        setAmount(row.m_Cells[2 * (2 + i)], o.cumulative ? sum : v);
    }
    setAmount(row.m_Cells[2 * TotalColumn(o.years)], sum);
    return true;
}

void fillLabel(CTVROutputMeisaiRecL &row, const QString &upper, const QString &lower, int lowerAlign)
{
    setText(row.m_Cells[2], upper, 0);
    setText(row.m_Cells[3], lower, lowerAlign);
}

// The cells a total row shows: (cell index) list.
std::vector<int> totalCells(const BuildOptions &o)
{
    std::vector<int> cells;
    if (o.shortfall) {
        // The cells where fillShortfallAsset puts amounts: the cost on the lower line of column 3,
        // then the two book values and the shortfall. An amount column added there must be added
        // here too, or its totals stay empty.
        cells = {2 * 3 + 1, 2 * 6, 2 * 7, 2 * 8};
    } else {
        for (int c = 2; c < kColumnCount; ++c)
            if (c - 2 < o.years || (c - 2) % 11 == 10)
                cells.push_back(2 * c);
    }
    return cells;
}

using SumKey = std::tuple<int, intptr_t, int>;

void sumTotals(CTVROutputMeisaiListL &rows, int start, const BuildOptions &o)
{
    const std::vector<int> cells = totalCells(o);
    // Keyed by total kind, group or class number, and category, then by cell, so one pass over the
    // asset rows serves the total rows wherever they stand.
    std::map<SumKey, std::map<int, double>> sums;
    const int total = 2 * TotalColumn(o.years);
    for (int i = start; i < rows.GetCount(); ++i) {
        const CTVROutputMeisaiRecL *row = rows.GetRecL(i);
        if (row->m_nKind != kAsset)
            continue;
        const auto &a = *static_cast<const CSisanData *>(row->m_pSource);
        const int cls = Meisai::StatementClass(a, *o.attributes);
        const intptr_t group = groupKeyOf(a, o);
        const int shares[3] = {a.GetInt(SF_HANKANHI), a.GetInt(SF_SEIZOU_KEIHI),
                               a.GetInt(SF_EIGYOUGAI_HIYOU)};
        std::array<std::vector<double>, 3> income;
        // The asset row holds only the combined amount of the chosen income classes, so the split
        // by class has to be projected anew. It costs a second roll through the years and is done
        // only when category totals need it.
        if (o.kojin && o.categoryTotals && !o.shortfall)
            income = ProjectIncomeAmounts(o.years, a, o.attributes, o.lifeData);
        auto addTo = [&sums](const SumKey &k, int cell, double v) {
            if (v != kNoValue)
                sums[k][cell] += v;
        };
        for (int cell : cells) {
            const double v = row->m_Cells[cell].m_dAmount;
            if (row->m_Cells[cell].m_strText.isEmpty() && v == 0)
                continue; // never filled
            addTo({kClassTotal, cls, 0}, cell, v);
            addTo({kGroupTotal, group, 0}, cell, v);
            if (cls == 0 || cls == 1)
                addTo({kFixedTotal, 0, 0}, cell, v);
            if (!o.categoryTotals)
                continue;
            double part[4] = {0, 0, 0, 0};
            if (!o.kojin) {
                if (v == kNoValue)
                    continue;
                Getugaku::SplitByExpenseShares(part, shares, v);
            } else if (!o.shortfall) {
                const int businessCategory = a.GetInt(SF_KEIHI_KUBUN_HANKANHI) != 0 ? 1 : 0;
                // Turns a cell back into its year: cell 4 is column 2, year 0. With 10 years, cell
                // 24 is column 12, the total column, which is tested first and takes the sum of
                // the class's years instead.
                const int year = cell / 2 - 2;
                for (int k = 0; k < 3; ++k) {
                    double value = 0;
                    if (cell == total) {
                        for (double y : income[size_t(k)])
                            value += y == kNoValue ? 0 : y;
                    } else if (year < o.years) {
                        value = income[size_t(k)][size_t(year)];
                    } else {
                        continue;
                    }
                    // The first class lands in slot 0 or 1 and the other two in slots 2 and 3, the
                    // same order as currentCategories and the category rows.
                    part[k == 0 ? businessCategory : k + 1] = value;
                }
            }
            for (int c = 0; c < 4; ++c) {
                addTo({kFixedCategoryBase, -1, c}, cell, part[c]);
                addTo({kClassCategoryBase, cls, c}, cell, part[c]);
                addTo({kGroupCategoryBase, group, c}, cell, part[c]);
            }
        }
    }
    for (int i = start; i < rows.GetCount(); ++i) {
        CTVROutputMeisaiRecL *row = rows.GetRecL(i);
        const int kind = row->m_nKind;
        if (kind <= kAsset || kind == kBlank)
            continue;
        const intptr_t k = reinterpret_cast<intptr_t>(row->m_pSource);
        SumKey sk{kind, k, 0};
        // A category row carries its category in its kind: for category 2 it is base + 23, and 23
        // / 10 % 10 gives back 2. This relies on the bases being multiples of 1000 and on other
        // total kinds staying below kFixedCategoryBase.
        if (kind >= kFixedCategoryBase)
            sk = SumKey{kind / 1000 * 1000, k, kind / 10 % 10};
        else if (kind == kFixedTotal)
            sk = SumKey{kFixedTotal, 0, 0};
        const auto it = sums.find(sk);
        for (int cell : cells) {
            double v = 0;
            if (it != sums.end()) {
                const auto c = it->second.find(cell);
                v = c == it->second.end() ? 0 : c->second;
            }
            setAmount(row->m_Cells[cell], v);
        }
    }
}

void paginate(CTVROutputMeisaiListL &rows, int start, int section, const BuildOptions &o)
{
    // PaginateRows works from bodyHeight and calls back for the head and end rows; both carry the
    // section in their flags, like the other rows of the section.
    Getugaku::PaginateRows(
        rows, start, o.bodyHeight,
        [&] {
            CTVROutputMeisaiRecL *h = rows.AddRecL(-1, kPageHead, key(section), unsigned(section));
            if (o.shortfall)
                fillShortfallHead(*h, section);
            else
                fillForecastHead(*h, o);
        },
        [&](intptr_t k) { rows.AddRecL(-1, kPageEnd, key(k), unsigned(section)); });
}

void collect(const CSisanDataList &assets, const BuildOptions &o, int bunrui, std::vector<CSisanData *> &out)
{
    std::vector<CSisanData *> kept;
    for (int i = 0; i < assets.GetCount(); ++i) {
        CSisanData *a = assets.GetAt(i);
        if (a->GetInt(SF_SYOUKYAKU_HOUHOU) == kSmallSpecialMethod && !o.tokurei)
            continue;
        if (a->GetInt(SF_GENSYOU_RIYUU) != 0 && !o.disposed)
            continue;
        if (o.departmentFilter && !o.departmentFilter(*a))
            continue;
        kept.push_back(a);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CSisanData *x, const CSisanData *y) {
        return x->GetInt(SF_SISAN_CODE) < y->GetInt(SF_SISAN_CODE);
    });
    for (CSisanData *a : kept) {
        // An asset whose account has no attributes cannot be placed in a section and is left out,
        // as is one first used after the period's end. A reduced asset let in by o.disposed must
        // also have a reduction date on or after the fiscal start.
        const CKamokuAttributeData *attr = o.attributes->FindByKamoku(a->GetInt(SF_KANJOU_KAMOKU));
        if (!attr || attr->Bunrui != bunrui || a->GetInt(SF_KYOUYOU_DATE) > o.fiscalEnd)
            continue;
        if (a->GetInt(SF_GENSYOU_RIYUU) != 0 && a->GetInt(SF_GENSYOU_DATE) < o.fiscalStart)
            continue;
        out.push_back(a);
    }
}

void buildSection(CTVROutputMeisaiListL &rows, const CSisanDataList &assets, const BuildOptions &o, int section)
{
    std::vector<CSisanData *> v;
    if (section == 0) {
        // Both calls append to the same vector, so Bunrui 1 and 0 together make up the fixed-asset
        // section; the printed order comes from SortAssets below.
        collect(assets, o, 1, v);
        collect(assets, o, 0, v);
    } else {
        collect(assets, o, 2, v);
    }
    CPtrVector list;
    for (CSisanData *a : v)
        list.Add(a);
    Meisai::SortAssets(&list, *o.attributes, o.byAccount, o.byServiceDate);
    // Assets acquired within the current period have no earlier year that could fall short. The
    // walk goes backwards so that a removal does not shift the entries still to be checked.
    if (o.shortfall)
        for (int i = list.GetCount() - 1; i >= 0; --i) {
            const int acquired = static_cast<CSisanData *>(list.GetAt(i))->GetInt(SF_SYUTOKU_DATE);
            if (acquired >= o.fiscalStart && acquired <= o.fiscalEnd)
                list.RemoveAt(i);
        }
    // An empty section adds no rows at all, not even a page head or a zero total.
    if (list.GetCount() == 0)
        return;
    const unsigned flags = unsigned(section);
    const int start = rows.GetCount();
    auto add = [&](int kind, intptr_t k) { return rows.AddRecL(-1, kind, key(k), flags); };
    auto label = [&o](intptr_t k) { return o.groupLabel ? o.groupLabel(int(k)) : QString(); };
    const int categories = o.kojin ? 4 : 3;
    // The sums passed in only decide which category rows exist; their amounts are filled later by
    // sumTotals, which finds them by the kind and key given here.
    auto addCategoryRows = [&](int base, intptr_t k, const double sums[4], const QString &upper) {
        if (!o.categoryTotals)
            return;
        for (int c = 0; c < categories; ++c)
            if (sums[c] != 0)
                fillLabel(*add(base + 10 * c + 3, k), upper, categoryName(c, o.kojin) + QStringLiteral("合計"), 2);
    };
    bool hasGroup = false;
    intptr_t group = 0;
    int cls = -1;
    double groupSums[4] = {}, classSums[4] = {}, sectionSums[4] = {};
    // Runs one step past the last asset: there a is null, which closes the open group and class
    // before the loop ends. The group is closed before the class, so its total stands above the
    // class total that contains it.
    for (int i = 0; i <= list.GetCount(); ++i) {
        const auto *a = static_cast<const CSisanData *>(list.GetAt(i));
        const intptr_t newGroup = a ? groupKeyOf(*a, o) : 0;
        const int newClass = a ? Meisai::StatementClass(*a, *o.attributes) : -1;
        if (hasGroup && (!a || newGroup != group)) {
            fillLabel(*add(kGroupTotal, group), label(group), QStringLiteral("合計"), 2);
            addCategoryRows(kGroupCategoryBase, group, groupSums, label(group));
            std::fill(std::begin(groupSums), std::end(groupSums), 0.0);
        }
        if (cls != -1 && (!a || newClass != cls)) {
            add(kBlank, 0);
            fillLabel(*add(kClassTotal, cls), Getugaku::ClassName(cls), QStringLiteral("合計"), 2);
            addCategoryRows(kClassCategoryBase, cls, classSums, Getugaku::ClassName(cls));
            std::fill(std::begin(classSums), std::end(classSums), 0.0);
            if (section == 0)
                add(kBlank, 1);
        }
        cls = newClass;
        if (!a)
            break;
        if (!hasGroup || newGroup != group) {
            if (o.totalsOnly && rows.GetCount() > start)
                add(kBlank, 0);
            fillLabel(*add(kGroupHeading, newGroup), QString(), label(newGroup), 0);
            group = newGroup;
            hasGroup = true;
        }
        // The row points to the asset itself, not to a copy, so the assets must outlive the rows.
        // The const is cast away only to fit the row's pointer; sumTotals reads the asset as const
        // again.
        CTVROutputMeisaiRecL *row = rows.AddRecL(-1, kAsset, const_cast<CSisanData *>(a), flags);
        if (o.shortfall) {
            fillShortfallAsset(*row, *a, o);
        } else if (!fillForecastAsset(*row, *a, o)) {
            // The row has to exist before it can be filled, so one whose years are all 0 is taken
            // out again; skipping the rest also keeps its amounts out of the category sums.
            rows.RemoveRec(row);
            continue;
        }
        double parts[4];
        currentCategories(*a, o, parts);
        for (int c = 0; c < 4; ++c) {
            groupSums[c] += parts[c];
            classSums[c] += parts[c];
            sectionSums[c] += parts[c];
        }
    }
    if (section == 0) {
        fillLabel(*add(kFixedTotal, 0), QStringLiteral("固定資産"), QStringLiteral("合計"), 2);
        addCategoryRows(kFixedCategoryBase, -1, sectionSums, QStringLiteral("固定資産"));
    }
    // Totals are taken while the asset rows are still present, since totalsOnly deletes those
    // next. Pages are cut last, when it is settled which rows remain.
    sumTotals(rows, start, o);
    if (o.totalsOnly)
        for (CTVROutputMeisaiRow *row : Getugaku::TakeRows(rows, start)) {
            // TakeRows hands the rows over to this loop, so each one must be either deleted or put
            // back into the list.
            if (row->m_nKind == kGroupHeading || row->m_nKind == kAsset)
                delete row;
            else
                rows.Rows().Add(row);
        }
    paginate(rows, start, section, o);
}

// Each page again for every further block of eleven year columns, those
// columns brought into columns 2-12.
void spreadYearBlocks(CTVROutputMeisaiListL &rows, int blocks)
{
    // The originals are detached first because the copies go into the same list while the
    // originals are still being read; they are deleted once all pages are copied.
    std::vector<CTVROutputMeisaiRow *> all = Getugaku::TakeRows(rows, 0);
    std::vector<std::vector<CTVROutputMeisaiRecL *>> pages;
    bool inPage = false;
    for (CTVROutputMeisaiRow *r : all) {
        auto *row = static_cast<CTVROutputMeisaiRecL *>(r);
        if (row->m_nKind == kPageHead) {
            pages.emplace_back();
            inPage = true;
        }
        if (inPage)
            pages.back().push_back(row);
        // The end row itself still belongs to the page. Rows between it and the next head belong
        // to no page and are not copied.
        if (row->m_nKind == kPageEnd)
            inPage = false;
    }
    // Printed page by page: the first page with all its year blocks, then the second page with all
    // of its own.
    for (const auto &page : pages)
        for (int k = 0; k < blocks; ++k)
            for (const CTVROutputMeisaiRecL *src : page) {
                CTVROutputMeisaiRecL *copy = rows.AddRecL(-1, src->m_nKind, src->m_pSource, src->m_nFlags);
                copy->CopyCells(*src);
                if (k > 0)
                    for (int c = 2; c <= 12; ++c) {
                        // Block k brings columns 2 + 11k to 12 + 11k into view, so k = 1 shows
                        // columns 13 to 23, while the code and name columns stay as copied. With
                        // at most 99 years there are ten blocks and the highest column read is
                        // 111, below kColumnCount.
                        copy->m_Cells[2 * c] = src->m_Cells[2 * (c + 11 * k)];
                        copy->m_Cells[2 * c + 1] = src->m_Cells[2 * (c + 11 * k) + 1];
                    }
            }
    for (CTVROutputMeisaiRow *r : all)
        delete r;
}

} // namespace

// Places the total in the last of the eleven columns of the final block: 10 years give column 12,
// 11 to 21 years give 23, and 99 years give 111.
int TotalColumn(int years)
{
    return (years + 11) / 11 * 11 + 1;
}

QString YearLabel(int i, int fiscalEnd, bool western)
{
    const int month = fiscalEnd / 100 % 100;
    // Day 1 is used because it exists in any month: a fiscal end of 20250331 with i = 1 becomes
    // 20260301.
    const int date = (fiscalEnd / 10000 + i) * 10000 + month * 100 + 1;
    QString text = FormatYearMonth(date, western) + QStringLiteral("期");
    // Only the part up to 年 is kept, and the month is then appended as a plain number, so March
    // reads 3月期.
    const int year = text.indexOf(u'年');
    if (year >= 0)
        text = text.left(year + 1);
    return text + QStringLiteral("%1月期").arg(month);
}

QString SectionTitle(int section, bool shortfall)
{
    if (shortfall)
        return section == 0 ? QStringLiteral("固定資産過年度減価償却不足額明細") : QStringLiteral("繰延資産過年度償却不足額明細");
    return section == 0 ? QStringLiteral("減価償却予定表") : QStringLiteral("繰延資産償却予定表");
}

double ForecastPeriodAmount(const CSisanData &a, const BuildOptions &o)
{
    if (!o.kojin)
        return a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    double sum = 0;
    const bool manufacturing = a.GetInt(SF_KEIHI_KUBUN_HANKANHI) != 0;
    // Business income needs income[0] and also the flag of its side, income[2] for a manufacturing
    // asset or income[1] for another. With only income[0] and income[1] set, a manufacturing asset
    // adds nothing here.
    if (o.income[0] && (manufacturing ? o.income[2] : o.income[1]))
        sum += a.GetAmount(SF_SANNYUUGAKU_EIGYOU);
    if (o.income[3])
        sum += a.GetAmount(SF_SANNYUUGAKU_FUDOUSAN);
    if (o.income[4])
        sum += a.GetAmount(SF_SANNYUUGAKU_NOUGYOU);
    return sum;
}

int BuildRows(CTVROutputMeisaiListL &rows, const CSisanDataList &assets, const BuildOptions &options,
              bool sections[2])
{
    rows.RemoveAll();
    BuildOptions o = options;
    // Clamped on a copy before a column is computed: cell indexes are derived from the year count,
    // and the limit of 99 keeps them inside the row.
    o.years = ClampYearCount(o.years);
    for (int section = 0; section < 2; ++section) {
        sections[section] = section == 0 ? o.fixed : o.deferred;
        if (sections[section])
            buildSection(rows, assets, o, section);
    }
    const int blocks = (o.years + 11) / 11;
    if (!o.shortfall && !o.forExport && blocks > 1)
        spreadYearBlocks(rows, blocks);
    // One amount of ten digits, totals included, widens the whole table: 999,999,999 still gives
    // 9, while 1,000,000,000 gives 12.
    for (int i = 0; i < rows.GetCount(); ++i)
        for (const CTVROutputMeisaiCell &cell : rows.GetRecL(i)->m_Cells)
            if (cell.m_dAmount >= 1000000000.0)
                return 12;
    return 9;
}

std::vector<int> ColumnWidths(bool shortfall, int bodyWidth)
{
    static const std::vector<int> kForecast = {90, 350, 210, 210, 210, 210, 210, 210, 210, 210, 210, 210, 230};
    static const std::vector<int> kShortfall = {838, 2388, 538, 1950, 538, 1063, 1975, 1813, 2313};
    const std::vector<int> &w = shortfall ? kShortfall : kForecast;
    // These are the sums of the two width lists and must change with them. The division rounds
    // down, so a little width can stay unused: a forecast body of 1000 gives 32, 126, ten times
    // 75, and 83, together 991.
    const int sum = shortfall ? 13416 : 2770;
    std::vector<int> out;
    for (int v : w)
        out.push_back(int(int64_t(bodyWidth) * v / sum));
    return out;
}

} // namespace Yoteihyou
