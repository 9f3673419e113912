// SPDX-License-Identifier: GPL-3.0-or-later
// Disposal and split, check codes, replay from acquisition, the interim
// recomputation, the roll-forward's carried values and the asset-tax
// evaluation.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineWorld.h"
#include "session/AppData.h"
#include "assets/AssetEnums.h"
#include "assets/SisanEngine.h"

namespace {


// Each case builds an EngineWorld for one accounting period, registers depreciation kinds and
// assets in it, and usually runs recalc so that the records are consistent before the operation
// under test. Amounts are then compared with values worked out by hand. The period lives in the
// shared AppData, which the replay and the roll-forward cases depend on. After a roll-forward the
// asset is fetched again from the world instead of being read through the earlier pointer.
TEST(SisanDisposal, SplitThreeOfTenUnits)
{
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20230401, 1000000, 10);
    w.recalc();
    // Of 10 units 3 are sold for 250,000. The part takes 3/10 of the cost, 300,000, and the result
    // is 250,000 - 300,000 = -50,000.
    CSisanData *part = a->SplitByQuantity(&w.attrs, &w.life, false, true, 20230930, 2, false, 10, 3, 250000);
    // Stops before the pointer is used, because a disposal of the whole asset returns null.
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(w.list->GetCount(), 2);
    EXPECT_EQ(part->GetAmount(SF_SYUTOKU_KAGAKU), 300000);
    EXPECT_EQ(a->GetAmount(SF_SYUTOKU_KAGAKU), 700000);
    EXPECT_EQ(part->GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU), 300000);
    EXPECT_EQ(a->GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU), 700000);
    EXPECT_EQ(part->GetInt(SF_SUURYOU), 3);
    EXPECT_EQ(a->GetInt(SF_SUURYOU), 7);
    EXPECT_EQ(part->GetInt(SF_SISAN_CODE), 2);
    // The part gets the next free code and remembers the asset it was split from.
    EXPECT_EQ(part->GetInt(SF_JOBAIKYAKU_MOTO_CODE), a->GetInt(SF_SISAN_CODE));
    EXPECT_EQ(part->GetInt(SF_GENSYOU_RIYUU), 2);
    EXPECT_EQ(part->GetInt(SF_GENSYOU_DATE), 20230930);
    EXPECT_EQ(part->GetText(SF_TOUROKU_NAIYOU), QStringLiteral("売"));
    // Not depreciated in the year of sale: the whole cost is the book value sold.
    EXPECT_EQ(part->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
    EXPECT_EQ(part->GetAmount(SF_SYOBUN_BOKA), 300000);
    EXPECT_EQ(part->GetAmount(SF_JOBAIKYAKU_SONEKI), -50000);
    EXPECT_EQ(part->GetAmount(SF_KIMATSU_BOKA), 0);
    // The remaining 700,000 is depreciated for the full year: 700,000 x 0.100 = 70,000.
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 70000);
    EXPECT_EQ(a->GetInt(SF_GENSYOU_RIYUU), 0);
    EXPECT_EQ(a->m_nPendingMotoCode, -1);
}

TEST(SisanDisposal, WholeDisposalDepreciatedUntilTheSale)
{
    // 1,000,000 at 0.100 for April to September: 50,000.
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20200401, 1000000);
    a->SetAmount(SF_KISYU_BOKA, 700000);
    w.recalc();
    // With 1 of 1 units disposed of there is nothing to split, so the disposal is written to the
    // asset itself and null is returned.
    EXPECT_EQ(a->SplitByQuantity(&w.attrs, &w.life, true, false, 20230915, 1, true, 1, 1, 0), nullptr);
    // The month of the disposal counts in full, so 15 September still gives six months.
    EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 6);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 50000);
    EXPECT_EQ(a->GetAmount(SF_SYOBUN_BOKA), 650000);
    // 700,000 - 50,000 leaves 650,000, and with no proceeds all of it is a loss. Accumulated
    // depreciation is the cost less that value: 1,000,000 - 650,000 = 350,000.
    EXPECT_EQ(a->GetAmount(SF_JOBAIKYAKU_SONEKI), -650000);
    EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 0);
    EXPECT_EQ(a->GetAmount(SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU), 350000);
    EXPECT_EQ(a->GetText(SF_TOUROKU_NAIYOU), QStringLiteral("除"));
    // The state before the disposal was kept and can be put back.
    EXPECT_EQ(a->m_nPendingReason, 0);
    // The pending fields hold the state from before the disposal, so applying them undoes it.
    // Depreciation is worked out again for the whole year: 700,000 - 100,000 = 600,000. The
    // pending date is then emptied.
    a->ApplyDisposal(&w.attrs, &w.life);
    EXPECT_EQ(a->GetInt(SF_GENSYOU_RIYUU), 0);
    EXPECT_EQ(a->GetInt(SF_GENSYOU_DATE), -1);
    // 元資産コード is empty again (-1), as before the disposal, not 0.
    EXPECT_EQ(a->GetInt(SF_JOBAIKYAKU_MOTO_CODE), -1);
    EXPECT_EQ(a->GetAmount(SF_BAIKYAKU_KINGAKU), 0);
    EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 600000);
    EXPECT_EQ(a->m_nPendingDate, -1);
}

