// SPDX-License-Identifier: GPL-3.0-or-later
// File > 新規登録 whose file name is a company that another program of the
// same user has open: answering 上書き must not swap the file out from under
// the program that has it open.
#include <gtest/gtest.h>

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QWizard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>

#include "AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "company/BackupRestore.h"
#include <QDateTime>
#include "controls/EditEx.h"
#include "dbschema/TableCopier.h"
#include "newcompany/SinkiDialog.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoDatabase.h"
#include "support/ChildRun.h"
#include "support/TestSupport.h"

namespace newover {

// Drives the new company dialog, the next year update and the cabinet restore of a started program
// against company names already taken on disk, then judges the file that ends up there. nRunNew
// makes each test's first company; nLeaveKilledSave plants a journal whose pages carry the table
// marker_old, and nInspect reads the result through a separate SQLite process. marker_old turning
// up there means that old content reached the new file. Each test points CTableCopier at the
// program folder before making a company and clears that shared setting at its end. The first test
// instead runs itself again as a child process, which gets the company folder through this
// environment variable.
const char kFolderEnv[] = "TAVRO_TEST_NEW_OVER_IN_USE";

// Controls are found by object name, which is the decimal control id, so id 1325 is looked up as
// "1325". A missing control is recorded as a non-fatal failure and null is returned, which the
// callers dereference at once.
template <class W>
W *nctl(QDialog *dlg, int id)
{
    W *w = dlg->findChild<W *>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// The values decide the file name the tests look for: the name 株式会社サンプル with a start of 7, 4, 1
// gives 株式会社サンプルR8年3月期.ma1, named after the month the twelve-month period ends in. Changing the
// name or the start date means changing those paths too.
void nFillNewCompany(QDialog *dlg, const QString &folder)
{
    nctl<QRadioButton>(dlg, 1325)->click();
    nctl<QRadioButton>(dlg, 2541)->click();
    nctl<CEditEx>(dlg, 1328)->setText(QStringLiteral("12"));
    nctl<CEditEx>(dlg, 1327)->setText(QStringLiteral("株式会社サンプル"));
    nctl<CEditEx>(dlg, 1323)->setText(QStringLiteral("カブシキガイシャサンプル"));
    nctl<QComboBox>(dlg, 1234)->setCurrentIndex(4);
    nctl<CEditEx>(dlg, 2547)->setText(QStringLiteral("7"));
    nctl<CEditEx>(dlg, 2548)->setText(QStringLiteral("4"));
    nctl<CEditEx>(dlg, 2549)->setText(QStringLiteral("1"));
    nctl<QRadioButton>(dlg, 2544)->click();
    nctl<CEditEx>(dlg, 1321)->setText(folder);
}

// A file put in place by rename or by delete and create normally shows another inode, while one
// written in place keeps its own. The struct starts zeroed because the result of stat is not
// checked.
ino_t nInodeOf(const QString &file)
{
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st.st_ino;
}

// Appends the texts of the boxes shown to texts without clearing it, so a caller that runs it
// twice clears the list in between.
void nRunNew(const QString &folder, QStringList *texts)
{
    // The boxes and the dialog answerer must both exist before the command is sent, since the
    // dialog is filled and confirmed while OnCommand runs. Every scripted answer is Yes, so a
    // question about overwriting is agreed to.
    ScriptedMessageBoxes boxes({int(IDYES), int(IDYES), int(IDYES), int(IDYES)});
    DialogAnswerer answer([&](QDialog *dlg) {
        // Other dialogs that come up meanwhile are left alone; the control ids below belong to
        // this one.
        if (!qobject_cast<CSinkiDialog *>(dlg))
            return;
        nFillNewCompany(dlg, folder);
        nctl<QPushButton>(dlg, 1)->click();
    });
    TestApp().mainFrame()->OnCommand(32935);
    for (const auto &b : boxes.shown())
        *texts << b.text;
}

// Leaves beside file the journal of a save that was killed: a transaction
// larger than the cache, cut off by an exit. With from, file is first made
// a copy of it; with removeFile, the file itself goes and its journal stays.
void nLeaveKilledSave(TestDir &dir, const QString &file, bool removeFile, const QString &from = QString())
{
    // With isolation_level=None, marker_old is committed at once and is part of the file before
    // the transaction begins. The 3000 rows of 500 characters, about 1.5 MB, overflow a one-page
    // cache, so SQLite has to write the journal out and spill changed pages into the file.
    // os._exit skips the rollback and leaves the journal hot. It holds the pages as they were
    // before the transaction, so playing it into another file would bring marker_old along.
    const QString script = dir.file(QStringLiteral("hot.py"));
    WriteFileBytes(script, "import sqlite3, os, sys, shutil\n"
                           "if len(sys.argv) > 3: shutil.copy(sys.argv[3], sys.argv[1])\n"
                           "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                           "c.execute('create table marker_old(x)')\n"
                           "c.execute('insert into marker_old values (1)')\n"
                           "c.execute('pragma cache_size=1')\n"
                           "c.execute('begin')\n"
                           "c.execute('create table filler(x)')\n"
                           "for i in range(3000): c.execute('insert into filler values (?)', ('x'*500,))\n"
                           "if sys.argv[2] == '1': os.unlink(sys.argv[1])\n"
                           "os._exit(0)\n");
    // The script reads these as argv[1] to argv[3]; it copies only when the third is there, so an
    // empty from must not be passed.
    QStringList args{script, file, removeFile ? QStringLiteral("1") : QStringLiteral("0")};
    if (!from.isEmpty())
        args << from;
    // A fatal assertion only leaves this helper, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(QProcess::execute(QStringLiteral("python3"), args), 0);
    // Without a journal on disk the tests would pass without having tried anything.
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral("-journal")));
}

