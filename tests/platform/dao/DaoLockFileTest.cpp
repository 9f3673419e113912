// SPDX-License-Identifier: GPL-3.0-or-later
// Holders recorded in the lock file beside a database: who is still there,
// and how a holder is named.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/process/ProcessList.h"
#include "support/KilledWrite.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

const char kHoldEnv[] = "TAVRO_TEST_HOLD_DATABASE";

// The error of an exclusive open, or code 0 when it succeeded.
// (Opened as the company file a user chose: in a shared folder it may be
// another user's.)
DaoException exclusiveOpen(const QString &path)
{
    DaoDatabase db;
    try {
        db.Open(path, true, false, QString(), DaoPath::Chosen);
    } catch (const DaoException &e) {
        return e;
    }
    return DaoException(0, QString());
}

QByteArray readLock(const QString &path)
{
    QFile f(path + QStringLiteral(".lock"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeLock(const QString &path, const QByteArray &line)
{
    QFile f(path + QStringLiteral(".lock"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(line);
}

// A process id that no process has any more: a child that has ended.
qint64 endedProcessId()
{
    QProcess p;
    p.start(QStringLiteral("/bin/true"), {});
    EXPECT_TRUE(p.waitForStarted(10000));
    const qint64 pid = p.processId();
    EXPECT_TRUE(p.waitForFinished(10000));
    return pid;
}

// Started by the test below as a process of its own, this program opens the
// database named in its environment exclusively, says so, holds it until
// its input ends, and ends without running a test. (It opens from main, as
// the other roles here do: from a static initialiser it would run before
// the database layer's own statics were made.)
const bool kHolder = RegisterKilledWriter(kHoldEnv, [](const QString &path) {
    DaoDatabase db;
    db.Open(path, true);
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    KilledWriterWait();
});

const char kOtherUserEnv[] = "TAVRO_TEST_OTHER_USER_OPENS";

// The other user (OtherUser.h) opens the database named by its role
// exclusively and writable, as the program's open tests whether anybody
// holds the file, and tells how that went: "opened" or the error's code
// and origin.
const bool kOtherUser = RegisterKilledWriter(kOtherUserEnv, [](const QString &path) {
    const DaoException e = exclusiveOpen(path);
    std::printf("result\t%d\t%s\n", e.code(), e.origin().toUtf8().constData());
    std::fflush(stdout);
});

class DaoLockFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("lock.ma1"));
        DaoDatabase db;
        db.Create(path);
    }
    TestDir dir;
    QString path;
};

} // namespace

TEST_F(DaoLockFile, AnotherProcessOfThisComputerIsNamedAsThisComputerUntilItHasGone)
{
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kHoldEnv), path);
    holder.setProcessEnvironment(env);
    holder.start(QStringLiteral("/proc/self/exe"), {});
    ASSERT_TRUE(holder.waitForStarted(10000));
    QByteArray out;
    while (!out.contains("held\n") && holder.waitForReadyRead(30000))
        out += holder.readAllStandardOutput();
    ASSERT_TRUE(out.contains("held\n")) << out.constData() << holder.readAllStandardError().constData();

    const DaoException inUse = exclusiveOpen(path);
    EXPECT_EQ(inUse.code(), DaoError::InUseElsewhere);
    EXPECT_EQ(inUse.origin(), DaoThisHost());
    EXPECT_EQ(inUse.description(),
              QStringLiteral("ファイル '%1' は既にこのコンピュータの別のプログラムで使用されています。").arg(path));
    {
        DaoDatabase shared;
        EXPECT_THROW(shared.Open(path), DaoException) << "an exclusive holder refuses a shared open too";
    }

    // The holder ends without closing anything: its entry stays behind and
    // is taken over by the next open.
    const qint64 holderPid = holder.processId();
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    ASSERT_TRUE(readLock(path).contains('\t' + QByteArray::number(holderPid) + '\t'));
    DaoDatabase db;
    ASSERT_NO_THROW(db.Open(path, true));
    const QList<QByteArray> lines = readLock(path).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(DaoThisHost().toUtf8() + '\t' + QByteArray::number(::getpid()) + "\tE\t"))
        << lines[0].constData();
}

