// SPDX-License-Identifier: GPL-3.0-or-later
// The library's tree-list: row records, natural order, the header's
// fitting, the 6-pixel scrolling and the layout of its parts, clicks on
// rows and expand buttons, and the selection message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "SeedlinkTestSupport.h"
#include "seedlink/TreeListExp.h"
#include "support/TestSupport.h"

namespace {

// Checks the tree-list from its plain functions up to the live widget. Record texts, ordering,
// text fitting and scroll arithmetic are tested as ordinary calls with tables of cases. The
// fixture places a placeholder named 1499 in a dialog, lets SubclassDlgItem put the list there,
// and then drives the tree, its header and the scroll bar through insertions, mouse clicks and
// slider actions. The application object must exist before any widget is constructed, which is why
// the order of the fixture's members matters. Selection messages arrive only after events are
// processed.
class TreeList : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        dialog.resize(500, 300);
        auto *placeholder = new QWidget(&dialog);
        // The control's number is carried as the object name; SubclassDlgItem below is given the
        // same number to find it.
        placeholder->setObjectName(QStringLiteral("1499"));
        placeholder->setGeometry(10, 10, 300, 200);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a list
        // without a place in the dialog.
        ASSERT_TRUE(list.SubclassDlgItem(1499, &dialog));
        // isVisible() is true only when the parents are shown too, so the scroll bar checks depend
        // on this.
        dialog.show();
    }
    CTreeListCtrlExp &tree() { return list.m_wndTree; }
    // Lists the texts of one level only, in display order. Without a parent it walks the invisible
    // root, whose children are the top-level items.
    QStringList topTexts(QTreeWidgetItem *parent = nullptr)
    {
        QStringList out;
        QTreeWidgetItem *under = parent ? parent : tree().invisibleRootItem();
        for (int i = 0; i < under->childCount(); ++i)
            out << tree().GetItemText(under->child(i), 0);
        return out;
    }
    // x is a viewport position and is not adjusted for horizontal scrolling, so a caller on a
    // scrolled tree must allow for the offset. The height is taken from the middle of the row.
    void click(QTreeWidgetItem *item, int x)
    {
        const QRect r = tree().visualItemRect(item);
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
    }

    // Members are constructed in order of declaration and before SetUp runs, so the call in SetUp
    // alone would come too late for dialog and list.
    struct App {
        App() { EnsureTestApplication(); }
    } app; // before the widgets
    QWidget dialog;
    // Declared last and so destroyed before dialog. A parent widget deletes the children it still
    // has, and this one is a member, not a heap object.
    CTreeListExp list{nullptr};
};

} // namespace

