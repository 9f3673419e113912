// SPDX-License-Identifier: GPL-3.0-or-later
// 登録: changed codes (a chain and a swap) and names into the journal
// lines, the assets and their account attributes, with the master, in one
// transaction; a failure leaves the file and the pending changes alone.
#include <gtest/gtest.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"

#include "accounts/BunsekiBunkitenList.h"
#include "accounts/TAAccountEdit.h"
#include "accounts/TARegistration.h"
#include "accounts/TATreeNode.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

#include "AccountsTestSupport.h"

namespace {

// A small company with three accounts, two journal lines, three assets and two account attributes,
// and with code and name changes already pending when each test starts.
class TARegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        base = MakeCompanyFile(dir.path(), QStringLiteral("reg"));
        file = base + QStringLiteral(".ma1");
        AppData().m_strDataPath = base;
        // Registration works on the session's shared connection, so the file is opened there and
        // stays open. The helpers below read the file by its path and see what has been written to
        // it.
        g_pDaoDatabase->Open(file, false, false, CompanyConnectString());
        DaoDatabase &db = *g_pDaoDatabase;
        for (int code : {101, 102, 105})
            AddAccount(db, code, QStringLiteral("科目%1").arg(code));
        db.ExecuteRaw(QStringLiteral("INSERT INTO [Data] ([AutoNo],[KanjouCode1],[KanjouName1],[KanjouCode2],"
                                     "[KanjouName2]) VALUES (1,101,'A',102,'B'),(2,105,'C',101,'A')"));
        db.ExecuteRaw(QStringLiteral("CREATE TABLE [償却資産] ([data000] INTEGER, [data050] INTEGER)"));
        // data050 holds the account code. 300 is not in the chart and no change touches it, so it
        // has to survive each registration.
        db.ExecuteRaw(QStringLiteral("INSERT INTO [償却資産] VALUES (1,101),(2,105),(3,300)"));
        db.ExecuteRaw(QStringLiteral("CREATE TABLE [科目属性] ([Seq] INTEGER, [Kamoku] INTEGER)"));
        db.ExecuteRaw(QStringLiteral("INSERT INTO [科目属性] VALUES (1,102),(2,105)"));
        // The chart is loaded before the tree is built from it, since the account nodes refer to
        // the chart's records.
        AppData().kanjouMas().Load();
        root.Build(&AppData().kanjouMas(), nullptr, nullptr);

        // Swap 101 and 102 through 200, then 105 → 106 → 107 with a quoted name.
        edit(101, 200);
        // 101 has already moved to 200, so its code is free and no two records share a code at any
        // step. The five edits come down to three changes: 101 to 102, 102 to 101 and 105 to 107.
        edit(102, 101);
        edit(200, 102);
        edit(105, 106);
        edit(106, 107);
        // The name is recorded under the final code, 107. Its apostrophe would end an SQL text
        // early if the name were put into a statement unescaped.
        pending.RecordName(107, QStringLiteral("建物'改"));
    }
    void TearDown() override
    {
        // The tree goes first because its nodes point at records that Clear releases.
        root.Destroy();
        AppData().kanjouMas().Clear();
        ResetSession();
    }
    // Does what an edit on screen has to do: change the record and note the step. Later edits look
    // the account up by its new code, so the record has to be changed at once. A missing account
    // ends only this helper.
    void edit(int from, int to)
    {
        KamokuRecord *k = AppData().kanjouMas().FindKamoku(from);
        ASSERT_NE(k, nullptr);
        k->codeText = QString::number(to);
        pending.RecordCode(from, to);
    }
    QByteArray journal() const
    {
        return QueryRows(file, QStringLiteral("SELECT [KanjouCode1],[KanjouName1],[KanjouCode2],[KanjouName2] "
                                              "FROM [Data] ORDER BY [AutoNo]"));
    }
    // The four tables as one text, so that a single comparison shows whether a failed or declined
    // registration left a trace in any of them.
    QByteArray everything() const
    {
        return journal() + QueryRows(file, QStringLiteral("SELECT [ｺｰﾄﾞ],[勘定科目] FROM [勘定科目] ORDER BY [ｺｰﾄﾞ]")) +
               QueryRows(file, QStringLiteral("SELECT [data050] FROM [償却資産] ORDER BY [data000]")) +
               QueryRows(file, QStringLiteral("SELECT [Kamoku] FROM [科目属性] ORDER BY [Seq]"));
    }

    TestDir dir;
    QString base;
    QString file;
    CTATreeNode root;
    TAPendingChanges pending;
};

