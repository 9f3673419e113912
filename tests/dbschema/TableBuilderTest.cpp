// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "dbschema/FieldAdder.h"
#include "dbschema/TableBuilder.h"
#include "platform/dao/DaoException.h"
#include "support/TestSupport.h"

namespace {

// Exercises the functions that create tables, add missing fields and change columns, against a
// real database file in a test folder. The fixture creates a fresh file through the global
// g_pDaoDatabase before each test, so no table carries over from one test to the next. Field lists
// are plain arrays closed by a terminator entry, which does not count as a field: this one has
// eight entries and yields seven fields. The tests then read the stored field properties back
// instead of relying on return codes alone. The last test closes the global database and works on
// the file by its path.
const DaoFieldDef kList[] = {
    {"ID", dbLong, -1}, {"Code", dbLong, 1}, {"名称", dbText, 255}, {"Flag", dbBoolean, 1},
    {"金額", dbDouble, 1}, {"日付", dbDate, 1}, {"Data", dbLongBinary, 1}, {"", 0, 0},
};

// Keeps the order in which GetFields returns the fields, so a caller can check the column order as
// well as the count.
QStringList names(const QString &table)
{
    QStringList out;
    for (const DaoFieldInfo &f : g_pDaoDatabase->GetFields(table))
        out << f.name;
    return out;
}

class TableBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global database object has to exist before Create can be called on it.
        CreateDaoGlobals(true);
        // The last test points m_strDataPath at "co" in the same folder, so this name must stay
        // that base plus ".ma1".
        path = dir.file(QStringLiteral("co.ma1"));
        g_pDaoDatabase->Create(path);
    }
    void TearDown() override { CreateDaoGlobals(false); }
    TestDir dir;
    QString path;
};

TEST_F(TableBuilderTest, CreatesAMissingTableByTheFieldRule)
{
    EXPECT_EQ(CreateTableIfMissing(QStringLiteral("新表"), kList), 1);
    const QList<DaoFieldInfo> fields = g_pDaoDatabase->GetFields(QStringLiteral("新表"));
    // An ASSERT, because the loop below indexes seven fields and would run past the end of a
    // shorter list.
    ASSERT_EQ(fields.size(), 7);
    struct Expect {
        int16_t type;
        int32_t size;
        int32_t attributes;
        bool zeroLength;
        const char *dflt;
    };
    // The size in a list counts only for text: Code asks for 1 and is stored as a 4-byte long,
    // while 名称 keeps its 255. ID and Code are both dbLong and differ only in size, so the -1 is
    // what makes ID an auto-increment field. Text is also the one type here that allows zero
    // length and has an empty default.
    const Expect expect[] = {
        {dbLong, 4, dbAutoIncrField, false, "0"}, {dbLong, 4, dbFixedField, false, "0"},
        {dbText, 255, dbVariableField, true, ""}, {dbBoolean, 1, dbFixedField, false, "0"},
        {dbDouble, 8, dbFixedField, false, "0"},  {dbDate, 8, dbFixedField, false, "0"},
        {dbLongBinary, 0, dbFixedField, false, "0"},
    };
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(fields[i].name.toStdString());
        EXPECT_EQ(fields[i].type, expect[i].type);
        EXPECT_EQ(fields[i].size, expect[i].size);
        EXPECT_EQ(fields[i].attributes, expect[i].attributes);
        EXPECT_EQ(fields[i].allowZeroLength, expect[i].zeroLength);
        EXPECT_EQ(fields[i].defaultValue, QString::fromLatin1(expect[i].dflt));
        EXPECT_EQ(fields[i].ordinalPosition, i + 1);
        EXPECT_FALSE(fields[i].required);
    }
    // Existing table: untouched, even when the list names more fields.
    const DaoFieldDef more[] = {{"X", dbLong, 1}, {"", 0, 0}};
    EXPECT_EQ(CreateTableIfMissing(QStringLiteral("新表"), more), 0);
    EXPECT_EQ(names(QStringLiteral("新表")).size(), 7);
}

TEST_F(TableBuilderTest, AFailedCreationLeavesNoTable)
{
    // "A" and "a" collide because field names are compared without regard to case. The result is
    // still 1, so a caller cannot take 1 as proof that the table now exists.
    const DaoFieldDef twice[] = {{"A", dbLong, 1}, {"a", dbLong, 1}, {"", 0, 0}};
    EXPECT_EQ(CreateTableIfMissing(QStringLiteral("bad"), twice), 1);
    EXPECT_FALSE(g_pDaoDatabase->TableExists(QStringLiteral("bad")));
}

