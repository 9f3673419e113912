// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly table's rows over a small register the engine computed:
// which assets are listed, their month columns, the totals and the pages.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "EngineWorld.h"
#include "reports/statements/GetugakuRows.h"

// A namespace of its own keeps the names this file brings in out of the
// other tests compiled together with it.
namespace getugaku_table_test {

namespace {

using namespace Getugaku;

constexpr int kTools = 171, kSoftware = 181, kDeferred = 191;
constexpr int kToolKind = 201070000; // the group key (by kind)

class GetugakuTable : public ::testing::Test {
protected:
    GetugakuTable() : w(20240401, 20250331)
    {
        w.addKind(kTools, 201070000, 10, 2);
        w.addKind(kSoftware, 2011, 5, 1);
        w.addKind(kDeferred, 2012, 5, 10);
        w.attrs.FindByKamoku(kSoftware)->Bunrui = 0;
        w.attrs.FindByKamoku(kDeferred)->Bunrui = 2;
    }

    CSisanData *add(int code, int account, int kind, int method, int date, double cost)
    {
        CSisanData *a = w.addAsset(account, date, cost);
        a->SetInt(SF_SISAN_CODE, code);
        a->SetInt(SF_KYOUYOU_DATE, date);
        a->SetInt(SF_SYURUI, kind);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
        a->SetInt(SF_HANKANHI, 50);
        a->SetInt(SF_SEIZOU_KEIHI, 30);
        a->SetInt(SF_EIGYOUGAI_HIYOU, 20);
        return a;
    }

    // A register of tools (one a year old, one from month 4, one small
    // special, one after the period), two programs (one removed in month 6,
    // for which the engine books nothing this period) and a deferred asset;
    // recomputed by the engine.
    void seed()
    {
        add(103, kTools, 201070000, 2, 20230101, 900000)->SetAmount(SF_KISYU_BOKA, 855000);
        add(101, kTools, 201070000, 2, 20240701, 480000);
        CSisanData *small = add(102, kTools, 201070000, 2, 20240501, 250000);
        add(104, kTools, 201070000, 2, 20250501, 300000);
        CSisanData *soft = add(201, kSoftware, 2011, 1, 20220401, 600000);
        soft->SetAmount(SF_KISYU_BOKA, 360000);
        add(202, kSoftware, 2011, 1, 20230401, 600000)->SetAmount(SF_KISYU_BOKA, 480000);
        add(301, kDeferred, 2012, 10, 20240401, 300000)->SetInt(SF_SISYUTSU_KIKAN, 5);
        ASSERT_TRUE(w.recalc());
        small->SetInt(SF_SYOUKYAKU_HOUHOU, 8); // 少額特例償却: the table reads the method as stored
        soft->SetInt(SF_GENSYOU_RIYUU, 1);
        soft->SetInt(SF_GENSYOU_DATE, 20240915);
        ASSERT_TRUE(w.list->RecalcAll(&w.attrs, &w.life, SF_GENSYOU_RIYUU));
    }

    BuildOptions options() const
    {
        BuildOptions o;
        o.fiscalStart = w.start();
        o.fiscalEnd = w.end();
        o.pageHeight = 1800;
        o.groupLabel = [](int key) { return QStringLiteral("G%1").arg(key); };
        return o;
    }

