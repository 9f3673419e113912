// SPDX-License-Identifier: GPL-3.0-or-later
// The statements' row lists and the method labels they print.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "reports/statements/OutputMeisai.h"

namespace {

// True only when all four cell fields hold their empty values, so a single value left over from an
// earlier row is enough to fail a check.
bool isFresh(const CTVROutputMeisaiCell &c)
{
    return c.m_strText.isEmpty() && c.m_nData == 0 && c.m_nAlign == 0 && c.m_dAmount == 0.0;
}

TEST(OutputMeisaiList, NewRowsHaveEmptyCellsAndTheGivenKindSourceAndFlags)
{
    // A row built outside a list has kind -1 and no source, which the kind and source passed to
    // AddRec below must replace.
    CTVROutputMeisaiRec fresh;
    EXPECT_EQ(fresh.m_nKind, -1);
    EXPECT_EQ(fresh.m_pSource, nullptr);
    for (const auto &c : fresh.m_Cells)
        EXPECT_TRUE(isFresh(c));

    CTVROutputMeisaiList list;
    // Only the address matters here: the row keeps the pointer it is given, so the check compares
    // identity, not the value 7.
    int key = 7;
    CTVROutputMeisaiRec *row = list.AddRec(-1, 3, &key, 2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nKind, 3);
    EXPECT_EQ(row->m_pSource, &key);
    EXPECT_EQ(row->m_nFlags, 2u);
    // Narrow and wide rows share one list, so this second row brings the count to 2.
    CTVROutputMeisaiRecL *wide = list.AddRecL(-1, 4, nullptr, 0);
    ASSERT_NE(wide, nullptr);
    for (const auto &c : wide->m_Cells)
        EXPECT_TRUE(isFresh(c));
    EXPECT_EQ(list.GetCount(), 2);

    // A list rebuilt after RemoveAll gives rows as new, whatever the old
    // ones held.
    for (auto &c : row->m_Cells) {
        // Every field gets a value that isFresh rejects, so whichever one survived the rebuild
        // would show.
        c.m_strText = QStringLiteral("old");
        c.m_nData = 5;
        c.m_nAlign = 2;
        c.m_dAmount = 1.5;
    }
    wide->m_Cells[0].m_strText = QStringLiteral("old");
    // The list owns its rows, so row and wide must not be used after this call.
    list.RemoveAll();
    // Three narrow rows are added where the list held one, with a kind, source and flags that all
    // differ from the first row's 3, &key and 2.
    for (int i = 0; i < 3; ++i) {
        CTVROutputMeisaiRec *again = list.AddRec(-1, 8, nullptr, 1);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->m_nKind, 8);
        EXPECT_EQ(again->m_pSource, nullptr);
        EXPECT_EQ(again->m_nFlags, 1u);
        for (const auto &c : again->m_Cells)
            EXPECT_TRUE(isFresh(c));
    }
    for (const auto &c : list.AddRecL(-1, 4, nullptr, 0)->m_Cells)
        EXPECT_TRUE(isFresh(c));
}

TEST(OutputMeisaiList, AppendsInsertsAndIgnoresBadIndexesAndForeignRows)
{
    CTVROutputMeisaiList list;
    for (int kind = 1; kind <= 3; ++kind)
        list.AddRec(-1, kind, nullptr, 0);
    // Index -1 appends and index 0 inserts at the front, so kinds 1, 2, 3, 4 become 0, 1, 2, 3, 4
    // and each kind equals its index.
    list.AddRec(-1, 4, nullptr, 0);
    list.AddRec(0, 0, nullptr, 0);
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetAt(i)->m_nKind, i);
    // Both sides of the valid range are tried: -1, and 5, which is the count itself.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(5), nullptr);

    CTVROutputMeisaiList other;
    CTVROutputMeisaiRec *foreign = other.AddRec(-1, 9, nullptr, 0);
    list.RemoveRec(foreign);
    list.RemoveRec(nullptr);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(other.GetCount(), 1);
    EXPECT_EQ(other.GetAt(0), foreign);

    // Kinds 0, 1, 2, 3, 4 become 0, 1, 3, 4, so the row of kind 3 moves up to index 2.
    list.RemoveRec(list.GetAt(2));
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetAt(2)->m_nKind, 3);

    // Rows are reordered on the pointer vector and still owned by the list.
    list.Rows().Move(0, 3);
    // Move takes the destination first: the last row went to the front, turning 0, 1, 3, 4 into 4,
    // 0, 1, 3.
    EXPECT_EQ(list.GetAt(0)->m_nKind, 4);
    EXPECT_EQ(list.GetAt(1)->m_nKind, 0);

    list.AddRecL(-1, 5, nullptr, 0); // both sizes are deleted right
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(OutputMeisaiList, WideRowCopiesCellsButNotItsOwnKindFlagsOrSource)
{
    CTVROutputMeisaiRecL src, dst;
    src.m_nKind = 1;
    src.m_nFlags = 1;
    // The step of 37 leaves most source cells empty, and the full comparison below covers those as
    // well as the filled ones.
    for (int i = 0; i < CTVROutputMeisaiRecL::kCellCount; i += 37) {
        src.m_Cells[i].m_strText = QString::number(i);
        src.m_Cells[i].m_nData = i;
        src.m_Cells[i].m_nAlign = 2;
        src.m_Cells[i].m_dAmount = i * 1000.0;
    }
    // Kind and flags differ from the source's 1 and 1, so copying them by mistake would be
    // noticed.
    dst.m_nKind = 8;
    dst.m_nFlags = 3;
    dst.CopyCells(src);
    EXPECT_EQ(dst.m_nKind, 8);
    EXPECT_EQ(dst.m_nFlags, 3u);
    for (int i = 0; i < CTVROutputMeisaiRecL::kCellCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dst.m_Cells[i].m_strText, src.m_Cells[i].m_strText);
        EXPECT_EQ(dst.m_Cells[i].m_nData, src.m_Cells[i].m_nData);
        EXPECT_EQ(dst.m_Cells[i].m_nAlign, src.m_Cells[i].m_nAlign);
        EXPECT_EQ(dst.m_Cells[i].m_dAmount, src.m_Cells[i].m_dAmount);
    }
}

