// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AllCheckListCtrl.h"
#include "controls/ScaledFont.h"
#include "controls/SelHeaderCtrl.h"
#include "controls/SelListCtrl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QMainWindow>

#include "ControlsTestApp.h"
#include "platform/profile/Profile.h"

namespace
{

// Windows whose class names decide the list's profile key.
class CAssetListFrame : public QMainWindow
{
    Q_OBJECT
};
// Q_OBJECT gives the class its own name in Qt's meta-object; without it className() would report
// QDialog. Because the macro stands in a .cpp file, the generated .moc has to be included at the
// end.
class CRightsDialog : public QDialog
{
    Q_OBJECT
};
// Neither a main window nor a dialog, so a list inside it finds no ancestor to name its key after.
class CPlainHost : public QWidget
{
    Q_OBJECT
};

// Points the profile at a file in a directory of the fixture's own. GoogleTest builds a new
// fixture for each test, and the tests rely on this to start from the standard zoom unless they
// store one themselves.
class SelListFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
    }
    // Runs before the member dir is destroyed, so the profile path is changed while the directory
    // object still exists.
    void TearDown() override { CProfile::SetProfileFile(QString()); }

    TestDir dir;
};

// Sends the key as Ctrl plus a number pad key, the form in which these tests step and reset the
// zoom.
void pressZoomKey(QWidget *w, Qt::Key key)
{
    QTest::keyClick(w, key, Qt::ControlModifier | Qt::KeypadModifier);
}

} // namespace

TEST_F(SelListFixture, ProfileKeyComesFromTheFrameOrDialogAncestor)
{
    struct Case {
        const char *name;
        QWidget *host;
        const char *key;
    };
    CAssetListFrame frame;
    // The list's direct parent is this plain widget, so the frame is found only by climbing
    // further up. The frame takes ownership of the widget.
    auto *inFrame = new QWidget;
    frame.setCentralWidget(inFrame);
    CRightsDialog dialog;
    CPlainHost plain;
    const Case cases[] = {
        {"frame ancestor", inFrame, "SLCCAssetListFrame"},
        {"dialog parent", &dialog, "SLCCRightsDialog"},
        {"no match", &plain, "NON"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Owned by its host and deleted with it, so the test never frees the list.
        auto *list = new CSelListCtrl(c.host);
        list->FindProfileKey();
        EXPECT_EQ(list->m_strProfileKey, QString::fromLatin1(c.key));
        // Nothing has been stored under these keys, so the zoom stays at its standard value of 10.
        EXPECT_EQ(list->m_nZoom, 10);
    }
}

TEST_F(SelListFixture, StoredZoomIsClampedOnRead)
{
    struct Case {
        int stored;
        int zoom;
    };
    // The zoom is kept within 5 to 20: 4 is raised to 5, 99 is lowered to 20, and 13 is taken as
    // it is.
    const Case cases[] = {{0, 5}, {-3, 5}, {4, 5}, {5, 5}, {13, 13}, {20, 20}, {99, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Must come before FindProfileKey, which also reads the stored zoom. The entry's name is
        // SLC followed by the dialog's class name.
        CProfile().WriteProfileInt(QStringLiteral("INIT"), QStringLiteral("SLCCRightsDialog"), c.stored);
        CRightsDialog dialog;
        auto *list = new CSelListCtrl(&dialog);
        list->FindProfileKey();
        EXPECT_EQ(list->m_nZoom, c.zoom);
        list->Zoom(1); // a step after the read never divides by zero
        EXPECT_GE(list->m_nZoom, 5);
    }
}

TEST_F(SelListFixture, ZoomStepsScaleColumnsRowsAndAreKept)
{
    CRightsDialog dialog;
    auto *list = new CSelListCtrl(&dialog);
    list->FindProfileKey();
    list->InsertColumn(0, QStringLiteral("資産名"), LVCFMT_LEFT, 105);
    // A fixed base height makes the expected row heights independent of the font; UpdateRowHeight
    // then applies it.
    list->m_nBaseRowHeight = 20;
    list->UpdateRowHeight();

    // A negative step enlarges. The width is first divided by the old zoom in whole numbers, then
    // multiplied by the new one: 105 / 10 is 10, times 11 is 110, not 115. The row height goes
    // from 20 to 22.
    list->Zoom(-1);
    EXPECT_EQ(list->m_nZoom, 11);
    EXPECT_EQ(list->columnWidth(0), 110);
    EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), 22);
    // The step itself writes the new zoom; the list need not be closed first.
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("INIT"), QStringLiteral("SLCCRightsDialog"), 0), 11);

    // Zero means back to zoom 10. This first call undoes the step above, so the next one starts at
    // 10 and shows the rounding alone: 105 / 10 * 10 is 100.
    list->Zoom(0);
    list->setColumnWidth(0, 105);
    list->Zoom(0); // the standard step at zoom 10 rounds down to tens
    EXPECT_EQ(list->columnWidth(0), 100);
    EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), 20);
}

