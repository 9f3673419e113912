// SPDX-License-Identifier: GPL-3.0-or-later
// F6 and F7 of the asset dialog on the engine: a whole disposal and its
// cancellation in the work record, a partial disposal split in the
// register and saved with its log in one transaction, and the capital
// expenditure placeholder.
#include <gtest/gtest.h>

#include "DialogCompany.h"
#include "assetdialog/SisanDialogDisposal.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/SisanWorkRecord.h"
#include "platform/prompt/MessageBox.h"

namespace {

using Pair = QPair<int, int>;

struct Disposal : ::testing::Test, DialogCompany {
    std::unique_ptr<CSisanWorkRecord> work;
    SisanDisposalWorld world;
    SisanSavedDisposal saved;

    void SetUp() override
    {
        world = {&w.attrs, &w.life, w.list.get()};
        work = std::make_unique<CSisanWorkRecord>(&w.attrs, &w.life, w.list.get());
    }
    CSisanData *addSaved(double cost, int quantity, int acquired = 20240401, int service = 20240401)
    {
        CSisanData *a = w.addAsset(kAccount, acquired, cost, quantity);
        a->SetInt(SF_KYOUYOU_DATE, service);
        EXPECT_TRUE(w.recalc());
        EXPECT_TRUE(w.list->Save());
        work->LoadRecord(*a);
        return a;
    }
    CJobaikyakuExchange choice(int reason, int date, int quantity = -1, double amount = 0, int calc = 1)
    {
        CJobaikyakuExchange x = MakeJobaikyakuExchange(*work, w.start());
        x.m_nGenshouRiyuu = reason;
        x.m_nGenshouDate = date;
        x.m_bIchibu = quantity >= 0 ? 1 : 0;
        x.m_nSuuryou = quantity >= 0 ? quantity : x.m_nZentaiSuuryou;
        x.m_dKingaku = amount;
        x.m_nSyoukyakuKeisan = calc;
        return x;
    }
};

} // namespace

// 10 units of 101 yen, 3 sold: the part's cost is the rounded share, the
// source keeps the rest; both are saved and the log holds the source's
// image before the change, its change, then the new asset.
TEST_F(Disposal, PartialSplitsByTheRoundingOfDepreciationAmounts)
{
    struct Row {
        int hasuu;
        double part, rest;
    } const rows[] = {{0, 30, 71}, {1, 31, 70}, {2, 30, 71}};
    for (const Row &r : rows) {
        w.settings.HasuuSyoukyakugaku = r.hasuu;
        w.list->RemoveAll();
        company.exec(QStringLiteral("DELETE FROM \"償却資産ログ\""));
        CSisanData *a = addSaved(101, 10);
        const int code = a->GetInt(SF_SISAN_CODE);
        ScriptedMessageBoxes boxes;
        const SisanPartialResult res =
            ApplyPartialDisposal(*a, *work, choice(2, 20240930, 3, 50), world, kSisanEditExisting, &saved);
        ASSERT_EQ(res.outcome, SisanPartialOutcome::Split) << r.hasuu;
        ASSERT_NE(res.part, nullptr);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(res.part->GetAmount(SF_SYUTOKU_KAGAKU), r.part) << r.hasuu;
        EXPECT_EQ(res.part->GetInt(SF_SUURYOU), 3);
        EXPECT_EQ(res.part->GetInt(SF_GENSYOU_RIYUU), 2);
        EXPECT_EQ(res.part->GetInt(SF_JOBAIKYAKU_MOTO_CODE), code);
        EXPECT_EQ(res.part->GetAmount(SF_BAIKYAKU_KINGAKU), 50);
        EXPECT_EQ(a->GetAmount(SF_SYUTOKU_KAGAKU), r.rest) << r.hasuu;
        EXPECT_EQ(a->GetInt(SF_SUURYOU), 7);
        EXPECT_EQ(a->GetInt(SF_GENSYOU_RIYUU), 0);
        EXPECT_EQ(registerCount(), 2);
        EXPECT_EQ(company.value(QStringLiteral("SELECT data011 FROM \"償却資産\" WHERE data049=?"),
                                {res.part->GetInt(SF_SISAN_CODE)})
                      .toDouble(),
                  r.part);
        EXPECT_EQ(logRows(), (QList<Pair>{{4, code}, {1, code}, {0, res.part->GetInt(SF_SISAN_CODE)}}))
            << r.hasuu;
    }
}

TEST_F(Disposal, PartialOfNoUnitsChangesNothing)
{
    CSisanData *a = addSaved(101, 10);
    const QByteArray rows = company.tableDump(QStringLiteral("償却資産"));
    const SisanPartialResult res =
        ApplyPartialDisposal(*a, *work, choice(1, 20240930, 0), world, kSisanEditExisting, &saved);
    EXPECT_EQ(res.outcome, SisanPartialOutcome::NothingToDo);
    EXPECT_EQ(w.list->GetCount(), 1);
    EXPECT_EQ(a->GetInt(SF_SUURYOU), 10);
    EXPECT_EQ(a->GetAmount(SF_SYUTOKU_KAGAKU), 101);
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), rows);
    EXPECT_TRUE(logRows().isEmpty());
}