// The killed save's tables the file holds, then its integrity check, as
// another program reading it finds them.
QString nInspect(TestDir &dir, const QString &file)
{
    // Reading is itself the trial: SQLite rolls back a hot journal it finds beside a file on the
    // first read. An untouched file prints just "ok", a played journal adds marker_old, and filler
    // would show pages of the unfinished transaction.
    const QString script = dir.file(QStringLiteral("inspect.py"));
    WriteFileBytes(script, "import sqlite3, sys\n"
                           "c = sqlite3.connect(sys.argv[1])\n"
                           "for (n,) in c.execute(\"select name from sqlite_master where name in "
                           "('marker_old','filler')\"): print(n)\n"
                           "print(c.execute('pragma integrity_check').fetchone()[0])\n");
    QProcess q;
    q.start(QStringLiteral("python3"), {script, file});
    q.waitForFinished(120000);
    // Error output goes last, so a script that failed ends in its traceback and the callers' check
    // for a final "ok" fails.
    return QString::fromUtf8(q.readAllStandardOutput()) + QString::fromUtf8(q.readAllStandardError());
}

} // namespace newover
using namespace newover;

TEST(NewCompanyOverInUse, AnotherProgramsOpenCompanyIsNotSwappedOut)
{
    TestDir dir;
    StartedProgram program(dir);
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    // The child starts its own program but aims at the parent's folder, where the same name is
    // already taken. It asserts nothing about the outcome, only prints its boxes; the parent
    // judges the file.
    if (InChildRun()) {
        QStringList texts;
        nRunNew(qEnvironmentVariable(kFolderEnv), &texts);
        std::cout << "child boxes: " << texts.join(u'|').toStdString() << "\n";
        CTableCopier::SetTemplateFolder(QString());
        return;
    }
    const QString folder = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList texts;
    nRunNew(folder, &texts);
    const QString file = QDir(folder).filePath(QStringLiteral("株式会社サンプルR8年3月期.ma1"));
    ASSERT_TRUE(QFileInfo::exists(file)) << texts.join(u'|').toStdString();
    ASSERT_TRUE(AppData().isCompanyOpen()) << texts.join(u'|').toStdString();
    // Taken while this program has the company open, so that any change after the child's run is
    // the child's doing.
    const ino_t before = nInodeOf(file);
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kFolderEnv), folder);
    const auto child = RunCurrentTestInChild(env);
    // The child's result is only printed; the verdict rests on the inode and on the company still
    // being open here.
    std::cout << (child ? "child ok" : child.message()) << "\n";
    EXPECT_EQ(nInodeOf(file), before) << "the open company's file was replaced under this program";
    EXPECT_TRUE(AppData().isCompanyOpen());
    CTableCopier::SetTemplateFolder(QString());
}

