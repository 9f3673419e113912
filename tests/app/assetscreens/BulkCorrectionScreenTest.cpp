// SPDX-License-Identifier: GPL-3.0-or-later
// 当期償却額まとめて修正 through its menu action: totals by class, account
// and department, a ratio typed on a line, registering through the engine
// with its log rows, a failed save, and the department box.
#include <gtest/gtest.h>

#include <QTest>

#include "ScreenTestSupport.h"
#include "app/MainFrame.h"
#include <QMdiArea>
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "assetscreens/TVRMatomete.h"
#include "controls/ExTreeComboBox.h"
#include "controls/TLCtrlL.h"
#include "controls/TVREditEx.h"
#include "controls/TVRMatometeCtrl.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/TVRDatabase.h"

namespace {

// 1 本社 with a hand-set limit of 1,001; 2 工場; 3 少額特例 (method 8); 4
// software at 営業部 (below 本社); 5 工場 software.
void makeRegister()
{
    SaveAttributesAndAssets({
        {1, 160, 20230401, u"机", 1000000, 1, 5, 1},
        {2, 160, 20240401, u"旋盤", 2000000, 1, 10, 3},
        {3, 160, 20240501, u"椅子", 200000, 8, 4, 1},
        {4, 170, 20240401, u"会計ソフト", 300000, 1, 5, 2},
        {5, 170, 20240401, u"設計ソフト", 600000, 1, 5, 3},
    });
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    LoadCompanyEngine(&attrs, &life);
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    CSisanData *one = list.FindByCode(1);
    one->SetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU, 1001);
    one->SetFieldFlag(SF_TOUKI_SYOUKYAKU_GENDOGAKU, 1);
    one->RecalcAfterChange(SF_TOUKI_SYOUKYAKU_GENDOGAKU, &attrs, &life);
    ASSERT_TRUE(list.Save());
}

CSisanDataList *loadRegister()
{
    static CSisanDataList list;
    list.RemoveAll();
    list.SetTableName(CSisanDataList::kTableSisan);
    list.Load();
    return &list;
}

CGridRow *lineNamed(CTVRMatometeCtrl *grid, const QString &name)
{
    for (int line = 0; line < grid->list()->rowCount(); ++line)
        if (grid->list()->item(line, 0) && grid->list()->item(line, 0)->text() == name)
            return grid->list()->RowOfLine(line);
    return nullptr;
}

QString cell(CTVRMatometeCtrl *grid, const QString &name, int column)
{
    CGridRow *row = lineNamed(grid, name);
    return row ? grid->GetCellText(row, column) : QStringLiteral("<none>");
}

// The user selects the line, types the ratio into its edit and presses Tab.
void typeRatio(CTVRMatometeCtrl *grid, const QString &name, const QString &ratio)
{
    CGridRow *row = lineNamed(grid, name);
    ASSERT_NE(row, nullptr) << name.toStdString();
    grid->list()->selectRow(row->m_nListIndex);
    Settle();
    CTVREditEx *edit = grid->list()->m_pEditor;
    ASSERT_TRUE(edit->isVisible());
    edit->SetText(ratio);
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
}

QString amountText(double v)
{
    QString text;
    FormatAmount(text, true, v);
    return text;
}

} // namespace

