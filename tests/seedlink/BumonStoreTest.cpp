// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "SeedlinkTestSupport.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "seedlink/BumonStore.h"
#include "seedlink/KanjouMasReader.h"
#include "seedlink/SeedlinkExports.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

// Compares the code, name, kind and child count, so an EXPECT_EQ on two lists of rows checks their
// order as well as their contents.
static bool operator==(const DeptRow &a, const DeptRow &b)
{
    return a.code == b.code && a.name == b.name && a.kind == b.kind && a.subCount == b.subCount;
}

// gtest prints a row through this when a comparison fails; argument-dependent lookup has to find
// it, so it stays outside the unnamed namespace.
static void PrintTo(const DeptRow &r, std::ostream *os)
{
    *os << "{" << r.code << "," << r.name.toStdString() << "," << r.kind << "," << r.subCount << "}";
}

namespace {

// A temporary company file with its account classes, left open so that a test can add rows. The
// member order matters: base is built from dir, and db is destroyed before the folder that holds
// its file. Tests close db once the rows are in, before a store or a reader opens the same file.
struct Company {
    TestDir dir;
    QString base = MakeCompanyFile(dir.path(), QStringLiteral("co"));
    QString file() const { return base + QStringLiteral(".ma1"); }
    DaoDatabase db;
    Company()
    {
        db.Open(file());
        AddAccountClasses(db);
    }
};

// Flattens the tree into the order ForEachBumon visits it, a parent before its children, so a
// nested shape can be compared with a plain list of codes.
std::vector<int> preorderCodes(const CBumonStore &s)
{
    std::vector<int> out;
    ForEachBumon(s.m_list, [&](CBumonData *d) { out.push_back(d->code); });
    return out;
}

} // namespace

// Only the names are looked at, so /d/co need not exist. Mode 1 has no account file and gives an
// empty name; mode 2 keeps both kinds of data in one file.
TEST(BumonStore, FileNamesFollowTheHostMode)
{
    struct Case {
        int mode;
        const char *bumon;
        const char *kamoku;
    } cases[] = {{0, "/d/co.mk1", "/d/co.md1"}, {1, "/d/co.mp1", ""}, {2, "/d/co.ma1", "/d/co.ma1"}};
    for (const Case &c : cases) {
        CBumonStore s(QStringLiteral("/d/co"), c.mode);
        EXPECT_EQ(s.m_strBumonFile, QString::fromUtf8(c.bumon)) << c.mode;
        EXPECT_EQ(s.m_strKamokuFile, QString::fromUtf8(c.kamoku)) << c.mode;
    }
}

