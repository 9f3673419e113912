// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QFile>
#include <QSysInfo>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/dao/DaoValue.h"
#include "platform/dao/JetSql.h"
#include "support/TestSupport.h"

namespace {

// Describes a field the way the tests mostly need it: text is variable in length and may be empty,
// other types are fixed. A test of the zero-length, required or counter rules changes the result
// before it creates the table. A null dflt leaves the field without a default.
DaoFieldInfo field(const char *name, int16_t type, int32_t size = 0, const char *dflt = nullptr)
{
    DaoFieldInfo f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = DaoTypeSize(type, size);
    f.attributes = type == dbText ? dbVariableField : dbFixedField;
    f.allowZeroLength = type == dbText;
    if (dflt)
        f.defaultValue = QString::fromUtf8(dflt);
    return f;
}

// Turns the outcome of a call into a number that can be compared: the engine's code when a
// DaoException is thrown, 0 when nothing is. Other exceptions pass through and fail the test.
int errorCode(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const DaoException &e) {
        return e.code();
    }
    return 0;
}

// Gives each test a new company file, created and open as db. Tests that need another connection,
// or none, close it themselves and go on with path.
class DaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file(QStringLiteral("company.ma1"));
        db.Create(path, QStringLiteral(";PWD=wiltu"));
    }
    // Declared before db, so it is destroyed after it: the connection ends before the folder that
    // holds its file.
    TestDir dir;
    QString path;
    DaoDatabase db;
};

// Writes one row with values at the edges of their types and one with Null in each field, then
// reads both through another connection, so that the values come from the file and not from the
// recordset that wrote them.
TEST_F(DaoTest, EveryTypeAndNullRoundTripsThroughANewConnection)
{
    db.CreateTable(QStringLiteral("全型"),
                   {field("B", dbBoolean), field("Y", dbByte), field("I", dbInteger), field("L", dbLong),
                    field("C", dbCurrency), field("S", dbSingle), field("D", dbDouble), field("T", dbDate),
                    field("名前", dbText, 10), field("M", dbMemo), field("X", dbLongBinary)});
    const QDateTime when(QDate(2023, 4, 1), QTime(9, 30, 5));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    const QByteArray blob("\x00\x01\xff", 3);
    {
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("全型"));
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("B"), true);
        rs.SetFieldValue(QStringLiteral("Y"), 255);
        rs.SetFieldValue(QStringLiteral("I"), -32768);
        rs.SetFieldValue(QStringLiteral("L"), 2147483647);
        rs.SetFieldValue(QStringLiteral("C"), 1234.5678);
        rs.SetFieldValue(QStringLiteral("S"), 0.1);
        rs.SetFieldValue(QStringLiteral("D"), 1.0 / 3.0);
        rs.SetFieldValue(QStringLiteral("T"), when);
        rs.SetFieldValue(QStringLiteral("名前"), QStringLiteral("減価償却ｶﾞ\\"));
        rs.SetFieldValue(QStringLiteral("M"), QString(3000, u'あ'));
        rs.SetFieldValue(QStringLiteral("X"), blob);
        rs.Update();
        rs.AddNew(); // all Null but the defaults
        rs.SetFieldValue(QStringLiteral("名前"), QVariant());
        // The fields that are not named here, T, M and X, have no default and so stay Null without
        // being set.
        for (const char *n : {"B", "Y", "I", "L", "C", "S", "D"})
            rs.SetFieldValue(QString::fromLatin1(n), QVariant());
        rs.Update();
    }
    db.Close();
    DaoDatabase again;
    // The second argument asks for exclusive use, the third for reading only.
    again.Open(path, false, true);
    DaoRecordset rs(&again);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [全型]"));
    ASSERT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("B")).toInt(), -1); // Booleans read as -1
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("Y")).toInt(), 255);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("I")).toInt(), -32768);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("L")).toInt(), 2147483647);
    EXPECT_DOUBLE_EQ(rs.GetFieldValue(QStringLiteral("C")).toDouble(), 1234.5678);
    // The field keeps single precision, so 0.1 comes back as the nearest float, about
    // 0.10000000149, and not as the double 0.1.
    EXPECT_DOUBLE_EQ(rs.GetFieldValue(QStringLiteral("S")).toDouble(), double(0.1f));
    EXPECT_DOUBLE_EQ(rs.GetFieldValue(QStringLiteral("D")).toDouble(), 1.0 / 3.0);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("T")).toDateTime(), when);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("名前")).toString(), QStringLiteral("減価償却ｶﾞ\\"));
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("M")).toString().size(), 3000);
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("X")).toByteArray(), blob);
    rs.MoveNext();
    for (int i = 0; i < rs.GetFieldCount(); ++i) {
        SCOPED_TRACE(rs.GetFieldInfo(i).name.toStdString());
        if (rs.GetFieldInfo(i).name == QLatin1String("T") || rs.GetFieldInfo(i).name == QLatin1String("M") ||
            rs.GetFieldInfo(i).name == QLatin1String("X") || rs.GetFieldInfo(i).name == QStringLiteral("名前"))
            EXPECT_TRUE(IsNull(rs.GetFieldValue(i)));
        else
            EXPECT_TRUE(IsNull(rs.GetFieldValue(i)));
    }
}

