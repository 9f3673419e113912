// SPDX-License-Identifier: GPL-3.0-or-later
// The 250% → 200% declining-balance switch: the elapsed-years table, and
// the dialog reached from the asset list's context menu, converting and
// logging through the engine.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QTableWidget>

#include "ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/AssetEnums.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanLog.h"
#include "assets/TaiyounensuuData.h"
#include "assetscreens/TeiritsuCnv.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

// Checks the table twice: as data, by its size, its closing row and the bands of one life, and
// then through the lookup that reads it.
TEST(TeiritsuConversion, ElapsedYearsTable)
{
    const std::vector<TeiritsuKeikaRow> &table = TeiritsuKeikaTable();
    ASSERT_EQ(table.size(), 574u); // 573 rows and the closing row
    EXPECT_EQ(table.back().life, -1);
    std::vector<std::array<int, 3>> ten;
    // Rows are collected in table order, so the comparison below also fixes the order of the
    // bands, from the highest ratio down to 0.
    for (const TeiritsuKeikaRow &r : table)
        if (r.life == 10)
            ten.push_back({r.low, r.high, r.years});
    // Neighbouring bands share a boundary number. The lookups below settle which side owns it: 750
    // gives 1 year and 749 gives 2, so a band includes its low end. 1000, the top of the first
    // band, still gives 1.
    EXPECT_EQ(ten, (std::vector<std::array<int, 3>>{
                       {750, 1000, 1}, {563, 750, 2}, {422, 563, 3}, {316, 422, 4}, {237, 316, 5}, {0, 237, 6}}));
    struct Case {
        // A result of 0 stands for no answer: lives 2 and 101 give it at a ratio of 500, and so do
        // the ratios -1 and 1001 just outside 0 to 1000.
        int life, ratio, years;
    } const cases[] = {{10, 750, 1}, {10, 749, 2}, {10, 1000, 1}, {10, 0, 6}, {3, 0, 1}, {3, 1000, 1},
                       {2, 500, 0},  {101, 500, 0}, {10, -1, 0},  {10, 1001, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(GetTeiritsuKeikaNensuu(c.life, c.ratio), c.years) << c.life << ' ' << c.ratio;
}

// Runs one action twice, first cancelled and then confirmed, so the second pass starts from a file
// shown to be unchanged.
TEST(TeiritsuConversion, FromTheAssetListConvertsAndLogs)
{
    ScreenCompany company;
    // Asset 3 starts one day before the 2007-04-01 limit, and asset 4 shares date, cost and life
    // with asset 1 but has method 1. Each exclusion below therefore has its own cause.
    SaveAttributesAndAssets({
        {1, 160, 20100401, u"旋盤", 1000000, 2, 10},
        {2, 160, 20240401, u"新しい棚", 500000, 2, 10},
        {3, 160, 20070331, u"古い機械", 1000000, 2, 10},
        {4, 160, 20100401, u"定額の机", 1000000, 1, 10},
    });
    {
        // 1 and 3: older assets with a book value of 750,000; 2 kept on 250 %.
        CKamokuAttributeList attrs;
        CTaiyounensuuData life;
        LoadCompanyEngine(&attrs, &life);
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(list.Load());
        for (int code : {1, 2, 3}) {
            CSisanData *a = list.FindByCode(code);
            a->SetTeiritsuSyubetsu(250);
            if (code != 2) {
                // 750,000 left of a cost of 1,000,000 is a ratio of 750 per thousand, exactly on a
                // band boundary of the table for life 10. The flag marks the amount as manual
                // input and is set before the recalculation.
                a->SetAmount(SF_KISYU_BOKA, 750000);
                a->SetFieldFlag(SF_KISYU_BOKA, 1);
            }
            a->RecalcAfterChange(SF_KISYU_BOKA, &attrs, &life);
        }
        ASSERT_TRUE(list.Save());
        // Asset 1 already has a log row: its conversion adds one row only.
        ASSERT_TRUE(CSisanLog::Write(int(SisanLogAction::Added), *list.FindByCode(1)));
        // The list is emptied and read back, so the candidate checks judge what was stored rather
        // than the objects edited above.
        list.RemoveAll();
        list.Load();
        ASSERT_TRUE(IsTeiritsuCnvCandidate(*list.FindByCode(1)));
        ASSERT_TRUE(IsTeiritsuCnvCandidate(*list.FindByCode(2)));
        EXPECT_FALSE(IsTeiritsuCnvCandidate(*list.FindByCode(3))); // in service before 2007-04-01
        EXPECT_FALSE(IsTeiritsuCnvCandidate(*list.FindByCode(4)));
        EXPECT_EQ(list.FindByCode(2)->GetText(SF_TOUROKU_NAIYOU), QStringLiteral("当"));
    }
    auto *frm = qobject_cast<CTVRSisanPropertyFrm *>(company.open(35009));
    ASSERT_NE(frm, nullptr);
    // The action is found by its object name, the command number as text, and triggered directly
    // without opening the menu.
    auto *convert = frm->View()->list()->findChild<QAction *>(QStringLiteral("32802"));
    ASSERT_NE(convert, nullptr);

    // Cancel in the caution box keeps the dialog open and the file; then
    // the dialog is cancelled.
    const QByteArray before = TableDump(QStringLiteral("償却資産"));
    // Starts at -1 so that the row check fails if the dialog callback never runs or stops early:
    // an ASSERT inside the lambda leaves only the lambda, not the test.
    int rows = -1;
    double total250 = 0, total200 = 0;
    {
        ScriptedMessageBoxes boxes;
        boxes.addReply(IDCANCEL);
        DialogAnswerer answer([&](QDialog *dlg) {
            auto *cnv = qobject_cast<CTeiritsuCnvDlg *>(dlg);
            ASSERT_NE(cnv, nullptr);
            rows = cnv->list()->rowCount();
            total250 = cnv->Total250();
            total200 = cnv->Total200();
            if (const QString shot = ShotPath(QStringLiteral("conversion-dialog-7211.png")); !shot.isEmpty()) {
                cnv->show();
                Settle();
                cnv->grab().save(shot);
            }
            cnv->accept();
            EXPECT_TRUE(cnv->isVisible() || cnv->result() != QDialog::Accepted);
            // The refused caution left the dialog unfinished, so it has to be closed here before
            // the triggered action is over.
            cnv->reject();
        });
        convert->trigger();
        Settle();
        EXPECT_EQ(answer.count(), 1);
        EXPECT_EQ(boxes.count(), 1);
    }
    // Assets 1 and 2 are the candidates, at two rows each, plus two further rows: 6 in all.
    EXPECT_EQ(rows, 2 * 2 + 2);
    EXPECT_GT(total250, 0);
    EXPECT_GT(total200, 0);
    EXPECT_EQ(TableDump(QStringLiteral("償却資産")), before);

    // OK in the caution box: converted, logged, saved, the list read again.
    {
        ScriptedMessageBoxes boxes;
        boxes.addReply(IDOK);
        // With OK queued for the caution box, accepting is enough to finish the dialog, and no
        // reject follows.
        DialogAnswerer answer([](QDialog *dlg) { qobject_cast<CTeiritsuCnvDlg *>(dlg)->accept(); });
        convert->trigger();
        Settle();
    }
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    const CSisanData *one = list.FindByCode(1);
    // The book value becomes the new cost, and the life loses the elapsed years: ratio 750 at life
    // 10 means 1 year, so 10 - 1 = 9.
    EXPECT_EQ(one->GetTeiritsuSyubetsu(), 200);
    EXPECT_EQ(one->GetAmount(SF_SYUTOKU_KAGAKU), 750000);
    EXPECT_EQ(one->GetInt(SF_TAIYOUNENSUU), 9);
    EXPECT_EQ(one->GetFieldFlag(SF_SYOUKYAKU_HOUHOU), 1);
    EXPECT_EQ(one->GetFieldFlag(SF_TAIYOUNENSUU), 1);
    const CSisanData *two = list.FindByCode(2);
    // Asset 2 changes its type only; its cost and its life of 10 stay whole.
    EXPECT_EQ(two->GetTeiritsuSyubetsu(), 200);
    EXPECT_EQ(two->GetAmount(SF_SYUTOKU_KAGAKU), 500000);
    EXPECT_EQ(two->GetInt(SF_TAIYOUNENSUU), 10);
    // Asset 3 had the same type, cost and book value as asset 1, so only its service date keeps it
    // out.
    EXPECT_EQ(list.FindByCode(3)->GetTeiritsuSyubetsu(), 250);
    EXPECT_EQ(list.FindByCode(3)->GetAmount(SF_SYUTOKU_KAGAKU), 1000000);
    // Per converted asset: "changed" alone when the log holds it already,
    // else the image before the first change, then "changed".
    QList<QPair<int, int>> logRows;
    {
        DaoDatabase db;
        db.Open(CompanyDbFile(), false, true, CompanyConnectString());
        DaoRecordset rs(&db);
        // Ordering by rowid returns the rows as they were inserted, so the expected list also
        // checks the sequence of writing.
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT data049, action FROM [償却資産ログ] ORDER BY rowid"));
        for (; !rs.IsEOF(); rs.MoveNext())
            logRows << qMakePair(rs.GetFieldValue(0).toInt(), rs.GetFieldValue(1).toInt());
    }
    EXPECT_EQ(logRows, (QList<QPair<int, int>>{{1, int(SisanLogAction::Added)},
                                               {1, int(SisanLogAction::Changed)},
                                               {2, int(SisanLogAction::BeforeFirstChange)},
                                               {2, int(SisanLogAction::Changed)}}));
}

// Drives the dialog directly, without the list screen, against a table that refuses every write.
TEST(TeiritsuConversion, FailedSaveLeavesTheFileAndTheDialogOpen)
{
    ScreenCompany company;
    SaveAttributesAndAssets({{2, 160, 20240401, u"新しい棚", 500000, 2, 10}});
    {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(list.Load());
        list.FindByCode(2)->SetTeiritsuSyubetsu(250);
        ASSERT_TRUE(list.Save());
    }
    {
        // The triggers come after the setup save, which they would otherwise refuse too.
        DaoDatabase db;
        db.Open(CompanyDbFile(), false, false, CompanyConnectString());
        // A save writes only the rows it changes: every kind of write is refused.
        for (const char *what : {"INSERT", "UPDATE", "DELETE"})
            db.Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON [償却資産] BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(QLatin1String(what)));
    }
    const QByteArray assets = TableDump(QStringLiteral("償却資産"));
    // The triggers guard the asset table only. An unchanged log therefore shows that no log row
    // outlives a failed asset save.
    const QByteArray log = TableDump(QStringLiteral("償却資産ログ"));
    ScriptedMessageBoxes boxes;
    boxes.addReply(IDOK);
    CTeiritsuCnvDlg dlg;
    // The dialog is never executed, so no answerer is needed; the queued OK passes the caution and
    // the save then fails.
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_GE(boxes.count(), 2); // the caution and the error
    EXPECT_EQ(TableDump(QStringLiteral("償却資産")), assets);
    EXPECT_EQ(TableDump(QStringLiteral("償却資産ログ")), log);
}
