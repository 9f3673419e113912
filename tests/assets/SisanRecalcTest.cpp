// SPDX-License-Identifier: GPL-3.0-or-later
// The recalculation engine: which fields a change recomputes, manual
// values, and the formulas' worked examples.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "UsedLifeCases.h"
#include "assets/AssetEnums.h"

namespace {


struct Corporation200 : ::testing::Test {
    EngineWorld w{20230401, 20240331};
    CSisanData *a = nullptr;
    void SetUp() override
    {
        w.addKind(kAccount, kKind, 10, 2, 0, 0, 1);
        a = w.addAsset(kAccount, 20230401, 1000000);
        w.recalc();
    }
};

TEST_F(Corporation200, FirstYearOfTwoHundredPercentMethod)
{
    EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), 2);
    EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), 10);
    EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_RITSU), 200);
    EXPECT_EQ(a->GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU), 250);
    EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 12);
    EXPECT_EQ(a->GetInt(SF_TOUKI_TSUKISUU), 12);
    EXPECT_EQ(a->GetAmount(SF_SYOUKYAKU_KISO_KAGAKU), 1000000);
    EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 200000);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 200000);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU_KEISAN), 200000);
    EXPECT_EQ(a->GetText(SF_TOUROKU_NAIYOU), QStringLiteral("当"));
    EXPECT_EQ(a->GetSyoukyakuHosyougaku(), 65520);
    EXPECT_FALSE(a->UsesKaiteiRate());
}

TEST_F(Corporation200, NameChangeRunsOnlyTheStatusText)
{
    a->SetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU, 777);
    a->SetText(SF_TOUROKU_NAIYOU, QString());
    EXPECT_TRUE(a->RecalcAfterChange(SF_SISAN_MEI, &w.attrs, &w.life));
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU), 777);
    EXPECT_EQ(a->GetText(SF_TOUROKU_NAIYOU), QStringLiteral("当"));
    EXPECT_FALSE(a->RecalcAfterChange(SF_SISAN_MEI, &w.attrs, &w.life));
}

TEST_F(Corporation200, AmountTakenDoesNotRecomputeDeductibleShares)
{
    a->SetAmount(SF_SANNYUUGAKU_EIGYOU, 1);
    a->RecalcAfterChange(SF_TOUKI_SYOUKYAKUGAKU, &w.attrs, &w.life);
    EXPECT_EQ(a->GetAmount(SF_SANNYUUGAKU_EIGYOU), 1);
    a->RecalcAfterChange(SF_TOUKI_SYOUKYAKU_GENDOGAKU, &w.attrs, &w.life);
    EXPECT_EQ(a->GetAmount(SF_SANNYUUGAKU_EIGYOU), 200000);
}

TEST_F(Corporation200, ManualBaseIsKeptAndUsed)
{
    a->SetAmount(SF_SYOUKYAKU_KISO_KAGAKU, 500000);
    a->SetFieldFlag(SF_SYOUKYAKU_KISO_KAGAKU, 1);
    a->SetAmount(SF_SYUTOKU_KAGAKU, 1200000);
    a->RecalcAfterChange(SF_SYUTOKU_KAGAKU, &w.attrs, &w.life);
    EXPECT_EQ(a->GetAmount(SF_SYOUKYAKU_KISO_KAGAKU), 500000);
    EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 100000);
}

TEST_F(Corporation200, ManualAmountTakenKeepsComputedCopy)
{
    a->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 150000);
    a->SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 1);
    a->RecalcAfterChange(SF_TOUKI_SYOUKYAKU_GENDOGAKU, &w.attrs, &w.life);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 150000);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU_KEISAN), 200000);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_FUSOKUGAKU), 50000);
    EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 850000);
}

