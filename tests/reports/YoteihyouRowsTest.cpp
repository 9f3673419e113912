// SPDX-License-Identifier: GPL-3.0-or-later
// The forecast's and the shortfall statement's rows over a register the
// engine computed: the projected years, totals, year blocks and labels.
#include <gtest/gtest.h>

#include <numeric>

#include "EngineWorld.h"
#include "reports/statements/Yoteihyou.h"
#include "session/AppData.h"

// A namespace of its own keeps the names this file brings in out of the
// other tests compiled together with it.
namespace yoteihyou_rows_test {

namespace {

using namespace Yoteihyou;

constexpr int kTools = 171, kDeferred = 191;

class YoteihyouRows : public ::testing::Test {
protected:
    YoteihyouRows() : w(20240401, 20250331)
    {
        w.addKind(kTools, 201070000, 10, 2);
        w.addKind(kDeferred, 2012, 5, 10);
        w.attrs.FindByKamoku(kDeferred)->Bunrui = 2;
    }

    CSisanData *add(int code, int account, int kind, int date, double cost)
    {
        CSisanData *a = w.addAsset(account, date, cost);
        a->SetInt(SF_SISAN_CODE, code);
        a->SetInt(SF_KYOUYOU_DATE, date);
        a->SetInt(SF_SYURUI, kind);
        a->SetTeiritsuSyubetsu(200);
        return a;
    }

    BuildOptions options(int years)
    {
        BuildOptions o;
        o.years = years;
        o.fiscalStart = w.start();
        o.fiscalEnd = w.end();
        o.bodyHeight = 1800;
        o.attributes = &w.attrs;
        o.lifeData = &w.life;
        o.western = true;
        return o;
    }

    const CTVROutputMeisaiRecL *assetRow(int code, int from = 0) const
    {
        for (int i = from; i < rows.GetCount(); ++i)
            if (rows.GetAt(i)->m_nKind == kAsset &&
                static_cast<const CSisanData *>(rows.GetAt(i)->m_pSource)->GetInt(SF_SISAN_CODE) == code)
                return rows.GetRecL(i);
        return nullptr;
    }
    int count(int kind) const
    {
        int n = 0;
        for (int i = 0; i < rows.GetCount(); ++i)
            n += rows.GetAt(i)->m_nKind == kind;
        return n;
    }

    EngineWorld w;
    CTVROutputMeisaiListL rows;
    bool sections[2] = {};
};

TEST_F(YoteihyouRows, YearColumnsAreTheEnginesProjectionWithTotals)
{
    CSisanData *a = add(1, kTools, 201070000, 20240401, 1000000);
    add(2, kTools, 201070000, 20240401, 500000);
    add(3, kDeferred, 2012, 20240401, 300000)->SetInt(SF_SISYUTSU_KIKAN, 5);
    ASSERT_TRUE(w.recalc());
    const auto engine = ProjectAmounts(
        10, *a, &w.attrs, &w.life, [](const CSisanData &s) { return s.GetAmount(SF_TOUKI_SYOUKYAKUGAKU); });

    BuildOptions o = options(10);
    EXPECT_EQ(BuildRows(rows, *w.list, o, sections), 9);
    EXPECT_TRUE(sections[0]);
    EXPECT_TRUE(sections[1]);
    EXPECT_EQ(AppData().m_companyInfo.periodStart, 20240401); // the period came back
    EXPECT_EQ(AppData().m_companyInfo.periodEnd, 20250331);
    EXPECT_EQ(count(kPageHead), 2);
    const CTVROutputMeisaiRecL *row = assetRow(1);
    ASSERT_NE(row, nullptr);
    double sum = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        if (engine[size_t(i)] == kNoValue) {
            EXPECT_TRUE(row->m_Cells[2 * (2 + i)].m_strText.isEmpty());
            continue;
        }
        EXPECT_EQ(row->m_Cells[2 * (2 + i)].m_dAmount, engine[size_t(i)]);
        sum += engine[size_t(i)];
    }
    EXPECT_EQ(TotalColumn(10), 12);
    EXPECT_EQ(row->m_Cells[2 * 12].m_dAmount, sum);
    // Head: year labels from the current fiscal end, the total column.
    const CTVROutputMeisaiRecL *head = rows.GetRecL(0);
    EXPECT_EQ(head->m_Cells[4].m_strText, QStringLiteral("2025年3月期"));
    EXPECT_EQ(head->m_Cells[6].m_strText, QStringLiteral("2026年3月期"));
    EXPECT_EQ(head->m_Cells[24].m_strText, QStringLiteral("償却額合計"));
    EXPECT_EQ(YearLabel(0, 20250331, false), QStringLiteral("令和7年3月期"));
    // The group total adds both tools year by year.
    for (int i = 0; i < rows.GetCount(); ++i)
        if (rows.GetAt(i)->m_nKind == kGroupTotal && rows.GetAt(i)->m_nFlags == 0) {
            const double expected = row->m_Cells[6].m_dAmount + assetRow(2)->m_Cells[6].m_dAmount;
            EXPECT_EQ(rows.GetRecL(i)->m_Cells[6].m_dAmount, expected);
        }

