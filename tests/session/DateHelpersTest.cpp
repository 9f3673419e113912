// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/DateHelpers.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "session/AppData.h"

namespace {

// Sets the open company's fiscal period for one test and restores it after.
class PeriodGuard {
public:
    // The initializers save the old period before the body overwrites it. AppData() is shared by
    // all tests of the program.
    PeriodGuard(int start, int end)
        : m_start(AppData().m_companyInfo.periodStart), m_end(AppData().m_companyInfo.periodEnd)
    {
        AppData().m_companyInfo.periodStart = start;
        AppData().m_companyInfo.periodEnd = end;
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT, so a
    // later test does not inherit the period.
    ~PeriodGuard()
    {
        AppData().m_companyInfo.periodStart = m_start;
        AppData().m_companyInfo.periodEnd = m_end;
    }

private:
    int m_start;
    int m_end;
};

} // namespace

// Two kinds of look-up are compared. The name, index and year look-ups know only where an era
// starts, so 令和 runs on without end; GetEraLabelOfDate also knows where the table ends.
TEST(DateHelpers, EraLookupsDifferAtTheirEdges)
{
    struct Case {
        int date;
        const char16_t *startOnlyName;
        int index;
        int eraYear;
        const char16_t *boundedName;
        const char16_t *boundedLetter;
    };
    // Before 明治 the index is 0 and GetEraYearOfDate hands back its input, so its result is an era
    // year only when the index is not 0. At the other end the bounded label stops one day early:
    // 21001230 still has one and 21001231 has none, while the year look-up goes on to 2100 - 2019
    // + 1 = 82.
    const Case cases[] = {
        {18680101, u"", 0, 18680101, u"", u""},
        {18680907, u"", 0, 18680907, u"", u""},
        {18680908, u"明治", 1, 1, u"明治", u"M"},
        {19120730, u"大正", 2, 1, u"大正", u"T"},
        {19890107, u"昭和", 3, 64, u"昭和", u"S"},
        {19890108, u"平成", 4, 1, u"平成", u"H"},
        {20190430, u"平成", 4, 31, u"平成", u"H"},
        {20190501, u"令和", 5, 1, u"令和", u"R"},
        {20230401, u"令和", 5, 5, u"令和", u"R"},
        {21001230, u"令和", 5, 82, u"令和", u"R"},
        {21001231, u"令和", 5, 82, u"", u""},
        {21010101, u"令和", 5, 83, u"", u""},
        {-1, u"", 0, -1, u"", u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(GetEraNameOfDate(c.date), QString::fromUtf16(c.startOnlyName));
        EXPECT_EQ(GetEraIndexOfDate(c.date), c.index);
        EXPECT_EQ(GetEraYearOfDate(c.date), c.eraYear);
        EXPECT_EQ(GetEraLabelOfDate(c.date, false), QString::fromUtf16(c.boundedName));
        EXPECT_EQ(GetEraLabelOfDate(c.date, true), QString::fromUtf16(c.boundedLetter));
    }
}

// Two numberings are in use. GetEraName and GetEraLabel count from 0, so 令和 is 4;
// EraYearToWesternYear counts from 1 like GetEraIndexOfDate, so 令和 is 5. An index from one kind
// must be shifted by one before it goes to the other.
TEST(DateHelpers, EraNumbersAndIndices)
{
    EXPECT_EQ(GetEraName(0), QStringLiteral("明治"));
    EXPECT_EQ(GetEraName(4), QStringLiteral("令和"));
    EXPECT_EQ(GetEraName(5), QString());
    // The argument is unsigned, so -1 arrives as 4294967295 and has to be caught by the upper
    // bound.
    EXPECT_EQ(GetEraName(unsigned(-1)), QString());
    EXPECT_EQ(GetEraLabel(3, true), QStringLiteral("H"));
    EXPECT_EQ(GetEraLabel(3, false), QStringLiteral("平成"));
    EXPECT_EQ(GetEraLabel(-1, false), QString());
    EXPECT_EQ(GetEraLabel(5, true), QString());

    // Era year 1 is the starting year itself, hence 2019 + 5 - 1 = 2023.
    EXPECT_EQ(EraYearToWesternYear(5, 5), 2023);
    EXPECT_EQ(EraYearToWesternYear(4, 1), 1989);
    EXPECT_EQ(EraYearToWesternYear(1, 1), 1868);
    // Index 0 is accepted, unlike 6 and -1, and gives the year less one. It does not pass a
    // Western year through unchanged.
    EXPECT_EQ(EraYearToWesternYear(0, 2023), 2022);
    EXPECT_EQ(EraYearToWesternYear(6, 1), -1);
    EXPECT_EQ(EraYearToWesternYear(-1, 1), -1);
}

TEST(DateHelpers, DisplayForms)
{
    struct Case {
        int date;
        bool western;
        const char16_t *yearMonth;
        const char16_t *full;
        const char16_t *slash;
    };
    // The year-month form pads the month to two columns with a space, as in "令和5年 4月", while the
    // full and slash forms pad nothing. A date of -1 gives an empty text in all three.
    const Case cases[] = {
        {20230401, false, u"令和5年 4月", u"令和5年4月1日", u"令和5/4/1"},
        {20230401, true, u"2023年 4月", u"2023年4月1日", u"2023/4/1"},
        {19890108, false, u"平成1年 1月", u"平成1年1月8日", u"平成1/1/8"},
        {20191231, false, u"令和1年12月", u"令和1年12月31日", u"令和1/12/31"},
        {-1, false, u"", u"", u""},
        {-1, true, u"", u"", u""},
        // Before 明治 there is no era: the Western year stands alone.
        {18500101, false, u"1850年 1月", u"1850年1月1日", u"1850/1/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.date << (c.western ? " western" : " era"));
        EXPECT_EQ(FormatYearMonth(c.date, c.western), QString::fromUtf16(c.yearMonth));
        EXPECT_EQ(FormatDate(c.date, c.western), QString::fromUtf16(c.full));
        EXPECT_EQ(FormatDateSlash(c.date, c.western), QString::fromUtf16(c.slash));
    }
}

TEST(DateHelpers, EraDateTextOfPrintHeaders)
{
    // The rows 210 and 401 take their year from this period: February falls in 2024, which is
    // 令和6年, and April in 2023, which is 令和5年.
    PeriodGuard period(20230401, 20240331);
    struct Case {
        int date;
        const char16_t *text;
    };
    // Year, month and day are each padded to two columns, so printed dates line up. Unlike
    // FormatDate, a missing date is written out with zeros and does not become empty.
    const Case cases[] = {
        {20230401, u"令和 5年 4月 1日"},
        {19891231, u"平成 1年12月31日"},
        {0, u" 0年 0月 0日"},
        {-1, u" 0年 0月 0日"},
        // Stored without a year: completed into the fiscal period.
        {210, u"令和 6年 2月10日"},
        {401, u"令和 5年 4月 1日"},
        // The bounded look-up gives no era from 21001231 on.
        {21010101, u"2101年 1月 1日"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(FormatEraDateText(c.date), QString::fromUtf16(c.text));
    }
    // One minute before midnight, to show that the time of day does not move the date.
    EXPECT_EQ(FormatSystemTimeDate(QDateTime(QDate(2024, 3, 5), QTime(23, 59))),
              QStringLiteral("令和 6年 3月 5日"));
}

TEST(DateHelpers, CompleteDateInPeriod)
{
    struct Case {
        int start, end, month, day, expected;
    };
    // A month that occurs in both years of the period is the hard case. In 20231021 to 20241020,
    // 10/99 gives the period's last day, 20241020, although 20231031 lies inside the period as
    // well. A month or day of 0 gives 0, not -1.
    const Case cases[] = {
        {20230401, 20240331, 2, 10, 20240210},
        {20230401, 20240331, 4, 1, 20230401},
        {20230401, 20240331, 3, 99, 20240331},
        {20231021, 20241020, 10, 99, 20241020},
        {20230401, 20240331, 0, 10, 0},
        {20230401, 20240331, 4, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " " << c.month << "/" << c.day);
        // Made inside the loop, so each row's period is restored before the next row sets its own.
        PeriodGuard period(c.start, c.end);
        EXPECT_EQ(CompleteDateInPeriod(c.month, c.day), c.expected);
    }
}

TEST(DateHelpers, ParseDateText)
{
    struct Case {
        const char16_t *text;
        int expected;
    };
    // Without an era name the year is taken as typed, so "5年4月1日" gives 5 * 10000 + 401 = 50401
    // and is not completed to an era. The marks 年, 月 and 日 are all required: "2023年4月1" fails for
    // want of the last one.
    const Case cases[] = {
        {u"令和5年4月1日", 20230401},
        {u"5年4月1日", 50401},
        {u"2023年4月1日", 20230401},
        {u"平成31年4月30日", 20190430},
        {u"令和 5年 4月 1日", 20230401}, // the print-header layout reads back
        {u"昭和64年1月7日", 19890107},
        {u"2023年4月", -1},
        {u"2023年4月1", -1},
        {u"4月1日", -1},
        {u"", -1},
        // No day of the calendar.
        {u"2023年13月40日", -1},
        {u"令和6年2月30日", -1},
        {u"2023年2月29日", -1},
        {u"2024年2月29日", 20240229},
        {u"2024年4月31日", -1},
        {u"2024年0月1日", -1},
        {u"2024年4月0日", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(ParseDateText(QString::fromUtf16(c.text)), c.expected);
    }
    // Every era form written by FormatDate reads back.
    for (int date : {18680908, 19120730, 19261225, 19890108, 20190501, 20240229}) {
        SCOPED_TRACE(date);
        // The first five dates are the first days of their eras, where formatting by date and
        // parsing by name must agree on the era. 19261225, for one, is written as 昭和1年12月25日 and
        // has to come back as 1926.
        EXPECT_EQ(ParseDateText(FormatDate(date, false)), date);
        EXPECT_EQ(ParseDateText(FormatDate(date, true)), date);
    }
}

TEST(DateHelpers, ValidDatesAndMonthLengths)
{
    // 101 is 1 January of year 0. It passes because the year is not limited here, so a valid date
    // may still lie outside the eras.
    for (int date : {20240229, 20000229, 20230131, 20231231, 101}) {
        SCOPED_TRACE(date);
        EXPECT_TRUE(IsValidDate(date));
    }
    for (int date : {20230229, 21000229, -1, 0, 20230001, 20231301, 20230400, 20230431, -20230401}) {
        SCOPED_TRACE(date);
        EXPECT_FALSE(IsValidDate(date));
    }
    EXPECT_EQ(GetDaysInMonth(2023, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2024, 2), 29);
    // 1900 is divisible by 100 but not by 400 and is a common year; 2000 is divisible by 400 and
    // is a leap year.
    EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2000, 2), 29);
    EXPECT_EQ(GetDaysInMonth(2023, 4), 30);
    EXPECT_EQ(GetDaysInMonth(2023, 12), 31);
    // A month outside 1 to 12 has 0 days; the error value here is not -1.
    EXPECT_EQ(GetDaysInMonth(2023, 0), 0);
    EXPECT_EQ(GetDaysInMonth(2023, 13), 0);
}

TEST(DateHelpers, PeriodCounts)
{
    struct Case {
        int start, end, months, nextYearStart, yearStarts;
    };
    // A month counts as soon as its first day is reached: 15 April to 14 May is one month, and one
    // day more makes two. The next year start may be the first day of the period itself, as for
    // 20230101. CountYearStarts gives 1 for a period of a single day, even where GetNextYearStart
    // finds none.
    const Case cases[] = {
        {20230401, 20240331, 12, 20240101, 1},
        {20230401, 20230430, 1, -1, 0}, // no 1 January inside
        {20230415, 20230514, 1, -1, 0},
        {20230415, 20230515, 2, -1, 0},
        {20230101, 20231231, 12, 20230101, 1},
        {20230101, 20240101, 13, 20230101, 2},
        {20230401, 20230401, 1, -1, 1},
        {20230431, 20240331, 12, 20240101, 1}, // start clamped to 20230430
        {20240331, 20230401, -1, -1, -1},      // end before start
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end);
        EXPECT_EQ(CountMonthsInPeriod(c.start, c.end), c.months);
        EXPECT_EQ(GetNextYearStart(c.start, c.end), c.nextYearStart);
        EXPECT_EQ(CountYearStarts(c.start, c.end), c.yearStarts);
    }
    // A day too large for its month is clamped in the table above, but month 13 or a date of -1 at
    // either end is refused.
    EXPECT_EQ(CountMonthsInPeriod(20231301, 20240331), -1);
    EXPECT_EQ(CountMonthsInPeriod(-1, 20240331), -1);
    EXPECT_EQ(CountMonthsInPeriod(20230401, -1), -1);
}

TEST(DateHelpers, Amounts)
{
    struct Case {
        double value;
        bool commas;
        const char *text;
    };
    // Rounding comes before the commas are set, so 999999.5 becomes 1000000 and gains a second
    // comma. A negative value that rounds to zero keeps its sign, as -0.3 does, while -0.0 is
    // shown as plain "0".
    const Case cases[] = {
        {-1234567.4, true, "-1,234,567"},
        {1234567, true, "1,234,567"},
        {1234, false, "1234"},
        {1234, true, "1,234"},
        {123, true, "123"},
        {0, true, "0"},
        {-0.3, true, "-0"},
        {-0.0, true, "0"},
        {999999.5, true, "1,000,000"},
        {0.5, true, "0"}, // printf rounds ties to even
        {1.5, true, "2"},
        {1e15, true, "1,000,000,000,000,000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.commas ? " commas" : ""));
        // Starts with old text to show that the result replaces it and is not appended.
        QString out = QStringLiteral("old");
        FormatAmount(out, c.commas, c.value);
        EXPECT_EQ(out, QLatin1String(c.text));
    }
    QString out = QStringLiteral("old");
    // Whether the text is blank depends on the rounded amount: 0.5 is not zero but rounds to 0, so
    // nothing is shown.
    FormatAmountOrBlank(out, true, 0.5);
    EXPECT_EQ(out, QString());
    FormatAmountOrBlank(out, true, 1.5);
    EXPECT_EQ(out, QStringLiteral("2"));
    FormatAmountOrBlank(out, true, -1234.0);
    EXPECT_EQ(out, QStringLiteral("-1,234"));

    // Commas and leading spaces are skipped, and text after the number is ignored. Text without a
    // number gives 0.0, so a caller cannot tell it from a typed zero.
    EXPECT_EQ(ParseAmountText(QStringLiteral("1,234,567")), 1234567.0);
    EXPECT_EQ(ParseAmountText(QString()), 0.0);
    EXPECT_EQ(ParseAmountText(QStringLiteral("  -1,000.5円")), -1000.5);
    EXPECT_EQ(ParseAmountText(QStringLiteral("abc")), 0.0);
}

TEST(DateHelpers, IntegersAndRates)
{
    // -1 stands for no value and drops the suffix as well; other negative numbers such as -2 are
    // shown normally.
    EXPECT_EQ(FormatIntText(-1, QStringLiteral("年")), QString());
    EXPECT_EQ(FormatIntText(-1), QString());
    EXPECT_EQ(FormatIntText(12, QStringLiteral("年")), QStringLiteral("12年"));
    EXPECT_EQ(FormatIntText(0), QStringLiteral("0"));
    EXPECT_EQ(FormatIntText(-2, QStringLiteral("%")), QStringLiteral("-2%"));

    struct Case {
        int value;
        const char *rate3;
        const char *rate5;
    };
    // The value is an integer in thousandths for FormatRate3 and in hundred-thousandths for
    // FormatRate5, so 83 is 0.083 or 0.00083. The row -500 matters because its whole part is 0,
    // and an integer 0 cannot carry the minus sign.
    const Case cases[] = {
        {83, "0.083", "0.00083"},        {1500, "1.500", "0.01500"},     {-1500, "-1.500", "-0.01500"},
        {-500, "-0.500", "-0.00500"},    {2789, "2.789", "0.02789"},     {11089, "11.089", "0.11089"},
        {100000, "100.000", "1.00000"},  {0, "0.000", "0.00000"},        {-100001, "-100.001", "-1.00001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatRate3(c.value), QLatin1String(c.rate3));
        EXPECT_EQ(FormatRate5(c.value), QLatin1String(c.rate5));
    }
    EXPECT_EQ(FormatRate3Text(83, QStringLiteral("%")), QStringLiteral("0.083%"));
    EXPECT_EQ(FormatRate5Text(2789, QStringLiteral("%")), QStringLiteral("0.02789%"));
}

TEST(DateHelpers, DisposalKinds)
{
    // The position in the array is the kind number, and the loop checks the mapping both ways.
    const char16_t *names[] = {u"", u"除却", u"売却", u"移動", u"有姿除却", u"その他"};
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetJobaikyakuKindName(unsigned(kind)), QString::fromUtf16(names[kind]));
        EXPECT_EQ(GetJobaikyakuKindFromName(QString::fromUtf16(names[kind])), kind);
    }
    // An unknown kind gives the same empty name as kind 0, so turning that name back gives 0 and
    // not 6.
    EXPECT_EQ(GetJobaikyakuKindName(6), QString());
    EXPECT_EQ(GetJobaikyakuKindFromName(QString()), 0);
    // An unknown name gives -1, apart from the empty name, which is kind 0. Names must match
    // exactly: a trailing space is enough to fail.
    EXPECT_EQ(GetJobaikyakuKindFromName(QStringLiteral("廃棄")), -1);
    EXPECT_EQ(GetJobaikyakuKindFromName(QStringLiteral("除却 ")), -1);
}
