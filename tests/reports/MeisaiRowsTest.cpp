// SPDX-License-Identifier: GPL-3.0-or-later
// The detail statement's rows: sections, order, total rows and pages, on a
// small register recomputed by the engine.
#include <gtest/gtest.h>

#include <vector>

#include "EngineWorld.h"
#include "reports/statements/MeisaiRows.h"

// A namespace of its own keeps the names this file brings in out of the
// other tests compiled together with it.
namespace meisai_rows_test {

namespace {

using namespace Meisai;

struct Register {
    EngineWorld w{20240401, 20250331};
    Register()
    {
        // account, class (0 無形, 1 有形, 2 繰延), kind
        const int accounts[][3] = {{100, 0, 11}, {160, 1, 12}, {170, 1, 13}, {300, 2, 14}};
        for (const auto &acc : accounts) {
            // The useful life is entered under every version of the table, so a lookup finds ten
            // years whichever version an asset's date selects.
            for (int version = 0; version < CTaiyounensuuData::kVersionCount; ++version)
                w.life.AddItem(version, -1, acc[2], 1, 10, QStringLiteral("種類%1").arg(acc[2]));
            w.attrs.AddNew(acc[0], acc[1], acc[2], 1, 10, 5, 1);
        }
    }
    // One date serves as both acquisition and start of service, which makes the order by date easy
    // to foresee. Method 1 is a neutral start that tests overwrite.
    CSisanData *add(int account, int service, int kind)
    {
        CSisanData *a = w.addAsset(account, service, 1000000);
        a->SetInt(SF_KYOUYOU_DATE, service);
        a->SetInt(SF_SYURUI, kind);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
        return a;
    }
    // A body height of 2000 is enough to keep each section of these small statements on one page,
    // so page rows appear just at its ends.
    BuildOptions options() const
    {
        BuildOptions o;
        o.fiscalStart = w.start();
        o.fiscalEnd = w.end();
        o.bodyHeight = 2000;
        return o;
    }
};

// Reduces the rows to their kinds for comparison with a list. The keys are appended to the
// caller's vector, which should therefore start out empty.
std::vector<int> kinds(const CTVROutputMeisaiList &rows, std::vector<void *> *keys = nullptr)
{
    std::vector<int> k;
    for (int i = 0; i < rows.GetCount(); ++i) {
        k.push_back(rows.GetAt(i)->m_nKind);
        if (keys)
            keys->push_back(rows.GetAt(i)->m_pSource);
    }
    return k;
}

// m_pSource holds the asset's address on asset rows but a small number, such as an account or
// class, on others. This cast lets both be compared as pointers.
void *K(intptr_t k)
{
    return reinterpret_cast<void *>(k);
}

TEST(MeisaiRows, SectionsGroupsClassesAndTotalsInStatementOrder)
{
    Register r;
    // Assets are added out of order, so the expected sequence must come from sorting and not from
    // the order of entry.
    CSisanData *a1 = r.add(160, 20240601, 12);
    CSisanData *a2 = r.add(100, 20230101, 11);
    CSisanData *a3 = r.add(170, 20220101, 13);
    a3->SetInt(SF_GENSYOU_RIYUU, 1); // 除却 in this period
    a3->SetInt(SF_GENSYOU_DATE, 20240801);
    CSisanData *a4 = r.add(160, 20200101, 12);
    CSisanData *gone = r.add(160, 20190101, 12);
    gone->SetInt(SF_GENSYOU_RIYUU, 2); // sold in an earlier period
    gone->SetInt(SF_GENSYOU_DATE, 20230101);
    CSisanData *a6 = r.add(300, 20240401, 14);
    CSisanData *small = r.add(160, 20240501, 12);
    ASSERT_TRUE(r.w.recalc());
    small->SetInt(SF_SYOUKYAKU_HOUHOU, 8); // 少額特例; the method is what places it

    CTVROutputMeisaiList rows;
    int flags[3] = {};
    BuildRows(rows, *r.w.list, r.w.attrs, r.options(), flags);
    // One flag for each section, set where rows were made. The third stays 0 with these options,
    // although an asset with method 8 exists.
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 0);
    std::vector<void *> keys;
    const std::vector<int> got = kinds(rows, &keys);
    // Headings and totals 10 to 12 carry the account, totals 7 to 9 the class. Kinds 11 and 12
    // follow only account 170, which has a disposal, and 8 and 9 only its class. The asset sold in
    // 2023 and the one with method 8 are absent.
    const std::vector<std::pair<int, void *>> expected = {
        // fixed assets: 有形 before 無形, by account, by service date
        {0, K(0)}, {1, K(160)}, {3, a4}, {3, a1}, {10, K(160)},
        {1, K(170)}, {3, a3}, {10, K(170)}, {11, K(170)}, {12, K(170)},
        {20, K(0)}, {7, K(1)}, {8, K(1)}, {9, K(1)}, {20, K(1)},
        {1, K(100)}, {3, a2}, {10, K(100)}, {20, K(0)}, {7, K(0)}, {20, K(1)},
        {4, K(0)}, {5, K(0)}, {6, K(0)}, {2, K(1)}, {2, K(2)},
        // deferred assets: no grand total, no closing blank
        {0, K(1)}, {1, K(300)}, {3, a6}, {10, K(300)}, {20, K(0)}, {7, K(2)}, {2, K(1)}, {2, K(2)},
    };
    // Sizes must agree before the loop, because it indexes got and keys by the expected length.
    ASSERT_EQ(got.size(), expected.size()) << testing::PrintToString(got);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i], expected[i].first);
        EXPECT_EQ(keys[i], expected[i].second);
    }
    EXPECT_EQ(rows.GetAt(0)->m_nFlags, 0u);
    EXPECT_EQ(rows.GetAt(int(expected.size()) - 1)->m_nFlags, 1u);

    // With its own section and in the main one, the small asset is listed twice.
    BuildOptions o = r.options();
    // With the deferred section off, the small asset should be found once in section 0 and once in
    // section 2.
    o.sections[1] = false;
    o.sections[2] = true;
    o.includeSmallInMain = true;
    BuildRows(rows, *r.w.list, r.w.attrs, o, flags);
    int listed = 0;
    for (int i = 0; i < rows.GetCount(); ++i)
        listed += rows.GetAt(i)->m_pSource == small;
    EXPECT_EQ(listed, 2);
}