TEST(TreeListItem, ColumnTexts)
{
    struct Case {
        const char *name;
        QStringList start; // columns set in order
        int column;
        QString text;
        QStringList expected; // columns 0.. after the change
    };
    // Setting column 3 of a one-column record fills columns 1 and 2 with empty texts. An empty
    // text set in the middle keeps its place, so C stays in column 2 and does not move up.
    const Case cases[] = {
        {"past the end", {QStringLiteral("A")}, 3, QStringLiteral("D"), {QStringLiteral("A"), "", "", QStringLiteral("D")}},
        {"empty column 0 kept", {"", QStringLiteral("B"), QStringLiteral("C")}, 1, QStringLiteral("X"),
         {"", QStringLiteral("X"), QStringLiteral("C")}},
        {"replace the middle", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 1, "",
         {QStringLiteral("A"), "", QStringLiteral("C")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CTreeListItem r;
        for (int i = 0; i < c.start.size(); ++i)
            r.SetColumnText(i, c.start[i]);
        r.SetColumnText(c.column, c.text);
        for (int i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(r.GetColumnText(i), c.expected[i]) << i;
        // Reading beyond the last column gives an empty text. For the first case this asks for
        // column 4 + 2 = 6.
        EXPECT_EQ(r.GetColumnText(int(c.expected.size()) + 2), QString());
    }
    const CTreeListItem empty;
    EXPECT_EQ(empty.GetColumnText(0), QString());
    // -1 matches no column, as columns count from 0.
    EXPECT_EQ(empty.m_nColorColumn, -1);
}

TEST(TreeListItem, NaturalOrder)
{
    struct Case {
        QString a, b;
        int ascending;
        int expected;
    };
    // With the same prefix the numbers decide: 2 is below 10, so 部門2 comes first although as text
    // it would come second. Descending order flips the sign, so A10 against A9 gives -1. Case is
    // ignored, which makes a5 and A5 equal. The last pair is too large for a 64-bit integer and
    // must still compare by value; as text the 1 would come before the 9.
    const Case cases[] = {
        {QStringLiteral("部門2"), QStringLiteral("部門10"), 1, -1},
        {QStringLiteral("部門10"), QStringLiteral("部門2"), 1, 1},
        {QStringLiteral("A10"), QStringLiteral("A9"), 0, -1},
        {QStringLiteral("a5"), QStringLiteral("A5"), 1, 0},
        {QStringLiteral("B1"), QStringLiteral("A10"), 1, 1}, // other prefixes: as text
        {QStringLiteral("abc"), QStringLiteral("ABD"), 1, -1},
        {QStringLiteral("x007"), QStringLiteral("x7"), 1, -1}, // equal numbers: as text
        {QStringLiteral("n99999999999999999999"), QStringLiteral("n100000000000000000000"), 1, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TreeListCompareTexts(c.a, c.b, c.ascending != 0), c.expected)
            << c.a.toStdString() << " " << c.b.toStdString();
}

TEST(TreeListItem, CellTextFitsItsColumn)
{
    EnsureTestApplication();
    const QFontMetrics fm(QApplication::font());
    const QString text = QStringLiteral("勘定科目の名前がとても長い");
    const int full = fm.horizontalAdvance(text);
    // The column needs some room beyond the text itself: 8 extra pixels are enough to show it
    // whole, while a column of exactly the text's width already shortens it.
    EXPECT_EQ(TreeListFitText(text, full + 8, fm), text);
    const QString cut = TreeListFitText(text, full, fm);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
    // Three dots were added, so a length below text + 3 means that at least one character was
    // dropped.
    EXPECT_LT(cut.size(), text.size() + 3);
    // Without its dots the result must be an unchanged beginning of the text.
    EXPECT_TRUE(text.startsWith(cut.chopped(3)));
    // An empty text stays empty even without any width; no dots are put in its place.
    EXPECT_EQ(TreeListFitText(QString(), 0, fm), QString());
}

TEST(TreeListWindow, ScrollSteps)
{
    // Goes to the next multiple of the step that is strictly greater: 7 becomes 12, and 12,
    // already a multiple, becomes 18. A step of 0 gives 0 and must not lead to a division.
    EXPECT_EQ(CTreeListExp::StretchWidth(7, 6), 12);
    EXPECT_EQ(CTreeListExp::StretchWidth(12, 6), 18);
    EXPECT_EQ(CTreeListExp::StretchWidth(5, 0), 0);
    struct Case {
        int code, pos, limit, page, thumb, expected;
    };
    // Positions stay between 0 and limit - 1. A line is 6 pixels: 10 becomes 4 or 16, 3 stops at
    // 0, and 97 + 6 = 103 stops at 99. A page moves by the page argument: 80 - 50 = 30, and 60 +
    // 50 = 110 stops at 99. A dragged thumb goes up to a multiple of 6, so 7 becomes 12 and 98
    // ends at 99, but thumb 0 means position 0. The end of scrolling keeps 40 and ignores the
    // thumb.
    const Case cases[] = {
        {TLS_LINELEFT, 10, 100, 50, 0, 4},    {TLS_LINELEFT, 3, 100, 50, 0, 0},
        {TLS_LINERIGHT, 10, 100, 50, 0, 16},  {TLS_LINERIGHT, 97, 100, 50, 0, 99},
        {TLS_PAGELEFT, 30, 100, 50, 0, 0},    {TLS_PAGELEFT, 80, 100, 50, 0, 30},
        {TLS_PAGERIGHT, 30, 100, 50, 0, 80},  {TLS_PAGERIGHT, 60, 100, 50, 0, 99},
        {TLS_THUMBTRACK, 0, 100, 50, 7, 12},  {TLS_THUMBPOSITION, 40, 100, 50, 0, 0},
        {TLS_THUMBTRACK, 0, 100, 50, 98, 99}, {TLS_LEFT, 40, 100, 50, 0, 0},
        {TLS_RIGHT, 40, 100, 50, 0, 99},      {TLS_ENDSCROLL, 40, 100, 50, 7, 40},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CTreeListExp::ScrollPosition(c.code, c.pos, c.limit, c.page, c.thumb), c.expected)
            << c.code << " " << c.pos;
}

TEST_F(TreeList, HeaderFitsItsColumnsToTheParent)
{
    CHeaderCtrlExp &header = tree().m_wndHeader;
    tree().InsertColumn(0, QStringLiteral("名前"), 0, 100);
    tree().InsertColumn(1, QStringLiteral("金額"), 1, 300);
    EXPECT_EQ(header.GetItemImage(0), 0); // the first column gets picture 0
    EXPECT_EQ(header.GetItemImage(1), -1);
    EXPECT_EQ(tree().GetColumnAlign(1), 1);
    QWidget parent;
    parent.resize(800, 30);
    // A header with a plain parent of known width, so the fitted widths can be worked out exactly.
    CHeaderCtrlExp own(&parent);
    own.InsertItem(0, QStringLiteral("a"), 0, 100);
    own.InsertItem(1, QStringLiteral("b"), 2, 300);
    // Shares out the parent's 800 pixels in the ratio of the columns: 100 of 400 becomes 200 and
    // 300 of 400 becomes 600.
    own.SetAutofit(true);
    EXPECT_EQ(own.ItemWidth(0), 200);
    EXPECT_EQ(own.ItemWidth(1), 600);
    own.Autofit(-1, 0); // already filling: unchanged
    EXPECT_EQ(own.ItemWidth(0), 200);
    EXPECT_EQ(own.ItemAlign(1), 2);
}

TEST_F(TreeList, PressedHeadingMovesDownAndRight)
{
    CHeaderCtrlExp &header = tree().m_wndHeader;
    tree().InsertColumn(0, QStringLiteral("部門名"), 0, 120);
    // The box around what a heading draws, pressed or not.
    const auto inked = [&](bool pressed) {
        // Each call paints on a fresh white image, so the two states cannot mix.
        QImage image(120, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        header.DrawItem(&p, image.rect(), 0, pressed);
        p.end();
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        // The box grew pixel by pixel from a null rectangle, so it is still empty if nothing dark
        // was drawn.
        return box;
    };
    const QRect up = inked(false), down = inked(true);
    // Without this check a heading that draws nothing would leave only meaningless corners to
    // compare.
    ASSERT_FALSE(up.isEmpty());
    // The pressed text lies 1 pixel to the right and 2 pixels down.
    EXPECT_EQ(down.topLeft() - up.topLeft(), QPoint(1, 2));
}

TEST_F(TreeList, ItemsRecordsAndCounts)
{
    tree().InsertColumn(0, QStringLiteral("名前"), 0, 150);
    QTreeWidgetItem *a = tree().InsertItem(QStringLiteral("A10"));
    QTreeWidgetItem *b = tree().InsertItem(QStringLiteral("A9"));
    QTreeWidgetItem *c = tree().InsertItem(QStringLiteral("B1"));
    QTreeWidgetItem *child = tree().InsertItem(QStringLiteral("子"), a, nullptr);
    tree().InsertItem(QStringLiteral("孫"), child, nullptr);
    // The count covers all levels: three at the top, one child and one grandchild.
    EXPECT_EQ(tree().GetItemCount(), 5);
    // An index, by contrast, counts top-level items only, so 2 is the third of them and 3 is
    // already past the end.
    EXPECT_EQ(tree().GetTreeItem(2), c);
    EXPECT_EQ(tree().GetTreeItem(3), nullptr);
    EXPECT_EQ(tree().GetListItem(a), 0);
    EXPECT_EQ(tree().GetItemText(2, 0), QStringLiteral("B1"));
    EXPECT_TRUE(tree().SetItemData(b, 77));
    EXPECT_EQ(tree().GetItemData(b), 77u);
    // Column 1 was never set and lies before the new text; it must read as empty.
    EXPECT_TRUE(tree().SetItemText(b, 2, QStringLiteral("x")));
    EXPECT_EQ(tree().GetItemText(b, 1), QString());
    // Items not made by the tree-list have no record.
    auto *foreign = new QTreeWidgetItem(&tree());
    EXPECT_FALSE(tree().SetItemText(foreign, 0, QStringLiteral("x")));
    EXPECT_FALSE(tree().DeleteItem(foreign));
    // Removed by hand, as DeleteItem refuses it and it would otherwise appear in the sorted lists
    // below.
    delete foreign;

    // The second argument is the direction: 0 is descending, 1 ascending. The numbers sort by
    // value in both, so A10 and A9 change places with the direction.
    tree().SortItems(0, 0, nullptr);
    EXPECT_EQ(topTexts(), (QStringList{QStringLiteral("B1"), QStringLiteral("A10"), QStringLiteral("A9")}));
    tree().SortItems(0, 1, nullptr);
    EXPECT_EQ(topTexts(), (QStringList{QStringLiteral("A9"), QStringLiteral("A10"), QStringLiteral("B1")}));

    // An item with children is neither copied nor moved.
    EXPECT_EQ(tree().CopyItem(a, nullptr, nullptr), nullptr);
    EXPECT_EQ(tree().MoveItem(a, nullptr, nullptr), nullptr);
    QTreeWidgetItem *copy = tree().CopyItem(b, a, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tree().GetItemData(copy), 77u);
    // A copy does not raise the count, so it is still 5 with six items in the tree.
    EXPECT_EQ(tree().GetItemCount(), 5);
    QTreeWidgetItem *moved = tree().MoveItem(c, a, copy);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(topTexts(a), (QStringList{QStringLiteral("子"), QStringLiteral("A9"), QStringLiteral("B1")}));
    // Moving lowers the count by one although the tree still holds as many items. From here on the
    // returned item must be used, not c.
    EXPECT_EQ(tree().GetItemCount(), 4);
    // Deleting a parent frees its subtree's records with it.
    EXPECT_TRUE(tree().DeleteItem(a));
    // The whole subtree goes, but the count falls only by one, from 4 to 3.
    EXPECT_EQ(tree().GetItemCount(), 3);
    EXPECT_EQ(topTexts(), QStringList{QStringLiteral("A9")});
    tree().DeleteAllItems();
    EXPECT_EQ(tree().topLevelItemCount(), 0);
    EXPECT_EQ(tree().GetItemCount(), 3); // the counter counts insertions and deletions only
}

TEST_F(TreeList, SelectionIsPostedWithThePreviousItem)
{
    tree().InsertColumn(0, QStringLiteral("名前"), 0, 150);
    QTreeWidgetItem *a = tree().InsertItem(QStringLiteral("a"));
    QTreeWidgetItem *b = tree().InsertItem(QStringLiteral("b"));
    // takeFirst() below removes what it reads, so each count starts again from 0.
    QSignalSpy spy(&list, &CTreeListExp::selChanged);
    tree().SelectItem(a);
    EXPECT_EQ(spy.count(), 0); // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    // The argument is the item that was selected before, and at the first selection there is none.
    EXPECT_EQ(spy.takeFirst().at(0).value<QTreeWidgetItem *>(), nullptr);
    tree().SelectItem(a);
    QCoreApplication::processEvents();
    // Selecting the current item again is no change and posts nothing.
    EXPECT_EQ(spy.count(), 0);
    tree().SelectItem(b);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).value<QTreeWidgetItem *>(), a);
    // A previous item deleted before the message arrives is given as none.
    tree().SelectItem(a);
    // The message from selecting a is still waiting and refers to b, so this deletion must not
    // leave it with a dangling pointer.
    tree().DeleteItem(b);
    QCoreApplication::processEvents();
    // At least one, since the deletion may add messages of its own; only the first is examined.
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).value<QTreeWidgetItem *>(), nullptr);
}

TEST_F(TreeList, ScrollBarFollowsTheColumns)
{
    tree().InsertColumn(0, QStringLiteral("名前"), 0, 100);
    tree().InsertColumn(1, QStringLiteral("値"), 0, 100);
    // Runs only when the variable names a folder. It uses widgets of its own, so the checks after
    // it see the same list either way.
    if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty()) {
        // A tree-list as a host fills it: rows in a hierarchy, a bold
        // total, a coloured column, texts too long for their column.
        QWidget host;
        host.setObjectName(QStringLiteral("3020"));
        host.resize(380, 220);
        auto *placeholder = new QWidget(&host);
        placeholder->setObjectName(QStringLiteral("1000"));
        placeholder->setGeometry(10, 10, 360, 200);
        CTreeListExp shown;
        shown.SubclassDlgItem(1000, &host);
        CTreeListCtrlExp &t = shown.m_wndTree;
        t.InsertColumn(0, QStringLiteral("勘定科目"), 0, 170);
        t.InsertColumn(1, QStringLiteral("区分"), 2, 70);
        t.InsertColumn(2, QStringLiteral("金額"), 1, 200);
        // Adds one row with three texts and returns its item, so that it can serve as the parent
        // of further rows.
        const auto row = [&](QTreeWidgetItem *parent, const QString &a, const QString &b, const QString &c) {
            QTreeWidgetItem *item = t.InsertItem(a, parent, nullptr);
            t.SetItemText(item, 1, b);
            t.SetItemText(item, 2, c);
            return item;
        };
        QTreeWidgetItem *top = row(nullptr, QStringLiteral("営業活動によるキャッシュ・フロー"), QStringLiteral("計"),
                                   QStringLiteral("12,345,678"));
        t.SetItemBold(top, 1, false);
        row(top, QStringLiteral("税引前当期純利益"), QStringLiteral("加算"), QStringLiteral("8,000,000"));
        QTreeWidgetItem *dep = row(top, QStringLiteral("減価償却費"), QStringLiteral("加算"), QStringLiteral("2,100,000"));
        row(dep, QStringLiteral("建物"), QStringLiteral("明細"), QStringLiteral("600,000"));
        row(dep, QStringLiteral("工具器具備品"), QStringLiteral("明細"), QStringLiteral("1,500,000"));
        QTreeWidgetItem *loss = row(top, QStringLiteral("売上債権の増減額"), QStringLiteral("減算"),
                                    QStringLiteral("-755,322"));
        t.SetItemColor(loss, qRgb(0xC0, 0x20, 0x20), 2, false);
        row(nullptr, QStringLiteral("投資活動によるキャッシュ・フロー"), QStringLiteral("計"), QStringLiteral("-3,000,000"));
        t.expandAll();
        t.SelectItem(dep);
        host.show();
        QCoreApplication::processEvents();
        // Eight steps of 6 pixels make 48. The columns are 440 wide in a list of 360, so there is
        // room to scroll that far.
        for (int i = 0; i < 8; ++i)
            shown.m_wndHorzScroll.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        host.grab().save(QDir(shots).filePath(QStringLiteral("seedlink-treelist-3020.png")));
    }
    // The columns take 200 pixels of a list 300 wide, so no bar is needed and the tree gets the
    // full height.
    list.ResetScrollBar();
    EXPECT_FALSE(list.m_wndHorzScroll.isVisible());
    EXPECT_FALSE(list.m_wndHorzScroll.isEnabled());
    EXPECT_EQ(list.m_wndHorzScroll.maximum(), 0);
    // QRect::bottom() is the last row inside the rectangle, hence height - 1.
    EXPECT_EQ(tree().geometry().bottom(), list.height() - 1);
    // Wider than the tree: the bar covers the difference.
    tree().m_wndHeader.resizeSection(1, 500);
    EXPECT_EQ(tree().GetColumnsWidth(), 600);
    ASSERT_TRUE(list.m_wndHorzScroll.isVisible());
    // The viewport is measured, not the list, because only its width is available for showing
    // columns.
    const int wt = tree().viewport()->width();
    EXPECT_EQ(list.m_wndHorzScroll.maximum(), 600 - wt);
    // A line step moves the tree and the header 6 pixels.
    list.m_wndHorzScroll.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(list.m_wndHorzScroll.value(), 6);
    // The tree's offset and the header's position must change together, or the headings would no
    // longer stand over their columns.
    EXPECT_EQ(tree().m_nHorzOffset, -6);
    EXPECT_EQ(tree().m_wndHeader.x(), -6);
    // At the right end, narrowing keeps the header's end at the tree's edge.
    list.m_wndHorzScroll.triggerAction(QAbstractSlider::SliderToMaximum);
    tree().m_wndHeader.resizeSection(1, 400);
    // The columns now total 500 and still overflow, so the range shrinks and the offset follows
    // it. The last position is one below the maximum, as in ScrollPosition, where a limit of 100
    // ends at 99.
    EXPECT_EQ(tree().m_nHorzOffset, -(list.m_wndHorzScroll.maximum() - 1));
    tree().m_wndHeader.resizeSection(1, 50);
    EXPECT_FALSE(list.m_wndHorzScroll.isVisible());
    // 100 + 50 = 150 fits again, so the offset must return to 0; with the bar hidden nobody could
    // scroll back.
    EXPECT_EQ(tree().m_nHorzOffset, 0);
}