    // Running sums: the last year shown is the plain total.
    o.cumulative = true;
    BuildRows(rows, *w.list, o, sections);
    EXPECT_EQ(assetRow(1)->m_Cells[2 * 11].m_dAmount, sum);
    EXPECT_EQ(assetRow(1)->m_Cells[2 * 12].m_dAmount, sum);
}

TEST_F(YoteihyouRows, YearBlocksDroppedAssetsAndTheShortfall)
{
    add(1, kTools, 201070000, 20240401, 1000000);
    CSisanData *old = add(2, kTools, 201070000, 20200401, 800000);
    old->SetAmount(SF_KISYU_BOKA, 327680);
    CSisanData *spent = add(3, kTools, 201070000, 20100401, 100000);
    ASSERT_TRUE(w.recalc());
    spent->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 0); // nothing left to depreciate in any year
    spent->SetAmount(SF_KIMATSU_BOKA, 0);
    spent->SetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU, 0);
    spent->SetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU, 0);

    // Five years: five year columns, then the total in column 12.
    BuildOptions o = options(5);
    o.deferred = false;
    BuildRows(rows, *w.list, o, sections);
    // Nothing this year and no later value: listed, with one 0.
    ASSERT_NE(assetRow(3), nullptr);
    EXPECT_EQ(assetRow(3)->m_Cells[4].m_strText, QStringLiteral("0"));
    EXPECT_TRUE(assetRow(3)->m_Cells[6].m_strText.isEmpty());
    EXPECT_TRUE(rows.GetRecL(0)->m_Cells[2 * 7].m_strText.isEmpty());
    EXPECT_EQ(rows.GetRecL(0)->m_Cells[2 * 12].m_strText, QStringLiteral("償却額合計"));
    // Shown for one year only, every value is 0: not listed.
    o.years = 1;
    BuildRows(rows, *w.list, o, sections);
    EXPECT_EQ(assetRow(3), nullptr);
    // Eleven years: every page twice, the second holding the total.
    o.years = 11;
    BuildRows(rows, *w.list, o, sections);
    EXPECT_EQ(count(kPageHead), 2);
    ASSERT_NE(rows.GetRecL(0), nullptr);
    int secondHead = -1;
    for (int i = 1; i < rows.GetCount() && secondHead < 0; ++i)
        if (rows.GetAt(i)->m_nKind == kPageHead)
            secondHead = i;
    ASSERT_GT(secondHead, 0);
    EXPECT_EQ(rows.GetRecL(secondHead)->m_Cells[2 * 12].m_strText, QStringLiteral("償却額合計"));
    EXPECT_EQ(assetRow(1, secondHead)->m_Cells[2 * 12].m_dAmount, assetRow(1)->m_Cells[2 * 23].m_dAmount);
    // Twenty-five years: three blocks; the export keeps one row with all.
    o.years = 25;
    BuildRows(rows, *w.list, o, sections);
    EXPECT_EQ(count(kPageHead), 3);
    o.forExport = true;
    BuildRows(rows, *w.list, o, sections);
    EXPECT_EQ(count(kPageHead), 1);
    EXPECT_EQ(TotalColumn(25), 34);

    // The shortfall statement: only assets from before this period, with
    // the replayed book value.
    o = options(10);
    o.shortfall = true;
    o.deferred = false;
    BuildRows(rows, *w.list, o, sections);
    EXPECT_EQ(assetRow(1), nullptr);
    const CTVROutputMeisaiRecL *row = assetRow(2);
    ASSERT_NE(row, nullptr);
    const double replayed = old->ReplayFromAcquisition(w.start(), &w.attrs, &w.life);
    EXPECT_EQ(row->m_Cells[12].m_dAmount, 327680);
    EXPECT_EQ(row->m_Cells[14].m_dAmount, replayed);
    EXPECT_EQ(row->m_Cells[16].m_dAmount, 327680 - replayed);
    EXPECT_EQ(row->m_Cells[4].m_strText, QStringLiteral("令"));
    EXPECT_EQ(row->m_Cells[5].m_strText, QStringLiteral("2.4"));
    EXPECT_EQ(rows.GetRecL(0)->m_Cells[5].m_strText, QStringLiteral("年月\t"));
    EXPECT_EQ(SectionTitle(0, true), QStringLiteral("固定資産過年度減価償却不足額明細"));
}

} // namespace

} // namespace yoteihyou_rows_test
