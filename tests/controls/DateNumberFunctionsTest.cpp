// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/DateNumberFunctions.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

// Checks the date and number helpers with plain values, no widget needed. Dates are single
// integers, year * 10000 + month * 100 + day, so 20190501 is 1 May 2019. Most tests run a table of
// inputs, and SCOPED_TRACE names the row that failed.
TEST(DateNumberFunctions, EraYearsAtEraBoundaries)
{
    struct Case {
        int date;
        bool western;
        int year;
    } cases[] = {
        {20190430, false, 31}, // 平成31年4月30日
        {20190501, false, 1},  // 令和元年5月1日
        {19890107, false, 64}, // 昭和64年1月7日
        {19890108, false, 1},  // 平成元年
        {18680101, false, 1868}, {18680908, false, 1},   {21001231, false, 2100},
        {21001230, false, 82},   {20240229, true, 2024}, {0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(GetYearOfDate(c.date, c.western), c.year);
    }
    // The offset is the western year less the era year: 2019 - 1 = 2018. A date that falls in no
    // era gives -1.
    EXPECT_EQ(GetEraYearOffset(17000101), -1);
    EXPECT_EQ(GetEraYearOffset(20190501), 2018);
    EXPECT_EQ(GetMonthOfDate(20240531), 5);
}

TEST(DateNumberFunctions, MakeDateFromEra)
{
    EXPECT_EQ(MakeDateFromEra(4, 1, 5, 1), 20190501);
    EXPECT_EQ(MakeDateFromEra(3, 31, 4, 30), 20190430);
    // Eras -1 and 7 take the year as western, while era 4 turns year 1 into 2019.
    EXPECT_EQ(MakeDateFromEra(-1, 2019, 5, 1), 20190501);
    EXPECT_EQ(MakeDateFromEra(7, 2019, 5, 1), 20190501);
    // Year 0 gets no era offset: 0 * 10000 + 6 * 100 + 7 = 607.
    EXPECT_EQ(MakeDateFromEra(3, 0, 6, 7), 607);
}

TEST(DateNumberFunctions, GroupedNumber)
{
    // The value is rounded to a whole number first; -0.2 becomes zero and must not keep its minus
    // sign.
    struct Case {
        double v;
        const char *text;
    } cases[] = {
        {1234567.4, "1,234,567"},
        {-1000, "-1,000"},
        {999, "999"},
        {-0.0, "0"},
        {0, "0"},
        {1000, "1,000"},
        {-0.2, "0"},
        {123456, "123,456"},
        {1234567.6, "1,234,568"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatGroupedNumber(c.v), QString::fromLatin1(c.text));
    }
}

TEST(DateNumberFunctions, ThreeRoundingModes)
{
    // Mode 0 rounds down and mode 2 up, also below zero: -2.1 gives -3, -2.9 gives -2. Mode 1
    // takes a half upward, so -2.5 gives -2. Modes 7 and -1 return the value as it is.
    struct Case {
        int mode;
        double v;
        double result;
    } cases[] = {
        {1, 2.5, 3}, {1, -2.5, -2}, {1, -2.6, -3}, {1, 2.4, 2},   {0, -2.1, -3},
        {0, 2.9, 2}, {2, 2.1, 3},   {2, -2.9, -2}, {7, 2.1, 2.1}, {-1, 2.1, 2.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " value " << c.v);
        EXPECT_EQ(RoundByMode(c.mode, c.v), c.result);
    }
}

namespace
{
int compareInts(int *a, int *b)
{
    return *a - *b;
}
} // namespace

TEST(DateNumberFunctions, SortObArray)
{
    int values[] = {5, 3, 9, 1, 5, 7, 2, 8};
    QList<int *> arr;
    for (int &v : values)
        arr.append(&v);
    SortObArray(arr, 0, int(arr.size()) - 1, compareInts);
    for (int i = 1; i < arr.size(); ++i)
        EXPECT_LE(*arr[i - 1], *arr[i]);

    QList<int *> one{&values[0]};
    SortObArray(one, 0, 0, compareInts);
    // First index above last means an empty range, which must touch nothing.
    SortObArray(one, 1, 0, compareInts);
    EXPECT_EQ(one.front(), &values[0]);

    // Only the given range moves.
    int tail[] = {9, 8, 7, 1};
    QList<int *> part{&tail[0], &tail[1], &tail[2], &tail[3]};
    SortObArray(part, 1, 2, compareInts);
    EXPECT_EQ(*part[0], 9);
    EXPECT_EQ(*part[1], 7);
    EXPECT_EQ(*part[2], 8);
    EXPECT_EQ(*part[3], 1);
}
