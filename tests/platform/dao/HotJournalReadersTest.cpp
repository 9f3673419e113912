// SPDX-License-Identifier: GPL-3.0-or-later
// The program's read-only readers of a company file whose last write was
// killed: each reads, copies or packs the file as last committed; where the
// journal cannot be rolled back (the folder refuses writes), none calls the
// file damaged, none goes on without a word, and the file stays as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "cashflow/PlwTables.h"
#include "company/BackupRestore.h"
#include "company/CompanySession.h"
#include "dbschema/TableCopier.h"
#include "platform/cabinet/Cabinet.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/KilledWrite.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

const char kCompanyWriteEnv[] = "TAVRO_TEST_KILLED_COMPANY_WRITE";

// A write of the company file killed half-way (WriteUntilKilled): the
// company record emptied.
const bool kCompanyWriter = RegisterKilledWriter(kCompanyWriteEnv, [](const QString &file) {
    WriteUntilKilled(file, QStringLiteral("UPDATE \"基本情報H\" SET Data = zeroblob(length(Data))"));
});

// The company name of a company file's record, with how far it was read.
QString recordOf(const QString &file)
{
    CompanyInfo rec{};
    const CompanyRecordRead read = ReadCompanyRecord(file, &rec);
    return QStringLiteral("%1 %2").arg(int(read)).arg(sjis::decode(rec.companyName, 41));
}

// The record of the one company file packed in a cabinet.
QString recordInCabinet(const QString &cabinet, const QString &folder)
{
    CCabinet cab({}, 0);
    if (!cab.ExtractCabinet(cabinet, folder))
        return QStringLiteral("no cabinet: ") + cabinet;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.ma1")}, QDir::Files);
    return files.size() == 1 ? recordOf(QDir(folder).filePath(files.first())) : QStringLiteral("no company file");
}

