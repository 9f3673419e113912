// SPDX-License-Identifier: GPL-3.0-or-later
// What stands beside a company file where the journal of an interrupted
// write belongs, as the company open meets it: a journal another user left
// in a shared folder, who may not write the company (or whom this user
// cannot clean up after), is never played into the file; a pipe, a link or
// a link to nothing there is neither waited on nor followed. The company
// opens read-only after one question that names the journal and whose it
// is, and the file stays byte for byte as it was. A lock file another
// program keeps locked makes the open ask the same question, naming the
// lock, instead of waiting for good.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "company/CompanySession.h"
#include "platform/dao/DaoBusyTimeout.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/file/OwnedPath.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/ChildRun.h"
#include "support/CompanyFixture.h"
#include "support/KilledWrite.h"
#include "support/OpenCompany.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

// Named, not anonymous: the test files of a program are compiled as one.
namespace journal_safety {

const QString kTitle = QStringLiteral("会社");
const QString kAsk = QStringLiteral("\n\n読み込み専用でオープンしますか？");
constexpr int kAssets = 300;

const char kForgerEnv[] = "TAVRO_TEST_JOURNAL_FORGER";
const char kOpenerEnv[] = "TAVRO_TEST_JOURNAL_OTHER_OPENER";
const char kFolderEnv[] = "TAVRO_TEST_JOURNAL_FOLDER";

QByteArray oneLine(QString text)
{
    return text.replace(u'\n', QStringLiteral("\\n")).toUtf8();
}

QString assetName(const QString &prefix, int id)
{
    return QStringLiteral("%1%2").arg(prefix).arg(id, 3, 10, QChar(u'0'));
}

// The names of the file's assets, in order, as one text.
QString assetNames(const QString &file)
{
    DaoDatabase db;
    db.Open(file, false, true);
    return db.QueryValue(QStringLiteral("SELECT group_concat(資産名, ',') FROM (SELECT 資産名 FROM Assets ORDER BY ID)"))
        .toString();
}

QString allAssetNames(const QString &prefix)
{
    QStringList names;
    for (int id = 1; id <= kAssets; ++id)
        names << assetName(prefix, id);
    return names.join(u',');
}

// The forger: a write of its own copy of the company (whose assets it
// renamed) killed half-way, so that the copy's journal holds the renamed
// pages, ready to be played back into whatever file it is put beside.
const bool kForger = RegisterKilledWriter(kForgerEnv, [](const QString &copy) {
    WriteUntilKilled(copy, QStringLiteral("UPDATE Assets SET 資産名 = 資産名 || 'x'"));
});

// The other user opens the company named by the role, answers いいえ to
// the question, and tells what it was asked.
const bool kOpener = RegisterKilledWriter(kOpenerEnv, [](const QString &base) {
    ResetSession();
    ScriptedMessageBoxes boxes({IDNO});
    const int opened = OpenCompanyAt(base);
    std::printf("asked\t%d\t%d\t%s\n", opened, int(boxes.count()),
                boxes.count() ? oneLine(boxes.shown()[0].text).constData() : "");
    std::fflush(stdout);
    ResetSession();
});

mode_t typeAt(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

uid_t ownerOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

class JournalSafety : public ::testing::Test {
protected:
    void SetUp() override { ResetSession(); }
    void TearDown() override { ResetSession(); }

    // A company with kAssets assets in folder; its base path.
    static QString makeCompany(const QString &folder)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString base = MakeCurrentCompanyFile(folder, kTitle);
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.ExecuteRaw(QStringLiteral("CREATE TABLE Assets (ID INTEGER PRIMARY KEY, 資産名 TEXT)"));
        db.BeginTrans();
        for (int id = 1; id <= kAssets; ++id)
            db.ExecuteRaw(QStringLiteral("INSERT INTO Assets (ID, 資産名) VALUES (?, ?)"), {id, assetName(QStringLiteral("資産"), id)});
        db.CommitTrans();
        return base;
    }

    // An ordinary rollback journal that, played back into file, renames
    // every asset 改竄…: made from a renamed copy by a killed write, and
    // put beside file.
    ::testing::AssertionResult forgeJournal(const QString &file)
    {
        const QString folder = dir.file(QStringLiteral("forger"));
        QDir().mkpath(folder);
        const QString copy = folder + QStringLiteral("/copy.ma1");
        QFile::remove(copy);
        if (!QFile::copy(file, copy))
            return ::testing::AssertionFailure() << "no copy";
        {
            DaoDatabase db;
            db.Open(copy);
            db.ExecuteRaw(QStringLiteral("UPDATE Assets SET 資産名 = '改竄' || substr(資産名, 3)"));
        }
        if (::testing::AssertionResult killed = KillWriterMidWrite(kForgerEnv, copy, copy + QStringLiteral("-journal"));
            !killed)
            return killed;
        if (::rename(QFile::encodeName(copy + QStringLiteral("-journal")).constData(),
                     QFile::encodeName(file + QStringLiteral("-journal")).constData()) != 0)
            return ::testing::AssertionFailure() << "journal not moved: " << errno;
        return ::testing::AssertionSuccess();
    }

    struct SharedCompany {
        QString folder, base, file, journal;
    };

    // A company in a folder all users share (1777, the other user let in),
    // with a forged journal beside it. Call through ASSERT_NO_FATAL_FAILURE.
    void makeSharedCompanyWithJournal(SharedCompany &shared)
    {
        shared.folder = dir.file(QStringLiteral("shared"));
        shared.base = makeCompany(shared.folder);
        shared.file = shared.base + QStringLiteral(".ma1");
        shared.journal = shared.file + QStringLiteral("-journal");
        ASSERT_TRUE(forgeJournal(shared.file));
        ASSERT_NO_FATAL_FAILURE(ShareFolderWithOtherUser(shared.folder));
        ASSERT_EQ(::chmod(QFile::encodeName(shared.folder).constData(), 01777), 0);
    }

    static QString journalQuestion(const QString &journal, const QString &found)
    {
        return QStringLiteral("前回の書き込みのジャーナル '%1' の場所に%2があり、このファイルには書き戻せないため、"
                              "書き込みできるように開けません。")
                   .arg(journal, found) +
               kAsk;
    }

    TestDir dir;
};

// In a folder all users share (1777), another user puts an ordinary
// rollback journal beside a company only its owner may write. The open
// plays nothing back: one question names the journal and its user, the
// company opens read-only with its own asset names, and file and journal
// stay as they were.
TEST_F(JournalSafety, AnotherUsersJournalIsNeverPlayedIntoTheCompany)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    SharedCompany shared;
    ASSERT_NO_FATAL_FAILURE(makeSharedCompanyWithJournal(shared));
    const QString &base = shared.base;
    const QString &file = shared.file;
    const QString &journal = shared.journal;
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(journal).constData(), kOtherUserId, kOtherGroupId), 0);
    const QByteArray before = ReadFileBytes(file);
    const QByteArray forged = ReadFileBytes(journal);

    ScriptedMessageBoxes boxes({IDYES});
    ASSERT_EQ(OpenCompanyAt(base), 1);
    EXPECT_EQ(AppData().m_bReadOnly, 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              journalQuestion(journal, QStringLiteral("このファイルに書き込む権限のないユーザー '%1' のファイル")
                                           .arg(UserNameOf(kOtherUserId))));
    EXPECT_EQ(assetNames(AppData().m_strDataPath + QStringLiteral(".ma1")), allAssetNames(QStringLiteral("資産")));
    CloseCompanyFile();
    EXPECT_TRUE(ReadFileBytes(file) == before) << "the journal was played into the company";
    EXPECT_TRUE(ReadFileBytes(journal) == forged);
    EXPECT_EQ(ownerOf(journal), kOtherUserId);
}

