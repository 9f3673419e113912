// SPDX-License-Identifier: GPL-3.0-or-later
// The break-even account list: seeding an empty table from the account tree
// and the assignments' defaults, reading rows back by heading position and
// account code, appending accounts the table lacks, and saving.
#include <gtest/gtest.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"

#include "accounts/BunsekiBunkitenList.h"
#include "accounts/TAInitData.h"
#include "dbschema/TableCopier.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

#include "AccountsTestSupport.h"

namespace {

// Runs CBunsekiBunkitenList against a hand-built account master and a [分析分岐点] table that starts
// empty. AddGroup() and AddKamoku() fill the master in memory, with groups nested through children
// and accounts in one flat list that refers to them by path. The tests give the master to
// Rebuild() or ReadTable(), or add items by hand and call Save(); Describe() turns the resulting
// items into text. table() opens the file again, apart from g_pDaoDatabase, so it shows what was
// written.
KanjouKubunNode *AddGroup(std::vector<std::unique_ptr<KanjouKubunNode>> &level, std::array<int, 10> path,
                          const QString &name, int kind)
{
    auto node = std::make_unique<KanjouKubunNode>();
    node->path = path;
    node->name = name;
    node->small[0] = kind;
    level.push_back(std::move(node));
    // The node belongs to level, but the pointer stays good while level grows, since the vector
    // moves the owning pointers and not the nodes.
    return level.back().get();
}

void AddKamoku(CKanjouMas &m, std::array<int, 10> path, int code, const QString &name, int side = 0, int state = 1)
{
    auto k = std::make_unique<KamokuRecord>();
    k->path = path;
    k->codeText = QString::number(code);
    k->name = name;
    k->side = side;
    k->activeFlag = state;
    m.m_kamokuList.push_back(std::move(k));
}

class BunsekiBunkitenListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        CTableCopier::SetTemplateFolder(dir.file(QStringLiteral("none")));
        const QString base = MakeCompanyFile(dir.path(), QStringLiteral("be"));
        file = base + QStringLiteral(".ma1");
        AppData().m_strDataPath = base;
        g_pDaoDatabase->Open(file, false, false, CompanyConnectString());
        MakeTable(*g_pDaoDatabase, QStringLiteral("分析分岐点"),
                  {{QStringLiteral("KanjouCode"), dbInteger},
                   {QStringLiteral("HojoCode"), dbInteger},
                   {QStringLiteral("Kubun"), dbInteger},
                   {QStringLiteral("Koteihi"), dbInteger}},
                  {});
        // 損益 (P/L) with two leaf groups; 資産 (balance sheet) is skipped.
        KanjouKubunNode *pl = AddGroup(master.m_kubunTree, {1}, QStringLiteral("損益"), 2);
        AddGroup(pl->children, {1, 1}, QStringLiteral("販売費"), 2);
        AddGroup(pl->children, {1, 2}, QStringLiteral("営業外"), 2);
        AddGroup(master.m_kubunTree, {2}, QStringLiteral("資産"), 0);
        AddKamoku(master, {1, 1}, 732, QStringLiteral("通信費"));
        // State 2 keeps 750 out of the rebuilt list although its group is there.
        AddKamoku(master, {1, 1}, 750, QStringLiteral("除外"), 0, 2);
        AddKamoku(master, {1, 2}, 900, QStringLiteral("受取利息"), 1);
        AddKamoku(master, {2}, 111, QStringLiteral("現金"));
        // Path 3 has no group in the tree and 500 is entered twice; the rebuilt list holds a
        // single item for it, after the grouped ones.
        AddKamoku(master, {3}, 500, QStringLiteral("売上"), 1);
        AddKamoku(master, {3}, 500, QStringLiteral("売上2"), 1);
        // The file's own assignments, so that the defaults are the built-in ones.
        const CTAInitData init;
    }
    void TearDown() override
    {
        CTableCopier::SetTemplateFolder(QString());
        ResetSession();
    }

    QByteArray table() const { return QueryRows(file, QStringLiteral("SELECT * FROM [分析分岐点]")); }

    TestDir dir;
    QString file;
    CKanjouMas master;
    ScriptedMessageBoxes boxes;
};

