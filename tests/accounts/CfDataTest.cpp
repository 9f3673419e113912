// SPDX-License-Identifier: GPL-3.0-or-later
// The cash-flow statement mapping: the item trees read from their
// pre-order rows, the assignments with duplicates collapsed, sub-accounts
// inheriting their account's positions, and the save in one transaction.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"

#include "accounts/CfData.h"
#include "dbschema/TableCopier.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

#include "AccountsTestSupport.h"

namespace {

// Puts rows into [CF-MAS1], [CF-MAS2] and [CF-CODE], lets CCfData read them, and checks the trees
// in m_Items and the rows Save() writes back. SetUp opens a company file through g_pDaoDatabase
// and adds the three tables empty; items() and assign() fill them, and addSubAccount() extends the
// session's account master in memory. This has to happen before ReadTables() or Load(), which take
// in both sources. rows() opens the file separately, so comparisons are made on stored data.
constexpr int Packed(int account, int sub = 0)
{
    // The account sits above the low 16 bits: 100 gives 100 * 65536 = 6553600, and 200 with sub 4
    // gives 13107204. A sub outside 0 to 65535 would change the account part.
    return (account << 16) + sub;
}

void MakeCashFlowTables(DaoDatabase &db)
{
    const QList<QPair<QString, int>> mas{{QStringLiteral("ID"), kCounter},        {QStringLiteral("Tree"), dbInteger},
                                         {QStringLiteral("Code"), dbInteger},     {QStringLiteral("Taisyaku"), dbInteger},
                                         {QStringLiteral("Name"), dbText},        {QStringLiteral("Disp"), dbInteger},
                                         {QStringLiteral("Sub"), dbInteger},      {QStringLiteral("TopLabel"), dbInteger},
                                         {QStringLiteral("BottomLabel"), dbInteger}, {QStringLiteral("Key"), dbText}};
    MakeTable(db, QStringLiteral("CF-MAS1"), mas, {});
    MakeTable(db, QStringLiteral("CF-MAS2"), mas, {});
    // KCODE has to be a long, since a packed code such as 6553600 does not fit the 16 bits of
    // dbInteger.
    MakeTable(db, QStringLiteral("CF-CODE"),
              {{QStringLiteral("ID"), kCounter},
               {QStringLiteral("POS"), dbInteger},
               {QStringLiteral("CODE"), dbLong},
               {QStringLiteral("KPOS"), dbLong},
               {QStringLiteral("KCODE"), dbLong}},
              {});
}

class CfDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        base = MakeCompanyFile(dir.path(), QStringLiteral("cf"));
        AppData().m_strDataPath = base;
        g_pDaoDatabase->Open(base + QStringLiteral(".ma1"), false, false, CompanyConnectString());
        MakeCashFlowTables(*g_pDaoDatabase);
    }
    void TearDown() override
    {
        // Sub-accounts added by a test live in the session's master and would otherwise be
        // inherited from in the next test.
        AppData().kanjouMas().Clear();
        CTableCopier::SetTemplateFolder(QString());
        ResetSession();
    }

    // Rows of an item table: tree, code, name, sub, key.
    void items(int m, const QList<QVariantList> &rows)
    {
        DaoRecordset rs(g_pDaoDatabase);
        // m counts from 0 like the index of m_Items, while the table names count from 1.
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [CF-MAS%1]").arg(m + 1));
        for (const QVariantList &r : rows) {
            rs.AddNew();
            // Fields are set by name and ID is left out, so the counter numbers the rows in the
            // order given, which the queries sorted by ID rely on.
            rs.SetFieldValue(QStringLiteral("Tree"), r[0]);
            rs.SetFieldValue(QStringLiteral("Code"), r[1]);
            rs.SetFieldValue(QStringLiteral("Taisyaku"), 0);
            rs.SetFieldValue(QStringLiteral("Name"), r[2]);
            rs.SetFieldValue(QStringLiteral("Disp"), 1);
            rs.SetFieldValue(QStringLiteral("Sub"), r[3]);
            rs.SetFieldValue(QStringLiteral("TopLabel"), 0);
            rs.SetFieldValue(QStringLiteral("BottomLabel"), 0);
            rs.SetFieldValue(QStringLiteral("Key"), r[4]);
            rs.Update();
        }
    }
    // pos picks the tree in m_Items, code the item by its Code, kpos the index into the item's
    // m_Accounts, and kcode is a Packed() value. So (1, 10, 2, Packed(200)) ends up in
    // m_Accounts[2] of item 10 in m_Items[1].
    void assign(int pos, int code, int kpos, int kcode)
    {
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [CF-CODE]"));
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("POS"), pos);
        rs.SetFieldValue(QStringLiteral("CODE"), code);
        rs.SetFieldValue(QStringLiteral("KPOS"), kpos);
        rs.SetFieldValue(QStringLiteral("KCODE"), kcode);
        rs.Update();
    }
    // Changes the master in memory and not the file; the map takes ownership of the record.
    static void addSubAccount(int account, int sub)
    {
        auto h = std::make_unique<HojoKamokuRecord>();
        h->accountCode = account;
        h->hojoCode = sub;
        AppData().kanjouMas().m_hojoMap[CKanjouMas::HojoKey(account, 0, sub)] = std::move(h);
    }
    QByteArray rows(const QString &sql) const { return QueryRows(base + QStringLiteral(".ma1"), sql); }

    TestDir dir;
    QString base;
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(CfDataTest, PreOrderRowsBuildTheTree)
{
    // The fourth value is the number of children that follow: 営業活動 takes the next two rows, and
    // 投資活動 is then back at the top level. The null name of code 3 reads as empty.
    items(0, {{1, 1, QStringLiteral("営業活動"), 2, QVariant()},
              {0, 2, QStringLiteral("税引前利益"), 0, QStringLiteral("ZEI")},
              {0, 3, QVariant(), 0, QVariant()},
              {1, 4, QStringLiteral("投資活動"), 0, QVariant()}});
    CCfData cf;
    ASSERT_TRUE(cf.ReadTables());
    ASSERT_EQ(2u, cf.m_Items[0].size());
    EXPECT_EQ(2u, cf.m_Items[0][0]->m_Children.size());
    EXPECT_EQ(1, cf.m_Items[0][0]->m_Tree);
    EXPECT_EQ(QStringLiteral("ZEI"), cf.m_Items[0][0]->m_Children[0]->m_Key);
    EXPECT_TRUE(cf.m_Items[0][0]->m_Children[1]->m_Name.isEmpty());
    EXPECT_EQ(4, cf.m_Items[0][1]->m_Code);
    EXPECT_TRUE(cf.m_Items[1].empty());
}

