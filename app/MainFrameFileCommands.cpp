// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's commands on the company file as a whole: open, close
// with the automatic backup, reopen, switch to the neighbouring year, and
// the look-out for the neighbour-year files.
#include "app/MainFrame.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QSettings>

#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "company/CompanySession.h"
#include "session/DateHelpers.h"
#include "session/FilePasswordData.h"
#include "app/FilePasswordUserDialog.h"
#include "app/MsgBar.h"
#include "app/OpenDialog.h"
#include "framework/StringTable.h"
#include "framework/DocTemplate.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

namespace {

// Takes the main frame through the life of a company file and keeps title, menus, profile entries
// and message bar in step with the session. OpenCompanyPath reads the company record and hands
// over to OpenCompanyFile, which opens the session; a failure at either stage ends in
// resetToNoCompany. CloseCompanyFile asks the user first, while cmdReopen drops the session
// without a question. Opening a file and closing it through CloseCompanyFile both run
// CheckDataFiles, whose year flags and names SwitchYear later relies on. AppData().m_strDataPath
// carries the path of the file between these steps.
QString periodPart(int date, bool western)
{
    // A date is one number in the form yyyymmdd: 20240401 splits into 2024, 4 and 1 and reads
    // 2024年04月01日 in the western calendar. The field width of 2 is a minimum, so a four-digit year
    // stays whole.
    const int y = date / 10000;
    const int m = date / 100 % 100;
    const int d = date % 100;
    const QString era = western ? QString() : GetEraNameOfDate(date);
    const int year = western ? y : GetEraYearOfDate(date);
    return QStringLiteral("%1%2年%3月%4日")
        .arg(era)
        .arg(year, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}
} // namespace

QString CMainFrame::buildTitle() const
{
    const CompanyInfo &rec = AppData().m_companyInfo;
    const bool western = rec.westernCalendar == 1;
    return LoadString(128) + QStringLiteral(" 《 %1%2  %3～%4 第%5期 》")
                                 .arg(rec.combined == 1 ? QStringLiteral("[合算]") : QString(),
                                      sjis::decode(rec.companyName, 41), periodPart(rec.periodStart, western),
                                      periodPart(rec.periodEnd, western))
                                 .arg(int(rec.termNumber));
}

void CMainFrame::rememberLastFile(const QString &basePath)
{
    CProfile profile;
    profile.WriteProfileString(kProfileDataSection, QStringLiteral("DataOldFile"), basePath);
}

void CMainFrame::rememberBackupDir()
{
    // The first backup settles its folder; it is kept for the next ones.
    CProfile profile;
    const QString dir = AppData().m_strEndBackupDir;
    // An empty folder never overwrites the stored one, and an unchanged folder causes no write.
    if (!dir.isEmpty() && profile.GetProfileString(kProfileDataSection, QStringLiteral("EndBackupDir")) != dir)
        profile.WriteProfileString(kProfileDataSection, QStringLiteral("EndBackupDir"), dir);
}

CompanyOpenLogin CMainFrame::loginHook()
{
    // The hook keeps a pointer to this frame as the dialog's parent, so it must not outlive the
    // frame. On cancel it returns false and leaves both output strings untouched.
    return [this](QString *name, QString *password) {
        CFilePasswordUserDialog dlg(CFilePasswordUserDialog::ModeLogin, this);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        *name = dlg.userName();
        *password = dlg.password();
        return true;
    };
}

void CMainFrame::resetToNoCompany()
{
    setCompanyLabel();
    m_strTitle.clear();
    setWindowTitle(LoadString(128));
    SetMenusForMode(0);
}

// Opens the session for a record that is already in AppData().m_companyInfo; buildTitle reads that
// record before the open starts, so OpenCompanyPath has to fill it first.
void CMainFrame::OpenCompanyFile(int mode)
{
    m_strTitle = buildTitle();
    setWindowTitle(m_strTitle);
    CompanyOpenHooks hooks;
    hooks.login = loginHook();
    hooks.forgetLastFile = [this] { rememberLastFile(QString()); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The leading :: picks the global function; without it the name would resolve to this member.
    const int ok = ::OpenCompanyFile(mode, hooks);
    QApplication::restoreOverrideCursor();
    if (ok) {
        // The open may have read the record again (from a read-only copy).
        m_strTitle = buildTitle();
        setWindowTitle(m_strTitle);
        setCompanyLabel();
    } else {
        resetToNoCompany();
    }
    CheckDataFiles();
    // A start screen that stays open shows the new session.
    if (CTavroApp *app = TavroApp())
        if (CTVRBaseFrm *nav = app->navigatorTemplate()->FindTemplateFrame(); nav && nav->document())
            nav->document()->UpdateAllViews();
    // SetMenusForMode already set the command states, but before the session was open, so they are
    // worked out again here.
    UpdateCommandStates();
}

// Opens a file from its base path, the name without the .ma1 extension. An empty result from
// GetCompanyInfo counts as failure: the remembered file is forgotten and the frame goes back to
// the state without a company.
void CMainFrame::OpenCompanyPath(const QString &basePath)
{
    CTavroAppData &app = AppData();
    app.m_strDataPath = basePath;
    rememberLastFile(basePath);
    g_szCompanyBasePath = basePath;
    app.m_strDataPath = GetCompanyInfo(&app.m_companyInfo);
    if (app.m_strDataPath.isEmpty()) {
        rememberLastFile(QString());
        resetToNoCompany();
        CheckDataFiles();
        return;
    }
    // The menu is chosen from the combined and kojinFlag fields, so this has to come after the
    // record is read.
    SetMenusForMode(1);
    OpenCompanyFile(0);
}

// Returns true only when the file was closed. A missing right, a "no" to the question or a screen
// that refuses to close each ends it before the session is touched, and cmdFileOpen then gives up
// opening the other file.
bool CMainFrame::CloseCompanyFile()
{
    if (!AppData().filePassword().CheckMenuRight(32937, RightOpen))
        return false;
    if (TvrMessageBox(QStringLiteral("このデータを閉じますか？"), LoadString(128), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!closeChildren(true))
        return false;
    SetMenusForMode(0);
    rememberLastFile(QString());
    // Ends the session and writes the automatic backup of the file.
    ::CloseCompanyFile();
    // Comes after the close, because the backup made there is what settles the folder.
    rememberBackupDir();
    resetToNoCompany();
    CheckDataFiles();
    return true;
}

void CMainFrame::cmdFileClose(int)
{
    CloseCompanyFile();
}

void CMainFrame::cmdFileOpen(int)
{
    CTavroApp *app = TavroApp();
    QString dir = app ? app->m_strDataDirKaikei : QString();
    COpenDialog dlg(dir, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QString chosen = dlg.selectedPath();
    if (chosen.size() < 4)
        return;
    // Cuts off the dot and three-letter extension: "data/X.ma1" becomes "data/X". The size check
    // above keeps shorter strings out.
    const QString base = chosen.chopped(4);
    if (AppData().isCompanyOpen() && !CloseCompanyFile())
        return;
    // An open company has been closed by now, so stopping here leaves the frame without one.
    if (!QFileInfo::exists(base + QStringLiteral(".ma1"))) {
        TvrMessageBox(QStringLiteral("不完全なファイルです\n(10030-1)"), LoadString(128), MB_OK | MB_ICONWARNING);
        return;
    }
    CProfile profile;
    // Only the first file opened sets the default folder; a stored value is left alone.
    if (profile.GetProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei")).isEmpty())
        profile.WriteProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei"), QFileInfo(base).absolutePath());
    OpenCompanyPath(base);
}

void CMainFrame::cmdReopen(int)
{
    // Sent after command 32998 has closed every screen (or the session
    // has lost its file): the session goes whatever a screen answers here.
    closeChildren(true);
    SetMenusForMode(0);
    // Copied before the session is torn down, since OpenCompanyPath needs the path afterwards.
    const QString base = AppData().m_strDataPath;
    ClearSessionCaches();
    CloseCompanySession();
    setCompanyLabel();
    setWindowTitle(LoadString(128));
    if (base.isEmpty())
        return;
    OpenCompanyPath(base);
}

void CMainFrame::cmdCloseAll(int)
{
    m_screensKept = !closeChildren(true);
}

bool CMainFrame::CloseAllScreens()
{
    // The outcome comes back through m_screensKept, which cmdCloseAll sets, and not through
    // OnCommand. Clearing it first keeps an earlier refusal from being read as this one.
    m_screensKept = false;
    OnCommand(32998);
    return !m_screensKept;
}

void CMainFrame::cmdCheckDataFiles(int)
{
    CheckDataFiles();
}

// Moves to the neighbouring year found by the last CheckDataFiles. A flag of 0 means no such file,
// 1 selects the first candidate name and 2 the second. If a screen stays open, the data path is
// left as it was.
void CMainFrame::SwitchYear(bool next)
{
    CTavroApp *app = TavroApp();
    if (!app)
        return;
    const int flag = next ? app->m_nNextYearFlag : app->m_nPrevYearFlag;
    if (flag == 0)
        return;
    const QString *names = next ? app->m_strNextYear : app->m_strPrevYear;
    if (!CloseAllScreens())
        return;
    // Has to be set before the command goes out: cmdReopen takes the file to open from this field.
    AppData().m_strDataPath = names[flag == 1 ? 0 : 1];
    OnCommand(32949);
}

void CMainFrame::CheckDataFiles()
{
    CTavroApp *app = TavroApp();
    if (!app)
        return;
    // Everything set by an earlier run is cleared before the first exit, so a closed company
    // leaves no grey scheme, flag or neighbour name behind.
    app->SetColorScheme(CColorScheme::Normal);
    app->m_bLocalData = 0;
    const CTavroAppData &data = AppData();
    app->m_nPrevYearFlag = app->m_nNextYearFlag = 0;
    for (int i = 0; i < 2; ++i)
        app->m_strPrevYear[i].clear(), app->m_strNextYear[i].clear();
    if (!data.isCompanyOpen()) {
        m_msgBar->SetPaneText(1, QString());
        m_msgBar->hide();
        return;
    }
    CProfile profile;
    QString last = profile.GetProfileString(kProfileDataSection, QStringLiteral("DataOldFile"), data.m_strDataPath);
    if (last.isEmpty())
        last = data.m_strDataPath;
    const QString folder = QFileInfo(last).absolutePath() + QLatin1Char('/');
    const CompanyInfo &rec = data.m_companyInfo;
    // The company name becomes part of a file name: made safe first.
    const QString company = SafeFileComponent(sjis::decode(rec.companyName, 41));
    const int y = rec.periodEnd / 10000;
    const int m = rec.periodEnd / 100 % 100;
    int d = rec.periodEnd % 100;
    // A period that starts on the 1st is taken to end on the last day of its month, which can
    // differ next year: an end of 20240229 gives day 28, from February 2025.
    if (rec.periodStart % 100 == 1)
        d = GetDaysInMonth(y + 1, m);
    auto eraName = [&](int year) {
        const int date = year * 10000 + m * 100 + d;
        return QStringLiteral("%1%2%3%4年%5月期")
            .arg(folder, company, GetEraLabelOfDate(date, true))
            .arg(GetEraYearOfDate(date))
            .arg(m);
    };
    // For a period ending in March 2024 the western names end in 2023年3月期 and 2025年3月期, and the
    // second slot stays empty.
    if (rec.westernCalendar == 1) {
        app->m_strPrevYear[0] = QStringLiteral("%1%2%3年%4月期").arg(folder, company).arg(y - 1).arg(m);
        app->m_strNextYear[0] = QStringLiteral("%1%2%3年%4月期").arg(folder, company).arg(y + 1).arg(m);
    } else {
        // The first candidate counts on in Heisei years even past the end of that era: for 2024
        // the previous year is H35 (2024 - 1989) and the next H37 (2024 - 1987). The second
        // candidate takes era and year from the date itself, so files named either way are found.
        app->m_strPrevYear[0] = QStringLiteral("%1%2H%3年%4月期").arg(folder, company).arg(y - 1989).arg(m);
        app->m_strPrevYear[1] = eraName(y - 1);
        app->m_strNextYear[0] = QStringLiteral("%1%2H%3年%4月期").arg(folder, company).arg(y - 1987).arg(m);
        app->m_strNextYear[1] = eraName(y + 1);
    }
    auto flagOf = [](const QString *names) {
        if (QFileInfo::exists(names[0] + QStringLiteral(".ma1")))
            return 1;
        // The first name wins when both files exist. The empty check matters for the western
        // calendar, where otherwise a bare ".ma1" would be looked up.
        if (!names[1].isEmpty() && QFileInfo::exists(names[1] + QStringLiteral(".ma1")))
            return 2;
        return 0;
    };
    app->m_nPrevYearFlag = flagOf(app->m_strPrevYear);
    app->m_nNextYearFlag = flagOf(app->m_strNextYear);
    if (data.m_bSiblingRunning == 1) {
        // The sibling program's own profile names the file it works on.
        QSettings sibling(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"), QStringLiteral("NORVA"));
        const QVariant upload = sibling.value(QStringLiteral("Data/UploadFileName0"));
        // A missing entry changes nothing; only a named file that differs from the open one turns
        // the scheme grey and marks the data as local.
        if (upload.isValid() && upload.toString() != data.m_strDataPath) {
            app->SetColorScheme(CColorScheme::Grey);
            app->m_bLocalData = 1;
        }
    }
    if (app->m_nNextYearFlag != 0) {
        m_msgBar->SetPaneText(1, QStringLiteral("次年度更新済みデータ"));
        m_msgBar->show();
    } else {
        m_msgBar->SetPaneText(1, QString());
        m_msgBar->hide();
    }
}
