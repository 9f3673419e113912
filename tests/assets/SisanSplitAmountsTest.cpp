// SPDX-License-Identifier: GPL-3.0-or-later
// A part of an asset disposed of by quantity: every amount set for the
// whole quantity (typed over the computed value, or entered where nothing
// is computed) is divided between the two parts by units, as the cost is,
// and a disposed part that is not depreciated in the year of its disposal
// takes no depreciation, whatever amount was set for the year.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineWorld.h"
#include "assets/SisanData.h"

namespace {

constexpr int kSaleDate = 20240930;
constexpr int kSold = 2;
constexpr int kWhole = 7;

// 7 chairs of 426,700 (定額法, 5 years) put to use at the start of the year.
CSisanData *chairs(EngineWorld &w)
{
    w.addKind(kAccount, kKind, 5, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, w.start(), 426700, kWhole);
    a->SetInt(SF_KYOUYOU_DATE, w.start());
    w.recalc();
    return a;
}

void setAmount(EngineWorld &w, CSisanData &a, int field, double value)
{
    a.SetAmount(field, value);
    if (CSisanData::HasFieldFlag(field))
        a.SetFieldFlag(field, 1);
    a.RecalcAfterChange(field, &w.attrs, &w.life);
}

// The share of the sold units, rounded down as the cost's share is here.
double soldShare(double value)
{
    return std::floor(value * kSold / kWhole);
}

} // namespace

// Each amount a user can set, on its own: the sold part takes its units'
// share, the remaining part the rest, with する. (Before, both parts kept
// the whole amount: two assets depreciated or reported for one.)
TEST(SisanSplitSetAmounts, EachSetAmountIsDividedByUnits)
{
    struct Case {
        int field;
        const char *name;
        double value;
    };
    const Case cases[] = {
        {SF_ZANZON_KAGAKU, "残存価額", 42670},
        {SF_GENDO_ZANZON_KAGAKU, "償却可能限度残存価額", 21335},
        {SF_SYOUKYAKU_KISO_KAGAKU, "償却基礎価額", 400000},
        {SF_SANSYUTSU_SYOUKYAKUGAKU, "算出償却額", 80000},
        {SF_ZOUKA_SYOUKYAKUGAKU, "増加償却額", 7000},
        {SF_FUTSUU_SYOUKYAKU_GENDOGAKU, "普通償却限度額", 84000},
        {SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU, "割増・特別償却額", 10000},
        {SF_TOUKI_SYOUKYAKU_GENDOGAKU, "当期償却限度額", 95000},
        {SF_TOUKI_SYOUKYAKUGAKU, "当期償却額", 76806},
        {SF_TOUKI_SYOUKYAKU_FUSOKUGAKU, "当期償却不足額", 8534},
        {SF_TOUKI_SONKIN_NINYOUGAKU, "当期損金認容額", 3000},
        {SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU, "翌期に繰り越すべき償却不足額", 5000},
        {SF_TOUKI_KIRISUTE_FUSOKUGAKU, "当期に切り捨てる償却不足額", 1000},
        {SF_TYUUKO_SIHONTEKI_SISYUTSU, "中古資産の資本的支出", 70000},
        {SF_TYUUKO_SAISYUTOKU_KAGAKU, "中古資産の再取得価額", 700000},
        {SF_WARIMASHI_GENDOGAKU, "割増・特別償却の限度額", 12000},
        {SF_SZEI_SYUTOKU_KAGAKU, "取得価額 (償却資産税)", 430000},
        {SF_ZENNEN_HYOUKAGAKU, "前年1月1日の評価額", 350000},
        {SF_KOUJOGAKU_KASAN, "控除額の加算", 7000},
        {SF_TOUNEN_HYOUKAGAKU, "当年1月1日の評価額", 300000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld w(20240401, 20250331);
        CSisanData *a = chairs(w);
        setAmount(w, *a, c.field, c.value);
        ASSERT_EQ(a->GetAmount(c.field), c.value) << "the engine keeps a set amount";
        CSisanData *part =
            a->SplitByQuantity(&w.attrs, &w.life, false, true, kSaleDate, 2, true, kWhole, kSold, 100000);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetAmount(c.field), soldShare(c.value));
        EXPECT_EQ(a->GetAmount(c.field), c.value - soldShare(c.value));
        // Still the user's amounts: the engine does not overwrite them.
        EXPECT_EQ(part->GetFieldFlag(c.field), a->GetFieldFlag(c.field));
    }
}

