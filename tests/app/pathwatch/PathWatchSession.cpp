// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted session, run by the path watch in a child process of this
// test program (elsewhere these tests do nothing), given through the main
// frame's own menu commands: the real program started, a company opened
// (開く), an asset registered in its dialog, the 法人番号 typed, the memo
// stored and saved as a file, the asset list's CSV, a statement previewed,
// printed to PDF and added to a workbook (新規 then 追加), a backup, 次年度更新
// making the next year's file and then updating it, the old product's
// register imported (旧製品ﾃﾞｰﾀの取込), the company closed
// with its automatic backup, that backup restored, a new company made;
// then every other command of the menus given once with its dialogs
// cancelled, so that the trace shows which of them touch files; then the
// program ended from its menu. Each step has an alarm of its own: a step
// that blocks ends the child, and its record says which. The step records
// the commands it gave and the dialogs that opened.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QWizard>
#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QUrl>

#include "../assetdialog/ListCompany.h"
#include "../assetdialog/DialogInput.h"
#include "../../convert/OldProductFixture.h"
#include "PathWatchScript.h"
#include "app/BackupWizard.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetlist/TVRSisanPropertyPrintDlg.h"
#include "dbschema/TableCopier.h"
#include "navigator/MainMenuView2.h"
#include "navigator/NaviPanes.h"
#include "newcompany/SinkiDialog.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/SisanDataList.h"
#include "convert/TVRConvertKanjouMatchDlg.h"
#include "controls/EditEx.h"
#include "framework/DocTemplate.h"
#include "framework/OutputFolders.h"
#include "framework/TVRBaseFrm.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"
#include "support/ZipParts.h"

using namespace pathwatch;

namespace {

QString role()
{
    return qEnvironmentVariable(kRoleVariable);
}

QString sandbox()
{
    return qEnvironmentVariable(kSandboxVariable);
}

// What the current step gave and saw: the main frame's commands (every
// action of its menus reports here when triggered, and every command a
// screen sends it) and the classes of the dialogs that opened.
QList<int> g_commands;
QStringList g_dialogClasses;
CMainFrame *g_frame = nullptr;

// Records every command of the frame's actions as it is triggered.
void watchCommands(CMainFrame *frame)
{
    for (QAction *a : frame->findChildren<QAction *>()) {
        bool number = false;
        const int id = a->objectName().toInt(&number);
        if (!number || a->property("pathwatch-watched").toBool())
            continue;
        a->setProperty("pathwatch-watched", true);
        QObject::connect(a, &QAction::triggered, a, [id] { g_commands << id; });
    }
}

// One step of the script: marked in the trace, timed by its alarm, and
// recorded with the commands it gave, the dialogs and the boxes it showed.
class Steps {
public:
    // The alarm of each step: "name=seconds,…", or one number for all.
    Steps() : m_file(StepsFile(sandbox()))
    {
        for (const QString &item : qEnvironmentVariable(kStepSecondsVariable).split(u',', Qt::SkipEmptyParts)) {
            const QStringList kv = item.split(u'=');
            if (kv.size() == 2)
                m_alarms.insert(kv[0], kv[1].toInt());
            else
                m_seconds = kv[0].toInt();
        }
        if (m_seconds <= 0)
            m_seconds = 120;
        if (qEnvironmentVariableIsSet(kOnlyStepsVariable)) {
            m_limited = true;
            for (const QString &n : qEnvironmentVariable(kOnlyStepsVariable).split(u',', Qt::SkipEmptyParts))
                m_only.insert(n);
        }
    }

    // A step the run leaves out.
    bool skipped(const QString &name) const { return m_limited && !m_only.contains(name); }