// The company file at the new company's name was left with a hot journal by
// a write that was killed: replacing the file must not let that journal be
// played back into the new company.
TEST(NewCompanyOverInUse, AStaleJournalOfTheOldFileIsNotPlayedIntoTheNewOne)
{
    TestDir dir;
    StartedProgram program(dir);
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    const QString folder = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList texts;
    nRunNew(folder, &texts);
    const QString file = QDir(folder).filePath(QStringLiteral("株式会社サンプルR8年3月期.ma1"));
    ASSERT_TRUE(QFileInfo::exists(file)) << texts.join(u'|').toStdString();
    // The company is closed first, so that the second run meets a file nobody has open, with only
    // the journal beside it.
    TestApp().mainFrame()->OnCommand(32937);
    ASSERT_FALSE(AppData().isCompanyOpen());
    ASSERT_NO_FATAL_FAILURE(nLeaveKilledSave(dir, file, false));
    texts.clear();
    nRunNew(folder, &texts);
    std::cout << "boxes: " << texts.join(u'|').toStdString() << "\n";
    EXPECT_TRUE(AppData().isCompanyOpen());
    const QString out = nInspect(dir, file);
    std::cout << "new file: " << out.toStdString() << "\n";
    // The old file had marker_old committed as well, so this also fails if the file was never
    // replaced.
    EXPECT_FALSE(out.contains(QStringLiteral("marker_old"))) << "the old file's journal was played into the new company";
    EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("ok"))) << out.toStdString();
    CTableCopier::SetTemplateFolder(QString());
}