class HotJournalReaders : public ::testing::Test {
public:
    void SetUp() override
    {
        ResetSession();
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        folder = dir.file(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override { ResetSession(); }
    // A company file of its own for each reader, its last write killed.
    void killedCompany(int n) { copyKilled(n, killedTemplate(false)); }
    // The same, the file damaged before the write (an index whose pages
    // no table owns any more), as the journal cannot undo.
    void killedDamagedCompany(int n) { copyKilled(n, killedTemplate(true)); }

    // What one killed write left: the company file, the journal of the
    // unfinished transaction and the lock file, none of which names the
    // file. The write is killed once per program for each kind and every
    // reader gets a copy of what it left, so that each reads a file of its
    // own without the test program being started as a writer each time.
    struct Killed {
        QString folder;
        QString title;
        QString committed;
    };
    const Killed &killedTemplate(bool damaged)
    {
        static TestDir kept;
        static std::optional<Killed> made[2];
        std::optional<Killed> &k = made[damaged ? 1 : 0];
        if (!k) {
            Killed out;
            out.folder = kept.path();
            out.title = damaged ? QStringLiteral("damaged") : QStringLiteral("killed");
            const QString base = MakeCompanyFile(out.folder, out.title);
            const QString file = base + QStringLiteral(".ma1");
            if (damaged) {
                DaoDatabase db;
                db.Open(file);
                db.ExecuteRaw(QStringLiteral("CREATE TABLE Lost (x TEXT)"));
                db.ExecuteRaw(QStringLiteral("CREATE INDEX LostX ON Lost (x)"));
                db.BeginTrans();
                for (int i = 0; i < 300; ++i)
                    db.ExecuteRaw(QStringLiteral("INSERT INTO Lost VALUES (?)"), {QString(200, QChar(u'a' + i % 26))});
                db.CommitTrans();
                db.ExecuteRaw(QStringLiteral("PRAGMA writable_schema=ON"));
                db.ExecuteRaw(QStringLiteral("DELETE FROM sqlite_master WHERE name = 'LostX'"));
            }
            out.committed = recordOf(file);
            EXPECT_TRUE(damaged || out.committed.endsWith(QStringLiteral("株式会社テスト")));
            const QByteArray before = ReadFileBytes(file);
            const ::testing::AssertionResult killed =
                KillWriterMidWrite(kCompanyWriteEnv, file, file + QStringLiteral("-journal"));
            EXPECT_TRUE(killed);
            const bool written = damaged || ReadFileBytes(file) != before;
            EXPECT_TRUE(written) << "the kill came before the file was written";
            // Nothing to copy after a failed kill: each reader's test fails.
            k = killed && written ? out : Killed{};
        }
        return *k;
    }
    void copyKilled(int n, const Killed &killed)
    {
        ASSERT_FALSE(killed.folder.isEmpty()) << "the write was not killed";
        title = QStringLiteral("会社%1").arg(n);
        base = QDir(folder).filePath(title);
        file = base + QStringLiteral(".ma1");
        committed = killed.committed;
        const QString from = killed.title + QStringLiteral(".ma1");
        for (const QString &name : QDir(killed.folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!name.startsWith(from))
                continue;
            ASSERT_TRUE(QFile::copy(QDir(killed.folder).filePath(name), file + name.mid(from.size()))) << name.toStdString();
        }
        ASSERT_TRUE(QFile::exists(file + QStringLiteral("-journal")));
    }
    // The lock file names another computer as a holder; the file and its
    // journal are kept as that holder left them.
    void holdElsewhere()
    {
        WriteFileBytes(file + QStringLiteral(".lock"), "OTHERPC\t4242\tS\t77\n");
        torn = ReadFileBytes(file);
        journal = ReadFileBytes(file + QStringLiteral("-journal"));
    }
    bool leftToItsHolder() const
    {
        return ReadFileBytes(file) == torn && ReadFileBytes(file + QStringLiteral("-journal")) == journal;
    }
    // A new folder for what a reader writes.
    QString scratch(const QString &name)
    {
        const QString path = dir.file(title + u'-' + name);
        QDir().mkpath(path);
        return path;
    }

    TestDir dir;
    QString folder;
    QString title;
    QString base;
    QString file;
    QString committed; // the record as last committed
    QByteArray torn;    // the file and the journal as the holder left them
    QByteArray journal;
};

// One reader: what it read, copied or packed, summed up as the record it
// holds, and whether it ended well.
struct Reader {
    const char *name;
    std::function<QString(HotJournalReaders &t, bool *ok)> read;
};

const Reader kReaders[] = {
    {"company record", [](HotJournalReaders &t, bool *ok) {
         const QString r = recordOf(t.file);
         *ok = r.startsWith(QString::number(int(CompanyRecordRead::Complete)));
         return r;
     }},
    {"automatic backup at close", [](HotJournalReaders &t, bool *ok) {
         AppData().m_strEndBackupDir = t.scratch(QStringLiteral("backup"));
         *ok = AutoBackup(t.base);
         return recordInCabinet(AppData().m_strEndBackupDir + u'/' + t.title + QStringLiteral("_償却_1.cab"),
                                t.scratch(QStringLiteral("unpacked")));
     }},
    {"backup wizard", [](HotJournalReaders &t, bool *ok) {
         const QDateTime when(QDate(2026, 12, 16), QTime(3, 0));
         const QString out = t.scratch(QStringLiteral("wizard"));
         *ok = BackupToCabinet(out, t.base, when) == 1;
         return recordInCabinet(out + u'/' + BackupCabinetName(t.title, when), t.scratch(QStringLiteral("unpacked")));
     }},
    {"table copy", [](HotJournalReaders &t, bool *ok) {
         const QString copy = MakeCompanyFile(t.scratch(QStringLiteral("copy")), QStringLiteral("写し")) + QStringLiteral(".ma1");
         CTableCopier copier;
         *ok = copier.OpenFiles(t.file, copy, CompanyConnectString()) == 1 &&
               copier.CopyTable(QStringLiteral("基本情報H")) == 1;
         copier.Close();
         // The new file's own record names the same company: only a copy counts.
         return *ok ? recordOf(copy) : QStringLiteral("nothing copied");
     }},
    {"cash-flow tables", [](HotJournalReaders &t, bool *ok) {
         PlwReadScope scope(t.file);
         DaoDatabase own;
         try {
             DaoDatabase &db = PlwReadDatabase(t.file, own);
             const QByteArray head = db.QueryValue(QStringLiteral("SELECT Data FROM [基本情報H]")).toByteArray();
             *ok = true;
             CompanyInfo rec{};
             std::memcpy(&rec, head.constData(), size_t(std::min<qsizetype>(head.size(), CompanyInfo::kHeadSize)));
             return QStringLiteral("%1 %2").arg(int(CompanyRecordRead::Complete)).arg(sjis::decode(rec.companyName, 41));
         } catch (const DaoException &e) {
             *ok = false;
             return e.description();
         }
     }},
};

// Runs a reader that is to fail: it does not end well, reads nothing of
// the last commit, and what it told is returned (its message boxes; the
// cash-flow loaders report the error under their own code, returned as
// what they read).
QStringList toldByAFailedRead(const Reader &r, HotJournalReaders &t)
{
    ScriptedMessageBoxes boxes;
    bool ok = true;
    const QString read = r.read(t, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(read, t.committed);
    QStringList told;
    for (const auto &b : boxes.shown())
        told << b.text;
    if (QString::fromLatin1(r.name) == QLatin1String("cash-flow tables"))
        told << read;
    return told;
}

} // namespace

TEST_F(HotJournalReaders, EachReadsTheLastCommit)
{
    for (const Reader &r : kReaders) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(killedCompany(int(&r - kReaders)));
        ScriptedMessageBoxes boxes;
        bool ok = false;
        EXPECT_EQ(r.read(*this, &ok), committed);
        EXPECT_TRUE(ok);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal")));
    }
}

// Where the journal cannot be rolled back, each reader says so once, naming
// the file and never calling it damaged, and writes nothing.
TEST_F(HotJournalReaders, EachTellsWhereTheWriteCannotBeUndone)
{
    for (const Reader &r : kReaders) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(killedCompany(int(&r - kReaders)));
        const QByteArray torn = ReadFileBytes(file);
        FrozenFolder frozen(folder);
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        const QStringList told = toldByAFailedRead(r, *this);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().contains(file)) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("中断"))) << told.first().toStdString();
        EXPECT_FALSE(told.first().contains(QStringLiteral("破損"))) << told.first().toStdString();
        EXPECT_TRUE(ReadFileBytes(file) == torn);
        EXPECT_TRUE(QFile::exists(file + QStringLiteral("-journal")));
    }
}

