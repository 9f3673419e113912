// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>

#include "app/AppData.h"
#include "app/TVRDatabase.h"
#include "dbschema/ModuleData.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

namespace {

class ModuleDataTest : public ::testing::Test {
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
        db.Execute(QStringLiteral("INSERT INTO [償却資産ログ] ([type],[action],[writter]) VALUES (0, 2, 'x')"));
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

} // namespace
