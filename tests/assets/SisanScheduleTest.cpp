// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-life schedules: one asset run year by year through the roll-forward
// and the recalculation, against schedules worked out by hand from the law
// (減価償却資産の耐用年数等に関する省令 別表第七〜第十, 法人税法施行令 第48条・
// 第48条の2・第133条の2, 所得税法施行令 第120条の2).
#include <gtest/gtest.h>

#include <vector>

#include "EngineWorld.h"
#include "assets/AssetEnums.h"

namespace {

struct YearRow {
    int year;
    double opening;
    double depreciation;
    double closing;
};


double openingOf(const CSisanData &a, const EngineWorld &w)
{
    const int acquired = a.GetInt(SF_SYUTOKU_DATE);
    return acquired >= w.start() && acquired <= w.end() ? a.GetAmount(SF_SYUTOKU_KAGAKU)
                                                        : a.GetAmount(SF_KISYU_BOKA);
}

void expectSchedule(EngineWorld &w, const std::vector<YearRow> &rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            w.rollForward();
        const YearRow &r = rows[i];
        SCOPED_TRACE(testing::Message() << "fiscal year " << r.year);
        const CSisanData &a = w.asset();
        EXPECT_EQ(w.start() / 10000, r.year);
        EXPECT_EQ(openingOf(a, w), r.opening);
        EXPECT_EQ(a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU), r.depreciation);
        EXPECT_EQ(a.GetAmount(SF_KIMATSU_BOKA), r.closing);
        EXPECT_EQ(a.GetAmount(SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU), a.GetAmount(SF_SYUTOKU_KAGAKU) - r.closing);
    }
}

TEST(SisanSchedule, DecliningBalance200Life10SwitchesToRevisedRate)
{
    // Rate 0.200, revised rate 0.250, guarantee 1,000,000 x 0.06552 = 65,520:
    // the seventh year's 52,428 falls under it, so 262,144 x 0.250 from then
    // on, and the last year stops at the memo value of 1 yen.
    EngineWorld w(20130401, 20140331);
    w.addKind(kAccount, kKind, 10, 2, 0, 0, 1);
    w.addAsset(kAccount, 20130401, 1000000);
    w.recalc();
    EXPECT_EQ(w.asset().GetTeiritsuSyubetsu(), 200);
    expectSchedule(w, {{2013, 1000000, 200000, 800000},
                       {2014, 800000, 160000, 640000},
                       {2015, 640000, 128000, 512000},
                       {2016, 512000, 102400, 409600},
                       {2017, 409600, 81920, 327680},
                       {2018, 327680, 65536, 262144},
                       {2019, 262144, 65536, 196608},
                       {2020, 196608, 65536, 131072},
                       {2021, 131072, 65536, 65536},
                       {2022, 65536, 65535, 1},
                       {2023, 1, 0, 1}});
    EXPECT_EQ(w.asset().GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU), 262144);
}

TEST(SisanSchedule, DecliningBalance250Life8)
{
    // Acquired before 2012-04-01: rate 0.313, revised 0.334, guarantee
    // 1,000,000 x 0.05111 = 51,110; 153,033 x 0.313 = 47,899 is under it.
    EngineWorld w(20100401, 20110331);
    w.addKind(kAccount, kKind, 8, 2, 0, 0, 1);
    w.addAsset(kAccount, 20100401, 1000000);
    w.recalc();
    EXPECT_EQ(w.asset().GetTeiritsuSyubetsu(), 250);
    expectSchedule(w, {{2010, 1000000, 313000, 687000},
                       {2011, 687000, 215031, 471969},
                       {2012, 471969, 147726, 324243},
                       {2013, 324243, 101488, 222755},
                       {2014, 222755, 69722, 153033},
                       {2015, 153033, 51113, 101920},
                       {2016, 101920, 51113, 50807},
                       {2017, 50807, 50806, 1},
                       {2018, 1, 0, 1}});
}

TEST(SisanSchedule, StraightLineLife5AcquiredMidYear)
{
    // 1,234,567 x 0.200 = 246,913.4 a year; 6 of 12 months in the first
    // year (October to March): 123,456; the sixth year takes what is left
    // above the memo value.
    EngineWorld w(20200401, 20210331);
    w.addKind(kAccount, kKind, 5, 1, 0, 0, 1);
    w.addAsset(kAccount, 20201015, 1234567);
    w.recalc();
    EXPECT_EQ(w.asset().GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 6);
    EXPECT_EQ(w.asset().GetInt(SF_TOUKI_TSUKISUU), 12);
    expectSchedule(w, {{2020, 1234567, 123456, 1111111},
                       {2021, 1111111, 246913, 864198},
                       {2022, 864198, 246913, 617285},
                       {2023, 617285, 246913, 370372},
                       {2024, 370372, 246913, 123459},
                       {2025, 123459, 123458, 1},
                       {2026, 1, 0, 1}});
}