TEST_F(CfDataTest, DuplicatesCollapseBadPositionsDropAndSubAccountsInherit)
{
    items(0, {{0, 10, QStringLiteral("現金"), 0, QVariant()}, {0, 11, QStringLiteral("売上"), 0, QVariant()}});
    items(1, {{0, 10, QStringLiteral("現金"), 0, QVariant()}});
    // The second row repeats the first and collapses into it; the third has position 6, which is
    // out of range, so 101 appears nowhere.
    assign(0, 10, 0, Packed(100));
    assign(0, 10, 0, Packed(100));
    assign(0, 10, 6, Packed(101));
    assign(0, 11, 1, Packed(100));
    assign(0, 11, 1, Packed(200, 4));
    assign(1, 10, 2, Packed(200));
    // Sub 3 follows account 100 to both of its places, items 10 and 11. Sub 4 of account 200 has
    // its own row in the first tree but none in the second, so there it inherits position 2.
    // Inherited codes go after the assigned ones.
    addSubAccount(100, 3);
    addSubAccount(200, 4);
    CCfData cf;
    ASSERT_TRUE(cf.ReadTables());
    const CCfItem &cash = *cf.m_Items[0][0];
    EXPECT_EQ((std::vector<int>{Packed(100), Packed(100, 3)}), cash.m_Accounts[0]);
    // (200, 4) is assigned in the direct method already: nothing more there.
    EXPECT_EQ((std::vector<int>{Packed(100), Packed(200, 4), Packed(100, 3)}), cf.m_Items[0][1]->m_Accounts[1]);
    EXPECT_EQ((std::vector<int>{Packed(200), Packed(200, 4)}), cf.m_Items[1][0]->m_Accounts[2]);

    // Six rows went in; without the duplicate and the bad position four remain, and three
    // inherited codes make seven.
    ASSERT_TRUE(cf.Save());
    // One row per value, in tree and position order; IDs are new.
    EXPECT_EQ(QByteArray("0|10|0|6553600|\n0|10|0|6553603|\n0|11|1|6553600|\n0|11|1|13107204|\n"
                         "0|11|1|6553603|\n1|10|2|13107200|\n1|10|2|13107204|\n"),
              rows(QStringLiteral("SELECT POS,CODE,KPOS,KCODE FROM [CF-CODE] ORDER BY ID")));
}

TEST_F(CfDataTest, LoadAndSaveKeepTheRowsAndNullTexts)
{
    items(0, {{1, 1, QStringLiteral("営業活動"), 1, QVariant()}, {0, 2, QVariant(), 0, QStringLiteral("K")}});
    items(1, {{1, 5, QStringLiteral("間接法"), 0, QVariant()}});
    assign(1, 5, 3, Packed(300));
    // ID is left out of the columns because saving gives new ones, but it still sorts the rows, so
    // a changed order would show.
    const QString mas = QStringLiteral("SELECT Tree,Code,Taisyaku,Name,Disp,Sub,TopLabel,BottomLabel,Key FROM [CF-MAS%1] "
                                       "ORDER BY ID");
    const QByteArray before[2] = {rows(mas.arg(1)), rows(mas.arg(2))};
    const QByteArray codes = rows(QStringLiteral("SELECT POS,CODE,KPOS,KCODE FROM [CF-CODE] ORDER BY ID"));
    CCfData cf;
    cf.Load();
    ASSERT_TRUE(cf.IsComplete());
    ASSERT_TRUE(cf.Save());
    EXPECT_EQ(before[0], rows(mas.arg(1)));
    EXPECT_EQ(before[1], rows(mas.arg(2)));
    EXPECT_EQ(codes, rows(QStringLiteral("SELECT POS,CODE,KPOS,KCODE FROM [CF-CODE] ORDER BY ID")));
    // Makes sure the comparison covers nulls at all: a null saved back as empty text would then
    // have failed above.
    EXPECT_TRUE(before[0].contains("<null>"));
}