// The same with a write-ahead log instead: the engine plays a log it finds
// beside a file whatever mode the file is in. Another user's log that
// renames every asset, beside a company in rollback mode, is not played at
// the open: one question names the log and its user, the company opens
// read-only with its own asset names, file and log stay as they were.
TEST_F(JournalSafety, AnotherUsersLogIsNeverPlayedIntoTheCompany)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    const QString folder = dir.file(QStringLiteral("shared"));
    const QString base = makeCompany(folder);
    const QString file = base + QStringLiteral(".ma1");
    const QString log = file + QStringLiteral("-wal");
    {
        // The other user's log: a write of its own copy in that mode, read
        // before the copy's close takes it back into the copy.
        const QString copy = dir.file(QStringLiteral("copy.ma1"));
        ASSERT_TRUE(QFile::copy(file, copy));
        DaoDatabase db;
        db.Open(copy);
        db.ExecuteRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.ExecuteRaw(QStringLiteral("UPDATE Assets SET 資産名 = '改竄' || substr(資産名, 3)"));
        WriteFileBytes(log, ReadFileBytes(copy + QStringLiteral("-wal")));
    }
    {
        // Played into a copy of the company, it renames every asset.
        const QString check = dir.file(QStringLiteral("check.ma1"));
        ASSERT_TRUE(QFile::copy(file, check));
        WriteFileBytes(check + QStringLiteral("-wal"), ReadFileBytes(log));
        ASSERT_EQ(assetNames(check), allAssetNames(QStringLiteral("改竄")));
    }
    ASSERT_NO_FATAL_FAILURE(ShareFolderWithOtherUser(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(log).constData(), kOtherUserId, kOtherGroupId), 0);
    const QByteArray before = ReadFileBytes(file);
    const QByteArray forged = ReadFileBytes(log);

    ScriptedMessageBoxes boxes({IDYES});
    ASSERT_EQ(OpenCompanyAt(base), 1);
    EXPECT_EQ(AppData().m_bReadOnly, 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              journalQuestion(log, QStringLiteral("このファイルに書き込む権限のないユーザー '%1' のファイル")
                                       .arg(UserNameOf(kOtherUserId))));
    EXPECT_EQ(assetNames(AppData().m_strDataPath + QStringLiteral(".ma1")), allAssetNames(QStringLiteral("資産")));
    CloseCompanyFile();
    EXPECT_TRUE(ReadFileBytes(file) == before) << "the log was played into the company";
    EXPECT_TRUE(ReadFileBytes(log) == forged);
    EXPECT_EQ(ownerOf(log), kOtherUserId);
}

