// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QVariant>

#include "session/AppData.h"
#include "dbschema/SchemaUpgrade.h"
#include "dbschema/SuiteFieldLists.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

namespace
{

// Checks how MigrateBudgetTables carries budget lines and budgets from older table versions into
// version 002, and which older tables DropObsoleteSuiteTables then removes. SetUp builds one file
// with empty 002 tables and one row in each older table. A test changes that start where it needs
// to, runs the migration, and reads the tables back through the db it already holds open. The
// calls take no argument, so the data path in AppData has to be set before them.
const QString kItem2 = QStringLiteral("予算実績-CBRDataItem002");
const QString kItem1 = QStringLiteral("予算実績-CBRDataItem001");
const QString kItem0 = QStringLiteral("予算実績-CBRDataItem000");
const QString kData2 = QStringLiteral("予算実績-CBRData002");
const QString kData0 = QStringLiteral("予算実績-CBRData000");

// Builds a table's columns from its suite field list without the entry at index skip. The limit
// keep applies to the index in the list, not to the number of columns made. Positions count the
// columns already taken, so a skip leaves no gap: with skip 4, list entry 5 gets position 5
// instead of 6.
QList<DaoFieldInfo> Fields(const QString &table, int skip = -1, int keep = 1000)
{
    QList<DaoFieldInfo> out;
    const DaoFieldDef *list = FindSuiteFieldList(table, -1);
    for (int i = 0; !IsListEnd(list[i]) && i < keep; ++i)
        if (i != skip)
            out << MakeFieldInfo(list[i], int(out.size()) + 1);
    return out;
}

class BudgetMigrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppData().m_strDataPath = dir.file(QStringLiteral("co"));
        db.Create(dir.file(QStringLiteral("co.ma1")));
        db.CreateTable(kItem2, Fields(kItem2));
        db.CreateTable(kData2, Fields(kData2));
        // The older line layout lacks intermn (index 4).
        db.CreateTable(kItem1, Fields(kItem2, 4));
        db.CreateTable(kItem0, Fields(kItem2, 4));
        db.CreateTable(kData0, Fields(kData2));
        // The 19 values are 1, 2, 3, 4 and then ten times the index, from 40 at index 4 to 180 at
        // index 18, so a value read back tells which old column it came from.
        QVariantList line;
        for (int c = 0; c < 19; ++c)
            line << (c < 4 ? QVariant(c + 1) : QVariant(double(c * 10)));
        insert(kItem1, line);
        // Only index 2 tells the two versions apart: 3 in 001 and 99 in 000.
        line[2] = 99;
        insert(kItem0, line);
        insert(kData0, {7, QStringLiteral("年間予算"), 1, 2});
    }
    void TearDown() override { AppData().m_strDataPath.clear(); }
    void insert(const QString &table, const QVariantList &values)
    {
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(table));
        rs.AddNew();
        for (int i = 0; i < values.size(); ++i)
            rs.SetFieldValue(i, values[i]);
        rs.Update();
    }
    QList<QVariantList> rows(const QString &table)
    {
        QList<QVariantList> out;
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(table), dbReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QVariantList r;
            for (int i = 0; i < rs.GetFieldCount(); ++i)
                r << rs.GetFieldValue(i);
            out << r;
        }
        return out;
    }
    // Declared before db and so destroyed after it: the database object is gone before its folder
    // is.
    TestDir dir;
    DaoDatabase db;
    ScriptedMessageBoxes boxes;
};

TEST_F(BudgetMigrationTest, NewestOlderVersionIsCarriedOverThenDropped)
{
    MigrateBudgetTables();
    DropObsoleteSuiteTables();
    // The tables were dropped by a call that was not given db, so what db knows of the schema is
    // renewed before TableExists is asked.
    db.invalidateSchema();
    const auto lines = rows(kItem2);
    ASSERT_EQ(lines.size(), 1);
    // Version 001 wins over 000; its columns from index 4 move one place on.
    EXPECT_EQ(lines[0][2].toInt(), 3);
    EXPECT_EQ(lines[0][4].toInt(), 0);
    EXPECT_EQ(lines[0][5].toDouble(), 40.0);
    EXPECT_EQ(lines[0][19].toDouble(), 180.0);
    const auto budgets = rows(kData2);
    ASSERT_EQ(budgets.size(), 1);
    EXPECT_EQ(budgets[0][1].toString(), QStringLiteral("年間予算"));
    for (const QString &t : {kItem1, kItem0, kData0})
        EXPECT_FALSE(db.TableExists(t)) << t.toStdString();
}

TEST_F(BudgetMigrationTest, CurrentRowsAreNeverOverwritten)
{
    // The older tables still hold their lines here, so one row with 500 shows that they neither
    // replaced the current line nor were added to it.
    QVariantList own(20, QVariant(0));
    own[2] = 500;
    insert(kItem2, own);
    MigrateBudgetTables();
    const auto lines = rows(kItem2);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][2].toInt(), 500);
}

// A copy that fails leaves the current table empty, and the older tables,
// whose rows are then the only copy of the budget, are kept.
TEST_F(BudgetMigrationTest, OlderTablesStayWhileTheCurrentOneCouldNotBeFilled)
{
    db.DeleteTable(kItem2);
    db.CreateTable(kItem2, Fields(kItem2, -1, 10)); // a layout too short for the lines
    MigrateBudgetTables();
    DropObsoleteSuiteTables();
    db.invalidateSchema();
    EXPECT_TRUE(rows(kItem2).isEmpty());
    EXPECT_TRUE(db.TableExists(kItem1));
    EXPECT_TRUE(db.TableExists(kItem0));
    EXPECT_EQ(rows(kItem1).size(), 1);
    // The budgets themselves were carried over, so their older table goes.
    EXPECT_FALSE(db.TableExists(kData0));
}

} // namespace
