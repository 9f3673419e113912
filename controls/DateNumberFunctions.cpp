// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/DateNumberFunctions.h"

#include <cmath>

#include "session/DateHelpers.h"
#include "session/NumberText.h"


// Takes yyyymmdd integers apart and rebuilds them by decimal arithmetic, and groups or rounds
// amounts. GetYearOfDate and MakeDateFromEra convert in opposite directions over the same
// EraStartTable; neither checks that the date exists.
int GetEraYearOffset(int date)
{
    if (date < 18680000)
        return -1;
    // The entry before the closing -1 serves only as an upper bound, so a date on or after it
    // belongs to no era.
    for (int i = 0; EraStartTable[i + 1] != -1; ++i) {
        if (EraStartTable[i] <= date && date < EraStartTable[i + 1])
            return EraStartTable[i] / 10000 - 1;
    }
    return -1;
}

int GetYearOfDate(int date, bool bWestern)
{
    if (date == 0)
        return 0;
    const int year = date / 10000;
    if (bWestern)
        return year;
    const int offset = GetEraYearOffset(date);
    return offset < 0 ? year : year - offset;
}

int GetMonthOfDate(int date)
{
    return date / 100 % 100;
}

int MakeDateFromEra(int nEra, int year, int month, int day)
{
    if (year == 0)
        return month * 100 + day;
    if (nEra < 0 || nEra > 4)
        return year * 10000 + month * 100 + day;
    // Era year 1 is the start year itself: with a start in 1989, year 2 gives 1990.
    return (EraStartTable[nEra] / 10000 + year - 1) * 10000 + month * 100 + day;
}

QString FormatGroupedNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString n = FormatFixed(value, 0);
    const bool negative = n.startsWith(u'-');
    if (negative)
        n.remove(0, 1);
    QString out;
    for (int i = 0; i < n.size(); ++i) {
        // Counts the digits still to come: "1234567" gets commas at i = 1 and 4.
        if (i > 0 && (n.size() - i) % 3 == 0)
            out += u',';
        out += n[i];
    }
    // "-0" (negative zero, or a small negative value rounded away) is 0.
    if (negative && n != u"0")
        out.prepend(u'-');
    return out;
}

double RoundByMode(int nMode, double value)
{
    switch (nMode) {
    case 0:
        return std::floor(value);
    case 1:
        // 2.5 gives 3, but -2.5 gives -2.
        return std::floor(value + 0.5);
    case 2:
        return std::ceil(value);
    default:
        return value;
    }
}
