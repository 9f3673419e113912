// SPDX-License-Identifier: GPL-3.0-or-later
// Interim months of lump-sum assets beside 定額/定率 assets, the 定率法
// figures of the six months, and the check codes of on-site disposals.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include <QString>

#include "EngineWorld.h"
#include "TeiritsuInterimCases.h"
#include "assets/TeiritsuInterim.h"

namespace {

constexpr int kTeigaku = 160;
constexpr int kTeiritsu = 161;
constexpr int kLumpSum = 162;

struct InterimCase {
    const char *name;
    int account;
    int acquired;
    int service;       // -1: the acquisition date
    double cost;
    double opening;    // 期首帳簿価額 of an asset of an earlier year
    int months;        // field 27
    int denominator;   // field 28
    double amount;     // 算出償却額 (60)
    double taken;      // 償却額 (68)
};

// Worked by hand for the period 2023-04-01 to 2024-03-31, whose six interim
// months end on 2023-09-30. 定額 life 10: 6-month rate 0.050; 定率 life 10
// (200%): 6-month rate 0.100; lump-sum: cost x months / 36.
const InterimCase kInterimCases[] = {
    {"teigaku in the first month", kTeigaku, 20230401, -1, 1200000, 0, 6, 6, 60000, 60000},
    {"teigaku on the last day of the six months", kTeigaku, 20230930, -1, 1200000, 0, 1, 6, 10000, 10000},
    {"teigaku after the six months", kTeigaku, 20231001, -1, 1200000, 0, 0, 6, 0, 0},
    {"teiritsu after the six months", kTeiritsu, 20231001, -1, 1000000, 0, 0, 6, 0, 0},
    // 180,000 from June 2021: 60,000 in each of the two years before.
    {"lump sum of an earlier year", kLumpSum, 20210601, -1, 180000, 60000, 6, 36, 30000, 30000},
    {"lump sum in the first month", kLumpSum, 20230401, -1, 180000, 0, 6, 36, 30000, 30000},
    {"lump sum on the last day of the six months", kLumpSum, 20230930, -1, 180000, 0, 6, 36, 30000, 30000},
    {"lump sum after the six months", kLumpSum, 20231001, -1, 180000, 0, 0, 36, 0, 0},
    {"lump sum in use after the six months", kLumpSum, 20230901, 20231015, 180000, 0, 0, 36, 0, 0},
};

TEST(SisanInterim, LumpSumAssetsCountTheSixMonthsOfTheInterimPeriod)
{
    EngineWorld w(20230401, 20240331);
    w.addKind(kTeigaku, kKind, 10, 1, 0, 0, 1);
    w.addKind(kTeiritsu, kKind + 1, 10, 2, 0, 0, 1);
    w.addKind(kLumpSum, kKind + 2, 10, 1, 0, 0, 1);
    for (const InterimCase &c : kInterimCases) {
        CSisanData *a = w.addAsset(c.account, c.acquired, c.cost);
        if (c.account == kLumpSum) {
            a->SetInt(SF_SYOUKYAKU_HOUHOU, 6);
            a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        }
        if (c.service != -1) {
            a->SetInt(SF_KYOUYOU_DATE, c.service);
            a->SetFieldFlag(SF_KYOUYOU_DATE, 1);
        }
        if (c.opening > 0)
            a->SetAmount(SF_KISYU_BOKA, c.opening);
    }
    ASSERT_TRUE(w.recalc());
    w.list->RecalcAllForInterim(&w.attrs, &w.life);
    for (int i = 0; i < int(std::size(kInterimCases)); ++i) {
        const InterimCase &c = kInterimCases[i];
        SCOPED_TRACE(c.name);
        const CSisanData &a = w.asset(i);
        EXPECT_EQ(a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), c.months);
        EXPECT_EQ(a.GetInt(SF_TOUKI_TSUKISUU), c.denominator);
        EXPECT_EQ(a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), c.amount);
        EXPECT_EQ(a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU), c.taken);
    }
}

