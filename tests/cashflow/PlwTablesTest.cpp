// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwSettei.h"
#include "cashflow/PlwTables.h"
#include "dbschema/SuiteFieldLists.h"
#include "platform/dao/DaoDatabase.h"
#include "session/TVRDatabase.h"

namespace {

// A company file as the suite's upgrade leaves it: the PLW tables created
// empty from the schema's lists (PLW入出金 without 摘要２).
class PlwRepairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without its directory.
        ASSERT_TRUE(dir.isValid());
        // The base path has no extension because IsPlwHeaderEmpty and RecreatePlwTables take it in
        // that form. Code that opens the file itself appends .ma1.
        base = dir.path() + QStringLiteral("/会社");
        DaoDatabase db;
        db.Create(base + QStringLiteral(".ma1"), CompanyConnectString());
        for (const char *t : kPlwTableNames) {
            QList<DaoFieldInfo> fields;
            int pos = 0;
            for (const DaoFieldDef &d : FieldDefList(FindSuiteFieldList(QString::fromUtf8(t), -1)))
                fields << MakeFieldInfo(d, pos++);
            db.CreateTable(QString::fromUtf8(t), fields);
        }
    }
    // Each call opens the file anew, so a test sees what is stored in it and not the state of an
    // earlier connection.
    QVariant value(const QString &sql)
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, true);
        return db.QueryValue(sql);
    }
    // The connection is local and ends on return, so statements run here hold nothing open when
    // the code under test starts.
    void exec(const QString &sql)
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.ExecuteRaw(sql);
    }
    QTemporaryDir dir;
    QString base;
};

TEST_F(PlwRepairTest, EmptyHeaderGivesAllTablesTheirDefaultRowsOnce)
{
    // The result 1 means the header table exists but has no row, which is the state that calls for
    // a rebuild.
    ASSERT_EQ(IsPlwHeaderEmpty(base), 1);
    RecreatePlwTables(base, QDate(2024, 1, 31));
    EXPECT_EQ(IsPlwHeaderEmpty(base), 0);
    // Four fields are packed into one number: 25000 fits Data00 at 25 with the other three adding
    // up to 0.
    EXPECT_EQ(value(QStringLiteral("select Data00*1000+Data01+Data02+Data03 from PLWヘッダー")).toInt(), 25000);
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLWUID where Data00=10000 and Data19=10000")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLW計科目 where 使用=1")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("select 計科目名 from PLW計科目 where UID=7")).toString(), QStringLiteral("残高調整"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLW科目")).toInt(), 33);
    // The hidden group, the one account moved to the day before, and the roles.
    EXPECT_EQ(value(QStringLiteral("select 計科目 from PLW科目 where 科目=700")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("select 計科目 from PLW科目 where 科目=800")).toInt(), 6);
    EXPECT_EQ(value(QStringLiteral("select group_concat(科目) from PLW科目 where 銀行休日処理<>2")).toString(),
              QStringLiteral("230"));
    EXPECT_EQ(value(QStringLiteral("select UID from PLW科目 where 科目名='支払利息'")).toInt(), 14);
    // Roles refer to accounts by UID, not by account code. The fourth one, 14, is the UID just
    // found for 支払利息.
    EXPECT_EQ(value(QStringLiteral("select 設定0||','||設定1||','||設定2||','||設定3||','||設定4 from PLW科目設定")).toString(),
              QStringLiteral("3,9,30,14,27"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLW設定")).toInt(), 1);
    // Three months after 31 January is 30 April, as April has no 31st, and the day before that is
    // 29 April.
    EXPECT_EQ(value(QStringLiteral("select PLWPLWDEndYear*10000+PLWPLWDEndMonth*100+PLWPLWDEndDay from PLW設定")).toInt(),
              20240429);
    EXPECT_EQ(value(QStringLiteral("select AlertMinimum from PLW設定")).toDouble(), 5000000.0);
    EXPECT_EQ(value(QStringLiteral("select Window0008_0 + PLWPLWColMax from PLW設定")).toInt(), 11);
    // The repaired dated items carry 摘要２; the nine data tables are empty.
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    DaoFieldInfo memo2;
    ASSERT_TRUE(db.GetFieldInfo(QStringLiteral("PLW入出金"), QStringLiteral("摘要２"), &memo2));
    EXPECT_EQ(memo2.size, 50);
    EXPECT_TRUE(memo2.defaultValue.isEmpty());
    EXPECT_EQ(db.QueryValue(QStringLiteral("select count(*) from PLW手形合算子")).toInt(), 0);
    db.Close();

    // A second check finds the header row and changes nothing.
    exec(QStringLiteral("update PLW設定 set AlertFlag=1"));
    // AlertFlag serves as the trace here: a rebuild would put the default 0 back in place of the 1
    // just stored.
    if (IsPlwHeaderEmpty(base))
        RecreatePlwTables(base);
    EXPECT_EQ(value(QStringLiteral("select AlertFlag from PLW設定")).toInt(), 1);
}

// Whether a table keeps its rows is decided table by table. The single account of the user's own
// stays alone and is not joined by the 33 default ones, while tables without rows are filled.
TEST_F(PlwRepairTest, UserRowsSurviveAnEmptyHeader)
{
    exec(QStringLiteral("insert into PLW借入金 (UID, 借入先, 借入金額) values (10001, '銀行', 1000000)"));
    exec(QStringLiteral("insert into PLW科目 (UID, 科目, 科目名) values (1, 999, '独自')"));
    RecreatePlwTables(base, QDate(2024, 3, 1));
    EXPECT_EQ(value(QStringLiteral("select 借入先 from PLW借入金 where UID=10001")).toString(), QStringLiteral("銀行"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLW科目")).toInt(), 1);
    // Missing and empty tables get their defaults all the same.
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLWヘッダー")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLW計科目")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("select PLWPLWDEndMonth*100+PLWPLWDEndDay from PLW設定")).toInt(), 531);
}

TEST_F(PlwRepairTest, TableNamedInOtherLetterCaseIsReplaced)
{
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.DeleteTable(QStringLiteral("PLWUID"));
        db.CreateTable(QStringLiteral("plwuid"), {MakeFieldInfo({"Data00", dbLong, 1}, 0)});
        EXPECT_EQ(PlwTableExists("PLWUID", db), 1);
        // Only letter case is ignored; full-width letters make a different name.
        EXPECT_EQ(PlwTableExists("PLWＵＩＤ", db), 0);
    }
    RecreatePlwTables(base);
    EXPECT_EQ(value(QStringLiteral("select Data19 from PLWUID")).toInt(), 10000);
}

