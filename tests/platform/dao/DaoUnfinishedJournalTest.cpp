// SPDX-License-Identifier: GPL-3.0-or-later
// The removal of a journal whose header the engine never finished (what a
// write killed before its journal was whole leaves): through a folder that
// is a link too, and never of what is put at its name, or of a writer that
// begins, between the look and the engine's write lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoFileRule.h"
#include "platform/dao/DaoHotJournal.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace unfinished_journal {

const QByteArray kUnfinished = QByteArray(28, '\0') + QByteArray(600, 'p');

void makeDb(const QString &path)
{
    DaoDatabase db;
    db.Create(path);
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Text TEXT)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO Rows (Text) VALUES ('a'), ('b')"));
    db.Close();
}

bool exists(const QString &p)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0;
}

// A hook at the engine's open of the database file itself: runs once, at
// the first open of path (after DaoRemoveUnfinishedJournal's own look).
using OpenCall = int (*)(const char *, int, int);
OpenCall g_prev = nullptr;
QByteArray g_watched;
std::function<void()> g_onOpen;

int hookedOpen(const char *path, int flags, int mode)
{
    if (g_onOpen && g_watched == path) {
        auto f = std::move(g_onOpen);
        g_onOpen = nullptr;
        f();
    }
    return g_prev(path, flags, mode);
}

struct OpenHook {
    OpenHook(const QString &db, std::function<void()> f)
    {
        DaoInstallFileRule();
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        g_prev = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
        g_watched = QFile::encodeName(db);
        g_onOpen = std::move(f);
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(hookedOpen));
    }
    ~OpenHook()
    {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(g_prev));
        g_onOpen = nullptr;
    }
};


// A folder reached through a link (a home or data folder that is a link):
// the unfinished journal is removed as anywhere else.
TEST(DaoUnfinishedJournal, FolderReachedThroughALink)
{
    TestDir dir;
    const QString real = dir.file(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real));
    const QString link = dir.file(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(real, link));
    const QString db = link + QStringLiteral("/a.mno");
    makeDb(db);
    WriteFileBytes(db + QStringLiteral("-journal"), kUnfinished);
    EXPECT_TRUE(DaoRemoveUnfinishedJournal(db));
    EXPECT_FALSE(exists(db + QStringLiteral("-journal")));
    // The same folder by its own path: removed.
    WriteFileBytes(real + QStringLiteral("/a.mno-journal"), kUnfinished);
    EXPECT_TRUE(DaoRemoveUnfinishedJournal(real + QStringLiteral("/a.mno")));
    // And by the start's look over the folder named through the link.
    WriteFileBytes(db + QStringLiteral("-journal"), kUnfinished);
    DaoFinishKilledWrites(link, {QStringLiteral(".mno")});
    EXPECT_FALSE(exists(db + QStringLiteral("-journal"))) << "the start left it";
}

