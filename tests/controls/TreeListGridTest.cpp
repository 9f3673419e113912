// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/GridTable.h"
#include "controls/TLCtrlL.h"
#include "controls/TLCtrlT.h"
#include "controls/TVREditEx.h"
#include "controls/TVRMatometeCtrl.h"
#include "controls/ZNDHeaderCtrl.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>

#include "ControlsTestApp.h"

namespace
{

// Checks the grid from its row table to the list, tree, ratio editor and header around it. The
// fixture builds six rows in a tree four levels deep. Each row keeps its own cells and, in
// m_nListIndex, the line it has in the list, or -1 while an ancestor is collapsed. Expand adds and
// removes lines, so the tests compare the list's lines with the rows after it. Tests that send
// keys or select lines show the host first.
class GridFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        grid.Create(&host, QRect(0, 0, 760, 300));
        host.resize(780, 320);
        // 建物 ─ 本社 ─ 事務所 ─ 一階
        //      └ 支店
        // 車両
        building = grid.InsertRow(QStringLiteral("建物"));
        head = grid.InsertRow(QStringLiteral("本社"), building);
        office = grid.InsertRow(QStringLiteral("事務所"), head);
        floor1 = grid.InsertRow(QStringLiteral("一階"), office);
        branch = grid.InsertRow(QStringLiteral("支店"), building);
        car = grid.InsertRow(QStringLiteral("車両"));
    }

    // Reads the list widget itself and not the rows, so it gives the lines as they are displayed,
    // from top to bottom.
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < grid.list()->rowCount(); ++i)
            out << grid.list()->item(i, 0)->text();
        return out;
    }

    QWidget host;
    // Declared after the host and so destroyed before it, which keeps the host from deleting a
    // member as its child.
    CTVRMatometeCtrl grid;
    CGridRow *building = nullptr, *head = nullptr, *office = nullptr, *floor1 = nullptr, *branch = nullptr,
             *car = nullptr;
};

} // namespace

TEST(GridTable, ColumnsAndCells)
{
    CGridTable table;
    EXPECT_EQ(table.m_nColumnCount, 1);
    CGridRow *early = table.AddRow();
    // Inserting a column also widens the rows that exist: early starts with one cell and ends with
    // five, like a row added afterwards.
    for (int c = 1; c < 5; ++c)
        table.InsertColumn(c);
    EXPECT_EQ(table.m_nColumnCount, 5);
    EXPECT_EQ(early->CellCount(), 5);
    EXPECT_EQ(table.AddRow()->CellCount(), 5);

    // The cells are in a std::vector, so a returned pointer holds only until the next insertion;
    // each value is written through it at once. Starting from a and c, InsertCell(1) puts b
    // between them, and InsertCell(9), past the end, appends d.
    CGridRow row;
    *row.AddCell() = QStringLiteral("a");
    *row.AddCell() = QStringLiteral("c");
    EXPECT_EQ(row.InsertCell(0), &row.m_cells[0]) << "cell 0 always exists";
    *row.InsertCell(1) = QStringLiteral("b");
    *row.InsertCell(9) = QStringLiteral("d");
    EXPECT_EQ(row.m_cells, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                 QStringLiteral("d")}));
    row.RemoveCells();
    EXPECT_EQ(row.CellCount(), 0);
    EXPECT_EQ(row.m_nListIndex, -1);
    table.RemoveAll();
    EXPECT_EQ(table.RowCount(), 0);
    // An emptied table goes back to the one column it began with, not to zero.
    EXPECT_EQ(table.m_nColumnCount, 1);
}

TEST_F(GridFixture, CreationGivesFiveColumns)
{
    EXPECT_EQ(grid.objectName(), QStringLiteral("10001"));
    EXPECT_EQ(grid.list()->objectName(), QStringLiteral("1001"));
    EXPECT_EQ(grid.m_table.m_nColumnCount, 5);
    // The rows were inserted after Create, so they have a cell for each of its columns.
    EXPECT_EQ(car->CellCount(), 5);
    EXPECT_EQ(grid.list()->horizontalHeaderItem(2)->text(), QStringLiteral("償却割合(％)"));
    EXPECT_FALSE(grid.tree()->isVisible());
}

