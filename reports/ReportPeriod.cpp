// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/ReportPeriod.h"

#include "assets/SisanDataList.h"
#include "platform/dao/DaoException.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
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

namespace {

// Taken before the load: a write that comes between the mark and the load
// only makes the next reload read again.
ReportReloadMemo currentMemo(bool bInterim)
{
    ReportReloadMemo now;
    try {
        CCompanyConnection connection(QString(), false);
        now.mark = DaoChangeMarkOf(connection.db());
    } catch (const DaoException &) {
        // No mark: the load that follows reports the error.
    }
    const CompanyInfo &company = AppData().m_companyInfo;
    now.dataPath = AppData().m_strDataPath;
    now.periodStart = company.periodStart;
    now.periodEnd = company.periodEnd;
    now.accountSystem = company.accountSystem;
    now.kojin = company.isKojin();
    now.interim = bInterim;
    return now;
}

} // namespace

bool ReloadReportAssets(CSisanDataList &assets, CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData,
                        bool bInterim, ReportReloadMemo *memo)
{
    ReportReloadMemo now;
    if (memo) {
        now = currentMemo(bInterim);
        if (now.SameAs(*memo) && assets.GetTableName() == CSisanDataList::kTableSisan)
            return true;
        *memo = ReportReloadMemo(); // no mark until the list is read through
    }
    assets.RemoveAll();
    assets.SetTableName(CSisanDataList::kTableSisan);
    if (!assets.Load())
        return false;
    if (bInterim && !assets.RecalcAllForInterim(attributes, lifeData))
        return false;
    if (memo)
        *memo = now;
    return true;
}
