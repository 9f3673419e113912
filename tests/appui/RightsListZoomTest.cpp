// SPDX-License-Identifier: GPL-3.0-or-later
// The rights set-up's check list zooms from the keyboard and opens again
// at the zoom it was left at.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>

#include "AppUiTestSupport.h"
#include "app/FilePasswordDialog.h"
#include "controls/AllCheckListCtrl.h"
#include "platform/profile/Profile.h"

namespace
{
void zoomKey(QWidget *w, Qt::Key key)
{
    // Ctrl makes the key a zoom key and the keypad flag makes it look like one from the numeric
    // pad. sendEvent returns only after the list has handled it, so the caller can check the zoom
    // at once.
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier | Qt::KeypadModifier);
    QApplication::sendEvent(w, &press);
}
} // namespace

TEST(RightsList, ZoomFromTheKeyboardIsKeptForTheNextOpening)
{
    TestApp();
    TestDir dir;
    // Set before the first dialog opens, so the zoom starts without a stored value and is written
    // to the test's own folder.
    CProfile::SetProfileFile(dir.file(QStringLiteral("p.ini")));
    int rowHeight = 0;
    {
        CFilePasswordDialog dlg;
        dlg.show();
        CAllCheckListCtrl *list = dlg.findChild<CAllCheckListCtrl *>(QStringLiteral("1314"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->m_strProfileKey, QStringLiteral("SLCCFilePasswordDialog"));
        EXPECT_EQ(list->m_nZoom, 10);
        const int width = list->columnWidth(1);
        for (int i = 0; i < 3; ++i)
            zoomKey(list, Qt::Key_Plus);
        // Each press is one step: 10 + 3 = 13.
        EXPECT_EQ(list->m_nZoom, 13);
        EXPECT_GT(list->columnWidth(1), width);
        rowHeight = list->verticalHeader()->defaultSectionSize();
        dlg.done(0);
    }
    // The fallback of 0 tells a missing entry from a stored 13.
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("INIT"), QStringLiteral("SLCCFilePasswordDialog"), 0), 13);
    {
        CFilePasswordDialog dlg;
        dlg.show();
        CAllCheckListCtrl *list = dlg.findChild<CAllCheckListCtrl *>(QStringLiteral("1314"));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->m_nZoom, 13);
        // Equal row heights show that the stored zoom is applied to the rows, not just read back
        // into the number.
        EXPECT_EQ(list->verticalHeader()->defaultSectionSize(), rowHeight);
        zoomKey(list, Qt::Key_0);
        EXPECT_EQ(list->m_nZoom, 10);
        dlg.done(0);
    }
    CProfile::SetProfileFile(QString());
}