TEST(BulkCorrectionScreen, TotalsPreviewRegisterAndFailedSave)
{
    ScreenCompany company(true);
    makeRegister();
    AppData().kihonSettei().HasuuSyoukyakugaku = 1; // round up
    const double limit4 = loadRegister()->FindByCode(4)->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    const double amount4 = loadRegister()->FindByCode(4)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    const double amount1 = loadRegister()->FindByCode(1)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    ASSERT_GT(limit4, 0);

    auto *frm = qobject_cast<CTVRMatometeFrm *>(company.open(35010));
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("当期償却額まとめて修正"));
    CTVRMatometeView *view = frm->View();
    CTVRMatometeCtrl *grid = view->grid();
    // The first department (本社 with 営業部) is shown: 1 and 4 only; 3 is
    // 少額特例 and never counted.
    EXPECT_EQ(view->bumonCombo()->currentIndex(), 0);
    EXPECT_EQ(grid->list()->rowCount(), 6);
    EXPECT_EQ(cell(grid, QStringLiteral("工具器具備品"), 1), QStringLiteral("1,001"));
    EXPECT_EQ(cell(grid, QStringLiteral("ソフトウェア"), 1), amountText(limit4));
    EXPECT_EQ(cell(grid, QStringLiteral("全償却資産"), 1), amountText(1001 + limit4));
    EXPECT_EQ(cell(grid, QStringLiteral("全償却資産"), 3), amountText(amount1 + amount4));
    EXPECT_EQ(cell(grid, QStringLiteral("全償却資産"), 2), QString());
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);

    // The same ratio a line already shows changes nothing; 50.00 on the
    // account previews 501 (1,001 × 50 % rounded up) and enters edit mode.
    typeRatio(grid, QStringLiteral("工具器具備品"), QStringLiteral("50.00"));
    EXPECT_EQ(cell(grid, QStringLiteral("工具器具備品"), 2), QStringLiteral(" 50.00"));
    EXPECT_EQ(cell(grid, QStringLiteral("工具器具備品"), 3), QStringLiteral("501"));
    EXPECT_EQ(cell(grid, QStringLiteral("工具器具備品"), 4), QStringLiteral("500"));
    // An account's ratio leaves its class and the top line alone.
    EXPECT_EQ(cell(grid, QStringLiteral("有形固定資産"), 2), QString());
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);
    typeRatio(grid, QStringLiteral("工具器具備品"), QStringLiteral("50.00"));
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);
    if (const QString shot = ShotPath(QStringLiteral("bulk-correction-screen.png")); !shot.isEmpty())
        company.frame->grab().save(shot);

    // A save that fails leaves register and log as they were, the screen
    // in edit mode with its ratios.
    {
        DaoDatabase db;
        db.Open(CompanyDbFile(), false, false, CompanyConnectString());
        // A save writes only the rows it changes: every kind of write is refused.
        for (const char *what : {"INSERT", "UPDATE", "DELETE"})
            db.Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON [償却資産] BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(QLatin1String(what)));
    }
    const QByteArray assetRows = TableDump(QStringLiteral("償却資産"));
    const QByteArray logRows = TableDump(QStringLiteral("償却資産ログ"));
    ScriptedMessageBoxes boxes;
    frm->SendCommand(32837);
    Settle();
    EXPECT_GE(boxes.count(), 1); // the writer's error
    EXPECT_EQ(TableDump(QStringLiteral("償却資産")), assetRows);
    EXPECT_EQ(TableDump(QStringLiteral("償却資産ログ")), logRows);
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);
    {
        DaoDatabase db;
        db.Open(CompanyDbFile(), false, false, CompanyConnectString());
        for (const char *what : {"INSERT", "UPDATE", "DELETE"})
            db.Execute(QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(what)));
    }

    // Registered: 501 as manual input with its log rows (4 then 1); the
    // other department's asset and the 少額特例 asset are untouched.
    const double amount2 = loadRegister()->FindByCode(2)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    const double amount3 = loadRegister()->FindByCode(3)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    QTest::keyClick(grid->list(), Qt::Key_F12);
    Settle();
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    CSisanDataList *list = loadRegister();
    EXPECT_EQ(list->FindByCode(1)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 501);
    EXPECT_EQ(list->FindByCode(1)->GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
    EXPECT_EQ(list->FindByCode(2)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), amount2);
    EXPECT_EQ(list->FindByCode(3)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), amount3);
    EXPECT_EQ(list->FindByCode(4)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), amount4);
    EXPECT_EQ(QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ]")).toInt(), 2);
    EXPECT_EQ(QueryValue(QStringLiteral("SELECT GROUP_CONCAT(data000) FROM [償却資産ログ]")).toString().isEmpty(), false);

    // 100.00 on the top line previews every class; registering writes the
    // rounded limit and leaves the field computed.
    typeRatio(grid, QStringLiteral("全償却資産"), QStringLiteral("100.00"));
    EXPECT_EQ(cell(grid, QStringLiteral("有形固定資産"), 2), QStringLiteral("100.00"));
    EXPECT_EQ(cell(grid, QStringLiteral("ソフトウェア"), 3), amountText(limit4));
    EXPECT_EQ(cell(grid, QStringLiteral("全償却資産"), 3), amountText(1001 + limit4));
    frm->SendCommand(32837);
    Settle();
    list = loadRegister();
    EXPECT_EQ(list->FindByCode(1)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 1001);
    EXPECT_EQ(list->FindByCode(1)->GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 0);
    EXPECT_EQ(list->FindByCode(4)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), limit4);
    // A second change of asset 1 logs action 1 only: 2 + 1 + (4, 1) for 4.
    EXPECT_EQ(QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ]")).toInt(), 5);
    EXPECT_EQ(list->FindByCode(2)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), amount2);
}