// Each refusal comes from SetFieldValue itself, before Update, and the record stays in edit, so
// the next value can be tried without another AddNew.
TEST_F(DaoTest, ValuesOutsideTheFieldAreRefusedWithTheEngineCodes)
{
    db.CreateTable(QStringLiteral("t"), {field("名前", dbText, 5), field("I", dbInteger), field("Y", dbByte),
                                         field("L", dbLong)});
    DaoRecordset rs(&db);
    rs.Open(dbOpenTable, QStringLiteral("t"));
    rs.AddNew();
    // Text sizes count characters, not bytes.
    EXPECT_EQ(errorCode([&] { rs.SetFieldValue(QStringLiteral("名前"), QStringLiteral("減価償却費")); }), 0);
    // Six characters for a field of five. The five accepted above take 15 bytes in UTF-8, so a
    // limit counted in bytes would have refused them too.
    EXPECT_EQ(errorCode([&] { rs.SetFieldValue(QStringLiteral("名前"), QStringLiteral("減価償却費用")); }),
              DaoError::FieldTooSmall);
    // One more than the largest 16-bit value, 32767. The byte field below has no sign, so -1 is
    // outside it.
    EXPECT_EQ(errorCode([&] { rs.SetFieldValue(QStringLiteral("I"), 32768); }), DaoError::NumericOverflow);
    EXPECT_EQ(errorCode([&] { rs.SetFieldValue(QStringLiteral("Y"), -1); }), DaoError::NumericOverflow);
    EXPECT_EQ(errorCode([&] { rs.SetFieldValue(QStringLiteral("L"), QStringLiteral("abc")); }),
              DaoError::TypeConversion);
    EXPECT_EQ(errorCode([&] { rs.SetFieldValue(QStringLiteral("nosuch"), 1); }), DaoError::ItemNotFound);
    rs.CancelUpdate();
    // CancelUpdate has ended the edit, so setting a value and saving are both refused until the
    // next AddNew or Edit.
    EXPECT_EQ(errorCode([&] { rs.SetFieldValue(QStringLiteral("I"), 1); }), DaoError::UpdateWithoutEdit);
    EXPECT_EQ(errorCode([&] { rs.Update(); }), DaoError::UpdateWithoutEdit);
}

// Unlike size and type, these two rules are checked when the record is saved: the values are
// accepted one by one and Update refuses the whole.
TEST_F(DaoTest, ZeroLengthAndRequiredRulesHoldOnUpdate)
{
    DaoFieldInfo noEmpty = field("名称", dbText, 20);
    noEmpty.allowZeroLength = false;
    DaoFieldInfo req = field("Code", dbLong);
    req.required = true;
    db.CreateTable(QStringLiteral("t"), {noEmpty, req});
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("t"));
    rs.AddNew();
    rs.SetFieldValue(0, QVariant());
    rs.SetFieldValue(1, 1);
    EXPECT_EQ(errorCode([&] { rs.Update(); }), 0); // Null is allowed, the empty string is not
    rs.AddNew();
    rs.SetFieldValue(0, QStringLiteral(""));
    rs.SetFieldValue(1, 1);
    EXPECT_EQ(errorCode([&] { rs.Update(); }), DaoError::ZeroLength);
    // No AddNew is needed here, because the refused Update left the new record in edit. The Null
    // in the required field is now what stops it.
    rs.SetFieldValue(0, QStringLiteral("$NULLSTRING$"));
    rs.SetFieldValue(1, QVariant());
    EXPECT_EQ(errorCode([&] { rs.Update(); }), DaoError::RequiredNull);
}

// Fields come in order of position, and among equal positions in order of creation. With a, b, c
// at 1, 2, 3, then x at 2 and y at 1, the order is a(1), y(1), b(2), x(2), c(3).
TEST_F(DaoTest, FieldsFollowOrdinalPositionsNotCreationOrder)
{
    db.CreateTable(QStringLiteral("t"), {field("a", dbLong), field("b", dbLong), field("c", dbLong)});
    DaoFieldInfo x = field("x", dbLong);
    x.ordinalPosition = 2; // shares position 2 with b, created later
    db.CreateField(QStringLiteral("t"), x);
    DaoFieldInfo y = field("y", dbText, 10);
    y.ordinalPosition = 1;
    db.CreateField(QStringLiteral("t"), y);
    QStringList names;
    for (const DaoFieldInfo &f : db.GetFields(QStringLiteral("t")))
        names << f.name;
    EXPECT_EQ(names.join(u','), QStringLiteral("a,y,b,x,c"));
    // The columns are named, so this statement does not depend on the order; the reads by index
    // below do, with y at 1, x at 3 and c at 4.
    db.Execute(QStringLiteral("INSERT INTO t (a, b, c, x, y) VALUES (1, 2, 3, 4, 'five')"));
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [t]"));
    EXPECT_EQ(rs.GetFieldValue(1).toString(), QStringLiteral("five"));
    EXPECT_EQ(rs.GetFieldValue(3).toInt(), 4);
    EXPECT_EQ(rs.GetFieldValue(4).toInt(), 3);
}

// A default belongs to rows made after the field exists. The row stored before gets Null in the
// new field, not 0, while AddNew shows the default at once, before Update.
TEST_F(DaoTest, NewFieldIsNullInExistingRowsAndDefaultsApplyToNewOnes)
{
    db.CreateTable(QStringLiteral("t"), {field("a", dbLong, 0, "0")});
    db.Execute(QStringLiteral("INSERT INTO t (a) VALUES (1)"));
    db.CreateField(QStringLiteral("t"), field("b", dbInteger, 0, "0"));
    // The name differs from the existing "b" in case alone and is still taken as the same field.
    EXPECT_EQ(errorCode([&] { db.CreateField(QStringLiteral("t"), field("B", dbInteger)); }), DaoError::ObjectExists);
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("t"));
    EXPECT_TRUE(IsNull(rs.GetFieldValue(QStringLiteral("b"))));
    rs.AddNew();
    EXPECT_EQ(rs.GetFieldValue(QStringLiteral("b")), QVariant(0));
    rs.Update();
}

