// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "dbschema/KojinKessanAssets.h"
#include "dbschema/ModuleData.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

namespace
{

// Checks the move of a sole proprietor's depreciation rows into the asset register, and the helper
// that splits a text such as "３台" into quantity and unit. The fixture prepares a file with module
// tables and two empty source tables. Tests add source rows, run MigrateKojinKessanAssets on the
// path without its extension, and then look at the register, its log and the mark that keeps a
// file from being migrated twice. The helpers open the file anew for each access and close it
// again, while the company type and period come from the shared AppData.
TEST(SplitQuantityTextTest, LeadingDigitsAreTheQuantityAndTheRestTheUnit)
{
    struct Case {
        const char *text;
        int quantity;
        const char *unit; // the unit after the call, which starts as "元"
    };
    // Full-width digits count like plain ones. Without a leading digit the quantity is 1 and the
    // whole text is the unit, as with "a1"; a quantity of 0 also becomes 1. A space after the
    // digits stays in the unit.
    const Case cases[] = {
        {"３台", 3, "台"}, {"台", 1, "台"},      {"12", 12, "元"},   {"0個", 1, "個"},
        {"", 1, "元"},     {"１２式", 12, "式"}, {"2 台", 2, " 台"}, {"a1", 1, "a1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The start values show what the call writes: -5 must be replaced in each case, while "元"
        // stays when no text is left for a unit, as with "12" and the empty text.
        int quantity = -5;
        QString unit = QStringLiteral("元");
        SplitQuantityText(QString::fromUtf8(c.text), &quantity, &unit);
        EXPECT_EQ(quantity, c.quantity);
        EXPECT_EQ(unit, QString::fromUtf8(c.unit));
    }
}

// A sole proprietor's file with the module tables and the settlement
// function's two depreciation tables.
class KojinKessanAssetsTest : public ::testing::Test
{
protected:
    // The company data has to be in AppData and the file has to exist before RecreateModuleTables
    // runs. The two source tables are added after it, so each test starts with both present and
    // empty.
    void SetUp() override
    {
        base = dir.file(QStringLiteral("ko"));
        {
            // The inner block closes the new file before RecreateModuleTables opens it by path.
            DaoDatabase db;
            db.Create(base + QStringLiteral(".ma1"));
        }
        CTavroAppData &app = AppData();
        app.m_strDataPath = base;
        app.m_companyInfo = CompanyInfo();
        app.m_companyInfo.kojinFlag = 1;
        app.m_companyInfo.accountSystem = 13;
        app.m_companyInfo.periodStart = 20240101;
        app.m_companyInfo.periodEnd = 20241231;
        app.m_strProgramDataDir = QDir(TestDataDir()).absolutePath() + QLatin1Char('/');
        ASSERT_EQ(RecreateModuleTables(20240101, 20241231, base, 0, 1), 1);
        DaoDatabase db;
        db.Open(file());
        for (const char *t : {"KOJIN_KESSAN_IPPAN_GENKA2", "KOJIN_KESSAN_FUDOUSAN_GENKA2"}) {
            QList<DaoFieldInfo> fields;
            DaoFieldInfo id;
            id.name = QStringLiteral("KESSAN_KOJIN_ID");
            id.type = dbLong;
            fields << id;
            // Column 0 is the id, so FIELD_n stands at column index n.
            for (int f = 1; f <= 18; ++f) {
                DaoFieldInfo text;
                text.name = QStringLiteral("KESSAN_KOJIN_FIELD_%1").arg(f);
                text.size = 255;
                fields << text;
            }
            db.CreateTable(QString::fromUtf8(t), fields);
        }
    }
    void TearDown() override { AppData().m_strDataPath.clear(); }

    QString file() const { return base + QStringLiteral(".ma1"); }
    // FIELD_1 name, 2 quantity, 3 平成 year, 4 month, 5 price, 7 method,
    // 8 life, 10 months, 13 and 16 opening parts, 14 business share.
    void addSource(const char *table, int id, const QStringList &f)
    {
        DaoDatabase db;
        db.Open(file());
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(QString::fromUtf8(table)));
        rs.AddNew();
        rs.SetFieldValue(0, id);
        for (int i = 0; i < f.size(); ++i)
            rs.SetFieldValue(1 + i, f[i]);
        rs.Update();
    }
    // Makes the 18 texts of a source row, where f[n] is FIELD_n+1; fields the tests do not use
    // stay null. The opening parts are fixed at 1,000 and 50,000, which the migration adds up to a
    // book value of 51,000.
    static QStringList row(const QString &name, const QString &qty, int year, int month, const QString &price,
                           int method, int life, int share)
    {
        QStringList f(18);
        f[0] = name;
        f[1] = qty;
        f[2] = QString::number(year);
        f[3] = QString::number(month);
        f[4] = price;
        f[6] = QString::number(method);
        f[7] = QString::number(life);
        f[9] = QStringLiteral("12");
        f[12] = QStringLiteral("1,000");
        f[13] = QString::number(share);
        f[15] = QStringLiteral("50,000");
        return f;
    }
    // The mark is the presence of a column in the settings table, not a value in it, so this asks
    // for the column's definition.
    bool marked()
    {
        DaoDatabase db;
        db.Open(file(), false, true);
        DaoFieldInfo info;
        return db.GetFieldInfo(QStringLiteral("各種設定_v0"), QStringLiteral("flag_kkconvert01"), &info);
    }
    long count(const QString &table)
    {
        DaoDatabase db;
        db.Open(file(), false, true);
        return long(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLongLong());
    }

    TestDir dir;
    QString base;
    ScriptedMessageBoxes boxes;
};

// Three rows from two tables cover the conversions: 平成 years, prices with and without commas,
// three source methods and a share below 100. A second run at the end must add nothing.
TEST_F(KojinKessanAssetsTest, RowsOfBothTablesBecomeAssetsOnce)
{
    addSource("KOJIN_KESSAN_IPPAN_GENKA2", 1,
              row(QStringLiteral("パソコン"), QStringLiteral("３台"), 20, 4, QStringLiteral("1,200,000"), 1,
                  4, 80));
    addSource("KOJIN_KESSAN_IPPAN_GENKA2", 2,
              row(QStringLiteral("机"), QStringLiteral("台"), 25, 10, QStringLiteral("300000"), 9, 8, 100));
    addSource("KOJIN_KESSAN_FUDOUSAN_GENKA2", 3,
              row(QStringLiteral("アパート"), QStringLiteral("1"), 30, 1, QStringLiteral("20,000,000"), 0, 22,
                  100));
    MigrateKojinKessanAssets(base);
    ASSERT_TRUE(marked());

    CSisanDataList list;
    ASSERT_TRUE(list.Load(file()));
    ASSERT_EQ(list.GetCount(), 3);
    // For ippan and fudousan, -1 means that the share is not checked for that asset; it is not an
    // expected value.
    struct Expect {
        int code, date, quantity, method, life, ippan, fudousan;
        double price;
        const char *unit;
    };
    // 平成 years add 1988, so year 20 month 4 becomes 20080401. Source method 1 becomes 2, while 9
    // and 0 both become 1. Shares are stored in tenths of a percent: 80 becomes 800. Codes go up
    // in tens within one source table.
    const Expect expected[] = {
        {10, 20080401, 3, 2, 4, 800, -1, 1200000, "台"},
        {20, 20131001, 1, 1, 8, 1000, -1, 300000, "台"},
        // The second table's codes start at 10 again.
        {10, 20180101, 1, 1, 22, -1, 1000, 20000000, ""},
    };
    // Asset codes repeat between the two source tables, so the sequence number is what must be
    // unique in the register.
    QSet<int> seqs;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CSisanData *a = list.GetAt(i);
        const Expect &e = expected[i];
        seqs.insert(a->GetSeq());
        EXPECT_EQ(a->GetInt(SF_SISAN_CODE), e.code);
        EXPECT_EQ(a->GetInt(SF_KANJOU_KAMOKU), 208);
        EXPECT_EQ(a->GetInt(SF_SYUTOKU_DATE), e.date);
        EXPECT_EQ(a->GetInt(SF_SUURYOU), e.quantity);
        EXPECT_EQ(a->GetText(SF_TANI), QString::fromUtf8(e.unit));
        EXPECT_EQ(a->GetAmount(SF_SYUTOKU_KAGAKU), e.price);
        EXPECT_EQ(a->GetInt(SF_BUMON), -1);
        EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), e.method);
        EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), e.life);
        // Flag 1 marks the life as entered by hand, so that it is kept as the source gave it and
        // not taken from the tables.
        EXPECT_EQ(a->GetFieldFlag(SF_TAIYOUNENSUU), 1);
        EXPECT_EQ(a->GetInt(SF_TOUKI_TSUKISUU), 12);
        EXPECT_EQ(a->GetAmount(SF_KISYU_BOKA), 51000.0);
        if (e.ippan >= 0) {
            EXPECT_EQ(a->GetInt(SF_WARIAI_EIGYOU), e.ippan);
        }
        if (e.fudousan >= 0) {
            EXPECT_EQ(a->GetInt(SF_WARIAI_FUDOUSAN), e.fudousan);
        }
    }
    EXPECT_EQ(seqs.size(), 3);
    EXPECT_EQ(count(QStringLiteral("償却資産ログ")), 3);

    // The source rows are still there, so only the mark stops this second run from adding three
    // more assets.
    MigrateKojinKessanAssets(base);
    EXPECT_EQ(count(QStringLiteral("償却資産")), 3);
}

