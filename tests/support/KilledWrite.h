// SPDX-License-Identifier: GPL-3.0-or-later
// A write of the program's own cut short by SIGKILL, as a killed program or
// a power cut leaves it: the database with the rollback journal of the
// unfinished transaction beside it. The test program starts itself once
// more as the writer (chosen by an environment variable and run before any
// test, once everything static is ready), waits until the writer is inside
// its transaction and kills it.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"

[[noreturn]] inline void KilledWriterWait();

// Makes this test program a writer when the environment variable env is
// set: write runs with its value instead of the tests and is killed in the
// middle. A writer that reaches the middle of its transaction by itself
// calls KilledWriterReady there; one that cannot (the program's own save
// runs whole) calls KillWriterWhenFileGrows before it. Returns whether this
// run is the writer.
inline bool RegisterKilledWriter(const char *env, std::function<void(const QString &value)> write)
{
    class Writer : public ::testing::Environment {
    public:
        Writer(QString value, std::function<void(const QString &)> write)
            : m_value(std::move(value)), m_write(std::move(write))
        {
        }
        void SetUp() override
        {
            m_write(m_value);
            KilledWriterWait();
        }

    private:
        QString m_value;
        std::function<void(const QString &)> m_write;
    };
    if (!qEnvironmentVariableIsSet(env))
        return false;
    ::testing::AddGlobalTestEnvironment(new Writer(qEnvironmentVariable(env), std::move(write)));
    return true;
}

// In the writer: waits to be killed. Should the test not kill it, the end
// of its input ends it without a word.
[[noreturn]] inline void KilledWriterWait()
{
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    std::_Exit(3);
}

// In the writer, inside its transaction: tells the test that it has
// written and waits there to be killed.
[[noreturn]] inline void KilledWriterReady()
{
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    KilledWriterWait();
}

// In the writer: a write of a database killed half-way, as another
// program's write is left: change (in SQLite's own dialect) and a large
// table added in one transaction, with a page cache so small that the
// changed pages reach the file before the commit; then it waits there.
[[noreturn]] inline void WriteUntilKilled(const QString &file, const QString &change)
{
    DaoDatabase db;
    db.Open(file);
    db.ExecuteRaw(QStringLiteral("PRAGMA cache_size=4"));
    db.BeginTrans();
    db.ExecuteRaw(change);
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Scratch (b BLOB)"));
    db.ExecuteRaw(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) "
                                 "INSERT INTO Scratch SELECT zeroblob(3000) FROM n"));
    KilledWriterReady();
}

namespace killedwrite_detail {

inline bool hasContent(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() && fi.size() > 0;
}

// A rollback journal the engine will play back: its header complete (the
// engine writes the header's magic number only once the journal holds what
// the file needs to be restored, just before the file itself is written).
inline bool isHotJournal(const QString &path)
{
    QFile f(path);
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return f.open(QIODevice::ReadOnly) && f.read(8) == magic;
}

} // namespace killedwrite_detail

// In the writer: the database engine's default file layer, whose system
// calls a killed writer replaces. Found at run time: the engine is loaded
// by the program's library. A writer without one ends at once.
inline sqlite3_vfs *EngineVfsToKillIn()
{
    using Find = sqlite3_vfs *(*)(const char *);
    const auto find = reinterpret_cast<Find>(::dlsym(RTLD_DEFAULT, "sqlite3_vfs_find"));
    sqlite3_vfs *vfs = find ? find(nullptr) : nullptr;
    if (!vfs || vfs->iVersion < 3) {
        std::fprintf(stderr, "no engine to kill in\n");
        std::_Exit(2);
    }
    return vfs;
}

