// SPDX-License-Identifier: GPL-3.0-or-later
// Free functions that many screens share: Japanese era arithmetic on int
// dates (yyyymmdd, -1 for no date), grouping of amounts with thousands
// separators, the three rounding modes of the consumption-tax amounts
// (消費税の端数処理: 切り捨て, 四捨五入, 切り上げ) and a sort of pointer
// arrays. They hold no state; the only data is the era start table.
#pragma once

#include <utility>

#include <QList>
#include <QString>

#include "session/DateHelpers.h"


// The Western year in which the date's era began, minus 1 (era year =
// Western year - result); -1 when the date lies in no era.
int GetEraYearOffset(int date);
// 0 for date 0; the Western year, or with bWestern false the era year
// (falling back to the Western year when the date has no era).
int GetYearOfDate(int date, bool bWestern);
int GetMonthOfDate(int date);
// nEra 0-4 an era index, anything else a Western year; year 0 gives mmdd.
int MakeDateFromEra(int nEra, int year, int month, int day);
// The value rounded to a whole number as printf rounds it, grouped by ","
// (negative zero, infinity and not-a-number print as 0).
QString FormatGroupedNumber(double value);
// Mode 0 floor, 1 half up (ties toward plus infinity), 2 ceiling; any other
// mode returns the value unchanged.
double RoundByMode(int nMode, double value);

// Sorts arr[lo..hi] in place by compare (negative puts the first argument
// first); quicksort with the middle element as pivot, not stable.
template <typename T> void SortObArray(QList<T *> &arr, int lo, int hi, int (*compare)(T *, T *))
{
    while (lo < hi) {
        T *pivot = arr[(lo + hi) / 2];
        int i = lo;
        int j = hi;
        for (;;) {
            while (compare(arr[i], pivot) < 0)
                ++i;
            while (compare(pivot, arr[j]) < 0)
                --j;
            if (i >= j)
                break;
            std::swap(arr[i], arr[j]);
            ++i;
            --j;
        }
        if (lo < i - 1)
            SortObArray(arr, lo, i - 1, compare);
        lo = j + 1;
    }
}