// The program run by the other user on a company it may write, in a
// shared folder whose sticky bit keeps it from removing the journal that
// the company's owner left there: it never plays back what it could not
// then remove (the journal would be played again over whatever it writes
// next). The question names the journal and its user; nothing changes.
TEST_F(JournalSafety, AJournalThisUserCannotRemoveIsNotPlayedBack)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    SharedCompany shared;
    ASSERT_NO_FATAL_FAILURE(makeSharedCompanyWithJournal(shared));
    const QString &folder = shared.folder;
    const QString &base = shared.base;
    const QString &file = shared.file;
    const QString &journal = shared.journal;
    for (const QString &f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        ASSERT_EQ(::chmod(QFile::encodeName(folder + u'/' + f).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0644), 0);
    const QByteArray before = ReadFileBytes(file);
    const QByteArray forged = ReadFileBytes(journal);

    QProcess opener;
    StartAsOtherUser(opener, kOpenerEnv, base, OtherUserHome(dir.path()));
    const QByteArray asked = ReadOtherUserLine(opener, "asked\t");
    EndOtherUser(opener);
    EXPECT_EQ(QString::fromUtf8(asked),
              "0\t1\t" + QString::fromUtf8(oneLine(journalQuestion(
                             journal, QStringLiteral("このユーザーには削除できないユーザー '%1' のファイル")
                                          .arg(UserNameOf(::geteuid()))))))
        << opener.readAllStandardError().right(3000).constData();
    EXPECT_TRUE(ReadFileBytes(file) == before) << "the journal was played into the company";
    EXPECT_TRUE(ReadFileBytes(journal) == forged);
}

enum class Thing { Pipe, Link, DanglingLink };

struct ThingCase {
    const char *name;
    Thing thing;
};

const ThingCase kThings[] = {
    {"a pipe at the journal", Thing::Pipe},
    {"a link to a file of the user's own at the journal", Thing::Link},
    {"a link to nothing at the journal", Thing::DanglingLink},
};

QString thingFolder(const QString &root, int n)
{
    return QStringLiteral("%1/case%2").arg(root).arg(n);
}
QString outsideFile(const QString &root, int n)
{
    return QStringLiteral("%1/outside%2").arg(root).arg(n);
}
QString thingTarget(const QString &root, int n)
{
    return kThings[n].thing == Thing::DanglingLink ? outsideFile(root, n) + QStringLiteral(".none") : outsideFile(root, n);
}
const QByteArray kOutside = "the user's own file\n";

