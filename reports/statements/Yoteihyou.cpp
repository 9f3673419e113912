// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/Yoteihyou.h"

#include <algorithm>

#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/SyougakuTokurei.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace Yoteihyou {

// Projects what an asset will be depreciated in coming fiscal years by rolling it forward on
// scratch records. Both projection functions pass a callback to rollYears, which shows it a year's
// state before rolling on; only ProjectAmounts asks for the stop tests. The fiscal period is
// application-wide state in AppData: it changes while a projection runs, so a callback sees the
// period of the year it is given, and CFiscalPeriodGuard restores it afterwards.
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
    // 20240229 plus 1 year gives 20250228, and 20250228 plus 3 gives 20280229, but 20240228, not a
    // month end, stays on the 28th.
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

namespace {

// Runs the engine's roll-forward year by year on two scratch copies with
// the application's period stepped; visit(i, state) sees the state of year
// i before it is rolled on. The period is put back whatever happens.
void rollYears(int years, const CSisanData &asset, CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData,
               bool withStops, const std::function<void(int, const CSisanData &)> &visit)
{
    CFiscalPeriodGuard guard;
    CompanyInfo &info = AppData().m_companyInfo;
    const int start = info.periodStart;
    const int end = info.periodEnd;
    CSisanDataList scratchList;
    // Two records take turns, so a roll never reads the record it writes: year 0 reads the asset
    // and fills the first, year 1 reads the first and fills the second, year 2 refills the first.
    CSisanData *scratch[2] = {scratchList.AddNew(0), scratchList.AddNew(1)};
    const CSisanData *cur = &asset;
    for (int i = 0; i < years; ++i) {
        visit(i, *cur);
        // RollForward is given the period being closed while AppData already holds the next one,
        // so the old dates are kept before stepping.
        const int curStart = info.periodStart;
        const int curEnd = info.periodEnd;
        // Stepped from the first period, not the previous one: 20240228 reaches 20280228, whereas
        // going through 20250228, a month end, would give 20280229.
        info.periodStart = StepDate(start, i + 1);
        info.periodEnd = StepDate(end, i + 1);
        if (withStops) {
            // Nothing is left to write off or carry over; the year itself was already visited and
            // keeps its amount.
            if (cur->GetAmount(SF_KIMATSU_BOKA) == 0 && cur->GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU) == 0 &&
                cur->GetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU) == 0)
                break;
            const int reason = cur->GetInt(SF_GENSYOU_RIYUU);
            const int method = cur->GetInt(SF_SYOUKYAKU_HOUHOU);
            // A 少額特例 asset is written off once, in the period of its own
            // date: one first used after this period has its cost to come.
            const int ownDate = SyougakuTokureiOwnDate(*cur);
            if ((reason != 0 && reason != 4 && method != 6) || (method == 8 && ownDate <= curEnd))
                break;
        }
        if (i + 1 == years)
            break;
        CSisanData *next = scratch[i % 2];
        CSisanData::RollForward(cur, next, attributes, lifeData, curStart, curEnd);
        cur = next;
    }
}

} // namespace

std::vector<double> ProjectAmounts(int years, const CSisanData &asset, CKamokuAttributeList *attributes,
                                   CTaiyounensuuData *lifeData, const PeriodAmount &periodAmount)
{
    std::vector<double> out(size_t(std::max(years, 0)), kNoValue);
    if (out.empty())
        return out;
    // A reduced asset has an amount for the current year only; later entries stay kNoValue.
    if (asset.GetInt(SF_GENSYOU_RIYUU) != 0) {
        out[0] = periodAmount(asset);
        return out;
    }
    rollYears(years, asset, attributes, lifeData, true,
              [&](int i, const CSisanData &cur) { out[size_t(i)] = periodAmount(cur); });
    return out;
}

std::array<std::vector<double>, 3> ProjectIncomeAmounts(int years, const CSisanData &asset,
                                                        CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    std::array<std::vector<double>, 3> out;
    for (std::vector<double> &v : out)
        v.assign(size_t(std::max(years, 0)), kNoValue);
    if (years <= 0)
        return out;
    auto take = [&out](int i, const CSisanData &cur) {
        for (int k = 0; k < 3; ++k)
            out[size_t(k)][size_t(i)] = cur.GetAmount(103 + k);
    };
    if (asset.GetInt(SF_GENSYOU_RIYUU) != 0)
        take(0, asset);
    else
        rollYears(years, asset, attributes, lifeData, false, take);
    return out;
}

} // namespace Yoteihyou