TEST(SisanSchedule, OldDecliningBalanceReachesFivePercentThenSixtyMonths)
{
    // 旧定率法 life 5 (0.369) until the book value reaches 5% of the cost
    // (50,000), then (50,000 - 1) over 60 months: 9,999 a year, the yen
    // lost by flooring in a sixth year (法人税法施行令 第61条第2項).
    EngineWorld w(20040401, 20050331);
    w.addKind(kAccount, kKind, 5, 2, 10, 5, 1);
    w.addAsset(kAccount, 20040401, 1000000);
    w.recalc();
    EXPECT_EQ(w.asset().GetMethodClass(), 7);
    EXPECT_EQ(w.asset().GetAmount(SF_GENDO_ZANZON_KAGAKU), 50000);
    expectSchedule(w, {{2004, 1000000, 369000, 631000},
                       {2005, 631000, 232839, 398161},
                       {2006, 398161, 146921, 251240},
                       {2007, 251240, 92707, 158533},
                       {2008, 158533, 58498, 100035},
                       {2009, 100035, 36912, 63123},
                       {2010, 63123, 13123, 50000},
                       {2011, 50000, 9999, 40001},
                       {2012, 40001, 9999, 30002},
                       {2013, 30002, 9999, 20003},
                       {2014, 20003, 9999, 10004},
                       {2015, 10004, 9999, 5},
                       {2016, 5, 4, 1},
                       {2017, 1, 0, 1}});
    EXPECT_EQ(w.asset().GetMethodClass(), 8);
}

TEST(SisanSchedule, LumpSumAssetOverThreeYears)
{
    // 一括償却資産: cost x 12 / 36 a year whatever the month of acquisition,
    // written off to 0.
    EngineWorld w(20230401, 20240331);
    CSisanData *a = w.addAsset(kAccount, 20230710, 180000);
    a->SetInt(SF_SYOUKYAKU_HOUHOU, int(SyoukyakuHouhou::Ikkatsu));
    a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    w.recalc();
    EXPECT_EQ(w.asset().GetText(SF_TOUROKU_NAIYOU), QStringLiteral("一"));
    expectSchedule(w, {{2023, 180000, 60000, 120000},
                       {2024, 120000, 60000, 60000},
                       {2025, 60000, 60000, 0},
                       {2026, 0, 0, 0}});
}

TEST(SisanSchedule, SoleProprietorPrivateShareDisposedInThirdYear)
{
    // Calendar years; 定額法 life 6 (0.167): 2,400,000 x 0.167 = 400,800 a
    // year, 9 months in 2022 (April to December) and 9 in 2024 until the
    // sale in September. 70% business use: 必要経費 is 70% of each year's
    // depreciation; the whole depreciation reduces the book value.
    EngineWorld w(20220101, 20221231, true);
    w.addKind(kAccount, kKind, 6, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20220410, 2400000);
    a->SetInt(SF_WARIAI_EIGYOU, 700);
    a->SetInt(SF_WARIAI_FUDOUSAN, 0);
    a->SetInt(SF_WARIAI_NOUGYOU, 0);
    w.recalc();
    EXPECT_EQ(w.asset().GetInt(SF_WARIAI_KAJI), 300);
    EXPECT_EQ(w.asset().GetInt(SF_KYOUYOU_DATE), 20220410);
    expectSchedule(w, {{2022, 2400000, 300600, 2099400}, {2023, 2099400, 400800, 1698600}});
    EXPECT_EQ(w.asset().GetAmount(SF_SANNYUUGAKU_EIGYOU), 280560);
    w.rollForward();
    w.asset().SplitByQuantity(&w.attrs, &w.life, false, false, 20240920, int(GensyouRiyuu::Baikyaku), true, 1, 1,
                              1000000);
    const CSisanData &sold = w.asset();
    EXPECT_EQ(sold.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 9);
    EXPECT_EQ(sold.GetAmount(SF_KISYU_BOKA), 1698600);
    EXPECT_EQ(sold.GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 300600);
    EXPECT_EQ(sold.GetAmount(SF_SANNYUUGAKU_EIGYOU), 210420);
    EXPECT_EQ(sold.GetAmount(SF_SYOBUN_BOKA), 1398000);
    EXPECT_EQ(sold.GetAmount(SF_JOBAIKYAKU_SONEKI), -398000);
    EXPECT_EQ(sold.GetAmount(SF_KIMATSU_BOKA), 0);
    EXPECT_EQ(sold.GetText(SF_TOUROKU_NAIYOU), QStringLiteral("売"));
}

TEST(SisanSchedule, SoleProprietorFirstYearDeductibleShare)
{
    EngineWorld w(20220101, 20221231, true);
    w.addKind(kAccount, kKind, 6, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20220410, 2400000);
    a->SetInt(SF_WARIAI_EIGYOU, 700);
    a->SetInt(SF_WARIAI_FUDOUSAN, 0);
    a->SetInt(SF_WARIAI_NOUGYOU, 0);
    w.recalc();
    // 300,600 x 70% = 210,420; the private 30% is not an expense.
    EXPECT_EQ(w.asset().GetAmount(SF_SANNYUUGAKU_EIGYOU), 210420);
    EXPECT_EQ(w.asset().GetAmount(SF_SANNYUUGAKU_FUDOUSAN), 0);
}

} // namespace
