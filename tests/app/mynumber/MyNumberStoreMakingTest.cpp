// SPDX-License-Identifier: GPL-3.0-or-later
// The personal-number store and the log are made whole or not at all: a
// first save that cannot make its file leaves nothing behind, says what
// stood in the way, and the next save, once the way is clear, makes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QProcess>

#include "../../mynumber/MyNumberUiSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "mynumber/LogData2.h"
#include "mynumber/MyNumberSession.h"
#include "platform/dao/DaoBusyTimeout.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/file/OwnedPath.h"
#include "support/KilledWrite.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

// Named, not anonymous: the test files of a program are compiled as one.
namespace store_making {

const char kHoldLockEnv[] = "TAVRO_TEST_MYNUMBER_HOLDS_LOCK";

// The other user's program: keeps the lock file named locked until its
// input ends.
const bool kLockHolder = RegisterKilledWriter(kHoldLockEnv, [](const QString &lock) {
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
    std::printf("held\t%s\n", held ? "yes" : "no");
    std::fflush(stdout);
});

// Types a number into the settings dialog (menu 設定 > ﾏｲﾅﾝﾊﾞｰ設定) and
// presses 登録.
void RegisterNumber(const QString &number)
{
    QAction *item = TestApp().mainFrame()->findChild<QAction *>(QStringLiteral("35087"));
    ASSERT_NE(item, nullptr);
    int opened = 0;
    DialogAnswerer answer([&](QDialog *d) {
        ++opened;
        auto *field = d->findChild<CEditEx *>(QStringLiteral("9255"));
        ASSERT_NE(field, nullptr);
        field->setText(number);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &out);
        d->findChild<QPushButton *>(QStringLiteral("6064"))->click();
        if (d->isVisible())
            d->reject();
    });
    item->trigger();
    EXPECT_EQ(opened, 1);
}

// Another user's plain file at path (as root makes it for that user).
void PlantOtherUsersFile(const QString &path, const QByteArray &content)
{
    WriteFileBytes(path, content);
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chown(name.constData(), kOtherUserId, kOtherGroupId), 0);
    ASSERT_EQ(::chmod(name.constData(), 0644), 0);
}

// What the folder holds, hidden names included.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Starts a case afresh in the open company: no store, no log and nothing
// beside either, the store in memory emptied as a company open leaves it.
void ClearSideFiles()
{
    for (const QString &file : {AppData().m_strMyNumberDbPath, AppData().m_strLogDbPath})
        for (const QString &path : {file, file + QStringLiteral("-journal"), file + QStringLiteral(".lock")})
            QFile::remove(path);
    OpenSideDatabases();
}

enum class Side { Store, Log };

struct Case {
    const char *name;
    Side side;
};

const Case kSides[] = {
    {"the personal-number store", Side::Store},
    {"the log", Side::Log},
};

QString SidePath(Side side)
{
    return side == Side::Store ? AppData().m_strMyNumberDbPath : AppData().m_strLogDbPath;
}