TEST(OutputMeisai, FormatsTenthsOfAPercent)
{
    // The input counts tenths of a percent: 12 gives 1.2%, 5 needs a leading zero, and whole
    // percentages keep their .0.
    const std::pair<int, const char *> cases[] = {{0, "0.0%"}, {5, "0.5%"}, {12, "1.2%"}, {100, "10.0%"}, {1000, "100.0%"}};
    for (const auto &[n, text] : cases)
        EXPECT_EQ(FormatRateTenth(n), QString::fromLatin1(text)) << n;
}

// Assets made and recomputed by the engine, then labelled.
// The old or current rules go by the acquisition date (法人税法施行令
// 第48条, 第48条の2), whatever the date of first use.
TEST(OutputMeisai, MethodLabelsFollowMethodAcquisitionDateAndDecliningKind)
{
    struct Case {
        int method;
        int acquired;
        // Changes the result only for method 2 acquired from 20070401 on, where 200 gives index 5
        // while 250 and 0 give 4; an earlier date gives 3 even with 200.
        int teiritsu;
        int index;
        const char *shortName;
        const char *longName;
    };
    // Dates come in pairs around each change of rules: 20070331 and 20070401 for methods 1 to 3,
    // 20080331 and 20080401 for method 5. Methods 0 and 11 share index 0, while 4 and 9 share a
    // short label but have separate indexes because their long labels differ.
    const Case cases[] = {
        {0, 20240401, 250, 0, "非償却", "非償却"},
        {1, 20070331, 250, 1, "旧定額", "旧定額法"},
        {1, 20070401, 250, 2, "定額法", "定額法"},
        {2, 20070331, 200, 3, "旧定率", "旧定率法"},
        {2, 20070401, 250, 4, "250定率", "250定率法"},
        {2, 20070401, 200, 5, "200定率", "200定率"},
        {2, 20070401, 0, 4, "250定率", "250定率法"}, // a kind read from an older file
        {2, -1, 200, 3, "旧定率", "旧定率法"},        // no acquisition date counts as old
        {3, 20070331, 250, 6, "旧営定", "旧営業権定額法"},
        {3, 20070401, 250, 7, "営定額", "営業権定額法"},
        {4, 20240401, 250, 8, "任意", "任意償却"},
        {5, 20080331, 250, 9, "旧ﾘｰｽ", "旧国外リース定額法"},
        {5, 20080401, 250, 10, "リース", "リース期間定額法"},
        {6, 20240401, 250, 11, "一括", "一括償却"},
        {7, 20240401, 250, 12, "額～率", "定額法から定率法"},
        {8, 20240401, 250, 13, "少額特", "少額特例償却"},
        {9, 20240401, 250, 14, "任意", "繰延（任意償却）"},
        {10, 20240401, 250, 15, "均等", "繰延（均等償却）"},
        {11, 20240401, 250, 0, "非償却", "非償却"},
    };
    EngineWorld w(20240401, 20250331);
    w.addKind(160, 201070000, 10, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " acquired " << c.acquired);
        CSisanData *a = w.addAsset(160, c.acquired, 1000000);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, c.method);
        // First used later, in the current period: the rules stay those of
        // the acquisition.
        a->SetInt(SF_KYOUYOU_DATE, 20240401);
        a->SetTeiritsuSyubetsu(c.teiritsu);
        const int index = GetSyoukyakuHouhouIndex(*a);
        EXPECT_EQ(index, c.index);
        // The label is looked up with the computed index, not the expected one, so this checks the
        // two functions chained together.
        EXPECT_EQ(GetSyoukyakuHouhouLabel(index, true), QString::fromUtf8(c.shortName));
        EXPECT_EQ(GetSyoukyakuHouhouLabel(index, false), QString::fromUtf8(c.longName));
    }
    for (bool shortTable : {true, false}) {
        // Valid indexes run from 0 to 15; below and above that range the lookup returns a distinct
        // error text, the same for short and long labels.
        EXPECT_EQ(GetSyoukyakuHouhouLabel(-1, shortTable), QStringLiteral("ERR0"));
        EXPECT_EQ(GetSyoukyakuHouhouLabel(16, shortTable), QStringLiteral("ERR1"));
    }
}

} // namespace
