// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/ReportPeriod.h"

#include "assets/SisanDataList.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

int InterimEndDateFor(int start)
{
    int year = start / 10000;
    int month = start / 100 % 100 + 6;
    const int day = start % 100;
    if (month > 12) {
        month -= 12;
        ++year;
    }
    const int days = GetDaysInMonth(year, month);
    if (day > days)
        return year * 10000 + month * 100 + days;
    if (day > 1)
        return year * 10000 + month * 100 + day - 1;
    // The day before the first of a month: the previous month's last day.
    if (--month < 1) {
        month = 12;
        --year;
    }
    return year * 10000 + month * 100 + GetDaysInMonth(year, month);
}

int GetInterimEndDate()
{
    return InterimEndDateFor(AppData().m_companyInfo.periodStart);
}

bool ReloadReportAssets(CSisanDataList &assets, CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData,
                        bool bInterim)
{
    assets.RemoveAll();
    assets.SetTableName(CSisanDataList::kTableSisan);
    if (!assets.Load())
        return false;
    return !bInterim || assets.RecalcAllForInterim(attributes, lifeData);
}
