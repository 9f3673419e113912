// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SettingsCommands.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "mynumber/MyNumberSession.h"
#include "accounts/AccountAssignments.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "company/CompanySession.h"
#include "session/DateHelpers.h"
#include "framework/DocTemplate.h"
#include "session/KyoutuuSettei.h"
#include "app/MainFrame.h"
#include "session/OperationLog.h"
#include "app/OptionDialog.h"
#include "newcompany/SinkiDialog.h"
#include "framework/StringTable.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "session/TVRDatabase.h"
#include "app/TavroApp.h"
#include "assetscreens/BaseSettingCommand.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"

namespace
{

// Carries out the menu commands that create a company file, change the company's data and set the
// environment options. Each command lets a dialog edit the values, then brings the session, the
// profile and the open windows into line with them. The session object from AppData() is shared by
// all of them, and the company commands let the dialog work directly on its company record. The
// handler map at the end links command ids to these functions and does nothing when there is no
// main frame.
CMainFrame *mainFrame()
{
    CTavroApp *app = TavroApp();
    return app ? app->mainFrame() : nullptr;
}

void rereadFontFace()
{
    CProfile profile;
    AppData().m_strFontFace =
        profile.GetProfileString(kProfileDataSection, QStringLiteral("Settings"), QStringLiteral("ＭＳ 明朝"));
}

// The closing note of a new file's first term: the notes table counts
// terms from the term number the company was created with.
void setFirstNoteTerm(int term)
{
    // The UPDATE turns rows with ki 1 into the given term, for example 12; for term 1 there is
    // nothing to change. It also needs an open database, so the new-company command calls it after
    // its last open.
    if (term == 1 || !g_pDaoDatabase || !g_pDaoDatabase->IsOpen())
        return;
    // Not every template carries the notes table.
    if (!g_pDaoDatabase->TableExists(QStringLiteral("決算注記")))
        return;
    try {
        g_pDaoDatabase->Execute(QStringLiteral("UPDATE [決算注記] SET Ki = ? WHERE ki=1;"), {term},
                                dbFailOnError);
    } catch (const DaoException &e) {
        // A failure is reported and goes no further, so the command that called this still
        // finishes.
        TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description(), LoadString(128), MB_OK);
    }
}

// Dates are whole numbers in the form yyyymmdd: 20240401 splits into 2024, 4 and 1 and gives
// "2024年04月01日" in western style. Otherwise the era's name and year take the place of the 2024.
QString periodText(int date, bool western)
{
    return QStringLiteral("%1%2年%3月%4日")
        .arg(western ? QString() : GetEraNameOfDate(date))
        .arg(western ? date / 10000 : GetEraYearOfDate(date), 2, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'));
}

// Every asset recalculated for a changed period length, from field
// firstField on, and the register saved in one transaction.
void recalcRegister(int firstField)
{
    const CompanyInfo &rec = AppData().m_companyInfo;
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    // When the register cannot be loaded, nothing is recalculated and, above all, nothing is saved
    // over it.
    if (!list.Load())
        return;
    CKamokuAttributeList attributes;
    attributes.Load(nullptr);
    CTaiyounensuuData life;
    // The period start and the kojin flag are set before Load(), and both tables are loaded before
    // RecalcAll() works with them.
    life.m_nFiscalStart = rec.periodStart;
    life.m_nKojin = rec.kojinFlag ? 1 : 0;
    life.Load();
    list.RecalcAll(&attributes, &life, firstField);
    list.Save();
}

// Redraws the navigator window if there is one. Without an application, template, frame or
// document it does nothing, so callers need not check whether the window is open.
void updateNavigatorViews()
{
    CTavroApp *app = TavroApp();
    if (!app || !app->navigatorTemplate())
        return;
    if (CTVRBaseFrm *nav = app->navigatorTemplate()->FindTemplateFrame(); nav && nav->document())
        nav->document()->UpdateAllViews();
}

} // namespace

// Closes any open company, runs the dialog, then opens the new file twice. After each open,
// isCompanyOpen() tells whether it worked, and the command ends early when it did not.
void RunNewCompanyCommand(CMainFrame *frame)
{
    CTavroAppData &app = AppData();
    if (app.isCompanyOpen()) {
        // If the company is still open after this command, the new-company command stops before it
        // has cleared the path or touched the record.
        frame->OnCommand(32937);
        if (app.isCompanyOpen())
            return;
    }
    app.m_strDataPath.clear();
    QString base;
    QString copySource;
    // The dialog writes straight into the session's company record, which is why a cancel has to
    // clear it again.
    if (RunNewCompanyDialog(frame, &app.m_companyInfo, &base, &copySource) != QDialog::Accepted) {
        rereadFontFace();
        // No company is open: the session's record stays empty.
        app.m_companyInfo.clear();
        return;
    }
    app.m_strDataPath = base;
    // The base path is kept in two places, the session and this global; both must name the new
    // file before it is opened.
    g_szCompanyBasePath = base;
    if (!copySource.isEmpty())
        TakeAssignmentsFromCompany(copySource);
    frame->SetMenusForMode(1);
    CProfile().WriteProfileString(kProfileDataSection, QStringLiteral("DataOldFile"), base);
    rereadFontFace();
    // The first open prepares the new file; the second is the ordinary open.
    frame->OpenCompanyFile(1);
    if (!app.isCompanyOpen())
        return;
    // Runs while the first open still holds. The session is then closed and its caches cleared, so
    // that the second open starts afresh.
    UpdateManufacturingAccounts();
    CloseCompanySession();
    ClearSessionCaches();
    frame->OpenCompanyFile(0);
    if (!app.isCompanyOpen())
        return;
    CompleteOwnerAccounts();
    setFirstNoteTerm(app.m_companyInfo.termNumber);
    frame->companyLabel()->setText(frame->companyLabelText());
}