TEST_F(SelListFixture, ZoomLimitsDisableCommandsAndKeys)
{
    CRightsDialog dialog;
    auto *list = new CSelListCtrl(&dialog);
    list->FindProfileKey();
    list->InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 100);
    // The zoom actions are found by object name, which is their command number as text.
    QAction *in = list->findChild<QAction *>(QStringLiteral("32885"));
    QAction *out = list->findChild<QAction *>(QStringLiteral("32886"));
    ASSERT_TRUE(in && out);

    // Ten presses take the zoom from 10 to 20; the other five must change nothing.
    for (int i = 0; i < 15; ++i)
        pressZoomKey(list, Qt::Key_Plus);
    EXPECT_EQ(list->m_nZoom, 20);
    EXPECT_FALSE(in->isEnabled());
    EXPECT_TRUE(out->isEnabled());
    // At the limit a key press must leave the columns alone as well, not just the zoom value.
    const int wide = list->columnWidth(0);
    pressZoomKey(list, Qt::Key_Plus);
    EXPECT_EQ(list->columnWidth(0), wide);

    pressZoomKey(list, Qt::Key_0);
    EXPECT_EQ(list->m_nZoom, 10);
    // Five steps reach the lower limit of 5, and the remaining three must have no effect.
    for (int i = 0; i < 8; ++i)
        out->trigger();
    EXPECT_EQ(list->m_nZoom, 5);
    EXPECT_FALSE(out->isEnabled());
    pressZoomKey(list, Qt::Key_Minus);
    EXPECT_EQ(list->m_nZoom, 5);

    // Without zoom nothing steps.
    list->m_bZoomEnabled = false;
    // An enlarging step is used because at zoom 5 the limit would allow it; only the switched-off
    // flag can hold the value.
    list->Zoom(-1);
    EXPECT_EQ(list->m_nZoom, 5);
}

TEST_F(SelListFixture, ZoomButtonAtTheHeadersRightEnd)
{
    CRightsDialog dialog;
    auto *list = new CSelListCtrl(&dialog);
    list->InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 100);
    list->setGeometry(0, 0, 300, 200);
    dialog.resize(320, 220);
    // The positions below are read after showing, once Qt has laid out the visible list.
    dialog.show();
    QWidget *button = list->findChild<QWidget *>(QStringLiteral("zoom"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), CSelListCtrl::ZoomHint());
    CSelHeaderCtrl *header = list->GetSelHeaderCtrl();
    const QRect vp = list->viewport()->geometry();
    // The header gives up 17 pixels of the viewport's width: 16 for the button and one more.
    EXPECT_EQ(header->width(), vp.width() - 17);
    EXPECT_EQ(button->geometry().right(), vp.right());
    EXPECT_EQ(button->width(), 16);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(list->m_nZoom, 11);
    // A left click enlarges by one step and a right click reduces by one, so the zoom goes 10, 11,
    // 10, 9.
    QTest::mouseClick(button, Qt::RightButton);
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(list->m_nZoom, 9);
}

