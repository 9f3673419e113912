// SPDX-License-Identifier: GPL-3.0-or-later
// The depreciation forecast's projection: the engine's roll-forward run year
// by year on scratch copies of an asset, with the application's fiscal
// period stepped for each year and always put back.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QString>

#include "reports/statements/GetugakuRows.h"
#include "reports/statements/OutputMeisai.h"

class CSisanData;
class CSisanDataList;
class CKamokuAttributeList;
class CTaiyounensuuData;

namespace Yoteihyou {

constexpr double kNoValue = -1.0;

// The years edit's value: below 1 → 1, above 99 → 99.
int ClampYearCount(int years);

// The fiscal period k years after (start, end): same month; a month-end day
// stays a month end, another day is kept but at most the month's last day.
int StepDate(int date, int years);

// Sets the application's fiscal period back on destruction, also when the
// projection leaves by an exception.
class CFiscalPeriodGuard {
public:
    CFiscalPeriodGuard();
    ~CFiscalPeriodGuard();
    CFiscalPeriodGuard(const CFiscalPeriodGuard &) = delete;
    CFiscalPeriodGuard &operator=(const CFiscalPeriodGuard &) = delete;

private:
    int m_start;
    int m_end;
};

using PeriodAmount = std::function<double(const CSisanData &)>;

// The period amount of each of years fiscal years from the current one;
// entries after a stop stay kNoValue. The asset itself is never changed.
std::vector<double> ProjectAmounts(int years, const CSisanData &asset, CKamokuAttributeList *attributes,
                                   CTaiyounensuuData *lifeData, const PeriodAmount &periodAmount);

// A sole proprietor's three income-class amounts (営業, 不動産, 農業) of
// each year, rolled on without the stop tests.
std::array<std::vector<double>, 3> ProjectIncomeAmounts(int years, const CSisanData &asset,
                                                        CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);

// The rows are those of the monthly table, with 130 columns.
using enum Getugaku::RowKind;
using Getugaku::kRowHeight;
using Getugaku::kTitleHeight;
constexpr int kColumnCount = 130;

struct BuildOptions {
    bool shortfall = false; // 過年度償却不足額明細, else the forecast
    bool fixed = true;
    bool deferred = true;
    bool cumulative = false;
    bool byAccount = false;
    bool byServiceDate = true;
    bool totalsOnly = false;
    bool categoryTotals = false;
    bool tokurei = false;
    bool disposed = false; // assets with a 減少理由 too
    bool kojin = false;
    std::array<bool, 5> income = {true, true, true, true, true};
    bool western = true;
    bool forExport = false; // all years side by side, no year blocks
    int years = 10;
    int fiscalStart = 0;
    int fiscalEnd = 0;
    int bodyHeight = 0;
    CKamokuAttributeList *attributes = nullptr;
    CTaiyounensuuData *lifeData = nullptr;
    std::function<bool(const CSisanData &)> departmentFilter;
    std::function<QString(int key)> groupLabel;
};

// The total column of a forecast of years years.
int TotalColumn(int years);
// The label of fiscal year i (0 = the current one): "令和7年3月期".
QString YearLabel(int i, int fiscalEnd, bool western);
QString SectionTitle(int section, bool shortfall);
// The period amount of an asset state for the options (corporation: 当期償却額;
// sole proprietor: the chosen income classes).
double ForecastPeriodAmount(const CSisanData &asset, const BuildOptions &options);
// The rows of both sections, paged (and cut into year blocks for print);
// sections[] tells which sections were chosen. The amount-width mode.
int BuildRows(CTVROutputMeisaiListL &rows, const CSisanDataList &assets, const BuildOptions &options,
              bool sections[2]);
// Widths of the printed columns (13 forecast, 9 shortfall) for a body width.
std::vector<int> ColumnWidths(bool shortfall, int bodyWidth);

} // namespace Yoteihyou
