// SPDX-License-Identifier: GPL-3.0-or-later
// A sole proprietor's 供用年月日 typed apart from his 取得年月日 (the dialog
// marks it typed) in the engine, over calendar years and the roll into the
// next: the year and the months of first use decide what each year takes
// (租税特別措置法 第28条の2 第1項 「その業務の用に供した年分」; 所得税法施行令
// 第132条 第1項, 第139条 第1項 「その業務の用に供した年以後三年間」), the
// acquisition date decides the old or the current rules of the method
// (所得税法施行令 第120条, 第120条の2) and the limit of one 少額 unit. An
// asset whose 供用年月日 was never typed goes on following its 取得年月日.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "assets/SisanData.h"

namespace {

// An asset of the sole proprietor's register, first used on firstUse as
// typed in the dialog; the method chosen there when method is not -1.
CSisanData *soleAsset(EngineWorld &w, int acquired, int firstUse, double cost, int method = -1)
{
    CSisanData *a = w.addAsset(kAccount, acquired, cost);
    a->SetInt(SF_KYOUYOU_DATE, firstUse);
    a->SetFieldFlag(SF_KYOUYOU_DATE, 1);
    if (method != -1) {
        a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    }
    return a;
}

struct Year {
    int months;     // 当期償却月数
    double opening; // 期首帳簿価額 (0 in the year of acquisition)
    double taken;   // 本年分の償却費合計
    double closing; // 期末帳簿価額
};

Year yearOf(const CSisanData &a)
{
    return {a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), a.GetAmount(SF_KISYU_BOKA),
            a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), a.GetAmount(SF_KIMATSU_BOKA)};
}

void expectYear(const CSisanData &a, const Year &e)
{
    const Year y = yearOf(a);
    EXPECT_EQ(y.months, e.months);
    EXPECT_EQ(y.opening, e.opening);
    EXPECT_EQ(y.taken, e.taken);
    EXPECT_EQ(y.closing, e.closing);
}

} // namespace

// 令和7年: a 290,000 少額 asset bought on 12月20日 and first used on 令和8年
// 1月10日 takes nothing in 2025 and closes at its cost; ten of 290,000 used
// in 2025 hold that year's 3,000,000 (100,000 left), the late one only
// 2026's (3,000,000 − 290,000). 2026 takes its whole cost, 2027 nothing.
TEST(SoleFirstUse, SmallAssetIsDeductedInTheYearOfFirstUse)
{
    EngineWorld w(20250101, 20251231, true);
    w.addKind(kAccount, kKind, 5, 1, 0, 0, 1);
    CSisanData *late = soleAsset(w, 20251220, 20260110, 290000, 8);
    for (int i = 0; i < 10; ++i)
        soleAsset(w, 20250301 + 100 * i, 20250301 + 100 * i, 290000, 8);
    w.recalc();
    {
        SCOPED_TRACE("2025, the year of acquisition");
        EXPECT_EQ(late->GetInt(SF_KYOUYOU_DATE), 20260110);
        expectYear(*late, {0, 0, 0, 290000});
        EXPECT_EQ(late->GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 0);
        expectYear(w.asset(1), {0, 0, 290000, 0});
        EXPECT_EQ(w.asset(1).GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 100000);
    }
    w.rollForward();
    w.recalc();
    {
        SCOPED_TRACE("2026, the year of first use");
        EXPECT_EQ(w.asset(0).GetInt(SF_KYOUYOU_DATE), 20260110);
        expectYear(w.asset(0), {0, 290000, 290000, 0});
        EXPECT_EQ(w.asset(0).GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 2710000);
        expectYear(w.asset(1), {0, 0, 0, 0});
    }
    w.rollForward();
    w.recalc();
    {
        SCOPED_TRACE("2027");
        expectYear(w.asset(0), {0, 0, 0, 0});
    }
}