TEST_F(TreeList, ClicksSelectRowsAndToggleButtons)
{
    tree().InsertColumn(0, QStringLiteral("名前"), 0, 120);
    // Makes the columns 520 wide in a list of 300, so that the line step further down really
    // scrolls.
    tree().InsertColumn(1, QStringLiteral("値"), 0, 400);
    QTreeWidgetItem *parent = tree().InsertItem(QStringLiteral("親"));
    tree().InsertItem(QStringLiteral("子"), parent, nullptr);
    QTreeWidgetItem *other = tree().InsertItem(QStringLiteral("他"));
    // Lets the pending layout finish, as click() asks for the position of the rows.
    QCoreApplication::processEvents();
    // Right of column 0: selected, never toggled.
    click(parent, 200);
    EXPECT_EQ(tree().currentItem(), parent);
    EXPECT_FALSE(parent->isExpanded());
    // The expand button toggles without selecting.
    click(other, 60);
    // Selects another row first, so the next click can show that the button leaves the selection
    // alone.
    EXPECT_EQ(tree().currentItem(), other);
    click(parent, 8);
    EXPECT_TRUE(parent->isExpanded());
    EXPECT_EQ(tree().currentItem(), other);
    // Scrolled to the right, the button is still found where it is drawn.
    list.m_wndHorzScroll.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Fatal, because the click position below is worked out from this offset.
    ASSERT_EQ(tree().m_nHorzOffset, -6);
    // The button is drawn 6 pixels further left, so viewport position 3 corresponds to 9 in the
    // unscrolled tree, still on the button.
    click(parent, 8 - 6 + 1);
    EXPECT_FALSE(parent->isExpanded());
}