    std::vector<int> kinds() const
    {
        std::vector<int> k;
        for (int i = 0; i < rows.GetCount(); ++i)
            k.push_back(rows.GetAt(i)->m_nKind);
        return k;
    }
    const CTVROutputMeisaiRec *rowOf(int kind, intptr_t key, int from = 0) const
    {
        for (int i = from; i < rows.GetCount(); ++i)
            if (rows.GetAt(i)->m_nKind == kind && reinterpret_cast<intptr_t>(rows.GetAt(i)->m_pSource) == key)
                return rows.GetRec(i);
        return nullptr;
    }
    const CTVROutputMeisaiRec *assetRow(int code) const
    {
        for (int i = 0; i < rows.GetCount(); ++i)
            if (rows.GetAt(i)->m_nKind == kAsset &&
                static_cast<const CSisanData *>(rows.GetAt(i)->m_pSource)->GetInt(SF_SISAN_CODE) == code)
                return rows.GetRec(i);
        return nullptr;
    }
    const CSisanData *asset(int code) const
    {
        for (int i = 0; i < w.list->GetCount(); ++i)
            if (w.list->GetAt(i)->GetInt(SF_SISAN_CODE) == code)
                return w.list->GetAt(i);
        return nullptr;
    }
    static double amount(const CTVROutputMeisaiRec *row, int column)
    {
        if (!row) {
            ADD_FAILURE() << "no such row";
            return -2;
        }
        return row->m_Cells[2 * column].m_dAmount;
    }

    EngineWorld w;
    CTVROutputMeisaiList rows;
};

TEST_F(GetugakuTable, RowsGroupsAndTotalsFollowTheEngine)
{
    seed();
    EXPECT_EQ(BuildRows(rows, *w.list, w.attrs, options()), 9);
    // 有形 before 無形, then the deferred table; the small special asset and
    // the one put in service after the period are not listed.
    const std::vector<int> expected = {kPageHead, kGroupHeading, kAsset, kAsset, kGroupTotal, kBlank, kClassTotal,
                                       kBlank, kGroupHeading, kAsset, kGroupTotal, kBlank, kClassTotal, kBlank,
                                       kFixedTotal, kPageEnd, kPageEnd,
                                       kPageHead, kGroupHeading, kAsset, kGroupTotal, kBlank, kClassTotal, kPageEnd,
                                       kPageEnd};
    EXPECT_EQ(kinds(), expected);
    EXPECT_EQ(assetRow(102), nullptr);
    EXPECT_EQ(assetRow(104), nullptr);
    EXPECT_EQ(assetRow(201), nullptr); // nothing this period
    // Ordered by service date within the group.
    EXPECT_EQ(static_cast<const CSisanData *>(rows.GetAt(2)->m_pSource)->GetInt(SF_SISAN_CODE), 103);
    EXPECT_EQ(static_cast<const CSisanData *>(rows.GetAt(3)->m_pSource)->GetInt(SF_SISAN_CODE), 101);

    // Every asset row shows the engine's period amount, spread over the
    // months it was held.
    for (int code : {101, 103, 202, 301}) {
        SCOPED_TRACE(code);
        const CTVROutputMeisaiRec *row = assetRow(code);
        ASSERT_NE(row, nullptr);
        const double period = asset(code)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
        EXPECT_GT(period, 0);
        EXPECT_EQ(amount(row, 14), period);
        const auto months = SpreadOverHeldMonths(*asset(code), period, w.start(), w.end(), false);
        double sum = 0;
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(amount(row, 2 + m), months[size_t(m)]);
            if (months[size_t(m)] != kNotHeld)
                sum += months[size_t(m)];
            EXPECT_EQ(row->m_Cells[2 * (2 + m)].m_strText.isEmpty(), months[size_t(m)] == kNotHeld);
        }
        EXPECT_EQ(sum, period);
    }
    // From month 4 (July of an April year).
    EXPECT_EQ(amount(assetRow(101), 4), kNotHeld);
    EXPECT_NE(amount(assetRow(101), 5), kNotHeld);