TEST_F(DaoTest, CountersNumberRowsAndAreNeverReused)
{
    DaoFieldInfo id = field("ID", dbLong);
    // This replaces the attributes set by field(), so the column is created as a counter.
    id.attributes = dbAutoIncrField;
    db.CreateTable(QStringLiteral("q"), {id, field("v", dbText, 10)});
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("q"));
    for (const char *v : {"a", "b", "c"}) {
        rs.AddNew();
        rs.SetFieldValue(1, QString::fromLatin1(v));
        rs.Update();
    }
    rs.MoveLast();
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 3);
    // Removes the row with the highest number. A counter that took the largest number left plus
    // one would give 3 again; the next row must get 4.
    rs.Delete();
    db.Execute(QStringLiteral("INSERT INTO q (v) VALUES ('d')")); // plain SQL is numbered too
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT ID FROM q WHERE v = 'd'")).toInt(), 4);

    // A counter added to a table that has rows numbers them in stored order.
    db.CreateTable(QStringLiteral("r"), {field("v", dbText, 10)});
    db.Execute(QStringLiteral("INSERT INTO r (v) VALUES ('x')"));
    db.Execute(QStringLiteral("INSERT INTO r (v) VALUES ('y')"));
    db.Execute(QStringLiteral("ALTER TABLE r ADD COLUMN AutoNo counter"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT AutoNo FROM r WHERE v = 'y'")).toInt(), 2);
    // The rows x and y were numbered 1 and 2 when the column was added, and the counter goes on
    // from there.
    db.Execute(QStringLiteral("INSERT INTO r (v) VALUES ('z')"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT AutoNo FROM r WHERE v = 'z'")).toInt(), 3);
}

// Plays a save that empties a table and writes it anew, and breaks on the last row. The deletion
// and the two rows already written must all be undone.
TEST_F(DaoTest, AFailedSaveInsideATransactionLeavesTheFileAsItWas)
{
    db.CreateTable(QStringLiteral("資産"), {field("seq", dbLong), field("名前", dbText, 4)});
    for (int i = 1; i <= 3; ++i)
        db.Execute(QStringLiteral("INSERT INTO [資産] (seq, [名前]) VALUES (?, ?)"), {i, QStringLiteral("old")});
    try {
        // Rolls back when it is destroyed without a commit, which is what happens as the exception
        // leaves the block. rs is declared after it and so is gone before the rollback.
        DaoTransaction trans(db);
        db.Execute(QStringLiteral("DELETE * FROM [資産]"));
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("資産"));
        for (int i = 1; i <= 3; ++i) {
            rs.AddNew();
            rs.SetFieldValue(0, i);
            // "too long" has 8 characters for a field of 4, so the third pass throws in
            // SetFieldValue and commit is not reached.
            rs.SetFieldValue(1, i == 3 ? QStringLiteral("too long") : QStringLiteral("new"));
            rs.Update();
        }
        trans.commit();
        FAIL() << "the third row should not fit";
    } catch (const DaoException &e) {
        EXPECT_EQ(e.code(), DaoError::FieldTooSmall);
    }
    db.Close();
    // A new connection after the close reads what is in the file, not what the first one may still
    // hold.
    DaoDatabase again;
    again.Open(path);
    EXPECT_EQ(again.QueryValue(QStringLiteral("SELECT count(*) FROM [資産] WHERE [名前] = 'old'")).toInt(), 3);
    EXPECT_EQ(again.QueryValue(QStringLiteral("SELECT count(*) FROM [資産]")).toInt(), 3);
}

// The inner transaction ends without a commit and takes back its own row 2. Row 1, written before
// it began, is still there for the outer commit.
TEST_F(DaoTest, NestedTransactionsAreSavepoints)
{
    db.CreateTable(QStringLiteral("t"), {field("a", dbLong)});
    DaoTransaction outer(db);
    db.Execute(QStringLiteral("INSERT INTO t (a) VALUES (1)"));
    {
        DaoTransaction inner(db);
        db.Execute(QStringLiteral("INSERT INTO t (a) VALUES (2)"));
    } // rolled back alone
    outer.commit();
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(a) FROM t")).toString(), QStringLiteral("1"));
}

TEST_F(DaoTest, OneBoundValueInBracesIsAValueNotAnOption)
{
    // `Execute(sql, {n})` with one whole number once ran the statement with
    // its '?' unbound (the number taken as the options), changing no row.
    db.CreateTable(QStringLiteral("過年度データ"),
                   {field("年度", dbLong), field("補助ｺｰﾄﾞ", dbLong), field("TopFlag", dbInteger)});
    // Of these rows, (3,2) and (3,5) meet both conditions of the update below. (3,0) fails on the
    // code and (4,2) on the year, which gives two changed rows and the flags 0,1,1,0.
    for (const auto &[term, hojo] : std::vector<std::pair<int, int>>{{3, 0}, {3, 2}, {3, 5}, {4, 2}})
        db.Execute(QStringLiteral("INSERT INTO [過年度データ] ([年度], [補助ｺｰﾄﾞ], [TopFlag]) VALUES (?, ?, 0)"),
                   {term, hojo});
    const int term = 3;
    db.Execute(QStringLiteral("UPDATE [過年度データ] SET [TopFlag]=1 WHERE [補助ｺｰﾄﾞ]<>0 AND [年度]=?"), {term});
    EXPECT_EQ(2, db.GetRecordsAffected());
    EXPECT_EQ(QStringLiteral("0,1,1,0"),
              db.QueryValue(QStringLiteral("SELECT group_concat([TopFlag]) FROM [過年度データ]")).toString());
    // A statement given fewer or more values than it has '?' is refused.
    EXPECT_NE(0, errorCode([&] { db.Execute(QStringLiteral("DELETE FROM [過年度データ] WHERE [年度]=?")); }));
    EXPECT_NE(0, errorCode([&] { db.Execute(QStringLiteral("DELETE FROM [過年度データ] WHERE [年度]=?"), {1, 2}); }));
    // All four rows are still there, so neither of the refused deletions ran in part.
    EXPECT_EQ(4, db.QueryValue(QStringLiteral("SELECT count(*) FROM [過年度データ]")).toInt());
}

// Goes through what can stop an open: no file, a file that is no database, and a lock file left by
// another computer. The fixture's own connection is closed first so that it does not hold the
// file.
TEST_F(DaoTest, OpenFailuresGiveTheEngineCodes)
{
    db.Close();
    DaoDatabase other;
    EXPECT_EQ(errorCode([&] { other.Open(dir.file(QStringLiteral("missing.ma1"))); }), DaoError::FileNotFound);

    QFile junk(dir.file(QStringLiteral("junk.ma1")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Enough bytes that the file is refused for what it holds and not for being empty.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_EQ(errorCode([&] { other.Open(junk.fileName()); }), DaoError::NotADatabase);
    EXPECT_FALSE(other.IsOpen());

    // Another computer holds the file: an exclusive open is refused, a shared one works.
    QFile lock(path + QStringLiteral(".lock"));
    // The test writes the lock file itself to play the other computer. Its line holds the
    // computer's name, a number and the kind of hold, with tabs between: S for shared, E for
    // exclusive.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("OTHERPC\t4242\tS\n");
    lock.close();
    try {
        other.Open(path, true);
        FAIL() << "exclusive open should be refused";
    } catch (const DaoException &e) {
        EXPECT_EQ(e.code(), DaoError::InUseElsewhere);
        // The message names the computer that holds the file, so the user can find it.
        EXPECT_TRUE(e.description().contains(QStringLiteral("OTHERPC")));
    }
    EXPECT_EQ(errorCode([&] { other.Open(path, false); }), 0);
    other.Close();
    // Truncation replaces the S line instead of adding to it, so the file now tells of an
    // exclusive hold alone. That refuses a shared open too, unless it is for reading.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.write("OTHERPC\t4242\tE\n");
    lock.close();
    EXPECT_EQ(errorCode([&] { other.Open(path, false); }), DaoError::InUseElsewhere);
    EXPECT_EQ(errorCode([&] { other.Open(path, false, true); }), 0); // reading is still possible
}

TEST_F(DaoTest, OurOwnExclusiveOpenIsReleasedOnClose)
{
    db.Close();
    DaoDatabase a;
    a.Open(path, true);
    DaoDatabase b;
    EXPECT_EQ(errorCode([&] { b.Open(path); }), 0); // same process: not "another computer"
    b.Close();
    a.Close();
    // The lock file is gone once both objects are closed; left behind, it would keep other
    // computers from opening the company.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".lock")));
}

// Recordsets and plain statements must report a missing table with the same code, since callers
// tell the cases apart by it.
TEST_F(DaoTest, MissingTableAndColumnGiveTheirCodes)
{
    DaoRecordset rs(&db);
    EXPECT_EQ(errorCode([&] { rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [無い]")); }),
              DaoError::TableNotFound);
    EXPECT_EQ(errorCode([&] { db.Execute(QStringLiteral("DELETE FROM [無い]")); }), DaoError::TableNotFound);
    db.CreateTable(QStringLiteral("t"), {field("a", dbLong)});
    EXPECT_EQ(errorCode([&] { db.Execute(QStringLiteral("UPDATE t SET zz = 1")); }), DaoError::UnknownColumn);
    // "T" and "t" are one table: names are compared without regard to case.
    EXPECT_EQ(errorCode([&] { db.CreateTable(QStringLiteral("T"), {field("a", dbLong)}); }), DaoError::TableExists);
}

// Checks the text translation alone, so it needs no database. Statements that SQLite can run come
// back as Plain with new text; changing a column and SELECT INTO come back in parts for the caller
// to carry out.
TEST(JetSql, StatementsAreTranslatedInOnePlace)
{
    struct Case {
        const char *name;
        const char *jet;
        const char *sqlite;
    };
    // Some pairs rest on a rule: a quote inside a double-quoted literal is doubled, True is -1, a
    // date with slashes has the month first (4/1/2023 is 1 April), and in LIKE * becomes % and ?
    // becomes _. The last two show that literals and bracketed names pass through unchanged.
    const Case cases[] = {
        {"delete star", "DELETE * FROM [償却資産]", "DELETE FROM [償却資産]"},
        {"delete table star", "delete [t].* from [t] where a=1", "delete from [t] where a=1"},
        {"double-quoted literal", "SELECT * FROM t WHERE n = \"a'b\"", "SELECT * FROM t WHERE n = 'a''b'"},
        {"booleans", "UPDATE t SET f = True WHERE g = False", "UPDATE t SET f = -1 WHERE g = 0"},
        {"mod", "SELECT [日付] FROM Data WHERE ((([日付] Mod 100)=99))",
         "SELECT [日付] FROM Data WHERE ((([日付] % 100)=99))"},
        {"us date", "SELECT * FROM t WHERE d = #4/1/2023#", "SELECT * FROM t WHERE d = '2023-04-01T00:00:00'"},
        {"iso date", "SELECT * FROM t WHERE d >= #2023-04-01 10:05#",
         "SELECT * FROM t WHERE d >= '2023-04-01T10:05:00'"},
        {"concat", "SELECT a & 'x' FROM t", "SELECT a || 'x' FROM t"},
        {"like wildcards", "SELECT * FROM t WHERE n LIKE \"ab*?\"", "SELECT * FROM t WHERE n LIKE 'ab%_'"},
        {"strings untouched", "SELECT 'True & Mod #1/1/2000#' FROM t", "SELECT 'True & Mod #1/1/2000#' FROM t"},
        {"brackets untouched", "SELECT [True] FROM [Mod]", "SELECT [True] FROM [Mod]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JetStatement st = TranslateJetStatement(QString::fromUtf8(c.jet));
        EXPECT_EQ(st.kind, JetStatement::Plain);
        EXPECT_EQ(st.sql.toStdString(), std::string(c.sqlite));
    }
    // SQLite has no ALTER COLUMN, so the table, the type and the size are taken out of the
    // statement instead of being rewritten as SQL.
    const JetStatement alter = TranslateJetStatement(QStringLiteral("ALTER TABLE [勘定科目] ALTER COLUMN [勘定科目] text(61)"));
    EXPECT_EQ(alter.kind, JetStatement::AlterColumn);
    EXPECT_EQ(alter.table, QStringLiteral("勘定科目"));
    EXPECT_EQ(alter.type, dbText);
    EXPECT_EQ(alter.size, 61);
    const JetStatement into = TranslateJetStatement(QStringLiteral("select * into [過年度データ2] from [過年度データ]"));
    EXPECT_EQ(into.kind, JetStatement::SelectInto);
    EXPECT_EQ(into.table, QStringLiteral("過年度データ2"));
    // Cutting out the INTO part may leave uneven spaces, which simplified() evens out before the
    // comparison.
    EXPECT_EQ(into.sql.simplified(), QStringLiteral("select * from [過年度データ]"));
}

TEST_F(DaoTest, AlterColumnWidensTextAndConvertsTypes)
{
    db.CreateTable(QStringLiteral("t"), {field("Code", dbInteger), field("n", dbText, 5)});
    db.Execute(QStringLiteral("INSERT INTO t (Code, n) VALUES (7, 'abc')"));
    // A longer text and a wider whole number change the field's description; the row written
    // before must live through both.
    db.Execute(QStringLiteral("ALTER TABLE [t] ALTER COLUMN [n] text(61)"));
    db.Execute(QStringLiteral("ALTER TABLE [t] ALTER COLUMN [Code] long"));
    DaoFieldInfo f;
    ASSERT_TRUE(db.GetFieldInfo(QStringLiteral("t"), QStringLiteral("n"), &f));
    EXPECT_EQ(f.size, 61);
    ASSERT_TRUE(db.GetFieldInfo(QStringLiteral("t"), QStringLiteral("Code"), &f));
    EXPECT_EQ(f.type, dbLong);
    // A change of storage class rebuilds the column and converts its values.
    db.Execute(QStringLiteral("ALTER TABLE [t] ALTER COLUMN [n] long"));
    // The column is a Long here, so '00012' is kept as the number 12, and the change back to text
    // yields "12" without the zeros.
    db.Execute(QStringLiteral("UPDATE t SET n = '00012'"));
    db.Execute(QStringLiteral("ALTER TABLE [t] ALTER COLUMN [n] text(10)"));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT n FROM t")).toString(), QStringLiteral("12"));
    // The other column kept its value while its neighbour was rebuilt twice.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Code FROM t")).toInt(), 7);
}

TEST_F(DaoTest, SelectIntoCopiesRowsAndFieldDescriptions)
{
    db.CreateTable(QStringLiteral("過年度データ"), {field("ｺｰﾄﾞ", dbLong), field("名前", dbText, 30)});
    db.Execute(QStringLiteral("INSERT INTO [過年度データ] VALUES (1, 'a')"));
    db.Execute(QStringLiteral("select * into [過年度データ2] from [過年度データ]"));
    DaoFieldInfo f;
    ASSERT_TRUE(db.GetFieldInfo(QStringLiteral("過年度データ2"), QStringLiteral("名前"), &f));
    EXPECT_EQ(f.type, dbText);
    // The limit of 30 cannot be seen from the copied rows, so it must have been taken over from
    // the description of the source field.
    EXPECT_EQ(f.size, 30);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [名前] FROM [過年度データ2]")).toString(), QStringLiteral("a"));
}

// Takes one recordset through finding, index order, seeking, bookmarks, editing and deleting. The
// steps build on each other: each starts from the record where the one before left off.
TEST_F(DaoTest, RecordsetNavigatesFindsSeeksAndEdits)
{
    db.CreateTable(QStringLiteral("k"), {field("Code", dbLong), field("Name", dbText, 20)},
                   {DaoIndexInfo{QStringLiteral("PrimaryKey"), {QStringLiteral("Code")}, true, true}});
    // Stored out of order on purpose, so that stored order (30 first) and index order (10 first)
    // can be told apart.
    for (int code : {30, 10, 20, 40})
        db.Execute(QStringLiteral("INSERT INTO k VALUES (?, ?)"), {code, QStringLiteral("n%1").arg(code)});
    DaoRecordset rs(&db);
    rs.Open(dbOpenTable, QStringLiteral("k"));
    EXPECT_EQ(rs.GetRecordCount(), 4);
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 30); // stored order
    // In stored order 30 is left out by its name and 10 by its code, so 20 is the first match.
    // FindNext goes on behind it to 40, and a third search finds nothing.
    EXPECT_TRUE(rs.FindFirst(QStringLiteral("[Code] >= 20 AND Name <> \"n30\"")));
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 20);
    EXPECT_TRUE(rs.FindNext(QStringLiteral("[Code] >= 20 AND Name <> \"n30\"")));
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 40);
    EXPECT_FALSE(rs.FindNext(QStringLiteral("[Code] >= 20 AND Name <> \"n30\"")));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 40); // stays put

    // Choosing the index also moves to its first record, 10.
    rs.SetCurrentIndex(QStringLiteral("PrimaryKey"));
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 10);
    EXPECT_TRUE(rs.Seek(QStringLiteral("="), {30}));
    EXPECT_EQ(rs.GetFieldValue(1).toString(), QStringLiteral("n30"));
    // No record has 25, so >= stops at the next higher key, 30, while = with the same key finds
    // nothing.
    EXPECT_TRUE(rs.Seek(QStringLiteral(">="), {25}));
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 30);
    EXPECT_FALSE(rs.Seek(QStringLiteral("="), {25}));

    rs.Seek(QStringLiteral("="), {20});
    // Taken on record 20 before it is edited. It must still lead there after the edit and after
    // another record has been deleted.
    const QVariant mark = rs.GetBookmark();
    rs.Edit();
    rs.SetFieldValue(1, QStringLiteral("changed"));
    rs.Update();
    rs.MoveFirst();
    // Deletes record 10, the first in index order. No record is current afterwards, so reading
    // fails until a move, and MoveNext goes to 20, the one that followed.
    rs.Delete();
    EXPECT_EQ(errorCode([&] { rs.GetFieldValue(0); }), DaoError::NoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 20);
    rs.SetBookmark(mark);
    EXPECT_EQ(rs.GetFieldValue(1).toString(), QStringLiteral("changed"));
    EXPECT_EQ(rs.GetRecordCount(), 3);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM k")).toInt(), 3);
    rs.MoveLast();
    rs.MoveNext();
    // One step behind the last record is allowed and sets EOF; a second step is an error.
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(errorCode([&] { rs.MoveNext(); }), DaoError::NoCurrentRecord);

    // A unique index refuses a duplicate.
    rs.AddNew();
    rs.SetFieldValue(0, 40);
    // The key 40 is still in the table, and the clash shows when the record is saved, not when the
    // value is set.
    EXPECT_EQ(errorCode([&] { rs.Update(); }), DaoError::DuplicateKey);
}

// With no rows both ends are reported at once and a move fails, but AddNew needs no current record
// and works.
TEST_F(DaoTest, EmptyRecordsetIsAtBothEnds)
{
    db.CreateTable(QStringLiteral("e"), {field("a", dbLong)});
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM e ORDER BY a"));
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_EQ(errorCode([&] { rs.MoveFirst(); }), DaoError::NoCurrentRecord);
    rs.AddNew();
    rs.SetFieldValue(0, 5);
    rs.Update();
    EXPECT_EQ(rs.GetRecordCount(), 1);
    rs.MoveFirst();
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 5);
}