TEST(SisanDisposal, OnSiteDisposalKeepsTheSaleValue)
{
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20200401, 1000000);
    a->SetAmount(SF_KISYU_BOKA, 700000);
    a->SplitByQuantity(&w.attrs, &w.life, false, false, 20231001, 4, false, 1, 1, 30000);
    // Reason 4 leaves the given 30,000 as closing book value, where the sale and the removal above
    // close at 0.
    EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 30000);
    EXPECT_EQ(a->GetText(SF_TOUROKU_NAIYOU), QStringLiteral("有"));
}

TEST(SisanCheckCode, FirstFailedCheck)
{
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    for (int i = 0; i < 7; ++i)
        w.addAsset(kAccount, 20230401, 600000, 2);
    // The records are made consistent first, then each of six assets is spoiled in one way, so
    // every code can be traced to a single cause.
    w.recalc();
    // Assets 0 and 1 now share a code, but only the later one is reported. Asset 0 keeps check
    // code 0.
    w.asset(1).SetInt(SF_SISAN_CODE, w.asset(0).GetInt(SF_SISAN_CODE));
    w.asset(2).SetInt(SF_SISAN_CODE, -1);
    w.asset(3).SetInt(SF_SYOUKYAKU_HOUHOU, 8);
    w.asset(4).SetInt(SF_SUURYOU, 0);
    w.asset(5).SetInt(SF_HANKANHI, 50);
    // One day after the end of the period.
    w.asset(6).SetInt(SF_SYUTOKU_DATE, 20240401);
    w.list->RefreshCheckCodes();
    const int expected[] = {0, -10040, -10010, -10140, -10120, -10260, -10100};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.asset(i).GetCheckCode(), expected[i]);
    }
    // This record belongs to no list and has nothing but a code. It passes the code check and
    // stops at another one, so the check also works without an owner.
    CSisanData loose;
    loose.SetInt(SF_SISAN_CODE, 5);
    EXPECT_EQ(loose.ComputeCheckCode(), -10020);
    // 定率法 past the guarantee amount needs its revised cost.
    CSisanData *declining = w.addAsset(kAccount + 1, 20150401, 1000000);
    // The kind is registered after its asset, so the account and date changes are replayed below
    // to bring the kind's values into the record.
    w.addKind(kAccount + 1, kKind + 1, 10, 2, 0, 0, 1);
    // 200,000 x 0.200 = 40,000 is below the guarantee amount of 1,000,000 x 0.06552 = 65,520, so
    // the revised rate applies.
    declining->SetAmount(SF_KISYU_BOKA, 200000);
    declining->RecalcAfterChange(SF_KANJOU_KAMOKU, &w.attrs, &w.life);
    declining->RecalcAfterChange(SF_SYUTOKU_DATE, &w.attrs, &w.life);
    EXPECT_TRUE(declining->UsesKaiteiRate());
    EXPECT_EQ(declining->ComputeCheckCode(), -10210);
    // The book value after six full years at 0.200: 1,000,000 x 0.8 to the sixth power.
    declining->SetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, 262144);
    EXPECT_EQ(declining->ComputeCheckCode(), 0);
}

TEST(SisanReplay, FromAcquisitionToThePeriod)
{
    // 定額法 life 5, 1,200,000 from 2019-06-01: 200,000 (10 months), then
    // 240,000 a year: 280,000 at the start of the period 2023-04-01.
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 5, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20190601, 1200000);
    w.recalc();
    // 200,000 for the first period and three full years of 240,000 make 920,000, which leaves
    // 280,000 of the cost.
    EXPECT_EQ(a->ReplayFromAcquisition(20240331, &w.attrs, &w.life), 280000);
    // The replay must leave the company's period as it found it, or later calculations would run
    // for a past year.
    EXPECT_EQ(AppData().m_companyInfo.periodStart, 20230401);
    EXPECT_EQ(AppData().m_companyInfo.periodEnd, 20240331);
    // The end date is one day before the acquisition, so there is no value yet.
    EXPECT_EQ(a->ReplayFromAcquisition(20190531, &w.attrs, &w.life), 0);
}