TEST(MeisaiRows, MethodSubtotalsFollowTheirTotalsWithNonDepreciableLast)
{
    Register r;
    CSisanData *land = r.add(160, 20200101, 12);
    // Method 0 stands for a non-depreciable asset; the other keeps method 1 and is sold within the
    // period.
    land->SetInt(SF_SYOUKYAKU_HOUHOU, 0);
    CSisanData *sold = r.add(160, 20200101, 12);
    sold->SetInt(SF_GENSYOU_RIYUU, 2);
    sold->SetInt(SF_GENSYOU_DATE, 20240901);
    BuildOptions o = r.options();
    o.sections[1] = false;
    o.methodTotals = true;
    CTVROutputMeisaiList rows;
    int flags[3] = {};
    BuildRows(rows, *r.w.list, r.w.attrs, o, flags);
    // The thousands digit gives the level: 3 after the group totals, 2 after the class, 1 after
    // the grand total. 023 to 025 are the total, disposal and closing rows for the sold asset's
    // method. 003 is the total for method 0, placed last and alone since nothing under it was
    // disposed of.
    const std::vector<int> expected = {0, 1, 3, 3, 10, 11, 12, 3023, 3024, 3025, 3003,
                                       20, 7, 8, 9, 2023, 2024, 2025, 2003, 20,
                                       4, 5, 6, 1023, 1024, 1025, 1003, 2, 2};
    EXPECT_EQ(kinds(rows), expected);
}

