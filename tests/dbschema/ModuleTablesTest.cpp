// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "dbschema/ModuleDefaults.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "support/TestSupport.h"

namespace {

// Reads a whole table into memory, one map per record keyed by field name, so a test can name the
// column it checks. The maps sort by name, so column order is lost here. No ORDER BY is given:
// records come in the order the engine returns them. An empty table gives an empty list, on which
// value(0) yields an empty map instead of reading out of range.
QList<QVariantMap> Rows(DaoDatabase &db, const QString &table)
{
    QList<QVariantMap> rows;
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(table), dbReadOnly);
    while (!rs.IsEOF()) {
        QVariantMap row;
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            row.insert(rs.GetFieldInfo(i).name, rs.GetFieldValue(i));
        rows << row;
        rs.MoveNext();
    }
    return rows;
}

// Gives each test its own database file in a temporary folder and a blank company record. The
// company lives in the global AppData(), not in the fixture, so a value set by one test stays
// there until the next SetUp overwrites it.
class ModuleTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Create(dir.file(QStringLiteral("co.ma1")));
        AppData().m_companyInfo = CompanyInfo();
        // absolutePath() returns no trailing slash, and the folder strings handed to the table
        // creators in these tests end in one.
        AppData().m_strProgramDataDir = QDir(TestDataDir()).absolutePath() + QLatin1Char('/');
    }
    // Sets the company the creators read from AppData(), so it has to run before them. The values
    // are narrowed to uint8_t and must lie between 0 and 255.
    void company(int kojin, int system, int fourDigits)
    {
        AppData().m_companyInfo.kojinFlag = uint8_t(kojin);
        AppData().m_companyInfo.accountSystem = uint8_t(system);
        AppData().m_companyInfo.fourDigitCodes = uint8_t(fourDigits);
    }
    // Declared before db because members are destroyed in reverse order: the database object goes
    // first, then the folder that holds its file.
    TestDir dir;
    DaoDatabase db;
};

TEST_F(ModuleTablesTest, FieldsHaveNoDefaultAndRefuseEmptyText)
{
    CreateSisanLogTable(db);
    const QList<DaoFieldInfo> fields = db.GetFields(QStringLiteral("償却資産ログ"));
    // Four columns of the log itself, then 243 more, as many as the asset table has. Indices 0 to
    // 3 are therefore the log's own, and fields[4] is the first of the asset part. The ASSERT also
    // guards the indexing below.
    ASSERT_EQ(fields.size(), 4 + 243);
    EXPECT_EQ(fields[3].name, QStringLiteral("writter"));
    EXPECT_EQ(fields[3].size, 64);
    EXPECT_EQ(fields[4].name, QStringLiteral("data000"));
    EXPECT_EQ(fields.last().name, QStringLiteral("data1400"));
    for (const DaoFieldInfo &f : fields) {
        EXPECT_TRUE(f.defaultValue.isEmpty()) << f.name.toStdString();
        EXPECT_FALSE(f.allowZeroLength) << f.name.toStdString();
    }
    // Counting, with each comparison adding 0 or 1, catches a duplicate as well as a missing
    // column; a plain search would only catch the second.
    int jp = 0;
    for (const DaoFieldInfo &f : fields)
        jp += f.name == QStringLiteral("定率法種別");
    EXPECT_EQ(jp, 1);
}

// The asset tables as a fresh file gets them, byte for byte: the CREATE
// statement and the field catalog's rows (type, size, attributes, order).
// The column list comes from the asset field table; a change there must not
// change what the schema makes, or files made before and after would differ.
TEST_F(ModuleTablesTest, AssetTablesAreMadeAsBefore)
{
    CreateSisanTable(db);
    CreateKakoSisanTable(db);
    CreateSisanLogTable(db);
    // Joins two descriptions of a table into one string: the CREATE text SQLite keeps, and the
    // catalog rows in column order. A change that touches only one of them still shows.
    auto schema = [&](const QString &table) {
        const QString create =
            db.QueryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"),
                          {table})
                .toString();
        // The inner query sorts by ord before group_concat joins the rows. ifnull is needed
        // because || with a Null operand gives Null, and group_concat skips Nulls, so a field
        // without a default would drop out of the text unnoticed.
        const QString catalog =
            db.QueryValue(QStringLiteral(
                              "SELECT group_concat(row, ';') FROM (SELECT fld || ',' || type || ',' || "
                              "size || ',' || attrs || ',' || ifnull(dflt, '') || ',' || azl || ',' || "
                              "req || ',' || ord AS row FROM MSysTavroFields WHERE tbl = ?1 ORDER BY ord)"),
                          {table})
                .toString();
        // EXPECT and not ASSERT, since ASSERT returns void and this lambda returns a string.
        EXPECT_FALSE(create.isEmpty()) << table.toStdString();
        // The table's own name becomes T so that tables with different names but the same layout
        // give equal text. The copy is needed because replace() changes its string in place and
        // create is const.
        return QString(create).replace(table, QStringLiteral("T")) + QLatin1Char('\n') + catalog;
    };
    // Keeps the first 16 hex digits, that is 8 bytes, of the SHA-256 of the UTF-8 text. A mismatch
    // says that something changed but not what; print the schema text to find the column.
    auto digest = [](const QString &text) {
        return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16)
            .toStdString();
    };
    const QString sisan = schema(QStringLiteral("償却資産"));
    // The past-asset table must equal the asset table, so one digest below covers both.
    EXPECT_EQ(schema(QStringLiteral("過去償却資産")), sisan);
    EXPECT_EQ(db.GetFields(QStringLiteral("償却資産")).size(), 243);
    EXPECT_EQ(digest(sisan), "43598b04ef293c9c");
    EXPECT_EQ(digest(schema(QStringLiteral("償却資産ログ"))), "c0a54d757abcf965");
}