TEST_F(PlwRepairTest, FailedRebuildLeavesEveryTableAsItWas)
{
    // The last table cannot be created (its name is taken by a view): the
    // fourteen tables dropped and built before it come back as they were.
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.DeleteTable(QStringLiteral("PLW設定"));
        db.ExecuteRaw(QStringLiteral("create view PLW設定 as select 1 as x"));
    }
    exec(QStringLiteral("insert into PLW継続 (UID) values (5)"));
    // The reporter lambda captures nothing, so the list has to be static to be reachable from it.
    // A static outlives the test body, hence the clear before use.
    static QList<int> sites;
    sites.clear();
    SetPlwErrorReporter([](const QString &, int site) { sites << site; });
    RecreatePlwTables(base);
    // The reporter is shared by the whole program, so it is reset before the list could receive
    // reports from other tests.
    SetPlwErrorReporter(nullptr);
    // The whole failed rebuild is reported exactly once.
    EXPECT_EQ(sites, QList<int>{40});
    EXPECT_EQ(IsPlwHeaderEmpty(base), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLW計科目")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select UID from PLW継続")).toInt(), 5);
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true);
    // The undo covers table definitions as well as rows: the field that a rebuild adds to PLW入出金
    // is absent again.
    EXPECT_FALSE(db.GetFieldInfo(QStringLiteral("PLW入出金"), QStringLiteral("摘要２"), nullptr));
}

// Without a header table, a path or a file the answer is 0, the same as for a filled header, so a
// caller that rebuilds only on 1 leaves all of these alone.
TEST(PlwRepair, NoHeaderTableOrNoPathMeansNoRepair)
{
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/空");
    DaoDatabase db;
    db.Create(base + QStringLiteral(".ma1"));
    db.Close();
    EXPECT_EQ(IsPlwHeaderEmpty(base), 0);
    EXPECT_EQ(IsPlwHeaderEmpty(QString()), 0);
    EXPECT_EQ(IsPlwHeaderEmpty(dir.path() + QStringLiteral("/ない")), 0);
}