TEST_F(TARegistrationTest, ChainSwapAndQuotedNameReachEveryTable)
{
    // One yes for each of the two questions. An error would show a third box and fail the count
    // below.
    ScriptedMessageBoxes boxes({IDYES, IDYES});
    ASSERT_EQ(RegisterAccountChanges(&root, &pending), TARegisterResult::Registered);
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(journal(), QByteArray("102|A|101|B|\n107|建物'改|102|A|\n"));
    EXPECT_EQ(QueryRows(file, QStringLiteral("SELECT [data050] FROM [償却資産] ORDER BY [data000]")),
              QByteArray("102|\n107|\n300|\n"));
    EXPECT_EQ(QueryRows(file, QStringLiteral("SELECT [Kamoku] FROM [科目属性] ORDER BY [Seq]")),
              QByteArray("101|\n107|\n"));
    EXPECT_EQ(QueryRows(file, QStringLiteral("SELECT [ｺｰﾄﾞ] FROM [勘定科目] WHERE [ｺｰﾄﾞ] IN ('101','102','107') "
                                             "ORDER BY [ｺｰﾄﾞ]")),
              QByteArray("101|\n102|\n107|\n"));
    EXPECT_TRUE(pending.IsEmpty());
    // Asks the assets table as it is now: the asset that named 105 names 107 after the
    // registration.
    EXPECT_TRUE(AccountNamedByAssets(107));
    EXPECT_FALSE(AccountNamedByAssets(105));
}

TEST_F(TARegistrationTest, NoToTheQuestionWritesNothing)
{
    const QByteArray before = everything();
    // A single no is enough: it ends the registration before anything is written, and the changes
    // stay pending for another try.
    ScriptedMessageBoxes boxes({IDNO});
    EXPECT_EQ(RegisterAccountChanges(&root, &pending), TARegisterResult::Declined);
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(pending.HasCodeChanges());
}

TEST_F(TARegistrationTest, AFailingUpdateLeavesFileAndPendingChanges)
{
    // The names cannot be written: the failure comes after every code
    // went into the journal, the assets and the attributes.
    g_pDaoDatabase->ExecuteRaw(QStringLiteral("CREATE TRIGGER [refuse] BEFORE UPDATE OF [KanjouName1] ON [Data] "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Taken after the trigger is in place and before the attempt, so any difference comes from the
    // registration.
    const QByteArray before = everything();
    ScriptedMessageBoxes boxes({IDYES, IDYES});
    EXPECT_EQ(RegisterAccountChanges(&root, &pending), TARegisterResult::Failed);
    EXPECT_EQ(boxes.count(), 3) << "the failure is said";
    EXPECT_EQ(everything(), before);
    // Three net changes, not the five recorded steps. They have to stay so that the user can try
    // again.
    EXPECT_EQ(pending.ResolvedCodes().size(), 3u);
    // A transaction left open would swallow later writes on the shared connection.
    EXPECT_EQ(g_pDaoDatabase->TransactionDepth(), 0);
}

// The break-even list is written in the registration's transaction: with
// the codes and names on success, and taken back with them on a failure.
class TARegistrationBreakEvenTest : public TARegistrationTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it opens the file and makes the edits, so the chart already
        // has the new codes when the tree is built again below.
        TARegistrationTest::SetUp();
        g_pDaoDatabase->ExecuteRaw(QStringLiteral("CREATE TABLE [分析分岐点] ([KanjouCode] SMALLINT, [HojoCode] SMALLINT, "
                                                  "[Kubun] SMALLINT, [Koteihi] SMALLINT)"));
        // The file still has the old codes 105 and 101, while the list in memory has 107 and 102.
        // Only saving the list brings them together.
        g_pDaoDatabase->ExecuteRaw(QStringLiteral("INSERT INTO [分析分岐点] VALUES (105,0,2,40),(101,0,1,0)"));
        breakEven.Add(107, QString(), 2, 0)->Koteihi = 40; // 105 as the editor moved it
        breakEven.Add(102, QString(), 1, 0);
        // Built again, now with the list. RegisterAccountChanges gets only the tree and the
        // pending changes, so the tree is its way to the list.
        root.Build(&AppData().kanjouMas(), nullptr, &breakEven);
    }
    QByteArray breakEvenRows() const
    {
        // Ordered by rowid, which here gives the order in which the list was written.
        return QueryRows(file, QStringLiteral("SELECT * FROM [分析分岐点] ORDER BY rowid"));
    }

    // Outlives the tree's use of it, since TearDown destroys the tree before the members of this
    // class go.
    CBunsekiBunkitenList breakEven;
};