// A write failing anywhere: the list in memory and the file are put back.
TEST_F(Disposal, FailedPartialPutsTheListBack)
{
    CSisanData *a = addSaved(101, 10);
    installTrip();
    const QByteArray rows = company.tableDump(QStringLiteral("償却資産"));
    int failures = 0;
    for (int n = 1; n < 50; ++n) {
        setTrip(n);
        ScriptedMessageBoxes boxes;
        const SisanPartialResult res =
            ApplyPartialDisposal(*a, *work, choice(1, 20240930, 3), world, kSisanEditExisting, &saved);
        if (res.outcome == SisanPartialOutcome::Split)
            break;
        ++failures;
        EXPECT_EQ(res.outcome, SisanPartialOutcome::Failed) << n;
        EXPECT_EQ(boxes.count(), 1) << n;
        EXPECT_EQ(w.list->GetCount(), 1) << n;
        EXPECT_EQ(a->GetInt(SF_SUURYOU), 10) << n;
        EXPECT_EQ(a->GetAmount(SF_SYUTOKU_KAGAKU), 101) << n;
        EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), rows) << n;
        EXPECT_TRUE(logRows().isEmpty()) << n;
    }
    // Register: the row rewritten, the part added; log: 3 rows.
    EXPECT_EQ(failures, 5);
    EXPECT_EQ(w.list->GetCount(), 2);
}

// A whole disposal changes the work record only; the months of this
// period count from the service date, as the engine counts them.
TEST_F(Disposal, WholeDisposalInTheWorkRecordAndItsCancellation)
{
    CSisanData *a = addSaved(1200000, 1, 20240401, 20240601);
    const QString before27 = work->GetText(SF_TOUKI_SYOUKYAKU_TSUKISUU);
    ApplyWholeDisposal(*work, choice(2, 20240930, -1, 800000), world, &saved);
    EXPECT_EQ(work->GetText(SF_GENSYOU_RIYUU), QStringLiteral("売却"));
    EXPECT_EQ(work->GetText(SF_JOBAIKYAKU_MOTO_CODE), QString::number(a->GetInt(SF_SISAN_CODE)));
    EXPECT_EQ(work->GetWorkRecord().GetInt(SF_GENSYOU_DATE), 20240930);
    EXPECT_EQ(work->GetWorkRecord().GetAmount(SF_BAIKYAKU_KINGAKU), 800000);
    EXPECT_EQ(work->GetText(SF_TOUKI_SYOUKYAKU_TSUKISUU), QStringLiteral("4")); // June to September
    EXPECT_EQ(a->GetInt(SF_GENSYOU_RIYUU), 0); // the register waits for F12
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(OffersDisposal(*work, w.start()));

    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        EXPECT_FALSE(CancelDisposal(*work, world, &saved));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("除売却の取り消しを実行します"));
        EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_OKCANCEL));
        EXPECT_EQ(work->GetText(SF_GENSYOU_RIYUU), QStringLiteral("売却"));
    }
    ScriptedMessageBoxes boxes({IDOK});
    ASSERT_TRUE(CancelDisposal(*work, world, &saved));
    EXPECT_EQ(work->GetText(SF_GENSYOU_RIYUU), QString());
    EXPECT_EQ(work->GetText(SF_GENSYOU_DATE), QString());
    EXPECT_EQ(work->GetWorkRecord().GetAmount(SF_BAIKYAKU_KINGAKU), 0);
    EXPECT_EQ(work->GetWorkRecord().GetInt(SF_GENSYOU_JIYUU), 0);
    EXPECT_EQ(work->GetText(SF_TOUKI_SYOUKYAKU_TSUKISUU), before27);
    EXPECT_TRUE(OffersDisposal(*work, w.start()));
}

