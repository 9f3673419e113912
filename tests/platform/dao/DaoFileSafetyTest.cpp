// SPDX-License-Identifier: GPL-3.0-or-later
// What the layer does to a file it only opens, and the copy of a file that
// another program is writing.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"
#include "support/VanishingPlant.h"

namespace {

int catalogTables(DaoDatabase &db)
{
    return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'MSysTavro%'")).toInt();
}

// A database of another program: plain SQLite, no catalog.
void makeForeignFile(const QString &path)
{
    DaoDatabase db;
    db.Create(path);
    db.ExecuteRaw(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO notes (text) VALUES ('kept')"));
}

// What was opened, made or changed in a folder while the watch lived:
// one "name: what" per event.
class FolderWatch {
public:
    explicit FolderWatch(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                      IN_OPEN | IN_CREATE | IN_MODIFY | IN_MOVED_TO),
                  0);
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    QStringList seen() const
    {
        QStringList events;
        alignas(struct inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (const char *at = buffer; at < buffer + n;) {
                const auto *e = reinterpret_cast<const struct inotify_event *>(at);
                const char *what = (e->mask & IN_CREATE)   ? "made"
                                   : (e->mask & IN_MODIFY) ? "written"
                                   : (e->mask & IN_OPEN)   ? "opened"
                                                           : "moved in";
                events << QStringLiteral("%1: %2").arg(QFile::decodeName(e->len ? e->name : ""), QLatin1String(what));
                at += sizeof(struct inotify_event) + e->len;
            }
        }
        return events;
    }

private:
    int m_fd;
};

// While alive, the engine asks for its files without O_NOFOLLOW, as builds
// of it that leave links to the program do: whatever it asks is still
// opened through the program's rule, which must refuse a link at a
// companion by itself.
class EngineFollowingLinks {
public:
    EngineFollowingLinks()
    {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        ruled() = reinterpret_cast<Open>(vfs->xGetSystemCall(vfs, "open"));
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(openFollowing));
    }
    ~EngineFollowingLinks()
    {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(ruled()));
    }
    EngineFollowingLinks(const EngineFollowingLinks &) = delete;
    EngineFollowingLinks &operator=(const EngineFollowingLinks &) = delete;

private:
    using Open = int (*)(const char *, int, int);
    static Open &ruled()
    {
        static Open open = nullptr;
        return open;
    }
    static int openFollowing(const char *path, int flags, int mode) { return ruled()(path, flags & ~O_NOFOLLOW, mode); }
};

} // namespace

// Opening, even for writing and exclusively, and reading the schema change
// nothing in the file; the catalog comes with the first change of the
// schema and goes again when that change is rolled back.
TEST(DaoFileSafety, OpeningWritesNothing)
{
    TestDir dir;
    const QString empty = dir.file(QStringLiteral("empty.ma1"));
    WriteFileBytes(empty, QByteArray());
    const QString foreign = dir.file(QStringLiteral("foreign.ma1"));
    makeForeignFile(foreign);
    for (const QString &path : {empty, foreign}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = ReadFileBytes(path);
        for (bool exclusive : {true, false}) {
            DaoDatabase db;
            db.Open(path, exclusive, false);
            db.GetTableNames();
            EXPECT_FALSE(db.TableExists(QStringLiteral("Version")));
            EXPECT_EQ(catalogTables(db), 0);
        }
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
    }

    DaoDatabase db;
    db.Open(foreign);
    DaoFieldInfo money;
    money.name = QStringLiteral("amount");
    money.type = dbCurrency;
    money.size = DaoTypeSize(dbCurrency, 0);
    money.attributes = dbFixedField;
    db.BeginTrans();
    db.CreateTable(QStringLiteral("ledger"), {money});
    EXPECT_EQ(catalogTables(db), 2);
    db.Rollback();
    EXPECT_EQ(catalogTables(db), 0);
    EXPECT_FALSE(db.TableExists(QStringLiteral("ledger")));
    db.CreateTable(QStringLiteral("ledger"), {money});
    db.Close();
    db.Open(foreign, false, true);
    EXPECT_EQ(db.GetFields(QStringLiteral("ledger")).value(0).type, dbCurrency);
}

