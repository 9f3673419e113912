// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly depreciation table (減価償却月額表): each listed asset's
// depreciation of the period, as the engine left it, spread over the months
// it is held, grouped by kind or account with group, class and fixed-asset
// totals and, on request, totals per expense group or income class. Rows
// are 40-cell rows; column c is cells 2c (upper) and 2c + 1 (lower).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "reports/statements/OutputMeisai.h"

class CSisanData;
class CSisanDataList;
class CKamokuAttributeList;

namespace Getugaku {

constexpr double kNotHeld = -1;

// Row kinds; category rows are base + 10 × category + 3.
enum RowKind {
    kPageHead = 0,
    kGroupHeading = 1,
    kPageEnd = 2, // key 0: page break; keys 1 and 2: end of a pass
    kAsset = 3,
    kFixedTotal = 4,
    kClassTotal = 7,
    kGroupTotal = 10,
    kBlank = 20,
    kFixedCategoryBase = 1000,
    kClassCategoryBase = 2000,
    kGroupCategoryBase = 3000,
};

// Heights in 0.1 mm: the title block above the page head row, and a row.
constexpr int kTitleHeight = 206;
constexpr int kRowHeight = 64;
constexpr int kColumnCount = 15;

struct BuildOptions {
    bool fixed = true;       // 固定資産 (無形 and 有形)
    bool deferred = true;    // 繰延資産
    bool cumulative = false; // 累計, else 発生
    bool byAccount = false;  // 勘定科目ごと, else 種類ごと
    bool byServiceDate = true;
    bool totalsOnly = false;
    bool categoryTotals = false;
    bool tokurei = false; // 少額特例償却 assets too
    bool zero = false;    // assets whose period amount is 0 too
    // Sole proprietors: 営業, 販管費, 製造原価, 不動産, 農業.
    bool kojin = false;
    std::array<bool, 5> income = {true, true, true, true, true};
    int fiscalStart = 0;
    int fiscalEnd = 0;
    int pageHeight = 0; // the body height less 30 (0.1 mm)
    std::function<bool(const CSisanData &)> departmentFilter;
    std::function<QString(int key)> groupLabel;
};

// Spreads amount over the fiscal months (0-11) in which the asset is held
// during periodStart-periodEnd: each held month floor(amount / n), the rest
// to the last held month; months not held get kNotHeld. With cumulative,
// every month shows the running sum of the held months so far instead (0
// before the first one).
std::array<double, 12> SpreadOverHeldMonths(const CSisanData &asset, double amount, int periodStart, int periodEnd,
                                            bool cumulative);

// out[i] = floor(shares[i] × amount / 100); the remainder goes to the share
// strictly larger than both others, else to the first share that is not 0,
// else to the third part.
void SplitByExpenseShares(double out[3], const int shares[3], double amount);

// The asset's category amounts (corporation: its period amount split by its
// expense shares, part 3 zero; sole proprietor: the chosen income-class
// amounts) and its period amount (their sum for a sole proprietor).
void CategoryAmounts(const CSisanData &asset, const BuildOptions &options, double out[4]);
double PeriodAmount(const CSisanData &asset, const BuildOptions &options);

// The fifteen column titles of the page head, months named from the fiscal
// start's month.
QString ColumnTitle(int column, int fiscalStart);
// Category names: 販管費 … for corporations, 営業販管費 … for sole proprietors.
QString CategoryName(int category, bool kojin);
QString ClassName(int bunrui);

// The table's rows, both passes paged; the amount-width mode (12 when an
// amount reaches 1,000,000,000, else 9).
int BuildRows(CTVROutputMeisaiList &rows, const CSisanDataList &assets, const CKamokuAttributeList &attributes,
              const BuildOptions &options);
// Takes rows start.. out of the list; the caller owns them again.
std::vector<CTVROutputMeisaiRow *> TakeRows(CTVROutputMeisaiList &rows, int start);
// Pages rows start..: a page head (addHead) before the first row and, with
// a page end (addEnd) before it, before every row that no longer fits in
// pageHeight below the title block and the head row; a page always takes
// one row. Then the two end rows of a section.
void PaginateRows(CTVROutputMeisaiList &rows, int start, int pageHeight, const std::function<void()> &addHead,
                  const std::function<void(intptr_t key)> &addEnd);
// Running sums over the values that are not kNotHeld (0 before the first).
void MakeRunningSums(std::array<double, 12> &months);

// Column widths in 2770ths of the body width for the mode.
int ColumnWidth(int column, int mode);

} // namespace Getugaku