TEST_F(Corporation200, TaxEvaluationNeverChangesThroughAFieldChange)
{
    a->SetInt(SF_SHINKOKU_SHITYOUSON, 1);
    a->SetInt(SF_KYOUYOU_KANOU_DATE, 20220601);
    a->SetInt(SF_SZEI_TAIYOUNENSUU, 10);
    a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, 1000000);
    for (int f = 0; f < CSisanData::kFieldCount; ++f)
        a->RecalcAfterChange(f, &w.attrs, &w.life);
    EXPECT_EQ(a->GetAmount(SF_TOUNEN_HYOUKAGAKU), CSisanData::kNotEntered);
    EXPECT_EQ(a->GetInt(SF_SZEI_ZANZON_RITSU), -1);
    EXPECT_EQ(a->GetAmount(SF_TOKUREI_HYOUKAGAKU), CSisanData::kNotEntered);
}

TEST_F(Corporation200, RecalcAllReportsOnlyRealChanges)
{
    EXPECT_FALSE(w.recalc(SF_SAIMOKU));
    a->SetText(SF_TOUROKU_NAIYOU, QStringLiteral("x"));
    EXPECT_TRUE(w.recalc(SF_SAIMOKU));
    EXPECT_EQ(a->GetText(SF_TOUROKU_NAIYOU), QStringLiteral("当"));
}

// The whole-list recalculation skips a formula whose record has not changed
// since it last ran and passes over rows with nothing left to do; the result
// must be that of one call per field, from the first field on. A register
// of every method, old and current rules, opening balances, disposals,
// manual values, a used asset and 少額特例 assets sharing the yearly limit,
// in a full year, a short period (the follow-up of 償却基礎価額 for 定率法)
// and a sole proprietor's year, recomputed from several first fields.
TEST(SisanRecalc, RecalcAllEqualsOneCallPerField)
{
    struct Period {
        const char *name;
        int start, end;
        bool kojin;
        int months;
    };
    const Period periods[] = {
        {"corporation, full year", 20230401, 20240331, false, 12},
        {"corporation, six months", 20230401, 20230930, false, 6},
        {"sole proprietor", 20230101, 20231231, true, 12},
    };
    // 細目 and 耐用年数 are where the settings commands start; from 期首帳簿価額
    // on, only the follow-up of 償却基礎価額 reruns the revised rate.
    const int firstFields[] = {SF_KANJOU_KAMOKU, SF_SAIMOKU, SF_TAIYOUNENSUU, SF_KISYU_BOKA, SF_SYOUKYAKU_KISO_KAGAKU,
                               SF_TOUKI_SYOUKYAKU_GENDOGAKU};
    for (const Period &p : periods) {
        for (int first : firstFields) {
            SCOPED_TRACE(testing::Message() << p.name << ", from field " << first);
            EngineWorld w(p.start, p.end, p.kojin, p.months);
            const int methods[] = {1, 2, 3, 4, 5, 6, 8, 0};
            for (int m = 0; m < 8; ++m)
                w.addKind(kAccount + m, kKind + m * 100, 4 + 3 * m, methods[m], 10, 5, 1);
            for (int i = 0; i < 48; ++i) {
                const int m = i % 8;
                const int acquired = (2004 + (i * 5) % 20) * 10000 + (1 + i % 12) * 100 + 1 + i % 28;
                CSisanData *a = w.addAsset(kAccount + m, acquired, 150000.0 + 97531.0 * i, 1 + i % 3);
                if (acquired < p.start)
                    a->SetAmount(SF_KISYU_BOKA, 20000.0 + 31337.0 * i);
                if (i % 7 == 3) {
                    a->SetInt(SF_GENSYOU_RIYUU, 1 + i % 5);
                    a->SetInt(SF_GENSYOU_DATE, p.start + 500);
                    a->SetInt(SF_GENSYOU_NENDO_SYOUKYAKU, i % 2);
                }
                if (i % 11 == 5) {
                    a->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 1234);
                    a->SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 1);
                }
                if (i % 13 == 6) {
                    a->SetInt(SF_TYUUKO_SISAN, 1);
                    a->SetInt(SF_TYUUKO_KEIKA_TSUKISUU, 30);
                }
            }
            // 定率法 (life 10, 200%) whose opening value falls under the
            // guarantee amount below: the revised rate, computed before the
            // base in a row, follows the base only when a later row reruns it.
            w.addKind(kAccount + 8, kKind + 800, 10, 2, 0, 0, 1);
            CSisanData *revised = w.addAsset(kAccount + 8, 20150401, 1000000);
            revised->SetAmount(SF_KISYU_BOKA, 400000);
            // Everything known before the pass under test, as a register is;
            // then some inputs changed.
            if (first != SF_KANJOU_KAMOKU)
                w.recalc(SF_KANJOU_KAMOKU);
            for (int i = 0; i < w.list->GetCount(); i += 5)
                w.asset(i).SetAmount(SF_SYUTOKU_KAGAKU, w.asset(i).GetAmount(SF_SYUTOKU_KAGAKU) + 1000);
            revised->SetAmount(SF_KISYU_BOKA, 200000);
            CSisanDataList reference;
            for (int i = 0; i < w.list->GetCount(); ++i) {
                CSisanData *copy = reference.AddCopy(w.asset(i));
                // A copy keeps its own flags and 定率法種別 (the dialog's
                // way); the reference takes the register's.
                for (int f = 0; f < CSisanData::kFieldCount; ++f)
                    copy->SetFieldFlag(f, w.asset(i).GetFieldFlag(f));
                copy->SetTeiritsuSyubetsu(w.asset(i).GetTeiritsuSyubetsu());
            }
            w.recalc(first);
            for (int i = 0; i < reference.GetCount(); ++i) {
                for (int f = first; f < CSisanData::kFieldCount; ++f)
                    reference.GetAt(i)->RecalcAfterChange(f, &w.attrs, &w.life);
            }
            for (int i = 0; i < reference.GetCount(); ++i) {
                const CSisanData &x = w.asset(i);
                const CSisanData &y = *reference.GetAt(i);
                for (int f = 0; f < CSisanData::kFieldCount; ++f) {
                    const bool same = x.GetInt(f) == y.GetInt(f) && x.GetAmount(f) == y.GetAmount(f) &&
                                      x.GetChinpuka(f) == y.GetChinpuka(f) && x.GetText(f) == y.GetText(f);
                    EXPECT_TRUE(same) << "asset " << i << ", field " << f << ": " << x.GetAmount(f) << " / "
                                      << y.GetAmount(f) << ", " << x.GetInt(f) << " / " << y.GetInt(f);
                }
            }
        }
    }
}