// A pipe, a link to a file of the user's own or a link to nothing where
// the journal belongs: no open waits, nothing is followed, the company
// opens read-only after one question that says what is there; file,
// thing and the linked file stay as they were. Run in a child with an
// alarm: an open that waits on the pipe would wait for good.
TEST_F(JournalSafety, APipeOrALinkAtTheJournalIsNeitherWaitedOnNorFollowed)
{
    if (InChildRun()) {
        const QString root = qEnvironmentVariable(kFolderEnv);
        for (int n = 0; n < int(std::size(kThings)); ++n) {
            SCOPED_TRACE(kThings[n].name);
            ::alarm(120);
            ResetSession();
            const QString base = thingFolder(root, n) + u'/' + kTitle;
            const QString journal = base + QStringLiteral(".ma1-journal");
            const QString me = UserNameOf(::geteuid());
            const QString found = kThings[n].thing == Thing::Pipe
                                      ? QStringLiteral("ユーザー '%1' の名前付きパイプ (FIFO)").arg(me)
                                      : QStringLiteral("ユーザー '%1' のシンボリックリンク (→ %2)").arg(me, thingTarget(root, n));
            PipeWatchdog watchdog({journal});
            ScriptedMessageBoxes boxes({IDYES});
            EXPECT_EQ(OpenCompanyAt(base), 1);
            EXPECT_EQ(AppData().m_bReadOnly, 1);
            EXPECT_EQ(boxes.count(), 1);
            if (boxes.count() > 0) {
                EXPECT_EQ(boxes.shown()[0].text, journalQuestion(journal, found));
            }
            CloseCompanyFile();
        }
        ::alarm(0);
        ResetSession();
        return;
    }
    QList<QByteArray> before;
    for (int n = 0; n < int(std::size(kThings)); ++n) {
        const QString base = makeCompany(thingFolder(dir.path(), n));
        before << ReadFileBytes(base + QStringLiteral(".ma1"));
        WriteFileBytes(outsideFile(dir.path(), n), kOutside);
        const QByteArray journal = QFile::encodeName(base + QStringLiteral(".ma1-journal"));
        if (kThings[n].thing == Thing::Pipe)
            ASSERT_EQ(::mkfifo(journal.constData(), 0600), 0);
        else
            ASSERT_EQ(::symlink(QFile::encodeName(thingTarget(dir.path(), n)).constData(), journal.constData()), 0);
    }
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kFolderEnv), dir.path());
    EXPECT_TRUE(RunCurrentTestInChild(env));
    for (int n = 0; n < int(std::size(kThings)); ++n) {
        SCOPED_TRACE(kThings[n].name);
        const QString file = thingFolder(dir.path(), n) + u'/' + kTitle + QStringLiteral(".ma1");
        EXPECT_TRUE(ReadFileBytes(file) == before[n]);
        EXPECT_EQ(ReadFileBytes(outsideFile(dir.path(), n)), kOutside);
        EXPECT_FALSE(QFileInfo::exists(outsideFile(dir.path(), n) + QStringLiteral(".none")));
        EXPECT_EQ(typeAt(file + QStringLiteral("-journal")), kThings[n].thing == Thing::Pipe ? S_IFIFO : S_IFLNK);
    }
}

// Another program keeps the company's lock file locked and never lets go:
// the open waits no longer than it waits for a busy file, then asks the
// read-only question naming the lock, and opens read-only. In a child with
// an alarm: an open that waits for the lock would wait for good.
TEST_F(JournalSafety, ALockFileKeptLockedIsCountedAsHeld)
{
    if (InChildRun()) {
        const QString base = qEnvironmentVariable(kFolderEnv) + u'/' + kTitle;
        const QString lock = base + QStringLiteral(".ma1.lock");
        // Held through an open of its own: the lock file's lock conflicts
        // with it as with another program's.
        const int held = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        DaoSetBusyTimeout(200);
        ::alarm(120);
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_EQ(OpenCompanyAt(base), 1);
        ::alarm(0);
        EXPECT_EQ(AppData().m_bReadOnly, 1);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("ロックファイル '%1' (ユーザー '%2' のファイル) を別のプログラムがロックしたまま解放しないため、"
                                 "このファイルを書き込みできるように開けません。")
                          .arg(lock, UserNameOf(::geteuid())) +
                      kAsk);
        CloseCompanyFile();
        ::close(held);
        return;
    }
    const QString base = makeCompany(dir.path());
    WriteFileBytes(base + QStringLiteral(".ma1.lock"), QByteArray());
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kFolderEnv), dir.path());
    EXPECT_TRUE(RunCurrentTestInChild(env));
}

} // namespace journal_safety
