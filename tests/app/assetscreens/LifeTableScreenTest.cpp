// SPDX-License-Identifier: GPL-3.0-or-later
// 耐用年数表 opened through its menu action: the tab of the fiscal start,
// the root line only until a double click opens the whole version, tab
// changes, empty life cells, and the screen without its files.
#include <gtest/gtest.h>

#include <QTest>

#include "ScreenTestSupport.h"
#include "app/MainFrame.h"
#include <QMdiArea>
#include "assetscreens/TVRTaiyounensuuhyou.h"
#include "controls/MTabCtrl.h"
#include "controls/TLCtrlL.h"
#include "session/AppData.h"
#include "support/ScreenWindows.h"

namespace {

// Callers set the fiscal start and kojinFlag in AppData before calling this, since the screen
// picks its tab while it opens. The cast gives null when open() returns nothing or a window of
// another class, so each caller asserts the result before using it.
CTVRTaiyounensuuhyouFrm *openLifeTable(ScreenCompany &company)
{
    return qobject_cast<CTVRTaiyounensuuhyouFrm *>(company.open(35013));
}

// A cell without an item reads as a null QString, which compares equal to an empty one, so checks
// through this helper treat a missing cell and a blank cell alike.
QString lineText(CTLCtrlL *list, int line, int column)
{
    const QTableWidgetItem *it = list->item(line, column);
    return it ? it->text() : QString();
}

// The line must exist and have an item in column 0. visualItemRect gives viewport coordinates, so
// the click goes to the viewport and not to the list widget itself.
void doubleClickLine(CTLCtrlL *list, int line)
{
    const QRect r = list->visualItemRect(list->item(line, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    Settle();
}

} // namespace

TEST(LifeTableScreen, TabFollowsTheFiscalStart)
{
    // Starts are yyyymmdd integers, mostly paired on both sides of a boundary. With kojin set the
    // boundaries lie at 1 January of the following year: 20130401 without it is already tab 2,
    // while the later 20131231 with it is still tab 1.
    struct Case {
        int start;
        bool kojin;
        int tab;
    } const cases[] = {
        {20130401, false, 2}, {20130301, false, 1}, {20080401, false, 1}, {20080331, false, 0},
        {20140101, true, 2},  {20131231, true, 1},  {20090101, true, 1},  {20081231, true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CTVRTaiyounensuuhyouView::TabForFiscalStart(c.start, c.kojin), c.tab) << c.start << ' ' << c.kojin;
    // The third tab starts the day after the second ends.
    EXPECT_EQ(CTVRTaiyounensuuhyouView::TabText(1), QStringLiteral("平成20年4月1日～平成25年3月31日"));
    EXPECT_EQ(CTVRTaiyounensuuhyouView::TabText(2), QStringLiteral("平成25年4月1日～"));

    // Through the menu: a corporation starting 2012-04-01 opens on the second tab.
    ScreenCompany company;
    // 20120401 lies between the boundaries 20080401 and 20130401, which gives tab 1.
    AppData().m_companyInfo.periodStart = 20120401;
    AppData().m_companyInfo.kojinFlag = 0;
    CTVRTaiyounensuuhyouFrm *frm = openLifeTable(company);
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("耐用年数表"));
    EXPECT_EQ(frm->View()->tab()->GetCurSel(), 1);
    CTLCtrlL *list = frm->View()->grid()->list();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(lineText(list, 0, 0), QStringLiteral("平成20年4月1日～平成25年3月31日"));
}

TEST(LifeTableScreen, DoubleClickOpensTheVersionAndTabsStartCollapsed)
{
    ScreenCompany company;
    AppData().m_companyInfo.periodStart = 20240401;
    AppData().m_companyInfo.kojinFlag = 0;
    CTVRTaiyounensuuhyouFrm *frm = openLifeTable(company);
    ASSERT_NE(frm, nullptr);
    CTVRTaiyounensuuhyouView *view = frm->View();
    EXPECT_EQ(view->tab()->GetCurSel(), 2);
    CTLCtrlL *list = view->grid()->list();
    const CTaiyounensuuData &data = view->Doc()->m_lifeData;
    ASSERT_GT(data.GetCount(2), 10);
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(lineText(list, 0, 1), QString()); // the root has no life

    doubleClickLine(list, 0);
    // One line per item of version 2 plus the root, so a single double click must open the nested
    // levels too, not just the first.
    ASSERT_EQ(list->rowCount(), data.GetCount(2) + 1);
    // Every line carries its item's name and life (empty for -1), in tree order.
    for (int line = 1; line < list->rowCount(); ++line) {
        // The grid line is traced back to its item by comparing row pointers with the document's
        // nodes, which keeps the check independent of the displayed text.
        const CGridRow *row = list->RowOfLine(line);
        const TaiyounensuuRowNode *node = nullptr;
        for (const auto &n : view->Doc()->m_rowNodes)
            if (n->row == row)
                node = n.get();
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->item, nullptr);
        EXPECT_EQ(lineText(list, line, 0), node->item->GetName());
        const int life = node->item->GetTaiyounensuu();
        // Only negative lives are blank; a life of 0 would have to show as "0".
        EXPECT_EQ(lineText(list, line, 1), life < 0 ? QString() : QString::number(life));
        // A parent comes before its children.
        if (node->item->GetParent()) {
            bool parentAbove = false;
            for (int up = line - 1; up > 0 && !parentAbove; --up)
                for (const auto &n : view->Doc()->m_rowNodes)
                    if (n->row == list->RowOfLine(up) && n->item == node->item->GetParent())
                        parentAbove = true;
            EXPECT_TRUE(parentAbove) << line;
        }
    }
    if (const QString shot = ShotPath(QStringLiteral("life-table-screen.png")); !shot.isEmpty()) {
        list->selectRow(3);
        Settle();
        company.frame->grab().save(shot);
    }

    // Another tab: its root line only, collapsed.
    view->tab()->SetCurSel(0);
    // Emitted by hand so that the view's tab handling runs without relying on SetCurSel to
    // announce the change.
    emit view->tab()->currentChanged(0);
    Settle();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(lineText(list, 0, 0), QStringLiteral("～平成20年3月31日"));
    EXPECT_TRUE(view->grid()->IsCollapsed(list->RowOfLine(0)));
    // F12 closes the screen.
    QTest::keyClick(list, Qt::Key_F12);
    Settle();
    // The frame, view and list may be gone by now, so only the main window is consulted.
    EXPECT_TRUE(OpenScreens(company.frame->mdiArea()).isEmpty());
}

TEST(LifeTableScreen, OpensWithTheRootLineWhenTheFilesAreMissing)
{
    ScreenCompany company;
    AppData().m_companyInfo.periodStart = 20240401;
    const QString saved = AppData().m_strProgramDataDir;
    AppData().m_strProgramDataDir = company.dir.path() + QStringLiteral("/nothing/");
    CTVRTaiyounensuuhyouFrm *frm = openLifeTable(company);
    // Restored before the assertion, because a failing ASSERT_NE returns at once and would leave
    // the shared AppData pointing at the missing directory for later tests.
    AppData().m_strProgramDataDir = saved;
    ASSERT_NE(frm, nullptr);
    CTLCtrlL *list = frm->View()->grid()->list();
    EXPECT_EQ(list->rowCount(), 1);
    doubleClickLine(list, 0);
    EXPECT_EQ(list->rowCount(), 1);
    // The tab comes from the fiscal start alone, so 20240401 still selects tab 2 without any table
    // loaded.
    EXPECT_EQ(frm->View()->tab()->GetCurSel(), 2);
}