TEST(SisanRecalc, SixMonthPeriodUsesProratedRate)
{
    // (6 x 200 + 11) / 12 = 100 thousandths: 1,000,000 x 0.100 = 100,000.
    EngineWorld w(20230401, 20230930, false, 6);
    w.addKind(kAccount, kKind, 10, 2, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20230401, 1000000);
    w.recalc();
    EXPECT_EQ(a->GetInt(SF_KAITEI_SYOUKYAKU_RITSU), 100);
    EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 6);
    EXPECT_EQ(a->GetInt(SF_TOUKI_TSUKISUU), 6);
    EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 100000);
}

TEST(SisanRecalc, SixMonthPeriodRateRoundsUp)
{
    // Life 6 at 200%: 0.333 -> (6 x 333 + 11) / 12 = 167.
    EngineWorld w(20230401, 20230930, false, 6);
    w.addKind(kAccount, kKind, 6, 2, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20230401, 1000000);
    w.recalc();
    EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_RITSU), 333);
    EXPECT_EQ(a->GetInt(SF_KAITEI_SYOUKYAKU_RITSU), 167);
    EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 167000);
}

TEST(SisanRecalc, ShortPeriodRevisedRateFollowsTheBase)
{
    // Opening 200,000 of a 1,000,000 asset (life 10, 200%): 0.200 x 200,000
    // = 40,000 is under 65,520, so the 6-month rate comes from the revised
    // 0.250: (6 x 250 + 11) / 12 = 125 on the revised cost.
    EngineWorld w(20230401, 20230930, false, 6);
    w.addKind(kAccount, kKind, 10, 2, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20150401, 1000000);
    a->SetAmount(SF_KISYU_BOKA, 200000);
    a->SetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, 262144);
    w.recalc();
    EXPECT_TRUE(a->UsesKaiteiRate());
    EXPECT_EQ(a->GetInt(SF_KAITEI_SYOUKYAKU_RITSU), 125);
    EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 32768);
}

