// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "dbschema/DaoFieldDef.h"
#include "dbschema/ModuleData.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace
{

class ModuleDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = dir.file(QStringLiteral("co"));
        DaoDatabase db;
        db.Create(base + QStringLiteral(".ma1"));
        db.Close();
        AppData().m_strDataPath = base;
        AppData().m_companyInfo = CompanyInfo();
        AppData().m_companyInfo.accountSystem = 10;
        AppData().m_companyInfo.periodStart = 20240401;
        AppData().m_companyInfo.periodEnd = 20250331;
        AppData().m_strProgramDataDir = QDir(TestDataDir()).absolutePath() + QLatin1Char('/');
    }
    void TearDown() override { AppData().m_strDataPath.clear(); }
    long count(const QString &table)
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, true);
        return long(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLongLong());
    }
    TestDir dir;
    QString base;
    ScriptedMessageBoxes boxes;
};

TEST_F(ModuleDataTest, MissingFileReturnsMinusOne)
{
    EXPECT_EQ(UpgradeModuleData(dir.file(QStringLiteral("none"))), -1);
}

TEST_F(ModuleDataTest, RebuildMakesTheThirteenTablesAndKeepsTheChangeLog)
{
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        CreateSisanLogTable(db);
        db.Execute(
            QStringLiteral("INSERT INTO [償却資産ログ] ([type],[action],[writter]) VALUES (0, 2, 'x')"));
    }
    EXPECT_EQ(RecreateModuleTables(20240401, 20250331, base, 0, 0), 1);
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    for (const QString &t : ModuleTableNames())
        EXPECT_TRUE(db.TableExists(t)) << t.toStdString();
    db.Close();
    EXPECT_EQ(count(QStringLiteral("償却資産ログ")), 1);
    EXPECT_GT(count(QStringLiteral("科目属性")), 0);
    EXPECT_EQ(count(QStringLiteral("基本設定")), 1);
}

// What stands at the file's journal when the tables are rebuilt stops the
// rebuild; the caller that asks for the cause gets it in words, naming what
// stands there, and no box is shown for it.
TEST_F(ModuleDataTest, APipeAtTheJournalIsTheCauseOfAFailedRebuild)
{
    const QString journal = base + QStringLiteral(".ma1-journal");
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
    QString cause;
    {
        PipeWatchdog watchdog({journal});
        EXPECT_EQ(RecreateModuleTables(20240401, 20250331, base, 0, 0, &cause), 0);
    }
    EXPECT_TRUE(cause.contains(journal)) << cause.toStdString();
    EXPECT_TRUE(cause.contains(QStringLiteral("名前付きパイプ (FIFO)"))) << cause.toStdString();
    EXPECT_EQ(boxes.count(), 0);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(journal).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ModuleDataTest, MissingConversionTableKeepsTheAttributeRows)
{
    ASSERT_EQ(RecreateModuleTables(20240401, 20250331, base, 0, 0), 1);
    {
        // Rows of an older table version, and no conversion files at hand.
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.Execute(QStringLiteral("UPDATE [科目属性] SET [Syurui] = 5"));
    }
    const long before = count(QStringLiteral("科目属性"));
    AppData().m_strProgramDataDir = dir.path() + QLatin1Char('/');
    EXPECT_EQ(UpgradeModuleData(base), 0);
    EXPECT_EQ(count(QStringLiteral("科目属性")), before);
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT MIN([Syurui]) FROM [科目属性]")).toInt(), 5);
}

// A sole proprietor's file whose attribute rows were written before the
// sole-proprietor defaults existed (各種設定_v0 missing): they are replaced
// by those defaults once, and only when the defaults can be read.
class ModuleDataKojinTest : public ModuleDataTest
{
protected:
    void SetUp() override
    {
        ModuleDataTest::SetUp();
        AppData().m_companyInfo.kojinFlag = 1;
        AppData().m_companyInfo.accountSystem = 13;
        AppData().m_companyInfo.periodStart = 20240101;
        AppData().m_companyInfo.periodEnd = 20241231;
        ASSERT_EQ(RecreateModuleTables(20240101, 20241231, base, 0, 1), 1);
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.DeleteTable(QStringLiteral("各種設定_v0"));
        db.Execute(QStringLiteral("UPDATE [科目属性] SET [Houhou] = 7"));
    }
    long customRows()
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, true);
        return long(
            db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [科目属性] WHERE [Houhou] = 7")).toLongLong());
    }
};

TEST_F(ModuleDataKojinTest, AttributesAreReplacedByTheDefaultsOnce)
{
    const long rows = count(QStringLiteral("科目属性"));
    EXPECT_EQ(UpgradeModuleData(base), 0);
    EXPECT_EQ(customRows(), 0);
    EXPECT_EQ(count(QStringLiteral("科目属性")), rows);
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.Execute(QStringLiteral("UPDATE [科目属性] SET [Houhou] = 7"));
    }
    EXPECT_EQ(UpgradeModuleData(base), 0);
    EXPECT_EQ(customRows(), rows);
}

