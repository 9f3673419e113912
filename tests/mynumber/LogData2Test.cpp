// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "MyNumberFixture.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "support/KilledWrite.h"
#include "support/WriteFaults.h"

namespace {

using LogData2 = MyNumberCompany;

// Checks the operation log, a small database of its own, from writing entries to showing and
// filtering them. AppendLogData2 adds one entry and returns 0, or -1 when it cannot write, and
// CLogData2List loads the entries back for comparison. The cases cover a missing file or table, a
// log folder that is a link, damaged content and an append killed halfway, which a separate writer
// process plays out. The last tests need no company: they check the texts and patterns of the
// list, and the owner-only file mode.
TEST_F(LogData2, FirstEntryCreatesFileWithOneRow)
{
    EXPECT_TRUE(logEntries().empty()) << "a missing log is an empty list";
    EXPECT_EQ(AppendLogData2(&log, QStringLiteral("ボタン"), QStringLiteral("個人番号の%1").arg(QStringLiteral("表示"))), 0);
    ASSERT_TRUE(QFileInfo::exists(AppData().m_strLogDbPath));
    CLogData2List list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.rows().size(), 1u);
    const CLogData2Rec &r = *list.rows()[0];
    EXPECT_EQ(r.system, QStringLiteral("会計"));
    EXPECT_EQ(r.menu, QString());
    EXPECT_EQ(r.work, QStringLiteral("ボタン"));
    EXPECT_EQ(r.comment, QStringLiteral("個人番号の表示"));
    EXPECT_EQ(r.user, QStringLiteral("host1"));
    EXPECT_GT(r.time, 1700000000);
}

TEST_F(LogData2, MissingTableIsCreatedAndLongCommentCut)
{
    {
        // Makes a database file without the log table; the block closes it before the append opens
        // the same file.
        DaoDatabase db;
        db.Create(AppData().m_strLogDbPath);
    }
    ASSERT_EQ(AppendLogData2(&log, QStringLiteral("作成")), 0);
    {
        DaoDatabase db;
        db.Open(AppData().m_strLogDbPath);
        // An entry logged without a comment is stored as Null but loads as an empty string, as the
        // check on the first row below shows.
        EXPECT_TRUE(IsNull(db.QueryValue(QStringLiteral("SELECT Comment FROM LOGDATA2"))));
        // Another program may store longer comments than this one reads.
        db.Execute(QStringLiteral("INSERT INTO LOGDATA2 (AutoNo, System, Flag, Comment) VALUES (100, 'x', 'y', ?)"),
                   {QString(200, QChar(0x3042))});
    }
    CLogData2List list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(list.rows()[0]->comment, QString());
    // At two bytes a character, 127 characters take 254 bytes; one more would need 256 and pass
    // the limit of 255.
    EXPECT_EQ(list.rows()[1]->comment, QString(127, QChar(0x3042))) << "255 bytes, never half a character";
}

