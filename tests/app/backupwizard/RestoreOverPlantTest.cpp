// SPDX-License-Identifier: GPL-3.0-or-later
// ファイル > ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍, 解凍 of a company's cabinet into a data
// folder all users share (1777), where another user has put something at a
// companion's name of the company file in place (its journal, write-ahead
// log or index): a pipe, a link, a file of its own. Nothing holds the
// company: the restore is refused with one box that says what stands at
// which companion and whose (not that the file is in use), the page says
// that it did not finish, and the company file and the thing stay as they
// were.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWizard>

#include "../../appui/AppUiTestSupport.h"
#include "app/BackupWizard.h"
#include "app/MainFrame.h"
#include "company/BackupRestore.h"
#include "platform/prompt/MessageBox.h"
#include "support/CompanyFixture.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace restore_over_plant {

template <class W = QWidget>
W *control(QWizard *sheet, int id)
{
    return sheet->currentPage()->findChild<W *>(QString::number(id));
}

// Next or Finish; on page 4 the job runs from the event loop until page 5.
void press(QWizard *sheet, QWizard::WizardButton which)
{
    auto *button = qobject_cast<QPushButton *>(sheet->button(which));
    ASSERT_NE(button, nullptr);
    button->click();
    const QDeadlineTimer deadline(20000);
    while (sheet->currentId() == 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// 解凍 of cabinet from the menu; what page 5 says.
QString restoreFromMenu(const QString &cabinet)
{
    QString end;
    DialogAnswerer answer([&](QDialog *d) {
        auto *sheet = qobject_cast<CBackupSheet *>(d);
        if (!sheet)
            return;
        control<QRadioButton>(sheet, 1018)->click();
        press(sheet, QWizard::NextButton);
        control<QLineEdit>(sheet, 1013)->setText(cabinet);
        press(sheet, QWizard::NextButton);
        if (auto *label = control<QLabel>(sheet, 1549))
            end = label->text();
        press(sheet, QWizard::FinishButton);
    });
    TestApp().mainFrame()->CommandAction(32772)->trigger();
    return end;
}

enum class Thing { Pipe, Link, OtherUsersFile };

TEST(RestoreOverPlant, AThingAtACompanionIsNamedNotCalledInUse)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    TestDir dir;
    StartedProgram program{dir};
    // The data folder (the profile's) shared by all users.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("会社"));
    const QString target = base + QStringLiteral(".ma1");
    const QString backup = dir.file(QStringLiteral("backup"));
    ASSERT_TRUE(QDir().mkpath(backup));
    {
        ScriptedMessageBoxes quiet;
        ASSERT_EQ(BackupToCabinet(backup, base, QDateTime(QDate(2024, 4, 1), QTime(9, 30))), 1);
    }
    const QStringList cabinets = QDir(backup).entryList({QStringLiteral("*.cab")}, QDir::Files);
    ASSERT_EQ(cabinets.size(), 1);
    const QString cabinet = QDir(backup).filePath(cabinets.first());
    const QByteArray inPlace = ReadFileBytes(target);

    const struct {
        const char *suffix;
        Thing thing;
        const char *found;
    } cases[] = {
        {"-journal", Thing::Link, "ユーザー 'nobody' のシンボリックリンク (→ /dev/zero)"},
        {"-wal", Thing::Pipe, "ユーザー 'nobody' の名前付きパイプ (FIFO)"},
        {"-shm", Thing::OtherUsersFile, "このファイルに書き込む権限のないユーザー 'nobody' のファイル"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        const QString at = target + QLatin1String(c.suffix);
        const QByteArray name = QFile::encodeName(at);
        switch (c.thing) {
        case Thing::Pipe:
            ASSERT_EQ(::mkfifo(name.constData(), 0644), 0);
            break;
        case Thing::Link:
            ASSERT_EQ(::symlink("/dev/zero", name.constData()), 0);
            break;
        case Thing::OtherUsersFile:
            WriteFileBytes(at, "another user's\n");
            break;
        }
        ASSERT_EQ(::lchown(name.constData(), kOtherUserId, kOtherGroupId), 0);
        struct stat before {};
        ASSERT_EQ(::lstat(name.constData(), &before), 0);

        PipeWatchdog watchdog({at});
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_EQ(restoreFromMenu(cabinet), QStringLiteral("処理は完了しませんでした。"));
        // The question whether to replace the file in place, then the refusal.
        ASSERT_EQ(boxes.count(), 2);
        const QString said = boxes.shown().back().text;
        EXPECT_TRUE(said.contains(QStringLiteral("'%1'").arg(QDir::toNativeSeparators(at)))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.found))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("使用中"))) << said.toStdString();
        EXPECT_TRUE(ReadFileBytes(target) == inPlace);
        struct stat after {};
        ASSERT_EQ(::lstat(name.constData(), &after), 0) << "removed";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, kOtherUserId);
        ::unlink(name.constData());
    }
}

} // namespace restore_over_plant
