// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include <QCryptographicHash>
#include <QFile>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"

#include "company/CompanySession.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

namespace {

// Every row of a table, each value as text ("~" for Null), columns from
// firstColumn on; rows in storage order.
QStringList dump(DaoDatabase &db, const QString &table, int firstColumn = 0, int skipColumn = -1)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(table));
    QStringList rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (int i = firstColumn; i < rs.GetFieldCount(); ++i) {
            // skipColumn counts from column 0 of the table, not from firstColumn: with firstColumn
            // 4 and skipColumn 6 the text starts with columns 4, 5 and 7.
            if (i == skipColumn)
                continue;
            const QVariant v = rs.GetFieldValue(i);
            cells << (v.isNull() ? QStringLiteral("~") : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Builds a company file whose tables are filled over a separate connection, then opens it as the
// session so that the master is loaded from those rows. Tests change the loaded master and call
// Save, or change the tables with SQL and reopen, and compare the two sides.
class KanjouMasSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("科目"));
        DaoDatabase db;
        db.Open(file());
        // Class tree in pre-order: 資産 (流動 (現預金), 固定), 負債.
        kubun(db, "資産", 2, 0, 0, "資産合計");
        // The rows give a child count instead of naming a parent: the 2 of 資産 takes in 流動資産, with
        // its own single child 現預金, and then 固定資産.
        kubun(db, "流動資産", 1, 0, 0, "");
        kubun(db, "現預金", 0, 0, 0, "");
        kubun(db, "固定資産", 0, 0, 0, "");
        kubun(db, "負債", 0, 1, 0, "負債合計");
        // An account with a distinct value in every stored column.
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [勘定科目]"));
        rs.AddNew();
        // Starts each column with its own index, so that two columns swapped by a load or a save
        // show up in the comparison. The lines below replace the ones that need a certain text or
        // number.
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            rs.SetFieldValue(i, i);
        rs.SetFieldValue(0, 2);
        rs.SetFieldValue(11, QStringLiteral("811"));
        rs.SetFieldValue(12, QStringLiteral("雑費"));
        rs.SetFieldValue(13, QStringLiteral("ｻﾞｯﾋﾟ"));
        // The quarter makes a loss visible: 14.25 kept as a whole number would come back as 14.
        for (int i = 14; i < 54; ++i)
            rs.SetFieldValue(i, i + 0.25);
        rs.SetFieldValue(54, 1);
        rs.SetFieldValue(65, 1);
        rs.Update();
        DaoRecordset hojo(&db);
        hojo.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [補助科目]"));
        for (int code : {1, 2}) {
            hojo.AddNew();
            // Column 0 is left unset. The others get index plus code, so the two rows differ:
            // column 8, the opening balance, is 9 for sub-account 1 and 10 for sub-account 2,
            // figures that the department copy test expects.
            for (int i = 1; i < hojo.GetFieldCount(); ++i)
                hojo.SetFieldValue(i, i + code);
            hojo.SetFieldValue(4, QStringLiteral("811"));
            // Department 0 marks a common sub-account, the kind that is copied to the departments.
            hojo.SetFieldValue(5, 0);
            hojo.SetFieldValue(6, code);
            hojo.SetFieldValue(7, QStringLiteral("補助%1").arg(code));
            hojo.SetFieldValue(51, QStringLiteral("ﾎｼﾞｮ"));
            hojo.Update();
        }
        DaoRecordset share(&db);
        share.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [部門勘定科目]"));
        share.AddNew();
        // Account 111 is the one account that starts with a department share, for department 3.
        // The share tests rely on this: 111 has to keep that share while the others receive zero
        // shares.
        share.SetFieldValue(4, QStringLiteral("111"));
        share.SetFieldValue(5, 3);
        share.SetFieldValue(6, QStringLiteral("営業部"));
        for (int i = 7; i < 47; ++i)
            share.SetFieldValue(i, 0.0);
        share.SetFieldValue(47, 4);
        share.Update();
        // Empty texts are stored as Null.
        db.Execute(QStringLiteral("UPDATE [勘定科目] SET [検索]=NULL WHERE [検索]=''"));
        // The filling connection is closed before the session opens the same file.
        db.Close();
        ASSERT_EQ(1, open());
    }
    void TearDown() override { ResetSession(); }

    QString file() const { return base + QStringLiteral(".ma1"); }
    // Both path variables are set before the company information is read and the file opened. The
    // tests take 1 as success. The company information is read again here, so a test that changes
    // it in memory has to do so after reopen().
    int open()
    {
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        return OpenCompanyFile(0);
    }
    // Loads the master from the file again, so that later checks see what was stored and not what
    // was left in memory. Records found before the call have to be looked up again.
    void reopen()
    {
        CloseCompanyFile();
        ASSERT_EQ(1, open());
    }
    static void kubun(DaoDatabase &db, const char *name, int children, int side, double total, const char *totalName)
    {
        // An empty total name goes in as Null, which dump() shows as "~" and not as an empty cell.
        // V1 to V3 get non-zero values, 3, -2 and 3 for a class with two children, so that a save
        // that dropped them would be noticed.
        db.Execute(QStringLiteral("INSERT INTO [勘定区分] ([勘定名],[子数],[貸借],[合計],[合計名],[V1],[V2],[V3]) "
                                  "VALUES (?,?,?,?,?,?,?,?)"),
                   {QString::fromUtf8(name), children, side, total,
                    *totalName ? QVariant(QString::fromUtf8(totalName)) : QVariant(), children + 1, -2, 3});
    }
    // Reads through the session's own connection, so the company file has to be open.
    QStringList table(const QString &name, int firstColumn = 0, int skipColumn = -1)
    {
        return dump(*g_pDaoDatabase, name, firstColumn, skipColumn);
    }
    // Hashes the bytes of the whole file, which also catches a change in a table that no test
    // dumps.
    QByteArray digest()
    {
        QFile f(file());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    CKanjouMas &mas() { return AppData().kanjouMas(); }

    // The members outlive TearDown, so the session is reset while the directory object still
    // exists.
    TestDir dir;
    QString base;
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(KanjouMasSaveTest, UnchangedMasterIsWrittenOverItself)
{
    // The dumps are taken before Save, since afterwards the tables hold nothing to compare with.
    const QStringList kubun = table(QStringLiteral("勘定区分"));
    const QStringList kamoku = table(QStringLiteral("勘定科目"));
    // Sub-account and share rows are written anew: their first four
    // columns are not the master's; a share's department name comes from
    // the department master.
    const QStringList hojo = table(QStringLiteral("補助科目"), 4);
    const QStringList shares = table(QStringLiteral("部門勘定科目"), 4, 6);
    // Guards the comparison below, as two empty dumps would also be equal.
    ASSERT_EQ(5, kubun.size());
    ASSERT_TRUE(mas().Save());
    EXPECT_EQ(kubun, table(QStringLiteral("勘定区分"))); // same AutoNo: rows edited in place
    EXPECT_EQ(kamoku, table(QStringLiteral("勘定科目"))); // every column, 66-71 untouched
    EXPECT_EQ(hojo, table(QStringLiteral("補助科目"), 4));
    EXPECT_EQ(shares, table(QStringLiteral("部門勘定科目"), 4, 6));
    EXPECT_EQ(0, boxes.count());
    // The log text carries the numbers written: 5 classes, 5 accounts (111, 131, 511, 712 and 811)
    // and 2 sub-accounts.
    EXPECT_EQ(1, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [LOGDATA] WHERE [MenuID]=100000000 "
                                                           "AND [Comment]='勘定科目－書き込み (5,5,2)'"))
                     .toInt());
}