// A forward-only recordset reads each row once: it cannot go back, add records or read a field
// after the end.
TEST_F(DaoTest, ForwardOnlyStreamsOnePass)
{
    db.CreateTable(QStringLiteral("t"), {field("a", dbLong), field("n", dbText, 10)});
    for (int i = 1; i <= 3; ++i)
        db.Execute(QStringLiteral("INSERT INTO t VALUES (?, ?)"), {i, QStringLiteral("n%1").arg(i)});
    DaoRecordset rs(&db);
    // The bound 2 leaves out the first of the three rows.
    rs.OpenQuery(dbOpenForwardOnly, QStringLiteral("select * from [t] WHERE a >= ?"), {2});
    QStringList seen;
    for (; !rs.IsEOF(); rs.MoveNext())
        seen << rs.GetFieldValue(QStringLiteral("n")).toString();
    EXPECT_EQ(seen.join(u','), QStringLiteral("n2,n3"));
    // The count is read after the loop, when both rows have gone by.
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_EQ(errorCode([&] { rs.MoveFirst(); }), DaoError::InvalidOperation);
    EXPECT_EQ(errorCode([&] { rs.GetFieldValue(0); }), DaoError::NoCurrentRecord);
    EXPECT_EQ(errorCode([&] { rs.AddNew(); }), DaoError::ReadOnly);
    // Opening the same object again starts a new pass, even though the last one had reached its
    // end.
    rs.Open(dbOpenForwardOnly, QStringLiteral("t"));
    EXPECT_EQ(rs.GetFieldValue(0).toInt(), 1);
    rs.Open(dbOpenForwardOnly, QStringLiteral("SELECT * FROM t WHERE a > 9"));
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_TRUE(rs.IsBOF());
}

