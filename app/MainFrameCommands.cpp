// SPDX-License-Identifier: GPL-3.0-or-later
// The command table of the main frame and the one path every command
// takes: the operation log first, then the rights check of a guarded
// command, then the handler.
#include "app/MainFrame.h"

#include <QMdiArea>

#include "app/AboutDlg.h"
#include "session/AppData.h"
#include "framework/DocTemplate.h"
#include "session/FilePasswordData.h"
#include "app/FilePasswordDialog.h"
#include "app/FilePasswordUserDialog.h"
#include "framework/HelpLinks.h"
#include "app/LogDialog.h"
#include "session/OperationLog.h"
#include "app/SettingsCommands.h"
#include "framework/StringTable.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "app/TavroApp.h"
#include "platform/dao/DaoException.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"
#include "printing/PrintDCEX.h"
#include "mynumber/MyNumberLogDialog.h"
#include "mynumber/MyNumberPasswordDialog.h"
#include "mynumber/MyNumberSettingDlg.h"
#include "mynumber/MyNumberSession.h"
#include "printing/PrinterDefaults.h"

namespace {
enum Rights {
    NoCheck = 0,
    Checked = 1,          // CheckMenuRight(id, open) before the handler
    CheckedWhileOpen = 2, // only while a company file is open
    InHandler = 3,        // the handler asks itself (it is also called directly)
};

std::map<int, std::function<void()>> &externalHandlers()
{
    // The settings and new-company commands come registered; other parts
    // add theirs through RegisterCommandHandler.
    static std::map<int, std::function<void()>> handlers = BuiltInSettingsCommandHandlers();
    return handlers;
}
} // namespace

struct CMainFrame::CommandDef {
    int id;
    int rights;
    void (CMainFrame::*handler)(int);
    int slot;  // screen slot for cmdOpenScreen
    int title; // title string of the screen
};