    bool run(const QString &name, const std::function<bool()> &body, QList<int> replies = {},
             std::function<int(const QString &, unsigned)> answer = {})
    {
        if (skipped(name))
            return true;
        struct stat st;
        ::stat((QByteArray(kStepMark) + name.toUtf8()).constData(), &st);
        append(QStringLiteral("begin\t%1\n").arg(name));
        g_commands.clear();
        g_dialogClasses.clear();
        // The menus are made again as the mode changes: their new actions.
        if (g_frame)
            watchCommands(g_frame);
        ScriptedMessageBoxes boxes(std::move(replies));
        MessageBoxHandler previous;
        QStringList answered;
        if (answer)
            previous = SetMessageBoxHandler([&](const QString &text, const QString &, unsigned flags) {
                answered << text;
                return answer(text, flags);
            });
        const auto start = std::chrono::steady_clock::now();
        ::alarm(unsigned(m_alarms.value(name, m_seconds)));
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            ok = false;
        }
        ::alarm(0);
        SettleAndDeleteClosed();
        if (g_frame)
            watchCommands(g_frame);
        if (answer)
            SetMessageBoxHandler(std::move(previous));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QStringList commands;
        for (int id : g_commands)
            if (!commands.contains(QString::number(id)))
                commands << QString::number(id);
        g_dialogClasses.removeDuplicates();
        QString line = QStringLiteral("%1\t%2\t%3\t%4\t%5")
                           .arg(name, ok ? QStringLiteral("ok") : QStringLiteral("failed"))
                           .arg(seconds, 0, 'f', 1)
                           .arg(commands.join(u','), g_dialogClasses.join(u','));
        for (const auto &b : boxes.shown())
            answered << b.text;
        for (const QString &b : answered)
            line += u'\t' + QString(b).replace(u'\n', u' ').replace(u'\t', u' ');
        append(line + u'\n');
        return ok;
    }

private:
    void append(const QString &line)
    {
        QFile f(m_file);
        if (f.open(QIODevice::Append))
            f.write(line.toUtf8());
    }
    QString m_file;
    int m_seconds = 0;
    QHash<QString, int> m_alarms;
    bool m_limited = false;
    QSet<QString> m_only;
};

CTavroApp &startProgram()
{
    CTavroApp &app = TestApp();
    // The program's own defaults (profile, single-instance name, folders)
    // but for its data: the build's copy.
    app.options().programDir = QDir(TestDataDir()).absoluteFilePath(QStringLiteral(".."));
    app.options().showMainWindow = true;
    app.options().runUpdater = false;
    return app;
}

// Every modal dialog goes to the step's handler; one left open is rejected.
std::function<void(QDialog *)> g_dialogs;

void closeScreens(CMainFrame *frame)
{
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        w->close();
    SettleAndDeleteClosed();
}

// 減価償却 > 償却資産リスト, F9 opens the asset dialog: F2 to asset 1, its name
// typed, F12 registers.
bool registerAsset(CMainFrame *frame)
{
    frame->CommandAction(35009)->trigger();
    settle();
    const QList<QMdiSubWindow *> screens = OpenScreens(frame->mdiArea());
    auto *frm = screens.isEmpty() ? nullptr : qobject_cast<CTVRSisanPropertyFrm *>(screens.last());
    if (!frm)
        return false;
    frm->showMaximized();
    settle();
    bool seen = false;
    g_dialogs = [&](QDialog *dlg) {
        if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
            return;
        seen = true;
        press(dlg, Qt::Key_F2);
        typeInto(dlg, 21020, QStringLiteral("Watched desk"));
        press(dlg, Qt::Key_F12);
        press(dlg, Qt::Key_F12);
    };
    QTest::keyClick(frm->View()->list(), Qt::Key_F9);
    settle();
    g_dialogs = nullptr;
    closeScreens(frame);
    return seen;
}

