// SPDX-License-Identifier: GPL-3.0-or-later
// The template company files of the build: one per company kind, account
// system, search-key input and code length, each holding the suite schema
// and a chart of accounts that the module's default data files agree with.
#include <gtest/gtest.h>

#include <iterator>

#include <QDir>
#include <QFile>
#include <QSet>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "company/NewCompanyFile.h"
#include "dbschema/ModuleDefaults.h"
#include "dbschema/SchemaUpgrade.h"
#include "dbschema/SuiteFieldLists.h"
#include "dbschema/TableCopier.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

namespace
{

struct Variant {
    const char *file;
    int kojin;
    int system; // as the company record may hold it
    int kana;
    int four;
};

// Every file the new-company dialog can ask for (account systems 14-19 of a
// sole proprietor share the file of 13; a copy-source company takes 01).
const Variant kVariants[] = {
    {"KN01R3.mdb", 0, 1, 0, 0},  {"KN01R4.mdb", 0, 0, 0, 1},  {"KN01K3.mdb", 0, 1, 1, 0},
    {"KN01K4.mdb", 0, 1, 1, 1},  {"KN10R3.mdb", 0, 10, 0, 0}, {"KN10R4.mdb", 0, 10, 0, 1},
    {"KN10K3.mdb", 0, 10, 1, 0}, {"KN10K4.mdb", 0, 10, 1, 1}, {"KN11R3.mdb", 0, 11, 0, 0},
    {"KN11R4.mdb", 0, 11, 0, 1}, {"KN11K3.mdb", 0, 11, 1, 0}, {"KN11K4.mdb", 0, 11, 1, 1},
    {"KN12R3.mdb", 0, 12, 0, 0}, {"KN12R4.mdb", 0, 12, 0, 1}, {"KN12K3.mdb", 0, 12, 1, 0},
    {"KN12K4.mdb", 0, 12, 1, 1}, {"KK01R3.mdb", 1, 1, 0, 0},  {"KK01R4.mdb", 1, 1, 0, 1},
    {"KK01K3.mdb", 1, 1, 1, 0},  {"KK01K4.mdb", 1, 1, 1, 1},  {"KK13R3.mdb", 1, 19, 0, 0},
    {"KK13R4.mdb", 1, 15, 0, 1}, {"KK13K3.mdb", 1, 14, 1, 0}, {"KK13K4.mdb", 1, 13, 1, 1},
};

QString TemplatePath(const char *file)
{
    return QDir(TestDataDir() + QStringLiteral("/..")).absoluteFilePath(QString::fromLatin1(file));
}

CompanyInfo Record(const Variant &v)
{
    CompanyInfo rec;
    rec.clear();
    rec.kojinFlag = uint8_t(v.kojin);
    rec.accountSystem = uint8_t(v.system);
    rec.searchKeyKana = uint8_t(v.kana);
    rec.fourDigitCodes = uint8_t(v.four);
    return rec;
}

// Account code → (name, search key, use flag) of a template's 勘定科目.
struct Account {
    QString name;
    QString key;
    int use;
};

QHash<int, Account> Accounts(DaoDatabase &db)
{
    QHash<int, Account> out;
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [勘定科目]"), dbReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        out.insert(rs.GetFieldValue(QStringLiteral("ｺｰﾄﾞ")).toString().toInt(),
                   {rs.GetFieldValue(QStringLiteral("勘定科目")).toString(),
                    rs.GetFieldValue(QStringLiteral("検索")).toString(),
                    rs.GetFieldValue(QStringLiteral("使用")).toInt()});
    return out;
}

// Everything the upgrade could change: tables, fields with their
// properties, and row counts.
QStringList TemplateSnapshot(DaoDatabase &db)
{
    QStringList out;
    QStringList tables = db.GetTableNames();
    tables.sort();
    for (const QString &t : tables) {
        out << t + QStringLiteral(" rows=") +
                   db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(t)).toString();
        for (const DaoFieldInfo &f : db.GetFields(t))
            out << QStringLiteral("  %1 %2 %3 %4 %5 %6")
                       .arg(f.name)
                       .arg(f.type)
                       .arg(f.size)
                       .arg(f.attributes)
                       .arg(f.ordinalPosition)
                       .arg(f.defaultValue);
    }
    return out;
}

