// SPDX-License-Identifier: GPL-3.0-or-later
// The increase/decrease detail's selection over the current and the past
// register, its groups, totals and pages.
#include <gtest/gtest.h>

#include <vector>

#include "EngineWorld.h"
#include "assets/SisanPipeList.h"
#include "reports/statements/ZougenRows.h"

// A namespace of its own keeps the names this file brings in out of the
// other tests compiled together with it.
namespace zougen_rows_test {

namespace {

using namespace Zougen;

constexpr int kTool = 201070000, kVehicle = 201060000, kBuilding = 201010000, kMachine = 202010000;

class ZougenRows : public ::testing::Test {
protected:
    ZougenRows() : w(20240101, 20241231)
    {
        past.SetTableName(CSisanDataList::kTableKakoSisan);
    }

    static CSisanData *add(CSisanDataList &list, int code, int kind, int method, int acquired, double cost,
                           int reason = 0, int disposed = -1)
    {
        CSisanData *a = list.AddNewWithFreeSeq();
        a->SetInt(SF_SISAN_CODE, code);
        a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(code));
        a->SetInt(SF_SYUTOKU_DATE, acquired);
        a->SetInt(SF_SUURYOU, 1);
        a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, cost);
        a->SetInt(SF_SYURUI, kind);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
        a->SetInt(SF_TAIYOUNENSUU, 6);
        a->SetInt(SF_GENSYOU_RIYUU, reason);
        a->SetInt(SF_GENSYOU_DATE, disposed);
        return a;
    }

    static Options period(int start, int end)
    {
        Options o;
        o.increases = o.decreases = true;
        o.startYear = start / 10000;
        o.startMonth = start / 100 % 100;
        o.startDay = start % 100;
        o.endYear = end / 10000;
        o.endMonth = end / 100 % 100;
        o.endDay = end % 100;
        return o;
    }

    static std::vector<int> codes(const std::vector<const CSisanData *> &assets)
    {
        std::vector<int> out;
        for (const CSisanData *a : assets)
            out.push_back(a->GetInt(SF_SISAN_CODE));
        return out;
    }

    std::vector<int> kinds() const
    {
        std::vector<int> k;
        for (int i = 0; i < rows.GetCount(); ++i)
            k.push_back(rows.GetAt(i)->m_nKind);
        return k;
    }

    EngineWorld w;
    CSisanDataList &current = *w.list;
    CSisanDataList past;
    CSisanPipeList pipes;
    CTVROutputMeisaiList rows;
};