TEST_F(KojinKessanAssetsTest, CorporationIsNeverMigrated)
{
    // A source row is present, so an empty register can only come from the company type. The file
    // is not marked either.
    addSource("KOJIN_KESSAN_IPPAN_GENKA2", 1,
              row(QStringLiteral("車"), QStringLiteral("1台"), 20, 4, QStringLiteral("100"), 0, 6, 100));
    AppData().m_companyInfo.kojinFlag = 0;
    MigrateKojinKessanAssets(base);
    EXPECT_FALSE(marked());
    EXPECT_EQ(count(QStringLiteral("償却資産")), 0);
}

TEST_F(KojinKessanAssetsTest, FileWithoutSourceTablesIsOnlyMarked)
{
    {
        // Both tables are dropped on a connection of its own, closed before the migration opens
        // the file.
        DaoDatabase db;
        db.Open(file());
        db.DeleteTable(QStringLiteral("KOJIN_KESSAN_IPPAN_GENKA2"));
        db.DeleteTable(QStringLiteral("KOJIN_KESSAN_FUDOUSAN_GENKA2"));
    }
    MigrateKojinKessanAssets(base);
    EXPECT_TRUE(marked());
    EXPECT_EQ(count(QStringLiteral("償却資産")), 0);
}

// The mark and the assets are written together: a migration that fails while
// writing leaves neither, and the next open migrates the rows in full.
TEST_F(KojinKessanAssetsTest, FailedWriteLeavesTheFileUnmarkedAndIsRetried)
{
    // Two rows, so that the retry shows the whole set arriving and not just a remainder.
    addSource("KOJIN_KESSAN_IPPAN_GENKA2", 1,
              row(QStringLiteral("車"), QStringLiteral("1台"), 20, 4, QStringLiteral("100,000"), 0, 6, 100));
    addSource("KOJIN_KESSAN_IPPAN_GENKA2", 2,
              row(QStringLiteral("棚"), QStringLiteral("2"), 21, 5, QStringLiteral("50,000"), 0, 6, 100));
    {
        // A register table that lacks the newer columns cannot take the rows.
        DaoDatabase db;
        db.Open(file());
        db.DeleteTable(QStringLiteral("償却資産"));
        DaoFieldInfo seq;
        seq.name = QStringLiteral("data000");
        seq.type = dbLong;
        db.CreateTable(QStringLiteral("償却資産"), {seq});
    }
    MigrateKojinKessanAssets(base);
    EXPECT_FALSE(marked());
    EXPECT_EQ(count(QStringLiteral("償却資産")), 0);
    // The failure is reported to the user in a message box, which the scripted boxes count.
    EXPECT_GT(boxes.count(), 0);

    {
        // Only the register table is put back. The source rows were not touched by the failed run,
        // so the second one finds both again.
        DaoDatabase db;
        db.Open(file());
        db.DeleteTable(QStringLiteral("償却資産"));
        CreateSisanTable(db);
    }
    MigrateKojinKessanAssets(base);
    EXPECT_TRUE(marked());
    EXPECT_EQ(count(QStringLiteral("償却資産")), 2);
}

} // namespace