TEST_F(TARegistrationBreakEvenTest, TheListIsSavedWithTheCodesInOneTransaction)
{
    ScriptedMessageBoxes boxes({IDYES, IDYES});
    ASSERT_EQ(RegisterAccountChanges(&root, &pending), TARegisterResult::Registered);
    EXPECT_EQ(boxes.count(), 2) << "the two questions, no error";
    EXPECT_EQ(breakEvenRows(), QByteArray("107|0|2|40|\n102|0|1|0|\n"));
    EXPECT_EQ(journal(), QByteArray("102|A|101|B|\n107|建物'改|102|A|\n"));
    EXPECT_EQ(g_pDaoDatabase->TransactionDepth(), 0);
}

TEST_F(TARegistrationBreakEvenTest, AFailingBreakEvenSaveTakesEverythingBack)
{
    // The list is written after the journal lines, the assets and the
    // master: its refusal has to undo all of them.
    g_pDaoDatabase->ExecuteRaw(QStringLiteral("CREATE TRIGGER [refuse] BEFORE INSERT ON [分析分岐点] "
                                              "WHEN NEW.[KanjouCode] = 102 BEGIN SELECT RAISE(ABORT, 'full'); END"));
    // 102 is the second entry of the list, so the row for 107 has already been inserted when the
    // trigger refuses. The snapshot also covers the break-even rows, which have to come back with
    // their old codes.
    const QByteArray rows = everything() + breakEvenRows();
    const QByteArray bytes = ReadFileBytes(file);
    ScriptedMessageBoxes boxes({IDYES, IDYES});
    EXPECT_EQ(RegisterAccountChanges(&root, &pending), TARegisterResult::Failed);
    // Two questions and then the error. The check is fatal because the next line reads the third
    // box.
    ASSERT_EQ(boxes.count(), 3);
    EXPECT_TRUE(boxes.shown()[2].text.startsWith(QStringLiteral("DAO Error A0009 "))) << boxes.shown()[2].text.toStdString();
    EXPECT_EQ(g_pDaoDatabase->TransactionDepth(), 0);
    EXPECT_EQ(everything() + breakEvenRows(), rows);
    EXPECT_EQ(ReadFileBytes(file), bytes) << "the file is byte for byte as it was";
    EXPECT_EQ(pending.ResolvedCodes().size(), 3u) << "the changes stay pending";
    EXPECT_EQ(pending.ResolvedNames().size(), 1u);

    // Once the list can be written the same registration goes through.
    g_pDaoDatabase->ExecuteRaw(QStringLiteral("DROP TRIGGER [refuse]"));
    // A new script, because the first one has used up its two answers. The pending changes were
    // kept, so nothing has to be edited again.
    ScriptedMessageBoxes again({IDYES, IDYES});
    ASSERT_EQ(RegisterAccountChanges(&root, &pending), TARegisterResult::Registered);
    EXPECT_EQ(breakEvenRows(), QByteArray("107|0|2|40|\n102|0|1|0|\n"));
}