const CMainFrame::CommandDef *CMainFrame::FindCommand(int id)
{
    // Commands without a handler here are run by the parts that register
    // one; until then they show disabled. Rights follow the rule that
    // every command that changes or reveals data is checked.
    static const CommandDef kCommands[] = {
        {32935, Checked, nullptr, 0, 0},
        {32812, CheckedWhileOpen, &CMainFrame::cmdFileOpen, 0, 0},
        {32937, InHandler, &CMainFrame::cmdFileClose, 0, 0},
        {32771, Checked, nullptr, 0, 0},
        {32772, Checked, nullptr, 0, 0},
        {32819, Checked, &CMainFrame::cmdRights, 0, 0},
        {57606, NoCheck, &CMainFrame::cmdPrinterSetup, 0, 0},
        {337, Checked, nullptr, 0, 0},
        {57665, NoCheck, &CMainFrame::cmdExit, 0, 0},
        {32813, Checked, nullptr, 0, 0},
        {32779, Checked, nullptr, 0, 0},
        {35087, Checked, &CMainFrame::cmdMyNumberSettings, 0, 0},
        {35088, Checked, &CMainFrame::cmdMyNumberSettings, 0, 0},
        {32780, Checked, nullptr, 0, 0},
        {35007, Checked, nullptr, 0, 0},
        {35008, Checked, &CMainFrame::cmdOpenScreen, 11, 35008},
        {35009, Checked, &CMainFrame::cmdOpenScreen, 12, 35009},
        {35010, Checked, &CMainFrame::cmdOpenScreen, 14, 35010},
        {35011, Checked, &CMainFrame::cmdOpenScreen, 13, 35011},
        {35015, Checked, &CMainFrame::cmdOpenScreen, 15, 35015},
        {35016, Checked, &CMainFrame::cmdOpenScreen, 16, 35016},
        {35017, Checked, &CMainFrame::cmdOpenScreen, 17, 35017},
        {33010, Checked, &CMainFrame::cmdOpenScreen, 19, 33010},
        {35013, Checked, &CMainFrame::cmdOpenScreen, 20, 35013},
        {33016, Checked, &CMainFrame::cmdOpenScreen, 21, 33016},
        {33006, Checked, &CMainFrame::cmdOpenScreen, 18, 33006},
        {35083, Checked, &CMainFrame::cmdOpenScreen, 26, 33060},
        {35084, Checked, &CMainFrame::cmdOpenScreen, 27, 33061},
        {35085, Checked, nullptr, 0, 0},
        {35079, Checked, &CMainFrame::cmdPersonalSwitch, 0, 0},
        {35077, Checked, &CMainFrame::cmdMyNumberLog, 0, 0},
        {35014, Checked, nullptr, 0, 0},
        {34017, NoCheck, &CMainFrame::cmdHelp, 0, 0},
        {57670, NoCheck, &CMainFrame::cmdHelp, 0, 0},
        {34018, NoCheck, &CMainFrame::cmdWebPage, 0, 0},
        {34019, NoCheck, &CMainFrame::cmdWebPage, 0, 0},
        {34021, NoCheck, &CMainFrame::cmdWebPage, 0, 0},
        {57664, NoCheck, &CMainFrame::cmdAbout, 0, 0},
        {32934, NoCheck, &CMainFrame::cmdNavigator, 0, 0},
        {32970, NoCheck, &CMainFrame::cmdCheckDataFiles, 0, 0},
        {32949, NoCheck, &CMainFrame::cmdReopen, 0, 0},
        {32998, NoCheck, &CMainFrame::cmdCloseAll, 0, 0},
    };
    for (const CommandDef &c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

void CMainFrame::RegisterCommandHandler(int id, std::function<void()> handler)
{
    externalHandlers()[id] = std::move(handler);
}

bool CMainFrame::IsCommandEnabled(int id) const
{
    if ((id == 32935 || id == 32937 || id == 32812) && AppData().m_bSiblingRunning == 1)
        return false;
    // The import fills the open company's register.
    if (id == 35014)
        return AppData().isCompanyOpen() && externalHandlers().count(id);
    if (externalHandlers().count(id))
        return true;
    const CommandDef *c = FindCommand(id);
    if (!c || !c->handler)
        return false;
    if (c->handler == &CMainFrame::cmdOpenScreen) {
        CTavroApp *app = TavroApp();
        CTVRDocTemplate *t = app ? app->docTemplate(c->slot) : nullptr;
        return t && t->canCreate();
    }
    if (id == 32937)
        return AppData().isCompanyOpen();
    return true;
}

bool CMainFrame::OnCommand(int id)
{
    // Logged with the bare command id, however the command was given, so
    // that the log viewer can name every row.
    AppData().operationLog().Write(id, COperationLog::Open, 0, 0);
    const CommandDef *c = FindCommand(id);
    const auto ext = externalHandlers().find(id);
    const bool hasExternal = ext != externalHandlers().end();
    if (!hasExternal && (!c || !c->handler))
        return false;
    if (!IsCommandEnabled(id))
        return true;
    if (c) {
        const bool guarded = c->rights == Checked || (c->rights == CheckedWhileOpen && AppData().isCompanyOpen());
        if (guarded && !AppData().filePassword().CheckMenuRight(id, RightOpen))
            return true;
    }
    try {
        if (hasExternal)
            ext->second();
        else
            (this->*(c->handler))(id);
    } catch (const DaoException &e) {
        TvrMessageBox(DaoErrorText(e), LoadString(128),
                      MB_OK | MB_ICONERROR);
    }
    UpdateCommandStates();
    return true;
}

void CMainFrame::cmdOpenScreen(int id)
{
    const CommandDef *c = FindCommand(id);
    if (CTavroApp *app = TavroApp())
        app->OpenTemplateView(c->slot, c->title);
}

int CMainFrame::OpenTemplateView(CTVRDocTemplate *t, int titleId)
{
    if (CTVRBaseFrm *found = t->FindTemplateFrame()) {
        m_mdi->setActiveSubWindow(found);
        return 0;
    }
    CTVRBaseFrm *frm = t->CreateFrame();
    if (!frm)
        return -1;
    connect(frm, &CTVRBaseFrm::commandToMain, this, [this](int id) { OnCommand(id); });
    m_mdi->addSubWindow(frm);
    const QString title = StringTitlePart(titleId);
    if (frm->document())
        frm->document()->SetTitle(title);
    else
        frm->setWindowTitle(title);
    frm->show();
    m_mdi->setActiveSubWindow(frm);
    return 1;
}

void CMainFrame::cmdNavigator(int)
{
    OpenNavigator();
}

void CMainFrame::OpenNavigator()
{
    CTavroApp *app = TavroApp();
    if (!app || app->m_nAsistantWindow != 1)
        return;
    CTVRDocTemplate *t = app->navigatorTemplate();
    if (t && t->canCreate())
        OpenTemplateView(t, 32934);
}

void CMainFrame::cmdPrinterSetup(int)
{
    // The menu command sets the printer defaults every later printout
    // starts from, whichever screen is open; a screen's own set-up is on
    // its function key.
    const CPrinterDefaults *defaults = GetAppDevMode();
    RunPrintSettingsDialog(3, 0, short(defaults->paperSize), short(defaults->orientation), 0);
}

void CMainFrame::cmdExit(int)
{
    close();
}

void CMainFrame::cmdAbout(int)
{
    CAboutDlg dlg(this);
    dlg.exec();
}

void CMainFrame::cmdHelp(int id)
{
    if (id == 34017)
        OpenHelpIndex();
    else
        OpenHelpTopic(30000);
}

void CMainFrame::cmdWebPage(int id)
{
    // The latest-version command leads to the contact page too.
    OpenWebPage(id == 34018 ? QStringLiteral("/faq/index.html") : QStringLiteral("/contact/index.html"));
}

void CMainFrame::ShowLogViewer()
{
    // The operation log reveals who did what: it follows the right of the
    // log command like any other viewer of data.
    if (!AppData().filePassword().CheckMenuRight(35077, RightOpen))
        return;
    CLogDialog dlg(this);
    dlg.exec();
}

void CMainFrame::cmdLogViewer(int)
{
    ShowLogViewer();
}

void CMainFrame::cmdPersonalSwitch(int)
{
    if (!AppData().isCompanyOpen())
        return;
    MyNumberSessionState &s = MyNumberSession();
    if (s.store.m_strPassword.isEmpty() && !RegisterDisplayPassword(this, s.store))
        return;
    if (!s.m_bShowMyNumber && !CheckDisplayPassword(-1, this, s.store))
        return;
    s.m_bShowMyNumber = !s.m_bShowMyNumber;
    if (AppendLogData2(&s.log, QStringLiteral("ボタン"),
                       QStringLiteral("個人番号の%1").arg(s.m_bShowMyNumber ? QStringLiteral("表示") : QStringLiteral("非表示"))) != 0)
        TvrMessageBox(LogWriteFailedMessage(), LoadString(128), MB_OK | MB_ICONWARNING);
    // Open screens that show the number refresh themselves.
    for (CTVRBaseFrm *frm : findChildren<CTVRBaseFrm *>())
        frm->OnCommand(32887);
}

void CMainFrame::cmdMyNumberSettings(int)
{
    if (!AppData().isCompanyOpen())
        return;
    CMyNumberSettingDlg dlg(this);
    // Its password button shows the numbers through the switch command.
    connect(&dlg, &CMyNumberSettingDlg::commandToFrame, this, [this](int id) { OnCommand(id); });
    dlg.exec();
}

void CMainFrame::cmdMyNumberLog(int)
{
    if (!AppData().isCompanyOpen())
        return;
    CMyNumberLogDialog dlg(this);
    dlg.exec();
}

void CMainFrame::cmdRights(int)
{
    CFilePasswordData &rights = AppData().filePassword();
    if (!closeChildren(true))
        return;
    if (rights.userCount() == 0) {
        CFilePasswordUserDialog admin(CFilePasswordUserDialog::ModeAdmin, this);
        if (admin.exec() != QDialog::Accepted)
            return;
        if (rights.groups().empty())
            rights.AddGroup(0, QStringLiteral("管理者"));
        SecUser *user = rights.AddUser(0, admin.userName(), admin.password());
        rights.SaveSecurityTablesWithWaitCursor();
        if (user)
            rights.LoginUser(admin.userName(), admin.password());
    }
    CFilePasswordDialog dlg(this);
    dlg.exec();
}