TEST(SisanRecalc, UsedAssetLife)
{
    struct Case {
        const char *name;
        int elapsed;
        int capexFlag;
        double cost, capex, newCost;
        int expected;
    };
    // Legal life 10 (耐用年数省令 第3条, 取扱通達 1-5-2 and 1-5-6).
    const Case cases[] = {
        {"new asset", 0, 0, 1000000, 0, 0, 10},
        {"24 months elapsed: (96 + 4) / 12", 24, 0, 1000000, 0, 0, 8},
        {"36 months elapsed: (84 + 7) / 12", 36, 0, 1000000, 0, 0, 7},
        {"whole life elapsed: 20%", 99999999, 0, 1000000, 0, 0, 2},
        {"119 months elapsed: never under 2", 119, 0, 1000000, 0, 0, 2},
        {"small capital expenditure", 99999999, 1, 1000000, 100000, 2000000, 2},
        {"capex over half the price paid: weighted", 99999999, 1, 1000000, 400000, 2000000, 2},
        {"capex over half the re-acquisition cost: legal life", 99999999, 1, 3000000, 1100000, 2000000, 10},
    };
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CSisanData *a = w.addAsset(kAccount, 20230401, c.cost);
        a->SetInt(SF_TYUUKO_KEIKA_TSUKISUU, c.elapsed);
        a->SetInt(SF_TYUUKO_SIHON_FLAG, c.capexFlag);
        a->SetAmount(SF_TYUUKO_SIHONTEKI_SISYUTSU, c.capex);
        a->SetAmount(SF_TYUUKO_SAISYUTOKU_KAGAKU, c.newCost);
        w.recalc();
        EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), c.expected);
        // A used asset keeps the life the engine gave; the estimate runs on demand.
        a->SetInt(SF_TYUUKO_SISAN, 1);
        a->SetInt(SF_TAIYOUNENSUU, 0);
        a->RecalcAfterChange(SF_SAIMOKU, &w.attrs, &w.life);
        EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), 0);
        EXPECT_TRUE(a->CalcTyuukoTaiyounensuu(&w.attrs, &w.life) || c.expected == 0);
        EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), c.expected);
    }
}

// A used asset's life from its stored elapsed months, as the engine
// estimates it for a ticked used asset: past the legal life the whole-life
// rule holds, however many months are stored.
TEST(SisanRecalc, UsedLifeOnceTheLegalLifeHasPassedIsTwentyPercentOfIt)
{
    for (const UsedLife::Case &c : UsedLife::kCases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << ", elapsed " << c.elapsed);
        EngineWorld w(20230401, 20240331);
        w.addKind(kAccount, kKind, c.life, 1);
        CSisanData *a = w.addAsset(kAccount, 20230401, 1000000);
        w.recalc();
        a->SetInt(SF_TYUUKO_SISAN, 1);
        a->SetInt(SF_TYUUKO_KEIKA_TSUKISUU, c.elapsed);
        a->SetInt(SF_TAIYOUNENSUU, 0);
        a->CalcTyuukoTaiyounensuu(&w.attrs, &w.life);
        EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), c.years);
        EXPECT_EQ(EstimateTyuukoTaiyounensuu(c.life, c.elapsed, 1000000, 0, 0, 0), c.years);
    }
}

