// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AssetListColumns.h"
#include "controls/PenContext.h"
#include "controls/TVRButton.h"
#include "controls/TVRColumnSettingDlg.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "ControlsTestApp.h"
#include "platform/profile/Profile.h"

// Checks three controls by what they leave behind: the check button by the pixels it paints, the
// pen context by the pens it counts and the pen the painter ends with, and the column dialog by
// the profile strings it stores. The dialog tests write profile values first, build a dialog on
// them, click its buttons by object name and then read the profile again. A profile file in the
// test's own directory carries the state between those steps.
TEST(TVRButton, PictureByStateAndCaptionColour)
{
    ControlsTestApp();
    struct Case {
        bool enabled;
        Qt::CheckState state;
        int picture;
    };
    // A partial check shares the picture of a full one. Disabling adds 2 to the picture number, so
    // unchecked goes from 0 to 2 and checked from 1 to 3.
    const Case cases[] = {{true, Qt::Unchecked, 0},
                          {true, Qt::Checked, 1},
                          {true, Qt::PartiallyChecked, 1},
                          {false, Qt::Unchecked, 2},
                          {false, Qt::Checked, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        CTVRButton button;
        button.setTristate(true);
        button.setText(QStringLiteral("償却済を含む"));
        button.setCheckState(c.state);
        button.setEnabled(c.enabled);
        button.resize(140, 21);
        EXPECT_EQ(button.PictureIndex(), c.picture);
        const QImage shot = button.grab().toImage();
        const QImage glyph = CTVRButton::CheckGlyph(c.picture);
        // In a button 21 pixels high the picture starts at y 4, so its pixel (6, 6) is found at
        // (6, 10) in the shot.
        EXPECT_EQ(shot.pixel(6, 4 + 6), glyph.pixel(6, 6)) << "the picture at the left, vertically centred";
        EXPECT_EQ(QColor(shot.pixel(15, 2)), QColor(0xFE, 0xF7, 0xF2)) << "the screen background";
        // The caption is black, or grey while disabled.
        bool black = false, grey = false;
        // The scan begins at x 18 to leave out the picture, whose own colours could otherwise be
        // taken for the caption's. One pixel of the exact colour is enough to count.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 18; x < shot.width(); ++x) {
                const QColor px(shot.pixel(x, y));
                black = black || px == QColor(Qt::black);
                grey = grey || px == QColor(0xC0, 0xC0, 0xC0);
            }
        // Both colours are checked in both states: an enabled caption must show black and no grey,
        // a disabled one grey and no black.
        EXPECT_EQ(black, c.enabled);
        EXPECT_EQ(grey, !c.enabled);
    }
    // If these pictures were equal, the pixel comparisons above could not tell a wrong picture
    // from the right one.
    EXPECT_NE(CTVRButton::CheckGlyph(0), CTVRButton::CheckGlyph(1));
    EXPECT_NE(CTVRButton::CheckGlyph(1), CTVRButton::CheckGlyph(3));
}

TEST(PenContext, NewPenOnlyOnChangeAndRestoredAfterwards)
{
    ControlsTestApp();
    QImage img(20, 20, QImage::Format_RGB32);
    QPainter p(&img);
    // Green and 3 wide matches no pen set below, so finding it again afterwards proves that it was
    // put back.
    const QPen before(Qt::green, 3);
    p.setPen(before);
    {
        // The inner scope ends the context before the painter is looked at, because the old pen
        // returns only when the context is destroyed.
        CPenContext pc(&p);
        // The colour has its red in the lowest byte, so 0x0000FF is red and not blue.
        pc.SetPen(PS_SOLID, 1, 0x0000FF);
        // The same style, width and colour ask for nothing new, so the count stays at 1.
        pc.SetPen(PS_SOLID, 1, 0x0000FF);
        EXPECT_EQ(pc.PensCreated(), 1);
        EXPECT_EQ(p.pen().color(), QColor(Qt::red));
        pc.SetPen(PS_SOLID, 1, 0x00FF00);
        EXPECT_EQ(pc.PensCreated(), 2);
        const quint32 dashes[] = {4, 2};
        pc.SetPen(PS_USERSTYLE, 1, 0x00FF00, 2, dashes);
        // Qt measures dashes in pen widths; with a pen 1 wide the lengths 4 and 2 come out
        // unchanged.
        EXPECT_EQ(p.pen().dashPattern(), (QList<qreal>{4, 2}));
    }
    EXPECT_EQ(p.pen(), before);
    {
        CPenContext unused(&p);
    }
    EXPECT_EQ(p.pen(), before) << "a context without a pen changes nothing";
}

