// SPDX-License-Identifier: GPL-3.0-or-later
// Era dates turned into Western dates only when the day is in the calendar
// and inside its era.
#include <gtest/gtest.h>

#include "session/DateHelpers.h"

namespace {

TEST(CalendarDates, EraDateToWesternDate)
{
    struct Case {
        int era, year, month, day;
        int expected;
    };
    const Case cases[] = {
        {5, 6, 2, 29, 20240229},  // 令和6年: a leap year
        {5, 6, 2, 30, -1},
        {5, 5, 2, 29, -1},        // 令和5年: a common year
        {4, 12, 2, 29, 20000229}, // 2000 is divisible by 400
        {5, 6, 4, 30, 20240430},
        {5, 6, 4, 31, -1},
        {5, 6, 0, 1, -1},
        {5, 6, 4, 0, -1},
        {5, 6, 13, 1, -1},
        {4, 31, 4, 30, 20190430}, // 平成の最後の日
        {4, 31, 5, 1, 20190501},  // the first day of 令和, still named in 平成31年
        {4, 31, 5, 2, -1},
        {4, 32, 1, 1, -1},
        {5, 1, 4, 30, -1},        // before 令和 began
        {5, 1, 5, 1, 20190501},
        {4, 1, 1, 7, -1},
        {4, 1, 1, 8, 19890108},
        {3, 64, 1, 7, 19890107},  // 昭和の最後の日
        {1, 1, 9, 8, 18680908},
        {1, 1, 9, 7, -1},
        {5, 0, 5, 1, -1},         // era year 0
        {0, 1, 1, 1, -1},
        {6, 1, 1, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.era << "-" << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(EraDateToWesternDate(c.era, c.year, c.month, c.day), c.expected);
    }
}

} // namespace
