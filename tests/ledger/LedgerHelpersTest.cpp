// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session/AppData.h"
#include "ledger/LedgerHelpers.h"
#include "controls/DateNumberFunctions.h"

// Checks tax rates by date and class, the tax amount, month lengths, rounding and digit grouping
// against fixed values, with the rate history set in the session data.
TEST(LedgerHelpers, RatesAndTax)
{
    // Newest first: 20190930 misses the first entry and takes 8 from the second, and 19890331 lies
    // before them all and gives 0.
    AppData().m_taxRates = {{20191001, 10, 8}, {20140401, 8, 0}, {19970401, 5, 0}, {19890401, 3, 0}};
    const struct Case {
        int date, taxClass, rate;
    } rates[] = {{20191001, 11, 10}, {20190930, 11, 8}, {19890401, 11, 3}, {20200101, 1108, 8},
                 {20200101, 115, 5}, {19890331, 11, 0}};
    for (const Case &c : rates) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(c.rate, GetZeiritsu(c.date, c.taxClass));
    }
    // Here the amount includes the tax, 1100 * 10 / 110; in the next line it is added, 1000 * 10 /
    // 100.
    EXPECT_EQ(100, CalcSyouhizei(20200101, 11, 2, 1, 1100));
    EXPECT_EQ(100, CalcSyouhizei(20200101, 11, 1, 1, 1000));
    EXPECT_EQ(0, CalcSyouhizei(20200101, 613, 1, 1, 1000));
    EXPECT_EQ(0, CalcSyouhizei(20200101, 6810, 1, 1, 1000));
    AppData().m_taxRates.clear();
    EXPECT_EQ(8, GetZeiritsu(20200101, 11)) << "an empty history falls back to 8 %";
    EXPECT_TRUE(IsTaxClassInGroupA(518));
    EXPECT_TRUE(IsTaxClassInGroupA(5180));
    EXPECT_FALSE(IsTaxClassInGroupA(11));
    EXPECT_TRUE(IsTaxClassInGroupB(11));
}

TEST(LedgerHelpers, MonthsAndRounding)
{
    EXPECT_EQ(29, GetDaysInMonthEra(2024, 2));
    EXPECT_EQ(28, GetDaysInMonthEra(2023, 2));
    EXPECT_EQ(29, GetDaysInMonthEra(36, 2));
    EXPECT_EQ(31, GetDaysInMonthEra(0, 5));
    // The tax computation rounds through the shared rounding modes.
    EXPECT_EQ(3, RoundByMode(1, 2.5));
    // Halves go up, not away from zero: -2.5 gives -2. Mode 0 rounds down and mode 2 up.
    EXPECT_EQ(-2, RoundByMode(1, -2.5));
    EXPECT_EQ(-3, RoundByMode(0, -2.1));
    EXPECT_EQ(3, RoundByMode(2, 2.1));
    EXPECT_EQ(QStringLiteral("-1,234,567"), FormatGroupedNumber(-1234567));
    EXPECT_EQ(QStringLiteral("999"), FormatGroupedNumber(999));
}
