// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TavroApp.h"
#include "ledgerscreens/TVRZandakakakunin.h"
#include "ledgerscreens/TVRSiwakeSettei.h"

#include <cmath>
#include <csignal>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTranslator>

#include "app/AboutDlg.h"
#include "app/AppFolders.h"
#include "app/BackupWizard.h"
#include "accountscreens/AccountItemsCommand.h"
#include "app/BumonCommand.h"
#include "convert/TVRCtrlSisanPropertyDlg.h"
#include "company/CompanySession.h"
#include "framework/DialogUnits.h"
#include "framework/DocTemplate.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetscreens/TVRKamokuAttribute.h"
#include "assetscreens/TVRMatomete.h"
#include "assetscreens/TVRTaiyounensuuhyou.h"
#include "app/MainFrame.h"
#include "navigator/MainMenuView2.h"
#include "nextyear/NextYearCommand.h"
#include "app/SingleInstance.h"
#include "printing/PrintHelpers.h"
#include "cashflow/PlwKamoku.h"
#include "eltax/TVRSZeiEltaxDlg.h"
#include "cashflow/PlwStartup.h"
#include "cashflow/PlwTables.h"
#include "framework/StringTable.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"
#include "reports/statements/TVROutputMeisai.h"
#include "reports/statements/TVROutputGetugaku.h"
#include "reports/statements/TVROutputYoteihyou.h"
#include "reports/statements/TVROutputZoukaGensyouMeisai.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/file/Leftovers.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/process/ProcessList.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"
#include "taxreturn/SZeiShiTyouSon.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace {

struct SlotDef {
    int slot;
    int command;
    int title;
};
// The screens by slot, with the command that opens each and its title.
constexpr SlotDef kSlots[] = {
    {11, 35008, 35008}, {12, 35009, 35009}, {13, 35011, 35011}, {14, 35010, 35010},
    {15, 35015, 35015}, {16, 35016, 35016}, {17, 35017, 35017}, {18, 33006, 33006}, {19, 33010, 33010},
    {20, 35013, 35013}, {21, 33016, 33016}, {26, 35083, 33060}, {27, 35084, 33061},
};
// A newer start while this copy cannot close.
const QString kAlreadyRunning = QStringLiteral("プログラムは既に起動しています。\n"
                                               "起動中のプログラムの作業を終えてから、もう一度起動してください。");

// Shows a window of this copy in front of the others, as it was before it
// was minimised.
void bringToFront(QWidget *w)
{
    if (!w)
        return;
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->raise();
    w->activateWindow();
}
} // namespace

namespace {
// Qt's file dialogs write the files' dates in the system's locale, which
// the application reads as it starts: the dates are Japanese, as the rest
// of the program's dialogs, whatever the desktop's language.
int &withJapaneseDates(int &argc)
{
    const QByteArray japanese("ja_JP.UTF-8");
    if (!qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", japanese);
    qputenv("LC_TIME", japanese);
    return argc;
}

// The texts of Qt's file dialogs that its Japanese translation lacks (the
// kind of a folder or a drive).
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts = {
            {"Folder", QStringLiteral("フォルダー")},     {"File Folder", QStringLiteral("ファイル フォルダー")},
            {"Drive", QStringLiteral("ドライブ")},        {"File", QStringLiteral("ファイル")},
            {"%1 File", QStringLiteral("%1 ファイル")},   {"Alias", QStringLiteral("エイリアス")},
            {"Shortcut", QStringLiteral("ショートカット")},
        };
        return texts.value(QByteArray(source));
    }
};
} // namespace

