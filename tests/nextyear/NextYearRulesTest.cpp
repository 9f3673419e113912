// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "assets/SisanData.h"
#include "nextyear/NextYearRules.h"
#include "platform/sjis/Sjis.h"
#include "session/CompanyInfo.h"
#include "support/TestSupport.h"

using namespace nextyear;

// Checks the rules of the next-year update for dates, file names, the greeting, carried assets and
// crossed revisions against results written out by hand. Most tests run a table of cases through
// one or two functions and print a value of the failing row, so a new case is usually just a new
// row. Dates are plain integers, year * 10000 + month * 100 + day. The tests build their inputs in
// place and share no state, so their order does not matter.
TEST(NextYearRules, NextPeriod)
{
    struct Case {
        int start, end, nextStart, nextEnd;
    } cases[] = {
        {20250401, 20260331, 20260401, 20270331},
        {20230301, 20240229, 20240301, 20250228}, // started on the 1st: last day of February
        {20250421, 20260420, 20260421, 20270420}, // started on the 21st: the same day
        {20240101, 20241231, 20250101, 20251231},
        {20191001, 20200930, 20201001, 20210930},
        {20230229 - 100, 20240228, 20240229, 20250228}, // 2023-01-29 .. 2024-02-28
    };
    // The next start is the day after the old end, so 20240228 gives 20240229 in a leap year. The
    // end is checked apart from it, because it also depends on the day the old period started.
    for (const Case &c : cases) {
        EXPECT_EQ(DayAfter(c.end), c.nextStart) << c.end;
        EXPECT_EQ(NextPeriodEnd(c.start, c.end), c.nextEnd) << c.start << "-" << c.end;
    }
}

// The year in the name is that of the period's end: 2027 is R9 (2027 - 2018) or, counted on in the
// older era, H39 (2027 - 1988). Reiwa began in May 2019, so a period ending in March 2019 is still
// H31 while one ending in December is R1.
TEST(NextYearRules, FileNames)
{
    const QString f = QStringLiteral("/data/");
    const QString co = QStringLiteral("株式会社テスト");
    EXPECT_EQ(NextFileName(f, co, false, 20270331), QStringLiteral("/data/株式会社テストR9年3月期"));
    EXPECT_EQ(NextFileName(f, co, true, 20270331), QStringLiteral("/data/株式会社テスト2027年3月期"));
    EXPECT_EQ(OlderHeiseiFileName(f, co, 20270331), QStringLiteral("/data/株式会社テストH39年3月期"));
    EXPECT_EQ(NextFileName(f, co, false, 20191231), QStringLiteral("/data/株式会社テストR1年12月期"));
    EXPECT_EQ(NextFileName(f, co, false, 20190331), QStringLiteral("/data/株式会社テストH31年3月期"));
    // A name with separators or "..": one file-name part inside the folder.
    const QString escaped = NextFileName(f, QStringLiteral("../a/b"), true, 20270331);
    EXPECT_TRUE(escaped.startsWith(f));
    // The folder is cut off first, since its own separators are allowed.
    EXPECT_FALSE(escaped.mid(f.size()).contains(QLatin1Char('/')));
    EXPECT_FALSE(escaped.contains(QStringLiteral("..")));
}

// The same record is changed step by step, so each check builds on the fields set before it. Era
// years have two digits here (令和07年), unlike the R9 of the file names.
TEST(NextYearRules, Greeting)
{
    CompanyInfo rec;
    rec.clear();
    sjis::toFixedField(QStringLiteral("株式会社テスト"), rec.companyName, 41);
    rec.periodStart = 20250401;
    rec.periodEnd = 20260331;
    rec.termNumber = 5;
    EXPECT_EQ(Greeting(rec), QStringLiteral("株式会社テスト\n\n令和07年04月01日～令和08年03月31日 第5期 の 次年度更新処理を行ないます。"));
    rec.westernCalendar = 1;
    EXPECT_EQ(Greeting(rec), QStringLiteral("株式会社テスト\n\n2025年04月01日～2026年03月31日 第5期 の 次年度更新処理を行ないます。"));
    // An unset start must still give a text, with zeros for the date; the western calendar is
    // still on from the step above.
    rec.periodStart = 0;
    EXPECT_TRUE(Greeting(rec).contains(QStringLiteral("00年00月00日～")));
}