// The used-asset estimate at the edges of the legal life and the elapsed
// months, as the engine stores it for field 16 and the dialogs show it.
TEST(SisanRecalc, UsedLifeEstimateAtTheEdges)
{
    constexpr int kAll = kTyuukoWholeLifeElapsed;
    struct Case {
        int life, elapsed, years;
    };
    const Case cases[] = {
        // Nothing elapsed: the legal life, even below 2.
        {1, 0, 1}, {2, 0, 2}, {100, 0, 100}, {101, 0, 101},
        // Months elapsed: the rest plus 20 % of them, never under 2.
        {1, 11, 2}, {1, 12, 2}, {1, 13, 2},
        {2, 11, 2}, {2, 12, 2}, {2, 25, 2},
        {100, 11, 99}, {100, 12, 99}, {100, 1201, 20},
        {101, 11, 100}, {101, 12, 100}, {101, 1213, 20},
        // The whole legal life elapsed: 20 %, never under 2.
        {1, kAll, 2}, {2, kAll, 2}, {100, kAll, 20}, {101, kAll, 20},
        // 9999 marks what is never depreciated: no estimate at all.
        {9999, 0, 0}, {9999, 11, 0}, {9999, 12, 0}, {9999, kAll, 0},
        // No legal life.
        {0, 12, 0}, {-1, kAll, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << ", elapsed " << c.elapsed);
        EXPECT_EQ(EstimateTyuukoTaiyounensuu(c.life, c.elapsed, 1000000, 0, 0, 0), c.years);
    }
}

TEST(SisanRecalc, WeightedUsedLife)
{
    // 1,000,000 / (600,000 / 2 + 400,000 / 10) = 2.94 -> 2; with 36 months
    // elapsed the simple life is 7: 1,000,000 / (85,714 + 40,000) = 7.95 -> 7.
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20230401, 1000000);
    a->SetInt(SF_TYUUKO_KEIKA_TSUKISUU, 36);
    a->SetInt(SF_TYUUKO_SIHON_FLAG, 1);
    a->SetAmount(SF_TYUUKO_SIHONTEKI_SISYUTSU, 400000);
    a->SetAmount(SF_TYUUKO_SAISYUTOKU_KAGAKU, 2000000);
    w.recalc();
    EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), 7);
}

TEST(SisanRecalc, SmallAssetAllowanceOfTheYear)
{
    // 少額減価償却資産: 3,000,000 a year for the whole company.
    EngineWorld w(20230401, 20240331);
    for (int i = 0; i < 2; ++i) {
        CSisanData *a = w.addAsset(kAccount, 20230501, 200000);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    }
    w.recalc();
    EXPECT_EQ(w.asset(0).GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 2600000);
    EXPECT_EQ(w.asset(1).GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 2600000);
    EXPECT_EQ(w.asset(0).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 200000);
    EXPECT_EQ(w.asset(0).GetAmount(SF_KIMATSU_BOKA), 0);
    // One call of its own sums the list the same way.
    w.asset(0).SetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA, 0);
    w.asset(0).RecalcAfterChange(SF_SYOUKYAKU_HOUHOU, &w.attrs, &w.life);
    EXPECT_EQ(w.asset(0).GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 2600000);
}

TEST(SisanRecalc, BusinessShareRounding)
{
    struct Case {
        const char *name;
        int shares[3];
        double total;
        double expected[3];
    };
    const Case cases[] = {
        {"remainder to the largest share", {500, 300, 200}, 10001, {5001, 3000, 2000}},
        {"two yen: 営業 and 不動産", {500, 300, 200}, 10009, {5005, 3003, 2001}},
        {"tie goes to 営業, then 農業", {400, 200, 400}, 10001, {4001, 2000, 4000}},
        {"private share: nothing handed back", {700, 0, 0}, 10001, {7000, 0, 0}},
    };
    EngineWorld w(20230101, 20231231, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CSisanData *a = w.addAsset(kAccount, 20230101, 100000);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        for (int i = 0; i < 3; ++i)
            a->SetInt(99 + i, c.shares[i]);
        a->SetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU, c.total);
        a->SetFieldFlag(SF_TOUKI_SYOUKYAKU_GENDOGAKU, 1);
        a->RecalcAfterChange(SF_TOUKI_SYOUKYAKU_GENDOGAKU, &w.attrs, &w.life);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(a->GetAmount(103 + i), c.expected[i]);
    }
}

