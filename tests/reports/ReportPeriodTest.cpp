// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the interim half and the register reload of the reports.
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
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
        a->SetInt(1, 1);
        a->SetAmount(7, 500000);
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
        EXPECT_EQ(assets.GetAt(0)->GetAmount(7), 500000);
    }
    EXPECT_EQ(company.tableDump(CSisanDataList::kTableSisan), before);
}

} // namespace