TEST(SisanInterim, LumpSumSixMonthsEndTheDayBeforeTheSeventhMonthsStart)
{
    // A period from the 16th: the six months run to 15 July.
    EngineWorld w(20230116, 20240115);
    w.addKind(kLumpSum, kKind + 2, 10, 1, 0, 0, 1);
    for (int acquired : {20230715, 20230716}) {
        CSisanData *a = w.addAsset(kLumpSum, acquired, 360000);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 6);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    }
    ASSERT_TRUE(w.recalc());
    w.list->RecalcAllForInterim(&w.attrs, &w.life);
    EXPECT_EQ(w.asset(0).GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 6);
    EXPECT_EQ(w.asset(0).GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 60000);
    EXPECT_EQ(w.asset(1).GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 0);
    EXPECT_EQ(w.asset(1).GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 0);
}

// A printed amount or rate ("1,234", "(1,234)", "0.334") as a number.
double number(const char *text)
{
    return QString::fromLatin1(text).remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')')).toDouble();
}

int thousandths(const char *text)
{
    return int(std::lround(number(text) * 1000));
}

// Each asset alone in a session of its own fiscal year, recomputed for the
// year and then for the six months as the interim return does: the engine
// takes what the law gives (see TeiritsuInterimCases.h), and its figures
// are the ones Schedule 16 prints.
TEST(SisanInterim, DecliningBalanceTakesTheYearsRatesHalvedAndJudgesTheSwitchOnTheYearsRate)
{
    for (const TeiritsuInterim::Case &c : TeiritsuInterim::kCases) {
        SCOPED_TRACE(c.name);
        EngineWorld w(c.start, c.end);
        w.addKind(kTeiritsu, kKind + 1, c.life, 2);
        CSisanData *a = w.addAsset(kTeiritsu, c.acquired, c.cost);
        if (c.opening > 0)
            a->SetAmount(SF_KISYU_BOKA, c.opening);
        if (c.fixedCost > 0)
            a->SetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, c.fixedCost);
        ASSERT_TRUE(w.recalc());
        ASSERT_EQ(a->GetTeiritsuSyubetsu(), c.kind);
        w.list->RecalcAllForInterim(&w.attrs, &w.life);
        EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), c.held);
        EXPECT_EQ(a->GetInt(SF_TOUKI_TSUKISUU), 6);
        const TeiritsuInterimFigures y = GetTeiritsuInterimFigures(*a);
        EXPECT_EQ(y.annualRate, thousandths(c.annualRate));
        EXPECT_EQ(y.rate, thousandths(c.rate));
        EXPECT_EQ(y.judged, number(c.judged));
        EXPECT_EQ(y.prorated, number(c.adjusted));
        EXPECT_EQ(y.guarantee, number(c.guarantee));
        EXPECT_EQ(y.revised, c.revised);
        const double amount = number(c.line33);
        EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), amount);
        EXPECT_EQ(a->GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU), amount);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), amount);
        EXPECT_EQ(a->GetInterimRate(), thousandths(c.revised ? c.revisedRate : c.rate));
    }
}

TEST(SisanCheckCode, OnSiteDisposalKeepingAValueIsConsistent)
{
    EngineWorld w(20230401, 20240331);
    w.addKind(kTeigaku, kKind, 10, 1, 0, 0, 1);
    struct Case {
        double disposalValue;
        double closing;
    };
    const Case cases[] = {{30000, 30000}, {0, 0}};
    for (int i = 0; i < int(std::size(cases)); ++i)
        w.addAsset(kTeigaku, 20200401, 1000000)->SetAmount(SF_KISYU_BOKA, 700000);
    ASSERT_TRUE(w.recalc());
    for (int i = 0; i < int(std::size(cases)); ++i)
        w.asset(i).SplitByQuantity(&w.attrs, &w.life, false, false, 20231001, 4, false, 1, 1, cases[i].disposalValue);
    w.list->RefreshCheckCodes();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.asset(i).GetInt(SF_GENSYOU_RIYUU), 4);
        EXPECT_EQ(w.asset(i).GetAmount(SF_KIMATSU_BOKA), cases[i].closing);
        EXPECT_EQ(w.asset(i).GetCheckCode(), 0);
    }
    // The other checks still hold for an on-site disposal.
    w.asset(1).SetInt(SF_ZOUKA_SYOUKYAKU_RITSU, 101);
    EXPECT_EQ(w.asset(1).ComputeCheckCode(), -10390);
}

} // namespace
