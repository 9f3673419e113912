// SPDX-License-Identifier: GPL-3.0-or-later
// 償却資産申告書 as the started program's menu command opens it, on a
// company of one municipality (千代田区).
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"
#include "taxreturn/SZeiShinkokusyo.h"
#include "FiledAssets.h"

// A company file titled `title` made current in folder and opened, with
// 千代田区 registered (its id into *muniId). Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void OpenCompanyWithChiyoda(CMainFrame *frame, const QString &folder, const QString &title, int *muniId)
{
    frame->OpenCompanyPath(MakeCurrentCompanyFile(folder, title));
    ASSERT_TRUE(AppData().isCompanyOpen());
    ASSERT_NO_FATAL_FAILURE(RegisterChiyoda(muniId));
}

// The return screen from its menu command (35084), sized as a user sees
// it, on the first municipality; into *frm. Call it through
// ASSERT_NO_FATAL_FAILURE.
inline void OpenReturnScreen(CMainFrame *frame, CTVRSZeiShinkokusyoFrm **frm)
{
    *frm = nullptr;
    QAction *action = frame->CommandAction(35084);
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto *screen = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frame->mdiArea()->activeSubWindow());
    ASSERT_NE(screen, nullptr);
    screen->resize(1100, 720);
    ProcessPostedEvents(5);
    CTVRSZeiShinkokusyoView *view = screen->returnView();
    view->MunicipalityCombo()->setCurrentIndex(1);
    emit view->MunicipalityCombo()->activated(1);
    ProcessPostedEvents(5);
    *frm = screen;
}