TEST(TemplateFilesTest, NamesFollowTheCompanyRecord)
{
    for (const Variant &v : kVariants) {
        SCOPED_TRACE(v.file);
        EXPECT_EQ(CTableCopier::TemplateFileName(Record(v)), QString::fromLatin1(v.file));
    }
}

TEST(TemplateFilesTest, EveryTemplateHoldsTheSuiteSchemaAndItsChart)
{
    for (const Variant &v : kVariants) {
        SCOPED_TRACE(v.file);
        ASSERT_TRUE(QFile::exists(TemplatePath(v.file)));
        DaoDatabase db;
        db.Open(TemplatePath(v.file), true, true, CompanyConnectString());
        for (const SuiteFieldList &l : AllSuiteFieldLists()) {
            const QString table = QString::fromUtf8(l.table);
            ASSERT_TRUE(db.TableExists(table)) << table.toStdString();
            for (const DaoFieldDef *d = l.fields; !IsListEnd(*d); ++d) {
                DaoFieldInfo info;
                EXPECT_TRUE(db.GetFieldInfo(table, QString::fromUtf8(d->name), &info))
                    << table.toStdString() << "." << d->name;
            }
        }
        for (const char *t : {"Version", "部門名", "部門勘定科目", "勘定試算", "DataHed", "仕訳ｺｰﾄﾞ",
                              "決算科目", "決算注記", "e決算書", "e決算書-Code", "KOJIN_KESSAN_IPPAN_SONOTA"})
            EXPECT_TRUE(db.TableExists(QString::fromUtf8(t))) << t;
        EXPECT_EQ(db.GetFields(QStringLiteral("勘定科目")).size(), 75);
        EXPECT_EQ(db.GetFields(QStringLiteral("補助科目")).size(), 54);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT VER FROM [Version]")).toInt(), 3);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [決算表題]")).toInt(), 4);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [消費税設定]")).toInt(), 1);
        // Codes and keys of the chosen numbering and input.
        const QHash<int, Account> accounts = Accounts(db);
        const Account &cash = accounts.value(v.four ? 1111 : 101);
        EXPECT_EQ(cash.name, QStringLiteral("現金"));
        EXPECT_EQ(cash.key, v.kana ? QStringLiteral("ｹﾞﾝｷﾝ") : QStringLiteral("GENKIN"));
    }
}