// 設定 > マイナンバー設定: the 法人番号 typed and registered (F12), then closed.
bool typeCorporationNumber(CMainFrame *frame)
{
    QAction *item = frame->findChild<QAction *>(QStringLiteral("35087"));
    if (!item || !item->isEnabled())
        return false;
    bool seen = false;
    g_dialogs = [&](QDialog *d) {
        auto *number = d->findChild<CEditEx *>(QStringLiteral("9255"));
        if (!number)
            return;
        seen = true;
        number->setText(QStringLiteral("7123456789012"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(number, &out);
        QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
        QCoreApplication::sendEvent(number, &f12);
        if (auto *close = d->findChild<QPushButton *>(QStringLiteral("6062")))
            close->click();
    };
    item->trigger();
    settle();
    g_dialogs = nullptr;
    return seen;
}

// A file dialog, modal in the step: the name typed into its name field in
// the folder of the outputs, then Enter.
bool answerFileDialog(QDialog *dlg, const QString &name)
{
    auto *fd = qobject_cast<QFileDialog *>(dlg);
    if (!fd)
        return false;
    fd->setDirectory(sandbox() + QStringLiteral("/out"));
    if (auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        edit->setFocus();
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    return true;
}

// ﾌｧｲﾙ > 開く: the company file chosen in the open dialog.
bool openFromMenu(CMainFrame *frame)
{
    QAction *item = frame->CommandAction(32812);
    if (!item || !item->isEnabled())
        return false;
    bool seen = false;
    g_dialogs = [&](QDialog *dlg) {
        auto *fd = qobject_cast<QFileDialog *>(dlg);
        if (!fd)
            return;
        seen = true;
        fd->setDirectory(QFileInfo(CompanyBase(sandbox())).path());
        if (auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            edit->setFocus();
            edit->setText(QFileInfo(CompanyBase(sandbox())).fileName() + QStringLiteral(".ma1"));
            QTest::keyClick(edit, Qt::Key_Return);
        }
    };
    item->trigger();
    settle();
    g_dialogs = nullptr;
    return seen && AppData().isCompanyOpen() && AppData().m_strDataPath == CompanyBase(sandbox());
}

// The start screen's memo pane clicked: a memo typed, saved as a file
// (ﾌｧｲﾙとして保存) and stored (OK).
bool memo(CMainFrame *frame)
{
    // ﾌｧｲﾙ > オプション: the start screen turned on (ナビゲーターウィンドウを
    // 表示する), which opens it.
    g_dialogs = [](QDialog *dlg) {
        auto *show = dlg->findChild<QAbstractButton *>(QStringLiteral("1577"));
        if (!show)
            return;
        show->setChecked(true);
        if (auto *ok = dlg->findChild<QAbstractButton *>(QStringLiteral("1")))
            ok->click();
    };
    frame->CommandAction(337)->trigger();
    settle();
    g_dialogs = nullptr;
    CTavroApp *app = TavroApp();
    CTVRBaseFrm *navi = app && app->navigatorTemplate() ? app->navigatorTemplate()->FindTemplateFrame() : nullptr;
    auto *view = navi ? qobject_cast<CMainMenuView2 *>(navi->view()) : nullptr;
    if (!view || !view->memoPane())
        return false;
    navi->showMaximized();
    settle();
    const QString text = QStringLiteral("棚卸しの前に確認");
    bool seen = false;
    g_dialogs = [&](QDialog *dlg) {
        if (answerFileDialog(dlg, QStringLiteral("メモ")))
            return;
        if (dlg->objectName() != QLatin1String("614"))
            return;
        seen = true;
        if (auto *edit = dlg->findChild<QPlainTextEdit *>(QStringLiteral("9255")))
            edit->setPlainText(text);
        if (auto *save = dlg->findChild<QPushButton *>(QStringLiteral("20000")))
            save->click();
        dlg->accept();
    };
    // Pointed at, then clicked, as the mouse does.
    QTest::mouseMove(view->memoPane(), QPoint(30, 30));
    settle();
    QTest::mouseClick(view->memoPane(), Qt::LeftButton, {}, QPoint(30, 30));
    settle();
    g_dialogs = nullptr;
    const bool ok = seen && view->memoText() == text && QFile::exists(sandbox() + QStringLiteral("/out/メモ.txt"));
    closeScreens(frame);
    return ok;
}

// 減価償却 > 資産登録修正, F2 the print dialog, F8 its CSV (CSV出力) to a
// file chosen in the file dialog, F12 closes it.
bool csv(CMainFrame *frame)
{
    frame->CommandAction(35009)->trigger();
    settle();
    const QList<QMdiSubWindow *> screens = OpenScreens(frame->mdiArea());
    auto *frm = screens.isEmpty() ? nullptr : qobject_cast<CTVRSisanPropertyFrm *>(screens.last());
    if (!frm)
        return false;
    frm->showMaximized();
    settle();
    bool seen = false;
    g_dialogs = [&](QDialog *dlg) {
        if (answerFileDialog(dlg, QStringLiteral("一覧")))
            return;
        if (!qobject_cast<CTVRSisanPropertyPrintDlg *>(dlg))
            return;
        seen = true;
        QTest::keyClick(dlg, Qt::Key_F8);
        QTest::keyClick(dlg, Qt::Key_F12);
    };
    QTest::keyClick(frm->View()->list(), Qt::Key_F2);
    settle();
    g_dialogs = nullptr;
    closeScreens(frame);
    QFile out(sandbox() + QStringLiteral("/out/一覧.csv"));
    return seen && out.open(QIODevice::ReadOnly) && out.size() > 0;
}

// The forecast statement (35017): printed to the PDF printer, then F6 to
// a new workbook and F6 again adding to it.
enum class Output { Preview, Pdf, Workbook };
bool printAndExport(CMainFrame *frame, Output output)
{
    frame->CommandAction(35017)->trigger();
    settle();
    auto *screen = qobject_cast<CTVRBaseFrm *>(frame->mdiArea()->activeSubWindow());
    if (!screen)
        return false;
    screen->showMaximized();
    settle();
    bool ok = true;
    if (output == Output::Preview) {
        // The preview in the screen's frame, then closed with it.
        const int before = int(screen->findChildren<QWidget *>().size());
        screen->SendCommand(57609);
        settle();
        ok = int(screen->findChildren<QWidget *>().size()) > before;
    } else if (output == Output::Pdf) {
        const QString pdf = sandbox() + QStringLiteral("/out/予定.pdf");
        CPrinterDefaults *defaults = GetAppDevMode();
        const CPrinterDefaults saved = *defaults;
        defaults->printerName = CPrinterDefaults::PdfPrinterName();
        defaults->copies = 1;
        CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
        g_dialogs = [](QDialog *dlg) { dlg->accept(); };
        screen->SendCommand(57607);
        settle();
        g_dialogs = nullptr;
        CPrinterDefaults::SetPdfFileHook({});
        *defaults = saved;
        ok = QFile::exists(pdf);
    } else {
        // 新規 makes the workbook with the statement's two sheets; 追加 adds
        // them again, so the file alone would not show that it ran.
        const QString xlsx = sandbox() + QStringLiteral("/out/予定.xlsx");
        ok = ExportWorkbookWithF6(screen, 2484, xlsx) == 1 && ExportWorkbookWithF6(screen, 2486, xlsx) == 1 &&
             UnzipAll(xlsx)[QStringLiteral("xl/workbook.xml")].count("<sheet ") == 4;
    }
    closeScreens(frame);
    return ok;
}

// The next-year wizard walked: Next until its end page, then Finish.
struct WizardWalk {
    QList<int> pages;
    QString endText;
    void operator()(QWizard *w)
    {
        pages << w->currentId();
        for (int guard = 0; guard < 4 && w->currentId() != 3; ++guard) {
            w->button(w->currentPage()->isCommitPage() ? QWizard::CommitButton : QWizard::NextButton)->click();
            pages << w->currentId();
        }
        if (auto *t = w->currentPage()->findChild<QLabel *>(QStringLiteral("2894")))
            endText = t->text();
        w->button(QWizard::FinishButton)->click();
    }
};

bool nextYear(CMainFrame *frame, int expectedPages)
{
    WizardWalk walk;
    g_dialogs = [&](QDialog *d) {
        if (auto *w = qobject_cast<QWizard *>(d))
            walk(w);
    };
    QAction *item = frame->CommandAction(32771);
    if (!item)
        return false;
    item->trigger();
    settle();
    g_dialogs = nullptr;
    return walk.pages.size() == expectedPages && walk.endText == QStringLiteral("更新処理が終了しました。");
}

// A wizard's button pressed; when the job runs on its page 4 (id 3) from
// the event loop, waited for, within a bound, until the end page is up.
bool pressWizard(QWizard *w, QWizard::WizardButton which)
{
    QAbstractButton *b = w->button(which);
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    b->click();
    const QDeadlineTimer deadline(60000);
    while (w->currentId() == 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return w->currentId() != 3;
}

// ﾌｧｲﾙ > ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍: with the company open, the backup of it to the
// folder the wizard proposes; with none open, the restore of the cabinet.
// The end page must say that it worked.
bool backupWizard(CMainFrame *frame, const QString &restoreFrom)
{
    QAction *item = frame->CommandAction(32772);
    if (!item || !item->isEnabled())
        return false;
    QString end;
    g_dialogs = [&](QDialog *d) {
        auto *w = qobject_cast<CBackupSheet *>(d);
        if (!w)
            return;
        if (!restoreFrom.isEmpty()) {
            if (auto *restore = w->currentPage()->findChild<QRadioButton *>(QStringLiteral("1018")))
                restore->click();
        }
        if (!pressWizard(w, QWizard::NextButton))
            return;
        if (!restoreFrom.isEmpty()) {
            if (auto *cabinet = w->currentPage()->findChild<QLineEdit *>(QStringLiteral("1013")))
                cabinet->setText(restoreFrom);
        }
        if (!pressWizard(w, QWizard::NextButton))
            return;
        if (auto *t = w->currentPage()->findChild<QLabel *>(QStringLiteral("1549")))
            end = t->text();
        pressWizard(w, QWizard::FinishButton);
    };
    item->trigger();
    settle();
    g_dialogs = nullptr;
    return end == QStringLiteral("終了しました。");
}

// ﾌｧｲﾙ > 旧製品ﾃﾞｰﾀの取込: an old product's register (one desk of account
// 160, which matches) chosen in the open dialog, its accounts confirmed
// in the matching dialog; the open company's register is then the old one.
bool importOld(CMainFrame *frame)
{
    QAction *item = frame->CommandAction(35014);
    if (!item || !item->isEnabled())
        return false;
    const QString old = OldRegisterFile(sandbox());
    OldRow desk{QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("旧の事務机"), QStringLiteral("160  工具器具備品"),
                QStringLiteral("20230401"), QStringLiteral("20230410"), QStringLiteral("1,200,000"),
                QStringLiteral("1,200,000"), QStringLiteral("1"), 0, 8, 100, 0, 0, QStringLiteral("1,050,000"),
                QString(), QString()};
    if (!WriteMdbFile(old, MdbFormat::Jet4,
                      OldProductTables(QStringLiteral("旧会社"), QStringLiteral("2025/4/1"), QStringLiteral("2026/3/31"), {desk})))
        return false;
    bool chosen = false, matched = false;
    g_dialogs = [&](QDialog *dlg) {
        if (auto *fd = qobject_cast<QFileDialog *>(dlg)) {
            chosen = true;
            fd->setDirectory(QFileInfo(old).path());
            if (auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                edit->setFocus();
                edit->setText(QFileInfo(old).fileName());
                QTest::keyClick(edit, Qt::Key_Return);
            }
        } else if (qobject_cast<CTVRConvertKanjouMatchDlg *>(dlg)) {
            matched = true;
            if (auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("1")))
                ok->click();
        }
    };
    item->trigger();
    settle();
    g_dialogs = nullptr;
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    return chosen && matched && list.Load() && list.GetCount() == 1 &&
           list.GetAt(0)->GetText(SF_SISAN_MEI) == QStringLiteral("旧の事務机");
}

// The automatic backup's newest cabinet of the company file.
QString autoBackup()
{
    const QFileInfo base(CompanyBase(sandbox()));
    return base.path() + QStringLiteral("/Backup/") + base.fileName() + QStringLiteral("_償却_1.cab");
}

// ﾌｧｲﾙ > 新規登録: a corporation typed into the dialog, made in the company
// folder and opened.
bool newCompany(CMainFrame *frame)
{
    QAction *item = frame->CommandAction(32935);
    if (!item || !item->isEnabled())
        return false;
    bool seen = false;
    const QString folder = QFileInfo(CompanyBase(sandbox())).path();
    g_dialogs = [&](QDialog *dlg) {
        if (!qobject_cast<CSinkiDialog *>(dlg))
            return;
        seen = true;
        auto set = [dlg](int id, const QString &text) {
            if (auto *e = dlg->findChild<CEditEx *>(QString::number(id)))
                e->setText(text);
        };
        auto click = [dlg](int id) {
            if (auto *b = dlg->findChild<QAbstractButton *>(QString::number(id)))
                b->click();
        };
        click(1325);
        click(2541);
        set(1328, QStringLiteral("12"));
        set(1327, QStringLiteral("新設"));
        set(1323, QStringLiteral("シンセツ"));
        if (auto *era = dlg->findChild<QComboBox *>(QStringLiteral("1234")))
            era->setCurrentIndex(4);
        set(2547, QStringLiteral("7"));
        set(2548, QStringLiteral("4"));
        set(2549, QStringLiteral("1"));
        click(2544);
        set(1321, folder);
        click(1);
    };
    item->trigger();
    settle();
    g_dialogs = nullptr;
    return seen && AppData().isCompanyOpen() && QFileInfo(AppData().m_strDataPath).path() == folder &&
           AppData().m_strDataPath != CompanyBase(sandbox());
}

// The commands of the menus, with their paths: those of the menu without a
// company and those of the open company's menu.
struct MenuCommand {
    int id;
    QString path;
    int menu;
};
QList<MenuCommand> menuCommands(CMainFrame *frame)
{
    QList<MenuCommand> out;
    QSet<int> seen;
    for (int menu : {130, frame->CurrentMenuId()}) {
        frame->Menu(menu).Walk([&](const MenuItemDef &def, const QString &path) {
            if (seen.contains(def.id))
                return;
            seen.insert(def.id);
            out << MenuCommand{def.id, path + u'>' + CMainMenu::DisplayName(def.text), menu};
        });
    }
    return out;
}

// A command given as the user gives it who then cancels what it opens:
// every dialog rejected, every question answered with its default, but
// the company stays open; the screens it opened are closed.
bool survey(CMainFrame *frame, int id)
{
    QAction *item = frame->CommandAction(id);
    if (!item || !item->isEnabled())
        return true;
    closeScreens(frame);
    g_dialogs = [](QDialog *d) { d->reject(); };
    item->trigger();
    settle();
    g_dialogs = nullptr;
    closeScreens(frame);
    return QApplication::activeModalWidget() == nullptr;
}

} // namespace

// The company the session opens: a current company file with one asset,
// made once with the program before the sessions.
TEST(PathWatchSession, Prepare)
{
    if (role() != QLatin1String("prepare"))
        GTEST_SKIP() << "run by the path watch only";
    CTavroApp &app = startProgram();
    ASSERT_TRUE(app.InitInstance({QStringLiteral("tavro")}));
    CMainFrame *frame = app.mainFrame();
    const QString folder = QFileInfo(CompanyBase(sandbox())).path();
    const QString base = OpenFixturesCompany(frame, folder, QFileInfo(CompanyBase(sandbox())).fileName());
    ASSERT_EQ(base, CompanyBase(sandbox()));
    ASSERT_TRUE(AppData().isCompanyOpen());
    AddFixtureAssets({{1, QStringLiteral("備品1"), 100000.0}});
    frame->close();
    app.ExitInstance();
}

TEST(PathWatchSession, Script)
{
    if (role() != QLatin1String("session"))
        GTEST_SKIP() << "run by the path watch only";
    // The default action: the alarm ends the child, as a user would.
    std::signal(SIGALRM, SIG_DFL);
    Steps steps;
    CTavroApp &app = startProgram();
    // A page of help or of the maker's site goes to a handler that takes
    // none: the session starts no program of the system (the program then
    // says that no browser started, and the step goes on).
    QObject links;
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &links, "pathwatchNoBrowser");
    DialogAnswerer dialogs([](QDialog *d) {
        // A file dialog is marked: the command opens or writes a file the
        // user names.
        g_dialogClasses << (qobject_cast<QFileDialog *>(d) ? QStringLiteral("file:") : QString()) +
                               QLatin1String(d->metaObject()->className());
        if (g_dialogs)
            g_dialogs(d);
    });
    CMainFrame *frame = nullptr;
    steps.run(QStringLiteral("start"), [&] {
        if (!app.InitInstance({QStringLiteral("tavro")}))
            return false;
        CTableCopier::SetTemplateFolder(app.m_strProgramDir);
        frame = app.mainFrame();
        return frame != nullptr;
    });
    if (!frame) {
        app.ExitInstance();
        return;
    }
    g_frame = frame;
    steps.run(QStringLiteral("open"), [&] { return openFromMenu(frame); });
    if (AppData().isCompanyOpen()) {
        steps.run(QStringLiteral("asset"), [&] { return registerAsset(frame); });
        steps.run(QStringLiteral("number"), [&] { return typeCorporationNumber(frame); });
        steps.run(QStringLiteral("memo"), [&] { return memo(frame); });
        steps.run(QStringLiteral("csv"), [&] { return csv(frame); });
        steps.run(QStringLiteral("preview"), [&] { return printAndExport(frame, Output::Preview); });
        steps.run(QStringLiteral("pdf"), [&] { return printAndExport(frame, Output::Pdf); });
        steps.run(QStringLiteral("workbook"), [&] { return printAndExport(frame, Output::Workbook); });
        steps.run(QStringLiteral("backup"), [&] { return backupWizard(frame, QString()); });
        steps.run(QStringLiteral("nextyear-new"), [&] {
            // Made, then opened in the program.
            return nextYear(frame, 3) && AppData().m_strDataPath != CompanyBase(sandbox());
        });
        steps.run(QStringLiteral("nextyear-existing"), [&] {
            // Back to the closing year's file, as a user opens it.
            return openFromMenu(frame) && nextYear(frame, 4);
        });
        steps.run(QStringLiteral("reopen"), [&] { return openFromMenu(frame); });
        // Every question of the import (another period's file, the register
        // replaced) answered yes.
        steps.run(
            QStringLiteral("import"), [&] { return importOld(frame); }, {},
            [](const QString &, unsigned flags) {
                return (flags & 0xF) == MB_YESNO || (flags & 0xF) == MB_YESNOCANCEL ? int(IDYES)
                                                                                   : DefaultMessageBoxReply(flags);
            });
        steps.run(
            QStringLiteral("close"),
            [&] {
                frame->CommandAction(32937)->trigger();
                settle();
                return !AppData().isCompanyOpen() && QFile::exists(autoBackup());
            },
            {IDYES});
        steps.run(
            QStringLiteral("restore"), [&] { return backupWizard(frame, autoBackup()); }, {IDYES});
        steps.run(QStringLiteral("new"), [&] { return newCompany(frame); });
        // Every other command of the menus, once.
        QSet<int> given;
        {
            QFile f(StepsFile(sandbox()));
            if (f.open(QIODevice::ReadOnly))
                for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n'))
                    for (const QString &id : line.split(u'\t').value(3).split(u',', Qt::SkipEmptyParts))
                        given.insert(id.toInt());
        }
        QFile list(CommandsFile(sandbox()));
        list.open(QIODevice::WriteOnly);
        for (const MenuCommand &c : menuCommands(frame)) {
            list.write(QStringLiteral("%1\t%2\t%3\n").arg(c.id).arg(c.path).arg(c.menu).toUtf8());
            // The end of the program is the last step's.
            if (given.contains(c.id) || c.id == 57665)
                continue;
            steps.run(
                QLatin1String(kSurveyPrefix) + QString::number(c.id), [&] { return survey(frame, c.id); }, {},
                [](const QString &text, unsigned flags) {
                    return text.contains(QStringLiteral("閉じますか")) ? int(IDNO) : DefaultMessageBoxReply(flags);
                });
        }
    }
    steps.run(
        QStringLiteral("exit"),
        [&] {
            QAction *item = frame->CommandAction(57665);
            if (item)
                item->trigger();
            else
                frame->close();
            settle();
            app.ExitInstance();
            return item != nullptr;
        },
        {IDYES});
}