TEST(SisanRecalc, TwoHundredPercentStartDate)
{
    struct Case {
        int tekiyou, kaishibi, periodStart, periodEnd, acquired, expected;
    };
    const Case cases[] = {
        {0, -1, 20120401, 20130331, 20120331, 250},
        {0, -1, 20120401, 20130331, 20120401, 200},
        // From the first period starting on or after 2012-04-01: 2012-10-01.
        {1, -1, 20121001, 20130930, 20120930, 250},
        {1, -1, 20121001, 20130930, 20121001, 200},
        {1, 20130101, 20130101, 20131231, 20121231, 250},
        {1, 20130101, 20130101, 20131231, 20130101, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.acquired);
        EngineWorld w(c.periodStart, c.periodEnd);
        w.settings.TeiritsuTekiyou = c.tekiyou;
        w.settings.TeiritsuKaishibi = c.kaishibi;
        w.addKind(kAccount, kKind, 10, 2, 0, 0, 1);
        CSisanData *a = w.addAsset(kAccount, c.acquired, 1000000);
        a->SetInt(SF_KYOUYOU_DATE, c.acquired);
        a->RecalcAfterChange(SF_KANJOU_KAMOKU, &w.attrs, &w.life);
        EXPECT_EQ(a->GetTeiritsuSyubetsu(), c.expected);
        EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_RITSU), c.expected == 250 ? 250 : 200);
    }
}

TEST(SisanRecalc, ForcedStraightLineForBuildingAttachments)
{
    EngineWorld w(20160401, 20170331);
    w.addKind(kAccount, 201020000, 15, 2, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20160401, 1000000);
    w.recalc();
    EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), 1);
    a->SetInt(SF_SYUTOKU_DATE, 20160331);
    a->SetInt(SF_KYOUYOU_DATE, -1);
    a->RecalcAfterChange(SF_SYUTOKU_DATE, &w.attrs, &w.life);
    EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), 2);
}

// With the option off the account's 定率法 is what a new asset takes,
// except where the statute leaves the kind to 定額法 (構築物 from
// 2016-04-01, ソフトウエア whenever acquired).
TEST(SisanRecalc, TheAccountsDecliningDefaultGivesWayToTheStatuteWithTheOptionOff)
{
    EngineWorld w(20160401, 20170331);
    w.settings.TeigakuForceSet = 0;
    struct Case {
        int kind, acquired, method;
    };
    const Case cases[] = {
        {201030000, 20160331, 2}, {201030000, 20160401, 1}, {203080000, 20160301, 1}, {201080000, 20160401, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.acquired);
        const int account = 500 + int(&c - cases);
        w.addKind(account, c.kind, 10, 2, 0, 0, 1);
        CSisanData *a = w.addAsset(account, c.acquired, 1000000);
        w.recalc();
        EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), c.method);
    }
}

TEST(SisanRecalc, StatusText)
{
    struct Case {
        const char *name;
        int acquired, method, used, reason, disposed;
        const char *expected;
    };
    const Case cases[] = {
        {"acquired and sold in the period", 20230501, 1, 0, 2, 20231001, "売"},
        {"on-site disposal of an earlier period", 20200501, 1, 0, 4, 20220101, "前有"},
        {"used lump-sum asset of the period", 20230501, 6, 1, 0, -1, "一中"},
        {"asset of an earlier period", 20200501, 1, 0, 0, -1, "前"},
        {"used asset of an earlier period", 20200501, 1, 1, 0, -1, "前中"},
        {"no acquisition date", -1, 1, 0, 0, -1, ""},
    };
    EngineWorld w(20230401, 20240331);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CSisanData *a = w.addAsset(kAccount, c.acquired, 100000);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, c.method);
        a->SetInt(SF_TYUUKO_SISAN, c.used);
        a->SetInt(SF_GENSYOU_RIYUU, c.reason);
        a->SetInt(SF_GENSYOU_DATE, c.disposed);
        a->RecalcAfterChange(SF_SISAN_MEI, &w.attrs, &w.life);
        EXPECT_EQ(a->GetText(SF_TOUROKU_NAIYOU), QString::fromUtf8(c.expected));
    }
}