TEST_F(CfDataTest, AnIncompleteReadIsNeverWrittenBack)
{
    // The heading claims three children; two rows follow.
    items(0, {{1, 1, QStringLiteral("営業活動"), 3, QVariant()}, {0, 2, QStringLiteral("a"), 0, QVariant()},
              {0, 3, QStringLiteral("b"), 0, QVariant()}});
    items(1, {{1, 5, QStringLiteral("間接法"), 0, QVariant()}});
    // Selecting ID too means that even the same rows deleted and written again would show as a
    // change.
    const QByteArray before = rows(QStringLiteral("SELECT * FROM [CF-MAS1]"));
    CCfData cf;
    EXPECT_FALSE(cf.ReadTables());
    ASSERT_EQ(1, boxes.count());
    // The file and the cause.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("ファイル '"))) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("の子項目数が行数を超えています。")))
        << boxes.shown()[0].text.toStdString();
    // What could be read stays in memory, the heading with its two children and the whole second
    // tree, yet Save() must refuse it.
    ASSERT_EQ(1u, cf.m_Items[0].size());
    EXPECT_EQ(2u, cf.m_Items[0][0]->m_Children.size());
    EXPECT_EQ(1u, cf.m_Items[1].size());
    EXPECT_FALSE(cf.Save());
    EXPECT_EQ(before, rows(QStringLiteral("SELECT * FROM [CF-MAS1]")));
}

TEST_F(CfDataTest, AFailedSaveLeavesTheTables)
{
    items(0, {{0, 10, QStringLiteral("現金"), 0, QVariant()}});
    assign(0, 10, 0, Packed(100));
    const QByteArray before = rows(QStringLiteral("SELECT * FROM [CF-CODE]")) + rows(QStringLiteral("SELECT * FROM [CF-MAS1]"));
    CCfData cf;
    ASSERT_TRUE(cf.ReadTables());
    g_pDaoDatabase->ExecuteRaw(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON \"CF-MAS2\" BEGIN "
                                              "SELECT RAISE(ABORT, 'disk full'); END"));
    // The second tree is empty, so without this item nothing would be inserted into [CF-MAS2] and
    // the trigger would not fire.
    cf.m_Items[1].push_back(std::make_unique<CCfItem>());
    EXPECT_FALSE(cf.Save());
    EXPECT_EQ(1, boxes.count());
    EXPECT_EQ(before, rows(QStringLiteral("SELECT * FROM [CF-CODE]")) + rows(QStringLiteral("SELECT * FROM [CF-MAS1]")));
}

TEST_F(CfDataTest, EmptyTreesAreTakenFromTheTemplate)
{
    // The template: a company file of its own with both trees.
    TestDir templates;
    CTableCopier::SetTemplateFolder(templates.path());
    {
        const QString t = MakeCompanyFile(templates.path(), QStringLiteral("t"));
        DaoDatabase db;
        db.Open(t + QStringLiteral(".ma1"), false, false, CompanyConnectString());
        MakeCashFlowTables(db);
        db.Execute(QStringLiteral("INSERT INTO [CF-MAS1] (Tree,Code,Sub) VALUES (1,1,0)"));
        db.Execute(QStringLiteral("INSERT INTO [CF-MAS2] (Tree,Code,Sub) VALUES (1,7,0)"));
        db.Close();
        // Moves the finished file to the path where CTableCopier looks for the template; it is
        // closed first so that it is not renamed while in use.
        QFile::rename(t + QStringLiteral(".ma1"), CTableCopier::GetTemplateDatabasePath());
    }
    {
        // One method holding items: nothing is copied.
        items(1, {{1, 5, QStringLiteral("間接法"), 0, QVariant()}});
        CCfData cf;
        cf.Load();
        EXPECT_TRUE(cf.m_Items[0].empty());
        ASSERT_EQ(1u, cf.m_Items[1].size());
        EXPECT_EQ(5, cf.m_Items[1][0]->m_Code);
    }
    // Now both trees are empty and both are copied. Code 7 can only come from the template, as the
    // file's own row had 5.
    g_pDaoDatabase->Execute(QStringLiteral("DELETE * FROM [CF-MAS2]"));
    CCfData cf;
    cf.Load();
    ASSERT_EQ(1u, cf.m_Items[0].size());
    ASSERT_EQ(1u, cf.m_Items[1].size());
    EXPECT_EQ(7, cf.m_Items[1][0]->m_Code);
}
