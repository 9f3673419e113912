// SPDX-License-Identifier: GPL-3.0-or-later
// The started program with a company open and its forecast statement
// screen opened through the menu, the workbooks the export opens noted.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/excel/Excel.h"
#include "reports/statements/StatementScreen.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"

// Starts the program for tests that drive the statement screen's export, and takes it down again.
// SetUp calls openCompany once the main frame exists and before the menu command opens the screen,
// so a derived fixture overrides it to choose the data. Paths given to the open hook gather in
// m_opened until a test clears it.
class ForecastScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        m_frame = TestApp().mainFrame();
        openCompany();
        // An ASSERT that fails in openCompany returns from that function only, so SetUp must stop
        // here itself.
        if (HasFatalFailure())
            return;
        CExcel::SetOpenHook([this](const QString &path) { m_opened << path; });
        QAction *action = m_frame->CommandAction(35017);
        ASSERT_NE(action, nullptr);
        action->trigger();
        m_screen = qobject_cast<CStatementFrm *>(m_frame->mdiArea()->activeSubWindow());
        ASSERT_NE(m_screen, nullptr);
    }
    void TearDown() override
    {
        for (QMdiSubWindow *w : m_frame->mdiArea()->subWindowList())
            w->close();
        // Deferred deletions otherwise wait for an event loop; sending them destroys such closed
        // windows while the program still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hook captured this fixture, so it must not outlive it.
        CExcel::SetOpenHook({});
        m_program.reset();
    }

    // A new company titled 予定, without assets.
    virtual void openCompany()
    {
        m_frame->OpenCompanyPath(MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("予定")));
        ASSERT_TRUE(AppData().isCompanyOpen());
    }

    // Declared before m_program, hence destroyed after it.
    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *m_frame = nullptr;
    CStatementFrm *m_screen = nullptr;
    QStringList m_opened;
};