// In the writer: killed with SIGKILL at its first write of the database
// engine that reaches past the given offset of any file (a write in place
// too), after writing what lay below the offset. The engine's own system
// calls are replaced for this: the file-size limit would do the same, but
// the program refuses to begin a write under a limit it cannot write
// below. With only given, the writes of other files (its journal) go on.
inline void KillWriterPastOffset(qint64 offset, const QString &only = QString())
{
    using Pwrite = ssize_t (*)(int, const void *, size_t, off_t);
    using Write = ssize_t (*)(int, const void *, size_t);
    static qint64 limit = 0;
    static Pwrite realPwrite = nullptr, realPwrite64 = nullptr;
    static Write realWrite = nullptr;
    static struct stat onlyFile {};
    static bool onlyOne = false;
    limit = offset;
    onlyOne = !only.isEmpty() && ::stat(QFile::encodeName(only).constData(), &onlyFile) == 0;
    static const auto watched = [](int fd) {
        struct stat st {};
        return !onlyOne || (::fstat(fd, &st) == 0 && st.st_dev == onlyFile.st_dev && st.st_ino == onlyFile.st_ino);
    };
    sqlite3_vfs *vfs = EngineVfsToKillIn();
    static const auto cutAt = [](Pwrite real, int fd, const void *buf, size_t n, off_t at) {
        if (at + off_t(n) > off_t(limit) && watched(fd)) {
            if (at < off_t(limit))
                real(fd, buf, size_t(off_t(limit) - at), at);
            ::kill(::getpid(), SIGKILL);
        }
        return real(fd, buf, n, at);
    };
    realPwrite = reinterpret_cast<Pwrite>(vfs->xGetSystemCall(vfs, "pwrite"));
    realPwrite64 = reinterpret_cast<Pwrite>(vfs->xGetSystemCall(vfs, "pwrite64"));
    realWrite = reinterpret_cast<Write>(vfs->xGetSystemCall(vfs, "write"));
    if (realPwrite) {
        Pwrite pwrite = [](int fd, const void *buf, size_t n, off_t at) { return cutAt(realPwrite, fd, buf, n, at); };
        vfs->xSetSystemCall(vfs, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(pwrite));
    }
    if (realPwrite64) {
        Pwrite pwrite64 = [](int fd, const void *buf, size_t n, off_t at) { return cutAt(realPwrite64, fd, buf, n, at); };
        vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(pwrite64));
    }
    if (realWrite) {
        Write write = [](int fd, const void *buf, size_t n) -> ssize_t {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at >= 0 && at + off_t(n) > off_t(limit) && watched(fd)) {
                if (at < off_t(limit))
                    realWrite(fd, buf, size_t(off_t(limit) - at));
                ::kill(::getpid(), SIGKILL);
            }
            return realWrite(fd, buf, n);
        };
        vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(write));
    }
}

// In the writer, before a write that runs whole by itself (the program's
// own save): the writer is killed with SIGKILL at its first write that
// would make a file larger than the given file is now. A save that adds
// rows to a database is killed so while it writes the database itself, its
// journal complete beside it.
inline void KillWriterWhenFileGrows(const QString &file)
{
    KillWriterPastOffset(QFileInfo(file).size());
}

enum class KillWhen {
    WriterSaysSo,   // KilledWriterReady, inside its transaction
    WriterGrowsFile // KillWriterWhenFileGrows or KillWriterPastOffset: it
                    // kills itself
};

// Starts this test program as the writer (env set to value, the current
// test as its filter) and has it killed with SIGKILL in the middle of its
// write. Succeeds when the writer was killed there and left the journal
// beside the file, ready to be played back.
inline ::testing::AssertionResult KillWriterMidWrite(const char *env, const QString &value, const QString &journal,
                                                     KillWhen when = KillWhen::WriterSaysSo)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess writer;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QString::fromLatin1(env), value);
    writer.setProcessEnvironment(e);
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    writer.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                 {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                              QLatin1String(test->name()))});
    if (!writer.waitForStarted(60000))
        return ::testing::AssertionFailure() << "the writer did not start";
    bool ready = false;
    if (when == KillWhen::WriterGrowsFile) {
        ready = writer.waitForFinished(120000) && writer.exitStatus() == QProcess::CrashExit;
    } else {
        // GoogleTest's own lines come first.
        while (!ready) {
            while (!writer.canReadLine() && writer.waitForReadyRead(120000)) {
            }
            if (!writer.canReadLine())
                break;
            ready = writer.readLine().trimmed() == "written";
        }
    }
    // (An ended writer has no id: 0 would be this whole process group.)
    if (const qint64 pid = writer.processId(); pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    writer.waitForFinished(60000);
    if (!ready)
        return ::testing::AssertionFailure()
               << "the writer ended before it was killed: " << writer.readAllStandardError().toStdString();
    if (!killedwrite_detail::isHotJournal(journal))
        return ::testing::AssertionFailure() << "no journal to play back beside the file: " << journal.toStdString();
    return ::testing::AssertionSuccess();
}