TEST_F(KanjouMasSaveTest, EditsReachTheTablesAndLoadBack)
{
    KamokuRecord *k = mas().FindKamoku(811);
    ASSERT_NE(nullptr, k);
    k->name = QStringLiteral("雑損失");
    k->path = {0, 5, 0, 0, 0, 0, 0, 0, 0, 0}; // outside 1-10: held under 1,1,1
    k->specialKind = 3;
    mas().m_kubunTree[0]->children[0]->name = QStringLiteral("当座資産");
    // Drops 負債, the last top-level class, so that one top-level class is left after loading.
    mas().m_kubunTree.pop_back();
    HojoKamokuRecord *none = mas().FindHojoKamoku(811, 1);
    ASSERT_NE(nullptr, none);
    // Copies sub-account 1 and changes the code alone, so that code 0 is what sets the record
    // apart from one that is stored.
    auto zero = std::make_unique<HojoKamokuRecord>(*none);
    zero->hojoCode = 0;
    mas().m_hojoMap[CKanjouMas::HojoKey(811, 0, 0)] = std::move(zero); // stays in the cache, not written
    ASSERT_TRUE(mas().Save());
    // Checked before reopen(), because the account with special kind 3 has to be in the company
    // information in memory as soon as Save returns.
    EXPECT_EQ(811, AppData().m_companyInfo.assignedAccount1);
    reopen();
    k = mas().FindKamoku(811);
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(QStringLiteral("雑損失"), k->name);
    // The path is 1-based at each level: 1,1,1 is 資産, 流動資産, 現預金. The stored path is the
    // replacement, not the 0,5 set above.
    EXPECT_EQ((std::array<int, 10>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}), k->path);
    ASSERT_EQ(1u, mas().m_kubunTree.size());
    EXPECT_EQ(QStringLiteral("当座資産"), mas().m_kubunTree[0]->children[0]->name);
    EXPECT_EQ(1, mas().m_kubunTree[0]->children[0]->children.size());
    // Sub-accounts 1 and 2 came back; the copy with code 0 existed in memory alone.
    EXPECT_EQ(2u, mas().m_hojoMap.size());
}

