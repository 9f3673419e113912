// SPDX-License-Identifier: GPL-3.0-or-later
// A read-only open of a file whose last write was killed: the file is read
// as its last commit left it (the journal rolled back first, leaving no lock
// file or holder behind), and where the journal cannot be rolled back the
// open says so, naming the file, and leaves it as it is.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/file/Leftovers.h"
#include "platform/oserror/OsErrorText.h"
#include "support/FileGrowthLimit.h"
#include "support/KilledWrite.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

const char kWriterEnv[] = "TAVRO_TEST_KILLED_DAO_WRITE";

// The writer: one transaction changes every row, with so small a page
// cache that changed pages go to the file before the commit, and is killed
// there. The file is then half written, its journal holding the old pages.
const bool kWriter = RegisterKilledWriter(kWriterEnv, [](const QString &path) {
    DaoDatabase db;
    db.Open(path);
    db.ExecuteRaw(QStringLiteral("PRAGMA cache_size=4"));
    db.BeginTrans();
    db.ExecuteRaw(QStringLiteral("UPDATE Rows SET Text = 'changed ' || Text"));
    KilledWriterReady();
});

const char kRecoveryEnv[] = "TAVRO_TEST_KILLED_DAO_RECOVERY";

// A read-only open that rolls the journal back, killed half-way through
// the rollback: at its first write past the middle of the file.
const bool kRecovery = RegisterKilledWriter(kRecoveryEnv, [](const QString &path) {
    KillWriterPastOffset(QFileInfo(path).size() / 2);
    DaoDatabase db;
    db.Open(path, false, true);
});

const char kCopyReadEnv[] = "TAVRO_TEST_KILLED_DAO_COPY_READ";

// A read-only open of a file another computer holds, killed while it
// writes its private copy of the file: at its first write past the middle
// of the file.
const bool kCopyRead = RegisterKilledWriter(kCopyReadEnv, [](const QString &path) {
    KillWriterPastOffset(QFileInfo(path).size() / 2);
    DaoDatabase db;
    db.Open(path, false, true);
});

// Every text in order, as one.
QString allTexts(DaoDatabase &db)
{
    return db.QueryValue(QStringLiteral("SELECT group_concat(Text, '|') FROM (SELECT Text FROM Rows ORDER BY ID)"))
        .toString();
}

class DaoHotJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = dir.file(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // A file of the given name whose rewrite of every row was killed.
    void killedWrite(const QString &name)
    {
        path = folder + u'/' + name;
        DaoDatabase db;
        db.Create(path);
        db.ExecuteRaw(QStringLiteral("CREATE TABLE Rows (ID INTEGER PRIMARY KEY, Text TEXT)"));
        db.BeginTrans();
        for (int i = 0; i < 2000; ++i)
            db.ExecuteRaw(QStringLiteral("INSERT INTO Rows (Text) VALUES (?)"),
                          {QStringLiteral("row %1 ").arg(i) + QString(150, u'x')});
        db.CommitTrans();
        committed = allTexts(db);
        db.Close();
        const QByteArray before = ReadFileBytes(path);
        ASSERT_TRUE(KillWriterMidWrite(kWriterEnv, path, journal()));
        // The kill came after changed pages reached the file.
        ASSERT_NE(ReadFileBytes(path), before);
    }
    QString journal() const { return path + QStringLiteral("-journal"); }
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    TestDir dir;
    QString folder;
    QString path;
    QString committed;
};

} // namespace

