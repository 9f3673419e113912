// SPDX-License-Identifier: GPL-3.0-or-later
// The company's lock file and the lock of what an interrupted next-year
// update left, as the company open uses them, when their paths hold
// something else: a link to a file of the opener's own, a link to nothing,
// a named pipe, a folder, made by the opener or by a second user of a
// shared folder. Nothing is followed, written or removed, no open waits,
// and the company opens read-only with a question that says what is
// there. And whose lock a user's open meets, named as what it is.
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "company/CompanySession.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/ChildRun.h"
#include "support/CompanyFixture.h"
#include "support/KilledWrite.h"
#include "support/OtherUser.h"
#include "support/OpenCompany.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace {

const char kFolderEnv[] = "TAVRO_TEST_LOCK_PATH_FOLDER";
const char kMakerEnv[] = "TAVRO_TEST_OTHER_USER_MAKES";
const char kOpenerEnv[] = "TAVRO_TEST_OTHER_USER_OPENS_COMPANY";
const QString kTitle = QStringLiteral("会社");
const QString kLeftover = QStringLiteral(".会社.updating-0123abcd.ma1");
const QByteArray kOutside = "the opener's own file\n";

QByteArray oneLine(QString text)
{
    return text.replace(u'\n', QStringLiteral("\\n")).toUtf8();
}

enum class Thing { Link, DanglingLink, Pipe, Folder };
enum class Place { CompanyLock, LeftoverLock };

struct Case {
    const char *name;
    Thing thing;
    Place place;
};

const Case kCases[] = {
    {"a link at the company's lock", Thing::Link, Place::CompanyLock},
    {"a link to nothing at the company's lock", Thing::DanglingLink, Place::CompanyLock},
    {"a pipe at the company's lock", Thing::Pipe, Place::CompanyLock},
    {"a folder at the company's lock", Thing::Folder, Place::CompanyLock},
    {"a link at a leftover's lock", Thing::Link, Place::LeftoverLock},
    {"a link to nothing at a leftover's lock", Thing::DanglingLink, Place::LeftoverLock},
    {"a pipe at a leftover's lock", Thing::Pipe, Place::LeftoverLock},
};

// Where case n lives: its data folder, and the opener's own file outside.
QString caseFolder(const QString &root, int n)
{
    return QStringLiteral("%1/case%2").arg(root).arg(n);
}
QString outsideFile(const QString &root, int n)
{
    return QStringLiteral("%1/outside%2").arg(root).arg(n);
}
QString lockPath(const QString &root, int n)
{
    const QString folder = caseFolder(root, n);
    return kCases[n].place == Place::CompanyLock ? folder + u'/' + kTitle + QStringLiteral(".ma1.lock")
                                                 : folder + u'/' + kLeftover + QStringLiteral(".lock");
}
QString linkTarget(const QString &root, int n)
{
    return kCases[n].thing == Thing::DanglingLink ? outsideFile(root, n) + QStringLiteral(".none") : outsideFile(root, n);
}

// Makes the thing at path; 0 or the errno.
int makeThing(Thing thing, const QString &path, const QString &target)
{
    const QByteArray name = QFile::encodeName(path);
    int rc = 0;
    switch (thing) {
    case Thing::Link:
    case Thing::DanglingLink:
        rc = ::symlink(QFile::encodeName(target).constData(), name.constData());
        break;
    case Thing::Pipe:
        rc = ::mkfifo(name.constData(), 0666);
        break;
    case Thing::Folder:
        rc = ::mkdir(name.constData(), 0777);
        break;
    }
    return rc == 0 ? 0 : errno;
}

// The other user makes each thing named in the role's lines
// "thing<TAB>path<TAB>target" and tells how many it made.
const bool kMaker = RegisterKilledWriter(kMakerEnv, [](const QString &lines) {
    int made = 0;
    for (const QString &line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() == 3 && makeThing(Thing(parts[0].toInt()), parts[1], parts[2]) == 0)
            ++made;
    }
    std::printf("made\t%d\n", made);
    std::fflush(stdout);
});

// The other user opens the company named by the role, answers いいえ to
// the question, and tells what it was asked.
const bool kOpener = RegisterKilledWriter(kOpenerEnv, [](const QString &base) {
    ResetSession();
    ScriptedMessageBoxes boxes({IDNO});
    const int opened = OpenCompanyAt(base);
    std::printf("asked\t%d\t%s\n", opened, boxes.count() ? oneLine(boxes.shown()[0].text).constData() : "");
    std::fflush(stdout);
    ResetSession();
});