TEST_F(KanjouMasSaveTest, FailureMidSaveLeavesTheFileAsItWas)
{
    // One table refuses inserts in each pass, so the save breaks off at a different stage each
    // time, and whatever it had written before that has to be undone.
    for (const char *t : {"勘定区分", "勘定科目", "部門勘定科目", "補助科目"}) {
        SCOPED_TRACE(t);
        g_pDaoDatabase->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [%1] BEGIN "
                                               "SELECT RAISE(ABORT, 'disk full'); END")
                                    .arg(QString::fromUtf8(t)));
        // Something to add in every table: a new class, account and sub-account.
        mas().m_kubunTree.push_back(std::make_unique<KanjouKubunNode>());
        // Paths count from 1, so the size after the push is the new node's own number: two classes
        // become three and the path starts with 3.
        mas().m_kubunTree.back()->path[0] = int(mas().m_kubunTree.size());
        auto k = std::make_unique<KamokuRecord>();
        ResetKamokuRecord(k.get());
        k->codeText = QStringLiteral("999");
        k->path = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        // Indexing creates the share for department 1, which gives the share table a row to
        // insert.
        k->shares[1].bumonCode = 1;
        mas().m_kamokuList.push_back(std::move(k));
        auto h = std::make_unique<HojoKamokuRecord>();
        h->accountCode = 999;
        h->hojoCode = 5;
        mas().m_hojoMap[CKanjouMas::HojoKey(999, 0, 5)] = std::move(h);

        // Taken after the trigger was created, since the trigger itself changes the file.
        const QByteArray before = digest();
        // Clears earlier messages, so that the count of 1 below belongs to this pass.
        boxes.clear();
        EXPECT_FALSE(mas().Save());
        EXPECT_EQ(before, digest());
        ASSERT_EQ(1, boxes.count());
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error "))) << boxes.shown()[0].text.toStdString();
        // The trigger has to go before the next pass, which creates one of the same name.
        g_pDaoDatabase->Execute(QStringLiteral("DROP TRIGGER refuse"));
        // Throws away the class, account and sub-account added in memory, so that the next pass
        // starts from the stored master again.
        reopen();
    }
}