TEST_F(DaoHotJournal, ReadOnlyOpenReadsTheLastCommit)
{
    struct Case {
        const char *name;
        bool exclusive;
    } cases[] = {{"shared", false}, {"exclusive", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".ma1");
        ASSERT_NO_FATAL_FAILURE(killedWrite(name));
        DaoDatabase db;
        ASSERT_NO_THROW(db.Open(path, c.exclusive, true));
        EXPECT_EQ(allTexts(db), committed);
        EXPECT_EQ(db.CheckIntegrity(), QStringList());
        EXPECT_FALSE(db.CanUpdate());
        db.Close();
        // Nothing of the rollback stays: no journal, no lock file.
        EXPECT_FALSE(files().contains(name + QStringLiteral("-journal")));
        EXPECT_FALSE(files().contains(name + QStringLiteral(".lock")));
    }
    EXPECT_EQ(files(), (QStringList{QStringLiteral("exclusive.ma1"), QStringLiteral("shared.ma1")}));
}

TEST_F(DaoHotJournal, AFolderThatRefusesWritesIsToldAndLeftAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(killedWrite(QStringLiteral("会社.ma1")));
    const QByteArray torn = ReadFileBytes(path);
    const QByteArray journalBytes = ReadFileBytes(journal());
    {
        FrozenFolder frozen(folder);
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        DaoDatabase db;
        try {
            db.Open(path, false, true);
            ADD_FAILURE() << "a half-written file was opened";
        } catch (const DaoException &e) {
            EXPECT_EQ(e.code(), DaoError::InterruptedWrite) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("中断"))) << e.description().toStdString();
            EXPECT_FALSE(e.description().contains(QStringLiteral("破損")));
        }
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(ReadFileBytes(path), torn);
        EXPECT_EQ(ReadFileBytes(journal()), journalBytes);
    }
    // Once the folder takes writes again, the same open reads the last commit.
    DaoDatabase db;
    db.Open(path, false, true);
    EXPECT_EQ(allTexts(db), committed);
    db.Close();
    EXPECT_EQ(files(), QStringList{QStringLiteral("会社.ma1")});
}

// Compaction reads its source through a read-only open: the copy is of the
// last commit.
TEST_F(DaoHotJournal, CompactionCopiesTheLastCommit)
{
    ASSERT_NO_FATAL_FAILURE(killedWrite(QStringLiteral("会社.ma1")));
    const QString copy = dir.file(QStringLiteral("copy.ma1"));
    DaoDatabase::CompactDatabase(path, copy);
    DaoDatabase db;
    db.Open(copy, false, true);
    EXPECT_EQ(allTexts(db), committed);
}

// The rollback itself killed half-way: the journal stays, and the next
// read-only open finishes the rollback and reads the last commit.
TEST_F(DaoHotJournal, ARollbackKilledHalfWayIsFinishedByTheNextOpen)
{
    ASSERT_NO_FATAL_FAILURE(killedWrite(QStringLiteral("会社.ma1")));
    const QByteArray torn = ReadFileBytes(path);
    ASSERT_TRUE(KillWriterMidWrite(kRecoveryEnv, path, journal(), KillWhen::WriterGrowsFile));
    ASSERT_NE(ReadFileBytes(path), torn) << "the rollback was killed before it wrote";
    DaoDatabase db;
    db.Open(path, false, true);
    EXPECT_EQ(allTexts(db), committed);
    EXPECT_EQ(db.CheckIntegrity(), QStringList());
    db.Close();
    EXPECT_EQ(files(), QStringList{QStringLiteral("会社.ma1")});
}