QString expectedFound(const QString &root, int n)
{
    switch (kCases[n].thing) {
    case Thing::Link:
    case Thing::DanglingLink:
        return QStringLiteral("シンボリックリンク (→ %1)").arg(linkTarget(root, n));
    case Thing::Pipe:
        return QStringLiteral("名前付きパイプ (FIFO)");
    case Thing::Folder:
        return QStringLiteral("フォルダ");
    }
    return QString();
}

mode_t typeAt(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

mode_t expectedType(Thing thing)
{
    switch (thing) {
    case Thing::Link:
    case Thing::DanglingLink:
        return S_IFLNK;
    case Thing::Pipe:
        return S_IFIFO;
    case Thing::Folder:
        return S_IFDIR;
    }
    return 0;
}

class LockPathSafety : public ::testing::Test {
protected:
    void SetUp() override { ResetSession(); }
    void TearDown() override { ResetSession(); }

    // Every case's company (and leftover) in a folder of its own, and the
    // opener's own owner-only file outside; the things themselves made by
    // the other user when otherUser, else here.
    void makeCases(bool otherUser)
    {
        QString lines;
        for (int n = 0; n < int(std::size(kCases)); ++n) {
            const QString folder = caseFolder(dir.path(), n);
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString base = MakeCurrentCompanyFile(folder, kTitle);
            if (kCases[n].place == Place::LeftoverLock) {
                ASSERT_TRUE(QFile::copy(base + QStringLiteral(".ma1"), folder + u'/' + kLeftover));
            }
            WriteFileBytes(outsideFile(dir.path(), n), kOutside);
            ASSERT_EQ(::chmod(QFile::encodeName(outsideFile(dir.path(), n)).constData(), 0600), 0);
            if (otherUser) {
                ASSERT_NO_FATAL_FAILURE(ShareFolderWithOtherUser(folder));
                lines += QStringLiteral("%1\t%2\t%3\n")
                             .arg(int(kCases[n].thing))
                             .arg(lockPath(dir.path(), n), linkTarget(dir.path(), n));
            } else {
                ASSERT_EQ(makeThing(kCases[n].thing, lockPath(dir.path(), n), linkTarget(dir.path(), n)), 0);
            }
        }
        if (!otherUser)
            return;
        QProcess maker;
        StartAsOtherUser(maker, kMakerEnv, lines, OtherUserHome(dir.path()));
        const QByteArray made = ReadOtherUserLine(maker, "made\t");
        EndOtherUser(maker);
        ASSERT_EQ(made, QByteArray::number(int(std::size(kCases)))) << maker.readAllStandardError().right(2000).constData();
    }

    // In a child run (one that waits for good fails, ended by its alarm):
    // opens each case's company as the program does.
    void openEachCaseInAChild()
    {
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(kFolderEnv), dir.path());
        EXPECT_TRUE(RunCurrentTestInChild(env));
    }

    static void openEachCase(const QString &root)
    {
        for (int n = 0; n < int(std::size(kCases)); ++n) {
            SCOPED_TRACE(kCases[n].name);
            // Far beyond what one open takes on a busy machine, and far
            // below the child's own time limit.
            ::alarm(240);
            ResetSession();
            openCase(root, n);
        }
        ::alarm(0);
        ResetSession();
    }

    // What the child run does: no open waits, what is at the lock's path
    // is told in the question, and the company opens read-only; a
    // leftover's lock keeps its group from the sweep.
    static void openCase(const QString &root, int n)
    {
        const Case &c = kCases[n];
        const QString base = caseFolder(root, n) + u'/' + kTitle;
        PipeWatchdog watchdog({lockPath(root, n)});
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_EQ(OpenCompanyAt(base), 1);
        if (c.place == Place::CompanyLock) {
            EXPECT_EQ(AppData().m_bReadOnly, 1);
            EXPECT_EQ(boxes.count(), 1);
            if (boxes.count() > 0) {
                EXPECT_EQ(boxes.shown()[0].text,
                          QStringLiteral("ロックファイル '%1' の場所に%2があるため、このファイルを書き込みできるように開けません。"
                                         "\n\n読み込み専用でオープンしますか？")
                              .arg(lockPath(root, n), expectedFound(root, n)));
            }
        } else {
            EXPECT_EQ(AppData().m_bReadOnly, 0);
            EXPECT_EQ(boxes.count(), 0);
            EXPECT_TRUE(QFileInfo::exists(caseFolder(root, n) + u'/' + kLeftover))
                << "a leftover whose lock is no lock file stays";
        }
        CloseCompanyFile();
    }

    // After the child: the opener's own files as they were, each thing
    // still there as it was made.
    void expectNothingTouched()
    {
        for (int n = 0; n < int(std::size(kCases)); ++n) {
            SCOPED_TRACE(kCases[n].name);
            EXPECT_EQ(ReadFileBytes(outsideFile(dir.path(), n)), kOutside);
            EXPECT_FALSE(QFileInfo::exists(outsideFile(dir.path(), n) + QStringLiteral(".none")));
            EXPECT_EQ(typeAt(lockPath(dir.path(), n)), expectedType(kCases[n].thing));
            if (kCases[n].thing == Thing::Link || kCases[n].thing == Thing::DanglingLink) {
                EXPECT_EQ(QFileInfo(lockPath(dir.path(), n)).symLinkTarget(), linkTarget(dir.path(), n));
            }
        }
    }

    TestDir dir;
};

} // namespace