CTavroApp::CTavroApp(int &argc, char **argv) : QApplication(withJapaneseDates(argc), argv)
{
    // Under a file-size limit (ulimit -f) a write past it fails with EFBIG
    // and is told as every failed write is, naming the file; the signal's
    // default would end the program there without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    setOrganizationName(QStringLiteral("HARBECK"));
    setApplicationName(QStringLiteral("Velnor-減価償却"));
    setWindowIcon(CAboutDlg::ProgramIcon());
    // Qt's own texts (the file dialog, standard buttons), the file kinds and
    // the dates of the file dialogs in Japanese, whatever the system's
    // language.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    installTranslator(new MissingQtTexts(this));
    registerTemplates();
}

CTavroApp::~CTavroApp()
{
    delete m_pMainFrame;
}

CTavroApp *CTavroApp::instance()
{
    return qobject_cast<CTavroApp *>(QCoreApplication::instance());
}

void CTavroApp::registerTemplates()
{
    // Every screen slot gets its template; a screen registers its factory
    // when it becomes part of the program.
    m_navigator = std::make_unique<CTVRDocTemplate>(0, 32934, 32934, &CMainMenuFrm2::CreateScreen);
    for (const SlotDef &s : kSlots)
        m_pDocTemplates[size_t(s.slot)] = std::make_unique<CTVRDocTemplate>(s.slot, s.command, s.title);
    m_pDocTemplates[12]->setFactory([] { return CTVRSisanPropertyFrm::CreateScreen(); });
    m_pDocTemplates[15]->setFactory(&CreateBeppyou16Screen);
    docTemplate(13)->setFactory(CreateOutputMeisaiScreen);
    docTemplate(21)->setFactory(CreateZandakakakuninScreen);
    docTemplate(18)->setFactory(CreateSiwakeSetteiScreen);
    docTemplate(16)->setFactory(CreateOutputGetugakuScreen);
    docTemplate(17)->setFactory(CreateOutputYoteihyouScreen);
    docTemplate(19)->setFactory(CreateOutputZoukaGensyouMeisaiScreen);
    docTemplate(11)->setFactory([] { return CTVRKamokuAttributeFrm::CreateScreen(); });
    docTemplate(14)->setFactory([] { return CTVRMatometeFrm::CreateScreen(); });
    docTemplate(20)->setFactory([] { return CTVRTaiyounensuuhyouFrm::CreateScreen(); });
    docTemplate(26)->setFactory([] { return CTVRSZeiShiTyouSonFrm::CreateScreen(); });
    docTemplate(27)->setFactory(CreateSZeiShinkokusyoScreen);
}

CTVRDocTemplate *CTavroApp::docTemplate(int slot) const
{
    return slot >= 0 && slot < int(m_pDocTemplates.size()) ? m_pDocTemplates[size_t(slot)].get() : nullptr;
}

void CTavroApp::readFolders(CProfile &profile)
{
    CTavroAppData &app = AppData();
    m_strProgramDir = m_options.programDir.isEmpty() ? GetModuleFolder() : m_options.programDir;
    if (!m_strProgramDir.endsWith(QLatin1Char('/')))
        m_strProgramDir += QLatin1Char('/');
    app.m_strProgramDataDir = FindDataDirMarker(m_strProgramDir);
    // The picture folder sits beside the data folder ("…/data/" → "…/pict/").
    m_strPictDir = app.m_strProgramDataDir.left(app.m_strProgramDataDir.size() - 5) + QStringLiteral("pict/");

    QString dataDir = profile.GetProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei"));
    if (dataDir.isEmpty()) {
        dataDir = profile.GetProfileString(kProfileDataSection, QStringLiteral("DataDir"));
        if (!dataDir.isEmpty())
            profile.WriteProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei"), dataDir);
    }
    if (dataDir.isEmpty()) {
        dataDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!dataDir.endsWith(QLatin1Char('/')))
            dataDir += QLatin1Char('/');
        dataDir += QStringLiteral("Velnorデータ");
        profile.WriteProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei"), dataDir);
    }
    m_strDataDirKaikei = dataDir;
    app.m_strMyNumberDir = profile.GetProfileString(kProfileDataSection, QStringLiteral("MymunberDir"));
    if (app.m_strMyNumberDir.isEmpty()) {
        app.m_strMyNumberDir = dataDir;
        profile.WriteProfileString(kProfileDataSection, QStringLiteral("MymunberDir"), dataDir);
    }
    app.m_strLogDir = profile.GetProfileString(kProfileDataSection, QStringLiteral("LogDir"));
    if (app.m_strLogDir.isEmpty()) {
        app.m_strLogDir = dataDir + (dataDir.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                          QStringLiteral("Log/");
        QDir().mkpath(app.m_strLogDir);
        profile.WriteProfileString(kProfileDataSection, QStringLiteral("LogDir"), app.m_strLogDir);
    }
}

