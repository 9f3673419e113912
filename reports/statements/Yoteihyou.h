// SPDX-License-Identifier: GPL-3.0-or-later
// The depreciation forecast's projection: the engine's roll-forward run year
// by year on scratch copies of an asset, with the application's fiscal
// period stepped for each year and always put back.
#pragma once

#include <functional>
#include <vector>

class CSisanData;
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

} // namespace Yoteihyou
