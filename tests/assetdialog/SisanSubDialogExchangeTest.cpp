// SPDX-License-Identifier: GPL-3.0-or-later
// What the asset dialog hands to its depreciation sub-dialogs and what it
// does with their answers, on a work record recalculated by the engine.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "assetdialog/SisanSubDialogExchange.h"
#include "assetdialog/SisanWorkRecord.h"
#include "session/AppData.h"

namespace {


struct Exchange : ::testing::Test {
    EngineWorld w{20240401, 20250331};
    CSisanData *a = nullptr;
    std::unique_ptr<CSisanWorkRecord> work;
    SisanSubDialogWorld world;

    void SetUp() override
    {
        w.addKind(kAccount, kKind, 10, 2, 0, 0, 1); // 200% 定率法, 10 years
        a = w.addAsset(kAccount, 20240401, 999);
        ASSERT_TRUE(w.recalc());
        world = {&w.attrs, &w.life};
        work = std::make_unique<CSisanWorkRecord>(&w.attrs, &w.life, w.list.get());
        work->LoadRecord(*a);
    }
};

} // namespace

// 償却保証額 = 取得価額 x 保証率 rounded as depreciation amounts are:
// 999 x 0.06552 = 65.45.
TEST_F(Exchange, DecliningBalanceDecision)
{
    for (auto [hasuu, expected] : {std::pair{0, 65.0}, {1, 66.0}, {2, 65.0}}) {
        w.settings.HasuuSyoukyakugaku = hasuu;
        const CTeiritsuHanteiExchange x = MakeTeiritsuHantei(*work);
        EXPECT_EQ(x.m_nSyoukyakuRitsu, 200);
        EXPECT_EQ(x.m_nHosyouRitsu, 6552);
        EXPECT_EQ(x.m_dSyoukyakuHosyougaku, expected) << hasuu;
        EXPECT_DOUBLE_EQ(x.m_dTyouseimaeSyoukyakugaku, 200.0 * a->GetAmount(SF_SYOUKYAKU_KISO_KAGAKU) / 1000);
    }
    // A life outside 2 to 100 years has no guarantee.
    for (const char *life : {"1", "101"}) {
        work->OnFieldChanged(SF_TAIYOUNENSUU, QString::fromLatin1(life), true);
        const CTeiritsuHanteiExchange x = MakeTeiritsuHantei(*work);
        EXPECT_EQ(x.m_nHosyouRitsu, 0) << life;
        EXPECT_EQ(x.m_dSyoukyakuHosyougaku, 0) << life;
    }
}

TEST_F(Exchange, UsedAssetEstimate)
{
    work->OnFieldChanged(SF_TYUUKO_SISAN, QStringLiteral("1"), false);
    CTyuukoMitsumoriExchange x = MakeTyuukoMitsumori(*work, world);
    EXPECT_EQ(x.m_dKeisanmaeTaiyounensuu, 10);
    EXPECT_EQ(x.m_dSyutokuKagaku, 999);
    // The whole life elapsed: 20% of 10 years, at least 2.
    x.m_dKeikaTsukisuu = CTyuukoMitsumoriExchange::kLifeElapsed;
    EXPECT_EQ(EstimateTyuukoLife(x), 2);
    ApplyTyuukoMitsumori(*work, x, world);
    EXPECT_EQ(work->GetText(SF_TYUUKO_KEIKA_TSUKISUU), QStringLiteral("99999999"));
    EXPECT_EQ(work->GetText(SF_TAIYOUNENSUU), QStringLiteral("2"));
    // 4 years elapsed: 6 years left plus 20% of 4 → 6.
    x.m_dKeikaTsukisuu = 48;
    ApplyTyuukoMitsumori(*work, x, world);
    EXPECT_EQ(work->GetText(SF_TAIYOUNENSUU), QStringLiteral("6"));
    // A life typed by hand stays.
    work->OnFieldChanged(SF_TAIYOUNENSUU, QStringLiteral("7"), true);
    x.m_dKeikaTsukisuu = CTyuukoMitsumoriExchange::kLifeElapsed;
    ApplyTyuukoMitsumori(*work, x, world);
    EXPECT_EQ(work->GetText(SF_TAIYOUNENSUU), QStringLiteral("7"));

    // No kind chosen: no life before the estimate.
    a->SetInt(SF_SYURUI, -1);
    a->SetInt(SF_KOUZOU, -1);
    a->SetInt(SF_SAIMOKU, -1);
    work->LoadRecord(*a);
    EXPECT_EQ(MakeTyuukoMitsumori(*work, world).m_dKeisanmaeTaiyounensuu, 0);
}

TEST_F(Exchange, ExtraOrSpecialDepreciation)
{
    const CWarimashiExchange in = MakeWarimashi(*work);
    const CSisanData &r = work->GetWorkRecord();
    EXPECT_EQ(in.m_dJougengaku,
              999 - r.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU) -
                  r.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU)); // acquired this period: 取得価額
    EXPECT_EQ(in.m_dTokubetsuKiso, 999);
    EXPECT_EQ(in.m_dWarimashiKiso, r.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU));
    CWarimashiExchange out = in;
    out.m_dSyubetsu = 0;
    out.m_dJoukou = 60042;
    out.m_dKou = 1;
    out.m_dRitsu = 30;
    out.m_dGendogaku = out.m_dSyoukyakugaku = 299;
    ApplyWarimashi(*work, out);
    EXPECT_EQ(work->GetText(SF_WARIMASHI_JOUKOU), QStringLiteral("60042"));
    EXPECT_EQ(work->GetText(SF_WARIMASHI_RITSU), QStringLiteral("30"));
    EXPECT_EQ(work->GetText(SF_WARIMASHI_GENDOGAKU), QStringLiteral("299"));
    EXPECT_EQ(work->GetText(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU), QStringLiteral("299"));
    // A new base the next time: the stored inputs come back.
    EXPECT_EQ(MakeWarimashi(*work).m_dJoukou, 60042);
}

TEST_F(Exchange, InheritedBalanceOnlyForSoleProprietorsThisPeriod)
{
    EXPECT_FALSE(OffersInheritance(*work)); // a corporation
    AppData().m_companyInfo.kojinFlag = 1;
    EXPECT_TRUE(OffersInheritance(*work));
    const CSouzokuExchange in = MakeSouzoku(*work);
    EXPECT_TRUE(in.m_bKaiteiInput); // 定率法
    CSouzokuExchange out = in;
    out.m_dKisyuBoka = 600;
    out.m_dKaiteiSyutokuKagaku = 0;
    ApplySouzoku(*work, out);
    EXPECT_EQ(work->GetText(SF_KISYU_BOKA), QStringLiteral("600"));
    a->SetInt(SF_SYUTOKU_DATE, 20200401);
    work->LoadRecord(*a);
    EXPECT_FALSE(OffersInheritance(*work)); // acquired before the period
    AppData().m_companyInfo.kojinFlag = 0;
}
