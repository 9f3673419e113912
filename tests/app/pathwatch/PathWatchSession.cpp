// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted session, run by the path watch in a child process of this
// test program (elsewhere these tests do nothing): the real program
// started, a company opened, an asset registered in its dialog, the
// 法人番号 typed, a file dialog, a statement printed to PDF and added to a
// workbook (新規 then 追加), 次年度更新 making the next year's file and then
// updating it, and the company closed with its backup. Each step has an
// alarm of its own: a step that blocks ends the child, and its record
// says which.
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
#include <QLabel>

#include "../assetdialog/ListCompany.h"
#include "../assetdialog/DialogInput.h"
#include "PathWatchScript.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "controls/EditEx.h"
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

// One step of the script: marked in the trace, timed by its alarm, and
// recorded with the boxes it showed.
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
    }

    void run(const char *name, const std::function<bool()> &body, QList<int> replies = {})
    {
        struct stat st;
        ::stat((QByteArray(kStepMark) + name).constData(), &st);
        append(QStringLiteral("begin\t%1\n").arg(QLatin1String(name)));
        ScriptedMessageBoxes boxes(std::move(replies));
        const auto start = std::chrono::steady_clock::now();
        ::alarm(unsigned(m_alarms.value(QLatin1String(name), m_seconds)));
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            ok = false;
        }
        ::alarm(0);
        SettleAndDeleteClosed();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QString line = QStringLiteral("%1\t%2\t%3").arg(QLatin1String(name), ok ? QStringLiteral("ok") : QStringLiteral("failed"))
                           .arg(seconds, 0, 'f', 1);
        for (const auto &b : boxes.shown())
            line += u'\t' + QString(b.text).replace(u'\n', u' ').replace(u'\t', u' ');
        append(line + u'\n');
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

// The output chooser: the name typed and Enter.
bool chooseFile(CMainFrame *frame)
{
    g_dialogs = [](QDialog *dlg) {
        auto *fd = qobject_cast<QFileDialog *>(dlg);
        if (!fd)
            return;
        fd->setDirectory(sandbox() + QStringLiteral("/out"));
        auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return;
        edit->setFocus();
        edit->setText(QStringLiteral("一覧"));
        QTest::keyClick(edit, Qt::Key_Return);
    };
    const QString file = ChooseOutputFile(frame, OutputKind::Csv, QStringLiteral("保存"), QStringLiteral("x.csv"),
                                          QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    g_dialogs = nullptr;
    if (file.isEmpty())
        return false;
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write("x\n") == 2;
}

// The forecast statement (35017): printed to the PDF printer, then F6 to
// a new workbook and F6 again adding to it.
bool printAndExport(CMainFrame *frame, bool toWorkbook)
{
    frame->CommandAction(35017)->trigger();
    settle();
    auto *screen = qobject_cast<CTVRBaseFrm *>(frame->mdiArea()->activeSubWindow());
    if (!screen)
        return false;
    screen->showMaximized();
    settle();
    bool ok = true;
    if (!toWorkbook) {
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
    DialogAnswerer dialogs([](QDialog *d) {
        if (g_dialogs)
            g_dialogs(d);
    });
    CMainFrame *frame = nullptr;
    steps.run("start", [&] {
        if (!app.InitInstance({QStringLiteral("tavro")}))
            return false;
        frame = app.mainFrame();
        return frame != nullptr;
    });
    if (!frame) {
        app.ExitInstance();
        return;
    }
    steps.run("open", [&] {
        frame->OpenCompanyPath(CompanyBase(sandbox()));
        return AppData().isCompanyOpen();
    });
    if (AppData().isCompanyOpen()) {
        steps.run("asset", [&] { return registerAsset(frame); });
        steps.run("number", [&] { return typeCorporationNumber(frame); });
        steps.run("filedialog", [&] { return chooseFile(frame); });
        steps.run("pdf", [&] { return printAndExport(frame, false); });
        steps.run("workbook", [&] { return printAndExport(frame, true); });
        steps.run("nextyear-new", [&] {
            // Made, then opened in the program.
            return nextYear(frame, 3) && AppData().m_strDataPath != CompanyBase(sandbox());
        });
        steps.run("nextyear-existing", [&] {
            // Back to the closing year's file, as a user opens it.
            frame->OpenCompanyPath(CompanyBase(sandbox()));
            if (!AppData().isCompanyOpen() || AppData().m_strDataPath != CompanyBase(sandbox()))
                return false;
            return nextYear(frame, 4);
        });
        steps.run(
            "close",
            [&] {
                frame->OnCommand(32937);
                return !AppData().isCompanyOpen();
            },
            {IDYES});
    }
    steps.run("exit", [&] {
        frame->close();
        app.ExitInstance();
        return true;
    });
}