    const double tools =
        asset(101)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU) + asset(103)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    const double software = asset(202)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    EXPECT_EQ(amount(rowOf(kGroupTotal, kToolKind), 14), tools);
    EXPECT_EQ(amount(rowOf(kClassTotal, 1), 14), tools);
    EXPECT_EQ(amount(rowOf(kClassTotal, 0), 14), software);
    EXPECT_EQ(amount(rowOf(kFixedTotal, 0), 14), tools + software);
    EXPECT_EQ(amount(rowOf(kClassTotal, 2), 14), asset(301)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    // A month total is the sum of the months shown.
    EXPECT_EQ(amount(rowOf(kFixedTotal, 0), 5),
              amount(assetRow(101), 5) + amount(assetRow(103), 5) + amount(assetRow(202), 5));
    // Labels, and the month titles from the fiscal start's month.
    EXPECT_EQ(rowOf(kGroupHeading, kToolKind)->m_Cells[3].m_strText, QStringLiteral("G201070000"));
    EXPECT_EQ(rowOf(kClassTotal, 1)->m_Cells[2].m_strText, QStringLiteral("有形固定資産"));
    EXPECT_EQ(rowOf(kFixedTotal, 0)->m_Cells[3].m_strText, QStringLiteral("合計"));
    EXPECT_EQ(rows.GetRec(0)->m_Cells[4].m_strText, QStringLiteral("４月"));
    EXPECT_EQ(rows.GetRec(0)->m_Cells[2 * 11].m_strText, QStringLiteral("１月"));
    EXPECT_EQ(rows.GetRec(0)->m_Cells[2 * 14].m_strText, QStringLiteral("償却額合計"));
    EXPECT_EQ(assetRow(103)->m_Cells[1].m_strText, QStringLiteral("103"));
}

TEST_F(GetugakuTable, OptionsChooseAssetsRunningSumsTotalsOnlyAndCategories)
{
    seed();
    BuildOptions o = options();
    o.tokurei = true;
    o.zero = true;
    o.deferred = false;
    o.cumulative = true;
    BuildRows(rows, *w.list, w.attrs, o);
    ASSERT_NE(assetRow(102), nullptr);
    EXPECT_EQ(rowOf(kPageHead, 1), nullptr); // no deferred table
    // Running sums: 0 before the first held month, the period amount at the
    // end.
    EXPECT_EQ(amount(assetRow(101), 2), 0);
    EXPECT_EQ(amount(assetRow(101), 13), asset(101)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    // With amounts of 0: the removed program is held up to month 6.
    ASSERT_NE(assetRow(201), nullptr);
    o.cumulative = false;
    BuildRows(rows, *w.list, w.attrs, o);
    EXPECT_EQ(amount(assetRow(201), 7), 0);
    EXPECT_EQ(amount(assetRow(201), 8), kNotHeld);
    EXPECT_EQ(assetRow(104), nullptr); // in service after the period

    // Totals only: no headings or asset rows; groups parted by blank rows.
    o = options();
    o.totalsOnly = true;
    BuildRows(rows, *w.list, w.attrs, o);
    for (int k : kinds())
        EXPECT_TRUE(k != kAsset && k != kGroupHeading) << k;
    EXPECT_EQ(amount(rowOf(kGroupTotal, kToolKind), 14),
              asset(101)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU) + asset(103)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU));

    // Category totals: the shares 50/30/20 split each month of each asset.
    o = options();
    o.deferred = false;
    o.categoryTotals = true;
    BuildRows(rows, *w.list, w.attrs, o);
    const int shares[3] = {50, 30, 20};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const CTVROutputMeisaiRec *row = rowOf(kGroupCategoryBase + 10 * c + 3, kToolKind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_Cells[3].m_strText, CategoryName(c, false) + QStringLiteral("合計"));
        for (int col = 2; col <= 14; ++col) {
            double expected = 0;
            for (int code : {101, 103}) {
                const double v = amount(assetRow(code), col);
                if (v == kNotHeld)
                    continue;
                double parts[3];
                SplitByExpenseShares(parts, shares, v);
                expected += parts[c];
            }
            EXPECT_EQ(amount(row, col), expected) << col;
        }
    }
    EXPECT_NE(rowOf(kFixedCategoryBase + 3, 0), nullptr);
    EXPECT_EQ(rowOf(kFixedCategoryBase + 33, 0), nullptr); // a corporation has three groups

    // Amounts of a billion switch the table to the wide widths.
    add(105, kTools, 201070000, 2, 20240401, 30000000000.0);
    ASSERT_TRUE(w.recalc());
    EXPECT_EQ(BuildRows(rows, *w.list, w.attrs, options()), 12);
}