// 当期償却額 set at 90 % (一括修正) or typed, 2 of 7 sold: with しない the
// sold part takes 0 and the rest keeps only its units' share; with する
// the share of each follows its units. Never more than the whole had.
TEST(SisanSplitSetAmounts, TheSetDepreciationOfTheYearIsNeverTakenTwice)
{
    struct Case {
        const char *name;
        bool kojin;
        bool depreciate;
        double sold, remaining;
    };
    const double set = 76806; // 90 % of 85,340
    const Case cases[] = {
        {"法人, しない", false, false, 0, set - soldShare(set)},
        {"法人, する", false, true, soldShare(set), set - soldShare(set)},
        {"個人, しない", true, false, 0, set - soldShare(set)},
        {"個人, する", true, true, soldShare(set), set - soldShare(set)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A sole proprietor's year is the calendar year.
        EngineWorld w(c.kojin ? 20240101 : 20240401, c.kojin ? 20241231 : 20250331, c.kojin);
        CSisanData *a = chairs(w);
        ASSERT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 85340);
        setAmount(w, *a, SF_TOUKI_SYOUKYAKUGAKU, set);
        CSisanData *part = a->SplitByQuantity(&w.attrs, &w.life, false, true, kSaleDate, 2, c.depreciate, kWhole,
                                              kSold, 100000);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), c.sold);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), c.remaining);
        EXPECT_LE(part->GetAmount(SF_TOUKI_SYOUKYAKUGAKU) + a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), set);
        if (!c.depreciate) {
            // Not depreciated: what it was worth at the start is what is
            // disposed of, and nothing of it is carried on.
            EXPECT_EQ(part->GetAmount(SF_SYOBUN_BOKA), part->GetAmount(SF_SYUTOKU_KAGAKU));
            EXPECT_EQ(part->GetAmount(SF_KIMATSU_BOKA), 0);
        }
    }
}

// The whole asset sold with しない after 当期償却額 was set: no
// depreciation in the year (before, the set amount stayed).
TEST(SisanSplitSetAmounts, AWholeDisposalWithoutDepreciationDropsTheSetAmount)
{
    for (bool kojin : {false, true}) {
        SCOPED_TRACE(kojin ? "個人" : "法人");
        EngineWorld w(kojin ? 20240101 : 20240401, kojin ? 20241231 : 20250331, kojin);
        CSisanData *a = chairs(w);
        setAmount(w, *a, SF_TOUKI_SYOUKYAKUGAKU, 76806);
        if (kojin)
            setAmount(w, *a, SF_SANSYUTSU_SYOUKYAKUGAKU, 80000);
        EXPECT_EQ(a->SplitByQuantity(&w.attrs, &w.life, false, false, kSaleDate, 2, false, kWhole, kWhole, 300000),
                  nullptr);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
        EXPECT_EQ(a->GetAmount(SF_SYOBUN_BOKA), 426700);
        if (kojin) {
            EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 0);
            EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 0);
        }
    }
    // With する the set amount stands.
    EngineWorld w(20240401, 20250331);
    CSisanData *a = chairs(w);
    setAmount(w, *a, SF_TOUKI_SYOUKYAKUGAKU, 76806);
    a->SplitByQuantity(&w.attrs, &w.life, false, false, kSaleDate, 2, true, kWhole, kWhole, 300000);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 76806);
}
