// SPDX-License-Identifier: GPL-3.0-or-later
// Interim months of lump-sum assets beside 定額/定率 assets, the 定率法
// figures of the six months, and the check codes of on-site disposals.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include <QString>
#include <QStringList>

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
// (200%): 6-month rate 0.100; lump-sum: cost x months / 36, the months of
// an earlier year's pool the six deemed a fiscal year, those of the pool
// put to use within them the fiscal year's 12 (法人税法施行令 第150条の2
// 第1項).
const InterimCase kInterimCases[] = {
    {"teigaku in the first month", kTeigaku, 20230401, -1, 1200000, 0, 6, 6, 60000, 60000},
    {"teigaku on the last day of the six months", kTeigaku, 20230930, -1, 1200000, 0, 1, 6, 10000, 10000},
    {"teigaku after the six months", kTeigaku, 20231001, -1, 1200000, 0, 0, 6, 0, 0},
    {"teiritsu after the six months", kTeiritsu, 20231001, -1, 1000000, 0, 0, 6, 0, 0},
    // 180,000 from June 2021: 60,000 in each of the two years before.
    {"lump sum of an earlier year", kLumpSum, 20210601, -1, 180000, 60000, 6, 36, 30000, 30000},
    {"lump sum in the first month", kLumpSum, 20230401, -1, 180000, 0, 12, 36, 60000, 60000},
    {"lump sum on the last day of the six months", kLumpSum, 20230930, -1, 180000, 0, 12, 36, 60000, 60000},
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
    // A period from the 16th: the six months run to 15 July. The pool put
    // to use on their last day takes the year's 12 months.
    EngineWorld w(20230116, 20240115);
    w.addKind(kLumpSum, kKind + 2, 10, 1, 0, 0, 1);
    for (int acquired : {20230715, 20230716}) {
        CSisanData *a = w.addAsset(kLumpSum, acquired, 360000);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 6);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    }
    ASSERT_TRUE(w.recalc());
    w.list->RecalcAllForInterim(&w.attrs, &w.life);
    EXPECT_EQ(w.asset(0).GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 12);
    EXPECT_EQ(w.asset(0).GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 120000);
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

// Months of use counted by the calendar, a part of a month counting as one
// (法人税法施行令 第59条第2項), from the day of first use: a month from the
// 31st ends on the last day of a month without a 31st (民法 第143条第2項), so
// 5/31 to 9/30 is four whole months and 8/31 to 9/30 one. The six months
// and the year count alike. Only a first use on a day that the last month
// lacks counts fewer than the months it touches (the 31st before a 30
// September end; the 30th or 31st before a 29 February end).
// Amounts: cost × the six months' rate (200 % life 5: 0.400 → 0.200; 定額法
// life 14: 0.072 → 0.036) × months / 6.
TEST(SisanInterim, MonthsOfUseAreCountedByTheCalendarAsTheYearCountsThem)
{
    struct Case {
        const char *name;
        int start, end;
        int account, life, firstUse;
        int months;     // of the six
        double amount;  // 算出償却額 of the six months
        int yearMonths; // 当期償却月数 of the year
    };
    const Case cases[] = {
        {"200% 5y from 5/31: four months", 20240401, 20250331, kTeiritsu, 5, 20240531, 4, 133333, 11},
        {"200% 5y from 5/30", 20240401, 20250331, kTeiritsu, 5, 20240530, 5, 166666, 11},
        {"200% 5y from 5/20", 20240401, 20250331, kTeiritsu, 5, 20240520, 5, 166666, 11},
        {"200% 5y from 5/1", 20240401, 20250331, kTeiritsu, 5, 20240501, 5, 166666, 11},
        {"200% 5y from 7/31: two months", 20240401, 20250331, kTeiritsu, 5, 20240731, 2, 66666, 9},
        {"定額 14y from 8/31: one month", 20240401, 20250331, kTeigaku, 14, 20240831, 1, 6000, 8},
        {"定額 14y from 8/20", 20240401, 20250331, kTeigaku, 14, 20240820, 2, 12000, 8},
        {"定額 14y from 9/30", 20240401, 20250331, kTeigaku, 14, 20240930, 1, 6000, 7},
        // Six months ending on 2024-02-29: from 1/31, one month ends on it.
        {"a year from 9/1, from 1/31", 20230901, 20240831, kTeiritsu, 5, 20240131, 1, 33333, 8},
        {"a year from 9/1, from 1/29", 20230901, 20240831, kTeiritsu, 5, 20240129, 2, 66666, 8},
        // A year from 8/31: its six months end on the last day of February.
        {"a year from 8/31, from 2/29", 20230831, 20240830, kTeiritsu, 5, 20240229, 1, 33333, 7},
        {"a year from 8/31, from 9/15", 20230831, 20240830, kTeiritsu, 5, 20230915, 6, 200000, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld w(c.start, c.end);
        w.addKind(c.account, kKind, c.life, c.account == kTeiritsu ? 2 : 1, 0, 0, 1);
        CSisanData *a = w.addAsset(c.account, c.firstUse, 1000000);
        ASSERT_TRUE(w.recalc());
        EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), c.yearMonths);
        w.list->RecalcAllForInterim(&w.attrs, &w.life);
        EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), c.months);
        EXPECT_EQ(a->GetInt(SF_TOUKI_TSUKISUU), 6);
        EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), c.amount);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), c.amount);
    }
}