// Another user's program keeps the lock file beside the file to be made
// locked at the first 法人番号 登録: one message naming the file, the
// lock file and its user, and no file of the attempt left. Once the other
// program let go, 登録 makes the file, and the company opens again without
// a word.
TEST(MyNumberStoreMaking, AFirstSaveMetByAHeldLockLeavesNothingAndTheNextWorks)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    TestDir dir;
    StartedProgram program(dir);
    const QString base = OpenCompany(dir, false);
    for (const Case &c : kSides) {
        SCOPED_TRACE(c.name);
        ClearSideFiles();
        const QString file = SidePath(c.side);
        const QString lock = file + QStringLiteral(".lock");
        const QString folder = QFileInfo(file).absolutePath();
        ASSERT_NO_FATAL_FAILURE(PlantOtherUsersFile(lock, QByteArray()));
        ASSERT_NO_FATAL_FAILURE(ShareFolderWithOtherUser(folder));
        const QString home = OtherUserHome(dir.path());
        const QStringList before = Entries(folder);
        QProcess other;
        StartAsOtherUser(other, kHoldLockEnv, lock, home);
        ASSERT_EQ(ReadOtherUserLine(other, "held\t"), QByteArray("yes")) << other.readAllStandardError().right(2000).constData();

        DaoSetBusyTimeout(100);
        ScriptedMessageBoxes boxes;
        RegisterNumber(QStringLiteral("7123456789012"));
        DaoSetBusyTimeout(3000);
        ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
        const QString told = boxes.shown()[0].text;
        if (c.side == Side::Store) {
            EXPECT_TRUE(told.startsWith(QStringLiteral("法人番号を保存できませんでした。"))) << told.toStdString();
            EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QString()) << "nothing was saved";
        } else {
            EXPECT_TRUE(told.startsWith(QStringLiteral("ログ情報を書き込めませんでした。"))) << told.toStdString();
            EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("7123456789012"));
        }
        EXPECT_FALSE(told.contains(QStringLiteral("個人番号を"))) << told.toStdString();
        for (const QString &named : {file, lock, QStringLiteral("ユーザー '%1'").arg(UserNameOf(kOtherUserId))})
            EXPECT_TRUE(told.contains(named)) << told.toStdString() << " lacks " << named.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
        QStringList now = Entries(folder);
        if (c.side == Side::Log)
            now.removeAll(QFileInfo(AppData().m_strMyNumberDbPath).fileName());
        EXPECT_EQ(now, before) << "left: " << now.join(u' ').toStdString();

        EndOtherUser(other);
        boxes.clear();
        RegisterNumber(QStringLiteral("9234567890123"));
        EXPECT_EQ(boxes.count(), 0) << Texts(boxes).join(u'|').toStdString();
        EXPECT_TRUE(QFileInfo(file).isFile());
        MainCommandSink()->OpenCompanyPath(base); // the next start
        EXPECT_EQ(boxes.count(), 0) << Texts(boxes).join(u'|').toStdString();
        EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("9234567890123"));
        CLogData2List log;
        ASSERT_TRUE(log.Load());
        ASSERT_FALSE(log.rows().empty());
        EXPECT_EQ(log.rows().back()->comment,
                  c.side == Side::Store ? QStringLiteral("基本情報の個人番号登録") : QStringLiteral("基本情報の個人番号変更"));
    }
}

// A journal stands beside the file not made yet. Another user's is never
// removed nor played into the new file: 登録 says what stands there and
// makes nothing. This user's own belongs to no file and goes, so that it
// is not played into the new one either.
TEST(MyNumberStoreMaking, AJournalOfNoFileGoesOnlyWhenItIsThisUsers)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    struct JournalCase {
        const char *name;
        Side side;
        bool others;
    } cases[] = {
        {"another user's, beside the store", Side::Store, true},
        {"another user's, beside the log", Side::Log, true},
        {"this user's, beside the store", Side::Store, false},
        {"this user's, beside the log", Side::Log, false},
    };
    TestDir dir;
    StartedProgram program(dir);
    const QString base = OpenCompany(dir, false);
    for (const JournalCase &c : cases) {
        SCOPED_TRACE(c.name);
        ClearSideFiles();
        const QString file = SidePath(c.side);
        const QString journal = file + QStringLiteral("-journal");
        const QByteArray content("a journal of no file");
        if (c.others) {
            ASSERT_NO_FATAL_FAILURE(PlantOtherUsersFile(journal, content));
        } else {
            WriteFileBytes(journal, content);
        }
        ScriptedMessageBoxes boxes;
        RegisterNumber(QStringLiteral("7123456789012"));
        if (!c.others) {
            EXPECT_EQ(boxes.count(), 0) << Texts(boxes).join(u'|').toStdString();
            EXPECT_FALSE(QFileInfo::exists(journal));
            CLogData2List log;
            ASSERT_TRUE(log.Load());
            EXPECT_EQ(log.rows().size(), 1u);
            MainCommandSink()->OpenCompanyPath(base); // the next start
            EXPECT_EQ(boxes.count(), 0) << Texts(boxes).join(u'|').toStdString();
            EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("7123456789012"));
            continue;
        }
        ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
        const QString told = boxes.shown()[0].text;
        EXPECT_TRUE(told.startsWith(c.side == Side::Store ? QStringLiteral("法人番号を保存できませんでした。")
                                                          : QStringLiteral("ログ情報を書き込めませんでした。")))
            << told.toStdString();
        for (const QString &named : {file, journal, QStringLiteral("ユーザー '%1' のファイル").arg(UserNameOf(kOtherUserId))})
            EXPECT_TRUE(told.contains(named)) << told.toStdString() << " lacks " << named.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(journal).constData(), &st), 0) << "the journal was removed";
        EXPECT_EQ(st.st_uid, kOtherUserId);
        EXPECT_TRUE(ReadFileBytes(journal) == content);
    }
}