// The same beside a file another computer holds (its lock file names that
// computer): the journal may belong to a write still under way there, so
// file and journal are left as they are, and each reader reads, copies or
// packs the last commit from a private copy of both.
TEST_F(HotJournalReaders, EachReadsTheLastCommitOfAFileAnotherComputerHolds)
{
    for (const Reader &r : kReaders) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(killedCompany(int(&r - kReaders)));
        holdElsewhere();
        ScriptedMessageBoxes boxes;
        bool ok = false;
        EXPECT_EQ(r.read(*this, &ok), committed);
        EXPECT_TRUE(ok);
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown()[0].text.toStdString() : std::string());
        EXPECT_TRUE(leftToItsHolder());
    }
}

// Where the copy of file and journal does not hold together once rolled
// back (here the file was damaged before), each reader says so once,
// naming the file, and reads, copies or packs nothing of it.
TEST_F(HotJournalReaders, EachRefusesALastCommitThatDoesNotHoldTogether)
{
    for (const Reader &r : kReaders) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(killedDamagedCompany(int(&r - kReaders)));
        holdElsewhere();
        const QStringList told = toldByAFailedRead(r, *this);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        // The file and the computer are named, and the damaged copy is
        // blamed, not a write in progress.
        EXPECT_TRUE(told.first().contains(QStringLiteral("ファイル '%1' を読み込めませんでした。").arg(file)))
            << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("'OTHERPC'のコンピューター"))) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("最後に保存された状態のコピーが壊れています")))
            << told.first().toStdString();
        EXPECT_FALSE(told.first().contains(QStringLiteral("書き込み中"))) << told.first().toStdString();
        EXPECT_TRUE(leftToItsHolder());
    }
}