TEST_F(KanjouMasSaveTest, DepartmentUseGivesZeroSharesToAccountsWithout)
{
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [部門名] ([ｺｰﾄﾞ],[部門名],[配分率],[事業種],[SubCount]) "
                                           "VALUES (1,'本社',0,2,0),(3,'営業部',0,4,0)"));
    reopen();
    // Set after reopen(), which reads the company information anew.
    AppData().m_companyInfo.departments = 1;
    // A flag set by hand shows that Save clears it, both in memory and in the table, when the
    // account gets its zero shares.
    mas().FindKamoku(131)->bumonFlag = 1;
    ASSERT_TRUE(mas().Save());
    const KamokuRecord *k = mas().FindKamoku(131);
    ASSERT_EQ(2u, k->shares.size());
    EXPECT_EQ(0, k->bumonFlag);
    // The share takes its business class from the department row: 2 for 本社.
    EXPECT_EQ(2, k->shares.at(1).businessClass);
    EXPECT_EQ(1u, mas().FindKamoku(111)->shares.size()); // kept its own share
    // Five accounts, two shares each but 111 with its one.
    EXPECT_EQ(9, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [部門勘定科目]")).toInt());
    EXPECT_EQ(0, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT [部門ﾌﾗｸﾞ] FROM [勘定科目] WHERE [ｺｰﾄﾞ]='131'")).toInt());
    // The common sub-accounts are stored once per department as well.
    EXPECT_EQ(6, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [補助科目]")).toInt());
}

TEST_F(KanjouMasSaveTest, ZeroSharesFollowTheDepartmentTreeParentFirst)
{
    // 5 本社 above 2 支店 and 1 工場, then 3 営業部: the tree's order, not the codes'.
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [部門名] ([ｺｰﾄﾞ],[部門名],[配分率],[事業種],[SubCount]) "
                                           "VALUES (5,'本社',0,2,2),(2,'支店',0,4,0),(1,'工場',0,4,0),"
                                           "(3,'営業部',0,4,0)"));
    reopen();
    AppData().m_companyInfo.departments = 1;
    ASSERT_TRUE(mas().Save());
    QStringList written;
    DaoRecordset rs(g_pDaoDatabase);
    // Has no ORDER BY, because the order in which the rows were written is what is tested. Account
    // 131 is picked below as one without a share of its own.
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [部門勘定科目]"));
    for (; !rs.IsEOF(); rs.MoveNext())
        if (rs.GetFieldValue(4).toString() == QStringLiteral("131"))
            written << rs.GetFieldValue(5).toString();
    EXPECT_EQ(written, (QStringList{"5", "2", "1", "3"}));
}

