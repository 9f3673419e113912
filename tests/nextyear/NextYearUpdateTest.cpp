// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>

#include "assets/BaseSettingData.h"
#include "dbschema/ModuleData.h"
#include "nextyear/CarryForward.h"
#include "nextyear/NextYearJob.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "../app/nextyear/NextYearFixture.h"
#include "../appui/AppUiTestSupport.h"

using namespace nextyear;

namespace {

const QString kLog = QStringLiteral("償却資産ログ");

// A register covering every carry and drop rule; the period 2024-04-01 to
// 2025-03-31 is assessed on 2025-01-01.
QList<FixtureAsset> everyRule()
{
    return {
        {10},                                                  // in use: carried
        {20, 1, 20250101},                                     // disposed on the cutoff: dropped
        {30, 1, 20250102},                                     // a day later: carried
        {40, 4, 20240501},                                     // 有姿除却: carried
        {50, 0, -1, 1, 207000000, true},                       // nothing left, kind 207: dropped
        {60, 0, -1, 8, 207000000, true},                       // the same with method 8: carried
        {70, 2, 20240601},                                     // disposed long before: dropped
    };
}

struct UpdateRun {
    Plan plan;
    bool ok = false;
};

// As the wizard runs it: on the session's own record.
UpdateRun update(NextYearCompany &co)
{
    UpdateRun r;
    const CompanyInfo &session = AppData().m_companyInfo;
    EXPECT_EQ(PreparePlan(session, co.base, &r.plan), PlanResult::Ready);
    r.ok = RunUpdate(r.plan, session, co.base, SharedSessionConnection());
    return r;
}

QStringList optionColumns(const QString &file)
{
    DaoDatabase db;
    db.Open(file, false, true);
    QStringList names;
    for (const DaoFieldInfo &f : db.GetFields(QStringLiteral("各種設定_v0")))
        names << f.name;
    return names;
}

const QStringList kJournalOptionColumns = {QStringLiteral("TVRSiwakeradio"), QStringLiteral("TVRSiwakesmon"),
                                           QStringLiteral("TVRSiwakeemon"),  QStringLiteral("TVRSiwakeyear"),
                                           QStringLiteral("TVRSiwakemonth"), QStringLiteral("TVRSiwakeday")};

} // namespace

TEST(NextYearUpdate, MakesTheNextFileWithTheCarriedRegister)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("株式会社テスト"), 20240401, 20250331);
    co.addAssets(everyRule());
    {
        DaoDatabase db;
        db.Open(co.file());
        db.Execute(QStringLiteral("INSERT INTO [償却資産ログ] ([type],[action],[writter]) VALUES (0, 2, 'x')"));
    }
    const QString registerBefore = TableDump(co.file(), QStringLiteral("償却資産"));
    const CompanyInfo recordBefore = ReadRecord(co.file());

    UpdateRun r = update(co);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.plan.mode, 0);
    EXPECT_EQ(r.plan.nextBase, co.folder() + QStringLiteral("株式会社テストR8年3月期"));
    const QString next = r.plan.nextBase + QStringLiteral(".ma1");
    ASSERT_TRUE(QFile::exists(next));

    // Record: the next period and term.
    const CompanyInfo rec = ReadRecord(next);
    EXPECT_EQ(rec.periodStart, 20250401);
    EXPECT_EQ(rec.periodEnd, 20260331);
    EXPECT_EQ(rec.termNumber, co.rec.termNumber + 1);

    // Register: carried in order, numbered anew.
    EXPECT_EQ(ColumnValues(next, QStringLiteral("償却資産"), QStringLiteral("data049"), QStringLiteral("data000")),
              (QStringList{"10", "30", "40", "60"}));
    EXPECT_EQ(ColumnValues(next, QStringLiteral("償却資産"), QStringLiteral("data000"), QStringLiteral("data000")),
              (QStringList{"1", "2", "3", "4"}));

    // Basic settings: the period history shifted by one year.
    CBaseSettingData s;
    ASSERT_TRUE(s.Read(next));
    EXPECT_EQ(s.KanendoKaikeikikan00, 20240401);
    EXPECT_EQ(s.KanendoKaikeikikan01, 20250331);
    EXPECT_EQ(s.KanendoKaikeikikan10, -1);
    EXPECT_EQ(s.Kaikeikikan, 12);
    EXPECT_EQ(s.KaikeikikanOWF, 0);

    EXPECT_EQ(RowCount(next, QStringLiteral("過去償却資産")), 0);
    EXPECT_EQ(RowCount(next, QStringLiteral("資産パイプ_v0")), 0);
    EXPECT_EQ(RowCount(next, kLog), 1); // as copied, no revision crossed
    EXPECT_EQ(RowCount(next, QStringLiteral("科目属性")), RowCount(co.file(), QStringLiteral("科目属性")));
    {
        DaoDatabase db;
        db.Open(next, false, true);
        DaoFieldInfo info;
        EXPECT_TRUE(db.GetFieldInfo(QStringLiteral("各種設定_v0"), QStringLiteral("flag_kkconvert01"), &info));
    }

    // The current file and the session are as they were; nothing else is left.
    EXPECT_EQ(TableDump(co.file(), QStringLiteral("償却資産")), registerBefore);
    EXPECT_EQ(ReadRecord(co.file()).toBytes(), recordBefore.toBytes());
    EXPECT_EQ(AppData().m_companyInfo.toBytes(), co.rec.toBytes());
    EXPECT_EQ(FolderFiles(co.folder()),
              Sorted({QStringLiteral("株式会社テスト.ma1"), QStringLiteral("株式会社テストR8年3月期.ma1")}));
}

