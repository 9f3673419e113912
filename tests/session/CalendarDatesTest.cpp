// SPDX-License-Identifier: GPL-3.0-or-later
// Era dates turned into Western dates only when the day is in the calendar
// and inside its era.
#include <gtest/gtest.h>

#include <QDate>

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

// A period of one year ends the day before the corresponding day a year
// later; from 29 February, whose year-later month has no such day, it ends
// on that month's last day (民法 第143条第2項).
TEST(CalendarDates, OneYearPeriodEnd)
{
    struct Case {
        int start, end;
    };
    const Case cases[] = {
        {20240229, 20250228}, // no 29 February in 2025: the last day of February
        {20000229, 20010228},
        {20230301, 20240229}, // the day before 1 March of a leap year
        {20250301, 20260228},
        {20240401, 20250331},
        {20240331, 20250330},
        {20250101, 20251231},
        {20241216, 20251215},
        {20230229, -1},
        {20241301, -1},
        {-1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(OneYearPeriodEnd(c.start), c.end);
    }
}

// Years of a company begun on 29 February follow each other without a gap
// or an overlap, each twelve months long and 365 or 366 days.
TEST(CalendarDates, YearsFromALeapDayFollowEachOther)
{
    const auto toDate = [](int d) { return QDate(d / 10000, d / 100 % 100, d % 100); };
    int start = 20240229;
    for (int year = 0; year < 8; ++year) {
        SCOPED_TRACE(start);
        const int end = OneYearPeriodEnd(start);
        ASSERT_TRUE(IsValidDate(end));
        EXPECT_EQ(CountMonthsInPeriod(start, end), 12);
        const qint64 days = toDate(start).daysTo(toDate(end)) + 1;
        EXPECT_TRUE(days == 365 || days == 366) << days;
        const QDate next = toDate(end).addDays(1);
        start = next.year() * 10000 + next.month() * 100 + next.day();
    }
    EXPECT_EQ(start, 20320301);
}

TEST(CalendarDates, EnterableDatesEndWithTheEraTable)
{
    for (int date : {21001231, 20240229, 18500101, 10101}) {
        SCOPED_TRACE(date);
        EXPECT_TRUE(IsEnterableDate(date));
    }
    for (int date : {21010101, 99991231, 20240230, 20241301, 20240400, 401, -1}) {
        SCOPED_TRACE(date);
        EXPECT_FALSE(IsEnterableDate(date));
    }
}

} // namespace