TEST(MeisaiRows, InterimLeavesOutAssetsPutIntoServiceFromTheSeventhMonth)
{
    Register r;
    // The year starts on 1 April 2024, so its seventh month starts on 1 October. 30 September is
    // still listed and the next day is not.
    CSisanData *before = r.add(160, 20240930, 12);
    r.add(160, 20241001, 12);
    // November of the previous year stays in: the limit is a date, not a month of the year. Though
    // entered last, this asset is listed first by its service date.
    CSisanData *earlier = r.add(160, 20231101, 12);
    BuildOptions o = r.options();
    o.sections[1] = false;
    o.interim = true;
    CTVROutputMeisaiList rows;
    int flags[3] = {};
    BuildRows(rows, *r.w.list, r.w.attrs, o, flags);
    std::vector<void *> listed;
    for (int i = 0; i < rows.GetCount(); ++i) {
        if (rows.GetAt(i)->m_nKind == kAsset)
            listed.push_back(rows.GetAt(i)->m_pSource);
    }
    EXPECT_EQ(listed, (std::vector<void *>{earlier, before}));
}

TEST(MeisaiRows, PagesHoldTheRowsThatFitUnderTheTitleBlock)
{
    struct Case {
        int body;
        int perPage; // rows between a page head and its page end
    };
    // Room for four rows below the head gives three, and one unit less gives two. A page holds at
    // least one row even if the body is lower than the head, or zero, so paging always moves on.
    const Case cases[] = {{kHeadHeight + kRowHeight * 4, 3}, {kHeadHeight + kRowHeight * 4 - 1, 2},
                          {kHeadHeight, 1}, {kHeadHeight - 1, 1}, {0, 1}};
    Register r;
    for (int i = 0; i < 5; ++i)
        r.add(160, 20200101 + i, 12);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        BuildOptions o = r.options();
        o.sections[1] = false;
        o.bodyHeight = c.body;
        CTVROutputMeisaiList rows;
        int flags[3] = {};
        BuildRows(rows, *r.w.list, r.w.attrs, o, flags);
        // 1 heading, 5 assets, group total, blank, class total, blank, grand total
        const int content = 11;
        int heads = 0, onPage = 0, counted = 0;
        for (int i = 0; i < rows.GetCount(); ++i) {
            const CTVROutputMeisaiRow *row = rows.GetAt(i);
            if (row->m_nKind == kPageHead) {
                ++heads;
                onPage = 0;
            } else if (row->m_nKind == kPageEnd) {
                // A page end without a source is a break in mid-statement, and such a page must be
                // full. The two closing page ends carry 1 and 2 and may follow a shorter page.
                if (row->m_pSource == nullptr) {
                    EXPECT_EQ(onPage, c.perPage);
                }
            } else {
                ++onPage;
                ++counted;
                EXPECT_LE(onPage, c.perPage);
            }
        }
        EXPECT_EQ(counted, content);
        // Rounds up: 11 rows at three to a page need four pages, the last holding two.
        EXPECT_EQ(heads, (content + c.perPage - 1) / c.perPage);
        EXPECT_EQ(rows.GetAt(rows.GetCount() - 1)->m_pSource, K(2));
    }
}

TEST(MeisaiRows, DisposedMeansGoneFromTheBooks)
{
    // Reason 3 counts as disposed only when a destination is set; reason 0 does not count, and 1,
    // 2, 4 and 5 count without one.
    const struct {
        int reason;
        int destination;
        bool disposed;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, false}, {3, 5, true}, {4, 0, true}, {5, 0, true}};
    // One asset serves all the cases, so both fields are written each time and nothing carries
    // over from the case before.
    CSisanData a;
    for (const auto &c : cases) {
        a.SetInt(SF_GENSYOU_RIYUU, c.reason);
        a.SetInt(SF_IDOU_SAKI, c.destination);
        EXPECT_EQ(CountsAsDisposed(a), c.disposed) << c.reason << " " << c.destination;
    }
}

} // namespace

} // namespace meisai_rows_test