// Changes the open company's record in place and then updates what depends on it: month count,
// asset register, accounts, shared settings, window title and navigator. A read-only company gets
// only a message.
void RunCompanyInfoCommand(CMainFrame *frame)
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return;
    if (app.m_bReadOnly) {
        TvrMessageBox(LoadString(32969), LoadString(128), MB_OK | MB_ICONWARNING);
        return;
    }
    CompanyInfo &rec = app.m_companyInfo;
    // The old values are copied out first because rec refers to the record the dialog changes;
    // afterwards they could no longer be compared.
    const int oldStart = rec.periodStart;
    const int oldEnd = rec.periodEnd;
    const int oldCostReport = rec.costReport;
    // A local copy, so that a cancelled dialog leaves the session's path as it was.
    QString base = app.m_strDataPath;
    const int result = RunNewCompanyDialog(frame, &rec, &base, nullptr);
    rereadFontFace();
    if (result != QDialog::Accepted)
        return;
    app.m_strDataPath = base;
    if (rec.periodStart != oldStart || rec.periodEnd != oldEnd) {
        CBaseSettingData &settings = app.kihonSettei();
        const int before = settings.Kaikeikikan;
        settings.Kaikeikikan = CountMonthsInPeriod(rec.periodStart, rec.periodEnd);
        settings.KaikeikikanOWF = 0;
        settings.Write();
        // Only a different number of months calls for a recalculation. Shortening a term from 12
        // to 9 months recalculates the register; moving a 12-month term by a year writes the
        // settings but leaves the assets alone.
        if (settings.Kaikeikikan != before)
            recalcRegister(SF_TAIYOUNENSUU);
    }
    if (rec.costReport != oldCostReport)
        UpdateManufacturingAccounts();
    // The shared settings keep their own copy of the name, which has to follow the record. The
    // reading is copied only for companies that are not kojin.
    app.kyoutuuSetteiH().set(0, 0, sjis::decode(rec.companyName, 41));
    if (!rec.isKojin())
        app.kyoutuuSetteiD().set(6, 201, sjis::decode(rec.reading, 41));
    frame->companyLabel()->setText(frame->companyLabelText());
    const bool western = rec.westernCalendar == 1;
    frame->setWindowTitle(LoadString(128) + QStringLiteral(" 《 %1  %2～%3 第%4期 》")
                                                .arg(sjis::decode(rec.companyName, 41),
                                                     periodText(rec.periodStart, western),
                                                     periodText(rec.periodEnd, western))
                                                .arg(int(rec.termNumber)));
    // The start screen shows the name and period in its title band and
    // warns by the period: it reads them again now, not at its next click.
    updateNavigatorViews();
}

