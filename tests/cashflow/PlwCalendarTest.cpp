// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include <QDate>

#include "cashflow/PlwCalendar.h"

namespace {

// The public holidays of 2016-2027 as the Cabinet Office publishes them
// (内閣府「国民の祝日について」, syukujitsu.csv), substitute and citizens'
// holidays included, typed in as yyyymmdd.
const int kOfficialHolidays[] = {
    20160101, 20160111, 20160211, 20160320, 20160321, 20160429, 20160503, 20160504, 20160505, 20160718,
    20160811, 20160919, 20160922, 20161010, 20161103, 20161123, 20161223,
    20170101, 20170102, 20170109, 20170211, 20170320, 20170429, 20170503, 20170504, 20170505, 20170717,
    20170811, 20170918, 20170923, 20171009, 20171103, 20171123, 20171223,
    20180101, 20180108, 20180211, 20180212, 20180321, 20180429, 20180430, 20180503, 20180504, 20180505,
    20180716, 20180811, 20180917, 20180923, 20180924, 20181008, 20181103, 20181123, 20181223, 20181224,
    20190101, 20190114, 20190211, 20190321, 20190429, 20190430, 20190501, 20190502, 20190503, 20190504,
    20190505, 20190506, 20190715, 20190811, 20190812, 20190916, 20190923, 20191014, 20191022, 20191103,
    20191104, 20191123,
    20200101, 20200113, 20200211, 20200223, 20200224, 20200320, 20200429, 20200503, 20200504, 20200505,
    20200506, 20200723, 20200724, 20200810, 20200921, 20200922, 20201103, 20201123,
    20210101, 20210111, 20210211, 20210223, 20210320, 20210429, 20210503, 20210504, 20210505, 20210722,
    20210723, 20210808, 20210809, 20210920, 20210923, 20211103, 20211123,
    20220101, 20220110, 20220211, 20220223, 20220321, 20220429, 20220503, 20220504, 20220505, 20220718,
    20220811, 20220919, 20220923, 20221010, 20221103, 20221123,
    20230101, 20230102, 20230109, 20230211, 20230223, 20230321, 20230429, 20230503, 20230504, 20230505,
    20230717, 20230811, 20230918, 20230923, 20231009, 20231103, 20231123,
    20240101, 20240108, 20240211, 20240212, 20240223, 20240320, 20240429, 20240503, 20240504, 20240505,
    20240506, 20240715, 20240811, 20240812, 20240916, 20240922, 20240923, 20241014, 20241103, 20241104,
    20241123,
    20250101, 20250113, 20250211, 20250223, 20250224, 20250320, 20250429, 20250503, 20250504, 20250505,
    20250506, 20250721, 20250811, 20250915, 20250923, 20251013, 20251103, 20251123, 20251124,
    20260101, 20260112, 20260211, 20260223, 20260320, 20260429, 20260503, 20260504, 20260505, 20260506,
    20260720, 20260811, 20260921, 20260922, 20260923, 20261012, 20261103, 20261123,
    20270101, 20270111, 20270211, 20270223, 20270321, 20270322, 20270429, 20270503, 20270504, 20270505,
    20270719, 20270811, 20270920, 20270923, 20271011, 20271103, 20271123,
};

// The walk checks both directions: a listed day that gets no code fails, and so does an unlisted
// day that gets one. One calendar object serves the whole run, so each change of year goes through
// the same instance.
TEST(HolidayCalendar, EveryDayOf2016To2027AgreesWithTheOfficialList)
{
    const std::set<int> official(std::begin(kOfficialHolidays), std::end(kOfficialHolidays));
    CHolidayCalendar cal;
    for (QDate d(2016, 1, 1); d <= QDate(2027, 12, 31); d = d.addDays(1)) {
        // This has the same yyyymmdd form as the list, so 6 May 2024 becomes 20240506.
        const int key = d.year() * 10000 + d.month() * 100 + d.day();
        const int code = cal.GetHolidayCode(d.year(), d.month(), d.day(), 1);
        EXPECT_EQ(code != 0, official.count(key) == 1) << key << " code " << code;
        // QDate counts Monday as 1 and Sunday as 7, so 6 and 7 are the weekend.
        const bool weekend = d.dayOfWeek() >= 6;
        // The || binds tighter than the ?:, so this expects exactly 1 on a weekend day or a day
        // with a code, and exactly 0 otherwise. Another nonzero value would fail.
        EXPECT_EQ(IsBankHoliday(d.year(), d.month(), d.day()), weekend || code != 0 ? 1 : 0) << key;
        // The remainder turns QDate's Sunday, 7, into 0 and leaves Monday to Saturday as 1 to 6,
        // which is the numbering DayOfWeek has to follow.
        EXPECT_EQ(DayOfWeek(d.year(), d.month(), d.day()), d.dayOfWeek() % 7) << key;
    }
}

// Code 29 marks a day enclosed by two holidays, such as 30 April 2019 between 29 April and 1 May.
// Code 30 marks a substitute day, such as Monday 24 December 2018 after a holiday on Sunday. Both
// exist only when derived holidays are asked for, so their second expectation is 0, while a named
// holiday gives the same code both ways.
TEST(HolidayCalendar, CodesOfNamedAndDerivedHolidays)
{
    struct Case {
        int y, m, d;
        int code;        // with the derived holidays
        int namedOnly;   // without
    } cases[] = {
        {2024, 3, 20, 14, 14},  {2024, 9, 22, 15, 15}, {1978, 3, 21, 14, 14},
        {2019, 5, 1, 17, 17},   {2019, 10, 22, 18, 18}, {2019, 4, 30, 29, 0},  {2019, 5, 2, 29, 0},
        {2019, 5, 6, 30, 0},    {2019, 12, 23, 0, 0},  {2020, 7, 23, 8, 8},   {2020, 7, 24, 10, 10},
        {2020, 8, 10, 16, 16},  {2020, 2, 24, 30, 0},  {2020, 5, 6, 30, 0},   {2015, 9, 22, 29, 0},
        {2018, 12, 24, 30, 0},  {2021, 7, 22, 8, 8},   {2021, 7, 23, 10, 10}, {2021, 8, 8, 16, 16},
        {2021, 8, 9, 30, 0},    {2021, 7, 19, 0, 0},   {2021, 10, 11, 0, 0},  {2024, 5, 4, 6, 6},
        {2024, 5, 5, 7, 7},     {2000, 1, 10, 2, 2},   {1999, 10, 10, 10, 10}, {1998, 7, 20, 8, 8},
        {1995, 7, 20, 0, 0},    {2015, 8, 11, 0, 0},   {2018, 12, 23, 13, 13}, {2025, 1, 4, 0, 0},
        // Equinoxes at the ends of the approximations' ranges.
        {1979, 3, 21, 14, 14},  {1979, 9, 24, 15, 15}, {1980, 3, 20, 14, 14}, {1980, 9, 23, 15, 15},
        {2099, 3, 20, 14, 14},  {2099, 9, 23, 15, 15}, {2100, 3, 20, 14, 14}, {2100, 9, 23, 15, 15},
    };
    // The cases jump back and forth between years on this one object, so an answer that kept
    // anything from the year asked before would show up here.
    CHolidayCalendar cal;
    for (const Case &c : cases) {
        EXPECT_EQ(cal.GetHolidayCode(c.y, c.m, c.d, 1), c.code) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(cal.GetHolidayCode(c.y, c.m, c.d, 0), c.namedOnly) << c.y << "-" << c.m << "-" << c.d;
    }
    // The code returned is not used. The call is made because Name(10) answers for the year last
    // asked about, and that name differs between 2019 and 2020.
    cal.GetHolidayCode(2019, 1, 1, 1);
    EXPECT_STREQ(cal.Name(10), "体育の日");
    cal.GetHolidayCode(2020, 1, 1, 1);
    EXPECT_STREQ(cal.Name(10), "スポーツの日");
    EXPECT_STREQ(cal.Name(30), "振替休日");
}

// A start that is already a business day has to come back unchanged in both directions, and a move
// has to carry over into the neighbouring month or year. From 2 January 2023 the way back passes
// the substitute holiday, Sunday 1 January and Saturday 31 December, and ends on Friday 30
// December.
TEST(HolidayCalendar, BusinessDayMoves)
{
    struct Case {
        int y, m, d;
        bool next;
        int ey, em, ed;
    } cases[] = {
        {2025, 1, 1, true, 2025, 1, 2},      // bank holidays are weekends and public holidays only
        {2024, 5, 6, false, 2024, 5, 2},     // back over 振替休日, Sunday, Saturday, 憲法記念日
        {2024, 5, 2, true, 2024, 5, 2},      // a business day stays
        {2024, 5, 2, false, 2024, 5, 2},
        {2024, 8, 31, true, 2024, 9, 2},     // across a month end
        {2022, 12, 31, true, 2023, 1, 3},    // across a year end, past 1 Jan and its substitute
        {2023, 1, 2, false, 2022, 12, 30},   // back across a year end
        {2024, 3, 1, false, 2024, 3, 1},
        {2024, 3, 3, false, 2024, 3, 1},     // a weekend back to Friday
        {2024, 6, 1, false, 2024, 5, 31},    // back across a month end
    };
    for (const Case &c : cases) {
        // Starting from zeros, a result that the function failed to write would make the
        // comparison below fail.
        int y = 0, m = 0, d = 0;
        if (c.next)
            NextBusinessDay(c.y, c.m, c.d, &y, &m, &d);
        else
            PreviousBusinessDay(c.y, c.m, c.d, &y, &m, &d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.ey * 10000 + c.em * 100 + c.ed) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(HolidayCalendar, SmallDateFunctions)
{
    // Both ends count: 28 February, 29 February and 1 March make 3.
    EXPECT_EQ(DaysInclusive(2024, 2, 28, 2024, 3, 1), 3);
    EXPECT_EQ(DaysInclusive(2024, 5, 5, 2024, 5, 5), 1);
    // From 31 December 2023 to the same day of leap year 2024 is 366 days, and counting the first
    // day as well makes 367.
    EXPECT_EQ(DaysInclusive(2023, 12, 31, 2024, 12, 31), 367);
    // An end before the start gives 0, not a negative count. The next line expects the same 0 for
    // a date that does not exist, 31 April.
    EXPECT_EQ(DaysInclusive(2024, 5, 6, 2024, 5, 5), 0);
    EXPECT_EQ(DaysInclusive(2024, 4, 31, 2024, 5, 5), 0);
    // Each result takes one decimal digit: 0 for 1900, 1 for 2000 and 1 for 2024 read as 011,
    // which is 11. Century years are leap years only when divisible by 400, which is also why
    // February 2100 has 28 days.
    EXPECT_EQ(IsLeapYear(1900) * 100 + IsLeapYear(2000) * 10 + IsLeapYear(2024), 11);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    int y, m, d;
    NextDay(2023, 12, 31, &y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240101);
    NextDay(2024, 2, 28, &y, &m, &d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
    // December has to roll over into January of the following year.
    NextMonth(2024, 12, &y, &m);
    EXPECT_EQ(y * 100 + m, 202501);
}

} // namespace