TEST(SisanInterim, SixMonthRatesAndMonths)
{
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 2, 0, 0, 1);
    w.addKind(kAccount + 1, kKind + 1, 60, 2, 10, 5, 1);
    CSisanData *full = w.addAsset(kAccount, 20230401, 1000000);
    CSisanData *late = w.addAsset(kAccount, 20230701, 1000000);
    CSisanData *old = w.addAsset(kAccount + 1, 20000401, 1000000);
    old->SetAmount(SF_KISYU_BOKA, 600000);
    CSisanData *lump = w.addAsset(kAccount, 20230501, 180000);
    lump->SetInt(SF_SYOUKYAKU_HOUHOU, 6);
    // The flag marks the method as typed in, so that recalc keeps it instead of the kind's own
    // method.
    lump->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    w.recalc();
    // Both amounts are typed and flagged, but the interim run treats them differently: the year's
    // depreciation survives as 12,345, while the calculated amount of 1 is replaced by 100,000.
    full->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 12345);
    full->SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 1);
    full->SetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU, 1);
    full->SetFieldFlag(SF_SANSYUTSU_SYOUKYAKUGAKU, 1);
    w.list->RecalcAllForInterim(&w.attrs, &w.life);

    EXPECT_EQ(full->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 6);
    EXPECT_EQ(full->GetInt(SF_TOUKI_TSUKISUU), 6);
    EXPECT_EQ(full->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 100000);
    EXPECT_EQ(full->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 12345);
    // The rate is in thousandths and already covers six months, half of 0.200. That is why the
    // month count above is 6 of 6, not 6 of 12.
    EXPECT_EQ(full->GetInterimRate(), 100);
    EXPECT_FALSE(full->m_bTyuukan);

    EXPECT_EQ(late->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 3);
    // July to September is 3 of 6 months: 1,000,000 x 0.100 x 3/6 = 50,000.
    EXPECT_EQ(late->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 50000);

    EXPECT_EQ(old->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 6);
    EXPECT_EQ(old->GetInt(SF_TOUKI_TSUKISUU), 12);
    // Here the rate stays a yearly one and the months do the halving: 600,000 x 0.038 x 6/12 =
    // 11,400.
    EXPECT_EQ(old->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 600000 * 38 / 1000 / 2);
    EXPECT_EQ(old->GetInterimRate(), 38);

    // The pool put to use within the six months takes the fiscal year's
    // 12 of the 36 months (法人税法施行令 第150条の2 第1項), not the six of
    // a pool of an earlier year.
    EXPECT_EQ(lump->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 12);
    EXPECT_EQ(lump->GetInt(SF_TOUKI_TSUKISUU), 36);
    // 180,000 x 12/36 = 60,000.
    EXPECT_EQ(lump->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 60000);
}

TEST(SisanRollForward, ClosingValuesOpenTheNextPeriod)
{
    EngineWorld w(20220401, 20230331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20180401, 1000000);
    a->SetAmount(SF_KISYU_BOKA, 300000);
    a->SetAmount(SF_GENDO_ZANZON_KAGAKU, 4321);
    a->SetFieldFlag(SF_GENDO_ZANZON_KAGAKU, 1);
    w.recalc();
    // Set after recalc, which would have closed at 300,000 - 100,000 = 200,000. The different
    // figure proves that the stored closing value is carried over and not computed anew.
    a->SetAmount(SF_KIMATSU_BOKA, 120000);
    a->SetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU, 5000);
    w.rollForward();
    const CSisanData &d = w.asset();
    EXPECT_EQ(d.GetAmount(SF_KISYU_BOKA), 120000);
    EXPECT_EQ(d.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU), 5000);
    // 100,000 of the year plus the 5,000 short of the last one.
    EXPECT_EQ(d.GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 105000);
    EXPECT_EQ(d.GetAmount(SF_GENDO_ZANZON_KAGAKU), 4321);
    EXPECT_EQ(d.GetFieldFlag(SF_GENDO_ZANZON_KAGAKU), 1);
    // A full twelve-month period needs no revised life or rate, so both are 0.
    EXPECT_EQ(d.GetInt(SF_KAITEI_TAIYOUNENSUU), 0);
    EXPECT_EQ(d.GetInt(SF_KAITEI_SYOUKYAKU_RITSU), 0);
}