// A copy taken while a write is under way, with part of it already in the
// file: with its journal the copy opens at the last commit and is sound;
// the file alone holds rows of both states.
TEST(DaoFileSafety, CopyWithJournalOpensAtTheLastCommit)
{
    TestDir dir;
    const QString path = dir.file(QStringLiteral("company.ma1"));
    {
        DaoDatabase db;
        db.Create(path);
        db.ExecuteRaw(QStringLiteral("CREATE TABLE rows (n INTEGER, text TEXT)"));
        db.BeginTrans();
        for (int i = 0; i < 500; ++i)
            db.ExecuteRaw(QStringLiteral("INSERT INTO rows VALUES (?, ?)"), {i, QString(300, u'a')});
        db.CommitTrans();
    }
    const QString withJournal = dir.file(QStringLiteral("copy.ma1"));
    const QString fileOnly = dir.file(QStringLiteral("bare.ma1"));
    {
        DaoDatabase writer;
        writer.Open(path);
        writer.ExecuteRaw(QStringLiteral("PRAGMA cache_size=2"));
        writer.BeginTrans();
        writer.ExecuteRaw(QStringLiteral("UPDATE rows SET text = ?"), {QString(300, u'b')});
        ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));
        QString error;
        ASSERT_TRUE(DaoDatabase::CopyWithJournal(path, withJournal, &error)) << error.toStdString();
        ASSERT_TRUE(QFile::copy(path, fileOnly));
        writer.Rollback();
    }
    {
        DaoDatabase bare;
        bare.Open(fileOnly);
        EXPECT_GT(bare.QueryValue(QStringLiteral("SELECT COUNT(*) FROM rows WHERE text LIKE 'b%'")).toInt(), 0)
            << "the write reached the file before its commit";
    }
    DaoDatabase copy;
    copy.Open(withJournal, true, false);
    EXPECT_EQ(copy.QueryValue(QStringLiteral("SELECT COUNT(*) FROM rows WHERE text LIKE 'a%'")).toInt(), 500);
    EXPECT_TRUE(copy.CheckIntegrity().isEmpty());
    copy.Close();
    EXPECT_FALSE(QFile::exists(withJournal + QStringLiteral("-journal")));

    // A copy of a missing file fails and leaves nothing behind.
    QString error;
    EXPECT_FALSE(DaoDatabase::CopyWithJournal(dir.file(QStringLiteral("none.ma1")), dir.file(QStringLiteral("x.ma1")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("x.ma1"))));
}

// Pages that no table owns are what the engine's check reports.
TEST(DaoFileSafety, CheckIntegrityNamesWhatIsWrong)
{
    TestDir dir;
    const QString path = dir.file(QStringLiteral("company.ma1"));
    DaoDatabase db;
    db.Create(path);
    db.ExecuteRaw(QStringLiteral("CREATE TABLE lost (x TEXT)"));
    db.ExecuteRaw(QStringLiteral("CREATE INDEX lost_x ON lost (x)"));
    db.BeginTrans();
    for (int i = 0; i < 300; ++i)
        db.ExecuteRaw(QStringLiteral("INSERT INTO lost VALUES (?)"), {QString(200, QChar(u'a' + i % 26))});
    db.CommitTrans();
    EXPECT_TRUE(db.CheckIntegrity().isEmpty());
    db.ExecuteRaw(QStringLiteral("PRAGMA writable_schema=ON"));
    db.ExecuteRaw(QStringLiteral("DELETE FROM sqlite_master WHERE name = 'lost_x'"));
    db.Close();
    db.Open(path);
    const QStringList problems = db.CheckIntegrity();
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(problems.first().contains(QStringLiteral("never used"))) << problems.first().toStdString();
}

