// SPDX-License-Identifier: GPL-3.0-or-later
// The forecast's projection against the engine's own year-by-year schedule.
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineWorld.h"
#include "reports/statements/Yoteihyou.h"
#include "session/AppData.h"

// A namespace of its own keeps the names this file brings in out of the
// other tests compiled together with it.
namespace yoteihyou_test {

namespace {

using namespace Yoteihyou;

TEST(Yoteihyou, PeriodStepsKeepMonthEndsAndYearsAreClamped)
{
    const struct {
        int date, years, stepped;
    } cases[] = {
        {20230301, 1, 20240301}, {20240229, 1, 20250228}, {20240229, 2, 20260228}, {20230228, 1, 20240229},
        {20230930, 3, 20260930}, {20230831, 1, 20240831}, {20230415, 2, 20250415},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StepDate(c.date, c.years), c.stepped) << c.date << " +" << c.years;
    const std::pair<int, int> clamps[] = {{-5, 1}, {0, 1}, {1, 1}, {10, 10}, {99, 99}, {150, 99}};
    for (const auto &[in, out] : clamps)
        EXPECT_EQ(ClampYearCount(in), out) << in;
}

TEST(Yoteihyou, ProjectionEqualsTheEnginesScheduleAndStopsWhenNothingIsLeft)
{
    EngineWorld w(20240401, 20250331);
    w.addKind(160, 201070000, 10, 2); // 定率法
    CSisanData *a = w.addAsset(160, 20240401, 1000000);
    a->SetTeiritsuSyubetsu(200);
    ASSERT_TRUE(w.recalc());
    CSisanData before;
    before.CopyFrom(*a);

    const auto amount = [](const CSisanData &s) { return s.GetAmount(SF_TOUKI_SYOUKYAKUGAKU); };
    const std::vector<double> projected = ProjectAmounts(15, *a, &w.attrs, &w.life, amount);
    EXPECT_EQ(AppData().m_companyInfo.periodStart, 20240401);
    EXPECT_EQ(AppData().m_companyInfo.periodEnd, 20250331);
    for (int f = 0; f < CSisanData::kFieldCount; ++f)
        EXPECT_EQ(a->GetAmount(f), before.GetAmount(f)) << f;

    // The engine's schedule: the register rolled into each next year.
    std::vector<double> schedule;
    for (int year = 0; year < 15; ++year) {
        if (year > 0)
            w.rollForward();
        const CSisanData &s = w.asset();
        schedule.push_back(s.GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
        if (s.GetAmount(SF_KIMATSU_BOKA) == 0 && s.GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU) == 0 &&
            s.GetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU) == 0)
            break;
    }
    ASSERT_EQ(projected.size(), 15u);
    for (size_t i = 0; i < projected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(projected[i], i < schedule.size() ? schedule[i] : kNoValue);
    }
    EXPECT_EQ(projected[0], 200000); // 1,000,000 × 0.200
}

TEST(Yoteihyou, DisposedAndSmallAssetsStopAndThePeriodComesBackAfterAFailure)
{
    EngineWorld w(20230301, 20240229);
    w.addKind(160, 201070000, 10, 1);
    CSisanData *a = w.addAsset(160, 20230301, 1000000);
    ASSERT_TRUE(w.recalc());
    const auto amount = [](const CSisanData &s) { return s.GetAmount(SF_TOUKI_SYOUKYAKUGAKU); };

    a->SetInt(SF_GENSYOU_RIYUU, 2); // sold: only this year's amount
    std::vector<double> sold = ProjectAmounts(3, *a, &w.attrs, &w.life, amount);
    EXPECT_EQ(sold, (std::vector<double>{a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kNoValue, kNoValue}));
    a->SetInt(SF_GENSYOU_RIYUU, 0);
    a->SetInt(SF_SYOUKYAKU_HOUHOU, 8); // 少額特例: nothing is carried into later years
    EXPECT_EQ(ProjectAmounts(2, *a, &w.attrs, &w.life, amount),
              (std::vector<double>{a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kNoValue}));
    a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);

    std::vector<int> seenEnds;
    int calls = 0;
    const auto failing = [&](const CSisanData &s) -> double {
        seenEnds.push_back(AppData().m_companyInfo.periodEnd);
        if (++calls == 3)
            throw std::runtime_error("projection failed");
        return s.GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    };
    EXPECT_THROW(ProjectAmounts(5, *a, &w.attrs, &w.life, failing), std::runtime_error);
    EXPECT_EQ(AppData().m_companyInfo.periodStart, 20230301);
    EXPECT_EQ(AppData().m_companyInfo.periodEnd, 20240229);
    // Each year is computed in its own period, the month end kept.
    EXPECT_EQ(seenEnds, (std::vector<int>{20240229, 20250228, 20260228}));
}

// A 少額特例 asset bought on 2025-03-10 in the year to 2025-03-31 and first
// used on 2025-04-05: nothing this year, its whole cost the next, and
// nothing after.
TEST(Yoteihyou, SmallAssetFirstUsedAfterTheYearIsForecastInTheYearOfFirstUse)
{
    EngineWorld w(20240401, 20250331);
    w.addKind(160, 201070000, 10, 1);
    CSisanData *a = w.addAsset(160, 20250310, 290000);
    a->SetInt(SF_KYOUYOU_DATE, 20250405);
    a->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
    a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    ASSERT_TRUE(w.recalc());
    const auto amount = [](const CSisanData &s) { return s.GetAmount(SF_TOUKI_SYOUKYAKUGAKU); };
    EXPECT_EQ(ProjectAmounts(3, *a, &w.attrs, &w.life, amount), (std::vector<double>{0, 290000, kNoValue}));
}

} // namespace

} // namespace yoteihyou_test