// Both ends of the period count: one that starts on January 1 gives that day, and one that ends on
// 20250101 gives 20250101. Without a January 1 inside, the result is -1, which callers must not
// take for a date.
TEST(NextYearRules, AssessmentCutoff)
{
    EXPECT_EQ(AssessmentCutoff(20240101, 20241231), 20240101); // starts on a January 1
    EXPECT_EQ(AssessmentCutoff(20240401, 20250331), 20250101); // the January 1 inside it
    EXPECT_EQ(AssessmentCutoff(20240201, 20241130), -1);       // no January 1 in the period
    EXPECT_EQ(AssessmentCutoff(20240102, 20250101), 20250101);
}

// The cutoff is 20250101 for every row. A disposed asset is dropped when its date is on or before
// it, except with reason 4, which stays even with 20240401. An asset in use is dropped only if
// closing value, excess and shortfall are all zero, its kind starts with 203, 204, 207 or 208, and
// its method is not 8.
TEST(NextYearRules, CarryAndDrop)
{
    // Each row differs from a neighbouring case in what it tests. The kinds 203123456 and
    // 208999999 show that only the leading three digits count, not the whole number.
    struct Case {
        const char *what;
        int reason, disposed, method, kind;
        double closing, excess, shortfall;
        bool carried;
    } cases[] = {
        {"disposed on the cutoff", 1, 20250101, 1, 100000000, 0, 0, 0, false},
        {"disposed a day later", 1, 20250102, 1, 100000000, 0, 0, 0, true},
        {"disposed before the cutoff", 2, 20240601, 1, 100000000, 0, 0, 0, false},
        {"有姿除却 long ago", 4, 20240401, 1, 100000000, 0, 0, 0, true},
        {"in use with a book value", 0, 0, 1, 207000000, 1, 0, 0, true},
        {"in use with excess carried", 0, 0, 1, 207000000, 0, 5, 0, true},
        {"in use with shortfall carried", 0, 0, 1, 207000000, 0, 0, 5, true},
        {"fully depreciated, kind 207", 0, 0, 1, 207000000, 0, 0, 0, false},
        {"fully depreciated, kind 203", 0, 0, 1, 203123456, 0, 0, 0, false},
        {"fully depreciated, kind 204", 0, 0, 2, 204000001, 0, 0, 0, false},
        {"fully depreciated, kind 208", 0, 0, 1, 208999999, 0, 0, 0, false},
        {"fully depreciated, kind 207, method 8", 0, 0, 8, 207000000, 0, 0, 0, true},
        {"fully depreciated, other kind", 0, 0, 1, 201000000, 0, 0, 0, true},
        {"fully depreciated, kind 205", 0, 0, 1, 205000000, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        CSisanData a;
        a.SetInt(SF_GENSYOU_RIYUU, c.reason);
        a.SetInt(SF_GENSYOU_DATE, c.disposed);
        a.SetInt(SF_SYOUKYAKU_HOUHOU, c.method);
        a.SetInt(SF_SYURUI, c.kind);
        a.SetAmount(SF_KIMATSU_BOKA, c.closing);
        a.SetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU, c.excess);
        a.SetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU, c.shortfall);
        EXPECT_EQ(IsCarried(a, 20250101), c.carried) << c.what;
    }
}

// A revision counts as crossed when the old period starts before it and the next one starts on or
// after it. For the second one, 20120401 to 20130401 crosses, but 20130401 to 20140401 no longer
// does. With kojin set the step comes later, between the starts 20130101 and 20140101.
TEST(NextYearRules, RevisionsCrossed)
{
    struct Case {
        bool kojin;
        int start, nextStart;
        bool first, second;
    } cases[] = {
        {false, 20120401, 20130401, false, true},
        {false, 20130401, 20140401, false, false},
        {false, 20070401, 20080401, true, false},
        {false, 20121001, 20131001, false, true},
        {false, 20130402, 20140402, false, false},
        {true, 20130101, 20140101, false, true},
        {true, 20080101, 20090101, true, false},
        {true, 20140101, 20150101, false, false},
    };
    // Both revisions are asked for in each row, so a crossing reported for the wrong one fails
    // too. The start is enough to find the row, as no two rows share one.
    for (const Case &c : cases) {
        EXPECT_EQ(RevisionCrossed(1, c.kojin, c.start, c.nextStart), c.first) << c.start;
        EXPECT_EQ(RevisionCrossed(2, c.kojin, c.start, c.nextStart), c.second) << c.start;
    }
}