TEST_F(ModuleTablesTest, CreatingAnExistingTableKeepsItsRows)
{
    CreateSisanLogTable(db);
    db.Execute(QStringLiteral("INSERT INTO [償却資産ログ] ([type],[action],[writter]) VALUES (0, 1, 'x')"));
    // The second call meets an existing table with a row in it and must leave both alone.
    CreateSisanLogTable(db);
    EXPECT_EQ(Rows(db, QStringLiteral("償却資産ログ")).size(), 1);
    CreateBaseSettingTable(db, 20230401, 20240331);
    // 6 differs from the 12 a fresh row gets, so a second seeding would show either as an extra
    // row or as 12 coming back.
    db.Execute(QStringLiteral("UPDATE [基本設定] SET [Kaikeikikan] = 6"));
    CreateBaseSettingTable(db, 20230401, 20240331);
    const auto rows = Rows(db, QStringLiteral("基本設定"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][QStringLiteral("Kaikeikikan")].toInt(), 6);
}

TEST_F(ModuleTablesTest, FirstRowsOfTheSettingsTables)
{
    // Set before the creators run: three of the four calls below pass only the database, so the
    // company can reach them only through AppData().
    company(0, 10, 0);
    CreateBaseSettingTable(db, 20230401, 20240331);
    CreateBeppyou16Table(db);
    CreateKakusyuSetteiTable(db);
    CreateSiwakeSettei2Table(db);

    const QVariantMap base = Rows(db, QStringLiteral("基本設定")).value(0);
    EXPECT_EQ(base.size(), 26);
    EXPECT_EQ(base[QStringLiteral("TVQVersion")].toInt(), 103);
    EXPECT_EQ(base[QStringLiteral("Kaikeikikan")].toInt(), 12);
    EXPECT_EQ(base[QStringLiteral("KanendoKaikeikikan41")].toInt(), -1);
    EXPECT_EQ(base[QStringLiteral("DUMMY00")].toInt(), 2);

    const QVariantMap b16 = Rows(db, QStringLiteral("別表十六_v2")).value(0);
    // One row holds two different forms of "nothing": edit2 stores the marker text $NULLSTRING$,
    // while radiob0 is a real database Null. Code that reads the row has to tell them apart.
    EXPECT_EQ(b16[QStringLiteral("edit2")].toString(), QStringLiteral("$NULLSTRING$"));
    EXPECT_TRUE(IsNull(b16[QStringLiteral("radiob0")]));
    EXPECT_EQ(b16[QStringLiteral("check9")].toInt(), 0);

    const QList<DaoFieldInfo> kakusyu = db.GetFields(QStringLiteral("各種設定_v0"));
    EXPECT_EQ(kakusyu.size(), 41);
    const QVariantMap k = Rows(db, QStringLiteral("各種設定_v0")).value(0);
    // Tested with contains() because operator[] on a const map returns an invalid variant for a
    // missing name, and toInt() turns that into 0.
    EXPECT_FALSE(k.contains(QStringLiteral("flag_kkconvert01")));
    EXPECT_EQ(k[QStringLiteral("OutputMeisaiJunjo")].toInt(), 1);
    EXPECT_EQ(k[QStringLiteral("OutputMeisaiBumon")].toInt(), -1);
    EXPECT_EQ(k[QStringLiteral("SZeiShinSeleSTSUID")].toInt(), -1);

    const QVariantMap s2 = Rows(db, QStringLiteral("仕訳設定2_v1")).value(0);
    EXPECT_EQ(s2[QStringLiteral("IncSonkinKC3")].toInt(), 760);
    EXPECT_EQ(s2[QStringLiteral("IndSonkinNougyouKC4")].toInt(), 8197);
    EXPECT_EQ(s2[QStringLiteral("IncSyoukyakuHouhou")].toInt(), 0);
}