// The typed writes keep values that already fit their field in cells of
// their own and bind them directly; every value must still come out as
// SetFieldValue with a QVariant makes it, refusals and stored form included.
TEST_F(DaoTest, TypedWritesMatchTheVariantForm)
{
    DaoFieldInfo noEmpty = field("NE", dbText, 5);
    noEmpty.allowZeroLength = false;
    db.CreateTable(QStringLiteral("t"), {field("L", dbLong), field("I", dbInteger), field("S", dbSingle),
                                         field("D", dbDouble), field("C", dbCurrency), field("T", dbText, 5),
                                         field("M", dbMemo), noEmpty});
    // Picks the typed call from the type of the test value: 64-bit whole numbers, doubles, and
    // text for the rest.
    auto typed = [](DaoRecordset &rs, int idx, const QVariant &v) {
        if (v.typeId() == QMetaType::LongLong)
            rs.SetFieldInt(idx, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            rs.SetFieldDouble(idx, v.toDouble());
        else
            rs.SetFieldText(idx, v.toString());
    };
    auto variant = [](DaoRecordset &rs, int idx, const QVariant &v) {
        // The QVariant a caller passes for the same value: an int when it fits.
        const bool small = v.typeId() == QMetaType::LongLong && v.toLongLong() >= INT_MIN && v.toLongLong() <= INT_MAX;
        rs.SetFieldValue(idx, small ? QVariant(v.toInt()) : v);
    };
    struct Case {
        const char *field;
        QVariant value;
    };
    // Values are paired with fields of other types too, such as text for a Long or a number for a
    // text field, so the typed calls are also tried where they have to convert or refuse.
    const Case cases[] = {
        {"L", qint64(2147483647)},       {"L", qint64(2147483648)},     {"L", qint64(-5)},
        {"L", 2.5},                      {"L", QStringLiteral("12")},   {"L", QStringLiteral("abc")},
        {"I", qint64(40000)},            {"I", qint64(-7)},             {"S", 0.1},
        {"S", 1e300},                    {"S", qint64(3)},              {"D", 1.0 / 3.0},
        {"D", qint64(-9)},               {"C", 1234.5678},              {"T", QStringLiteral("減価償却費")},
        {"T", QStringLiteral("減価償却費用")}, {"T", QString()},            {"T", qint64(12345)},
        {"T", 0.5},                      {"M", QString(3000, u'あ')},   {"NE", QStringLiteral("$NULLSTRING$")},
    };
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("t"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().left(12).toStdString());
        const int idx = rs.GetFieldIndex(QString::fromLatin1(c.field));
        rs.AddNew();
        const int variantCode = errorCode([&] { variant(rs, idx, c.value); });
        const QVariant viaVariant = rs.GetFieldValue(idx);
        // Starts a new record, so what the first write left in the field cannot be read as the
        // result of the second.
        rs.AddNew();
        const int typedCode = errorCode([&] { typed(rs, idx, c.value); });
        const QVariant viaTyped = rs.GetFieldValue(idx);
        EXPECT_EQ(typedCode, variantCode);
        EXPECT_EQ(viaTyped.typeId(), viaVariant.typeId());
        EXPECT_EQ(viaTyped, viaVariant);
        // Nothing in this loop is saved, so the table is still empty afterwards and the two rows
        // written next get the rowids 1 and 2.
        rs.CancelUpdate();
    }

    // The same row written both ways is stored alike, byte for byte.
    const Case row[] = {{"L", qint64(-5)},        {"I", qint64(7)},  {"S", 0.1},
                        {"D", 1.0 / 3.0},         {"C", 99.25},      {"T", QStringLiteral("ｶﾞ減価\\")},
                        {"M", QString(3000, u'あ')}, {"NE", QStringLiteral("x")}};
    // The first pass writes through QVariant and becomes rowid 1, the second uses the typed calls
    // and becomes rowid 2.
    for (int way = 0; way < 2; ++way) {
        rs.AddNew();
        for (const Case &c : row) {
            const int idx = rs.GetFieldIndex(QString::fromLatin1(c.field));
            if (way)
                typed(rs, idx, c.value);
            else
                variant(rs, idx, c.value);
        }
        rs.Update();
    }
    for (const Case &c : row) {
        SCOPED_TRACE(c.field);
        // typeof shows the storage class, which tells a whole 3 from a real 3.0, and hex shows the
        // content. Both come into one string, so a single comparison covers them. The & is the Jet
        // sign for joining text.
        const QString sql = QStringLiteral("SELECT typeof(%1) & ':' & hex(%1) FROM t WHERE rowid = ?").arg(
            QString::fromLatin1(c.field));
        const QString first = db.QueryValue(sql, {1}).toString();
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(db.QueryValue(sql, {2}).toString(), first);
    }

    // The rules Update checks hold for typed values; Edit keeps them too.
    rs.AddNew();
    rs.SetFieldText(rs.GetFieldIndex(QStringLiteral("NE")), QString());
    // The typed write accepts the empty text, and the zero-length rule stops it at Update, as it
    // does for a QVariant.
    EXPECT_EQ(errorCode([&] { rs.Update(); }), DaoError::ZeroLength);
    rs.CancelUpdate();
    rs.MoveFirst();
    rs.Edit();
    // The indexes follow the order of creation above: 0 is L and 5 is T.
    rs.SetFieldInt(0, 41);
    rs.SetFieldText(5, QStringLiteral("edit"));
    rs.Update();
    EXPECT_EQ(rs.GetFieldValue(0), QVariant(41));
    EXPECT_EQ(rs.GetFieldValue(5), QVariant(QStringLiteral("edit")));
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT L FROM t WHERE rowid = 1")).toInt(), 41);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT T FROM t WHERE rowid = 1")).toString(), QStringLiteral("edit"));
}

