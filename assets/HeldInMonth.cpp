// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/HeldInMonth.h"

#include <algorithm>

#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "assets/SisanData.h"

namespace
{

// Decides whether an asset counts as held in one month of a fiscal period, where a month runs from
// the period's start day to the day before it in the next month. The month's first and last dates
// are worked out as yyyymmdd integers, and the in-service and disposal dates are then placed
// before, within or after them.
int yearMonth(int date)
{
    return date / 100;
}

// -1 before the month, 0 within, 1 after.
int position(int date, int first, int last)
{
    if (date < first)
        return -1;
    return date > last ? 1 : 0;
}

} // namespace

bool IsAssetHeldInMonth(const CSisanData &asset, int n)
{
    const CompanyInfo &rec = AppData().m_companyInfo;
    return IsAssetHeldInMonth(asset, n, rec.periodStart, rec.periodEnd);
}

bool IsAssetHeldInMonth(const CSisanData &asset, int n, int periodStart, int periodEnd)
{
    const int s = periodStart;
    // Counts months from January as 0 so that the year carries over: start 20230421 with n = 9
    // gives t = 12, hence January 2024.
    const int t = s / 100 % 100 - 1 + n;
    const int year = s / 10000 + t / 12;
    const int month = t % 12 + 1;
    const int ym = year * 100 + month;
    if (ym < yearMonth(s) || ym > yearMonth(periodEnd))
        return false;
    const int day = s % 100;
    // A start day the month lacks is cut to its last day: start 20230331 with n = 1 begins on
    // 20230430 and ends on 20230530.
    const int first = ym * 100 + std::min(day, GetDaysInMonth(year, month));
    const int nextYear = month == 12 ? year + 1 : year;
    const int nextMonth = month == 12 ? 1 : month + 1;
    const int nextDay = std::min(day, GetDaysInMonth(nextYear, nextMonth));
    // The day before the same day of the next month, or the month's end.
    const int last = nextDay - 1 <= 0 ? ym * 100 + GetDaysInMonth(year, month)
                                      : (nextYear * 100 + nextMonth) * 100 + nextDay - 1;
    const int acquired = position(asset.GetInt(SF_KYOUYOU_DATE), first, last);
    // Without a disposal reason the date is ignored and a far-future one stands in, so the asset
    // is never disposed.
    const int disposalDate =
        asset.GetInt(SF_GENSYOU_RIYUU) == 0 ? 99999999 : asset.GetInt(SF_GENSYOU_DATE);
    const int disposed = position(disposalDate, first, last);
    return acquired <= 0 && disposed >= 0;
}