TEST(SisanRollForward, OnSiteDisposalBecomesANonDepreciatedAsset)
{
    // This setting decides how the year is written in the remark checked below, so it is fixed for
    // the test and restored at the end.
    const uint8_t western = AppData().m_companyInfo.westernCalendar;
    AppData().m_companyInfo.westernCalendar = 1;
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20200401, 1000000);
    a->SetAmount(SF_KISYU_BOKA, 700000);
    a->SplitByQuantity(&w.attrs, &w.life, false, false, 20231001, 4, false, 1, 1, 30000);
    w.rollForward();
    const CSisanData &d = w.asset();
    EXPECT_EQ(d.GetInt(SF_SYOUKYAKU_HOUHOU), 0);
    // The flag protects method 0, since the kind of this account would otherwise supply its own
    // method again.
    EXPECT_EQ(d.GetFieldFlag(SF_SYOUKYAKU_HOUHOU), 1);
    EXPECT_EQ(d.GetInt(SF_GENSYOU_RIYUU), 0);
    EXPECT_EQ(d.GetInt(SF_GENSYOU_DATE), -1);
    // The source code is 0 after the roll-forward, unlike the -1 that undoing a disposal leaves.
    EXPECT_EQ(d.GetInt(SF_JOBAIKYAKU_MOTO_CODE), 0);
    EXPECT_EQ(d.GetAmount(SF_KISYU_BOKA), 30000);
    EXPECT_EQ(d.GetText(SF_BIKOU), QStringLiteral("2023年10月1日 有姿除却"));
    EXPECT_EQ(d.GetFieldFlag(SF_BIKOU), 1);
    AppData().m_companyInfo.westernCalendar = western;
}

TEST(SisanRollForward, SmallAssetOpensAtZero)
{
    EngineWorld w(20230401, 20240331);
    CSisanData *a = w.addAsset(kAccount, 20230501, 250000);
    a->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
    a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    w.recalc();
    // Read before the roll-forward, while the pointer still stands for the closing period.
    const double closing = a->GetAmount(SF_KIMATSU_BOKA);
    w.rollForward();
    const CSisanData &d = w.asset();
    for (int f : {55, 59, 60, 63, 67, 79})
        EXPECT_EQ(d.GetAmount(f), 0) << f;
    EXPECT_EQ(closing, 0);
}

TEST(SisanRollForward, ShortPeriodRecomputesTheRevisedLife)
{
    // 旧定率法 life 10 in a 6-month period: 10 x 12 / 6 = 20 years, rate 0.109.
    EngineWorld w(20220401, 20230331);
    w.addKind(kAccount, kKind, 10, 2, 10, 5, 1);
    CSisanData *a = w.addAsset(kAccount, 20050401, 1000000);
    a->SetAmount(SF_KISYU_BOKA, 400000);
    w.recalc();
    // The new period's length has to be set between recalc and the roll-forward, so that the old
    // period is still computed with twelve months.
    w.settings.Kaikeikikan = 6;
    w.rollForward();
    EXPECT_EQ(w.asset().GetInt(SF_KAITEI_TAIYOUNENSUU), 20);
    EXPECT_EQ(w.asset().GetInt(SF_KAITEI_SYOUKYAKU_RITSU), 109);
}

TEST(SisanRollForward, TaxEvaluationAndMunicipality)
{
    struct Case {
        const char *name;
        int start, end, moveDate;
        bool moved;
    };
    // A move counts when it comes before the 1 January inside the closing period. For April 2022
    // to March 2023 that is 1 January 2023, so June 2022 counts and February 2023 does not. In the
    // calendar year the June move comes after 1 January 2022 and has to wait.
    const Case cases[] = {
        {"April-March period, moved in June", 20220401, 20230331, 20220615, true},
        {"April-March period, moved in February", 20220401, 20230331, 20230215, false},
        {"calendar year", 20220101, 20221231, 20220615, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld w(c.start, c.end);
        CSisanData *a = w.addAsset(kAccount, 20200401, 1000000);
        a->SetInt(SF_SHINKOKU_SHITYOUSON, 11);
        a->SetInt(SF_IDOU_SHITYOUSON, 22);
        a->SetInt(SF_IDOU_DATE, c.moveDate);
        a->SetInt(SF_KYOUYOU_KANOU_DATE, 20200401);
        a->SetInt(SF_SZEI_TAIYOUNENSUU, 10);
        a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, 1000000);
        a->SetAmount(SF_ZENNEN_HYOUKAGAKU, 800000);
        a->SetAmount(SF_TOUNEN_HYOUKAGAKU, 700000);
        w.rollForward();
        const CSisanData &d = w.asset();
        // This year's 700,000 becomes the previous value and replaces the 800,000.
        EXPECT_EQ(d.GetAmount(SF_ZENNEN_HYOUKAGAKU), 700000);
        EXPECT_EQ(d.GetInt(SF_SHINKOKU_SHITYOUSON), c.moved ? 22 : 11);
        EXPECT_EQ(d.GetInt(SF_ZOUKA_JIYUU), c.moved ? 3 : 0);
        // A move that took effect empties the destination, so it cannot be applied a second time.
        // One still waiting keeps it.
        EXPECT_EQ(d.GetInt(SF_IDOU_SHITYOUSON), c.moved ? -1 : 22);
        // 700,000 x 0.794 (later-year ratio of life 10).
        EXPECT_EQ(d.GetAmount(SF_TOUNEN_HYOUKAGAKU), 555800);
    }
}

