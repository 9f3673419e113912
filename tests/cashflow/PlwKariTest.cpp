// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwKari.h"
#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "session/TVRDatabase.h"

namespace {

// 1,200,000 yen borrowed on 10 January 2024, 100,000 a month from February
// on the 25th, principal amounts with the interest for the period just
// ended, by days.
void baseLoan(CPLWKariData &l)
{
    l.uid = 1;
    l.year = 2024, l.month = 1, l.day = 10;
    l.amount = 1200000;
    l.repayYear = 2024, l.repayMonth = 2, l.repayDay = 25;
    l.first = l.later = 100000;
    l.repayMethod = 0;
    l.interestPayment = 1;
}

int ymd(const CPLWKariDetail &r)
{
    return r.year * 10000 + r.month * 100 + r.day;
}

TEST(LoanSchedule, TwelveInstalmentsOnTheRepaymentDay)
{
    CPLWKariData loan;
        baseLoan(loan);
    ASSERT_EQ(loan.schedule.Build(&loan, nullptr), 0);
    ASSERT_EQ(loan.schedule.GetCount(), 13);
    const CPLWKariDetail &first = loan.schedule.at(0);
    EXPECT_EQ(ymd(first), 20240110);
    EXPECT_EQ(first.principal + first.interest, 0);
    EXPECT_EQ(first.remaining, 1200000);
    for (int k = 1; k <= 12; ++k) {
        const CPLWKariDetail &r = loan.schedule.at(k);
        EXPECT_EQ(r.instalment, k);
        EXPECT_EQ(r.day, 25);
        EXPECT_EQ(r.principal, 100000);
        EXPECT_EQ(r.remaining, 1200000 - 100000 * k);
        EXPECT_NE(r.id, loan.schedule.at(k - 1).id);
    }
    EXPECT_EQ(ymd(loan.schedule.at(12)), 20250125);

    // ２回目 0 makes no progress after the first instalment. Paid with the
    // instalments, the zero principal of instalment 2 ends the schedule
    // (-2); with the interest in advance nothing stops it before 12000
    // instalments (-1). The load drops the loan either way.
    loan.later = 0;
    EXPECT_EQ(loan.schedule.Build(&loan, nullptr), -2);
    EXPECT_EQ(loan.schedule.GetCount(), 2);
    loan.interestPayment = 0;
    EXPECT_EQ(loan.schedule.Build(&loan, nullptr), -1);
    EXPECT_EQ(loan.schedule.GetCount(), 12000);
}

TEST(LoanSchedule, RepaymentDayBeyondTheMonthsEnd)
{
    CPLWKariData loan;
        baseLoan(loan);
    loan.repayYear = 2023, loan.repayMonth = 4, loan.repayDay = 31;
    loan.year = 2023, loan.month = 3, loan.day = 31;
    ASSERT_EQ(loan.schedule.Build(&loan, nullptr), 0);
    const int expected[] = {20230331, 20230430, 20230531, 20230630, 20230731, 20230831, 20230930,
                            20231031, 20231130, 20231231, 20240131, 20240229, 20240331};
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(ymd(loan.schedule.at(k)), expected[k]) << k;
}

TEST(LoanSchedule, InterestByDaysAndByMonth)
{
    struct Case {
        const char *what;
        int calc;      // 0 by days, 1 monthly
        std::vector<PlwRateEntry> rates;
        double interest;
        int days;
    } cases[] = {
        // 31 December to 31 January: the period is 1-31 January, both
        // counted; 1 % held in single precision gives 3099.99999.
        {"one rate", 0, {{1, 2023, 1, 1, 1000}}, 3099, 31},
        // 1 % up to the 10th, 2 % from the 11th: each part at its own rate for
        // its own days (999.99998 + 4199.9999 in single-precision rates).
        {"rate change splits", 0, {{1, 2023, 1, 1, 1000}, {2, 2024, 1, 11, 2000}}, 5199, 31},
        {"no rate yet", 0, {{1, 2024, 2, 1, 1000}}, 0, 31},
        // 1.5 % a month on 1,000,000: 0.0149999997 × 1,000,000 / 12.
        {"monthly 1.5 %", 1, {{1, 2023, 1, 1, 1500}}, 1249, 0},
    };
    for (const Case &c : cases) {
        CPLWKariData loan;
        baseLoan(loan);
        loan.year = 2023, loan.month = 12, loan.day = 31;
        loan.repayYear = 2024, loan.repayMonth = 1, loan.repayDay = 31;
        loan.amount = c.calc ? 1000000 : 3650000;
        loan.first = loan.later = loan.amount;
        loan.interestCalc = c.calc;
        loan.rates = c.rates;
        ASSERT_EQ(loan.schedule.Build(&loan, nullptr), 0) << c.what;
        ASSERT_EQ(loan.schedule.GetCount(), 2) << c.what;
        EXPECT_EQ(loan.schedule.at(1).interest, c.interest) << c.what;
        EXPECT_EQ(loan.schedule.at(1).interestDays, c.days) << c.what;
    }
}

TEST(LoanSchedule, InterestInAdvanceForTheComingPeriod)
{
    CPLWKariData loan;
        baseLoan(loan);
    loan.interestPayment = 0;
    loan.amount = 3650000;
    loan.first = loan.later = 1825000;
    loan.year = 2023, loan.month = 12, loan.day = 31;
    loan.repayYear = 2024, loan.repayMonth = 1, loan.repayDay = 31;
    loan.rates = {{1, 2023, 1, 1, 1000}};
    ASSERT_EQ(loan.schedule.Build(&loan, nullptr), 0);
    ASSERT_EQ(loan.schedule.GetCount(), 3);
    // At borrowing: 1-31 January on the whole amount.
    EXPECT_EQ(loan.schedule.at(0).interestDays, 31);
    EXPECT_EQ(loan.schedule.at(0).interest, 3099);
    // At the first instalment: 1-29 February on what is left after it.
    EXPECT_EQ(loan.schedule.at(1).interestDays, 29);
    EXPECT_EQ(loan.schedule.at(1).interest, 1449);
    // The last instalment carries no interest.
    EXPECT_EQ(loan.schedule.at(2).interest, 0);
}

TEST(LoanSchedule, CorrectionsReplaceAmountInterestOrBoth)
{
    CPLWKariData loan;
        baseLoan(loan);
    loan.amount = 300000;
    loan.rates = {{1, 2023, 1, 1, 1000}};
    CPLWKariCorrectList fixes;
    auto add = [&](int loanUid, int k, double principal, double interest, int flags) {
        auto c = std::make_unique<CPLWKariCorrect>();
        c->loanUid = loanUid, c->instalment = k, c->principal = principal, c->interest = interest, c->flags = flags;
        fixes.items.push_back(std::move(c));
    };
    add(1, 1, 999, 50.5, 1);
    add(1, 1, 999, 123.7, 1); // a later one at the same instalment wins
    add(1, 2, 150000, 999, 2);
    add(1, 3, 50000, 10.9, 3);
    add(2, 2, 1, 1, 3); // another loan's
    ASSERT_EQ(loan.schedule.Build(&loan, &fixes), 0);
    ASSERT_EQ(loan.schedule.GetCount(), 4);
    struct Row {
        double principal, interest, remaining;
        int flags;
    } expected[] = {{100000, 123, 200000, 1}, {150000, 0, 50000, 2}, {50000, 10, 0, 3}};
    for (int k = 1; k <= 3; ++k) {
        const CPLWKariDetail &r = loan.schedule.at(k);
        EXPECT_EQ(r.principal, expected[k - 1].principal) << k;
        EXPECT_EQ(r.flags, expected[k - 1].flags) << k;
        EXPECT_EQ(r.remaining, expected[k - 1].remaining) << k;
        if (k != 2) {
            EXPECT_EQ(r.interest, expected[k - 1].interest) << k;
        }
    }
}

TEST(LoanSchedule, LoadKeepsLoansByTheirScheduleWithoutInterest)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/借入");
    {
        DaoDatabase db;
        db.Create(base + QStringLiteral(".ma1"), CompanyConnectString());
    }
    RecreatePlwTables(base);
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"));
    const QString insert = QStringLiteral(
        "insert into PLW借入金 (UID, 借入先, 借入金額, 借入年, 借入月, 借入日, 返済開始年, 返済開始月, 返済日, "
        "返済方法, 初回, ２回目, 利息支払方法, 利息計算方法, 初回利息両端, 利息日数決定, 最終更新) "
        "values (?, ?, ?, 2024, 1, 10, 2024, 2, 25, ?, ?, ?, 1, 0, 0, 0, 7)");
    db.ExecuteRaw(insert, {1, QStringLiteral("甲銀行"), 1200000, 0, 100000, 100000});
    db.ExecuteRaw(insert, {2, QStringLiteral("進まない"), 1200000, 0, 100000, 0});
    // Totals of 1,000 a month: fine without interest, below the interest of
    // a month at 2 %.
    db.ExecuteRaw(insert, {3, QStringLiteral("乙銀行"), 1000000, 1, 1000, 1000});
    db.ExecuteRaw(QStringLiteral("insert into PLW借入金利息 (UID, 借入金UID, 年, 月, 日, 利率) values (1, 3, 2020, 1, 1, 2000)"));
    db.ExecuteRaw(QStringLiteral("insert into PLW借入金利息 (UID, 借入金UID, 年, 月, 日, 利率) values (2, 99, 2020, 1, 1, 2000)"));
    db.Close();

    CPLWKariDataMgr mgr;
    mgr.fileName = base + QStringLiteral(".ma1");
    ASSERT_TRUE(mgr.corrections.Load());
    ASSERT_TRUE(mgr.loans.Load());
    ASSERT_EQ(mgr.loans.items.size(), 2u);
    EXPECT_EQ(mgr.loans.FindByUID(2), nullptr);
    EXPECT_EQ(mgr.loans.FindByUID(1)->schedule.GetCount(), 13);
    EXPECT_EQ(mgr.loans.FindByUID(1)->lender, QStringLiteral("甲銀行"));
    EXPECT_EQ(mgr.loans.FindByUID(1)->schedule.at(5).stamp, 7);
    const CPLWKariData *stalled = mgr.loans.FindByUID(3);
    ASSERT_TRUE(stalled);
    EXPECT_EQ(stalled->rates.size(), 1u);
    EXPECT_EQ(stalled->schedule.GetCount(), 1); // ends at instalment 1 with -2
}

} // namespace