TEST_F(TARegistrationTest, PastYearBalancesAndDeleteRefusals)
{
    DaoDatabase &db = *g_pDaoDatabase;
    // Both past-year tables are replaced, so the balances the test sees are just the ones inserted
    // below. Each has twelve monthly columns and one for the closing, all zero by default.
    for (const QString &t : {QStringLiteral("過年度データ"), QStringLiteral("過年度データ2")}) {
        // The past-year columns as the ledger keeps them.
        db.ExecuteRaw(QStringLiteral("DROP TABLE IF EXISTS [%1]").arg(t));
        QString columns = QStringLiteral("[ｺｰﾄﾞ] INTEGER");
        for (int m = 1; m <= 12; ++m)
            columns += QStringLiteral(", [金額%1] REAL DEFAULT 0").arg(m);
        db.ExecuteRaw(QStringLiteral("CREATE TABLE [%1] (%2, [決算] REAL DEFAULT 0)").arg(t, columns));
    }
    // The first row for 101 is all zeros and only the second has an amount, so a check that
    // stopped at the first row would miss it.
    db.ExecuteRaw(QStringLiteral("INSERT INTO [過年度データ] ([ｺｰﾄﾞ],[金額3]) VALUES (101, 0), (101, 5000)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO [過年度データ2] ([ｺｰﾄﾞ],[決算]) VALUES (102, 0)"));
    // The first argument picks the table: 0 is 過年度データ and 1 is 過年度データ2.
    EXPECT_TRUE(HasPastYearBalance(0, 101));
    EXPECT_FALSE(HasPastYearBalance(1, 101)) << "no row";
    EXPECT_FALSE(HasPastYearBalance(1, 102)) << "only zeros";
    {
        ScriptedMessageBoxes boxes;
        db.ExecuteRaw(QStringLiteral("DROP TABLE [過年度データ2]"));
        // When the balance cannot be read the answer is yes, so an account is not deleted on the
        // strength of a failed query. The error is still shown once.
        EXPECT_TRUE(HasPastYearBalance(1, 102)) << "an error counts as a balance";
        EXPECT_EQ(boxes.count(), 1);
    }

    std::vector<CTATreeNode *> accounts;
    CTATreeNode plain;
    KamokuRecord free;
    free.codeText = QStringLiteral("300");
    // 0 means that deletion is allowed and other numbers say why not: 12 for no node, 13 for the
    // root, and 17 below for a node that is not an account.
    EXPECT_EQ(CheckGroupDeletable(nullptr), 12);
    EXPECT_EQ(CheckGroupDeletable(&root), 13);
    EXPECT_EQ(CheckAccountDeletable(&plain), 17);
    // The node keeps a pointer to the record, so changing the record's code or its inUse mark
    // below changes what the same node answers.
    CTATreeNode *asset = root.AddChild(TANODE_LEAFGROUP, nullptr)->AddChild(TANODE_BS_ACCOUNT, &free);
    EXPECT_EQ(CheckAccountDeletable(asset), 18) << "an asset names 300";
    // A group cannot go while an account in it has to stay; it answers with a number of its own,
    // 15, not with the account's 18.
    EXPECT_EQ(CheckGroupDeletable(asset->m_pParent), 15);
    free.codeText = QStringLiteral("301");
    EXPECT_EQ(CheckAccountDeletable(asset), 0);
    // No asset names 301, so the mark alone blocks the deletion here.
    free.inUse = 1;
    EXPECT_EQ(CheckAccountDeletable(asset), 18) << "balances or journal lines";
}

} // namespace