TEST(BulkCorrectionScreen, DepartmentChangeDropsRatiosAndRegistersWhatItShows)
{
    ScreenCompany company(true);
    makeRegister();
    auto *frm = qobject_cast<CTVRMatometeFrm *>(company.open(35010));
    ASSERT_NE(frm, nullptr);
    CTVRMatometeView *view = frm->View();
    CTVRMatometeCtrl *grid = view->grid();
    typeRatio(grid, QStringLiteral("全償却資産"), QStringLiteral("0.00"));
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);

    // 工場: the ratios are dropped, the totals are 工場's (2 and 5).
    CExTreeComboBox *box = view->bumonCombo();
    int factory = -1;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(QStringLiteral("工場")))
            factory = i;
    ASSERT_GE(factory, 0);
    box->setCurrentIndex(factory);
    Settle();
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    EXPECT_EQ(cell(grid, QStringLiteral("全償却資産"), 2), QString());
    CSisanDataList *list = loadRegister();
    const double limit2 = list->FindByCode(2)->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU),
                 limit5 = list->FindByCode(5)->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    const double amount1 = list->FindByCode(1)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU),
                 amount4 = list->FindByCode(4)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    EXPECT_EQ(cell(grid, QStringLiteral("全償却資産"), 1), amountText(limit2 + limit5));

    // 0 % registered: exactly the shown assets (2, 5) change.
    typeRatio(grid, QStringLiteral("全償却資産"), QStringLiteral("0.00"));
    EXPECT_EQ(cell(grid, QStringLiteral("全償却資産"), 3), QStringLiteral("0"));
    frm->SendCommand(32837);
    Settle();
    list = loadRegister();
    EXPECT_EQ(list->FindByCode(2)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
    EXPECT_EQ(list->FindByCode(5)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
    EXPECT_EQ(list->FindByCode(1)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), amount1);
    EXPECT_EQ(list->FindByCode(4)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), amount4);

    // 取り消し: No keeps the edits, Yes reloads and returns to view mode.
    typeRatio(grid, QStringLiteral("ソフトウェア"), QStringLiteral("10.00"));
    ScriptedMessageBoxes boxes;
    boxes.addReply(IDNO);
    frm->SendCommand(32835);
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);
    boxes.addReply(IDYES);
    frm->SendCommand(32835);
    Settle();
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    EXPECT_EQ(cell(grid, QStringLiteral("ソフトウェア"), 2), QString());
}

// A ratio registering would skip (1,000 % or more) is refused when typed,
// with a message, and the preview stays as it was; the largest ratio it
// takes registers exactly what it previewed. Never a silent no-op.
TEST(BulkCorrectionScreen, ARatioOutOfRangeIsRefusedAndWhatIsShownIsRegistered)
{
    ScreenCompany company(true);
    makeRegister();
    AppData().kihonSettei().HasuuSyoukyakugaku = 1; // round up
    auto *frm = qobject_cast<CTVRMatometeFrm *>(company.open(35010));
    ASSERT_NE(frm, nullptr);
    CTVRMatometeCtrl *grid = frm->View()->grid();
    const QString shown = cell(grid, QStringLiteral("工具器具備品"), 3);
    ScriptedMessageBoxes boxes;
    for (const char *ratio : {"1500.00", "1000.00"}) {
        SCOPED_TRACE(ratio);
        boxes.clear();
        typeRatio(grid, QStringLiteral("工具器具備品"), QString::fromLatin1(ratio));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("償却割合は -999.99 から 999.99 までの値を入力してください。"));
        EXPECT_EQ(cell(grid, QStringLiteral("工具器具備品"), 3), shown) << "no preview of a ratio that is not kept";
        EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    }
    boxes.clear();
    typeRatio(grid, QStringLiteral("工具器具備品"), QStringLiteral("999.99"));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(cell(grid, QStringLiteral("工具器具備品"), 3), QStringLiteral("10,010")); // 1,001 × 999.99 % rounded up
    QTest::keyClick(grid->list(), Qt::Key_F12);
    Settle();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(loadRegister()->FindByCode(1)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 10010);
}