TEST_F(TableBuilderTest, AddsTheMissingTailAtTheOrdinalBase)
{
    const DaoFieldDef base[] = {{"a", dbLong, 1}, {"b", dbLong, 1}, {"", 0, 0}};
    CreateTableIfMissing(QStringLiteral("t"), base);
    const DaoFieldDef later[] = {{"c", dbInteger, 1}, {"d", dbText, 10}, {"e", dbDouble, 1}, {"", 0, 0}};

    // All present: nothing changes.
    const DaoFieldDef present[] = {{"a", dbLong, 1}, {"b", dbLong, 1}, {"", 0, 0}};
    EXPECT_EQ(AddMissingFieldsAt(QStringLiteral("t"), 0, present), 0);

    // First k present: the rest get ordinalBase + index + 1.
    g_pDaoDatabase->CreateField(QStringLiteral("t"), MakeFieldInfo(later[0], 3));
    // With ordinal base 2, c has index 0 and position 3, which is already there. d follows with 2
    // + 1 + 1 = 4 and e with 2 + 2 + 1 = 5.
    EXPECT_EQ(AddMissingFieldsAt(QStringLiteral("t"), 2, later), 1);
    EXPECT_EQ(names(QStringLiteral("t")).join(u','), QStringLiteral("a,b,c,d,e"));
    DaoFieldInfo e;
    ASSERT_TRUE(GetFieldInfoIfPresent(&e, QStringLiteral("t"), QStringLiteral("e")));
    EXPECT_EQ(e.ordinalPosition, 5);
    // A repeated call finds every field and reports 0, so the adder can be run on each opening of
    // a file.
    EXPECT_EQ(AddMissingFieldsAt(QStringLiteral("t"), 2, later), 0);

    // A missing table: 1 and nothing created.
    EXPECT_EQ(AddMissingFieldsAt(QStringLiteral("none"), 0, later), 1);
    EXPECT_FALSE(g_pDaoDatabase->TableExists(QStringLiteral("none")));
}

TEST_F(TableBuilderTest, AMiddleGapIsFilledAndLaterFieldsFailQuietly)
{
    const DaoFieldDef list[] = {{"a", dbLong, 1}, {"b", dbLong, 1}, {"c", dbLong, 1}, {"", 0, 0}};
    const DaoFieldDef ac[] = {{"a", dbLong, 1}, {"c", dbLong, 1}, {"", 0, 0}};
    CreateTableIfMissing(QStringLiteral("t"), ac);
    // The table holds a and c at positions 1 and 2. The missing b has index 1 in the list and gets
    // 0 + 1 + 1 = 2, the position c already has. c is not added a second time, so the field count
    // ends at 3.
    EXPECT_EQ(AddMissingFieldsAt(QStringLiteral("t"), 0, list), 1);
    DaoFieldInfo b;
    ASSERT_TRUE(GetFieldInfoIfPresent(&b, QStringLiteral("t"), QStringLiteral("b")));
    EXPECT_EQ(b.ordinalPosition, 2);
    EXPECT_EQ(names(QStringLiteral("t")).size(), 3);
}

TEST_F(TableBuilderTest, WidensNameColumnsButNeverNarrows)
{
    // The widths lie on both sides of the 41 expected below: 20 is raised to 41, while 50 and 61
    // stay as they are. The 41 is therefore a minimum and not a width forced on the column.
    const DaoFieldDef kubun[] = {{"勘定名", dbText, 20}, {"合計名", dbText, 50}, {"", 0, 0}};
    const DaoFieldDef kamoku[] = {{"勘定科目", dbText, 61}, {"", 0, 0}};
    CreateTableIfMissing(QStringLiteral("勘定区分"), kubun);
    CreateTableIfMissing(QStringLiteral("勘定科目"), kamoku);
    WidenNameColumns(); // 補助科目 is missing: skipped
    DaoFieldInfo f;
    ASSERT_TRUE(GetFieldInfoIfPresent(&f, QStringLiteral("勘定区分"), QStringLiteral("勘定名")));
    EXPECT_EQ(f.size, 41);
    ASSERT_TRUE(GetFieldInfoIfPresent(&f, QStringLiteral("勘定区分"), QStringLiteral("合計名")));
    EXPECT_EQ(f.size, 50);
    ASSERT_TRUE(GetFieldInfoIfPresent(&f, QStringLiteral("勘定科目"), QStringLiteral("勘定科目")));
    EXPECT_EQ(f.size, 61);
    EXPECT_FALSE(GetFieldInfoIfPresent(&f, QStringLiteral("補助科目"), QStringLiteral("補助名")));
}