// An asset disposed of in place last period and now retired: the earlier
// disposal is kept and comes back with the cancellation, without amount.
TEST_F(Disposal, EarlierInPlaceDisposalComesBackOnCancellation)
{
    CSisanData *a = w.addAsset(kAccount, 20200401, 1200000);
    a->SetInt(SF_KYOUYOU_DATE, 20200401);
    ASSERT_TRUE(w.recalc());
    a->SetInt(SF_GENSYOU_RIYUU, 4);
    a->SetInt(SF_JOBAIKYAKU_MOTO_CODE, a->GetInt(SF_SISAN_CODE));
    a->SetInt(SF_GENSYOU_DATE, 20240115);
    a->SetAmount(SF_BAIKYAKU_KINGAKU, 0);
    w.setPeriod(20240401, 20250331);
    work->LoadRecord(*a);
    ASSERT_TRUE(IsDisposedInPlaceEarlier(*work, w.start()));
    ASSERT_TRUE(OffersDisposal(*work, w.start()));
    const CJobaikyakuExchange x = choice(1, 20240930);
    EXPECT_TRUE(x.m_bYuushiZumi);

    ApplyWholeDisposal(*work, x, world, &saved);
    EXPECT_EQ(work->GetText(SF_GENSYOU_RIYUU), QStringLiteral("除却"));
    EXPECT_EQ(saved.reason, QStringLiteral("有姿除却"));
    EXPECT_FALSE(OffersDisposal(*work, w.start()));

    ScriptedMessageBoxes boxes({IDOK});
    ASSERT_TRUE(CancelDisposal(*work, world, &saved));
    EXPECT_EQ(work->GetText(SF_GENSYOU_RIYUU), QStringLiteral("有姿除却"));
    EXPECT_EQ(work->GetWorkRecord().GetInt(SF_GENSYOU_DATE), 20240115);
    EXPECT_EQ(work->GetWorkRecord().GetInt(SF_JOBAIKYAKU_MOTO_CODE), a->GetInt(SF_SISAN_CODE));
    EXPECT_EQ(work->GetWorkRecord().GetAmount(SF_BAIKYAKU_KINGAKU), 0);
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(Disposal, SaleDialogPresetsFromTheRecord)
{
    CSisanData *a = addSaved(500000, 4, 20240501, 20240601);
    const CJobaikyakuExchange x = MakeJobaikyakuExchange(*work, w.start());
    EXPECT_EQ(x.m_strSisanCode, QString::number(a->GetInt(SF_SISAN_CODE)));
    EXPECT_EQ(x.m_strSisanName, QStringLiteral("資産"));
    EXPECT_EQ(x.m_nZentaiSuuryou, 4);
    EXPECT_EQ(x.m_nSyutokuDate, 20240501);
    EXPECT_EQ(x.m_nGenshouDate, 20240501);
    EXPECT_EQ(x.m_nGenshouRiyuu, -1);
    EXPECT_EQ(x.m_nSyoukyakuKeisan, 1);
    EXPECT_FALSE(x.m_bIkkatsu);
    EXPECT_FALSE(x.m_bYuushiZumi);
}

// F7 on asset 15 of codes 1-20: a new asset 21 that keeps the source's
// classification and tax page (manual marks too) and names 15 as its
// source; taken back out, the register is as it was.
TEST_F(Disposal, CapitalExpenditurePlaceholder)
{
    for (int i = 0; i < 20; ++i)
        w.addAsset(kAccount, 20230401 + i, 100000 + i);
    ASSERT_TRUE(w.recalc());
    CSisanData *s = w.list->FindByCode(15);
    ASSERT_NE(s, nullptr);
    s->SetText(SF_SISAN_MEI, QStringLiteral("本社ビル空調"));
    s->SetInt(SF_SHINKOKU_SHITYOUSON, 13101);
    s->SetText(SF_SISAN_MEI_FURIGANA, QStringLiteral("ホンシャ"));
    s->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, 98000);
    s->SetFieldFlag(SF_SZEI_SYUTOKU_KAGAKU, 1);
    s->SetInt(SF_SZEI_TAIYOUNENSUU, 15);
    s->SetFieldFlag(SF_SZEI_TAIYOUNENSUU, 1);
    ASSERT_TRUE(w.list->Save());
    const QByteArray rows = company.tableDump(QStringLiteral("償却資産"));

    CSisanData *t = StartCapitalExpenditure(*s, *work, world);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetInt(SF_SISAN_CODE), 21);
    EXPECT_EQ(w.list->GetCount(), 21);
    const CSisanData &r = work->GetWorkRecord();
    EXPECT_EQ(r.GetInt(SF_SISAN_CODE), 21);
    EXPECT_EQ(r.GetInt(SF_SIHONTEKI_SISYUTSU_MOTO_CODE), 15);
    EXPECT_EQ(r.GetText(SF_SISAN_MEI), QStringLiteral("本社ビル空調"));
    for (int f : {3, 10, 13, 19})
        EXPECT_EQ(r.GetInt(f), s->GetInt(f)) << f;
    EXPECT_EQ(r.GetInt(SF_SHINKOKU_SHITYOUSON), 13101);
    EXPECT_EQ(r.GetText(SF_SISAN_MEI_FURIGANA), QStringLiteral("ホンシャ"));
    EXPECT_EQ(r.GetAmount(SF_SZEI_SYUTOKU_KAGAKU), 98000);
    EXPECT_TRUE(work->IsManual(SF_SZEI_SYUTOKU_KAGAKU));
    EXPECT_TRUE(work->IsManual(SF_SZEI_TAIYOUNENSUU));
    EXPECT_EQ(r.GetInt(SF_SYUTOKU_DATE),
              t->GetInt(SF_SYUTOKU_DATE)); // dates, quantity and amounts as a new asset's
    EXPECT_EQ(r.GetAmount(SF_SYUTOKU_KAGAKU), t->GetAmount(SF_SYUTOKU_KAGAKU));
    EXPECT_EQ(t->GetInt(SF_SIHONTEKI_SISYUTSU_MOTO_CODE), -1); // the placeholder itself stays as created

    ASSERT_TRUE(RemoveSisanPlaceholder(*w.list, t));
    EXPECT_FALSE(RemoveSisanPlaceholder(*w.list, t));
    ASSERT_TRUE(w.list->Save());
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), rows);
}