// Straight line (定額法, 5 years: 0.200) and 一括償却 (the total over three
// years from the year of first use): the months and the years count from
// the day of first use, the rate and the rules from the day of purchase.
TEST(SoleFirstUse, MonthsAndYearsCountFromFirstUse)
{
    EngineWorld w(20250101, 20251231, true);
    w.addKind(kAccount, kKind, 5, 1, 0, 0, 1);
    CSisanData *december = soleAsset(w, 20251215, 20260105, 1200000);
    CSisanData *march = soleAsset(w, 20250310, 20250901, 1200000);
    CSisanData *lump = soleAsset(w, 20251215, 20260105, 180000, 6);
    w.recalc();
    {
        SCOPED_TRACE("2025");
        expectYear(*december, {0, 0, 0, 1200000});
        expectYear(*march, {4, 0, 80000, 1120000}); // September to December
        EXPECT_EQ(lump->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 0);
        EXPECT_EQ(lump->GetAmount(SF_KIMATSU_BOKA), 180000);
    }
    const double lumpTaken[] = {60000, 60000, 60000, 0};
    const double lumpClosing[] = {120000, 60000, 0, 0};
    for (int year = 0; year < 4; ++year) {
        SCOPED_TRACE(2026 + year);
        w.rollForward();
        w.recalc();
        if (year == 0)
            expectYear(w.asset(0), {12, 1200000, 240000, 960000});
        EXPECT_EQ(w.asset(2).GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), lumpTaken[year]);
        EXPECT_EQ(w.asset(2).GetAmount(SF_KIMATSU_BOKA), lumpClosing[year]);
    }
}

// Bought on 2007-03-20 and first used on 2007-04-10: the sole proprietor's
// asset keeps the old rules (旧定額法) of its acquisition date.
TEST(SoleFirstUse, OldRulesGoByTheAcquisitionDate)
{
    EngineWorld w(20070101, 20071231, true);
    w.addKind(kAccount, kKind, 5, 1, 10, 5, 1);
    CSisanData *a = soleAsset(w, 20070320, 20070410, 1000000, 1);
    CSisanData *b = soleAsset(w, 20070401, 20070410, 1000000, 1);
    w.recalc();
    EXPECT_EQ(a->GetMethodClass(), 4); // 旧定額法
    EXPECT_EQ(b->GetMethodClass(), 3); // 定額法
    EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 9); // April to December
}

// The usual entry and a stored asset without a typed 供用年月日: the date
// follows 取得年月日 (one without any is filled in, one never typed is put
// back) and every figure is that of an asset first used when bought.
TEST(SoleFirstUse, UntypedFirstUseFollowsTheAcquisitionDate)
{
    EngineWorld w(20250101, 20251231, true);
    w.addKind(kAccount, kKind, 5, 1, 0, 0, 1);
    CSisanData *none = w.addAsset(kAccount, 20251215, 1200000);
    CSisanData *untyped = w.addAsset(kAccount, 20251215, 1200000);
    untyped->SetInt(SF_KYOUYOU_DATE, 20260105);
    CSisanData *small = w.addAsset(kAccount, 20251220, 290000);
    small->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
    small->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    w.recalc();
    for (CSisanData *a : {none, untyped}) {
        EXPECT_EQ(a->GetInt(SF_KYOUYOU_DATE), 20251215);
        EXPECT_EQ(a->GetFieldFlag(SF_KYOUYOU_DATE), 0);
        expectYear(*a, {1, 0, 20000, 1180000});
    }
    EXPECT_EQ(small->GetInt(SF_KYOUYOU_DATE), 20251220);
    expectYear(*small, {0, 0, 290000, 0});
    // A new 取得年月日 carries the untyped date along.
    none->SetInt(SF_SYUTOKU_DATE, 20251101);
    none->RecalcAfterChange(SF_SYUTOKU_DATE, &w.attrs, &w.life);
    EXPECT_EQ(none->GetInt(SF_KYOUYOU_DATE), 20251101);
    expectYear(*none, {2, 0, 40000, 1160000});
    w.rollForward();
    w.recalc();
    expectYear(w.asset(2), {0, 0, 0, 0});
}