TEST_F(TableBuilderTest, AlterColumnTypeMakesCodeALong)
{
    const DaoFieldDef list[] = {{"Code", dbInteger, 1}, {"", 0, 0}};
    CreateTableIfMissing(QStringLiteral("t"), list);
    // No column name is passed: the function itself picks the Code column. A missing table, or for
    // AlterColumnText a missing column, gives 0 and no exception.
    EXPECT_EQ(AlterColumnType(QStringLiteral("t")), 1);
    DaoFieldInfo f;
    ASSERT_TRUE(GetFieldInfoIfPresent(&f, QStringLiteral("t"), QStringLiteral("Code")));
    EXPECT_EQ(f.type, dbLong);
    EXPECT_EQ(AlterColumnType(QStringLiteral("missing")), 0);
    EXPECT_EQ(AlterColumnText(QStringLiteral("t"), QStringLiteral("nope"), 10), 0);
}

TEST_F(TableBuilderTest, FileLevelAdderCreatesOnlyWhatIsMissing)
{
    // 20 fields, then a list of 5 lacking its third and fifth.
    QList<QByteArray> namesStore;
    // The definitions hold bare pointers into the bytes of namesStore, so namesStore must stay
    // alive and unchanged while this list is in use.
    QList<DaoFieldDef> twenty;
    for (int i = 0; i < 20; ++i) {
        namesStore << QByteArray("f") + QByteArray::number(i);
    }
    for (int i = 0; i < 20; ++i)
        twenty.append({namesStore[i].constData(), dbLong, 1});
    twenty.append({"", 0, 0});
    CreateTableIfMissing(QStringLiteral("t"), twenty.constData());
    const DaoFieldDef list[] = {{"f0", dbLong, 1}, {"f1", dbLong, 1}, {"new2", dbLong, 1},
                                {"f3", dbLong, 1}, {"new4", dbText, 10}, {"", 0, 0}};
    // With the global database closed, AddMissingFields has to reach the file through
    // m_strDataPath, which holds the path without its extension.
    g_pDaoDatabase->Close();
    AppData().m_strDataPath = dir.file(QStringLiteral("co"));
    EXPECT_EQ(AddMissingFields(QStringLiteral("t"), list), 1);
    EXPECT_EQ(AddMissingFields(QStringLiteral("t"), list), 0);
    DaoDatabase check;
    check.Open(path, false, true);
    DaoFieldInfo f;
    ASSERT_TRUE(check.GetFieldInfo(QStringLiteral("t"), QStringLiteral("new2"), &f));
    // The base is the 20 fields the table had before the call, plus index and 1: new2 gets 20 + 2
    // + 1 = 23 and new4 gets 20 + 4 + 1 = 25. Fields already present still use up their index, so
    // the positions have gaps.
    EXPECT_EQ(f.ordinalPosition, 23);
    ASSERT_TRUE(check.GetFieldInfo(QStringLiteral("t"), QStringLiteral("new4"), &f));
    EXPECT_EQ(f.ordinalPosition, 25);
    check.Close();

    // Another letter case counts as missing, and the database refuses it.
    const DaoFieldDef upper[] = {{"F0", dbLong, 1}, {"", 0, 0}};
    EXPECT_EQ(AddMissingFieldsInFile(QStringLiteral("t"), upper, path), 0);
    // A missing table gives 0 and creates nothing.
    EXPECT_EQ(AddMissingFieldsInFile(QStringLiteral("none"), list, path), 0);
    // A file that does not open reaches the caller.
    EXPECT_THROW(AddMissingFieldsInFile(QStringLiteral("t"), list, dir.file(QStringLiteral("gone.ma1"))),
                 DaoException);
    // AppData outlives the fixture, so the path into this test's folder must not remain for later
    // tests.
    AppData().m_strDataPath.clear();
}

} // namespace
