// SPDX-License-Identifier: GPL-3.0-or-later
// What the statements and the schedule 16 report share about the fiscal
// period: the end of its interim half and the reload of the register, with
// the six-month recomputation for an interim report.
#pragma once

#include <QString>

#include "platform/dao/DaoChangeMark.h"

class CSisanDataList;
class CKamokuAttributeList;
class CTaiyounensuuData;

// The last day of the first six months of a period starting on start
// (yyyymmdd): 20240401 → 20240930, 20230831 → 20240229.
int InterimEndDateFor(int start);
// The same for the open company's fiscal period.
int GetInterimEndDate();

// What a reload of a list read: the company file's change mark taken before
// the load, and what else the loaded values depend on.
struct ReportReloadMemo {
    DaoChangeMark mark;
    QString dataPath;
    int periodStart = 0, periodEnd = 0, accountSystem = 0;
    bool kojin = false, interim = false;

    bool SameAs(const ReportReloadMemo &o) const
    {
        return mark.SameAs(o.mark) && dataPath == o.dataPath && periodStart == o.periodStart &&
               periodEnd == o.periodEnd && accountSystem == o.accountSystem && kojin == o.kojin &&
               interim == o.interim;
    }
};

// Empties the list, loads 償却資産 of the open company again and, for an
// interim report, recomputes every asset for six months (the stored file is
// not touched). false when the load or the recomputation failed.
// With a memo kept beside the list (which nothing else changes), a reload
// finds whether anything was written to the company file since the last
// one, by this program or another, and keeps the list when nothing was and
// the period and interim choice are the same: the values would be the same.
bool ReloadReportAssets(CSisanDataList &assets, CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData,
                        bool bInterim, ReportReloadMemo *memo = nullptr);