TEST_F(ZougenRows, IncreasesAndDecreasesOverBothRegisters)
{
    add(current, 1, kTool, 1, 20240301, 100000);                       // bought: increase
    add(current, 2, kTool, 1, 20240301, 100000, 2, 20240601);          // bought and sold: neither
    add(current, 3, kTool, 1, 20240301, 100000, 3, 20240601);          // moved: still an increase
    add(current, 4, kTool, 2, 20200101, 500000, 4, 20240801);          // 有姿除却: decrease
    add(current, 5, kVehicle, 1, 20240501, 2000000);                   // vehicle: increase
    add(current, 6, kBuilding, 1, 20240501, 9000000);                  // building: never
    add(current, 7, kTool, 5, 20240501, 300000);                       // lease: never
    add(current, 8, kMachine, 1, 20190101, 700000, 1, 20240301);       // removed: decrease
    add(current, 9, kTool, 1, 20240101, 50000, 1, 20250101);           // removed after the period
    add(current, 20, kTool, 1, 20180101, 80000, 1, 20240401);          // gone now (past asset 12's successor)
    add(past, 10, kTool, 1, 20240201, 60000)
        ->SetAmount(SF_KIMATSU_BOKA, 1); // book value left: not an increase
    add(past, 11, kTool, 2, 20240201, 60000)->SetAmount(SF_KIMATSU_BOKA, 0); // fully written off: increase
    add(past, 12, kTool, 1, 20240215, 60000)
        ->SetAmount(SF_KIMATSU_BOKA, 0);                               // the same as current 20, disposed now
    add(past, 13, kMachine, 1, 20170101, 90000, 2, 20240310);          // sold in the period: decrease
    add(past, 14, kTool, 6, 20170101, 90000, 2, 20240310);             // 一括償却: never

    Options o = period(20240101, 20241231);
    // Without code links a past asset is a current one by its code: 12 is
    // not 20, so it is listed.
    EXPECT_EQ(codes(CollectIncreases(current, past, pipes, o)), (std::vector<int>{1, 3, 5, 9, 11, 12}));
    pipes.Add(12, 20);
    pipes.Add(11, 31);
    EXPECT_EQ(codes(CollectIncreases(current, past, pipes, o)), (std::vector<int>{1, 3, 5, 9, 11}));
    EXPECT_EQ(codes(CollectDecreases(current, past, o)), (std::vector<int>{13, 4, 8, 20}));
    o.noVehicles = true;
    EXPECT_EQ(codes(CollectIncreases(current, past, pipes, o)), (std::vector<int>{1, 3, 9, 11}));

    // Sorted by group, then date, then code; by code alone on request.
    std::vector<const CSisanData *> up = CollectIncreases(current, past, pipes, period(20240101, 20241231));
    SortAssets(up, true);
    EXPECT_EQ(codes(up), (std::vector<int>{5, 9, 11, 1, 3}));
    SortAssets(up, false);
    EXPECT_EQ(codes(up), (std::vector<int>{5, 1, 3, 9, 11}));

    int mode = 0;
    ASSERT_TRUE(BuildRows(rows, current, past, pipes, period(20240101, 20241231), &mode));
    EXPECT_EQ(mode, 9);
    const std::vector<int> expected = {kPageHead, kGroupHeading, kAsset, kGroupTotal, kBlank, kGroupHeading,
                                       kAsset, kAsset, kAsset, kAsset, kGroupTotal, kBlank, kGrandTotal,
                                       kPageEnd, // the decreases start a new page
                                       kPageHead, kGroupHeading, kAsset, kAsset, kGroupTotal, kBlank, kGroupHeading,
                                       kAsset, kAsset, kGroupTotal, kBlank, kGrandTotal};
    EXPECT_EQ(kinds(), expected);
    EXPECT_EQ(rows.GetAt(13)->m_nFlags, ~0u);
    EXPECT_EQ(rows.GetRec(0)->m_Cells[4].m_strText, QStringLiteral("取得年月日"));
    EXPECT_EQ(rows.GetRec(14)->m_Cells[12].m_strText, QStringLiteral("減少事由"));
    EXPECT_EQ(rows.GetRec(1)->m_Cells[2].m_strText, QStringLiteral("車両及び運搬具"));
    const CTVROutputMeisaiRec *tools = rows.GetRec(10);
    EXPECT_EQ(tools->m_Cells[2].m_strText, QStringLiteral("工具、器具及び備品合計"));
    EXPECT_EQ(tools->m_Cells[8].m_dAmount, 50000 + 60000 + 100000 + 100000);
    EXPECT_EQ(tools->m_Cells[8].m_strText, QStringLiteral("310,000"));
    EXPECT_EQ(rows.GetRec(12)->m_Cells[8].m_dAmount, 2310000);
    EXPECT_EQ(rows.GetRec(12)->m_Cells[2].m_strText, QStringLiteral("総合計"));
    // An asset row: code, name, date, quantity, amount, life, reason.
    const CTVROutputMeisaiRec *bought = rows.GetRec(2);
    const QString texts[7] = {QStringLiteral("5"), QStringLiteral("資産5"), QStringLiteral("2024. 5. 1"),
                              QStringLiteral("1"), QStringLiteral("2,000,000"), QStringLiteral("6"),
                              QStringLiteral("新規取得")};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(bought->m_Cells[2 * c].m_strText, texts[c]) << c;
    // The decreases show the disposal date and reason: the tool 20 first.
    EXPECT_EQ(rows.GetRec(16)->m_Cells[0].m_strText, QStringLiteral("20"));
    EXPECT_EQ(rows.GetRec(16)->m_Cells[4].m_strText, QStringLiteral("2024. 4. 1"));
    EXPECT_EQ(rows.GetRec(16)->m_Cells[12].m_strText, QStringLiteral("除却"));

    // The era form of a date.
    Options era = period(20240101, 20241231);
    era.western = false;
    ASSERT_TRUE(BuildRows(rows, current, past, pipes, era, &mode));
    EXPECT_EQ(rows.GetRec(2)->m_Cells[4].m_strText, QStringLiteral("令和   6. 5. 1"));
    // A billion yen anywhere switches to the wide mode.
    add(current, 40, kTool, 1, 20240601, 1000000000);
    ASSERT_TRUE(BuildRows(rows, current, past, pipes, period(20240101, 20241231), &mode));
    EXPECT_EQ(mode, 12);
}

TEST_F(ZougenRows, FortyNineAssetsOfOneGroupMakeTwoPages)
{
    for (int i = 0; i < 49; ++i)
        add(current, 100 + i, kTool, 1, 20240301, 1000);
    Options o = period(20240101, 20241231);
    o.decreases = false;
    ASSERT_TRUE(BuildRows(rows, current, past, pipes, o, nullptr));
    // Heading, 49 assets, total, blank, grand total: 53 rows.
    ASSERT_EQ(rows.GetCount(), 1 + 49 + 1 + 1 + 4);
    EXPECT_EQ(rows.GetAt(0)->m_nKind, kPageHead);
    EXPECT_EQ(rows.GetAt(50)->m_nKind, kPageEnd);
    EXPECT_EQ(rows.GetAt(51)->m_nKind, kPageHead);
    EXPECT_EQ(rows.GetAt(52)->m_nKind, kAsset);
    EXPECT_EQ(rows.GetAt(55)->m_nKind, kGrandTotal);
    EXPECT_EQ(rows.GetRec(55)->m_Cells[8].m_dAmount, 49000);
}

TEST_F(ZougenRows, AnInvalidPeriodGivesNoRows)
{
    add(current, 1, kTool, 1, 20240301, 100000);
    struct Case {
        const char *name;
        int start, end;
    };
    const Case cases[] = {{"start after end", 20241231, 20240101}, {"month 13", 20241301, 20241231},
                          {"30 February", 20240230, 20241231},     {"day 0", 20240100, 20241231},
                          {"end year before start", 20250101, 20241231}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rows.AddRec(-1, kBlank, nullptr, 0);
        EXPECT_FALSE(BuildRows(rows, current, past, pipes, period(c.start, c.end), nullptr));
        EXPECT_EQ(rows.GetCount(), 0);
    }
    Options noYear = period(20240101, 20241231);
    noYear.startYear = -1;
    EXPECT_FALSE(IsPeriodValid(noYear));
    EXPECT_TRUE(IsPeriodValid(period(20240229, 20240229)));
    int widths[7];
    GetColumnWidths(1801, widths);
    EXPECT_EQ(widths[1], 1801 * 740 / 1900);
    EXPECT_EQ(widths[2], 1801 * 210 / 1900); // the date column: room for an era date
    EXPECT_EQ(widths[0] + widths[1] + widths[2] + widths[3] + widths[4] + widths[5] + widths[6], 1801);
}

} // namespace

} // namespace zougen_rows_test