// A QVariant that already is what its field keeps is set without the
// conversion; it must read, refuse and store exactly as the converted value
// (CoerceFieldValue bound as a parameter) does, at the edges of each type.
TEST_F(DaoTest, ValuesOfTheFieldsOwnTypeMatchTheConvertedForm)
{
    // One list serves both tables and the conversion, so fields[idx] below is the description of
    // the very field that rs has at idx.
    const QList<DaoFieldInfo> fields = {field("B", dbBoolean), field("I", dbInteger), field("L", dbLong),
                                        field("D", dbDouble),  field("C", dbCurrency), field("S", dbSingle),
                                        field("T", dbText, 5),  field("M", dbMemo)};
    db.CreateTable(QStringLiteral("t"), fields);
    // Takes the converted values through plain SQL as the measure, while the other table is filled
    // through the recordset.
    db.CreateTable(QStringLiteral("ref"), fields);
    struct Case {
        const char *field;
        QVariant value;
    };
    const Case cases[] = {
        {"B", 0},          {"B", 1},           {"B", -1},          {"B", 5},          {"B", 0.5},
        {"I", 32767},      {"I", -32768},      {"I", 32768},       {"I", -32769},     {"L", INT_MAX},
        {"L", INT_MIN},    {"L", 2.5},         {"D", 1.0 / 3.0},   {"D", -0.0},       {"D", 7},
        {"C", 1234.5678},  {"S", 0.1},         {"T", QString()},   {"T", QStringLiteral("減価償却費")},
        {"T", QStringLiteral("減価償却費用")}, {"T", QStringLiteral("")}, {"T", 12}, {"M", QString(3000, u'あ')},
    };
    DaoTransaction trans(db);
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("t"));
    // Counts the rows saved. It is also the rowid of the newest row in both tables, because a
    // refused value adds a row to neither and they stay in step.
    int stored = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().left(12).toStdString());
        const int idx = rs.GetFieldIndex(QString::fromLatin1(c.field));
        QVariant converted;
        // Gives the expected outcome for this case: either the converted value or the code with
        // which it is refused. SetFieldValue must agree with both.
        const int convertedCode = errorCode([&] { converted = CoerceFieldValue(fields[idx], c.value); });
        rs.AddNew();
        EXPECT_EQ(errorCode([&] { rs.SetFieldValue(idx, c.value); }), convertedCode);
        if (convertedCode) {
            rs.CancelUpdate();
            continue;
        }
        EXPECT_EQ(rs.GetFieldValue(idx).typeId(), converted.typeId());
        EXPECT_EQ(rs.GetFieldValue(idx), converted);
        rs.Update();
        ++stored;
        db.Execute(QStringLiteral("INSERT INTO [ref] ([%1]) VALUES (?)").arg(QString::fromLatin1(c.field)),
                   QVariantList{converted});
        // The first arg() fills in the field in both places and leaves %2, which the two calls
        // below fill with the table each of them reads.
        const QString sql = QStringLiteral("SELECT typeof([%1]) & ':' & hex([%1]) FROM [%2] WHERE rowid = ?")
                                .arg(QString::fromLatin1(c.field));
        EXPECT_EQ(db.QueryValue(sql.arg(QStringLiteral("t")), {stored}).toString(),
                  db.QueryValue(sql.arg(QStringLiteral("ref")), {stored}).toString());
        // The value was compared before the save; moving to the new record compares it once more
        // as it is read back.
        rs.MoveLast();
        EXPECT_EQ(rs.GetFieldValue(idx), converted);
    }
    trans.commit();
}

