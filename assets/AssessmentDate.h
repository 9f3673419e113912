// SPDX-License-Identifier: GPL-3.0-or-later
// The assessment date (賦課期日) of the depreciable-asset tax for a fiscal
// period: the January 1 that lies in it (地方税法 第359条). The engine's
// January-1 evaluation, the return builder and the eLTAX export all ask this
// one function, so they can never disagree on which January counts.
#pragma once

#include "session/DateHelpers.h"

// periodStart itself when it is a January 1, else January 1 of the year after
// periodStart when periodEnd reaches it; -1 when the period holds no
// January 1. Dates are yyyymmdd.
inline int GetAssessmentDate(int periodStart, int periodEnd)
{
    return GetNextYearStart(periodStart, periodEnd);
}

// Whether date lies in the year before the assessment date d: from January 2
// of the year before (d - 9999) to d, both included. False without d.
inline bool IsInAssessmentYear(int date, int d)
{
    return d != -1 && date >= d - 9999 && date <= d;
}
