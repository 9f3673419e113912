// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"

#include "support/CompanyFixture.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "company/CompanySession.h"
#include "session/TVRDatabase.h"
#include "support/TestSupport.h"

namespace {

// Checks how opening a company file turns the rows queued in 作成仕訳 into slips, with a header in
// DataHed and lines in Data. A test queues rows while the session is closed, opens the file,
// closes it again and then reads the tables over a connection of its own. Rows with the same code
// form one group, and a group that cannot be posted stays in the queue. Posting happens inside
// open(), so a lock, a trigger or a counter has to be in place before that call.
struct Queued {
    int code, side, account;
    double amount;
    int date;
    const char *text;
};

class PostingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("転記"));
        // The new file is opened and closed once with an empty queue, so the open() in a test is
        // not its first.
        ASSERT_EQ(1, open());
        CloseCompanyFile();
        AppData().m_nEndBackupFlag = 0;
    }
    void TearDown() override { ResetSession(); }

    int open()
    {
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        return OpenCompanyFile(0);
    }
    // Adds to what is already queued, so several calls build one queue. The connection is local
    // and ends with the method, before a test opens the session.
    void queue(const std::vector<Queued> &rows)
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [作成仕訳]"));
        for (const Queued &q : rows) {
            rs.AddNew();
            rs.SetFieldValue(1, q.code);
            rs.SetFieldValue(3, q.side);
            rs.SetFieldValue(4, q.account);
            rs.SetFieldValue(6, q.amount);
            rs.SetFieldValue(7, q.amount);
            rs.SetFieldValue(8, q.date);
            rs.SetFieldValue(9, QString::fromUtf8(q.text));
            rs.Update();
        }
    }
    // Uses a connection of its own, as the tests call it when the session is already closed.
    QVariant value(const QString &sql)
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, true);
        return db.QueryValue(sql);
    }
    void setCounter(int month, int value)
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        // Leaves a single counter row, in which only the column of the given month is set.
        db.Execute(QStringLiteral("DELETE FROM [仕訳ｺｰﾄﾞ]"));
        db.Execute(QStringLiteral("INSERT INTO [仕訳ｺｰﾄﾞ] ([M%1]) VALUES (?)").arg(month), QVariantList{value});
    }

    TestDir dir;
    QString base;
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(PostingTest, GroupBecomesOneSlipWithDebitAndCreditLines)
{
    // The counter holds the last number given out, so the three slips of May get 41, 42 and 43,
    // and 43 is stored back.
    setCounter(5, 40);
    // Three groups by code, 5, 7 and 9. The first has two debits, 1000 and 500, against one credit
    // of 1500.
    queue({{5, 0, 111, 1000, 20240510, "現金"}, {5, 0, 131, 500, 20240510, "預金"}, {5, 1, 511, 1500, 20240510, "売上"},
           {7, 0, 712, 300, 20240520, "消耗品"}, {7, 1, 111, 300, 20240520, ""},
           {9, 0, 712, 200, 20240521, "消耗品"}, {9, 1, 111, 200, 20240521, ""}});
    ASSERT_EQ(1, open());
    CloseCompanyFile();
    EXPECT_EQ(0, value(QStringLiteral("SELECT COUNT(*) FROM [作成仕訳]")).toInt());
    EXPECT_EQ(3, value(QStringLiteral("SELECT COUNT(*) FROM [DataHed]")).toInt());
    EXPECT_EQ(41, value(QStringLiteral("SELECT MIN([Code]) FROM [Data]")).toInt());
    EXPECT_EQ(43, value(QStringLiteral("SELECT MAX([Code]) FROM [Data]")).toInt());
    EXPECT_EQ(43, value(QStringLiteral("SELECT [M5] FROM [仕訳ｺｰﾄﾞ]")).toInt());

    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM Data WHERE [Code]=41 ORDER BY [AutoNo]"));
    // Debits and credits are paired by position: 111 stands beside 511, and 131 gets a line whose
    // credit account is 0. Three queued rows thus make two lines.
    ASSERT_EQ(2, rs.GetRecordCount());
    EXPECT_EQ(111, rs.GetFieldValue(QStringLiteral("KanjouCode1")).toInt());
    EXPECT_EQ(511, rs.GetFieldValue(QStringLiteral("KanjouCode2")).toInt());
    EXPECT_EQ(QStringLiteral("現金"), rs.GetFieldValue(QStringLiteral("KanjouName1")).toString());
    // Both totals are those of the whole slip, 1000 + 500, not of this line.
    EXPECT_EQ(1500, rs.GetFieldValue(QStringLiteral("Goukei1")).toDouble());
    EXPECT_EQ(1500, rs.GetFieldValue(QStringLiteral("Goukei2")).toDouble());
    EXPECT_EQ(7, rs.GetFieldValue(QStringLiteral("Kubun")).toInt());
    EXPECT_EQ(QStringLiteral("現金"), rs.GetFieldValue(QStringLiteral("Bikou")).toString());
    // Column 1 of a line holds the AutoNo of its header. Both lines must carry the same one, and
    // the header found by it must have the slip number 41.
    const int header = rs.GetFieldValue(1).toInt();
    rs.MoveNext();
    EXPECT_EQ(131, rs.GetFieldValue(QStringLiteral("KanjouCode1")).toInt());
    EXPECT_EQ(0, rs.GetFieldValue(QStringLiteral("KanjouCode2")).toInt());
    EXPECT_EQ(header, rs.GetFieldValue(1).toInt());
    DaoRecordset hed(&db);
    hed.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM DataHed WHERE [AutoNo]=%1").arg(header));
    EXPECT_EQ(41, hed.GetFieldValue(2).toInt());
    EXPECT_EQ(-1, hed.GetFieldValue(13).toInt());
    EXPECT_EQ(1, value(QStringLiteral("SELECT COUNT(*) FROM [LOGDATA] WHERE [MenuID]=32825 AND [Flag]=10 AND [sCode]=41")).toInt());
}