void CTavroApp::readDataSettings(CProfile &profile)
{
    CTavroAppData &app = AppData();
    auto num = [&](const char *key, int def) { return profile.GetProfileInt(kProfileDataSection, QLatin1String(key), def); };
    m_nMaxWindow = num("MaxWindow", 1);
    app.m_strFontFace = profile.GetProfileString(kProfileDataSection, QStringLiteral("Settings"), QStringLiteral("ＭＳ 明朝"));
    m_nAsistantWindow = num("AsistantWindow", 1);
    m_nMemoWnd = num("MemoWnd", 1);
    m_nInfoWnd = num("InfoWnd", 1);
    m_nWarnWnd = num("WarnWnd", 1);
    m_nTimerFlag = num("TimerFlag", 1);
    m_nTimer = num("Timer", 30);
    app.m_nEndBackupFlag = num("EndBackupFlag", 1);
    app.m_strEndBackupDir = profile.GetProfileString(kProfileDataSection, QStringLiteral("EndBackupDir"));
    m_nSyokutiFlag = num("SyokutiFlag", 0);
    m_nOcrMainasu = num("OcrMainasu", 0);
    m_nKaikeiKikanWindow = num("KaikeiKikanWindow", 1);
    for (int i = 0; i < 3; ++i) {
        m_tabOrder[size_t(i)] = profile.GetProfileInt(kProfileDataSection, QStringLiteral("MainMenuTabOrder%1").arg(i), i);
        m_tabShow[size_t(i)] = profile.GetProfileInt(kProfileDataSection, QStringLiteral("MainMenuTabShow%1").arg(i), 1);
    }
}