TEST(BumonStore, HostModeFromTheProgramName)
{
    struct Case {
        const char *path;
        int mode;
    } cases[] = {{"C:\\Apps\\PELVAR.EXE", 1}, {"/opt/suite/pelvar", 1}, {"/usr/bin/tavro", 2},
                 {"D:\\x\\Tavro.exe", 2},    {"/opt/dorsik", 0},       {"tavro2", 0}, {"", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(SeedlinkHostModeOf(c.path), c.mode) << c.path;
    EXPECT_EQ(SeedlinkHostMode(), 0); // this test program
}

TEST(BumonStore, TreeShapesLoadAndSaveInPreorder)
{
    struct Case {
        const char *what;
        QList<DeptRow> rows;
        std::vector<int> loaded;
        QList<DeptRow> saved;
    };
    const QString all = QStringLiteral("全社");
    const QString a = QStringLiteral("営業"), b = QStringLiteral("東京"), c = QStringLiteral("大阪");
    // Rows are stored parent first, each with its number of direct children. In the third case 5
    // takes one child, 7, which leaves 8 beside it; both go under an added 全社, saved with a count
    // of 2. In the last case 全社 claims three children but one row follows, so the saved count is
    // 1.
    const Case cases[] = {
        {"empty", {}, {}, {}},
        {"rooted", {{0, all, 0, 1}, {5, a, 1, 2}, {7, b, 2, 0}, {8, c, 0, 0}}, {0, 5, 7, 8},
         {{0, all, 0, 1}, {5, a, 1, 2}, {7, b, 2, 0}, {8, c, 0, 0}}},
        {"first row not the company: put under 全社", {{5, a, 1, 1}, {7, b, 0, 0}, {8, c, 0, 0}}, {0, 5, 7, 8},
         {{0, all, 0, 2}, {5, a, 1, 1}, {7, b, 0, 0}, {8, c, 0, 0}}},
        {"child count beyond the rows", {{0, all, 0, 3}, {5, a, 0, 0}}, {0, 5}, {{0, all, 0, 1}, {5, a, 0, 0}}},
    };
    for (const Case &k : cases) {
        // A new company for each case, because Save rewrites the departments the next case would
        // load.
        Company co;
        InsertDepartments(co.db, k.rows);
        co.db.Close();
        CBumonStore s(co.base, 2);
        ASSERT_EQ(s.Load(), 0) << k.what;
        EXPECT_EQ(preorderCodes(s), k.loaded) << k.what;
        ASSERT_EQ(s.Save(), 0) << k.what;
        EXPECT_EQ(ReadDepartments(co.file()), k.saved) << k.what;
    }
}

TEST(BumonStore, EntriesRoundTripWithNamesAndNulls)
{
    Company co;
    InsertDepartments(co.db, {{0, QStringLiteral("全社"), 0, 2}, {5, QStringLiteral("営業"), 3, 0}, {6, QString(), 0, 0}});
    InsertEntry(co.db, 111, 0, QString(), 1000, 250);
    InsertEntry(co.db, 111, 5, QString(), 0, 0);
    InsertEntry(co.db, 131, 6, QString(), 0, 0);
    co.db.Close();
    CBumonStore s(co.base, 2);
    ASSERT_EQ(s.Load(), 0);
    ASSERT_EQ(s.m_entries.size(), 3u);
    EXPECT_TRUE(s.HasEntry(5, 111));
    EXPECT_FALSE(s.HasEntry(5, 131));
    // EntryKey takes the department first and the account second, the reverse of InsertEntry.
    const BumonKamokuRecord &r0 = s.m_entries.at(CBumonStore::EntryKey(0, 111));
    EXPECT_EQ(r0.bumonName, QStringLiteral("全社")); // the name comes from the department
    EXPECT_EQ(r0.opening, 1000);
    EXPECT_EQ(r0.amounts[0][2], 250);
    s.m_entries[CBumonStore::EntryKey(5, 111)].amounts[12][1] = 77;
    ASSERT_EQ(s.Save(), 0);

    const auto rows = Rows(co.file(), QStringLiteral("SELECT * FROM 部門勘定科目 ORDER BY [部門ｺｰﾄﾞ]"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("111"));
    EXPECT_EQ(rows[0][7].toDouble(), 1000);
    EXPECT_EQ(rows[1][6].toString(), QStringLiteral("営業"));
    // The monthly amounts lie three to a row from column 8, so amounts[12][1] is column 8 + 12 * 3
    // + 1 = 45.
    EXPECT_EQ(rows[1][8 + 36 + 1].toDouble(), 77);
    EXPECT_TRUE(rows[2][6].isNull()); // an unnamed department is written as Null
    CBumonStore again(co.base, 2);
    ASSERT_EQ(again.Load(), 0);
    EXPECT_EQ(again.m_entries.size(), 3u);
    EXPECT_EQ(again.m_entries.at(CBumonStore::EntryKey(5, 111)).amounts[12][1], 77);
}

TEST(BumonStore, SubAccountsFollowTheDepartmentsThatUseTheAccount)
{
    Company co;
    InsertDepartments(co.db, {{0, QStringLiteral("全社"), 0, 2}, {5, QStringLiteral("営業"), 0, 0},
                              {8, QStringLiteral("大阪"), 0, 0}});
    // Department 5 has two sub-accounts of account 131, department 8 has none, and 9 is not among
    // the departments. Saving should keep the first two, copy them to 8 and drop the one of 9.
    InsertHojo(co.db, 131, 5, 1, QStringLiteral("A銀行"), 300);
    InsertHojo(co.db, 131, 5, 2, QStringLiteral("B銀行"), 400);
    InsertHojo(co.db, 131, 9, 1, QStringLiteral("消えた部門"), 1);
    co.db.Close();
    CBumonStore s(co.base, 2);
    ASSERT_EQ(s.Load(), 0);
    // The file holds no entries, so these records alone make both departments use account 131.
    for (int dept : {5, 8}) {
        BumonKamokuRecord r;
        r.accountCode = 131;
        r.bumonCode = dept;
        s.m_entries[CBumonStore::EntryKey(dept, 131)] = r;
    }
    ASSERT_EQ(s.Save(), 0);
    const auto rows = Rows(co.file(), QStringLiteral("SELECT * FROM 補助科目 ORDER BY [部門ｺｰﾄﾞ],[補助ｺｰﾄﾞ]"));
    ASSERT_EQ(rows.size(), 4); // department 9 is gone with its sub-account
    EXPECT_EQ(rows[0][5].toInt(), 5);
    EXPECT_EQ(rows[0][8].toDouble(), 300); // the model keeps its amounts
    EXPECT_EQ(rows[2][5].toInt(), 8);
    EXPECT_EQ(rows[2][7].toString(), QStringLiteral("A銀行"));
    EXPECT_EQ(rows[3][7].toString(), QStringLiteral("B銀行"));
    // The last row is the copy of B銀行 in department 8; its model holds 400, so a copied amount
    // would show here.
    for (int i = 8; i <= 47; ++i)
        EXPECT_EQ(rows[3][i].toDouble(), 0) << i; // the copies start empty
}

TEST(BumonStore, FailedSaveRollsBackAndIsReported)
{
    Company co;
    InsertDepartments(co.db, {{0, QStringLiteral("全社"), 0, 1}, {5, QStringLiteral("営業"), 0, 0}});
    InsertEntry(co.db, 111, 5, QString(), 0, 0);
    co.db.Close();
    CBumonStore s(co.base, 2);
    ASSERT_EQ(s.Load(), 0);
    // With the child gone from memory, a department write that was kept would leave one row in the
    // file. Finding two afterwards proves the rollback.
    s.m_list.front()->children.clear();
    {
        // The entries' table goes away between loading and saving.
        DaoDatabase db;
        // This second connection closes at the end of its block, before Save opens the file.
        db.Open(co.file());
        db.Execute(QStringLiteral("DROP TABLE 部門勘定科目"));
    }
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(s.Save(), -1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error ")));
    // The departments written before the error were rolled back.
    EXPECT_EQ(ReadDepartments(co.file()).size(), 2);
}

TEST(BumonStore, MissingFileLoadsNothingAndSays)
{
    TestDir dir;
    ScriptedMessageBoxes boxes;
    CBumonStore s(dir.file(QStringLiteral("none")), 0);
    EXPECT_EQ(s.Load(), -1);
    EXPECT_EQ(s.Save(), -1);
    // One message from Load and one from Save; the failed Save must not create the file either.
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("none.mk1"))));
}

TEST(BumonStore, PayrollHostTouchesOnlyItsOwnFile)
{
    Company co;
    co.db.Close();
    // The payroll file: departments only.
    const QString mp1 = co.base + QStringLiteral(".mp1");
    // Copied while neither file has departments, so any that turn up later in the .ma1 file can
    // only come from the store writing to the wrong one.
    ASSERT_TRUE(QFile::copy(co.file(), mp1));
    {
        DaoDatabase db;
        db.Open(mp1);
        InsertDepartments(db, {{0, QStringLiteral("全社"), 0, 0}});
    }
    CBumonStore s(co.base, 1);
    ASSERT_EQ(s.Load(), 0);
    EXPECT_EQ(s.m_list.size(), 1u);
    auto d = std::make_unique<CBumonData>();
    d->code = 3;
    s.m_list.front()->children.push_back(std::move(d));
    ASSERT_EQ(s.Save(), 0);
    EXPECT_EQ(ReadDepartments(mp1).size(), 2);
    EXPECT_TRUE(ReadDepartments(co.file()).isEmpty());
}

TEST(KanjouMasReader, ClassesAndAccounts)
{
    Company co;
    co.db.Close();
    CKanjouMasReader m;
    m.Load(co.base, 2);
    ASSERT_EQ(m.m_kubunTree.size(), 1u);
    const KamokuKubunNode &top = *m.m_kubunTree[0];
    ASSERT_EQ(top.children.size(), 2u);
    EXPECT_EQ(top.children[1]->children[0]->name, QStringLiteral("現金預金"));
    // The path agrees with the node's place counted from 1: first top class, second child, first
    // child. The seven elements not listed are zero.
    EXPECT_EQ(top.children[1]->children[0]->path, (std::array<int, 10>{1, 2, 1}));
    ASSERT_EQ(m.m_items.size(), 4u);
    EXPECT_EQ(m.m_items[0]->codeText, QStringLiteral("111"));
    EXPECT_EQ(m.m_items[0]->name, QStringLiteral("現金"));
    // No file: nothing, silently.
    ScriptedMessageBoxes boxes;
    // Unlike CBumonStore, the reader shows no message when its file is missing.
    CKanjouMasReader none;
    none.Load(co.base + QStringLiteral("x"), 0);
    EXPECT_TRUE(none.m_items.empty());
    EXPECT_EQ(boxes.count(), 0);
}
