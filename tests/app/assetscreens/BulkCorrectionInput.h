// SPDX-License-Identifier: GPL-3.0-or-later
// 当期償却額まとめて修正 as the user works it beside other screens: opened
// through its menu action, a ratio typed on a line, then 登録 (F12).
// Shared by the tests that set this period's depreciation before they go on
// in another screen.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QTest>

#include "app/MainFrame.h"
#include "assetscreens/TVRMatomete.h"
#include "controls/TLCtrlL.h"
#include "controls/TVREditEx.h"
#include "controls/TVRMatometeCtrl.h"

namespace bulk_correction {

inline void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The screen through its menu action; null when it did not open.
inline CTVRMatometeFrm *Open(CMainFrame *frame)
{
    QAction *action = frame->CommandAction(35010);
    EXPECT_NE(action, nullptr);
    if (!action)
        return nullptr;
    action->trigger();
    settleEvents();
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        if (auto *frm = qobject_cast<CTVRMatometeFrm *>(w))
            return frm;
    return nullptr;
}

// The user selects the line (an account, a class or 全償却資産), types the
// ratio and presses Tab, then F12 (登録).
inline void RegisterRatio(CTVRMatometeFrm *frm, const QString &line, const QString &ratio)
{
    CTVRMatometeCtrl *grid = frm->View()->grid();
    CGridRow *row = nullptr;
    for (int i = 0; i < grid->list()->rowCount() && !row; ++i)
        if (grid->list()->item(i, 0) && grid->list()->item(i, 0)->text() == line)
            row = grid->list()->RowOfLine(i);
    ASSERT_NE(row, nullptr) << line.toStdString();
    grid->list()->selectRow(row->m_nListIndex);
    settleEvents();
    CTVREditEx *edit = grid->list()->m_pEditor;
    edit->SetText(ratio);
    QTest::keyClick(edit, Qt::Key_Tab);
    settleEvents();
    ASSERT_EQ(frm->GetFunctionKeyMode(), 1);
    QTest::keyClick(grid->list(), Qt::Key_F12);
    settleEvents();
}

} // namespace bulk_correction