QString Describe(const BunkitenItems &items)
{
    QStringList out;
    for (const auto &i : items)
        out << QStringLiteral("%1:%2:%3:%4/%5/%6:%7")
                   .arg(i->kind)
                   .arg(i->number)
                   .arg(i->KanjouCode)
                   .arg(i->Kubun)
                   .arg(i->Koteihi)
                   .arg(i->Hendouhi)
                   .arg(i->name);
    return out.join(u' ');
}

} // namespace

TEST_F(BunsekiBunkitenListTest, AnEmptyTableIsSeededThenMissingAccountsAppended)
{
    CBunsekiBunkitenList list;
    EXPECT_EQ(1, list.Rebuild(master));
    // Headings have kind 0 and code 0 and share one numbering with the accounts. 損益 gets no
    // heading, as it has subgroups, and 111 is left out with its balance-sheet group.
    EXPECT_EQ(QStringLiteral("0:0:0:0/0/0:販売費 1:1:732:2/100/0:通信費 0:2:0:0/0/0:営業外 1:3:900:0/0/100:受取利息 "
                             "1:4:500:1/0/100:"),
              Describe(list.m_items));
    // Item 500 is in the list but not in the table. Hendouhi has no column: for an account it is
    // what Koteihi leaves of 100, so 900 with 0 stands at 100.
    EXPECT_EQ(QByteArray("0|0|0|0|\n732|0|2|100|\n0|0|0|0|\n900|0|0|0|\n"), table());
    EXPECT_EQ(0, boxes.count());
}

TEST_F(BunsekiBunkitenListTest, RowsMatchByHeadingPositionAndCode)
{
    // Rows with code 0 are the headings, so 900 after the second one falls under 営業外. Its 40 gives
    // a Hendouhi of 100 - 40 = 60, while the 55 of 732 gives way to the default 100. ReadTable()
    // does not append 500; that takes Rebuild().
    for (const char *row : {"0,0,0,0", "732,0,0,55", "0,0,0,0", "900,0,2,40", "777,0,2,30"})
        g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO [分析分岐点] VALUES (%1)").arg(QLatin1String(row)));
    CBunsekiBunkitenList list;
    ASSERT_EQ(1, list.ReadTable(master, *g_pDaoDatabase));
    // A row of class 0 takes its percentages from the defaults; a vanished
    // account keeps its codes and class and sorts last.
    EXPECT_EQ(QStringLiteral("0:0:0:0/0/0:販売費 1:1:732:0/100/0:通信費 0:2:0:0/0/0:営業外 1:3:900:2/40/60:受取利息 "
                             "0:4:777:2/30/70:"),
              Describe(list.m_items));
}

TEST_F(BunsekiBunkitenListTest, AddFindAndSave)
{
    CBunsekiBunkitenList list;
    EXPECT_EQ(-1, list.Add(600, QStringLiteral("新しい科目の名前はとても長くて三十九バイトを超えてしまう"), 2, 0)->number);
    EXPECT_EQ(0, list.Add(601, QString(), 1, 1)->number);
    EXPECT_EQ(601, list.FindByCode(601)->KanjouCode);
    EXPECT_EQ(nullptr, list.FindByCode(602));
    // The name passed has 28 characters, 84 bytes in UTF-8; it must be cut to at most 19
    // characters of three bytes, 57 bytes.
    EXPECT_LE(list.m_items[0]->name.toUtf8().size(), 3 * 19);
    ASSERT_EQ(1, list.Save());
    EXPECT_EQ(QByteArray("600|0|2|0|\n601|0|1|0|\n"), table());

    // A save that fails half-way keeps the table as it was.
    g_pDaoDatabase->ExecuteRaw(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON \"分析分岐点\" "
                                              "WHEN NEW.KanjouCode = 602 BEGIN SELECT RAISE(ABORT, 'full'); END"));
    list.Add(602, QString(), 2, 0);
    // Without a rollback the table would show Kubun 1 for 600, since the trigger stops the save
    // only at 602, the last item.
    list.m_items[0]->Kubun = 1;
    EXPECT_EQ(0, list.Save());
    ASSERT_EQ(1, boxes.count());
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error A0009 ")));
    EXPECT_EQ(QByteArray("600|0|2|0|\n601|0|1|0|\n"), table());
}