TEST_F(SelListFixture, CellCursorMovesWithinTheSelectableColumns)
{
    CSelListCtrl list;
    for (int c = 0; c < 4; ++c)
        list.InsertColumn(c, QStringLiteral("列%1").arg(c), LVCFMT_LEFT, 90);
    for (int r = 0; r < 5; ++r)
        list.InsertItemText(r, QStringLiteral("行%1").arg(r));
    // The list must be shown and active before keys are sent and before the click points are
    // worked out from its row and column positions.
    ASSERT_TRUE(ShowActive(list));

    // Defaults: first = last = 0, so Left and Right never move it.
    QTest::keyClick(&list, Qt::Key_Right);
    EXPECT_EQ(list.m_nCurColumn, 0);
    const QPoint inCol0(list.columnViewportPosition(0) + 5, list.rowViewportPosition(3) + 3);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, inCol0);
    EXPECT_EQ(list.GetSelectedRow(), 3);
    EXPECT_EQ(list.currentIndex().row(), 3);
    const QPoint inCol2(list.columnViewportPosition(2) + 5, list.rowViewportPosition(1) + 3);
    // Column 2 lies outside the selectable range 0 to 0, so the click leaves the cursor's column
    // alone.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, inCol2);
    EXPECT_EQ(list.m_nCurColumn, 0);

    // Columns 1 to 3 selectable, column 2 of two lines.
    list.m_nFirstSelColumn = 1;
    list.m_nLastSelColumn = 3;
    list.m_twoLineColumns.insert(2);
    // The cursor starts in column 1, which is why the first Right below arrives in column 2.
    list.SetCellCursor(1, 2);
    struct Step {
        Qt::Key key;
        int column;
        int line;
    };
    // Right visits both lines of column 2 before going on to column 3, and then stays there. Left
    // from column 3 enters column 2 at its first line, not its second, then goes to column 1 and
    // stays.
    const Step steps[] = {
        {Qt::Key_Right, 2, 0}, {Qt::Key_Right, 2, 1}, {Qt::Key_Right, 3, 0}, {Qt::Key_Right, 3, 0},
        {Qt::Key_Left, 2, 0},  {Qt::Key_Left, 1, 0},  {Qt::Key_Left, 1, 0},
    };
    int i = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE(i++);
        QTest::keyClick(&list, s.key);
        EXPECT_EQ(list.m_nCurColumn, s.column);
        EXPECT_EQ(list.m_nCurLine, s.line);
    }
    list.m_nCurLine = 1;
    list.m_nCurColumn = 2;
    QTest::keyClick(&list, Qt::Key_Left);
    EXPECT_EQ(list.m_nCurColumn, 2);
    EXPECT_EQ(list.m_nCurLine, 0);

    // A click in a selectable column moves the cursor there.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, inCol2);
    EXPECT_EQ(list.m_nCurColumn, 2);
    EXPECT_EQ(list.GetSelectedRow(), 1);
}

TEST_F(SelListFixture, TwoLineCells)
{
    CSelListCtrl list;
    list.InsertColumn(0, QStringLiteral("A"));
    list.InsertColumn(1, QStringLiteral("B"));
    list.m_twoLineColumns.insert(1);
    list.InsertItemText(0, QStringLiteral("x"));
    struct Case {
        const char *name;
        QString text;
        QString second;
        QString afterSet; // after SetItemSubLine with "新"
    };
    // A typed backslash followed by n separates lines just like a real line feed, but writing the
    // second line always stores a real one. With no separator the old text is kept as the first
    // line, even when it is empty.
    const Case cases[] = {
        {"line feed", QStringLiteral("上\n下"), QStringLiteral("下"), QStringLiteral("上\n新")},
        {"backslash-n", QStringLiteral("上\\n下"), QStringLiteral("下"), QStringLiteral("上\n新")},
        {"no separator", QStringLiteral("上だけ"), QString(), QStringLiteral("上だけ\n新")},
        {"empty", QString(), QString(), QStringLiteral("\n新")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.SetItemText(0, 1, c.text);
        EXPECT_EQ(list.GetItemSubLine(0, 1), c.second);
        EXPECT_TRUE(list.SetItemSubLine(0, 1, QStringLiteral("新")));
        EXPECT_EQ(list.GetItemText(0, 1), c.afterSet);
    }
    // Any other column reads and writes the whole text.
    list.SetItemText(0, 0, QStringLiteral("a\nb"));
    EXPECT_EQ(list.GetItemSubLine(0, 0), QStringLiteral("a\nb"));
    list.SetItemSubLine(0, 0, QStringLiteral("c"));
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("c"));
}