// Copies the current options into the dialog and, after OK, stores them in both the running
// session and the profile. A cancel returns before anything is stored, which also discards the tab
// changes the dialog made in its own members.
void RunOptionsCommand(CMainFrame *frame)
{
    CTavroApp *app = TavroApp();
    if (!app)
        return;
    CTavroAppData &data = AppData();
    CProfile profile;
    COptionDialog dlg(frame);
    dlg.m_nMaxWindow = app->m_nMaxWindow;
    dlg.m_nAsistantWindow = app->m_nAsistantWindow;
    dlg.m_nTimer = app->m_nTimer;
    dlg.m_nTimerFlag = app->m_nTimerFlag;
    dlg.m_nEndBackupFlag = data.m_nEndBackupFlag;
    dlg.m_strEndBackupDir = data.m_strEndBackupDir;
    // Read from the profile, while the other values come from the application and the session.
    dlg.m_strDataDirKaikei = profile.GetProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei"));
    dlg.m_nMemoWnd = app->m_nMemoWnd;
    dlg.m_nWarnWnd = app->m_nWarnWnd;
    dlg.m_nInfoWnd = app->m_nInfoWnd;
    dlg.m_nKaikeiKikanWindow = app->m_nKaikeiKikanWindow;
    dlg.m_tabOrder = app->m_tabOrder;
    dlg.m_tabShow = app->m_tabShow;
    dlg.m_strMyNumberDir = data.m_strMyNumberDir;
    dlg.m_strLogDir = data.m_strLogDir;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The key is taken as Latin-1, so only plain ASCII names belong here.
    auto writeInt = [&](const char *key, int value) {
        profile.WriteProfileInt(kProfileDataSection, QLatin1String(key), value);
    };
    app->m_nMaxWindow = dlg.m_nMaxWindow;
    writeInt("MaxWindow", dlg.m_nMaxWindow);
    app->m_nTimerFlag = dlg.m_nTimerFlag;
    writeInt("TimerFlag", dlg.m_nTimerFlag);
    app->m_nTimer = dlg.m_nTimer;
    writeInt("Timer", dlg.m_nTimer);
    data.m_nEndBackupFlag = dlg.m_nEndBackupFlag;
    writeInt("EndBackupFlag", dlg.m_nEndBackupFlag);
    data.m_strEndBackupDir = dlg.m_strEndBackupDir;
    profile.WriteProfileString(kProfileDataSection, QStringLiteral("EndBackupDir"), dlg.m_strEndBackupDir);
    profile.WriteProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei"), dlg.m_strDataDirKaikei);
    app->m_strDataDirKaikei = dlg.m_strDataDirKaikei;
    // Handled only on a change because the side databases are opened again for it, and only while
    // a company is open. The command states are refreshed after that.
    if (dlg.m_strMyNumberDir != data.m_strMyNumberDir) {
        data.m_strMyNumberDir = dlg.m_strMyNumberDir;
        profile.WriteProfileString(kProfileDataSection, QStringLiteral("MymunberDir"), dlg.m_strMyNumberDir);
        if (data.isCompanyOpen()) {
            OpenSideDatabases();
            frame->UpdateCommandStates();
        }
    }
    data.m_strLogDir = dlg.m_strLogDir;
    profile.WriteProfileString(kProfileDataSection, QStringLiteral("LogDir"), dlg.m_strLogDir);
    // The window is opened or closed only when the option changed, so pressing OK otherwise leaves
    // the navigator as the user has it. With 1 command 32934 is sent; otherwise the frame is
    // closed if one exists.
    if (dlg.m_nAsistantWindow != app->m_nAsistantWindow) {
        app->m_nAsistantWindow = dlg.m_nAsistantWindow;
        writeInt("AsistantWindow", dlg.m_nAsistantWindow);
        if (dlg.m_nAsistantWindow == 1)
            frame->OnCommand(32934);
        else if (CTVRBaseFrm *nav =
                     app->navigatorTemplate() ? app->navigatorTemplate()->FindTemplateFrame() : nullptr)
            nav->close();
    }
    // The four pane options are stored as a group: a change in one writes all four and refreshes
    // the navigator.
    if (dlg.m_nMemoWnd != app->m_nMemoWnd || dlg.m_nWarnWnd != app->m_nWarnWnd ||
        dlg.m_nInfoWnd != app->m_nInfoWnd || dlg.m_nKaikeiKikanWindow != app->m_nKaikeiKikanWindow) {
        app->m_nMemoWnd = dlg.m_nMemoWnd;
        app->m_nWarnWnd = dlg.m_nWarnWnd;
        app->m_nInfoWnd = dlg.m_nInfoWnd;
        app->m_nKaikeiKikanWindow = dlg.m_nKaikeiKikanWindow;
        writeInt("MemoWnd", dlg.m_nMemoWnd);
        writeInt("WarnWnd", dlg.m_nWarnWnd);
        writeInt("InfoWnd", dlg.m_nInfoWnd);
        writeInt("KaikeiKikanWindow", dlg.m_nKaikeiKikanWindow);
        updateNavigatorViews();
    }
    // Stored after every OK without a comparison, under keys ending in 0 to 2 for the list rows.
    // An order value may be -1 where the dialog found an invalid or repeated one.
    app->m_tabOrder = dlg.m_tabOrder;
    app->m_tabShow = dlg.m_tabShow;
    for (int i = 0; i < 3; ++i) {
        profile.WriteProfileInt(kProfileDataSection, QStringLiteral("MainMenuTabOrder%1").arg(i),
                                dlg.m_tabOrder[size_t(i)]);
        profile.WriteProfileInt(kProfileDataSection, QStringLiteral("MainMenuTabShow%1").arg(i), dlg.m_tabShow[size_t(i)]);
    }
    updateNavigatorViews();
}

// The handlers look up the main frame when they run instead of capturing it, so the map can be
// built before the frame exists.
std::map<int, std::function<void()>> BuiltInSettingsCommandHandlers()
{
    return {
        {32935,
         [] {
             if (CMainFrame *f = mainFrame())
                 RunNewCompanyCommand(f);
         }},
        {32813,
         [] {
             if (CMainFrame *f = mainFrame())
                 RunCompanyInfoCommand(f);
         }},
        {337,
         [] {
             if (CMainFrame *f = mainFrame())
                 RunOptionsCommand(f);
         }},
        {35007,
         [] {
             if (CMainFrame *f = mainFrame())
                 RunBaseSettingCommand(f);
         }},
    };
}