TEST_F(ModuleTablesTest, AttributeAndJournalRowsForACorporationAndASoleProprietor)
{
    struct Case {
        const char *name;
        int kojin, system, fourDigits;
        int building;    // 建物 in the company's numbering
        int expense;     // Param0 of the tangible class
    };
    // The number of digits decides the building code: 201 with three, 2111 with four. The expense
    // code also depends on the company: the first and last rows both use three digits, yet expect
    // 760 and 718.
    const Case cases[] = {{"corporation 一般 3-digit", 0, 10, 0, 201, 760},
                          {"corporation 建設 4-digit", 0, 11, 1, 2111, 6233},
                          {"sole proprietor 営業・不動産 4-digit", 1, 15, 1, 2111, 6233},
                          {"sole proprietor system 1", 1, 1, 0, 201, 718}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a new file, because the creators keep an existing table and the first
        // case's rows would otherwise answer for all four.
        TestDir d;
        DaoDatabase file;
        file.Create(d.file(QStringLiteral("c.ma1")));
        company(c.kojin, c.system, c.fourDigits);
        const KindCodeCheck any = [](int code) { return code > 0; };
        CreateKamokuAttributeTable(file, -1, AppData().m_strProgramDataDir, &any, 20240401, c.fourDigits);
        CreateSiwakeSetteiTable(file, -1, AppData().m_strProgramDataDir, 20240401);
        const auto attrs = Rows(file, QStringLiteral("科目属性"));
        ASSERT_FALSE(attrs.isEmpty());
        // Relies on the building row being the first one returned.
        EXPECT_EQ(attrs[0][QStringLiteral("Kamoku")].toInt(), c.building);
        EXPECT_EQ(attrs[0][QStringLiteral("Syurui")].toInt(), 201010000); // 別表第一 建物, version 2
        bool land = false;
        // The remainder drops the leading digit of a four-digit code: 2191 becomes 191, while the
        // three-digit 211 stays as it is. The same row must also have Houhou 0, so land listed
        // with another method does not count.
        for (const auto &a : attrs)
            land = land || (a[QStringLiteral("Kamoku")].toInt() % 1000 == (c.fourDigits ? 191 : 211) &&
                            a[QStringLiteral("Houhou")].toInt() == 0);
        EXPECT_TRUE(land) << "土地 is carried with 非償却";
        const auto journal = Rows(file, QStringLiteral("仕訳設定_v2"));
        ASSERT_FALSE(journal.isEmpty());
        // The journal row is looked up by its code, not by position. Without the flag, a table
        // lacking that code would pass, since the inner check would never run.
        bool found = false;
        for (const auto &j : journal)
            if (j[QStringLiteral("Code")].toInt() == c.building) {
                found = true;
                EXPECT_EQ(j[QStringLiteral("Param0")].toInt(), c.expense);
            }
        EXPECT_TRUE(found);
        file.Close();
    }
}

TEST_F(ModuleTablesTest, DefaultFileNamesFollowTheCompany)
{
    ModuleCompany corp15{0, 15, 0};
    // The system number is mapped for the attribute file: 15 appears as 013 here but as 0015 in
    // the journal file's name, and the sole proprietor's 5 appears as 001. The last three digits
    // are the second argument, 2 giving 002.
    EXPECT_EQ(DefaultAttributeFileName(corp15, 2), QStringLiteral("kmatr0013002.bin"));
    EXPECT_EQ(JournalParameterFileName(QString(), corp15), QStringLiteral("tvrswkdata0015.bin"));
    ModuleCompany kojin5{1, 5, 0};
    EXPECT_EQ(DefaultAttributeFileName(kojin5, 0), QStringLiteral("kmatr1001000.bin"));
    EXPECT_EQ(LossAccountFileName(QString(), kojin5), QStringLiteral("tvrswksnkdata0001.bin"));
    // Each pair tests the last day of version 1 and the first day of version 2. With 1 as the
    // second argument the switch comes later than with 0.
    EXPECT_EQ(LifeTableVersionFor(20130331, 0), 1);
    EXPECT_EQ(LifeTableVersionFor(20130401, 0), 2);
    EXPECT_EQ(LifeTableVersionFor(20131231, 1), 1);
    EXPECT_EQ(LifeTableVersionFor(20140101, 1), 2);
    // A missing default file: no attribute rows, the loss-account fallbacks.
    company(0, 10, 0);
    CreateKamokuAttributeTable(db, -1, dir.path() + QLatin1Char('/'), nullptr, 20240401, 0);
    EXPECT_TRUE(Rows(db, QStringLiteral("科目属性")).isEmpty());
    const auto loss = ReadLossAccounts(dir.path() + QLatin1Char('/'), CurrentModuleCompany());
    // The fallbacks are the same two numbers that the 仕訳設定2_v1 row is expected to hold for this
    // company in FirstRowsOfTheSettingsTables.
    EXPECT_EQ(loss[0], 760);
    EXPECT_EQ(loss[9], 8197);
}

} // namespace