TEST(NextYearUpdate, WesternYearsAndSoleProprietor)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("個人"), 20240101, 20241231, true, true);
    co.addAssets({{10}, {20, 1, 20240101}, {30, 1, 20240102}});
    UpdateRun r = update(co);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.plan.nextBase, co.folder() + QStringLiteral("株式会社テスト2025年12月期"));
    const QString next = r.plan.nextBase + QStringLiteral(".ma1");
    EXPECT_EQ(ReadRecord(next).periodStart, 20250101);
    // A period starting on January 1 is assessed on that day.
    EXPECT_EQ(ColumnValues(next, QStringLiteral("償却資産"), QStringLiteral("data049"), QStringLiteral("data000")),
              (QStringList{"10", "30"}));
}

TEST(NextYearUpdate, CrossingTheRevisionConvertsKindsAndLogsTheChange)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("改正"), 20120401, 20130331);
    co.addAssets({{10}, {20}});
    co.addAttribute(999, 199999999); // a version-1 code without a pair
    const long attributeRows = RowCount(co.file(), QStringLiteral("科目属性"));
    UpdateRun r = update(co);
    ASSERT_TRUE(r.ok);
    const QString next = r.plan.nextBase + QStringLiteral(".ma1");
    // Rows with a kind are of the new version; rows without one (-1) stay.
    int withKind = 0;
    for (const QString &s : ColumnValues(next, QStringLiteral("科目属性"), QStringLiteral("Syurui"))) {
        EXPECT_TRUE(s.toLongLong() / 100000000 == 2 || s.toLongLong() <= 0) << s.toStdString();
        withKind += s.toLongLong() > 0;
    }
    EXPECT_GT(withKind, 0);
    EXPECT_FALSE(ColumnValues(next, QStringLiteral("科目属性"), QStringLiteral("Kamoku")).contains("999"));
    EXPECT_LT(RowCount(next, QStringLiteral("科目属性")), attributeRows + 50);
    for (const QString &s : ColumnValues(next, QStringLiteral("償却資産"), QStringLiteral("data053")))
        EXPECT_EQ(s.toLongLong() / 100000000, 2) << s.toStdString();
    // Before image and change, for each of the two assets, in the new file only.
    EXPECT_EQ(RowCount(next, kLog), 4);
    EXPECT_EQ(RowCount(co.file(), kLog), 0);
}

