// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly table's spread of a period amount and its expense split.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "reports/statements/GetugakuRows.h"

// A namespace of its own keeps the names this file brings in out of the
// other tests compiled together with it.
namespace getugaku_rows_test {

namespace {

using namespace Getugaku;
// Marks a month in which the asset is not held, as distinct from a held month with an amount of 0.
constexpr double N = kNotHeld;

TEST(GetugakuRows, PeriodAmountSpreadsOverHeldMonthsWithTheRestInTheLastOne)
{
    struct Case {
        const char *name;
        int service;
        int disposed; // 0: kept
        bool cumulative;
        std::array<double, 12> months;
    };
    // Each held month gets the whole part of 1000 / months and the last one the rest: 12 months
    // give 11 * 83 = 913, then 87; nine give 8 * 111 = 888, then 112; six give 5 * 166 = 830, then
    // 170. Running sums show 0 before the first held month and stay at 1000 after disposal.
    const Case cases[] = {
        {"whole year", 20230101, 0, false, {83, 83, 83, 83, 83, 83, 83, 83, 83, 83, 83, 87}},
        {"from month 4", 20240701, 0, false, {N, N, N, 111, 111, 111, 111, 111, 111, 111, 111, 112}},
        {"from month 4, running", 20240701, 0, true, {0, 0, 0, 111, 222, 333, 444, 555, 666, 777, 888, 1000}},
        {"disposed in month 6", 20230101, 20240915, false, {166, 166, 166, 166, 166, 170, N, N, N, N, N, N}},
        {"disposed in month 6, running", 20230101, 20240915, true,
         {166, 332, 498, 664, 830, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
    };
    // The year starts in April, so month 4 is July and month 6 is September.
    EngineWorld w(20240401, 20250331);
    w.addKind(160, 201070000, 10, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CSisanData *a = w.addAsset(160, c.service, 100000);
        a->SetInt(SF_KYOUYOU_DATE, c.service);
        if (c.disposed) {
            a->SetInt(SF_GENSYOU_RIYUU, 1);
            a->SetInt(SF_GENSYOU_DATE, c.disposed);
        }
        EXPECT_EQ(SpreadOverHeldMonths(*a, 1000, w.start(), w.end(), c.cumulative), c.months);
    }
    // In service one day after the period ends.
    CSisanData *later = w.addAsset(160, 20250401, 100000);
    later->SetInt(SF_KYOUYOU_DATE, 20250401); // not in service this period: nothing to spread
    std::array<double, 12> none;
    none.fill(N);
    EXPECT_EQ(SpreadOverHeldMonths(*later, 0, w.start(), w.end(), false), none);
}

TEST(GetugakuRows, SplitGivesTheRemainderToTheLargestShare)
{
    struct Case {
        int shares[3];
        double amount;
        double parts[3];
    };
    // Parts are rounded down first: 1001 at 50/30/20 gives 500, 300 and 200, and the 1 left over
    // makes the first 501. Between equal shares the earlier one takes it. With all shares 0 the
    // whole amount lands in the third part.
    const Case cases[] = {
        {{50, 30, 20}, 1001, {501, 300, 200}},
        {{50, 50, 0}, 1001, {501, 500, 0}},
        {{0, 50, 50}, 1001, {0, 501, 500}},
        {{0, 0, 0}, 1001, {0, 0, 1001}},
        {{100, 0, 0}, 999, {999, 0, 0}},
        {{33, 33, 34}, 100, {33, 33, 34}},
    };
    for (const Case &c : cases) {
        double out[3];
        SplitByExpenseShares(out, c.shares, c.amount);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.parts[i]) << c.shares[0] << "/" << c.shares[1] << "/" << c.shares[2] << " part " << i;
    }
}

} // namespace

} // namespace getugaku_rows_test