// The log's folder is a link to a folder of another user: nothing of the
// log goes there, and the write is reported as failed.
TEST_F(LogData2, ALinkAtTheLogFolderIsNotWrittenInto)
{
    const QString theirs = dir.file(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkpath(theirs));
    // Only root can give a folder to another user, so this step is left out for ordinary users.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    }
    // Open to everyone, so the folder's permission bits cannot be what stops the write.
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(theirs, dir.file(QStringLiteral("Log"))));
    AppData().m_strLogDbPath = dir.file(QStringLiteral("Log/テスト商店.log"));
    EXPECT_EQ(AppendLogData2(&log, QStringLiteral("ボタン"), QStringLiteral("個人番号の表示")), -1);
    // Hidden entries are listed too, so a journal or temporary file left behind would also fail
    // the test.
    EXPECT_TRUE(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(LogData2, NoCompanyDropsTheEntry)
{
    AppData().m_strDataPath.clear();
    // With no company open there is no log to write to; this counts as success, not as the -1 of a
    // failed write.
    EXPECT_EQ(AppendLogData2(&log, QStringLiteral("作成"), QStringLiteral("x")), 0);
    EXPECT_FALSE(QFileInfo::exists(AppData().m_strLogDbPath));
}

TEST_F(LogData2, UnreadableLogIsReported)
{
    QFile f(AppData().m_strLogDbPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file must not be empty: SQLite takes an empty file for a new database and would open it
    // without complaint.
    f.write("not a database at all, just some bytes that are long enough to look like a header.....");
    f.close();
    CLogData2List list;
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(AppendLogData2(&log, QStringLiteral("作成")), -1);
}

// Names the writer for both sides: it is registered under this name, and the test passes the same
// name to start it.
const char kLogAppendEnv[] = "TAVRO_TEST_KILLED_LOG_APPEND";

// Entries appended one by one, as the program logs, until one is killed as
// it writes the log itself.
const bool kLogAppender = RegisterKilledWriter(kLogAppendEnv, [](const QString &folder) {
    MyNumberCompany::OpenCompanyIn(folder);
    CLogData2List log;
    // Armed before the first append, so the kill strikes while the log file itself is being
    // extended. By then the journal exists and the entry is not yet committed.
    KillWriterWhenFileGrows(AppData().m_strLogDbPath);
    // The bound only ends the loop if no kill comes. The counter goes into the comment, so the
    // reader can check order and gaps.
    for (int i = 0; i < 100000; ++i)
        AppendLogData2(&log, QStringLiteral("ボタン"), QStringLiteral("個人番号の表示 %1").arg(i));
});

// The viewer's load of a log whose append was killed: the entries as last
// committed, or, where the folder refuses the rollback, a reason that names
// the file, the log left as it is.
TEST_F(LogData2, ALogLeftByAKilledAppend)
{
    // Gives the log its file, table and first row before the writer starts, so the kill hits a log
    // in use.
    ASSERT_EQ(AppendLogData2(&log, QStringLiteral("作成"), QStringLiteral("first")), 0);
    const QString file = AppData().m_strLogDbPath;
    ASSERT_TRUE(KillWriterMidWrite(kLogAppendEnv, dir.path(), file + QStringLiteral("-journal"), KillWhen::WriterGrowsFile));
    // Kept to show later that a refused load changes no byte of the half-written file.
    const QByteArray torn = ReadFileBytes(file);
    {
        // Rolling back needs to write in the folder, which is refused while this object lives. The
        // block has to end before the second load, which needs the folder writable again.
        FrozenFolder frozen(dir.path());
        // Where the folder cannot be frozen the whole test is skipped, including the part after
        // this block.
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        CLogData2List list;
        EXPECT_FALSE(list.Load());
        EXPECT_TRUE(list.m_strLoadError.contains(file)) << list.m_strLoadError.toStdString();
        EXPECT_TRUE(list.m_strLoadError.contains(QStringLiteral("中断"))) << list.m_strLoadError.toStdString();
        EXPECT_TRUE(list.rows().empty());
        // Compared inside EXPECT_TRUE, so a mismatch does not print the raw bytes of both files.
        EXPECT_TRUE(ReadFileBytes(file) == torn);
    }
    CLogData2List list;
    // Now the load can roll the unfinished append back, and the journal is gone afterwards.
    ASSERT_TRUE(list.Load());
    EXPECT_TRUE(list.m_strLoadError.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    // Every entry committed before the kill, in order, none half-written.
    ASSERT_GE(list.rows().size(), 2u);
    EXPECT_EQ(list.rows()[0]->comment, QStringLiteral("first"));
    // The row from the test itself comes first, so row i holds the writer's number i - 1: row 1
    // ends in 0. A lost or doubled entry would shift all later rows.
    for (size_t i = 1; i < list.rows().size(); ++i)
        EXPECT_EQ(list.rows()[i]->comment, QStringLiteral("個人番号の表示 %1").arg(i - 1));
    DaoDatabase db;
    db.Open(file, false, true);
    EXPECT_EQ(db.CheckIntegrity(), QStringList());
}

std::unique_ptr<CLogData2Rec> Entry(int year, const char *work, const char *comment)
{
    auto r = std::make_unique<CLogData2Rec>();
    r->system = QStringLiteral("会計");
    r->work = QString::fromUtf8(work);
    r->comment = QString::fromUtf8(comment);
    r->user = QStringLiteral("host1");
    // Built from local time and shown in local time, so the expected text holds in any time zone.
    r->time = QDateTime(QDate(year, 3, 1), QTime(9, 5, 7)).toSecsSinceEpoch();
    return r;
}

TEST(LogData2Filter, TextsAndPatterns)
{
    std::vector<std::unique_ptr<CLogData2Rec>> rows;
    rows.push_back(Entry(2015, "作成", "基本情報の個人番号登録"));
    rows.push_back(Entry(2015, "削除", "基本情報の個人番号抹消"));
    rows.push_back(Entry(2016, "ボタン", "個人番号の表示"));
    rows.push_back(Entry(2016, "削除", "個人番号表示パスワード抹消"));

    const auto texts = LogData2Texts(*rows[0]);
    EXPECT_EQ(texts[0], QStringLiteral("host1"));
    EXPECT_EQ(texts[1], QStringLiteral("2015/03/01 09:05:07")) << "local date and time";
    EXPECT_EQ(texts[2], QStringLiteral("会計"));
    EXPECT_EQ(texts[3], QString());
    EXPECT_EQ(texts[4], QStringLiteral("作成"));
    EXPECT_EQ(texts[5], QStringLiteral("基本情報の個人番号登録"));

    struct Case {
        const char *name;
        QString pattern;
        std::vector<int> kept;
    };
    // Patterns starting with ^host1 and with ^2015/ both match, so ^ stands for the start of a
    // column's text and not of the whole row. Invalid and over-long patterns keep nothing instead
    // of everything. The pattern at the limit is filled up with optional characters, which add
    // length but demand nothing of the text.
    const Case cases[] = {
        {"empty keeps all, oldest first", QString(), {0, 1, 2, 3}},
        {"a word of the comment", QStringLiteral("抹消"), {1, 3}},
        {"the year by the date column", QStringLiteral("^2015/"), {0, 1}},
        {"a search, not a whole match", QStringLiteral("表示"), {2, 3}},
        {"case-sensitive", QStringLiteral("HOST1"), {}},
        {"alternatives", QStringLiteral("作成|ボタン"), {0, 2}},
        {"an invalid pattern", QStringLiteral("("), {}},
        {"an over-long pattern", QString(kMaxLogFilterChars + 1, QLatin1Char('.')), {}},
        {"a pattern at the limit", QStringLiteral("^host1") + QStringLiteral(".?").repeated((kMaxLogFilterChars - 6) / 2), {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> kept;
        // The filter returns pointers to the given entries, so comparing addresses gives their
        // indexes. They are collected in the order returned, so the comparison checks the order as
        // well.
        for (const CLogData2Rec *r : FilterLogData2(rows, c.pattern))
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].get() == r)
                    kept.push_back(int(i));
        EXPECT_EQ(kept, c.kept);
    }
}

// The owner-only mode of a new side database goes to that file alone: a
// link that took its name meanwhile (to another file of the user's) leaves
// the file it names with its own mode.
TEST(RestrictToOwner, ChangesThePlainFileAndNeverFollowsALink)
{
    TestDir dir;
    const QString store = dir.file(QStringLiteral("new.mno"));
    WriteFileBytes(store, "store");
    // Sets a known starting mode whatever the umask is, so the 0600 below can only come from the
    // call.
    ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0644), 0);
    RestrictToOwner(store);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));

    const QString victim = dir.file(QStringLiteral("shared.txt"));
    WriteFileBytes(victim, "the user's own");
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
    // The link bears the name a log would have, while the file behind it is unrelated.
    const QString link = dir.file(QStringLiteral("log.mlg"));
    ASSERT_TRUE(QFile::link(victim, link));
    RestrictToOwner(link);
    // Asks for the target by its own name; the mode must still be the 0644 set above.
    ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0644));
}

} // namespace
