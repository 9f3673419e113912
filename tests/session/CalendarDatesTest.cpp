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
        {4, 31, 5, 1, -1},        // the first day of 令和 is no day of 平成
        {4, 31, 5, 2, -1},
        {4, 32, 1, 1, -1},
        {5, 1, 4, 30, -1},        // before 令和 began
        {5, 1, 5, 1, 20190501},
        {4, 1, 1, 7, -1},
        {4, 1, 1, 8, 19890108},
        {3, 64, 1, 7, 19890107},  // 昭和の最後の日
        {3, 64, 1, 8, -1},        // the first day of 平成
        {2, 15, 12, 24, 19261224}, // 大正の最後の日
        {2, 15, 12, 25, -1},
        {1, 45, 7, 29, 19120729}, // 明治の最後の日
        {1, 45, 7, 30, -1},
        {5, 82, 12, 31, 21001231}, // the era table's last day
        {5, 83, 1, 1, -1},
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

// The one rule of every date field: the parts typed, in era years or
// Western years, name a day or -1.
TEST(CalendarDates, TypedDatesAreDaysOrNone)
{
    struct Case {
        const char *name;
        bool western;
        int era, year, month, day;
        int expected;
    };
    const Case cases[] = {
        {"令和7年1月15日", false, 5, 7, 1, 15, 20250115},
        {"2025/02/29", true, 0, 2025, 2, 29, -1},
        {"2024/02/29", true, 0, 2024, 2, 29, 20240229},
        {"13月", false, 5, 6, 13, 1, -1},
        {"32日", true, 0, 2024, 1, 32, -1},
        {"2月30日", false, 5, 6, 2, 30, -1},
        {"era year 0", false, 5, 0, 4, 1, -1},
        {"Western year 0", true, 0, 0, 4, 1, -1},
        {"a part not typed", true, 0, 2024, 4, -1, -1},
        {"no era", false, -1, 6, 4, 1, -1},
        {"平成31年4月30日", false, 4, 31, 4, 30, 20190430},
        {"平成31年5月1日", false, 4, 31, 5, 1, -1},
        {"昭和64年1月7日", false, 3, 64, 1, 7, 19890107},
        {"昭和64年1月8日", false, 3, 64, 1, 8, -1},
        {"平成1年1月7日", false, 4, 1, 1, 7, -1},
        {"平成1年1月8日", false, 4, 1, 1, 8, 19890108},
        {"令和82年12月31日", false, 5, 82, 12, 31, 21001231},
        {"2100/12/31", true, 0, 2100, 12, 31, 21001231},
        {"2101/01/01", true, 0, 2101, 1, 1, -1},
        {"year 10000", true, 0, 10000, 1, 1, -1},
        {"Western year 21 (0021), before 明治", true, 0, 21, 5, 1, -1},
        {"1868/09/07, the day before 明治", true, 0, 1868, 9, 7, -1},
        {"1868/09/08, the first day of 明治", true, 0, 1868, 9, 8, 18680908},
        {"明治1年9月8日", false, 1, 1, 9, 8, 18680908},
        {"明治1年9月7日", false, 1, 1, 9, 7, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypedDate(c.western, c.era, c.year, c.month, c.day), c.expected);
    }
    struct MonthCase {
        const char *name;
        bool western;
        int era, year, month;
        int expected;
    };
    const MonthCase months[] = {
        {"平成30年13月", false, 4, 30, 13, -1},
        {"平成30年12月", false, 4, 30, 12, 201812},
        {"昭和64年1月", false, 3, 64, 1, 198901},
        {"平成1年1月", false, 4, 1, 1, 198901},
        {"平成31年4月", false, 4, 31, 4, 201904},
        {"平成31年5月", false, 4, 31, 5, -1},
        {"令和1年4月", false, 5, 1, 4, -1},
        {"era year 0", false, 5, 0, 4, -1},
        {"2024年0月", true, 0, 2024, 0, -1},
        {"0年4月", true, 0, 0, 4, -1},
    };
    for (const MonthCase &c : months) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TypedYearMonth(c.western, c.era, c.year, c.month), c.expected);
    }
}

TEST(CalendarDates, EnterableDatesAreThoseOfTheEraTable)
{
    for (int date : {21001231, 20240229, 18680908}) {
        SCOPED_TRACE(date);
        EXPECT_TRUE(IsEnterableDate(date));
    }
    // Before 明治 no era year names the day.
    for (int date : {18680907, 18500101, 210501, 10101, 21010101, 99991231, 20240230, 20241301, 20240400, 401, -1}) {
        SCOPED_TRACE(date);
        EXPECT_FALSE(IsEnterableDate(date));
    }
}

} // namespace