TEST_F(PostingTest, FailedSlipStaysQueuedAndNothingDoubles)
{
    // No counter is set, so the slips are numbered from 1 and the trigger below hits the second
    // group alone.
    queue({{1, 0, 111, 100, 20240601, "a"}, {1, 1, 511, 100, 20240601, "a"},
           {2, 0, 131, 200, 20240602, "b"}, {2, 1, 511, 200, 20240602, "b"}});
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.Execute(QStringLiteral("CREATE TRIGGER refuse_two BEFORE INSERT ON DataHed WHEN NEW.Code = 2 "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    }
    ASSERT_EQ(1, open());
    CloseCompanyFile();
    EXPECT_EQ(2, value(QStringLiteral("SELECT COUNT(*) FROM [作成仕訳]")).toInt()) << "the failed group stays";
    // The first slip is kept although the second fails, so each group stands or falls by itself.
    EXPECT_EQ(1, value(QStringLiteral("SELECT COUNT(*) FROM [Data]")).toInt());
    EXPECT_EQ(0, value(QStringLiteral("SELECT COUNT(*) FROM [Data] WHERE [KanjouCode1]=131")).toInt());
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.Execute(QStringLiteral("DROP TRIGGER refuse_two"));
    }
    // With the trigger gone, the next opening posts what was left in the queue.
    ASSERT_EQ(1, open());
    CloseCompanyFile();
    EXPECT_EQ(0, value(QStringLiteral("SELECT COUNT(*) FROM [作成仕訳]")).toInt());
    EXPECT_EQ(2, value(QStringLiteral("SELECT COUNT(*) FROM [Data]")).toInt());
    // The slip posted the first time must not appear again, so account 111 still has one line.
    EXPECT_EQ(1, value(QStringLiteral("SELECT COUNT(*) FROM [Data] WHERE [KanjouCode1]=111")).toInt());
}

TEST_F(PostingTest, BadRowsAreRefusedWithALogEntry)
{
    const struct Case {
        const char *name;
        std::vector<Queued> rows;
        const char *reason;
    } cases[] = {
        {"unknown account", {{3, 0, 999, 1, 20240701, ""}, {3, 1, 511, 1, 20240701, ""}}, "勘定科目 999"},
        {"bad side", {{4, 0, 111, 1, 20240701, ""}, {4, 2, 511, 1, 20240701, ""}}, "貸借区分 2"},
        {"credit before debit", {{5, 1, 511, 1, 20240701, ""}, {5, 0, 111, 1, 20240701, ""}}, "借方の行が"},
    };
    // A group of 43 rows is refused for its number of lines; the accounts and sides are valid, so
    // nothing else can be the reason.
    std::vector<Queued> tooLong;
    for (int i = 0; i < 43; ++i)
        tooLong.push_back({6, 0, 111, 1, 20240701, ""});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All groups are queued before the single open() below. Their codes, 3 to 6, differ, so
        // the rows do not run together into one group.
        queue(c.rows);
    }
    queue(tooLong);
    ASSERT_EQ(1, open());
    CloseCompanyFile();
    EXPECT_EQ(0, value(QStringLiteral("SELECT COUNT(*) FROM [Data]")).toInt());
    // Nothing leaves the queue: three cases of two rows each, and the 43 of the long group.
    EXPECT_EQ(6 + 43, value(QStringLiteral("SELECT COUNT(*) FROM [作成仕訳]")).toInt());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, true);
        // Exactly one entry is expected for each reason, so a refusal is logged per group and not
        // per row.
        EXPECT_EQ(1, db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [LOGDATA] WHERE instr([Comment], ?) > 0"),
                                   {QString::fromUtf8(c.reason)})
                         .toInt());
    }
    EXPECT_EQ(1, value(QStringLiteral("SELECT COUNT(*) FROM [LOGDATA] WHERE instr([Comment], '行数') > 0")).toInt());
}

TEST_F(PostingTest, ReadOnlySessionDoesNotPost)
{
    queue({{1, 0, 111, 100, 20240601, "a"}, {1, 1, 511, 100, 20240601, "a"}});
    // A lock file in the name of another host makes the file look open elsewhere. It is written
    // and closed before open() reads it.
    QFile lock(base + QStringLiteral(".ma1.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("OTHERHOST\t1234\tS\n");
    lock.close();
    // The answer has to be waiting before open(), which asks during the call; with yes the session
    // opens read-only.
    boxes.addReply(IDYES);
    ASSERT_EQ(1, open());
    EXPECT_EQ(1, AppData().m_bReadOnly);
    CloseCompanyFile();
    QFile::remove(base + QStringLiteral(".ma1.lock"));
    // Both rows are still queued, so a later session that can write is able to post them.
    EXPECT_EQ(2, value(QStringLiteral("SELECT COUNT(*) FROM [作成仕訳]")).toInt());
    EXPECT_EQ(0, value(QStringLiteral("SELECT COUNT(*) FROM [Data]")).toInt());
}