// A writer of this program (another connection, no lock file) in the
// middle of its write: its journal, header not finished, stays.
TEST(DaoUnfinishedJournal, LiveWriterWithoutLockFile)
{
    TestDir dir;
    const QString db = dir.file(QStringLiteral("a.mno"));
    makeDb(db);
    sqlite3 *w = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db).constData(), &w, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(w, "BEGIN; DELETE FROM Rows;", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray j = ReadFileBytes(db + QStringLiteral("-journal"));
    ASSERT_FALSE(j.isEmpty());
    ASSERT_EQ(j.at(0), '\0');
    EXPECT_FALSE(DaoRemoveUnfinishedJournal(db));
    EXPECT_EQ(ReadFileBytes(db + QStringLiteral("-journal")), j);
    sqlite3_exec(w, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(w);
}

// Something put at the journal's name (or a log beside the file) between
// the function's look and its lock: never removed, followed or waited on.
TEST(DaoUnfinishedJournal, PlantSwappedInBetweenLookAndLock)
{
    struct Case {
        const char *name;
        bool needsRoot;
        std::function<void(const QString &db, const QString &victim)> plant;
        std::function<void(const QString &db, const QString &victim)> check;
    };
    const Case cases[] = {
        {"another user's file", true,
         [](const QString &db, const QString &) {
             const QString j = db + QStringLiteral("-journal");
             ::unlink(QFile::encodeName(j).constData());
             ASSERT_TRUE(PutOtherUsersFile(j, kUnfinished));
         },
         [](const QString &db, const QString &) {
             struct stat st {};
             ASSERT_EQ(::lstat(QFile::encodeName(db + QStringLiteral("-journal")).constData(), &st), 0)
                 << "another user's journal was removed";
             EXPECT_EQ(st.st_uid, kOtherUserId);
         }},
        {"link to a file of mine", false,
         [](const QString &db, const QString &victim) {
             const QString j = db + QStringLiteral("-journal");
             ::unlink(QFile::encodeName(j).constData());
             ASSERT_TRUE(QFile::link(victim, j));
         },
         [](const QString &db, const QString &victim) {
             EXPECT_TRUE(QFileInfo(db + QStringLiteral("-journal")).isSymLink()) << "the link was removed";
             EXPECT_EQ(ReadFileBytes(victim), kUnfinished);
         }},
        {"named pipe", false,
         [](const QString &db, const QString &) {
             const QString j = db + QStringLiteral("-journal");
             ::unlink(QFile::encodeName(j).constData());
             ASSERT_EQ(::mkfifo(QFile::encodeName(j).constData(), 0600), 0);
         },
         [](const QString &db, const QString &) {
             struct stat st {};
             ASSERT_EQ(::lstat(QFile::encodeName(db + QStringLiteral("-journal")).constData(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"hard link", false,
         [](const QString &db, const QString &victim) {
             const QString j = db + QStringLiteral("-journal");
             ::unlink(QFile::encodeName(j).constData());
             ASSERT_EQ(::link(QFile::encodeName(victim).constData(), QFile::encodeName(j).constData()), 0);
         },
         [](const QString &db, const QString &victim) {
             EXPECT_TRUE(exists(db + QStringLiteral("-journal"))) << "a file with another name was removed";
             EXPECT_EQ(ReadFileBytes(victim), kUnfinished);
         }},
        {"a log (-wal) of mine beside the file", false,
         [](const QString &db, const QString &) { WriteFileBytes(db + QStringLiteral("-wal"), QByteArray(100, 'w')); },
         [](const QString &db, const QString &) {
             // (The log itself is the engine's, as at every open: it takes
             // one of this user's beside the file as the file's own.)
             EXPECT_TRUE(exists(db + QStringLiteral("-journal"))) << "the journal beside a log was removed";
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !WhyNoOtherUser().empty())
            continue;
        TestDir dir;
        const QString db = dir.file(QStringLiteral("a.mno"));
        const QString victim = dir.file(QStringLiteral("victim"));
        makeDb(db);
        WriteFileBytes(victim, kUnfinished);
        WriteFileBytes(db + QStringLiteral("-journal"), kUnfinished);
        const QByteArray dbBytes = ReadFileBytes(db);
        {
            PipeWatchdog watchdog({db + QStringLiteral("-journal")});
            OpenHook hook(db, [&] { c.plant(db, victim); });
            DaoRemoveUnfinishedJournal(db);
        }
        c.check(db, victim);
        EXPECT_EQ(ReadFileBytes(db), dbBytes);
    }
}

// A second program begins a write (its journal not yet finished) between
// the function's look and its lock: its journal stays, and so does its
// write.
TEST(DaoUnfinishedJournal, SecondProgramBeginsAWriteBetweenLookAndLock)
{
    TestDir dir;
    const QString db = dir.file(QStringLiteral("a.mno"));
    makeDb(db);
    WriteFileBytes(db + QStringLiteral("-journal"), kUnfinished);
    QProcess writer;
    QByteArray journalThen;
    {
        OpenHook hook(db, [&] {
            writer.start(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sqlite3,sys\n"
                                         "c=sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                         "c.execute('BEGIN IMMEDIATE')\n"
                                         "c.execute('DELETE FROM Rows')\n"
                                         "print('written', flush=True)\n"
                                         "sys.stdin.readline()\n"
                                         "c.execute('ROLLBACK')\n"),
                          db});
            writer.waitForReadyRead(30000);
            journalThen = ReadFileBytes(db + QStringLiteral("-journal"));
        });
        EXPECT_FALSE(DaoRemoveUnfinishedJournal(db));
    }
    ASSERT_FALSE(journalThen.isEmpty());
    EXPECT_EQ(journalThen.at(0), '\0');
    EXPECT_EQ(ReadFileBytes(db + QStringLiteral("-journal")), journalThen) << "the live writer's journal was touched";
    writer.write("\n");
    writer.closeWriteChannel();
    writer.waitForFinished(30000);
}

// The folder's link swapped to another folder as the engine opens the file
// looked at, where a live writer's journal (its header not yet finished)
// stands at the same name: the other folder is never touched.
TEST(DaoUnfinishedJournal, AFolderLinkSwappedMeanwhileLeadsNowhereElse)
{
    TestDir dir;
    const QString a = dir.file(QStringLiteral("A")), b = dir.file(QStringLiteral("B"));
    ASSERT_TRUE(QDir().mkpath(a));
    ASSERT_TRUE(QDir().mkpath(b));
    const QString link = dir.file(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(a, link));
    makeDb(a + QStringLiteral("/a.mno"));
    makeDb(b + QStringLiteral("/a.mno"));
    WriteFileBytes(a + QStringLiteral("/a.mno-journal"), kUnfinished);
    sqlite3 *w = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(b + QStringLiteral("/a.mno")).constData(), &w, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(w, "BEGIN; DELETE FROM Rows;", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray j = ReadFileBytes(b + QStringLiteral("/a.mno-journal"));
    ASSERT_FALSE(j.isEmpty());
    ASSERT_EQ(j.at(0), '\0');
    {
        OpenHook hook(QFileInfo(a).canonicalFilePath() + QStringLiteral("/a.mno"), [&] {
            ASSERT_EQ(::unlink(QFile::encodeName(link).constData()), 0);
            ASSERT_TRUE(QFile::link(b, link));
        });
        EXPECT_TRUE(DaoRemoveUnfinishedJournal(link + QStringLiteral("/a.mno")));
    }
    EXPECT_FALSE(exists(a + QStringLiteral("/a.mno-journal")));
    EXPECT_EQ(ReadFileBytes(b + QStringLiteral("/a.mno-journal")), j) << "the live writer's journal was touched";
    sqlite3_exec(w, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(w);
}

} // namespace unfinished_journal