TEST(NextYearUpdate, MissingConversionTableStopsBeforeWriting)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("改正"), 20120401, 20130331);
    co.addAssets({{10}});
    // A data folder with everything but the second conversion table.
    TestDir data;
    for (const QFileInfo &fi : QDir(TestDataDir()).entryInfoList(QDir::Files))
        if (fi.fileName() != QStringLiteral("xchgultbl00000002.bin"))
            QFile::copy(fi.absoluteFilePath(), data.file(fi.fileName()));
    AppData().m_strProgramDataDir = data.path() + QLatin1Char('/');
    const QString before = TableDump(co.file(), QStringLiteral("償却資産"));
    UpdateRun r = update(co);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(ShownText(boxes, QStringLiteral("xchgultbl00000002.bin")));
    EXPECT_EQ(FolderFiles(co.folder()), QStringList{QStringLiteral("改正.ma1")});
    EXPECT_EQ(TableDump(co.file(), QStringLiteral("償却資産")), before);
}

TEST(NextYearUpdate, StepFailingMidwayLeavesNoFile)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("途中"), 20240401, 20250331);
    co.addAssets({{10}, {20}});
    {
        // The journal-entry settings, read near the end, are gone.
        DaoDatabase db;
        db.Open(co.file());
        db.DeleteTable(QStringLiteral("仕訳設定2_v1"));
    }
    const QString before = TableDump(co.file(), QStringLiteral("償却資産"));
    // The session's connection is open, as in a running program.
    g_szCompanyDbFile = co.file();
    g_pDaoDatabase->Open(co.file(), false, false, CompanyConnectString());
    UpdateRun r = update(co);
    EXPECT_FALSE(r.ok);
    // The session holds the current file again (its lock file shows it).
    EXPECT_EQ(FolderFiles(co.folder()), (QStringList{QStringLiteral("途中.ma1"), QStringLiteral("途中.ma1.lock")}));
    EXPECT_EQ(TableDump(co.file(), QStringLiteral("償却資産")), before);
    EXPECT_EQ(AppData().m_companyInfo.toBytes(), co.rec.toBytes());
    EXPECT_TRUE(g_pDaoDatabase->IsOpen()); // given back to the session
}

TEST(NextYearUpdate, FileInUseOrAppearingMeanwhile)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("使用中"), 20240401, 20250331);
    co.addAssets({{10}});
    const QString next = co.folder() + QStringLiteral("株式会社テストR8年3月期.ma1");
    // Another computer holds the next year's file.
    QFile::copy(co.file(), next);
    {
        QFile lock(next + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("otherpc\t4242\tS\t0\n");
    }
    Plan plan;
    EXPECT_EQ(PreparePlan(co.rec, co.base, &plan), PlanResult::InUse);
    EXPECT_TRUE(ShownText(boxes, QStringLiteral("次年度のファイルが使用中です")));
    QFile::remove(next + QStringLiteral(".lock"));
    QFile::remove(next);

    // Mode 0 planned, then the file appeared: it is never replaced.
    ASSERT_EQ(PreparePlan(co.rec, co.base, &plan), PlanResult::Ready);
    ASSERT_EQ(plan.mode, 0);
    QFile marker(next);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("someone else's");
    marker.close();
    EXPECT_FALSE(RunUpdate(plan, co.rec, co.base));
    QFile again(next);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("someone else's"));
    EXPECT_EQ(FolderFiles(co.folder()).size(), 2);
}

