// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/Yoteihyou.h"

#include <algorithm>

#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace Yoteihyou {

int ClampYearCount(int years)
{
    return std::clamp(years, 1, 99);
}

int StepDate(int date, int years)
{
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    const int newYear = year + years;
    const int last = GetDaysInMonth(newYear, month);
    const int newDay = day == GetDaysInMonth(year, month) ? last : std::min(day, last);
    return newYear * 10000 + month * 100 + newDay;
}

CFiscalPeriodGuard::CFiscalPeriodGuard()
    : m_start(AppData().m_companyInfo.periodStart), m_end(AppData().m_companyInfo.periodEnd)
{
}

CFiscalPeriodGuard::~CFiscalPeriodGuard()
{
    AppData().m_companyInfo.periodStart = m_start;
    AppData().m_companyInfo.periodEnd = m_end;
}

std::vector<double> ProjectAmounts(int years, const CSisanData &asset, CKamokuAttributeList *attributes,
                                   CTaiyounensuuData *lifeData, const PeriodAmount &periodAmount)
{
    std::vector<double> out(size_t(std::max(years, 0)), kNoValue);
    if (out.empty())
        return out;
    if (asset.GetInt(36) != 0) {
        out[0] = periodAmount(asset);
        return out;
    }
    CFiscalPeriodGuard guard;
    CompanyInfo &info = AppData().m_companyInfo;
    const int start = info.periodStart;
    const int end = info.periodEnd;
    CSisanDataList scratchList;
    CSisanData *scratch[2] = {scratchList.AddNew(0), scratchList.AddNew(1)};
    const CSisanData *cur = &asset;
    for (int i = 0; i < years; ++i) {
        out[size_t(i)] = periodAmount(*cur);
        const int curStart = info.periodStart;
        const int curEnd = info.periodEnd;
        info.periodStart = StepDate(start, i + 1);
        info.periodEnd = StepDate(end, i + 1);
        if (cur->GetAmount(79) == 0 && cur->GetAmount(75) == 0 && cur->GetAmount(78) == 0)
            break;
        const int reason = cur->GetInt(36);
        const int method = cur->GetInt(13);
        if ((reason != 0 && reason != 4 && method != 6) || method == 8)
            break;
        CSisanData *next = scratch[i % 2];
        CSisanData::RollForward(cur, next, attributes, lifeData, curStart, curEnd);
        cur = next;
    }
    return out;
}

} // namespace Yoteihyou
