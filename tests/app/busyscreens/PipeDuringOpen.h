// SPDX-License-Identifier: GPL-3.0-or-later
// A company file in a folder of its own, in the started program: opened
// once (so that it holds what a first open gives it) and closed again, then
// opened while another user puts a pipe at its journal during the
// statements of the open whose text holds a marker.
#pragma once

#include <gtest/gtest.h>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "platform/dao/DaoDatabase.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/PipeWatchdog.h"
#include "support/StatementPlant.h"
#include "support/TestSupport.h"

struct PipeDuringOpen {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("テスト商事"));
    QString file = base + QStringLiteral(".ma1");

    // The first open and close; call it through ASSERT_NO_FATAL_FAILURE.
    void openOnce()
    {
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        ASSERT_TRUE(frame->CloseCompanyFile());
    }

    // The open, the pipe standing at the journal during the first reads
    // statements whose text holds marker; how many it was planted for.
    int openWithPipe(const QString &marker, int reads)
    {
        // The session's connection, made before the open so that the pipe
        // can follow its statements.
        DaoDatabase held;
        held.Open(file);
        StatementPlant pipe(held.handle(), file + QStringLiteral("-journal"), marker, reads);
        PipeWatchdog watchdog({file + QStringLiteral("-journal")});
        frame->OpenCompanyPath(base);
        return pipe.planted();
    }
};