TEST_F(DaoLockFile, EntriesOfThisComputerCountWhileTheirProcessLives)
{
    const QByteArray me = DaoThisHost().toUtf8();
    const QByteArray live = QByteArray::number(::getppid());
    struct Case {
        const char *name;
        QByteArray line;
        int code;         // of an exclusive open
        bool thisComputer; // the holder is named as this computer
    } cases[] = {
        // Another computer's entries stay until that computer removes them.
        {"another computer, shared", "OTHERPC\t4242\tS\n", DaoError::InUseElsewhere, false},
        {"another computer, exclusive", "OTHERPC\t4242\tE\t77\n", DaoError::InUseElsewhere, false},
        {"a live process here", me + '\t' + live + "\tS\n", DaoError::InUseElsewhere, true},
        {"a process here that has ended", me + '\t' + QByteArray::number(endedProcessId()) + "\tE\t0\n", 0, false},
        // The id was given to another process since (e.g. after a restart).
        {"a live id with another start time", me + '\t' + live + "\tE\t1\n", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeLock(path, c.line);
        const DaoException e = exclusiveOpen(path);
        EXPECT_EQ(e.code(), c.code);
        if (c.code == 0) {
            EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock"))) << "the stale entry was dropped";
            continue;
        }
        if (c.thisComputer) {
            EXPECT_EQ(e.origin(), DaoThisHost());
        } else {
            EXPECT_EQ(e.origin(), QStringLiteral("OTHERPC"));
            EXPECT_EQ(e.description(), QStringLiteral("ファイル '%1' は既にコンピュータ 'OTHERPC' で使用されています。").arg(path));
        }
        EXPECT_EQ(readLock(path), c.line) << "a refused open leaves the entries as they were";
    }
}

TEST_F(DaoLockFile, EndingExclusiveUseKeepsTheConnectionAndLetsOthersShare)
{
    DaoDatabase db;
    db.Open(path, true);
    db.Execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    sqlite3 *const connection = db.handle();
    db.EndExclusive();
    EXPECT_FALSE(db.IsExclusive());
    EXPECT_EQ(connection, db.handle()) << "no second connection, no second read of the schema";
    EXPECT_TRUE(db.TableExists(QStringLiteral("t")));
    const QList<QByteArray> lines = readLock(path).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(DaoThisHost().toUtf8() + '\t' + QByteArray::number(::getpid()) + "\tS\t"))
        << lines[0].constData();
    db.Close();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
}

// The last holder leaves while the folder refuses the removal of its lock
// file: the file stays, empty. It then stops no open, of any kind, and the
// next open once the folder lets it go, a read-only one, removes it.
TEST_F(DaoLockFile, ALockFileTheFolderKeptGoesWithTheNextOpen)
{
    const QString lock = path + QStringLiteral(".lock");
    {
        DaoDatabase db;
        db.Open(path);
        ASSERT_TRUE(QFile::exists(lock));
        FrozenFolder frozen(dir.path());
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        db.Close();
        ASSERT_TRUE(QFile::exists(lock)) << "the folder let the lock file go";
        EXPECT_EQ(readLock(path), QByteArray()) << "it names no holder";
        struct Case {
            const char *name;
            bool exclusive;
            bool readOnly;
        } cases[] = {{"shared", false, false}, {"exclusive", true, false}, {"read-only", false, true}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            DaoDatabase other;
            ASSERT_NO_THROW(other.Open(path, c.exclusive, c.readOnly));
            other.Close();
            EXPECT_EQ(readLock(path), QByteArray());
        }
    }
    DaoDatabase db;
    db.Open(path, false, true);
    EXPECT_FALSE(QFile::exists(lock));
    db.Close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lock.ma1")});
}