TEST_F(SelListFixture, InsertingMovesFramesButNotBoldRows)
{
    CSelListCtrl list;
    list.InsertColumn(0, QStringLiteral("A"));
    for (int r = 0; r < 4; ++r)
        list.InsertItemText(r, QString::number(r));
    // Frame colours are keyed by row index. Inserting at row 2 leaves the entry for row 1 and
    // moves the one for row 2 to row 3, so the new row has no frame.
    list.m_rowFrameColors[1] = 0x0000FF;
    list.m_rowFrameColors[2] = 0x00FF00;
    list.m_boldRows.insert(2);
    list.InsertItemText(2, QStringLiteral("new"));
    EXPECT_EQ(list.m_rowFrameColors.at(1), 0x0000FFu);
    EXPECT_EQ(list.m_rowFrameColors.count(2), 0u);
    EXPECT_EQ(list.m_rowFrameColors.at(3), 0x00FF00u);
    // The bold set keeps its index, so the bold mark now falls on the new row and no longer on the
    // row that had it.
    EXPECT_EQ(list.m_boldRows, std::set<int>{2});
    EXPECT_EQ(list.GetItemText(2, 0), QStringLiteral("new"));
    EXPECT_EQ(list.GetItemText(3, 0), QStringLiteral("2"));
}

TEST_F(SelListFixture, RowsAreDrawnWithZoomedFontAndShortenedText)
{
    CSelListCtrl list;
    list.InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 60);
    list.InsertItemText(0, QStringLiteral("減価償却資産の名称"));
    QFont f = list.font();
    f.setPixelSize(12);
    list.setFont(f);
    list.m_bOwnFont = true;
    EXPECT_EQ(list.ZoomedFont().pixelSize(), 12);
    // Set directly, without Zoom(), so only the font follows: 12 * 15 / 10 gives 18 pixels.
    list.m_nZoom = 15;
    EXPECT_EQ(list.ZoomedFont().pixelSize(), 18);
    EXPECT_EQ(list.ZoomedFont(true).weight(), QFont::ExtraBold);

    const QFontMetrics fm(f);
    const QString fits = QStringLiteral("資産");
    // One pixel more than the text's own width is enough for it to come back uncut.
    EXPECT_EQ(CSelListCtrl::ShortenToCell(fits, fm.horizontalAdvance(fits) + 1, fm), fits);
    const QString cut = CSelListCtrl::ShortenToCell(list.GetItemText(0, 0), 56, fm);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
    EXPECT_LT(fm.horizontalAdvance(cut), 56);
    // Without the three dots, what is left must be the beginning of the text: characters are
    // dropped from the end only.
    EXPECT_TRUE(QStringLiteral("減価償却資産の名称").startsWith(cut.chopped(3)));
}