TEST(SisanRecalc, ServiceDateFollowsAcquisition)
{
    EngineWorld corp(20230401, 20240331);
    CSisanData *a = corp.addAsset(kAccount, 20230501, 100000);
    a->SetInt(SF_KYOUYOU_DATE, 20230601);
    a->RecalcAfterChange(SF_SYUTOKU_DATE, &corp.attrs, &corp.life);
    EXPECT_EQ(a->GetInt(SF_KYOUYOU_DATE), 20230601);
    a->SetInt(SF_KYOUYOU_DATE, -1);
    a->RecalcAfterChange(SF_SYUTOKU_DATE, &corp.attrs, &corp.life);
    EXPECT_EQ(a->GetInt(SF_KYOUYOU_DATE), 20230501);
}

TEST(SisanRecalc, NotYetInServiceGetsNoMonths)
{
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20240301, 1000000);
    a->SetInt(SF_KYOUYOU_DATE, 20240501);
    w.recalc();
    EXPECT_EQ(a->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), 0);
    EXPECT_EQ(a->GetInt(SF_TOUKI_TSUKISUU), 0);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
}

TEST(SisanRecalc, OldStraightLineAtTheLimit)
{
    // 旧定額法 at 5% of cost: (50,000 - 1) x 12 / 60 = 9,999 a year.
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 1, 10, 5, 1);
    CSisanData *a = w.addAsset(kAccount, 20000401, 1000000);
    a->SetAmount(SF_KISYU_BOKA, 50000);
    w.recalc();
    EXPECT_EQ(a->GetMethodClass(), 5);
    EXPECT_EQ(a->GetCalcCategory(), 1);
    EXPECT_EQ(a->GetAmount(SF_SYOUKYAKU_KISO_KAGAKU), 50000);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 9999);
    EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 40001);
}

// The limit and the memo value enter the base: a typed 償却可能限度残存率 or
// 償却可能限度残存価額 moves a 旧定額法 asset off its limit, where its base is
// the cost less the residual again, and a typed 備忘価額 lowers the base of
// goodwill. 旧定額法 life 10 (0.100), cost 1,000,000, residual 100,000, at
// its limit of 50,000 (base 50,000, 9,999 a year) until then, memo value
// 1 yen; goodwill life 5 (0.200) bought this year, memo value 0 until then.
TEST(SisanRecalc, TypedLimitOrMemoValueRecomputesTheBase)
{
    struct Case {
        const char *name;
        int method;
        int acquired;
        double opening;
        int field;     // typed
        double value;
        double base;   // 償却基礎価額
        double amount; // 算出償却額
        double taken;  // 当期償却額
    };
    const Case cases[] = {
        // No limit: 900,000 x 0.100, down to the memo value: 50,000 - 1.
        {"償却可能限度残存率 0", 1, 20000401, 50000, SF_GENDO_ZANZON_RITSU, 0, 900000, 90000, 49999},
        // The limit at 40,000: 50,000 - 40,000 left above it.
        {"償却可能限度残存価額 40,000", 1, 20000401, 50000, SF_GENDO_ZANZON_KAGAKU, 40000, 900000, 90000, 10000},
        // 999,999 x 0.200 = 199,999.8, rounded down.
        {"備忘価額 1 of goodwill", 3, 20240401, 0, SF_BIBOU_KAGAKU, 1, 999999, 199999, 199999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld w(20240401, 20250331);
        w.addKind(kAccount, kKind, c.method == 1 ? 10 : 5, c.method, 10, 5, c.method == 1 ? 1 : 0);
        CSisanData *a = w.addAsset(kAccount, c.acquired, 1000000);
        a->SetAmount(SF_KISYU_BOKA, c.opening);
        w.recalc();
        if (c.field == SF_GENDO_ZANZON_RITSU)
            a->SetInt(c.field, int(c.value));
        else
            a->SetAmount(c.field, c.value);
        a->SetFieldFlag(c.field, 1);
        a->RecalcAfterChange(c.field, &w.attrs, &w.life);
        EXPECT_EQ(a->GetAmount(SF_SYOUKYAKU_KISO_KAGAKU), c.base);
        EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), c.amount);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), c.taken);
    }
}