TEST_F(KanjouMasSaveTest, CommonSubAccountsAreStoredForEveryDepartmentAtLoad)
{
    // Writes each row as account/department/sub-account, name and opening balance. The sorting
    // makes the list independent of the order in which the copies were inserted.
    auto rows = [&] {
        QStringList out;
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [補助科目] ORDER BY [部門ｺｰﾄﾞ],[補助ｺｰﾄﾞ]"));
        for (; !rs.IsEOF(); rs.MoveNext())
            out << QStringLiteral("%1/%2/%3 %4 %5")
                       .arg(rs.GetFieldValue(4).toString())
                       .arg(rs.GetFieldValue(5).toInt())
                       .arg(rs.GetFieldValue(6).toInt())
                       .arg(rs.GetFieldValue(7).toString())
                       .arg(rs.GetFieldValue(8).toDouble());
        return out;
    };
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [部門名] ([ｺｰﾄﾞ],[部門名],[配分率],[事業種],[SubCount]) "
                                           "VALUES (1,'本社',0,2,0),(3,'営業部',0,4,0)"));
    // A copy of sub-account 1 for department 3 already there, under an
    // old name and with amounts of its own; a common sub-account with code
    // 0, which a save never writes.
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [補助科目] ([勘定科目ｺｰﾄﾞ],[部門ｺｰﾄﾞ],[補助ｺｰﾄﾞ],[補助名],[期首残高]) "
                                           "VALUES ('811',3,1,'古い名前',777),('811',0,0,'なし',5)"));
    // No Save is called in this test: loading alone has to add and rename the copies.
    reopen();
    // Added: 1 and 2 for department 1, 2 for department 3; renamed: 1 for 3.
    const QStringList expected{"811/0/0 なし 5",     "811/0/1 補助1 9",     "811/0/2 補助2 10",
                               "811/1/1 補助1 9",    "811/1/2 補助2 10",    "811/3/1 補助1 777",
                               "811/3/2 補助2 10"};
    EXPECT_EQ(expected, rows());
    EXPECT_EQ(0, boxes.count());
    // The arguments are account, sub-account and department, so this is the copy for department 3.
    // The renaming has to reach the loaded record as well as the table.
    EXPECT_EQ(QStringLiteral("補助1"), mas().FindHojoKamoku(811, 1, 3)->name);

    // Loading again finds nothing to store.
    reopen();
    // A load that added its copies again would give more than seven rows here.
    EXPECT_EQ(expected, rows());

    // A new name of the common sub-account reaches every copy at the next
    // load; the copies keep their amounts.
    g_pDaoDatabase->Execute(QStringLiteral("UPDATE [補助科目] SET [補助名]='新しい名前' WHERE [部門ｺｰﾄﾞ]=0 AND [補助ｺｰﾄﾞ]=1"));
    reopen();
    const QStringList renamed = rows();
    EXPECT_TRUE(renamed.contains(QStringLiteral("811/1/1 新しい名前 9")));
    EXPECT_TRUE(renamed.contains(QStringLiteral("811/3/1 新しい名前 777")));
    // Three common rows, codes 0 to 2, and two copies for each of two departments: 3 + 4 = 7. Code
    // 0 is not copied.
    EXPECT_EQ(7, renamed.size());
}

