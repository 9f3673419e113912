// SPDX-License-Identifier: GPL-3.0-or-later
// The asset dialog's field table, field order and visibility tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "AssetTestSupport.h"
#include "assets/SisanData.h"
#include "assets/SisanFieldDefs.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

namespace {

// Decodes the format of chosen fields and compares every part of it. The rows are picked so that
// the flags vary independently: field 21 is read-only without being computed, field 16 is computed
// without being read-only, and field 24 has neither flag nor a band.
TEST(SisanFieldTable, FormatWordDecodes)
{
    struct Case {
        int field;
        bool readOnly, computed, band;
        int width, decimals;
    } cases[] = {
        {16, false, true, true, 3, 0},   // 耐用年数: editable computed, 3 digits
        {21, true, false, true, 1, 3},   // 定率法改定償却率: read-only, never computed
        {19, false, true, true, 1, 3},   // 償却率
        {24, false, false, false, 0, 1}, // a note: no band
        {40, false, false, false, 0, 1},
        {34, true, false, true, 12, 0},  // read-only rows keep the band
        {83, false, false, true, 300, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const SisanFieldFormat f = GetSisanFieldFormat(c.field);
        EXPECT_EQ(f.readOnly, c.readOnly);
        EXPECT_EQ(f.computed, c.computed);
        EXPECT_EQ(f.labelBand, c.band);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.decimals, c.decimals);
    }
}

// Walks the whole table and ties each row's position to its role, since other code relies on fixed
// row numbers. Inserting or moving a row shifts these ranges and fails here first.
TEST(SisanFieldTable, RowsAgreeWithTheirRoles)
{
    std::set<int> ids;
    for (int n = 0; n < kSisanFieldCount; ++n) {
        SCOPED_TRACE(n);
        const SisanFieldDef &d = g_SisanFieldDefs[n];
        EXPECT_GE(d.id, 21000);
        EXPECT_LE(d.id, 22220);
        EXPECT_GE(d.kind, SFK_CAPTION);
        EXPECT_LE(d.kind, SFK_SEPARATOR);
        // Rows from 114 on belong to tab 1 and all earlier ones to tab 0; the tax page has to stay
        // one unbroken block at the end of the table.
        EXPECT_EQ(d.tab, n >= 114 ? 1 : 0);
        // The dialog makes the tax page's editors as a block.
        EXPECT_EQ(d.tab != 0, CTVRSisanPropertyDlg::IsTaxPageField(n));
        // Holds in both directions: rows 84 to 96 have no column, and no row outside that range
        // may lack one.
        EXPECT_EQ(d.column == -1, n >= 84 && n <= 96);
        // Row 124 repeats the id of row 123, so inserting it would fail; it is left out here and
        // the shared id is checked after the loop.
        if (n != 124) {
            EXPECT_TRUE(ids.insert(d.id).second) << "id " << d.id << " used twice";
        }
    }
    EXPECT_EQ(g_SisanFieldDefs[123].id, g_SisanFieldDefs[124].id);
    // The three amount cells, the kind picker with its two parameters.
    for (int n : {63, 67, 68})
        EXPECT_EQ(g_SisanFieldDefs[n].kind, SFK_AMOUNT_CELL);
    EXPECT_EQ(g_SisanFieldDefs[10].kind, SFK_KIND_PICKER);
    EXPECT_EQ(g_SisanFieldDefs[10].format, 12);
    EXPECT_STREQ(g_SisanFieldDefs[68].label, "当期償却額");
    EXPECT_STREQ(g_SisanFieldDefs[15].mask, "耐用年数見積");
}

// A field that is not in the order gives kSisanFieldCount, one past the last valid position, so
// the result must not be used as an index unchecked.
int position(const int *order, int field)
{
    return int(std::find(order, order + kSisanFieldCount, field) - order);
}

// Checks the order as neighbour relations rather than as a fixed list. 見積残存価額 goes directly before
// SF_ZANZON_RITSU only when the category is 10 or 11 and the mode is simple; the same categories
// in detailed mode keep the normal place after SF_SYOUKYAKU_KISO_KAGAKU.
TEST(SisanFieldTable, OrderFollowsIdsAndMovesResidualForLeases)
{
    struct Case {
        int category;
        bool simple;
        bool leaseFirst;
    } cases[] = {
        {10, true, true}, {11, true, true}, {10, false, false}, {11, false, false}, {1, true, false}, {-1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << " simple " << c.simple);
        int order[kSisanFieldCount];
        SortSisanFieldOrder(order, c.category, c.simple);
        // As many distinct entries as there are slots means that no field was placed twice. The
        // neighbour checks below depend on this, because position finds only the first match.
        std::set<int> seen(order, order + kSisanFieldCount);
        EXPECT_EQ(int(seen.size()), kSisanFieldCount);
        EXPECT_EQ(position(order, SF_SZEI_SYUTOKU_KAGAKU) + 1,
                  position(order, SF_SZEI_NOKORI_SYUTOKU_KAGAKU));
        if (c.leaseFirst) {
            EXPECT_EQ(position(order, SF_MITSUMORI_ZANZON_KAGAKU) + 1, position(order, SF_ZANZON_RITSU));
        } else {
            EXPECT_EQ(position(order, SF_SYOUKYAKU_KISO_KAGAKU) + 1,
                      position(order, SF_MITSUMORI_ZANZON_KAGAKU));
            EXPECT_EQ(position(order, SF_MITSUMORI_ZANZON_KAGAKU) + 1,
                      position(order, SF_SANSYUTSU_SYOUKYAKUGAKU));
        }
        // Everything else must still run in ascending id order. Pairs with 49 on the right or 54
        // on the left are skipped, as the move may break the order there. Equal ids are allowed
        // because rows 123 and 124 share one.
        for (int i = 1; i < kSisanFieldCount; ++i)
            if (order[i] != 49 && order[i - 1] != 54) {
                EXPECT_LE(g_SisanFieldDefs[order[i - 1]].id, g_SisanFieldDefs[order[i]].id);
            }
    }
}

TEST(SisanFieldTable, TheDialogsKeptOrderIsTheSortedOne)
{
    // The dialog sorts twice in all and keeps the results: for every
    // category and mode it must lay out in the order sorting gives.
    for (int category = -1; category <= 16; ++category)
        for (const bool simple : {false, true}) {
            SCOPED_TRACE(testing::Message() << category << " simple " << simple);
            int order[kSisanFieldCount];
            SortSisanFieldOrder(order, category, simple);
            // std::equal runs over the kept order's length, so that order must not be longer than
            // the local array.
            const auto &kept = SisanFieldOrder(category, simple);
            EXPECT_TRUE(std::equal(kept.begin(), kept.end(), order));
        }
}

TEST(SisanFieldTable, RateAndRateKindTexts)
{
    // The digits are read without padding: "0.125" gives 125 but "0.4" gives 4, not 400, so only a
    // text with three decimals comes out in thousandths. Further decimals are cut, not rounded,
    // and an empty text gives 0.
    const std::pair<const char *, int> rates[] = {
        {"0.125", 125}, {"0.083", 83}, {"", 0}, {"1.000", 1000}, {"0.4", 4}, {"0.12345", 123}, {"7", 7},
    };
    for (const auto &[text, value] : rates)
        EXPECT_EQ(GetRate(QString::fromUtf8(text)), value) << text;
    // Only the full 200% text gives 200. The other texts tried, among them the empty one and a
    // bare "2", fall back to 250.
    const std::pair<const char *, int> kinds[] = {
        {"200%定率法", 200}, {"旧定率法", 250}, {"250%定率法", 250}, {"定率法", 250}, {"", 250}, {"2", 250},
    };
    for (const auto &[text, value] : kinds)
        EXPECT_EQ(GetTeiritsuSyubetu(QString::fromUtf8(text)), value) << text;
}

TEST(SisanFieldVisibilityTable, EveryFieldHasOneRowInBothTables)
{
    for (bool sole : {false, true})
        for (int f = 0; f < kSisanFieldCount; ++f)
            for (int c = 0; c < kSisanVisibilityColumns; ++c) {
                // A field shown in simple mode must be shown in detailed mode as well, so the
                // simple bit on its own is rejected along with any unknown bit.
                const int v = GetSisanFieldVisibility(sole, f, c);
                EXPECT_TRUE(v == 0 || v == kVisibleDetailed || v == (kVisibleDetailed | kVisibleSimple))
                    << (sole ? "sole " : "corporation ") << f << "/" << c << " = " << v;
            }
}

// Base inputs for the layout tests: a 12-month period with the asset acquired on its first day.
// Callers overwrite single members afterwards, and the sole proprietor cases start from here too.
SisanLayoutInputs corporation(int method, int category)
{
    SisanLayoutInputs in;
    in.method = method;
    in.category = category;
    in.fiscalStart = 20230401;
    in.fiscalEnd = 20240331;
    in.acquired = 20230401;
    in.assetKind = 201070000;
    return in;
}

// One field per row under a given method, category, mode and kind of business. Shown and enabled
// are checked apart because they can differ: field 26 in a 12-month period and field 130 without a
// municipality are visible but disabled.
TEST(SisanFieldVisibilityTable, ShownAndEnabledByCategoryAndMode)
{
    struct Case {
        const char *what;
        int method, category;
        bool simple, sole;
        int field;
        bool shown, enabled;
    } cases[] = {
        {"no method: 非償却 column", -1, -1, false, false, 16, false, false},
        {"no method: 償却率 disabled", -1, -1, false, false, 19, false, false},
        {"定額法 shows 耐用年数", 1, 1, false, false, 16, true, true},
        {"定額法 simple hides 前期繰越償却超過額", 1, 1, true, false, 56, false, false},
        {"定額法 detailed shows it", 1, 1, false, false, 56, true, true},
        {"繰延（任意償却） ignores simple mode", 9, 15, true, false, 56, true, true},
        {"lease shows 見積残存価額", 5, 10, true, false, 54, true, true},
        {"sole proprietor shows 供用年月日", 1, 1, false, true, 5, true, true},
        {"sole proprietor shows 供用年月日 in simple input", 8, 14, true, true, 5, true, true},
        {"sole proprietor shows 供用年月日 for 非償却", 0, 0, false, true, 5, true, true},
        {"sole proprietor shows 単位", 1, 1, true, true, 97, true, true},
        {"sole proprietor shows 家事消費額", 1, 1, true, true, 108, true, true},
        {"12-month period never enables 改定償却率", 2, 4, false, false, 26, true, false},
        {"second code part never shown", 1, 1, false, false, 117, false, false},
        {"減少後残り資産の取得価額 never shown", 1, 1, false, false, 124, false, false},
        {"tax page off without municipality", 1, 1, false, false, 130, true, false},
        {"少額特例償却 enables 損金算入可能額残高", 8, 14, false, false, 34, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SisanLayoutInputs in = corporation(c.method, c.category);
        in.simpleMode = c.simple;
        in.sole = c.sole;
        const SisanFieldStates s = ComputeSisanFieldStates(in);
        EXPECT_EQ(s.shown[size_t(c.field)], c.shown);
        EXPECT_EQ(s.enabled[size_t(c.field)], c.enabled);
    }
}

// Starts from one fixed asset and adds a disposal kind or a capital expenditure, so a field that
// appears is due to that input. For example, kind 2 brings the two sale amounts, while kinds 3 and
// 4 bring only SF_BAIKYAKU_KINGAKU of the two.
TEST(SisanFieldVisibilityTable, DisposalAndCapitalExpenditureAddColumns)
{
    struct Case {
        int kind;
        bool capital;
        bool shows39, shows73, shows48, shows109;
    } cases[] = {
        {0, false, false, false, false, false},
        {1, false, false, false, false, true},  // 除却
        {2, false, true, true, false, false},   // 売却
        {3, false, false, true, false, true},   // 移動
        {4, false, false, true, false, true},   // 有姿除却
        {0, true, false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " capital " << c.capital);
        SisanLayoutInputs in = corporation(1, 1);
        in.disposalKind = c.kind;
        in.capitalExpenditure = c.capital;
        const SisanFieldStates corp = ComputeSisanFieldStates(in);
        EXPECT_EQ(corp.shown[SF_JOBAIKYAKU_BAIKYAKU_KINGAKU], c.shows39);
        EXPECT_EQ(corp.shown[SF_BAIKYAKU_KINGAKU], c.shows73);
        EXPECT_EQ(corp.shown[SF_SIHONTEKI_SISYUTSU_MOTO_CODE], c.shows48);
        // The corporation's states were taken before this switch; SF_JOKYAKUSON_EIGYOU is looked
        // at for a sole proprietor only.
        in.sole = true;
        EXPECT_EQ(ComputeSisanFieldStates(in).shown[SF_JOKYAKUSON_EIGYOU], c.shows109);
    }
}

// Changes one set of inputs step by step, so each block inherits what the earlier ones set.
// Reordering the blocks, or adding an assignment in the middle, alters what the later checks test.
TEST(SisanFieldVisibilityTable, StatesThatFollowTheRecord)
{
    SisanLayoutInputs in = corporation(2, 5);
    in.oldRuleClass = 1;
    in.periodMonths = 6;
    in.acquired = 20200401; // before the period
    SisanFieldStates s = ComputeSisanFieldStates(in);
    EXPECT_TRUE(s.enabled[SF_KAITEI_TAIYOUNENSUU]);
    EXPECT_TRUE(s.enabled[SF_KAITEI_SYOUKYAKU_RITSU]);
    EXPECT_TRUE(s.enabled[SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU]);
    EXPECT_TRUE(s.enabled[SF_KISYU_BOKA]);

    // The missing date counts neither as within the period nor as before it: the first field stays
    // enabled as with 20200401, while SF_KISYU_BOKA, which that earlier date enabled, is now off.
    in.acquired = -1; // a missing date is not within the period
    EXPECT_TRUE(ComputeSisanFieldStates(in).enabled[SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU]);
    EXPECT_FALSE(ComputeSisanFieldStates(in).enabled[SF_KISYU_BOKA]);

    // 中古資産 for a corporation needs a kind of category 1, 2, 5 or 6.
    for (auto [kind, enabled] : {std::pair{-1, false}, {201070000, true}, {203010000, false}, {606010000, true}}) {
        in.assetKind = kind;
        EXPECT_EQ(ComputeSisanFieldStates(in).enabled[SF_TYUUKO_SISAN], enabled) << kind;
    }
    // 耐用年数見積 only for a ticked used asset outside the 103/104 kinds.
    in.usedAsset = true;
    // Set again because the loop above left the last kind it tried, 606010000, in the inputs.
    in.assetKind = 201070000;
    EXPECT_TRUE(ComputeSisanFieldStates(in).enabled[SF_TAIYOUNENSUU_MITSUMORI_BUTTON]);
    in.assetKind = 103010000;
    EXPECT_FALSE(ComputeSisanFieldStates(in).enabled[SF_TAIYOUNENSUU_MITSUMORI_BUTTON]);

    // The tax page follows the return municipality.
    in.municipalitySelected = true;
    // No disposal is set yet, so the move date is open and the decrease reason closed. Disposal
    // kind 2 below swaps the two, and the furigana field opens only once the municipality is
    // flagged as having it.
    s = ComputeSisanFieldStates(in);
    EXPECT_TRUE(s.enabled[SF_ZENNEN_HYOUKAGAKU]);
    EXPECT_FALSE(s.enabled[SF_SISAN_MEI_FURIGANA]);
    EXPECT_TRUE(s.enabled[SF_IDOU_DATE]);
    EXPECT_FALSE(s.enabled[SF_GENSYOU_JIYUU]);
    in.disposalKind = 2;
    in.returnMunicipalityHasFurigana = true;
    s = ComputeSisanFieldStates(in);
    EXPECT_TRUE(s.enabled[SF_SISAN_MEI_FURIGANA]);
    EXPECT_FALSE(s.enabled[SF_IDOU_DATE]);
    EXPECT_TRUE(s.enabled[SF_GENSYOU_JIYUU]);
}

// The record's row format comes from the field table; the asset tables are
// created by the schema. The row's columns are the table's, in its order;
// the table has one more, data170, where field 84's manual flag would be
// (that flag is kept in memory only).
TEST(SisanFieldTable, RowFormatIsTheTablesColumns)
{
    // Uses the asset tables of a real company file, so a column added to the schema or to the
    // field table alone shows up as a difference. The current and the past table must both fit the
    // same row format.
    AssetCompany company;
    DaoDatabase db;
    db.Open(company.dbFile(), false, true);
    for (const QString &table : {QStringLiteral("償却資産"), QStringLiteral("過去償却資産")}) {
        SCOPED_TRACE(table.toStdString());
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, table);
        // Gives the table position of each column of the row. Those never referred to are
        // collected below and must come to exactly data170.
        const QList<int> ordinals = CSisanData::ResolveColumns(rs);
        QStringList unused;
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            if (!ordinals.contains(i))
                unused << rs.GetFieldInfo(i).name;
        EXPECT_EQ(unused, QStringList{QStringLiteral("data170")});
        // Ascending positions mean that the row lists its columns in the table's order. A -1 at
        // the front would still count as sorted, hence the separate check for it.
        EXPECT_TRUE(std::is_sorted(ordinals.begin(), ordinals.end()));
        EXPECT_FALSE(ordinals.contains(-1));
        rs.Close();
    }
    db.Close();
}

// Value kinds and stored columns agree with each other: a field keeps a
// value exactly when it has a kind, fields sharing a value store it once, a
// part column only for the three two-part amounts, and no column twice.
TEST(SisanFieldTable, StoredColumnsFollowTheValueKind)
{
    // Kept across all fields and all three column types, so a flag column that collides with
    // another field's value or part column is caught as well.
    std::set<int> used;
    for (int f = 0; f < kSisanFieldCount; ++f) {
        SCOPED_TRACE(f);
        const SisanFieldDef &d = g_SisanFieldDefs[f];
        // These three fields may have a value kind but must have no column of their own, since
        // their value is stored under another field.
        const bool shared = f == 39 || f == 66 || f == 107;
        EXPECT_EQ(d.dataColumn >= 0, d.value != SisanValueKind::None && !shared);
        EXPECT_EQ(d.partColumn >= 0, d.value == SisanValueKind::TwoAmount);
        EXPECT_EQ(CSisanData::GetFieldKind(f), d.value);
        // A negative column means that the field has none of that type, so it is skipped and not
        // counted as a repeat.
        for (int c : {int(d.dataColumn), int(d.partColumn), int(d.flagColumn)})
            if (c >= 0) {
                EXPECT_TRUE(used.insert(c).second) << "column " << c;
            }
    }
}

} // namespace