// A journal beside a file another computer holds may belong to that
// computer's write still under way (its engine's locks may not be seen
// here): a read-only open leaves the file and the journal to it and reads
// the last commit from a private copy of both, which goes with the
// connection.
TEST_F(DaoHotJournal, AFileAnotherComputerHoldsIsReadFromACopyOfItsLastCommit)
{
    ASSERT_NO_FATAL_FAILURE(killedWrite(QStringLiteral("会社.ma1")));
    WriteFileBytes(path + QStringLiteral(".lock"), "OTHERPC\t4242\tS\t77\n");
    const QByteArray torn = ReadFileBytes(path);
    const QByteArray journalBytes = ReadFileBytes(journal());
    QString copyFolder;
    {
        DaoDatabase db;
        ASSERT_NO_THROW(db.Open(path, false, true));
        EXPECT_EQ(allTexts(db), committed);
        EXPECT_EQ(db.CheckIntegrity(), QStringList());
        EXPECT_EQ(db.GetName(), path);
        ASSERT_FALSE(db.CommittedCopy().isEmpty());
        EXPECT_EQ(QFileInfo(db.CommittedCopy()).fileName(), QStringLiteral("会社.ma1"));
        copyFolder = QFileInfo(db.CommittedCopy()).absolutePath();
        EXPECT_NE(copyFolder, folder);
    }
    EXPECT_FALSE(QFileInfo::exists(copyFolder));
    EXPECT_TRUE(ReadFileBytes(path) == torn);
    EXPECT_TRUE(ReadFileBytes(journal()) == journalBytes);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("会社.ma1"), QStringLiteral("会社.ma1-journal"),
                                    QStringLiteral("会社.ma1.lock")}));
}

// That read killed half-way through its copy: the file and the journal are
// still as their holder left them, the half-made copy is the program's own
// leftover that the next start removes, and the next read reads the last
// commit.
TEST_F(DaoHotJournal, AReadFromACopyKilledHalfWayLeavesTheFileToItsHolder)
{
    ASSERT_NO_FATAL_FAILURE(killedWrite(QStringLiteral("会社.ma1")));
    WriteFileBytes(path + QStringLiteral(".lock"), "OTHERPC\t4242\tS\t77\n");
    const QByteArray torn = ReadFileBytes(path);
    const QByteArray journalBytes = ReadFileBytes(journal());
    const QString temp = dir.file(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QByteArray tempBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp));
    const bool killed = KillWriterMidWrite(kCopyReadEnv, path, journal(), KillWhen::WriterGrowsFile);
    qputenv("TMPDIR", tempBefore);
    ASSERT_TRUE(killed);
    EXPECT_TRUE(ReadFileBytes(path) == torn);
    EXPECT_TRUE(ReadFileBytes(journal()) == journalBytes);
    const QStringList left = QDir(temp).entryList({QStringLiteral("tavro-read-*")}, QDir::Dirs);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(RemoveWorkFolderLeftovers(temp), left);
    DaoDatabase db;
    db.Open(path, false, true);
    EXPECT_EQ(allTexts(db), committed);
}

// A file whose last write was killed, read under a file-size limit
// (ulimit -f) below the file's size: pages past the limit could not be put
// back, so nothing is put back. The
// open names the limit as the cause and what to change, not the rights of
// the file and folder; file and journal stay as they were, and with the
// limit lifted the last commit is read.
TEST_F(DaoHotJournal, AFilePastTheSizeLimitIsToldWithTheLimitAndLeftAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(killedWrite(QStringLiteral("会社.ma1")));
    const QByteArray torn = ReadFileBytes(path);
    const QByteArray journalBytes = ReadFileBytes(journal());
    const qint64 limit = torn.size() / 2;
    {
        FileGrowthLimit small{rlim_t(limit)};
        DaoDatabase db;
        try {
            db.Open(path, false, true);
            ADD_FAILURE() << "the torn file was read";
        } catch (const DaoException &e) {
            EXPECT_EQ(e.code(), DaoError::InterruptedWrite);
            const QString text = e.description();
            EXPECT_TRUE(text.contains(path)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("ファイルサイズの上限: %1 バイト")
                                          .arg(QLocale(QLocale::Japanese).toString(limit))))
                << text.toStdString();
            EXPECT_TRUE(text.contains(OsErrorText(EFBIG))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("SQLite"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("フォルダーに書き込みできるように"))) << text.toStdString();
        }
    }
    EXPECT_TRUE(ReadFileBytes(path) == torn);
    EXPECT_TRUE(ReadFileBytes(journal()) == journalBytes);
    DaoDatabase db;
    db.Open(path, false, true);
    EXPECT_EQ(allTexts(db), committed);
}