// Something that is no file of this user's stands at the name of the
// store or of the log: 登録 says what it is, naming the file (and the
// number as 法人番号), and leaves it as it was.
TEST(MyNumberStoreMaking, WhatStandsAtTheFilesNameIsToldAndLeftAsItWas)
{
    enum class Thing { DanglingLink, LinkToAFile, Pipe, Folder, OtherUsersFile };
    struct ThingCase {
        const char *name;
        Thing thing;
        QString words; // how the message calls it
    } things[] = {
        {"a link to nothing", Thing::DanglingLink, QStringLiteral("シンボリックリンク")},
        {"a link to a file", Thing::LinkToAFile, QStringLiteral("シンボリックリンク")},
        {"a named pipe", Thing::Pipe, QStringLiteral("名前付きパイプ (FIFO)")},
        {"a folder", Thing::Folder, QStringLiteral("フォルダ")},
        {"another user's file", Thing::OtherUsersFile, QStringLiteral("ユーザー '%1' のファイル").arg(UserNameOf(kOtherUserId))},
    };
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, false);
    const QString target = dir.file(QStringLiteral("target.txt"));
    const QByteArray content("not a database");
    WriteFileBytes(target, content);
    for (const Case &side : kSides) {
        SCOPED_TRACE(side.name);
        ClearSideFiles();
        const QString file = SidePath(side.side);
        const QStringList numbers = {QStringLiteral("7123456789012"), QStringLiteral("9234567890123")};
        int turn = 0;
        for (const ThingCase &c : things) {
            SCOPED_TRACE(c.name);
            if (c.thing == Thing::OtherUsersFile && !WhyNoOtherUser().empty())
                continue;
            const QByteArray name = QFile::encodeName(file);
            switch (c.thing) {
            case Thing::DanglingLink:
                ASSERT_EQ(::symlink(QFile::encodeName(dir.file(QStringLiteral("none"))).constData(), name.constData()), 0);
                break;
            case Thing::LinkToAFile:
                ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), name.constData()), 0);
                break;
            case Thing::Pipe:
                ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
                break;
            case Thing::Folder:
                ASSERT_TRUE(QDir().mkdir(file));
                break;
            case Thing::OtherUsersFile:
                ASSERT_NO_FATAL_FAILURE(PlantOtherUsersFile(file, content));
                break;
            }
            struct stat before {};
            ASSERT_EQ(::lstat(name.constData(), &before), 0);
            PipeWatchdog watchdog({file});
            ScriptedMessageBoxes boxes;
            RegisterNumber(numbers[turn++ % 2]);
            ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
            const QString told = boxes.shown()[0].text;
            EXPECT_TRUE(told.startsWith(side.side == Side::Store ? QStringLiteral("法人番号を保存できませんでした。")
                                                                 : QStringLiteral("ログ情報を書き込めませんでした。")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(file)) << told.toStdString();
            EXPECT_TRUE(told.contains(c.words)) << told.toStdString();
            struct stat after {};
            ASSERT_EQ(::lstat(name.constData(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_TRUE(ReadFileBytes(target) == content);
            if (c.thing == Thing::OtherUsersFile) {
                EXPECT_TRUE(ReadFileBytes(file) == content);
            }
            if (c.thing == Thing::Folder)
                QDir().rmdir(file);
            else
                QFile::remove(file);
        }
    }
}

// The log folder's name holds a link to another folder: the entry is not
// written there, and the message names the folder and what is there.
TEST(MyNumberStoreMaking, ALogFolderThatIsALinkIsTold)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, false);
    const QString folder = QFileInfo(AppData().m_strLogDbPath).absolutePath();
    const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QDir(folder).removeRecursively();
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(folder).constData()), 0);
    ScriptedMessageBoxes boxes;
    RegisterNumber(QStringLiteral("7123456789012"));
    EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("7123456789012"));
    ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
    const QString told = boxes.shown()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("ログ情報を書き込めませんでした。"))) << told.toStdString();
    for (const QString &named : {AppData().m_strLogDbPath, folder, QStringLiteral("シンボリックリンク")})
        EXPECT_TRUE(told.contains(named)) << told.toStdString() << " lacks " << named.toStdString();
    EXPECT_EQ(Entries(elsewhere), QStringList());
}