TEST_F(GetugakuTable, PagesHoldWhatFitsAndEveryPageStartsWithItsHead)
{
    for (int i = 0; i < 10; ++i)
        add(500 + i, kTools, 201070000, 2, 20240401, 100000 + i);
    ASSERT_TRUE(w.recalc());
    BuildOptions o = options();
    o.pageHeight = kTitleHeight + kRowHeight + 3 * kRowHeight; // three rows a page
    BuildRows(rows, *w.list, w.attrs, o);
    // heading, 10 assets, group total, blank, class total, blank, total: 16
    // rows in pages of three.
    int heads = 0, onPage = 0;
    for (int i = 0; i < rows.GetCount(); ++i) {
        const int k = rows.GetAt(i)->m_nKind;
        if (k == kPageHead) {
            ++heads;
            onPage = 0;
            ASSERT_LT(i + 1, rows.GetCount());
            EXPECT_NE(rows.GetAt(i + 1)->m_nKind, kPageEnd);
        } else if (k != kPageEnd) {
            ++onPage;
            EXPECT_LE(onPage, 3);
        }
    }
    EXPECT_EQ(heads, 6);
    // A body too small for one row still gives every page one.
    o.pageHeight = 10;
    BuildRows(rows, *w.list, w.attrs, o);
    heads = 0;
    for (int k : kinds())
        heads += k == kPageHead;
    EXPECT_EQ(heads, 16);
}

TEST_F(GetugakuTable, SoleProprietorIncomeClassesSpreadOneByOne)
{
    EngineWorld k(20240101, 20241231, true);
    k.addKind(kTools, 201070000, 10, 1);
    CSisanData *a = k.addAsset(kTools, 20240401, 1200000);
    a->SetInt(SF_KYOUYOU_DATE, 20240401);
    a->SetInt(SF_SYURUI, 201070000);
    a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
    ASSERT_TRUE(k.recalc());
    a->SetAmount(SF_SANNYUUGAKU_EIGYOU, 1001);
    a->SetAmount(SF_SANNYUUGAKU_FUDOUSAN, 502);
    a->SetAmount(SF_SANNYUUGAKU_NOUGYOU, 0);
    BuildOptions o;
    o.kojin = true;
    o.fiscalStart = k.start();
    o.fiscalEnd = k.end();
    o.pageHeight = 1800;
    o.categoryTotals = true;
    BuildRows(rows, *k.list, k.attrs, o);
    const CTVROutputMeisaiRec *row = assetRow(a->GetInt(SF_SISAN_CODE));
    ASSERT_NE(row, nullptr);
    // Nine held months: floor(1001/9) + floor(502/9) each, the rest last.
    EXPECT_EQ(amount(row, 14), 1503);
    EXPECT_EQ(amount(row, 2 + 2), kNotHeld);
    EXPECT_EQ(amount(row, 2 + 3), 111 + 55);
    EXPECT_EQ(amount(row, 13), 1503 - 8 * (111 + 55));
    // 営業販管費 and 不動産 rows; 不動産 without 営業 when 営業 is off.
    const CTVROutputMeisaiRec *business = rowOf(kGroupCategoryBase + 3, kToolKind);
    ASSERT_NE(business, nullptr);
    EXPECT_EQ(amount(business, 14), 1001);
    EXPECT_EQ(amount(business, 13), 1001 - 8 * 111);
    EXPECT_EQ(rowOf(kGroupCategoryBase + 33, kToolKind), nullptr); // 農業 is 0
    o.income[0] = false;
    BuildRows(rows, *k.list, k.attrs, o);
    EXPECT_EQ(amount(assetRow(a->GetInt(SF_SISAN_CODE)), 14), 502);
}

} // namespace

} // namespace getugaku_table_test