TEST_F(SelListFixture, HeaderGroupsAndHeight)
{
    CSelListCtrl list;
    for (int c = 0; c < 6; ++c)
        list.InsertColumn(c, QStringLiteral("列%1").arg(c), LVCFMT_LEFT, 80);
    CSelHeaderCtrl *header = list.GetSelHeaderCtrl();
    ASSERT_TRUE(header);
    // Heights are checked as multiples of this value, so the test does not depend on the font.
    const int row = header->m_nRowHeight;
    EXPECT_EQ(header->LayoutHeight(), row);
    // The two numbers are the first and last column under the caption, and together they form the
    // key. Using the same pair again replaces the caption and adds no further row.
    EXPECT_EQ(header->SetCellText(4, 5, QStringLiteral("借方消費税")), 1);
    EXPECT_EQ(header->SetCellText(4, 5, QStringLiteral("借方消費税")), 1); // same key replaced
    EXPECT_EQ(header->RowCount(), 2);
    EXPECT_EQ(header->LayoutHeight(), 2 * row);
    header->m_groups.clear();
    header->m_bSecondRow = false;
    EXPECT_EQ(header->LayoutHeight(), 2 * row) << "the height never shrinks";

    header->SetCellText(1, 2, QStringLiteral("取得"));
    struct Case {
        int column;
        bool found;
        int first;
    };
    // A group is found from each column it spans: column 2 reports the group that starts at 1. For
    // columns outside it only the false result is checked.
    const Case cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 1}, {3, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        int first = -1, last = -1;
        QString caption;
        EXPECT_EQ(header->FindGroup(c.column, &caption, &first, &last), c.found);
        if (c.found) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(caption, QStringLiteral("取得"));
        }
    }
    // Put straight into the map, past SetCellText, because the keys are text and can hold
    // something that is not a number. The search also has to accept null for the results the
    // caller does not want.
    header->m_groups.insert(QStringLiteral("x,y,1"), QStringLiteral("壊れた"));
    EXPECT_FALSE(header->FindGroup(0, nullptr, nullptr, nullptr)) << "an unreadable key matches nothing";

    header->m_clrColumns[3] = 0x123456;
    EXPECT_EQ(header->ColumnColor(3), 0x123456u);
    EXPECT_EQ(header->ColumnColor(2), header->m_clrBack);
    // An index far beyond the six columns gets the ordinary background colour.
    EXPECT_EQ(header->ColumnColor(150), header->m_clrBack);
}

TEST_F(SelListFixture, CaptionsShrinkToFitOrAreNotDrawn)
{
    QFont base(QStringLiteral("IPAexGothic"));
    base.setPixelSize(16);
    const QString caption = QStringLiteral("当期償却限度額");
    // The rectangles below are sized from this measured width, so the test holds whatever font is
    // really used.
    const QSize natural = QFontMetrics(base).size(Qt::TextSingleLine, caption);

    std::optional<QFont> wide = CSelHeaderCtrl::FitCaptionFont(caption, base, QRect(0, 0, natural.width() + 10, 40));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->pixelSize(), 16);
    // AnyStretch is Qt's default, so a caption that already fits keeps its font untouched.
    EXPECT_EQ(wide->stretch(), QFont::AnyStretch);

    std::optional<QFont> narrow = CSelHeaderCtrl::FitCaptionFont(caption, base, QRect(0, 0, natural.width() / 2, 40));
    ASSERT_TRUE(narrow);
    // The fitted caption must be narrower than the rectangle, not just equal to it.
    EXPECT_LT(QFontMetrics(*narrow).size(Qt::TextSingleLine, caption).width(), natural.width() / 2);

    // When no font fits, the result is empty and there is nothing to draw with. An empty caption
    // gives the same result even with plenty of room.
    EXPECT_FALSE(CSelHeaderCtrl::FitCaptionFont(caption, base, QRect(0, 0, 6, 40)));
    EXPECT_FALSE(CSelHeaderCtrl::FitCaptionFont(QString(), base, QRect(0, 0, 600, 40)));
}

