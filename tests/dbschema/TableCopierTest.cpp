// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QVariant>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "dbschema/TableCopier.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

namespace
{

// Copies tables between two company files on disk and reopens the destination to see what arrived.
// The fixture gives both files the same tables with different values, so each value read back
// tells which file it came from. The tests close the copier before they open the destination with
// a database object of their own. Failed copies are checked as closely as good ones: they must
// return 0 and leave the destination as it was.
DaoFieldInfo Field(const QString &name, int16_t type, int32_t size = 0, bool zeroLength = true)
{
    DaoFieldInfo f;
    f.name = name;
    f.type = type;
    f.size = DaoTypeSize(type, size);
    f.attributes = type == dbText ? dbVariableField : dbFixedField;
    f.allowZeroLength = zeroLength;
    return f;
}

// Values are stored in the order of the select list, so tests address them by position. A query
// without rows gives an empty list.
QList<QVariantList> RowsOf(DaoDatabase &db, const QString &sql)
{
    QList<QVariantList> out;
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, sql, dbReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            row << rs.GetFieldValue(i);
        out << row;
    }
    return out;
}

// Values go in by position and must follow the field order given to CreateTable. The new row is
// written only by Update, so leaving that call out would drop it.
void Insert(DaoDatabase &db, const QString &table, const QVariantList &values)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(table));
    rs.AddNew();
    for (int i = 0; i < values.size(); ++i)
        rs.SetFieldValue(i, values[i]);
    rs.Update();
}

// A source and a destination company file, each with a table 勘定試算 and
// CF-CODE of its own.
class TableCopierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = dir.file(QStringLiteral("src.ma1"));
        dst = dir.file(QStringLiteral("dst.ma1"));
        for (const QString &path : {src, dst}) {
            DaoDatabase db;
            db.Create(path);
            // Name refuses empty texts in both files, so a destination column that allows them
            // after a copy can only owe that to the copier.
            db.CreateTable(QStringLiteral("勘定試算"), {Field(QStringLiteral("Kind"), dbInteger),
                                                        Field(QStringLiteral("Name"), dbText, 20, false)});
            db.CreateTable(QStringLiteral("CF-CODE"),
                           {Field(QStringLiteral("ID"), dbLong), Field(QStringLiteral("POS"), dbInteger),
                            Field(QStringLiteral("CODE"), dbLong)});
            const bool source = path == src;
            Insert(db, QStringLiteral("勘定試算"),
                   {source ? 1 : 7, source ? QStringLiteral("元") : QStringLiteral("先")});
            // The source gets IDs 1 and 11 with CODE 100, the destination IDs 2 and 12 with CODE
            // 200, for POS 0 and 1 in turn.
            for (int pos : {0, 1})
                Insert(db, QStringLiteral("CF-CODE"), {pos * 10 + (source ? 1 : 2), pos, source ? 100 : 200});
        }
    }
    TestDir dir;
    QString src, dst;
};

TEST_F(TableCopierTest, CopyReplacesTheTableAndAllowsEmptyTexts)
{
    CTableCopier copier;
    ASSERT_EQ(copier.OpenFiles(src, dst), 1);
    EXPECT_EQ(copier.CopyTable(QStringLiteral("勘定試算")), 1);
    // A table that the source lacks gives 0, and the check at the end makes sure that no empty
    // table of that name was created.
    EXPECT_EQ(copier.CopyTable(QStringLiteral("無い表")), 0);
    copier.Close();
    DaoDatabase db;
    db.Open(dst);
    const QList<QVariantList> rows = RowsOf(db, QStringLiteral("SELECT * FROM [勘定試算]"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 1);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("元"));
    DaoFieldInfo name;
    ASSERT_TRUE(db.GetFieldInfo(QStringLiteral("勘定試算"), QStringLiteral("Name"), &name));
    EXPECT_TRUE(name.allowZeroLength);
    EXPECT_FALSE(db.TableExists(QStringLiteral("無い表")));
}