bool CTavroApp::InitInstance(const QStringList &arguments)
{
    CTavroAppData &app = AppData();
    CProfile::GuardDialogState();
    CProfile profile;
    readFolders(profile);

    // While the suite's sibling program runs, New, Open and Close are off.
    app.m_bSiblingRunning = IsProgramRunning(QStringLiteral("NORVA")) ? 1 : 0;

    // One copy per user: the running one is asked to close and quit. One
    // that cannot close now keeps running, and this start ends.
    m_pInstance = new CSingleInstance(
        m_options.instanceName.isEmpty() ? CSingleInstance::DefaultName() : m_options.instanceName, this);
    m_pInstance->SetCloseHandlers(
        [this] {
            // A dialog or an open menu holds work in progress.
            return m_pMainFrame && !activeModalWidget() && !activePopupWidget();
        },
        [this] { return m_pMainFrame && m_pMainFrame->CloseForNewerCopy(); });
    connect(m_pInstance, &CSingleInstance::frontRequested, this, [this] {
        bringToFront(m_pMainFrame);
        bringToFront(activeModalWidget());
    });
    const CSingleInstance::ClaimResult claim = m_pInstance->Claim();
    if (claim == CSingleInstance::AlreadyRunning) {
        TvrMessageBox(kAlreadyRunning, LoadString(128), MB_OK | MB_ICONINFORMATION);
        m_pInstance->AskToFront();
        return false;
    }
    // Something in the way of the claim is said: this copy goes on, but
    // another start would not find it.
    if (claim == CSingleInstance::NotClaimed && !m_pInstance->ClaimProblem().isEmpty())
        TvrMessageBox(m_pInstance->ClaimProblem() + QStringLiteral("\nプログラムがすでに起動しているかを確かめずに起動します。"),
                      LoadString(128), MB_OK | MB_ICONWARNING);

    // What writes of an earlier run that was killed left behind: hidden
    // files beside the data and the profile, work folders in the temporary
    // folder and beside the profile (where the profile's go when the
    // temporary folder takes none). Only the program's own names without a
    // live writer go.
    const QString profileFolder = QFileInfo(CProfile::ProfileFile()).absolutePath();
    RemoveProgramLeftovers({m_strDataDirKaikei, profileFolder});
    RemoveWorkFolderLeftovers(profileFolder);
    // A write of a side database (the log, the personal-number store)
    // killed in the middle leaves its journal and its lock file beside it:
    // rolled back and removed now, as the next open of the file would, not
    // only whenever that company's file is next used.
    DaoFinishKilledWrites(app.m_strLogDir, {QStringLiteral(".log")});
    DaoFinishKilledWrites(app.m_strMyNumberDir, {QStringLiteral(".mno")});

    CreateDaoGlobals(true);
    SetPlwErrorReporter([](const QString &message, int site) { ReportExceptionWithCode(message, site); });
    readDataSettings(profile);
    if (const QScreen *screen = primaryScreen()) {
        app.m_fDpiScaleX = float(screen->logicalDotsPerInchX()) / 96.0f;
        app.m_fDpiScaleY = float(screen->logicalDotsPerInchY()) / 96.0f;
    }
    installEventFilter(this);

    // Command line: a company file "….ma1", optionally with the update switch.
    const QStringList args = arguments.mid(1);
    for (const QString &a : args) {
        if (a.size() < 4 || a.right(3).compare(QStringLiteral("ma1"), Qt::CaseInsensitive) != 0)
            continue;
        const QString basePath = QFileInfo(a).absoluteFilePath().chopped(4);
        bool update = false;
        for (const QString &s : args)
            update = update || s.toLower() == QStringLiteral("/update") || s.toLower() == QStringLiteral("-update");
        if (args.size() >= 2 && update) {
            RunUpdateFromCommandLine(basePath);
            return false;
        }
        profile.WriteProfileString(kProfileDataSection, QStringLiteral("DataOldFile"), basePath);
        break;
    }

    m_pMainFrame = new CMainFrame;
    CMainFrame::RegisterCommandHandler(32771, [f = m_pMainFrame] { RunNextYearCommand(f); });
    CMainFrame::RegisterCommandHandler(35085,
                                      [f = m_pMainFrame] { RunEltaxExportCommand(f, [f](int id) { f->OnCommand(id); }); });
    CMainFrame::RegisterCommandHandler(32772, [f = m_pMainFrame] { RunBackupCommand(f); });
    CMainFrame::RegisterCommandHandler(35014, [f = m_pMainFrame] { RunImportCommand(f); });
    CMainFrame::RegisterCommandHandler(32779, [f = m_pMainFrame] { RunBumonCommand(f); });
    CMainFrame::RegisterCommandHandler(32780, [f = m_pMainFrame] { RunAccountItemsCommand(f); });
    if (!m_pMainFrame->Create())
        return false;
    if (m_options.showMainWindow)
        m_pMainFrame->RestorePlacementAndShow();
    if (m_options.runUpdater)
        startUpdater();
    if (m_nAsistantWindow == 1)
        m_pMainFrame->OnCommand(32934);
    m_pMainFrame->AddMenuExtras();
    m_pMainFrame->SetMenusForMode(app.isCompanyOpen() ? 1 : 0);
    RunPlwStartup(app.m_strDataPath, m_shortageDate);
    return true;
}