// The daily period ends one day before the date three months on, and the monthly one ends eleven
// months after the current month. From 30 November 2023 the first step lands on 29 February 2024,
// the last day of that month, so the period ends on the 28th; the monthly end is October 2024.
TEST(PlwRepair, DefaultPeriods)
{
    struct Case {
        QDate today;
        QDate dailyEnd;
        int monthlyEnd;
    } cases[] = {
        {QDate(2024, 1, 31), QDate(2024, 4, 29), 202412},
        {QDate(2024, 3, 1), QDate(2024, 5, 31), 202502},
        {QDate(2023, 11, 30), QDate(2024, 2, 28), 202410},
        {QDate(2023, 10, 1), QDate(2023, 12, 31), 202409},
        {QDate(2024, 2, 1), QDate(2024, 4, 30), 202501},
    };
    for (const Case &c : cases) {
        const PlwDefaultPeriods p = DefaultPlwPeriods(c.today);
        EXPECT_EQ(p.dailyEnd, c.dailyEnd) << c.today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(p.monthlyEndYear * 100 + p.monthlyEndMonth, c.monthlyEnd) << c.today.toString(Qt::ISODate).toStdString();
    }
}

TEST(PlwSettei, FieldTableAgreesWithTheSchema)
{
    const QList<DaoFieldDef> schema = FieldDefList(FindSuiteFieldList(QStringLiteral("PLW設定"), -1));
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(schema.size(), kPlwSetteiFieldCount);
    const PlwSetteiField *f = PlwSetteiFields();
    for (int i = 0; i < kPlwSetteiFieldCount; ++i) {
        EXPECT_STREQ(f[i].name, schema[i].name);
        // A type starting with d stands for a double field, and any other is expected to be a
        // long.
        EXPECT_EQ(f[i].type[0] == 'd' ? dbDouble : dbLong, schema[i].type) << f[i].name;
    }
    // These two pin absolute positions, which would shift if a field were inserted earlier in both
    // lists alike.
    EXPECT_STREQ(f[57].name, "Window0005_7");
    EXPECT_STREQ(f[117].name, "AlertMinimum");
}

} // namespace

namespace {

TEST_F(PlwRepairTest, AccountsOfTheDefaultData)
{
    RecreatePlwTables(base);
    exec(QStringLiteral("update PLW科目 set 科目名='$NULLSTRING$' where UID=33"));
    // This second account with code 600 checks that FindByCode returns the first match, UID 30,
    // and not UID 40.
    exec(QStringLiteral("insert into PLW科目 (UID, 科目, 科目名) values (40, 600, '二つ目')"));
    CPLWKamokuDataMgr mgr;
    mgr.fileName = base + QStringLiteral(".ma1");
    ASSERT_EQ(mgr.Load(0), 1);
    const CPLWKamokuData *repay = mgr.accounts.FindByCode(600);
    ASSERT_TRUE(repay);
    // The number reads as UID 30, group 5 and holiday rule 2: 30000 + 50 + 2.
    EXPECT_EQ(repay->uid * 1000 + repay->group * 10 + repay->holidayRule, 30052);
    EXPECT_EQ(repay->name, QStringLiteral("借入金返済"));
    const CPLWKamokuData *wages = mgr.accounts.FindByUid(11);
    ASSERT_TRUE(wages);
    EXPECT_EQ(wages->code * 10 + wages->holidayRule, 2300);
    EXPECT_TRUE(mgr.accounts.FindByUid(33)->name.isEmpty());
    EXPECT_EQ(mgr.groups.GetCount(), 7);
    EXPECT_EQ(mgr.roles.role[3], 14);

    // An empty roles table is reported (16); the accounts load all the same.
    exec(QStringLiteral("delete from PLW科目設定"));
    static QList<int> sites;
    sites.clear();
    SetPlwErrorReporter([](const QString &, int site) { sites << site; });
    EXPECT_EQ(mgr.Load(0), 1);
    SetPlwErrorReporter(nullptr);
    EXPECT_EQ(sites, QList<int>{16});
    // The 14 from the first load must not linger: a load that finds no roles row leaves the roles
    // at 0.
    EXPECT_EQ(mgr.roles.role[3], 0);
    // The 33 default accounts and the one inserted above make 34, so loading again replaces the
    // list and does not add to it.
    EXPECT_EQ(mgr.accounts.GetCount(), 34);
}

TEST(PlwUidCounters, SkipTakenValuesAndRunOn)
{
    CPLWUIDMgr uids;
    EXPECT_EQ(uids.Next(2, [](int) { return false; }), 1);
    // The counter stands at 1, so 2 is tried first. The callback reports 2 and 3 as taken, which
    // makes 4 the next free value.
    EXPECT_EQ(uids.Next(2, [](int v) { return v == 2 || v == 3; }), 4);
    // Each number has its own counter, so 7 starts at 1 whatever was handed out for 2.
    EXPECT_EQ(uids.Next(7, [](int) { return false; }), 1);
    EXPECT_EQ(uids.counter(2), 4);
}

} // namespace