// A read-only open records no holder, but drops a lock file that names
// none that is still there; one naming a live holder stays as it is.
TEST_F(DaoLockFile, AReadOnlyOpenDropsALockFileWithoutHolders)
{
    const QByteArray me = DaoThisHost().toUtf8();
    struct Case {
        const char *name;
        QByteArray line;
        bool stays;
    } cases[] = {
        {"empty", "", false},
        {"a process here that has ended", me + '\t' + QByteArray::number(endedProcessId()) + "\tS\t0\n", false},
        {"a live process here", me + '\t' + QByteArray::number(::getppid()) + "\tS\n", true},
        {"another computer", "OTHERPC\t4242\tE\t77\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeLock(path, c.line);
        DaoDatabase db;
        ASSERT_NO_THROW(db.Open(path, false, true));
        db.Close();
        EXPECT_EQ(QFile::exists(path + QStringLiteral(".lock")), c.stays);
        if (c.stays) {
            EXPECT_EQ(readLock(path), c.line);
        }
    }
}

// Two users of this computer share a data folder (its group may write the
// database). The lock file one of them makes lets the other read and take
// it, whatever the maker's umask, and the other's open sees the holder; a
// lock file the other cannot take or read counts as held.
TEST_F(DaoLockFile, AnotherUserSeesTheHoldersOrCountsTheFileAsHeld)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const QString folder = dir.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString shared = folder + QStringLiteral("/共有.ma1");
    {
        DaoDatabase db;
        db.Create(shared);
    }
    ASSERT_NO_FATAL_FAILURE(ShareFolderWithOtherUser(folder));
    const QString home = OtherUserHome(dir.path());
    const QString lock = shared + QStringLiteral(".lock");
    const QByteArray me = DaoThisHost().toUtf8();
    auto otherUserOpens = [&] {
        QProcess other;
        StartAsOtherUser(other, kOtherUserEnv, shared, home);
        const QByteArray result = ReadOtherUserLine(other, "result\t");
        EndOtherUser(other);
        return result.isEmpty() ? QByteArray("ended: ") + other.readAllStandardError().right(2000) : result;
    };

    {
        // Made by this user under an umask that keeps every right from
        // others: the database's group may take it all the same.
        const mode_t umaskBefore = ::umask(077);
        DaoDatabase db;
        db.Open(shared);
        ::umask(umaskBefore);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(lock).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0660));
        EXPECT_EQ(st.st_gid, kOtherGroupId);
        EXPECT_EQ(otherUserOpens(), QByteArray::number(DaoError::InUseElsewhere) + '\t' + me);
    }
    EXPECT_FALSE(QFile::exists(lock));

    const QByteArray live = me + '\t' + QByteArray::number(::getpid()) + "\tS\t" +
                            QByteArray::number(ProcessStartTicks(::getpid())) + '\n';
    struct Case {
        const char *name;
        QByteArray line;
        mode_t mode;
        QByteArray result; // of the other user's exclusive open
        bool stays;        // the lock file stays as it was
    } cases[] = {
        // An older program made its lock files as the umask allowed.
        {"readable, a live holder", live, 0644, QByteArray::number(DaoError::InUseElsewhere) + '\t' + me, true},
        {"unreadable", live, 0600, QByteArray::number(DaoError::InUseElsewhere) + "\troot", true},
        // Its holder has gone: nobody holds the file, and the lock file goes.
        {"readable, no holder", "", 0644, "0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(lock, c.line);
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), c.mode), 0);
        EXPECT_EQ(otherUserOpens(), c.result);
        EXPECT_EQ(QFile::exists(lock), c.stays);
        if (c.stays) {
            EXPECT_EQ(readLock(shared), c.line);
        }
        QFile::remove(lock);
    }
}