TEST(NextYearUpdate, ModeOneUpdatesTheExistingFileAlsoUnderTheOlderName)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("既存"), 20250401, 20260331);
    co.addAssets({{10}, {20}});
    // The next year's file exists under the older "H" name, with its own
    // record (another term and kind byte) and a register of its own.
    const QString older = co.folder() + QStringLiteral("株式会社テストH39年3月期");
    QFile::copy(co.file(), older + QStringLiteral(".ma1"));
    CompanyInfo existing = co.rec;
    existing.periodStart = 20260401;
    existing.periodEnd = 20270331;
    existing.termNumber = 42;
    existing.searchKeyKana = 1;
    WriteCompanyPart(older + QStringLiteral(".ma1"), &existing, 0);
    RecreateModuleTables(20260401, 20270331, older, 0, 0);

    Plan plan;
    ASSERT_EQ(PreparePlan(co.rec, co.base, &plan), PlanResult::Ready);
    EXPECT_EQ(plan.mode, 1);
    EXPECT_EQ(plan.nextBase, older);
    ASSERT_TRUE(RunUpdate(plan, co.rec, co.base));
    EXPECT_EQ(plan.nextRecord.termNumber, 42);
    EXPECT_EQ(plan.nextRecord.searchKeyKana, 1);
    const QString file = older + QStringLiteral(".ma1");
    EXPECT_EQ(ReadRecord(file).termNumber, 42);
    EXPECT_EQ(ColumnValues(file, QStringLiteral("償却資産"), QStringLiteral("data049"), QStringLiteral("data000")),
              (QStringList{"10", "20"}));
    EXPECT_EQ(FolderFiles(co.folder()),
              Sorted({QStringLiteral("株式会社テストH39年3月期.ma1"), QStringLiteral("既存.ma1")}));
}

TEST(NextYearUpdate, ModeOneWithAnUnreadableRecordWritesNothing)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("記録"), 20240401, 20250331);
    const QString next = co.folder() + QStringLiteral("株式会社テストR8年3月期.ma1");
    QFile::copy(co.file(), next);
    {
        DaoDatabase db;
        db.Open(next);
        db.Execute(QStringLiteral("DELETE FROM [基本情報H]"));
    }
    const QString before = TableDump(next, QStringLiteral("償却資産"));
    Plan plan;
    ASSERT_EQ(PreparePlan(co.rec, co.base, &plan), PlanResult::Ready);
    ASSERT_EQ(plan.mode, 1);
    EXPECT_FALSE(RunUpdate(plan, co.rec, co.base));
    EXPECT_TRUE(ShownText(boxes, QStringLiteral("会社情報を読み込めません")));
    EXPECT_EQ(TableDump(next, QStringLiteral("償却資産")), before);
    EXPECT_EQ(RowCount(next, QStringLiteral("基本情報H")), 0);
    EXPECT_EQ(FolderFiles(co.folder()).size(), 2);
}

// The program started with a file whose report options lack the journal
// columns (as files of older releases do) and "/update": the open completes
// the file, the update then only reads it, and the next year's file has
// every column.
TEST(NextYearUpdate, LeavesTheClosingYearsFileAsTheOpenLeftIt)
{
    TestApp();
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("旧形式"), 20250401, 20260331);
    co.addAssets({{10}, {20, 1, 20250601}});
    for (const QString &column : kJournalOptionColumns)
        ASSERT_FALSE(optionColumns(co.file()).contains(column)) << column.toStdString();

    TestDir profile;
    WizardWalk walk;
    QByteArray opened, updated;
    QStringList columnsOpened, columnsUpdated;
    {
        DialogAnswerer answer([&](QDialog *d) {
            opened = ReadFileBytes(co.file());
            columnsOpened = optionColumns(co.file());
            walk(d);
            updated = ReadFileBytes(co.file());
            columnsUpdated = optionColumns(co.file());
        });
        StartWithUpdate(profile, {co.file(), QStringLiteral("/update")});
    }
    ASSERT_EQ(walk.pages, (QList<int>{0, 2, 3}));
    EXPECT_EQ(boxes.count(), 0);
    for (const QString &column : kJournalOptionColumns)
        EXPECT_TRUE(columnsOpened.contains(column)) << "after the open: " << column.toStdString();
    EXPECT_EQ(columnsUpdated, columnsOpened);
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_TRUE(updated == opened) << "the update changed the closing year's file";

    const QStringList next = optionColumns(co.folder() + QStringLiteral("株式会社テストR9年3月期.ma1"));
    for (const QString &column : kJournalOptionColumns)
        EXPECT_TRUE(next.contains(column)) << "next year: " << column.toStdString();
    EXPECT_TRUE(next.contains(QStringLiteral("flag_kkconvert01")));
}