namespace {

TEST_F(PlwRepairTest, SettingsRowLoadsSavesAndNeverWritesZerosAfterAFailedLoad)
{
    RecreatePlwTables(base, QDate(2024, 4, 15));
    exec(QStringLiteral("insert into PLW設定 (AlertFlag, AlertMinimum) values (7, 1)")); // a second row
    // The condition picks the default row only, since the second row has AlertFlag 7. The values
    // set are ones that loading or handing over has to correct: a monthly end before its start in
    // April and a column maximum of 0.
    exec(QStringLiteral("update PLW設定 set PLWPLWDStartDay=1, PLWPLWColMax=0, PLWPLWMEndYear=2024, "
                        "PLWPLWMEndMonth=1, AlertFlag=1 where AlertFlag=0"));
    const QString file = base + QStringLiteral(".ma1");
    {
        CPLWSettei s;
        s.SetFileName(file);
        ASSERT_EQ(s.Load(), 1);
        EXPECT_EQ(s.PLWPLWMEndYear() * 100 + s.PLWPLWMEndMonth(), 202404); // end before start: start month
        EXPECT_EQ(s.AlertFlag(), 1);
        // After the hand-over the stored start day 1 reads as 15 and the stored column maximum 0
        // as 1.
        EXPECT_EQ(s.SetOwner(nullptr), 1);
        EXPECT_EQ(s.PLWPLWDStartDay(), 15);
        EXPECT_EQ(s.PLWPLWColMax(), 1);
    }
    // Save is not called in the block above, yet the corrected values are in the file once the
    // object is gone, and the second row has disappeared. The AlertMinimum checked below is that
    // of the first row, not the 1 of the second.
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLW設定")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select PLWPLWDStartDay*10+PLWPLWColMax from PLW設定")).toInt(), 151);
    EXPECT_EQ(value(QStringLiteral("select AlertMinimum from PLW設定")).toDouble(), 5000000.0);

    // A row that cannot be read (a column gone) is never overwritten with
    // the zeros the failed load leaves, neither by Save nor on destruction.
    exec(QStringLiteral("alter table PLW設定 drop column NSKinEditMode"));
    static QList<int> sites;
    sites.clear();
    SetPlwErrorReporter([](const QString &, int site) { sites << site; });
    {
        CPLWSettei s;
        s.SetFileName(file);
        EXPECT_EQ(s.Load(), 0);
        EXPECT_EQ(s.AlertMinimum(), 0.0);
        EXPECT_EQ(s.Save(), 0);
    }
    SetPlwErrorReporter(nullptr);
    // Load and Save both return 0, but only one report is made for the two.
    EXPECT_EQ(sites, QList<int>{4});
    EXPECT_EQ(value(QStringLiteral("select AlertMinimum from PLW設定")).toDouble(), 5000000.0);
}

// Handing the settings over and releasing them writes the row only when a
// value differs from the row as stored.
TEST_F(PlwRepairTest, UnchangedSettingsAreNotWrittenAgain)
{
    RecreatePlwTables(base, QDate(2024, 4, 15));
    const QString file = base + QStringLiteral(".ma1");
    // Comparing the whole file shows any write that changes its content, even one that a query of
    // the settings would not reveal.
    auto bytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto handOver = [&](int alertPeriod) {
        CPLWSettei s;
        s.SetFileName(file);
        // A fatal assertion leaves only the lambda, not the test, and needs a function returning
        // void, which this one is.
        ASSERT_EQ(s.Load(), 1);
        ASSERT_EQ(s.SetOwner(nullptr), 1);
        // The accessor returns a reference, so this changes the value in memory after the
        // hand-over. It reaches the file when the object is released; a negative argument leaves
        // everything unchanged.
        if (alertPeriod >= 0)
            s.AlertPeriod() = alertPeriod;
    };
    handOver(-1); // settles the periods the hand-over fills in
    const QByteArray settled = bytes();
    handOver(-1);
    EXPECT_EQ(bytes(), settled);
    handOver(7);
    EXPECT_EQ(value(QStringLiteral("select AlertPeriod from PLW設定")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("select count(*) from PLW設定")).toInt(), 1);
}

} // namespace