// The accounts that carry fixed assets and their depreciation: tangible,
// land, construction in progress, intangible, deferred and the expense
// account of every business kind.
TEST(TemplateFilesTest, ChartsHoldTheFixedAssetAccounts)
{
    struct Case {
        const char *file;
        QList<int> codes;
    };
    const Case cases[] = {
        {"KN10R3.mdb", {201, 202, 203, 204, 205, 207, 208, 209, 210, 211,
                        212, 214, 221, 222, 227, 261, 263, 760, 642, 812}},
        {"KN10R4.mdb",
         {2111, 2121, 2131, 2141, 2161, 2174, 2181, 2185, 2191, 2195, 2199, 2211, 2251, 2411, 6233, 5593,
          7221}},
        {"KN11R3.mdb", {201, 204, 211, 212, 227, 515, 760}},
        {"KN12R4.mdb", {2111, 2174, 2176, 2191, 2195, 2251, 6233}},
        {"KN01R3.mdb", {201, 208, 211, 212, 227, 262, 760}},
        {"KK13R3.mdb", {201, 202, 203, 204, 207, 208, 209, 211, 212, 222, 227, 262, 718, 642, 828, 938}},
        {"KK13K4.mdb", {2111, 2174, 2191, 2195, 2251, 2421, 6233, 5593, 7193, 8197}},
        {"KK01R3.mdb", {201, 211, 212, 227, 718, 828, 938}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        DaoDatabase db;
        db.Open(TemplatePath(c.file), true, true, CompanyConnectString());
        const QHash<int, Account> accounts = Accounts(db);
        for (int code : c.codes)
            EXPECT_TRUE(accounts.contains(code)) << code;
    }
}

// The module's default attribute rows, journal-entry accounts and loss
// accounts name accounts of the company's chart: a default that names a
// missing account would book depreciation nowhere.
TEST(TemplateFilesTest, ModuleDefaultsNameAccountsOfTheChart)
{
    const QString dataDir = QDir(TestDataDir()).absolutePath() + QLatin1Char('/');
    for (const Variant &v : kVariants) {
        SCOPED_TRACE(v.file);
        DaoDatabase db;
        db.Open(TemplatePath(v.file), true, true, CompanyConnectString());
        const QHash<int, Account> accounts = Accounts(db);
        const ModuleCompany company{v.kojin, v.system, v.four};
        for (int version = 0; version <= 2; ++version) {
            const auto records = LoadDefaultAttributeRecords(company, version, dataDir, 0, nullptr);
            EXPECT_FALSE(records.isEmpty());
            for (const DefaultAttributeRecord &r : records)
                EXPECT_TRUE(accounts.contains(v.four ? r.kamoku4 : r.kamoku3))
                    << r.kamoku3 << "/" << r.kamoku4;
        }
        const std::array<int, 90> params = ReadJournalParameters(dataDir, company);
        for (int i = v.four * 45; i < v.four * 45 + 45; ++i) {
            if (params[size_t(i)] > 0) {
                EXPECT_TRUE(accounts.contains(params[size_t(i)]))
                    << "parameter " << i << " " << params[size_t(i)];
            }
        }
        const std::array<int, 10> loss = ReadLossAccounts(dataDir, company);
        const QList<int> used = v.kojin ? QList<int>{2, 4, 6, 8} : QList<int>{0};
        for (int i : used)
            EXPECT_TRUE(accounts.contains(loss[size_t(i + v.four)])) << "loss " << i;
    }
}

// One sole-proprietor file serves every business-kind system: an account's
// use flag tells which kinds see it (1 営業, 2 不動産, 4 農業 with the kind
// mark 8; the system number less 12 selects the kinds).
TEST(TemplateFilesTest, SoleProprietorAccountsAreBoundToTheirBusinessKind)
{
    DaoDatabase db;
    db.Open(TemplatePath("KK13R3.mdb"), true, true, CompanyConnectString());
    const QHash<int, Account> accounts = Accounts(db);
    struct Case {
        int code;
        int system;
        bool visible;
    };
    const Case cases[] = {
        {718, 13, true}, {718, 14, false}, {718, 19, true},  {828, 14, true}, {828, 13, false},
        {828, 15, true}, {938, 16, true},  {938, 15, false}, {938, 18, true}, {201, 14, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(c.code).arg(c.system).toStdString());
        const int use = accounts.value(c.code).use;
        const bool visible = (use & 8) ? (use & (c.system - 12)) != 0 : use != 0;
        EXPECT_EQ(visible, c.visible);
    }
}

// Both cash-flow item trees are whole pre-order trees, and every account
// assigned to an item is an account of the chart.
TEST(TemplateFilesTest, CashFlowItemsFormTreesOverTheChartsAccounts)
{
    for (const Variant &v : kVariants) {
        SCOPED_TRACE(v.file);
        DaoDatabase db;
        db.Open(TemplatePath(v.file), true, true, CompanyConnectString());
        for (const char *table : {"CF-MAS1", "CF-MAS2"}) {
            DaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot,
                    QStringLiteral("SELECT * FROM [%1] ORDER BY [ID]").arg(QString::fromUtf8(table)),
                    dbReadOnly);
            // Rows still owed to open parents; a top-level row opens a new tree.
            int owed = 0, rows = 0;
            for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
                if (owed > 0)
                    --owed;
                owed += rs.GetFieldValue(QStringLiteral("Sub")).toInt();
            }
            EXPECT_GT(rows, 3) << table;
            EXPECT_EQ(owed, 0) << table;
        }
        const QHash<int, Account> accounts = Accounts(db);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [CF-CODE]"), dbReadOnly);
        int assigned = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++assigned) {
            const int kcode = rs.GetFieldValue(QStringLiteral("KCODE")).toInt();
            EXPECT_TRUE(accounts.contains(kcode >> 16)) << (kcode >> 16);
            EXPECT_EQ(kcode & 0xFFFF, 0);
        }
        EXPECT_GT(assigned, 0);
    }
}