// A store an earlier program left without its tables when it could not
// make them: one without a record reads as none, without a word, and the
// next 登録 makes it anew; one that holds a record is told of and never
// written over.
TEST(MyNumberStoreMaking, AStoreLeftWithoutTablesIsMadeAnewOnlyWhenItHoldsNothing)
{
    struct Leftover {
        const char *name;
        const char *table; // a table of another kind with one row, or none
        bool madeAnew;
    } cases[] = {
        {"no table at all", nullptr, true},
        {"a record in a table of another kind", "Other", false},
    };
    TestDir dir;
    StartedProgram program(dir);
    const QString base = OpenCompany(dir, false);
    for (const Leftover &c : cases) {
        SCOPED_TRACE(c.name);
        ClearSideFiles();
        const QString file = AppData().m_strMyNumberDbPath;
        {
            DaoDatabase db;
            db.Create(file);
            if (c.table) {
                db.CreateTable(QString::fromLatin1(c.table), {MakeDaoFieldInfo(0, QStringLiteral("Data"), dbText, 50)});
                db.Execute(QStringLiteral("INSERT INTO %1 (Data) VALUES ('kept')").arg(QString::fromLatin1(c.table)));
            }
            db.Close();
        }
        const QByteArray left = ReadFileBytes(file);
        ScriptedMessageBoxes boxes;
        MainCommandSink()->OpenCompanyPath(base); // the next start
        EXPECT_EQ(boxes.count(), c.madeAnew ? 0 : 1) << Texts(boxes).join(u'|').toStdString();
        boxes.clear();
        RegisterNumber(QStringLiteral("7123456789012"));
        if (c.madeAnew) {
            EXPECT_EQ(boxes.count(), 0) << Texts(boxes).join(u'|').toStdString();
            boxes.clear();
            MainCommandSink()->OpenCompanyPath(base);
            EXPECT_EQ(boxes.count(), 0) << Texts(boxes).join(u'|').toStdString();
            EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("7123456789012"));
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_TRUE(boxes.shown()[0].text.contains(file)) << boxes.shown()[0].text.toStdString();
            EXPECT_TRUE(ReadFileBytes(file) == left) << "a file with a record was written over";
        }
    }
}

// Something at the store's name when the company is opened: the open says
// the file was not read and what stands there. A later 登録 of the
// 法人番号 says what was not saved and why, in the open's words, and
// leaves the thing as it was.
TEST(MyNumberStoreMaking, AStoreNotReadAtTheOpenIsToldAgainAtTheSave)
{
    struct ThingCase {
        const char *name;
        bool folder;
        QString words;
    } things[] = {
        {"a folder", true, QStringLiteral("フォルダ")},
        {"a named pipe", false, QStringLiteral("名前付きパイプ (FIFO)")},
    };
    TestDir dir;
    StartedProgram program(dir);
    const QString base = OpenCompany(dir, false);
    for (const ThingCase &c : things) {
        SCOPED_TRACE(c.name);
        ClearSideFiles();
        const QString file = AppData().m_strMyNumberDbPath;
        const QByteArray name = QFile::encodeName(file);
        if (c.folder)
            ASSERT_TRUE(QDir().mkdir(file));
        else
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
        struct stat before {};
        ASSERT_EQ(::lstat(name.constData(), &before), 0);
        PipeWatchdog watchdog({file});
        ScriptedMessageBoxes boxes;
        MainCommandSink()->OpenCompanyPath(base); // the start
        ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
        const QString atOpen = boxes.shown()[0].text;
        EXPECT_TRUE(atOpen.contains(file)) << atOpen.toStdString();
        EXPECT_TRUE(atOpen.contains(c.words)) << atOpen.toStdString();
        boxes.clear();

        RegisterNumber(QStringLiteral("7123456789012"));
        ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
        const QString told = boxes.shown()[0].text;
        EXPECT_TRUE(told.startsWith(QStringLiteral("法人番号を保存できませんでした。\n"))) << told.toStdString();
        EXPECT_TRUE(told.contains(atOpen)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("ファイルはそのままです"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("個人番号を"))) << told.toStdString();
        struct stat after {};
        ASSERT_EQ(::lstat(name.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.folder)
            QDir().rmdir(file);
        else
            QFile::remove(file);
    }
}

} // namespace store_making