// A journal a killed write left beside the next year's name, whose file is
// gone: the update's finished file takes that name and must not have the
// journal played into it.
TEST(NewCompanyOverInUse, NextYearUpdateIgnoresAStaleJournalAtTheNextName)
{
    TestDir dir;
    StartedProgram program(dir);
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    const QString folder = dir.file(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList texts;
    nRunNew(folder, &texts);
    ASSERT_TRUE(AppData().isCompanyOpen()) << texts.join(u'|').toStdString();
    const QString next = QDir(folder).filePath(QStringLiteral("株式会社サンプルR9年3月期.ma1"));
    // The journal is made from a copy of this year's company, so its pages come from a real
    // company file. The copy is then deleted, leaving the next year's name free with only its
    // journal there.
    ASSERT_NO_FATAL_FAILURE(nLeaveKilledSave(dir, next, true, QDir(folder).filePath(QStringLiteral("株式会社サンプルR8年3月期.ma1"))));
    ASSERT_FALSE(QFileInfo::exists(next));
    ScriptedMessageBoxes boxes({int(IDYES), int(IDYES), int(IDYES), int(IDYES)});
    QAction *item = nullptr;
    // The update is found by its menu text, under the menu whose title has the half-width ﾌｧｲﾙ; a
    // changed caption shows up as the null check below failing.
    for (QAction *top : TestApp().mainFrame()->menuBar()->actions()) {
        if (!top->menu() || !top->text().contains(QStringLiteral("ﾌｧｲﾙ")))
            continue;
        for (QAction *a : top->menu()->actions())
            if (a->text().contains(QStringLiteral("次年度更新")))
                item = a;
    }
    ASSERT_NE(item, nullptr);
    DialogAnswerer answer([&](QDialog *d) {
        auto *w = qobject_cast<QWizard *>(d);
        if (!w)
            return;
        // A commit page has a Commit button in place of Next. The guard stops after four clicks,
        // so a page that refuses to advance cannot keep the loop going for ever.
        for (int guard = 0; guard < 4 && w->currentId() != 3; ++guard)
            w->button(w->currentPage()->isCommitPage() ? QWizard::CommitButton : QWizard::NextButton)->click();
        w->button(QWizard::FinishButton)->click();
    });
    item->trigger();
    for (const auto &b : boxes.shown())
        std::cout << "box: " << b.text.toStdString() << "\n";
    std::cout << "after update: " << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString() << "\n";
    ASSERT_TRUE(QFileInfo::exists(next));
    // The next year's file, opened as the program opens it.
    TestApp().mainFrame()->OnCommand(32937);
    // OpenCompanyPath is given the path without its extension: chopped(4) drops ".ma1". Opening
    // comes before the inspection, so a journal played in by the program's own open is caught too.
    TestApp().mainFrame()->OpenCompanyPath(next.chopped(4));
    const QString out = nInspect(dir, next);
    std::cout << "next file: " << out.toStdString() << "\n";
    EXPECT_FALSE(out.contains(QStringLiteral("marker_old"))) << "the stale journal was played into the next year's file";
    EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("ok"))) << out.toStdString();
    CTableCopier::SetTemplateFolder(QString());
}

// 解凍 where the company file is gone but a killed write's journal is still
// beside its name: the restored file must not have that journal played in.
TEST(NewCompanyOverInUse, RestoreIgnoresAStaleJournalAtTheCompanyName)
{
    TestDir dir;
    StartedProgram program(dir);
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    const QString folder = dir.file(QStringLiteral("data"));
    const QString backups = dir.file(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(backups));
    QStringList texts;
    nRunNew(folder, &texts);
    ASSERT_TRUE(AppData().isCompanyOpen()) << texts.join(u'|').toStdString();
    const QString file = QDir(folder).filePath(QStringLiteral("株式会社サンプルR8年3月期.ma1"));
    // One moment is used for both the backup and the cabinet's name; reading the clock twice could
    // give two different names.
    const QDateTime when = QDateTime::currentDateTime();
    ASSERT_EQ(BackupToCabinet(backups, file.chopped(4), when), 1);
    const QString cabinet = QDir(backups).filePath(BackupCabinetName(BackupFileTitle(file.chopped(4)), when));
    ASSERT_TRUE(QFileInfo::exists(cabinet)) << QDir(backups).entryList().join(u' ').toStdString();
    TestApp().mainFrame()->OnCommand(32937);
    ASSERT_FALSE(AppData().isCompanyOpen());
    // The backup was taken before marker_old was added, so the cabinet's copy is free of it, and
    // only the journal left here can bring it back.
    ASSERT_NO_FATAL_FAILURE(nLeaveKilledSave(dir, file, true));
    ScriptedMessageBoxes boxes({int(IDYES), int(IDYES)});
    EXPECT_EQ(RestoreFromCabinet(cabinet, folder), 1);
    for (const auto &b : boxes.shown())
        std::cout << "box: " << b.text.toStdString() << "\n";
    TestApp().mainFrame()->OpenCompanyPath(file.chopped(4));
    const QString out = nInspect(dir, file);
    std::cout << "restored file: " << out.toStdString() << "\n";
    EXPECT_FALSE(out.contains(QStringLiteral("marker_old"))) << "the stale journal was played into the restored file";
    EXPECT_TRUE(out.trimmed().endsWith(QStringLiteral("ok"))) << out.toStdString();
    CTableCopier::SetTemplateFolder(QString());
}