TEST_F(KanjouMasSaveTest, DeletesRefuseWhatIsInUse)
{
    // One journal line uses account 712 on its first side and sub-account 2 of 811 on its second.
    // Sub-account 1 stays without a line.
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [Data] ([KanjouCode1],[HojoCode1],[BumonCode1],"
                                           "[KanjouCode2],[HojoCode2],[BumonCode2]) VALUES (712,0,0,811,2,0)"));
    // The fixture gave the sub-accounts non-zero amounts, which would count as use. Clearing them
    // leaves the journal line as the one reason why sub-account 2 is in use.
    for (auto &[key, h] : mas().m_hojoMap) {
        h->opening = 0;
        for (auto &row : h->amounts)
            row.fill(0);
    }
    ASSERT_TRUE(mas().UpdateUsedFlags());
    EXPECT_EQ(1, mas().FindKamoku(712)->inUse);   // journal line
    EXPECT_EQ(0, mas().FindKamoku(131)->inUse);   // nothing
    EXPECT_EQ(1, mas().FindHojoKamoku(811, 2)->inUse);
    EXPECT_EQ(0, mas().FindHojoKamoku(811, 1)->inUse);
    mas().FindKamoku(131)->opening = 5;
    // The flags are computed on request, so they are brought up to date after the opening balance
    // changed; the delete of 131 below has to be refused for it.
    ASSERT_TRUE(mas().UpdateUsedFlags());

    const QString refusal = QStringLiteral("期首残高または期中の入力済み仕訳があるので削除できません.");
    // A delete can return false in two ways: with one message when the item is in use, or silently
    // when there is no such item, as for account 4444.
    struct Case {
        const char *what;
        // A callable puts off the lookup until the case runs, so it sees the master as the cases
        // before it left it.
        std::function<bool()> run;
        bool result;
        bool refused;
    };
    // The order matters, because the cases share one master: the refused deletes must leave
    // everything in place, and the last two successful ones remove sub-account 1 and the class 現預金
    // that the checks after the loop look for.
    const std::vector<Case> cases{
        {"account with lines", [&] { return mas().DeleteKamoku(712); }, false, true},
        {"account with opening", [&] { return mas().DeleteKamoku(131); }, false, true},
        {"no such account", [&] { return mas().DeleteKamoku(4444); }, false, false},
        {"sub-account with lines", [&] { return mas().DeleteHojo(mas().FindHojoKamoku(811, 2)); }, false, true},
        {"class holding a used account", [&] { return mas().DeleteTreeNode(mas().m_kubunTree[0].get()); }, false, true},
        {"unused sub-account", [&] { return mas().DeleteHojo(mas().FindHojoKamoku(811, 1)); }, true, false},
        {"class holding a used account", [&] { return mas().DeleteTreeNode(mas().m_kubunTree[0]->children[1].get()); }, false, true},
        {"empty class", [&] { return mas().DeleteTreeNode(mas().m_kubunTree[0]->children[0]->children[0].get()); }, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        EXPECT_EQ(c.result, c.run());
        ASSERT_EQ(c.refused ? 1 : 0, boxes.count());
        if (c.refused) {
            EXPECT_EQ(refusal, boxes.shown()[0].text);
        }
    }
    EXPECT_EQ(5u, mas().m_kamokuList.size());
    EXPECT_EQ(nullptr, mas().FindHojoKamoku(811, 1));
    EXPECT_TRUE(mas().m_kubunTree[0]->children[0]->children.empty());
    EXPECT_EQ(2u, mas().m_kubunTree[0]->children.size());

    // With nothing in use the class goes with its accounts and their sub-accounts.
    g_pDaoDatabase->Execute(QStringLiteral("DELETE FROM [Data]"));
    // Account 131 got its opening balance above and 811 its figures from the fixture. Both are
    // cleared, and the flags computed again, before the class can be deleted.
    mas().FindKamoku(131)->opening = 0;
    mas().FindKamoku(811)->opening = 0;
    for (auto &row : mas().FindKamoku(811)->amounts)
        row.fill(0);
    ASSERT_TRUE(mas().UpdateUsedFlags());
    // Path 2 is the second top-level class, 負債, which is m_kubunTree[1] as the vector counts from
    // 0.
    mas().FindKamoku(811)->path = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(mas().DeleteTreeNode(mas().m_kubunTree[1].get()));
    EXPECT_EQ(nullptr, mas().FindKamoku(811));
    // Sub-account 1 went in the cases above and sub-account 2 goes with its account, so the map is
    // empty; of five accounts four remain.
    EXPECT_TRUE(mas().m_hojoMap.empty());
    EXPECT_EQ(4u, mas().m_kamokuList.size());
}

TEST_F(KanjouMasSaveTest, ClassTotalsFollowTheSides)
{
    KanjouKubunNode *cash = mas().m_kubunTree[0]->children[0]->children[0].get();
    KanjouKubunNode *fixed = mas().m_kubunTree[0]->children[1].get();
    // 固定資産 now has the opposite side to its parent 資産, so its total has to be taken off there.
    fixed->side = 1;
    struct Row {
        int code;
        std::array<int, 10> path;
        int side;
        double amount;
    };
    const std::vector<Row> rows{{111, cash->path, 0, 1000}, // agrees: added
                                {131, cash->path, 1, 300},  // disagrees: subtracted
                                {511, cash->path, 2, 7777}, // side neither 0 nor 1: ignored
                                {712, fixed->path, 1, 50}};
    for (const Row &r : rows) {
        KamokuRecord *k = mas().FindKamoku(r.code);
        k->path = r.path;
        k->side = r.side;
        k->amounts[0][2] = r.amount;
    }
    // Totals are computed for the two lowest classes alone; the checks on their parents show that
    // each call carries the result upwards. 現預金 gets 1000 - 300 = 700, and 712 agrees with the
    // side of 固定資産, so its 50 counts as positive there.
    mas().CalcKubunTotal(cash);
    mas().CalcKubunTotal(fixed);
    EXPECT_EQ(700, cash->total);
    EXPECT_EQ(50, fixed->total);
    EXPECT_EQ(700, cash->parent->total);
    EXPECT_EQ(650, mas().m_kubunTree[0]->total); // 流動 700 minus the credit-side 固定 50
}