TEST_F(LockPathSafety, WhatIsNoLockFileIsNeitherFollowedNorWaitedOn)
{
    if (InChildRun()) {
        openEachCase(qEnvironmentVariable(kFolderEnv));
        return;
    }
    ASSERT_NO_FATAL_FAILURE(makeCases(false));
    openEachCaseInAChild();
    expectNothingTouched();
}

// The same things made by a second user in a data folder shared with it,
// the link pointing at the opener's own owner-only file.
TEST_F(LockPathSafety, WhatASecondUserPutsAtALockPathIsNeitherFollowedNorWaitedOn)
{
    if (InChildRun()) {
        openEachCase(qEnvironmentVariable(kFolderEnv));
        return;
    }
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(makeCases(true));
    openEachCaseInAChild();
    expectNothingTouched();
}

// A second user opens a company of a shared folder (world-writable, with
// the sticky bit: each user may remove only their own files) whose lock
// file the first user left: the question names a computer as a computer
// and a user as a user, and says how a lock nobody holds goes.
TEST_F(LockPathSafety, TheQuestionNamesTheHolderAsWhatItIs)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const QString folder = dir.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString base = MakeCurrentCompanyFile(folder, kTitle);
    const QString file = base + QStringLiteral(".ma1");
    const QString lock = file + QStringLiteral(".lock");
    ASSERT_NO_FATAL_FAILURE(ShareFolderWithOtherUser(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    for (const QString &f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        ASSERT_EQ(::chmod(QFile::encodeName(folder + u'/' + f).constData(), 0666), 0);
    const QString home = OtherUserHome(dir.path());
    const QString ask = QStringLiteral("\n\n読み込み専用でオープンしますか？");
    struct Entry {
        const char *name;
        QByteArray lines;
        mode_t mode;
        QString question;
    } cases[] = {
        {"another computer's program", "OTHERPC\t4242\tS\n", 0644,
         QStringLiteral("このファイルは 'OTHERPC'のコンピューターで開いています。") + ask},
        {"a readable lock no live program holds", "", 0644,
         QStringLiteral("このファイルのロックファイル '%1' はユーザー 'root' のもので、このユーザーには使用も削除もできません。"
                        "このファイルを開いているプログラムはありません。\n"
                        "ユーザー 'root' (または管理者) がこのファイルを開いて閉じると、ロックファイルは削除されます。")
                 .arg(lock) +
             ask},
        {"a lock this user cannot read", "", 0600,
         QStringLiteral("このファイルはユーザー 'root' が開いている可能性があります。ロックファイル '%1' はユーザー 'root' "
                        "のもので、このユーザーには読むことも使用することもできません。\n"
                        "開いているプログラムがなければ、ユーザー 'root' (または管理者) がこのファイルを開いて閉じると、"
                        "ロックファイルは削除されます。")
                 .arg(lock) +
             ask},
    };
    for (const Entry &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(lock, c.lines);
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), c.mode), 0);
        QProcess opener;
        StartAsOtherUser(opener, kOpenerEnv, base, home);
        const QByteArray asked = ReadOtherUserLine(opener, "asked\t");
        EndOtherUser(opener);
        EXPECT_EQ(QString::fromUtf8(asked), "0\t" + QString::fromUtf8(oneLine(c.question)))
            << opener.readAllStandardError().right(2000).constData();
        EXPECT_EQ(ReadFileBytes(lock), c.lines);
    }
    // The owner's own open and close clears it.
    ResetSession();
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(OpenCompanyAt(base), 1);
    EXPECT_EQ(AppData().m_bReadOnly, 0);
    CloseCompanyFile();
    EXPECT_FALSE(QFileInfo::exists(lock));
}
