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
        a->SetInt(5, service);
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
        const int code = a->GetInt(1);
        ScriptedMessageBoxes boxes;
        const SisanPartialResult res =
            ApplyPartialDisposal(*a, *work, choice(2, 20240930, 3, 50), world, kSisanEditExisting, &saved);
        ASSERT_EQ(res.outcome, SisanPartialOutcome::Split) << r.hasuu;
        ASSERT_NE(res.part, nullptr);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(res.part->GetAmount(7), r.part) << r.hasuu;
        EXPECT_EQ(res.part->GetInt(6), 3);
        EXPECT_EQ(res.part->GetInt(36), 2);
        EXPECT_EQ(res.part->GetInt(37), code);
        EXPECT_EQ(res.part->GetAmount(73), 50);
        EXPECT_EQ(a->GetAmount(7), r.rest) << r.hasuu;
        EXPECT_EQ(a->GetInt(6), 7);
        EXPECT_EQ(a->GetInt(36), 0);
        EXPECT_EQ(registerCount(), 2);
        EXPECT_EQ(company.value(QStringLiteral("SELECT data011 FROM \"償却資産\" WHERE data049=?"),
                                {res.part->GetInt(1)})
                      .toDouble(),
                  r.part);
        EXPECT_EQ(logRows(), (QList<Pair>{{4, code}, {1, code}, {0, res.part->GetInt(1)}})) << r.hasuu;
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
    EXPECT_EQ(a->GetInt(6), 10);
    EXPECT_EQ(a->GetAmount(7), 101);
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
        EXPECT_EQ(a->GetInt(6), 10) << n;
        EXPECT_EQ(a->GetAmount(7), 101) << n;
        EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), rows) << n;
        EXPECT_TRUE(logRows().isEmpty()) << n;
    }
    // Register: delete 1 row, insert 2; log: 3 rows.
    EXPECT_EQ(failures, 6);
    EXPECT_EQ(w.list->GetCount(), 2);
}

// A whole disposal changes the work record only; the months of this
// period count from the service date, as the engine counts them.
TEST_F(Disposal, WholeDisposalInTheWorkRecordAndItsCancellation)
{
    CSisanData *a = addSaved(1200000, 1, 20240401, 20240601);
    const QString before27 = work->GetText(27);
    ApplyWholeDisposal(*work, choice(2, 20240930, -1, 800000), world, &saved);
    EXPECT_EQ(work->GetText(36), QStringLiteral("売却"));
    EXPECT_EQ(work->GetText(37), QString::number(a->GetInt(1)));
    EXPECT_EQ(work->GetWorkRecord().GetInt(38), 20240930);
    EXPECT_EQ(work->GetWorkRecord().GetAmount(73), 800000);
    EXPECT_EQ(work->GetText(27), QStringLiteral("4")); // June to September
    EXPECT_EQ(a->GetInt(36), 0); // the register waits for F12
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(OffersDisposal(*work, w.start()));

    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        EXPECT_FALSE(CancelDisposal(*work, world, &saved));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("除売却の取り消しを実行します"));
        EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_OKCANCEL));
        EXPECT_EQ(work->GetText(36), QStringLiteral("売却"));
    }
    ScriptedMessageBoxes boxes({IDOK});
    ASSERT_TRUE(CancelDisposal(*work, world, &saved));
    EXPECT_EQ(work->GetText(36), QString());
    EXPECT_EQ(work->GetText(38), QString());
    EXPECT_EQ(work->GetWorkRecord().GetAmount(73), 0);
    EXPECT_EQ(work->GetWorkRecord().GetInt(127), 0);
    EXPECT_EQ(work->GetText(27), before27);
    EXPECT_TRUE(OffersDisposal(*work, w.start()));
}

// An asset disposed of in place last period and now retired: the earlier
// disposal is kept and comes back with the cancellation, without amount.
TEST_F(Disposal, EarlierInPlaceDisposalComesBackOnCancellation)
{
    CSisanData *a = w.addAsset(kAccount, 20200401, 1200000);
    a->SetInt(5, 20200401);
    ASSERT_TRUE(w.recalc());
    a->SetInt(36, 4);
    a->SetInt(37, a->GetInt(1));
    a->SetInt(38, 20240115);
    a->SetAmount(73, 0);
    w.setPeriod(20240401, 20250331);
    work->LoadRecord(*a);
    ASSERT_TRUE(IsDisposedInPlaceEarlier(*work, w.start()));
    ASSERT_TRUE(OffersDisposal(*work, w.start()));
    const CJobaikyakuExchange x = choice(1, 20240930);
    EXPECT_TRUE(x.m_bYuushiZumi);

    ApplyWholeDisposal(*work, x, world, &saved);
    EXPECT_EQ(work->GetText(36), QStringLiteral("除却"));
    EXPECT_EQ(saved.reason, QStringLiteral("有姿除却"));
    EXPECT_FALSE(OffersDisposal(*work, w.start()));

    ScriptedMessageBoxes boxes({IDOK});
    ASSERT_TRUE(CancelDisposal(*work, world, &saved));
    EXPECT_EQ(work->GetText(36), QStringLiteral("有姿除却"));
    EXPECT_EQ(work->GetWorkRecord().GetInt(38), 20240115);
    EXPECT_EQ(work->GetWorkRecord().GetInt(37), a->GetInt(1));
    EXPECT_EQ(work->GetWorkRecord().GetAmount(73), 0);
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(Disposal, SaleDialogPresetsFromTheRecord)
{
    CSisanData *a = addSaved(500000, 4, 20240501, 20240601);
    const CJobaikyakuExchange x = MakeJobaikyakuExchange(*work, w.start());
    EXPECT_EQ(x.m_strSisanCode, QString::number(a->GetInt(1)));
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
    s->SetText(2, QStringLiteral("本社ビル空調"));
    s->SetInt(114, 13101);
    s->SetText(121, QStringLiteral("ホンシャ"));
    s->SetAmount(123, 98000);
    s->SetFieldFlag(123, 1);
    s->SetInt(125, 15);
    s->SetFieldFlag(125, 1);
    ASSERT_TRUE(w.list->Save());
    const QByteArray rows = company.tableDump(QStringLiteral("償却資産"));

    CSisanData *t = StartCapitalExpenditure(*s, *work, world);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetInt(1), 21);
    EXPECT_EQ(w.list->GetCount(), 21);
    const CSisanData &r = work->GetWorkRecord();
    EXPECT_EQ(r.GetInt(1), 21);
    EXPECT_EQ(r.GetInt(48), 15);
    EXPECT_EQ(r.GetText(2), QStringLiteral("本社ビル空調"));
    for (int f : {3, 10, 13, 19})
        EXPECT_EQ(r.GetInt(f), s->GetInt(f)) << f;
    EXPECT_EQ(r.GetInt(114), 13101);
    EXPECT_EQ(r.GetText(121), QStringLiteral("ホンシャ"));
    EXPECT_EQ(r.GetAmount(123), 98000);
    EXPECT_TRUE(work->IsManual(123));
    EXPECT_TRUE(work->IsManual(125));
    EXPECT_EQ(r.GetInt(4), t->GetInt(4)); // dates, quantity and amounts as a new asset's
    EXPECT_EQ(r.GetAmount(7), t->GetAmount(7));
    EXPECT_EQ(t->GetInt(48), -1); // the placeholder itself stays as created

    ASSERT_TRUE(RemoveSisanPlaceholder(*w.list, t));
    EXPECT_FALSE(RemoveSisanPlaceholder(*w.list, t));
    ASSERT_TRUE(w.list->Save());
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), rows);
}
