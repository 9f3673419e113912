// SPDX-License-Identifier: GPL-3.0-or-later
#include "nextyear/NextYearCommand.h"

#include "accounts/AccountAssignments.h"
#include "company/CompanySession.h"
#include "framework/CommandSink.h"
#include "framework/StringTable.h"
#include "nextyear/KousinSheet.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"

namespace {

const QString kLastFile = QStringLiteral("DataOldFile");

} // namespace

void RunNextYearCommand(CCommandSink *frame)
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return;
    if (app.m_bReadOnly != 0) {
        TvrMessageBox(LoadString(32969), LoadString(128), MB_OK | MB_ICONWARNING);
        return;
    }
    if (!frame->CloseAllScreens())
        return;
    CKousinSheet sheet(frame->commandWindow());
    if (sheet.Run() != CKousinSheet::Finished) {
        if (sheet.sessionLost()) {
            // The session has no file any more (said): the company closes,
            // without its automatic backup, and is not opened at the next
            // start either.
            app.m_strDataPath.clear();
            app.m_companyInfo.clear();
            CProfile().WriteProfileString(kProfileDataSection, kLastFile, QString());
            // The reopen with no company resets screens, caches, menus,
            // title and label, and ends the session.
            frame->OnCommand(32949);
        }
        return;
    }
    // The closing year's session ends; the next year's file is opened.
    const QString next = sheet.m_strNextFile;
    app.m_strDataPath.clear();
    frame->SetMenusForMode(0);
    CProfile().WriteProfileString(kProfileDataSection, kLastFile, QString());
    CloseCompanySession();
    ClearSessionCaches();
    frame->OpenCompanyPath(next);
}

int RunNextYearUpdateStart(const QString &basePath)
{
    CTavroAppData &app = AppData();
    CProfile profile;
    const QString lastFile = profile.GetProfileString(kProfileDataSection, kLastFile);

    app.m_strDataPath = basePath;
    g_szCompanyBasePath = basePath;
    app.m_strDataPath = GetCompanyInfo(&app.m_companyInfo);
    g_szCompanyDbFile = app.m_strDataPath + QStringLiteral(".ma1");

    // The record's special accounts, completed the "/update" way.
    if (!app.m_strDataPath.isEmpty())
        CompleteSpecialAccountsForUpdate();

    if (!app.m_strDataPath.isEmpty() && OpenCompanySessionWithCaches())
        CheckManufacturingCostPosition();
    else
        app.m_strDataPath.clear();

    int exitCode = 1;
    if (app.isCompanyOpen() && app.m_bReadOnly != 0) {
        // A session on a private read-only copy would make the next year's
        // file in the copy's folder, removed with it: refused as from the menu.
        TvrMessageBox(LoadString(32969), LoadString(128), MB_OK | MB_ICONWARNING);
    } else if (app.isCompanyOpen()) {
        CKousinSheet sheet;
        if (sheet.Run() == CKousinSheet::Finished)
            exitCode = 0;
    }
    profile.WriteProfileString(kProfileDataSection, kLastFile, lastFile);
    CloseCompanySession();
    ClearSessionCaches();
    app.m_strDataPath.clear();
    app.m_companyInfo.clear();
    return exitCode;
}