TEST_F(SelListFixture, HeaderWithoutResizingSwallowsMoves)
{
    CSelListCtrl list;
    list.InsertColumn(0, QStringLiteral("A"), LVCFMT_LEFT, 100);
    list.InsertColumn(1, QStringLiteral("B"), LVCFMT_LEFT, 100);
    ASSERT_TRUE(ShowActive(list));
    CSelHeaderCtrl *header = list.GetSelHeaderCtrl();
    header->m_bResizable = false;
    // x = 99 is the last pixel of the 100-pixel first column, where a header normally starts a
    // resize.
    const QPoint divider(99, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, divider);
    QTest::mouseMove(header->viewport(), divider + QPoint(40, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, divider + QPoint(40, 0));
    EXPECT_EQ(list.columnWidth(0), 100);
    // The pointer must not take the resize shape either, as that would promise a drag that does
    // nothing.
    EXPECT_NE(header->viewport()->cursor().shape(), Qt::SplitHCursor);
}

TEST(ScaledFont, TargetAndGrowth)
{
    ControlsTestApp();
    struct Case {
        int design;
        double scale;
        double dpi;
        int target;
    };
    // The target is design * scale * dpi with the fraction cut off, not rounded: 15 * 1.25 is
    // 18.75 and gives 18, and 13 * 1.25 is 16.25 and gives 16.
    const Case cases[] = {{12, 1.0, 1.5, 18}, {12, 1.0, 1.0, 12}, {13, 1.25, 1.0, 16}, {15, 1.0, 1.25, 18}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(ScaledFontTarget(c.design, c.scale, c.dpi), c.target);
        QFont f;
        CreateScaledFont(c.design, 400, QStringLiteral("ＭＳ Ｐゴシック"), c.design, false, &f, nullptr, c.scale, c.dpi);
        // The target is compared with the font's full height, not with its pixel size.
        EXPECT_GE(QFontMetrics(f).height(), c.target);
        // One pixel smaller would not reach the target, unless it is where
        // the search began.
        if (f.pixelSize() > c.design) {
            QFont smaller(f);
            smaller.setPixelSize(f.pixelSize() - 1);
            EXPECT_LT(QFontMetrics(smaller).height(), c.target);
        }
    }
}

TEST_F(SelListFixture, RightsListKeepsItsBehaviourAndZooms)
{
    CRightsDialog dialog;
    auto *list = new CAllCheckListCtrl(&dialog);
    // The arguments are the caption, the command number and the state: 1 is checked, 0 is
    // unchecked and -1 means the row has no box. Row 0 stands for all the others.
    list->appendRow(QStringLiteral("全て"), 0, 1);
    list->appendRow(QStringLiteral("ファイル-開く"), 32937, 1);
    list->appendRow(QStringLiteral("ファイル-権限設定"), 32819, 1);
    list->appendRow(QStringLiteral("ファイル-終了"), 57665, -1);
    EXPECT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->commandId(2), 32819);
    list->ClickCell(2, 1);
    EXPECT_EQ(list->value(2), 0);
    // Clearing one row clears the top row too, since no longer everything is checked.
    EXPECT_EQ(list->value(0), 0);
    list->ClickCell(3, 1);
    EXPECT_EQ(list->value(3), -1) << "no box, no change";
    // A click on the top row checks the rows that have a box; row 3 has none and keeps -1.
    list->ClickCell(0, 1);
    EXPECT_EQ(list->value(2), 1);
    EXPECT_EQ(list->value(3), -1);
    list->setEditable(false);
    list->ClickCell(1, 1);
    // A list that is not editable ignores the click, so the row stays checked.
    EXPECT_EQ(list->value(1), 1);

    dialog.resize(400, 300);
    list->setGeometry(0, 0, 380, 280);
    dialog.show();
    // No call to FindProfileKey is made here; the key is already set once the dialog has been
    // shown.
    EXPECT_EQ(list->m_strProfileKey, QStringLiteral("SLCCRightsDialog"));
    const int before = list->columnWidth(1);
    list->setFocus();
    pressZoomKey(list, Qt::Key_Plus);
    EXPECT_EQ(list->m_nZoom, 11);
    // The starting width is not fixed in this test, so only growth is checked.
    EXPECT_GT(list->columnWidth(1), before);
    // The zoom is kept under the dialog's class name, so this list uses the same entry a plain
    // CSelListCtrl in that dialog would.
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("INIT"), QStringLiteral("SLCCRightsDialog"), 0), 11);
}

#include "SelListCtrlTest.moc"