// A new database that cannot be opened once made (something stands at its
// lock file's name), or whose journal's name holds what is not this
// user's journal, is refused and leaves no empty file behind: the next
// try makes it whole. What stood there is left as it was.
TEST(DaoFileSafety, ACreateThatCannotOpenLeavesNothing)
{
    struct Case {
        const char *name;
        const char *suffix; // where the obstacle stands
        bool fifo;          // a named pipe, else a folder
    };
    const Case cases[] = {
        {"folder at the lock file", ".lock", false},
        {"pipe at the lock file", ".lock", true},
        {"folder at the journal", "-journal", false},
        {"pipe at the journal", "-journal", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const QString path = dir.file(QStringLiteral("new.ma1"));
        const QString obstacle = path + QLatin1String(c.suffix);
        const QByteArray name = QFile::encodeName(obstacle);
        ASSERT_EQ(c.fifo ? ::mkfifo(name.constData(), 0600) : ::mkdir(name.constData(), 0700), 0);
        {
            PipeWatchdog watchdog({obstacle});
            DaoDatabase db;
            EXPECT_THROW(db.Create(path), DaoException);
        }
        EXPECT_FALSE(QFile::exists(path));
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        EXPECT_EQ(c.fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode), true);
        // Once the way is clear, the same name is made whole.
        ASSERT_EQ(c.fifo ? ::unlink(name.constData()) : ::rmdir(name.constData()), 0);
        DaoDatabase db;
        db.Create(path);
        EXPECT_TRUE(db.IsOpen());
    }
}

// Another user puts a link at a companion's name after the open has looked
// there and found nothing, the moment the engine asks for the companion,
// and the engine itself would follow it: the open or the write that meets
// it fails, and what the link points at (a file of this user's elsewhere,
// or a name where nothing is yet) is never opened, written or made through
// it. The company file stays as it was.
TEST(DaoFileSafety, ALinkPutAtACompanionAfterTheOpenLookedIsNeverFollowed)
{
    struct Case {
        const char *name;
        const char *suffix;
        bool targetExists;
    };
    const Case cases[] = {
        {"a link at the journal to a file", "-journal", true},
        {"a link at the journal to nothing yet", "-journal", false},
        {"a link at the log to a file", "-wal", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const QString path = dir.file(QStringLiteral("company.ma1"));
        {
            DaoDatabase db;
            db.Create(path);
            db.ExecuteRaw(QStringLiteral("CREATE TABLE kept (n INTEGER)"));
            db.ExecuteRaw(QStringLiteral("INSERT INTO kept VALUES (1)"));
        }
        const QByteArray stored = ReadFileBytes(path);
        const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        const QString target = elsewhere + QStringLiteral("/victim");
        const QByteArray victim("this user's own file, not a journal\n");
        if (c.targetExists)
            WriteFileBytes(target, victim);
        const QString at = path + QLatin1String(c.suffix);
        QStringList seen;
        bool failed = false;
        {
            FolderWatch watch(elsewhere);
            EngineFollowingLinks following;
            VanishingPlant plant(at, VanishingPlant::Link, 1000, target);
            try {
                DaoDatabase db;
                db.Open(path);
                db.ExecuteRaw(QStringLiteral("INSERT INTO kept VALUES (2)"));
            } catch (const DaoException &) {
                failed = true;
            }
            EXPECT_GT(plant.planted(), 0) << "nothing asked for " << c.suffix;
            seen = watch.seen();
        }
        EXPECT_TRUE(failed) << "the engine went on past a link at " << c.suffix;
        EXPECT_EQ(seen, QStringList()) << "through the link";
        if (c.targetExists)
            EXPECT_TRUE(ReadFileBytes(target) == victim) << "written through the link";
        else
            EXPECT_FALSE(QFile::exists(target)) << "made through the link";
        EXPECT_TRUE(ReadFileBytes(path) == stored) << "the company file was written";
    }
}