namespace
{
// The profile file is set for the whole process, so it is set for each test and withdrawn after
// it; otherwise a later test would read this one's columns.
class ColumnDialogFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        CProfile::SetProfileFile(dir.file(QStringLiteral("p.ini")));
    }
    void TearDown() override { CProfile::SetProfileFile(QString()); }
    static QString stored(int column)
    {
        // The default text tells a key that was never written from one that holds a value.
        return CProfile().GetProfileString(QStringLiteral("WindowPostion"), AssetListColumnKey(column),
                                           QStringLiteral("(none)"));
    }
    TestDir dir;
};
} // namespace

TEST_F(ColumnDialogFixture, RowsOfferedAndFirstRunChecked)
{
    struct Case {
        bool kojin;
        int rows;
        bool offersServiceDate;
    };
    // The flag takes away exactly one row, column 5: 69 rows become 68.
    const Case cases[] = {{false, 69, true}, {true, 68, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kojin);
        CTVRColumnSettingDlg dlg(nullptr, c.kojin);
        auto *list = dlg.findChild<QListWidget *>(QStringLiteral("1495"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->count(), c.rows);
        bool service = false, obsolete = false;
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
            // The item's user data holds the column number. The row number would not do, since
            // rows after an omitted column move up by one.
            service = service || list->item(i)->data(Qt::UserRole).toInt() == 5;
            obsolete = obsolete || list->item(i)->text() == QStringLiteral("陳腐化償却額");
        }
        EXPECT_EQ(service, c.offersServiceDate);
        EXPECT_FALSE(obsolete);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("登録内容"));
        EXPECT_EQ(list->item(list->count() - 1)->text(), QStringLiteral("申告市町村"));
    }
    EXPECT_EQ(AssetListColumnKey(7), QStringLiteral("TVRSisanPropertyView_ListColumn07"));
}

TEST_F(ColumnDialogFixture, StoredValuesOkAndCancel)
{
    CProfile profile;
    // The three values cover a hidden column, a value that is neither 0 nor 1, and a column the
    // dialog does not offer. They must be stored before a dialog is built on them.
    profile.WriteProfileString(QStringLiteral("WindowPostion"), AssetListColumnKey(2), QStringLiteral("0"));
    profile.WriteProfileString(QStringLiteral("WindowPostion"), AssetListColumnKey(3), QStringLiteral("x"));
    profile.WriteProfileString(QStringLiteral("WindowPostion"), AssetListColumnKey(38), QStringLiteral("0"));
    {
        CTVRColumnSettingDlg dlg(nullptr, false);
        auto *list = dlg.findChild<QListWidget *>(QStringLiteral("1495"));
        EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
        EXPECT_EQ(list->item(3)->checkState(), Qt::Checked) << "a value other than 0 shows the column";
        dlg.findChild<QPushButton *>(QStringLiteral("7070"))->click();
        dlg.findChild<QPushButton *>(QStringLiteral("2"))->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(stored(2), QStringLiteral("0"));
    EXPECT_EQ(stored(3), QStringLiteral("x"));
    EXPECT_EQ(stored(4), QStringLiteral("(none)")) << "Cancel writes nothing";
    {
        CTVRColumnSettingDlg dlg(nullptr, false);
        dlg.findChild<QPushButton *>(QStringLiteral("7070"))->click();
        // The later button decides: column 2 was stored as 0 and is stored as 1 after OK.
        dlg.findChild<QPushButton *>(QStringLiteral("7069"))->click();
        auto *list = dlg.findChild<QListWidget *>(QStringLiteral("1495"));
        // Unchecked after the two buttons, since they would overwrite a choice made before them.
        // Column 1 is therefore stored as 0 while columns 2 and 69 get 1.
        list->item(1)->setCheckState(Qt::Unchecked);
        dlg.findChild<QPushButton *>(QStringLiteral("1"))->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stored(1), QStringLiteral("0"));
    EXPECT_EQ(stored(2), QStringLiteral("1"));
    EXPECT_EQ(stored(69), QStringLiteral("1"));
    EXPECT_EQ(stored(38), QStringLiteral("0")) << "a column not offered keeps its value";
}