TEST_F(ModuleDataKojinTest, UnreadableDefaultsKeepTheCompanysRows)
{
    const long rows = count(QStringLiteral("科目属性"));
    AppData().m_strProgramDataDir = dir.path() + QLatin1Char('/');
    EXPECT_EQ(UpgradeModuleData(base), 0);
    EXPECT_EQ(customRows(), rows);
}

// A register written under useful-life tables version 1 (kind 101010101,
// 建物 of 別表第一), opened in a period of version 2.
class ModuleDataAssetsTest : public ModuleDataTest
{
protected:
    void SetUp() override
    {
        ModuleDataTest::SetUp();
        ASSERT_EQ(RecreateModuleTables(20240401, 20250331, base, 0, 0), 1);
        CSisanDataList list;
        addAsset(list, 10, 201, 101010101, 0);  // life from the tables
        addAsset(list, 20, 201, 101010101, 30); // life entered by hand
        addAsset(list, 30, 999, -1, 0);         // account without attributes
        ASSERT_TRUE(list.Save(base + QStringLiteral(".ma1")));
    }
    static void addAsset(CSisanDataList &list, int code, int account, int kind, int manualLife)
    {
        CSisanData *a = list.AddNewWithFreeSeq();
        a->SetInt(SF_SISAN_CODE, code);
        a->SetInt(SF_KANJOU_KAMOKU, account);
        a->SetInt(SF_SYUTOKU_DATE, 20200401);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 1000000);
        a->SetInt(SF_SYURUI, kind);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
        if (manualLife) {
            a->SetInt(SF_TAIYOUNENSUU, manualLife);
            a->SetFieldFlag(SF_TAIYOUNENSUU, 1);
        }
    }
    // Stored kind code, life and manual flag of life by asset code.
    QMap<int, QList<int>> stored()
    {
        QMap<int, QList<int>> out;
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, true);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [償却資産]"));
        for (; !rs.IsEOF(); rs.MoveNext())
            out.insert(rs.GetFieldValue(QStringLiteral("data049")).toInt(),
                       {rs.GetFieldValue(QStringLiteral("data053")).toInt()});
        return out;
    }
    QList<QList<int>> logRows()
    {
        QList<QList<int>> out;
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, true);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [償却資産ログ]"));
        for (; !rs.IsEOF(); rs.MoveNext())
            out.append({rs.GetFieldValue(QStringLiteral("action")).toInt(),
                        rs.GetFieldValue(QStringLiteral("data049")).toInt(),
                        rs.GetFieldValue(QStringLiteral("data053")).toInt()});
        return out;
    }
};

TEST_F(ModuleDataAssetsTest, KindCodesMoveToTheTableInForceAndTheChangeIsLogged)
{
    EXPECT_EQ(UpgradeModuleData(base), 0);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[10][0], 201010101);
    EXPECT_EQ(rows[20][0], 201010101);
    // The hand-entered asset keeps its values and gets no log entry; every
    // recomputed asset is logged before (with its old code) and after.
    const QList<QList<int>> expectedLog = {{4, 10, 101010101}, {1, 10, 201010101}, {4, 30, -1}, {1, 30, -1}};
    EXPECT_EQ(logRows(), expectedLog);
    CSisanDataList list;
    ASSERT_TRUE(list.Load(base + QStringLiteral(".ma1")));
    for (int i = 0; i < list.GetCount(); ++i) {
        const CSisanData *a = list.GetAt(i);
        if (a->GetInt(SF_SISAN_CODE) == 20) {
            EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), 30);
            EXPECT_EQ(a->GetFieldFlag(SF_TAIYOUNENSUU), 1);
        }
    }
    // A second open finds nothing to convert.
    EXPECT_EQ(UpgradeModuleData(base), 0);
    EXPECT_EQ(logRows().size(), 4);
}

TEST_F(ModuleDataAssetsTest, AssetWithoutAttributesIsKeptAtOpen)
{
    EXPECT_EQ(UpgradeModuleData(base), 0);
    EXPECT_TRUE(stored().contains(30));
}

TEST_F(ModuleDataAssetsTest, MissingConversionFileLeavesTheRegisterAsItWas)
{
    AppData().m_strProgramDataDir = dir.path() + QLatin1Char('/');
    EXPECT_EQ(UpgradeModuleData(base), 0);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[10][0], 101010101);
    EXPECT_EQ(rows[20][0], 101010101);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_GT(boxes.count(), 0);
}

// The asset tables as stored: the columns of the catalog in order and every
// value of every row with its stored type.
QString storedTable(const QString &path, const QString &table)
{
    DaoDatabase db;
    db.Open(path, false, true);
    QStringList out;
    for (const DaoFieldInfo &f : db.GetFields(table))
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(f.name)
                   .arg(f.type)
                   .arg(f.size)
                   .arg(f.attributes)
                   .arg(f.defaultValue)
                   .arg(f.allowZeroLength)
                   .arg(f.ordinalPosition);
    const QString quoted = QStringLiteral("[%1]").arg(table);
    const int columns = int(db.GetFields(table).size());
    for (int i = 0; i < columns; ++i) {
        const QString name = db.GetFields(table)[i].name;
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT typeof([%1]) || ':' || quote([%1]) FROM %2 ORDER BY rowid")
                                    .arg(name, quoted));
        QStringList values;
        for (; !rs.IsEOF(); rs.MoveNext())
            values << rs.GetFieldValue(0).toString();
        out << name + QLatin1Char('=') + values.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char('\n'));
}