TEST_F(GridFixture, RowsUnderCollapsedParentsAreNotShown)
{
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("建物"), QStringLiteral("車両")}));
    EXPECT_EQ(head->m_nListIndex, -1);
    EXPECT_TRUE(grid.IsCollapsed(building));
    EXPECT_FALSE(grid.IsCollapsed(car)) << "no children";

    struct Step {
        const char *name;
        CGridRow **row;
        int code;
        QStringList shown;
    };
    // The steps run on one grid and build on each other, so their order matters. Collapsing 建物
    // leaves 本社 and 事務所 expanded underneath, which is why opening it again brings back all six
    // lines at once.
    const Step steps[] = {
        {"expand 建物", &building, TVE_EXPAND, {"建物", "本社", "支店", "車両"}},
        {"expand 本社", &head, TVE_EXPAND, {"建物", "本社", "事務所", "支店", "車両"}},
        {"expand 事務所", &office, TVE_TOGGLE, {"建物", "本社", "事務所", "一階", "支店", "車両"}},
        {"collapse 建物 hides the grandchildren", &building, TVE_COLLAPSE, {"建物", "車両"}},
        {"expand 建物 shows what stayed expanded", &building, TVE_TOGGLE,
         {"建物", "本社", "事務所", "一階", "支店", "車両"}},
        {"collapse 本社", &head, TVE_TOGGLE, {"建物", "本社", "支店", "車両"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(grid.Expand(*s.row, s.code));
        EXPECT_EQ(lines(), s.shown);
        // Lines below an expanded or collapsed row shift, so the index of each shown row is
        // checked again after each step.
        for (int i = 0; i < grid.list()->rowCount(); ++i)
            EXPECT_EQ(grid.list()->RowOfLine(i)->m_nListIndex, i);
    }
    // 事務所 is still expanded, but 本社 above it is collapsed, and that is enough to take 一階 off the
    // list.
    EXPECT_EQ(floor1->m_nListIndex, -1);
    // Depth counts from 0 at the top: 建物 0, 本社 1, 事務所 2, 一階 3. It does not depend on the row being
    // shown.
    EXPECT_EQ(grid.GetDepth(floor1), 3);
    // A null parent stands for the top level.
    EXPECT_EQ(grid.GetChildRow(nullptr), building);
    EXPECT_EQ(grid.GetChildRow(building), head);
    EXPECT_EQ(grid.GetNextSiblingRow(head), branch);
    EXPECT_EQ(grid.GetNextSiblingRow(branch), nullptr);
}

TEST_F(GridFixture, TextsOfHiddenRowsAreKept)
{
    // False means here that no line was updated. The text is kept in the row's cell all the same,
    // and GetCellText finds it once the row is shown.
    EXPECT_FALSE(grid.SetCellText(head, 1, QStringLiteral("1,000")));
    EXPECT_EQ(grid.GetCellText(head, 1), QString());
    EXPECT_EQ(head->m_cells[1], QStringLiteral("1,000"));
    grid.Expand(building, TVE_EXPAND);
    EXPECT_EQ(grid.GetCellText(head, 1), QStringLiteral("1,000"));
    EXPECT_TRUE(grid.SetCellText(head, 3, QStringLiteral("800")));
    EXPECT_EQ(grid.GetCellText(head, 3), QStringLiteral("800"));
    // An address that belongs to no row has to be refused.
    int notARow = 0;
    EXPECT_FALSE(grid.SetCellText(reinterpret_cast<CGridRow *>(&notARow), 1, QStringLiteral("x")));
}

TEST(TreeListParts, ButtonPicturesByDepth)
{
    struct Case {
        int depth;
        int expanded;
        int collapsed;
    };
    // Rows of depth 3 and deeper keep the last pair of the strip.
    const Case cases[] = {{0, 2, 3}, {1, 4, 5}, {2, 6, 7}, {3, 8, 9}, {4, 8, 9}, {7, 8, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(CTLCtrlL::ButtonImage(c.depth, false), c.expanded);
        EXPECT_EQ(CTLCtrlL::ButtonImage(c.depth, true), c.collapsed);
    }
}

TEST(TreeListParts, RatioIsReadAsHundredths)
{
    struct Case {
        const char *text;
        int ratio;
    };
    // Absent decimals count as zeros: 85.5 and 85.50 both give 8550, and 7 gives 700. An empty
    // text gives 0.
    const Case cases[] = {{"85.50", 8550}, {"85.5", 8550}, {"100.00", 10000}, {"7", 700}, {"0.05", 5}, {"", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTLCtrlL::RatioFromText(QString::fromLatin1(c.text)), c.ratio);
    }
}

TEST_F(GridFixture, KeysExpandAndCollapseTheSelectedRow)
{
    ASSERT_TRUE(ShowActive(host));
    QSignalSpy toggled(&grid, &CTVRMatometeCtrl::rowToggled);
    CTLCtrlL *list = grid.list();
    list->selectRow(0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_TRUE(grid.IsCollapsed(building)) << "'-' does not expand a collapsed row";
    QTest::keyClick(list, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_TRUE(grid.IsExpanded(building));
    QTest::keyClick(list, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_TRUE(grid.IsExpanded(building)) << "'+' does not collapse an expanded row";
    QTest::keyClick(list, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_TRUE(grid.IsCollapsed(building));
    // Four keys were sent, but the first Minus and the second Plus changed nothing and so sent no
    // signal. The second argument is the new state, true for expanded.
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled[0][1].toBool(), true);
    EXPECT_EQ(toggled[1][1].toBool(), false);

    // A click on the expand button toggles too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ButtonRect(0).center());
    EXPECT_TRUE(grid.IsExpanded(building));
}

TEST_F(GridFixture, RatioEditorFollowsTheSelectionAndHandsTheRatioOn)
{
    ASSERT_TRUE(ShowActive(host));
    grid.Expand(building, TVE_EXPAND);
    grid.SetCellText(head, 2, QStringLiteral("50.00"));
    CTLCtrlL *list = grid.list();
    auto *editor = list->findChild<CTVREditEx *>(QStringLiteral("1000"));
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isVisible());
    list->selectRow(0);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("100.00")) << "an empty ratio cell";
    // The editor lies over the ratio column and starts at its left edge.
    EXPECT_EQ(editor->geometry().left(), list->columnViewportPosition(2));
    list->selectRow(1);
    EXPECT_EQ(editor->text(), QStringLiteral("50.00"));

    QSignalSpy ratio(&grid, &CTVRMatometeCtrl::ratioEdited);
    editor->SetText(QStringLiteral("85.5"));
    // Emitting the signal by hand stands in for the Tab key. The ratio goes out with the selected
    // row, and 85.5 arrives as 8550.
    emit editor->editTab();
    ASSERT_EQ(ratio.count(), 1);
    EXPECT_EQ(ratio[0][0].value<CGridRow *>(), head);
    EXPECT_EQ(ratio[0][1].toInt(), 8550);

    // Up on the first line and Down on the last change nothing.
    list->selectRow(0);
    emit editor->editUp();
    EXPECT_EQ(grid.GetSelectedRow(), building);
    list->selectRow(list->rowCount() - 1);
    emit editor->editDown();
    EXPECT_EQ(grid.GetSelectedRow(), car);
    emit editor->editUp();
    // Up goes to the line above, which is the child 支店 and not the sibling 建物.
    EXPECT_EQ(grid.GetSelectedRow(), branch);
}

TEST(TreeListParts, VisibleItemsAndPreOrder)
{
    ControlsTestApp();
    CTLCtrlT tree;
    auto *a = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("A")});
    auto *b = new QTreeWidgetItem(a, QStringList{QStringLiteral("B")});
    auto *c = new QTreeWidgetItem(b, QStringList{QStringLiteral("C")});
    auto *d = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("D")});
    QList<QTreeWidgetItem *> order;
    // Null asks for the first item, and a null result ends the walk.
    for (QTreeWidgetItem *i = tree.GetNextPreOrder(nullptr); i; i = tree.GetNextPreOrder(i))
        order << i;
    EXPECT_EQ(order, (QList<QTreeWidgetItem *>{a, b, c, d}));
    EXPECT_TRUE(CTLCtrlT::IsInSubtree(c, a));
    // An item counts as part of its own subtree.
    EXPECT_TRUE(CTLCtrlT::IsInSubtree(a, a));
    EXPECT_FALSE(CTLCtrlT::IsInSubtree(d, a));
    EXPECT_FALSE(CTLCtrlT::IsInSubtree(a, nullptr));
    CTLCtrlT::SetItemExpanded(b, true); // expanded under a collapsed parent
    QList<QTreeWidgetItem *> visible;
    tree.GetVisibleItems(&visible);
    // B is expanded, but its parent A is not, so neither B nor C is visible.
    EXPECT_EQ(visible, (QList<QTreeWidgetItem *>{a, d}));
    CTLCtrlT::SetItemExpanded(a, true);
    visible.clear();
    tree.GetVisibleItems(&visible);
    EXPECT_EQ(visible, (QList<QTreeWidgetItem *>{a, b, c, d}));
}

TEST(TreeListParts, StyledHeaderRelaysThePrivatePair)
{
    ControlsTestApp();
    CZNDHeaderCtrl header;
    QSignalSpy sent(&header, &CZNDHeaderCtrl::privateMessage);
    header.ReceivePrivateMessage(0x8010);
    header.ReceivePrivateMessage(0x8011);
    header.ReceivePrivateMessage(0x1234);
    // Each message of the pair is answered with the other one, 0x8010 with 0x8011 and the reverse;
    // 0x1234 is dropped.
    ASSERT_EQ(sent.count(), 2);
    EXPECT_EQ(sent[0][0].toInt(), 0x8011);
    EXPECT_EQ(sent[1][0].toInt(), 0x8010);
    EXPECT_EQ(header.m_clrBack, 0xE3E9D4u);
    ApplyHeaderSettings(&header, HeaderScreen::AccountItems);
    EXPECT_EQ(header.m_nStyle, 2);
    EXPECT_TRUE(header.m_bSecondRow);
    EXPECT_EQ(header.m_clrCaption, 0xFFFFFFu);
}