TEST(SisanTaxEvaluation, JanuaryValue)
{
    // Life 10: 0.897 in the first year, 0.794 after; never under 5% of cost.
    struct Case {
        const char *name;
        int usable;
        double previous;
        double expected;
        int ratio;
    };
    // The date that counts is 1 January 2024. First use in 2023 gives 1,000,000 x 0.897 even if a
    // previous value was typed. Two years back without one, both ratios apply: 1,000,000 x 0.897 x
    // 0.794 = 712,218. With one, 600,000 x 0.794 = 476,400. First use in February 2024 comes too
    // late and leaves 0.5, the mark for no value.
    const Case cases[] = {
        {"first used last June", 20230601, 0.5, 897000, 897},
        {"first used last June, a previous value typed", 20230601, 500000, 897000, 897},
        {"first used after the assessment date", 20240201, 0.5, 0.5, 794},
        {"two years back, no previous value", 20220601, 0.5, 712218, 794},
        {"floor of 5%", 19900601, 0.5, 50000, 794},
        {"from the previous value", 20200601, 600000, 476400, 794},
    };
    EngineWorld w(20230401, 20240331);
    const SisanEngine::Context ctx = SisanEngine::MakeContext(&w.attrs, &w.life);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CSisanData *a = w.addAsset(kAccount, 20230401, 1000000);
        // Without a municipality the reset would leave the ratio at -1.
        a->SetInt(SF_SHINKOKU_SHITYOUSON, 1);
        a->SetInt(SF_KYOUYOU_KANOU_DATE, c.usable);
        a->SetInt(SF_SZEI_TAIYOUNENSUU, 10);
        a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, 1000000);
        a->ResetTaxEvaluation();
        EXPECT_EQ(a->GetAmount(SF_ZENNEN_HYOUKAGAKU), CSisanData::kNotEntered);
        EXPECT_EQ(a->GetInt(SF_SZEI_ZANZON_RITSU), c.ratio);
        // The previous value has to be set after the reset, which clears it, and before
        // Formula132, which reads it.
        a->SetAmount(SF_ZENNEN_HYOUKAGAKU, c.previous);
        SisanEngine::Formula132(*a, ctx);
        EXPECT_EQ(a->GetAmount(SF_TOUNEN_HYOUKAGAKU), c.expected);
        a->SetInt(SF_TOKUREI_BUNSI, 1);
        a->SetInt(SF_TOKUREI_BUNBO, 3);
        SisanEngine::Formula136(*a, ctx);
        // The special value is one third, rounded down: 50,000 / 3 gives 16,666. A missing value
        // passes through as 0.5 and is not divided.
        EXPECT_EQ(a->GetAmount(SF_TOKUREI_HYOUKAGAKU), c.expected == 0.5 ? 0.5 : std::floor(c.expected / 3));
    }
}

TEST(SisanTaxEvaluation, NoMunicipalityMeansNoValue)
{
    EngineWorld w(20230401, 20240331);
    CSisanData *a = w.addAsset(kAccount, 20230401, 1000000);
    a->SetAmount(SF_TOUNEN_HYOUKAGAKU, 1234);
    // The flag marks the value as typed, yet the reset clears both value and flag when there is no
    // municipality.
    a->SetFieldFlag(SF_TOUNEN_HYOUKAGAKU, 1);
    a->ResetTaxEvaluation();
    EXPECT_EQ(a->GetAmount(SF_TOUNEN_HYOUKAGAKU), CSisanData::kNotEntered);
    EXPECT_EQ(a->GetInt(SF_SZEI_ZANZON_RITSU), -1);
    EXPECT_EQ(a->GetFieldFlag(SF_TOUNEN_HYOUKAGAKU), 0);
}

} // namespace