void CTavroApp::startUpdater()
{
    // Only a program installed beside this one, started without a shell.
    const QFileInfo updater(m_strProgramDir + QStringLiteral("Update"));
    if (updater.isFile() && updater.isExecutable())
        QProcess::startDetached(updater.absoluteFilePath(), {QStringLiteral("/g") + TavroVersionText()});
}

void CTavroApp::RunUpdateFromCommandLine(const QString &basePath)
{
    // The wizard is the only window; a cancelled or failed update ends with 1.
    if (RunNextYearUpdateStart(basePath) != 0)
        m_nExitCode = 1;
}

int CTavroApp::ExitInstance()
{
    // Normally the main frame's closing has handed the counters back
    // already; this covers an end without it.
    if (AppData().isCompanyOpen())
        PlwUidMgr().Save();
    CloseCompanySession();
    CreateDaoGlobals(false);
    if (m_pInstance)
        m_pInstance->Release();
    return m_nExitCode;
}

void CTavroApp::SetColorScheme(int mode)
{
    m_colors.SetMode(mode);
    if (m_pMainFrame)
        m_pMainFrame->ApplyColors();
}

QRect CTavroApp::ScaleRect(int left, int top, int right, int bottom)
{
    return ::ScaleRect(left, top, right, bottom);
}

int CTavroApp::OpenTemplateView(int slot, int titleId)
{
    CTVRDocTemplate *t = docTemplate(slot);
    return m_pMainFrame && t ? m_pMainFrame->OpenTemplateView(t, titleId) : -1;
}

bool CTavroApp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType())
        return keyboardRule(watched, static_cast<QKeyEvent *>(event));
    return QApplication::eventFilter(watched, event);
}

namespace {
// A function key for a screen whose view is shown; while a preview stands
// in the view's place the key is the preview's.
bool routeToScreen(CTVRBaseFrm *frm, int qtKey)
{
    CTVRBaseView *view = frm ? frm->view() : nullptr;
    return view && view->isVisible() && view->RouteFunctionKey(qtKey);
}
} // namespace

bool CTavroApp::keyboardRule(QObject *watched, QKeyEvent *key)
{
    auto *w = static_cast<QWidget *>(watched);
    // F1..F12 run the key commands of the screen they are pressed in: of
    // its view, its frame or key bar, or, with the focus nowhere in
    // particular (as after a preview closed and took the focused control
    // along), of the active screen. A key in a dialog is the dialog's own,
    // even when the dialog's parent is a view: the walk stops at the window
    // the key was pressed in (a drop-down list is part of its window), so
    // a key in a modal dialog never runs, closes or frees anything of the
    // screen behind it.
    if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12) {
        for (QWidget *p = w; p; p = p->parentWidget()) {
            if (auto *view = qobject_cast<CTVRBaseView *>(p))
                return view->RouteFunctionKey(key->key());
            if (auto *frm = qobject_cast<CTVRBaseFrm *>(p))
                return routeToScreen(frm, key->key());
            if (p == m_pMainFrame)
                return routeToScreen(qobject_cast<CTVRBaseFrm *>(m_pMainFrame->mdiArea()->activeSubWindow()), key->key());
            if (p->isWindow() && p->windowType() != Qt::Popup)
                return false;
        }
        return false;
    }
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable()) {
            if (combo->view() && combo->view()->isVisible())
                combo->hidePopup();
            else
                combo->showPopup();
            return true;
        }
        return false;
    }
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // Enter moves on like Tab, except where Enter has its own meaning:
    // multi-line text and the default button.
    if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return false;
    if (auto *button = qobject_cast<QPushButton *>(w); button && button->isDefault())
        return false;
    if (!w->window() || (w->window()->windowType() == Qt::Popup) || w->inherits("QMenu") || w->inherits("QMenuBar"))
        return false;
    // In a file dialog Enter accepts the name or opens the folder, as
    // everywhere on the desktop.
    if (qobject_cast<QFileDialog *>(w->window()))
        return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(w, &tab);
    return true;
}