// Residual rates of 0 on an asset of the old rules take away its 10 %
// residual and its 5 % limit, but not its memo value (備忘価額): the book
// value stops at 1 yen, for a corporation and a sole proprietor, in the
// year and in the interim six months. Each asset was bought on 2006-04-01;
// the year runs 2024-04-01 to 2025-03-31 (a sole proprietor's, 2024).
TEST(SisanRecalc, ZeroResidualRatesStillStopAtTheMemoValue)
{
    struct Case {
        const char *name;
        bool kojin;
        int method, life;
        double cost, opening;
        int rounding; // of depreciation amounts: 0 down, 1 up
        bool interim;
        double amount; // 算出償却額
        double taken;  // 当期償却額 (= 当期償却限度額)
    };
    const Case cases[] = {
        // 旧定額法 0.050 on the whole cost, 2,000,020 x 0.050 = 100,001 a
        // year; 60,001 - 1 left above the memo value.
        {"旧定額法", false, 1, 20, 2000020, 60001, 0, false, 100001, 60000},
        {"旧定額法, sole proprietor", true, 1, 20, 2000020, 60001, 0, false, 100001, 60000},
        // The six months at 0.025: 50,000.5, rounded down; 40,001 - 1 left.
        {"旧定額法, interim", false, 1, 20, 2000020, 40001, 0, true, 50000, 40000},
        // 旧定率法 0.109 on 1 yen rounded up is 1 yen (six months: the rate
        // of twice the life, 0.056, the same); nothing is left above 1 yen.
        {"旧定率法 rounded up", false, 2, 20, 2000020, 1, 1, false, 1, 0},
        {"旧定率法 rounded up, sole proprietor", true, 2, 20, 2000020, 1, 1, false, 1, 0},
        {"旧定率法 rounded up, interim", false, 2, 20, 2000020, 1, 1, true, 1, 0},
        // The goodwill of the old rules, 5 years at 0.200 on the cost, with
        // a memo value typed for it: 100,000 - 1.
        {"old 営業権 with a memo value", false, 3, 5, 1000000, 100000, 0, false, 200000, 99999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld w(c.kojin ? 20240101 : 20240401, c.kojin ? 20241231 : 20250331, c.kojin);
        w.settings.HasuuSyoukyakugaku = c.rounding;
        w.addKind(kAccount, kKind, c.life, c.method, 0, 0, 1);
        CSisanData *a = w.addAsset(kAccount, 20060401, c.cost);
        a->SetAmount(SF_KISYU_BOKA, c.opening);
        w.recalc();
        if (c.interim)
            a->RecalcForInterim(&w.attrs, &w.life);
        EXPECT_EQ(a->GetAmount(SF_GENDO_ZANZON_KAGAKU), 0);
        EXPECT_EQ(a->GetAmount(SF_BIBOU_KAGAKU), 1);
        EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), c.amount);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), c.taken);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), c.taken);
        EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 1);
    }
}

TEST(SisanRecalc, InterimVariantsIgnoreManualValuesButTheAmountTaken)
{
    EngineWorld w(20230401, 20240331);
    w.addKind(kAccount, kKind, 10, 2, 0, 0, 1);
    CSisanData *a = w.addAsset(kAccount, 20230401, 1000000);
    w.recalc();
    for (int f : {27, 60, 63, 67, 68})
        a->SetFieldFlag(f, 1);
    a->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 777);
    a->m_bTyuukan = true;
    a->m_nTyuukanMonthCount = 6;
    a->RecalcAfterChange(SF_TAIYOUNENSUU, &w.attrs, &w.life);
    a->m_bTyuukan = false;
    EXPECT_EQ(a->GetInt(SF_TOUKI_TSUKISUU), 6);
    EXPECT_EQ(a->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), 100000);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 100000);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 777);
}

} // namespace