// The one-step reads give what the separate reads give, Null as false with
// the value left alone, on a streamed set and on a held one.
TEST_F(DaoTest, OneStepReadsMatchTheTypedReads)
{
    db.CreateTable(QStringLiteral("t"), {field("B", dbBoolean), field("L", dbLong), field("S", dbSingle),
                                         field("D", dbDouble), field("T", dbText, 10)});
    db.Execute(QStringLiteral("INSERT INTO t VALUES (1, 7, 0.25, 2.5, 'ｶﾞ減価')"));
    db.Execute(QStringLiteral("INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL)"));
    db.Execute(QStringLiteral("INSERT INTO t VALUES (0, 2.5, '3', 7, 12)")); // stored in other classes
    // The two kinds read differently, one row at a time or all rows held, and must give the same
    // answers.
    for (int type : {dbOpenForwardOnly, dbOpenSnapshot}) {
        SCOPED_TRACE(type);
        DaoRecordset rs(&db);
        rs.Open(type, QStringLiteral("SELECT * FROM t"));
        int rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
            for (int i = 0; i < rs.GetFieldCount(); ++i) {
                // Names the cell in a failure: 12 is the second row and its third field, both
                // counted from 0.
                SCOPED_TRACE(rows * 10 + i);
                const bool null = rs.IsFieldNull(i);
                // Marks that no row holds. For a Null they must still be there after the read, and
                // for any other value they must have been replaced.
                qint64 n = -99;
                double x = -99;
                QString s = QStringLiteral("untouched");
                EXPECT_EQ(rs.ReadFieldInt(i, &n), !null);
                EXPECT_EQ(rs.ReadFieldDouble(i, &x), !null);
                EXPECT_EQ(rs.ReadFieldText(i, &s), !null);
                EXPECT_EQ(n, null ? -99 : rs.GetFieldInt(i));
                EXPECT_EQ(x, null ? -99 : rs.GetFieldDouble(i));
                EXPECT_EQ(s, null ? QStringLiteral("untouched") : rs.GetFieldText(i));
            }
        }
        // A recordset that came back empty would pass all the checks in the loop, so the rows are
        // counted.
        EXPECT_EQ(rows, 3);
    }
}

