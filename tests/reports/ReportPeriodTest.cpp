// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the interim half and the register reload of the reports.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include "AssetTestSupport.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "platform/dao/DaoDatabase.h"
#include "reports/ReportPeriod.h"
#include "session/AppData.h"

namespace {

TEST(ReportPeriod, InterimHalfEndsTheDayBeforeSixMonthsOnOrAtTheMonthEnd)
{
    const std::pair<int, int> cases[] = {
        {20240401, 20240930}, {20230831, 20240229}, {20220831, 20230228}, {20240101, 20240630},
        {20240701, 20241231}, {20240715, 20250114}, {20241231, 20250630}, {20240330, 20240929},
        {20240331, 20240930},
    };
    for (const auto &[start, end] : cases)
        EXPECT_EQ(InterimEndDateFor(start), end) << start;
    const int saved = AppData().m_companyInfo.periodStart;
    AppData().m_companyInfo.periodStart = 20240401;
    EXPECT_EQ(GetInterimEndDate(), 20240930);
    AppData().m_companyInfo.periodStart = saved;
}

TEST(ReportPeriod, ReloadReadsTheStoredRegisterAgainAndLeavesTheFileAlone)
{
    AssetCompany company(20240401, 20250331);
    {
        CSisanDataList stored;
        stored.SetTableName(CSisanDataList::kTableSisan);
        CSisanData *a = stored.AddNewWithFreeSeq();
        a->SetInt(SF_SISAN_CODE, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 500000);
        ASSERT_TRUE(stored.Save());
    }
    const QByteArray before = company.tableDump(CSisanDataList::kTableSisan);

    CSisanDataList assets;
    assets.SetTableName(CSisanDataList::kTableKakoSisan);
    assets.AddNewWithFreeSeq(); // whatever the list held goes
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    for (bool interim : {false, true}) {
        SCOPED_TRACE(interim);
        ASSERT_TRUE(ReloadReportAssets(assets, &attrs, &life, interim));
        EXPECT_EQ(assets.GetTableName(), CSisanDataList::kTableSisan);
        ASSERT_EQ(assets.GetCount(), 1);
        EXPECT_EQ(assets.GetAt(0)->GetAmount(SF_SYUTOKU_KAGAKU), 500000);
    }
    EXPECT_EQ(company.tableDump(CSisanDataList::kTableSisan), before);
}

// Runs a statement through a connection of the engine's own, as another
// program on the same file would.
void WriteFromElsewhere(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A row build reloads the register: with a memo the list is kept only when
// nothing was written to the company file since the last reload, whoever
// wrote, and the period and interim choice are the same.
TEST(ReportPeriod, ReloadWithAMemoReadsAgainWheneverTheFileWasWritten)
{
    AssetCompany company(20240401, 20250331);
    DaoDatabase session; // the program holds the company file open
    session.Open(company.dbFile());
    auto store = [](qint64 amount) {
        CSisanDataList stored;
        stored.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(stored.Load());
        CSisanData *a = stored.GetCount() > 0 ? stored.GetAt(0) : stored.AddNewWithFreeSeq();
        a->SetInt(SF_SISAN_CODE, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, amount);
        ASSERT_TRUE(stored.Save());
    };
    store(500000);

    CSisanDataList assets;
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    ReportReloadMemo memo;
    // true when the reload kept the list: a mark left in memory is still there.
    auto reloadKept = [&](bool interim) {
        EXPECT_TRUE(ReloadReportAssets(assets, &attrs, &life, interim, &memo));
        const bool kept =
            assets.GetCount() > 0 && assets.GetAt(0)->GetText(SF_SISAN_MEI) == QStringLiteral("in memory");
        if (assets.GetCount() > 0)
            assets.GetAt(0)->SetText(SF_SISAN_MEI, QStringLiteral("in memory"));
        return kept;
    };
    auto amount = [&] { return assets.GetCount() > 0 ? assets.GetAt(0)->GetAmount(SF_SYUTOKU_KAGAKU) : -1; };

    EXPECT_FALSE(reloadKept(false));
    EXPECT_TRUE(reloadKept(false)) << "nothing written";
    EXPECT_TRUE(reloadKept(false));

    store(600000); // this program saves the register
    EXPECT_FALSE(reloadKept(false));
    EXPECT_EQ(amount(), 600000);
    EXPECT_TRUE(reloadKept(false));

    WriteFromElsewhere(company.dbFile(), "UPDATE [償却資産] SET rowid = rowid");
    EXPECT_FALSE(reloadKept(false)) << "another program wrote";
    EXPECT_TRUE(reloadKept(false));

    // Inside a transaction the rows read may be rolled back: read each time.
    session.BeginTrans();
    store(700000);
    EXPECT_FALSE(reloadKept(false));
    EXPECT_EQ(amount(), 700000);
    EXPECT_FALSE(reloadKept(false));
    session.Rollback();
    EXPECT_FALSE(reloadKept(false));
    EXPECT_EQ(amount(), 600000);
    EXPECT_TRUE(reloadKept(false));

    EXPECT_FALSE(reloadKept(true)) << "the interim choice changed";
    EXPECT_TRUE(reloadKept(true));
    EXPECT_FALSE(reloadKept(false));
    AppData().m_companyInfo.periodEnd = 20250330;
    EXPECT_FALSE(reloadKept(false)) << "the period changed";
    AppData().m_companyInfo.periodEnd = 20250331;
    EXPECT_FALSE(reloadKept(false));

    session.Close(); // the file closed and opened again: another connection
    session.Open(company.dbFile());
    EXPECT_FALSE(reloadKept(false));

    WriteFromElsewhere(company.dbFile(), "DELETE FROM [償却資産]");
    EXPECT_FALSE(reloadKept(false));
    EXPECT_EQ(assets.GetCount(), 0);
}

} // namespace