// Every value of an asset: what a form or statement could read of it.
QStringList everyValue(const CSisanData &a)
{
    QStringList values;
    for (int f = 0; f < CSisanData::kFieldCount; ++f) {
        if (f == SF_SISAN_CODE)
            continue;
        values << QStringLiteral("%1: %2 %3 %4 %5").arg(f).arg(a.GetInt(f)).arg(a.GetAmount(f), 0, 'f', 2)
                                                     .arg(a.GetText(f)).arg(a.GetFieldFlag(f));
    }
    for (int f : {SF_FUTSUU_SYOUKYAKU_GENDOGAKU, SF_TOUKI_SYOUKYAKU_GENDOGAKU, SF_TOUKI_SYOUKYAKUGAKU})
        values << QStringLiteral("%1 part: %2").arg(f).arg(a.GetChinpuka(f), 0, 'f', 2);
    return values;
}

// An asset disposed of after the six months is held on their last day: its
// six months are those of the same asset without the disposal, value for
// value. The 200 % asset of life 5 bought for 500,000 on
// 2020-04-01 (200,000, 120,000, 72,000, then 54,000 on the revised cost
// 108,000) opens 2024 at 54,000 and takes 108,000 × 0.250 = 27,000 in the
// six months, closing them at 27,000, whether or not the year of its sale
// is depreciated.
TEST(SisanInterim, ADisposalAfterTheSixMonthsHasNoPartInThem)
{
    struct Case {
        const char *name;
        int account, life, acquired;
        double cost, opening, fixedCost;
        int disposed, reason;
        bool depreciateInYear;
        double taken, closing; // of the six months
    };
    const Case cases[] = {
        {"200% 5y sold on 12/20, its year depreciated", kTeiritsu, 5, 20200401, 500000, 54000, 108000, 20241220,
         2, true, 27000, 27000},
        {"200% 5y sold on 12/20", kTeiritsu, 5, 20200401, 500000, 54000, 108000, 20241220, 2, false, 27000, 27000},
        {"200% 5y scrapped on site on 10/1", kTeiritsu, 5, 20200401, 500000, 54000, 108000, 20241001, 4, false,
         27000, 27000},
        // 1,000,000 × 0.050 for the six months.
        {"定額 10y scrapped on the year's last day", kTeigaku, 10, 20220401, 1000000, 800000, 0, 20250331, 1,
         false, 50000, 750000},
        // 180,000 × 6/36.
        {"lump sum of an earlier year sold on 10/1", kLumpSum, 10, 20230601, 180000, 120000, 0, 20241001, 2, false,
         30000, 90000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld w(20240401, 20250331);
        w.addKind(c.account, kKind, c.life, c.account == kTeiritsu ? 2 : c.account == kTeigaku ? 1 : 6, 0, 0, 1);
        CSisanData *held = w.addAsset(c.account, c.acquired, c.cost);
        CSisanData *sold = w.addAsset(c.account, c.acquired, c.cost);
        for (CSisanData *a : {held, sold}) {
            a->SetAmount(SF_KISYU_BOKA, c.opening);
            if (c.fixedCost > 0)
                a->SetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, c.fixedCost);
        }
        ASSERT_TRUE(w.recalc());
        sold->SplitByQuantity(&w.attrs, &w.life, false, false, c.disposed, c.reason, c.depreciateInYear, 1, 1, 30000);
        ASSERT_EQ(sold->GetInt(SF_GENSYOU_RIYUU), c.reason);
        w.list->RecalcAllForInterim(&w.attrs, &w.life);
        EXPECT_EQ(held->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), c.taken);
        EXPECT_EQ(held->GetAmount(SF_KIMATSU_BOKA), c.closing);
        EXPECT_EQ(everyValue(*sold).join(u'\n'), everyValue(*held).join(u'\n'));
    }
}

// A disposal within the six months is theirs: the months of use end on its
// day (a part of a month counting as one) and the asset closes them at
// nothing, as a disposal closes a year.
TEST(SisanInterim, ADisposalWithinTheSixMonthsEndsTheirMonthsOfUse)
{
    struct Case {
        int disposed;
        int months;
        double taken;
    };
    // 108,000 × 0.250 × months / 6.
    const Case cases[] = {{20240930, 6, 27000}, {20240715, 4, 18000}, {20240401, 1, 4500}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.disposed);
        EngineWorld w(20240401, 20250331);
        w.addKind(kTeiritsu, kKind, 5, 2, 0, 0, 1);
        CSisanData *a = w.addAsset(kTeiritsu, 20200401, 500000);
        a->SetAmount(SF_KISYU_BOKA, 54000);
        a->SetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, 108000);
        ASSERT_TRUE(w.recalc());
        a->SplitByQuantity(&w.attrs, &w.life, false, false, c.disposed, 2, true, 1, 1, 30000);
        w.list->RecalcAllForInterim(&w.attrs, &w.life);
        EXPECT_EQ(a->GetInt(SF_GENSYOU_RIYUU), 2);
        EXPECT_EQ(a->GetInt(SF_GENSYOU_DATE), c.disposed);
        EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), c.months);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), c.taken);
        EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 0);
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