// Both ways of writing, a statement and a recordset, are refused with the same code.
TEST_F(DaoTest, ReadOnlyConnectionRefusesWrites)
{
    db.CreateTable(QStringLiteral("t"), {field("a", dbLong)});
    db.Close();
    DaoDatabase ro;
    ro.Open(path, false, true);
    EXPECT_EQ(errorCode([&] { ro.Execute(QStringLiteral("INSERT INTO t VALUES (1)")); }), DaoError::ReadOnly);
    DaoRecordset rs(&ro);
    // Asks for a kind that can be edited. The open itself succeeds for reading, and CanUpdate
    // tells the caller beforehand that AddNew will be refused.
    rs.Open(dbOpenDynaset, QStringLiteral("t"));
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(errorCode([&] { rs.AddNew(); }), DaoError::ReadOnly);
}

TEST_F(DaoTest, CompactionWritesAWorkingCopy)
{
    db.CreateTable(QStringLiteral("t"), {field("a", dbLong)});
    db.Execute(QStringLiteral("INSERT INTO t VALUES (9)"));
    // The source is closed first, so the copy is made from a finished file that nobody holds.
    db.Close();
    const QString copy = dir.file(QStringLiteral("compact.ma1"));
    DaoDatabase::CompactDatabase(path, copy);
    DaoDatabase c;
    c.Open(copy);
    EXPECT_EQ(c.QueryValue(QStringLiteral("SELECT a FROM t")).toInt(), 9);
    DaoFieldInfo f;
    // The field descriptions must come along with the rows, or the copy would not be usable as a
    // company file.
    EXPECT_TRUE(c.GetFieldInfo(QStringLiteral("t"), QStringLiteral("a"), &f));
    EXPECT_EQ(f.type, dbLong);
    // The copy made above is still there, and an existing target is refused instead of being
    // overwritten.
    EXPECT_EQ(errorCode([&] { DaoDatabase::CompactDatabase(path, copy); }), DaoError::ExistsAlready);
}

} // namespace

// What a caller noted in memory for a write is undone with the level that
// rolls the write back, whichever object of the file began it: a committed
// inner level hands its undos to the one around it, the outermost commit
// drops them, and outside a transaction nothing is kept.
TEST_F(DaoTest, UndosFollowTheLevelThatRollsBack)
{
    // Collects the numbers of the undos in the order they run. It is declared outside the blocks
    // because the undos hold a reference to it.
    std::vector<int> undone;
    auto note = [&](DaoDatabase &on, int n) { return on.OnRollback([&undone, n] { undone.push_back(n); }); };
    // No transaction is open, so the undo is not taken; its 0 does not turn up in the list later.
    EXPECT_FALSE(note(db, 0));
    {
        DaoTransaction outer(db);
        EXPECT_TRUE(note(db, 1));
        {
            DaoDatabase other; // the file's same connection, as a save opens it
            other.Open(path, false, false, QStringLiteral(";PWD=wiltu"));
            DaoTransaction inner(other);
            EXPECT_TRUE(note(other, 2));
            // Hands undo 2 to the outer level instead of dropping it, since the outer rollback
            // will still take back what the inner one wrote.
            inner.commit();
            EXPECT_TRUE(note(other, 3)); // now on the outer level
        }
        {
            DaoTransaction inner(db);
            EXPECT_TRUE(note(db, 4));
            inner.rollback();
        }
        // The inner rollback ran its own undo and left 1, 2 and 3 waiting.
        EXPECT_EQ(undone, std::vector<int>({4}));
        outer.rollback();
    }
    // The outer rollback runs its undos from the newest to the oldest, as 3, 2, 1, so each one
    // finds things as they were when it was noted.
    EXPECT_EQ(undone, std::vector<int>({4, 3, 2, 1}));
    undone.clear();
    {
        DaoTransaction outer(db);
        note(db, 5);
        outer.commit();
    }
    {
        // A second transaction that rolls back would run undo 5 if the commit before had left it
        // behind.
        DaoTransaction next(db);
        next.rollback();
    }
    EXPECT_TRUE(undone.empty());
}

// A forward-only pass over a table gives each row's rowid as its bookmark.
TEST_F(DaoTest, ForwardOnlyRowsOfATableGiveTheirRowids)
{
    db.CreateTable(QStringLiteral("t"), {field("n", dbLong)});
    // The rowids are set by hand to 7 and 42, so they cannot be confused with the place of the row
    // in the pass or with the values 1 and 2 of its field.
    db.Execute(QStringLiteral("INSERT INTO t (rowid, n) VALUES (7, 1), (42, 2)"));
    DaoRecordset rs(&db);
    rs.Open(dbOpenForwardOnly, QStringLiteral("select * from [t]"));
    std::vector<qint64> rowids;
    for (; !rs.IsEOF(); rs.MoveNext())
        rowids.push_back(rs.GetBookmark().toLongLong());
    EXPECT_EQ(rowids, std::vector<qint64>({7, 42}));
}