// A row that the new table refuses ends the copy, and the destination keeps
// the table it had, rows included, with nothing left over from the attempt.
TEST_F(TableCopierTest, FailedCopyKeepsTheOldTable)
{
    {
        DaoDatabase db;
        db.Open(src);
        // A name longer than its column, as a damaged file may hold.
        db.ExecuteRaw(QStringLiteral(
            "INSERT INTO \"勘定試算\" VALUES (2, '壊れた長すぎる名前壊れた長すぎる名前壊れた長すぎる名前')"));
    }
    CTableCopier copier;
    ASSERT_EQ(copier.OpenFiles(src, dst), 1);
    // The first source row fits, but the second has a name of 27 characters for a column of 20.
    // The failure comes back as 0 and not as an exception.
    EXPECT_EQ(copier.CopyTable(QStringLiteral("勘定試算")), 0);
    copier.Close();
    DaoDatabase db;
    db.Open(dst);
    const QList<QVariantList> rows = RowsOf(db, QStringLiteral("SELECT * FROM [勘定試算]"));
    ASSERT_EQ(rows.size(), 1);
    // 7 is the destination's own row; a 1 here would mean that the source row which did fit had
    // been kept.
    EXPECT_EQ(rows[0][0].toInt(), 7);
    // Looks for work tables by name: any table whose name contains 勘定試算 without being exactly that
    // counts as a leftover.
    for (const QString &t : db.GetTableNames())
        EXPECT_FALSE(t.contains(QStringLiteral("勘定試算")) && t != QStringLiteral("勘定試算"))
            << t.toStdString();
}

TEST_F(TableCopierTest, CopyRowsWhereReplacesOnlyThatPosition)
{
    CTableCopier copier;
    ASSERT_EQ(copier.OpenFiles(src, dst), 1);
    // The second argument selects POS. Position 1 takes the source's 100, while position 0 keeps
    // the destination's 200.
    EXPECT_EQ(copier.CopyRowsWhere(0, 1), 1);
    copier.Close();
    DaoDatabase db;
    db.Open(dst);
    const QList<QVariantList> rows = RowsOf(db, QStringLiteral("SELECT POS, CODE FROM [CF-CODE] ORDER BY POS"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{0, 200}));
    EXPECT_EQ(rows[1], (QVariantList{1, 100}));
}

TEST_F(TableCopierTest, CopyRowsWhereCopiesTheWholeTableWhenTheDestinationLacksIt)
{
    {
        DaoDatabase db;
        db.Open(dst);
        db.DeleteTable(QStringLiteral("CF-CODE"));
    }
    CTableCopier copier;
    ASSERT_EQ(copier.OpenFiles(src, dst), 1);
    // Only position 0 is asked for, yet both source rows arrive, since there is no destination
    // table to merge them into.
    EXPECT_EQ(copier.CopyRowsWhere(0, 0), 1);
    copier.Close();
    DaoDatabase db;
    db.Open(dst);
    EXPECT_EQ(RowsOf(db, QStringLiteral("SELECT * FROM [CF-CODE]")).size(), 2);
}

TEST_F(TableCopierTest, MissingSourceOpensNothingAndCloseKeepsTheSession)
{
    CTableCopier copier;
    EXPECT_EQ(copier.OpenFiles(dir.file(QStringLiteral("none.ma1")), dst), 0);
    // After a failed OpenFiles the copier can still be called and simply reports 0.
    EXPECT_EQ(copier.CopyTable(QStringLiteral("勘定試算")), 0);

    CreateDaoGlobals(true);
    // The session's database is opened apart from the copier, so the copier's Close must leave it
    // open.
    g_pDaoDatabase->Open(dst);
    AppData().m_companyInfo = CompanyInfo();
    CTableCopier::SetTemplateFolder(dir.path());
    // No template in the folder: nothing opens, nothing is copied.
    EXPECT_EQ(copier.OpenTemplate(), 0);
    copier.Close();
    EXPECT_TRUE(g_pDaoDatabase->IsOpen());
    // The template folder is static and would otherwise still point into this test's folder when
    // later tests run.
    CTableCopier::SetTemplateFolder(QString());
    CreateDaoGlobals(false);
}

} // namespace