// A new company takes its 科目属性 rows from the default file of its kind,
// chart and useful-life-table version. A company of any version may hold
// assets bought before 2007-04-01, so on every chart and in every version a
// tangible 定額法 or 定率法 row carries what the law gives: a residual of 10 %
// of the cost (耐用年数省令 別表第十一), the limit at 5 % of it and 1 yen
// (法人税法施行令 第61条第1項). Intangible and deferred assets, land and the
// other methods go down to 0: their rows carry nothing.
TEST(TemplateFilesTest, NewCompaniesCarryTheLawsResidualOnTangibleAssets)
{
    TestDir dir;
    ScriptedMessageBoxes boxes;
    CTavroAppData &app = AppData();
    const QString savedProgramData = app.m_strProgramDataDir;
    app.m_strProgramDataDir = QDir(TestDataDir()).absolutePath() + QLatin1Char('/');
    CTableCopier::SetTemplateFolder(QDir(TestDataDir() + QStringLiteral("/..")).absolutePath());
    struct Period {
        int start, end;
    };
    // A period of each table version: for a corporation 1 from 2008-04-01
    // and 2 from 2013-04-01, for a sole proprietor from 2009 and 2014.
    const Period corporate[] = {{20070401, 20080331}, {20100401, 20110331}, {20240401, 20250331}};
    const Period soleProprietor[] = {{20080101, 20081231}, {20100101, 20101231}, {20240101, 20241231}};
    // Each chart has four variants in a row (R3, R4, K3, K4): three of them,
    // one per version, with both code lengths among them.
    for (size_t i = 0; i < std::size(kVariants); ++i) {
        const Variant &v = kVariants[i];
        if (i % 4 == 2)
            continue;
        const int version = int(i % 4 == 3 ? 2 : i % 4);
        SCOPED_TRACE(testing::Message() << v.file << ", version " << version);
        const Period p = v.kojin ? soleProprietor[version] : corporate[version];
        app.m_companyInfo = Record(v);
        app.m_companyInfo.periodStart = p.start;
        app.m_companyInfo.periodEnd = p.end;
        ASSERT_EQ(LifeTableVersionFor(p.start, v.kojin), version);
        const QString base = dir.file(QStringLiteral("c%1").arg(i));
        ASSERT_EQ(CreateNewCompanyFile(NewCompanyTemplatePath(app.m_companyInfo), base, QString()),
                  NewCompanyResult::Ok);
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), true, true, CompanyConnectString());
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [科目属性]"), dbReadOnly);
        int tangible = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto value = [&](const char *name) { return rs.GetFieldValue(QString::fromLatin1(name)).toInt(); };
            SCOPED_TRACE(testing::Message() << "account " << value("Kamoku"));
            const bool residual = value("Bunrui") == 1 && (value("Houhou") == 1 || value("Houhou") == 2);
            tangible += residual;
            EXPECT_EQ(value("Zanzon"), residual ? 10 : 0);
            EXPECT_EQ(value("Gendo"), residual ? 5 : 0);
            EXPECT_EQ(value("Bibou"), residual ? 1 : 0);
        }
        EXPECT_GE(tangible, 7); // the fewest, a sole proprietor's chart, has seven
    }
    CTableCopier::SetTemplateFolder(QString());
    app.m_strProgramDataDir = savedProgramData;
    app.m_companyInfo = CompanyInfo();
}

TEST(TemplateFilesTest, CompanyMadeFromATemplateIsAlreadyCurrent)
{
    TestDir dir;
    ScriptedMessageBoxes boxes;
    CreateDaoGlobals(true);
    for (const char *file : {"KN10R3.mdb", "KK13K4.mdb"}) {
        SCOPED_TRACE(file);
        const QString company = dir.file(QStringLiteral("co.ma1"));
        QFile::remove(company);
        ASSERT_TRUE(QFile::copy(TemplatePath(file), company));
        QFile(company).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        AppData().m_strDataPath = dir.file(QStringLiteral("co"));
        g_pDaoDatabase->Open(company, false, false, CompanyConnectString());
        const QStringList before = TemplateSnapshot(*g_pDaoDatabase);
        UpgradeCompanySchema();
        EXPECT_EQ(TemplateSnapshot(*g_pDaoDatabase), before);
        g_pDaoDatabase->Close();
    }
    CreateDaoGlobals(false);
    AppData().m_strDataPath.clear();
}

} // namespace