// Every field of an asset given a value of its kind that differs from the
// defaults, and every manual flag set.
void fillEveryField(CSisanData &a, int seed)
{
    for (int f = 0; f < CSisanData::kFieldCount; ++f) {
        switch (CSisanData::GetFieldKind(f)) {
        case CSisanData::FieldKind::Text: a.SetText(f, QStringLiteral("資産%1-%2").arg(seed).arg(f)); break;
        case CSisanData::FieldKind::Date: a.SetInt(f, 20240401 + f % 28); break;
        case CSisanData::FieldKind::None: break;
        default:
            if (CSisanData::GetFieldKind(f) == CSisanData::FieldKind::Amount ||
                CSisanData::GetFieldKind(f) == CSisanData::FieldKind::TwoAmount ||
                CSisanData::GetFieldKind(f) == CSisanData::FieldKind::TaxEval)
                a.SetAmount(f, 1000 * seed + f);
            else
                a.SetInt(f, 100 * seed + f);
        }
        if (CSisanData::HasFieldFlag(f))
            a.SetFieldFlag(f, 1);
    }
    a.SetInt(SF_SYURUI, 201070000);
    a.SetInt(SF_KOUZOU, -1);
    a.SetInt(SF_SAIMOKU, -1);
}

// A register loaded and saved again is stored exactly as it was, through
// the open that brings its tables up to date.
TEST_F(ModuleDataTest, RegisterRoundTripsUnchanged)
{
    ASSERT_EQ(RecreateModuleTables(20240401, 20250331, base, 0, 0), 1);
    const QString file = base + QStringLiteral(".ma1");
    {
        CSisanDataList list;
        for (int i = 1; i <= 3; ++i)
            fillEveryField(*list.AddNewWithFreeSeq(), i);
        ASSERT_TRUE(list.Save(file));
    }
    EXPECT_EQ(UpgradeModuleData(base), 0);
    const QString before = storedTable(file, QStringLiteral("償却資産"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CSisanDataList list;
        ASSERT_TRUE(list.Load(file));
        ASSERT_EQ(list.GetCount(), 3);
        ASSERT_TRUE(list.Save(file));
        EXPECT_EQ(storedTable(file, QStringLiteral("償却資産")), before);
        EXPECT_EQ(UpgradeModuleData(base), 0);
        EXPECT_EQ(storedTable(file, QStringLiteral("償却資産")), before);
    }
}

// A register of the first release (columns data000-data170 only) gets every
// later column back at the open, in the order and with the types the
// module's column list gives, and keeps its rows.
TEST_F(ModuleDataTest, FirstReleaseRegisterGetsTheLaterColumns)
{
    ASSERT_EQ(RecreateModuleTables(20240401, 20250331, base, 0, 0), 1);
    const QString file = base + QStringLiteral(".ma1");
    QStringList fresh;
    {
        DaoDatabase db;
        db.Open(file);
        QList<DaoFieldInfo> first;
        for (const DaoFieldInfo &f : db.GetFields(QStringLiteral("償却資産"))) {
            fresh << QStringLiteral("%1 %2 %3").arg(f.name).arg(f.type).arg(f.size);
            if (f.name.size() == 7 && f.name.startsWith(QLatin1String("data")))
                first << f;
        }
        ASSERT_EQ(first.size(), 171);
        for (const QString &table : {QStringLiteral("償却資産"), QStringLiteral("過去償却資産")}) {
            db.DeleteTable(table);
            db.CreateTable(table, first);
        }
        db.Execute(QStringLiteral("INSERT INTO [償却資産] ([data000], [data001], [data049]) VALUES (1, 'x', 7)"));
    }
    EXPECT_EQ(UpgradeModuleData(base), 0);
    QStringList got;
    DaoDatabase db;
    db.Open(file, false, true);
    for (const QString &table : {QStringLiteral("償却資産"), QStringLiteral("過去償却資産")}) {
        SCOPED_TRACE(table.toStdString());
        got.clear();
        for (const DaoFieldInfo &f : db.GetFields(table))
            got << QStringLiteral("%1 %2 %3").arg(f.name).arg(f.type).arg(f.size);
        EXPECT_EQ(got, fresh);
    }
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT data049 FROM [償却資産] WHERE data000 = 1")).toInt(), 7);
    // The whole stored form of the restored table (catalog and row), as
    // the open made it when the column list was spelled out by hand.
    const QString stored = storedTable(file, QStringLiteral("償却資産"));
    EXPECT_EQ(QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256).toHex().left(16),
              QByteArray("b0c3b146242bf055"));
}

} // namespace
