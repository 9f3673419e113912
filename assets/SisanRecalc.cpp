// SPDX-License-Identifier: GPL-3.0-or-later
// The recalculation engine: which formulas run after a change of which
// field, and in which order. The depreciation rules live in the formulas
// (SisanFormulasRates.cpp, SisanFormulasAmounts.cpp, SisanInterim.cpp).
#include "assets/SisanEngine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "session/AppData.h"
#include "assets/AssetEnums.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"

namespace SisanEngine {

namespace {

constexpr int kFields = CSisanData::kFieldCount;

// Every field but 0, in the order the formulas are evaluated.
const std::array<int, kFields - 1> &evaluationOrder()
{
    static const std::array<int, kFields - 1> order = [] {
        std::array<int, kFields - 1> o{};
        int n = 0;
        auto range = [&](int from, int to) {
            for (int f = from; f <= to; ++f)
                o[size_t(n++)] = f;
        };
        range(SF_SISAN_CODE, SF_SUURYOU);
        range(SF_TANI, SF_TANI);
        range(SF_SYUTOKU_KAGAKU, SF_TOUKI_TSUKISUU);
        range(SF_HITSUYOU_KEIHI_HEADING, SF_WARIAI_KAJI);
        range(SF_KEIHI_KUBUN_HANKANHI, SF_KEIHI_KUBUN_SEIZOU_GENKA);
        range(SF_HIYOU_HAIBUN_HEADING, SF_TOUKI_SONKIN_NINYOUGAKU);
        range(SF_SANNYUUGAKU_EIGYOU, SF_SANNYUUGAKU_NOUGYOU);
        range(SF_KAJI_SYOUHIGAKU, SF_KAJI_SYOUHIGAKU);
        range(SF_SYOBUN_BOKA, SF_YOKUKI_KURIKOSI_FUSOKUGAKU);
        range(SF_JOKYAKUSON_EIGYOU, SF_JOUTO_SYOTOKU);
        range(SF_KIMATSU_BOKA, SF_TOUKI_SYOUKYAKUGAKU_KEISAN);
        range(SF_SHINKOKU_SHITYOUSON, SF_TEKIYOU_GENSYOU);
        return o;
    }();
    return order;
}

using Row = std::initializer_list<int>;

// Fields recomputed after a change of the row's field (besides field 0).
struct DependencyRow {
    Row changed;
    Row recomputed;
};

#define TAIL67 67, 68, 69, 70, 71, 103, 104, 105, 72, 74, 75, 76, 77, 78, 79, 80
#define TAIL60 60, 61, 62, 63, TAIL67
#define BASE_ROW 16, 19, 21, 25, 26, 27, 34, 49, 50, 51, 52, 53, 58, 59, TAIL60

const DependencyRow kDependencyRows[] = {
    {{3}, {10, 11, 12, 13, BASE_ROW}},
    {{4}, {5, 13, BASE_ROW}},
    {{5, 12}, {13, BASE_ROW}},
    {{6, 8}, {13, 16, 19, 21, 25, 26, 34, 49, 50, 51, 52, 53, 58, 59, TAIL60}},
    {{7}, {8, 13, 16, 19, 21, 25, 26, 34, 49, 50, 51, 52, 53, 58, 59, TAIL60}},
    {{10}, {11, 12, 13, BASE_ROW}},
    {{11}, {12, 13, BASE_ROW}},
    {{13}, {BASE_ROW}},
    {{14}, {16, 19, 21, 26, 60, 63, TAIL67}},
    {{16}, {19, 21, 25, 26, 27, 60, 63, TAIL67}},
    {{17}, {27, 60, 63, TAIL67}},
    {{18}, {27, 60, 63, 67, 68, 69, 70, 71, 103, 104, 105, 72, 74, 75, 79, 80}},
    {{19}, {21, 25, 26, TAIL60}},
    {{20}, {25, 26, 59, TAIL60}},
    {{21}, {25, 26, TAIL60}},
    {{24}, {25, 26, 27, TAIL60}},
    {{25}, {26, TAIL60}},
    {{26, 27, 28, 59}, {TAIL60}},
    // The base follows the limit (償却可能限度残存価額 is the base at the limit,
    // and whether the asset is at it) and the memo value (the goodwill's).
    {{52, 53}, {59, TAIL60}},
    {{38, 43}, {27, TAIL60}},
    {{39, 40, 72, 73}, {74, 75, 76, 77, 78, 79, 80}},
    {{49}, {50, 59, TAIL60}},
    {{50, 54, 55, 56, 57, 58}, {59, TAIL60}},
    {{51}, {52, 59, TAIL60}},
    {{60}, {61, 62, 63, TAIL67}},
    {{61}, {62, 63, TAIL67}},
    {{62}, {63, TAIL67}},
    {{63, 65, 66}, {TAIL67}},
    {{67}, {68, 69, 70, 71, 103, 104, 105, 72, 74, 75, 76, 77, 78, 79, 80}},
    {{68}, {69, 70, 71, 72, 74, 75, 76, 77, 78, 79, 80}},
    {{69}, {70, 71, 72, 74, 75, 76, 77, 78, 79, 80}},
    {{70}, {71, 72, 74, 75, 76, 77, 78, 79, 80}},
    {{71}, {72, 74, 75, 76, 77, 78, 79, 80}},
    {{74}, {75, 76, 77, 78, 79, 80}},
    {{75}, {76, 77, 78, 79, 80}},
    {{76}, {77, 78, 79, 80}},
    {{77}, {78, 79, 80}},
    {{78, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,
      124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138},
     {79, 80}},
    {{79}, {80}},
    {{99, 100, 101}, {102, 103, 104, 105, 79, 80}},
    {{102}, {103, 104, 105, 79, 80}},
};

#undef BASE_ROW
#undef TAIL60
#undef TAIL67

// The dependency matrix; column 0 is set in every row.
const std::array<std::bitset<kFields>, kFields> &dependencyMatrix()
{
    static const std::array<std::bitset<kFields>, kFields> matrix = [] {
        std::array<std::bitset<kFields>, kFields> m{};
        for (auto &row : m)
            row.set(0);
        for (const DependencyRow &row : kDependencyRows) {
            for (int changed : row.changed) {
                for (int f : row.recomputed)
                    m[size_t(changed)].set(size_t(f));
            }
        }
        return m;
    }();
    return matrix;
}

bool hasFormula(int field)
{
    switch (field) {
    case SF_TOUROKU_NAIYOU:
    case SF_KYOUYOU_DATE:
    case SF_ASSYUKUMAE_SYUTOKU_KAGAKU:
    case SF_SYURUI:
    case SF_KOUZOU:
    case SF_SAIMOKU:
    case SF_SYOUKYAKU_HOUHOU:
    case SF_TAIYOUNENSUU:
    case SF_SYOUKYAKU_RITSU:
    case SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU:
    case SF_KAITEI_TAIYOUNENSUU:
    case SF_KAITEI_SYOUKYAKU_RITSU:
    case SF_TOUKI_SYOUKYAKU_TSUKISUU:
    case SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA:
    case SF_ZANZON_RITSU:
    case SF_ZANZON_KAGAKU:
    case SF_GENDO_ZANZON_RITSU:
    case SF_GENDO_ZANZON_KAGAKU:
    case SF_BIBOU_KAGAKU:
    case SF_CHINPUKA_SYOUKYAKUGAKU:
    case SF_SYOUKYAKU_KISO_KAGAKU:
    case SF_SANSYUTSU_SYOUKYAKUGAKU:
    case SF_ZOUKA_SYOUKYAKU_RITSU:
    case SF_ZOUKA_SYOUKYAKUGAKU:
    case SF_FUTSUU_SYOUKYAKU_GENDOGAKU:
    case SF_TOUKI_SYOUKYAKU_GENDOGAKU:
    case SF_TOUKI_SYOUKYAKUGAKU:
    case SF_TOUKI_SYOUKYAKU_TYOUKAGAKU:
    case SF_TOUKI_SYOUKYAKU_FUSOKUGAKU:
    case SF_TOUKI_SONKIN_NINYOUGAKU:
    case SF_SYOBUN_BOKA:
    case SF_JOBAIKYAKU_SONEKI:
    case SF_YOKUKI_KURIKOSI_TYOUKAGAKU:
    case SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU:
    case SF_TOUKI_KIRISUTE_FUSOKUGAKU:
    case SF_YOKUKI_KURIKOSI_FUSOKUGAKU:
    case SF_KIMATSU_BOKA:
    case SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU:
    case SF_WARIAI_KAJI:
    case SF_SANNYUUGAKU_EIGYOU:
    case SF_SANNYUUGAKU_FUDOUSAN:
    case SF_SANNYUUGAKU_NOUGYOU:
    case SF_TOUNEN_HYOUKAGAKU:
    case SF_SZEI_ZANZON_RITSU:
    case SF_TOKUREI_HYOUKAGAKU:
        return true;
    default:
        return false;
    }
}

// Per changed field, the fields with a formula that its row recomputes, in
// evaluation order (field 0 not included: it always runs last).
const std::array<std::vector<unsigned char>, kFields> &formulaRuns()
{
    static const std::array<std::vector<unsigned char>, kFields> runs = [] {
        std::array<std::vector<unsigned char>, kFields> r{};
        const auto &matrix = dependencyMatrix();
        for (int changed = 0; changed < kFields; ++changed) {
            for (int f : evaluationOrder()) {
                if (matrix[size_t(changed)].test(size_t(f)) && hasFormula(f))
                    r[size_t(changed)].push_back((unsigned char)f);
            }
        }
        return r;
    }();
    return runs;
}

const std::array<Formula, kFields> &normalFormulas()
{
    static const std::array<Formula, kFields> table = [] {
        std::array<Formula, kFields> t{};
        t[0] = Formula0;
        t[5] = Formula5;
        t[8] = Formula8;
        t[10] = Formula10;
        t[11] = Formula11;
        t[12] = Formula12;
        t[13] = Formula13;
        t[16] = Formula16;
        t[19] = Formula19;
        t[21] = Formula21;
        t[25] = Formula25;
        t[26] = Formula26;
        t[27] = Formula27;
        t[34] = Formula34;
        t[49] = Formula49;
        t[50] = Formula50;
        t[51] = Formula51;
        t[52] = Formula52;
        t[53] = Formula53;
        t[58] = Formula58;
        t[59] = Formula59;
        t[60] = Formula60;
        t[61] = Formula61;
        t[62] = Formula62;
        t[63] = Formula63;
        t[67] = Formula67;
        t[68] = Formula68;
        t[69] = Formula69;
        t[70] = Formula70;
        t[71] = Formula71;
        t[72] = Formula72;
        t[74] = Formula74;
        t[75] = Formula75;
        t[76] = Formula76;
        t[77] = Formula77;
        t[78] = Formula78;
        t[79] = Formula79;
        t[80] = Formula80;
        t[102] = Formula102;
        t[103] = Formula103;
        t[104] = Formula104;
        t[105] = Formula105;
        t[132] = Formula132;
        t[133] = Formula133;
        t[136] = Formula136;
        return t;
    }();
    return table;
}

Formula interimFormula(int field)
{
    switch (field) {
    case SF_TOUKI_SYOUKYAKU_TSUKISUU: return InterimFormula27;
    case SF_SYOUKYAKU_KISO_KAGAKU: return InterimFormula59;
    case SF_SANSYUTSU_SYOUKYAKUGAKU: return InterimFormula60;
    case SF_ZOUKA_SYOUKYAKUGAKU: return InterimFormula62;
    case SF_FUTSUU_SYOUKYAKU_GENDOGAKU: return InterimFormula63;
    case SF_TOUKI_SYOUKYAKU_GENDOGAKU: return InterimFormula67;
    case SF_TOUKI_SYOUKYAKUGAKU: return InterimFormula68;
    default: return nullptr;
    }
}

// The normal formulas with the interim variants in their places.
const std::array<Formula, kFields> &interimFormulas()
{
    static const std::array<Formula, kFields> table = [] {
        std::array<Formula, kFields> t = normalFormulas();
        for (int f = 0; f < kFields; ++f) {
            if (Formula g = interimFormula(f))
                t[size_t(f)] = g;
        }
        return t;
    }();
    return table;
}

// A set of field numbers, tested and compared a word at a time: a whole
// pass over a record asks "is this row's set already fresh" once per field.
struct FieldSet {
    static constexpr size_t kWords = (kFields + 63) / 64;
    std::array<uint64_t, kWords> w{};

    bool test(int f) const { return (w[size_t(f) >> 6] >> (f & 63)) & 1u; }
    void set(int f) { w[size_t(f) >> 6] |= uint64_t(1) << (f & 63); }
    void reset() { w = {}; }
    // Every field of this set is also in other.
    bool within(const FieldSet &other) const
    {
        static_assert(kWords == 3);
        return ((w[0] & ~other.w[0]) | (w[1] & ~other.w[1]) | (w[2] & ~other.w[2])) == 0;
    }
};

// Skips a formula whose record has not changed since it last ran.
struct RunMemo {
    // Fields whose formula ran after the record's last change.
    FieldSet fresh;
    // The asset's formulas (normal or interim: no formula changes which).
    const std::array<Formula, kFields> *formulas = nullptr;

    bool run(CSisanData &asset, int field, const Context &ctx)
    {
        if (fresh.test(field))
            return false;
        const Formula formula = (*formulas)[size_t(field)];
        const bool changed = formula && formula(asset, ctx);
        if (changed) {
            fresh.reset();
            ctx.classKnown = false;
        }
        fresh.set(field);
        return changed;
    }
};

// Per changed field, the set of fields its row runs.
const std::array<FieldSet, kFields> &formulaRunMasks()
{
    static const std::array<FieldSet, kFields> masks = [] {
        std::array<FieldSet, kFields> m{};
        for (int changed = 0; changed < kFields; ++changed) {
            for (unsigned char f : formulaRuns()[size_t(changed)])
                m[size_t(changed)].set(f);
        }
        return m;
    }();
    return masks;
}

// A row's formulas as the first row of a pass runs them: each with its
// place in the row; fields without a formula are left out.
struct PlannedFormula {
    Formula formula;
    unsigned char place;
};
using RowPlans = std::array<std::vector<PlannedFormula>, kFields>;

RowPlans planRows(const std::array<Formula, kFields> &formulas)
{
    RowPlans plans{};
    for (int row = 0; row < kFields; ++row) {
        const std::vector<unsigned char> &runs = formulaRuns()[size_t(row)];
        for (size_t i = 0; i < runs.size(); ++i) {
            if (const Formula f = formulas[runs[i]])
                plans[size_t(row)].push_back({f, (unsigned char)i});
        }
    }
    return plans;
}

const RowPlans &rowPlans(bool interim)
{
    static const RowPlans normal = planRows(normalFormulas());
    static const RowPlans interimPlans = planRows(interimFormulas());
    return interim ? interimPlans : normal;
}

// Per field g, the rows (changed fields) that run g's formula.
const std::array<FieldSet, kFields> &rowsRunning()
{
    static const std::array<FieldSet, kFields> rows = [] {
        std::array<FieldSet, kFields> r{};
        for (int changed = 0; changed < kFields; ++changed) {
            for (unsigned char f : formulaRuns()[size_t(changed)])
                r[f].set(changed);
        }
        return r;
    }();
    return rows;
}

// Per field f, every field that the rows after f run.
const std::array<FieldSet, kFields> &fieldsRunAfter()
{
    static const std::array<FieldSet, kFields> after = [] {
        std::array<FieldSet, kFields> a{};
        FieldSet acc;
        for (int f = kFields - 1; f >= 0; --f) {
            a[size_t(f)] = acc;
            for (unsigned char g : formulaRuns()[size_t(f)])
                acc.set(g);
        }
        return a;
    }();
    return after;
}

// The first row after field `after` (up to last) that would run a formula
// not fresh in the memo, -1 when there is none: the rows between run only
// fresh formulas and would change nothing. Found from the few formulas
// that are not fresh rather than by testing every row in turn.
int nextRowToRun(const FieldSet &fresh, int after, int last)
{
    const auto &running = rowsRunning();
    const FieldSet &later = fieldsRunAfter()[size_t(after)];
    FieldSet rows;
    for (size_t w = 0; w < FieldSet::kWords; ++w) {
        uint64_t stale = later.w[w] & ~fresh.w[w];
        while (stale) {
            const int g = int(w * 64) + std::countr_zero(stale);
            stale &= stale - 1;
            for (size_t i = 0; i < FieldSet::kWords; ++i)
                rows.w[i] |= running[size_t(g)].w[i];
        }
    }
    for (int f = after + 1; f <= last && f < kFields;) {
        const size_t w = size_t(f) >> 6;
        const uint64_t bits = rows.w[w] >> (f & 63);
        if (bits) {
            const int row = f + std::countr_zero(bits);
            return row <= last && row < kFields ? row : -1;
        }
        f = int((w + 1) * 64);
    }
    return -1;
}

// The formulas rerun after 償却基礎価額 for 定率法 in a short period.
constexpr int kBaseFollowUp[] = {21, 25, 26, 34, 49, 50, 51, 52};

bool recalcOne(CSisanData &asset, int changedField, const Context &ctx, RunMemo *memo)
{
    bool changed = false;
    auto run = [&](int f) { return memo ? memo->run(asset, f, ctx) : RunFormula(asset, f, ctx); };
    const bool rowFresh = memo && formulaRunMasks()[size_t(changedField)].within(memo->fresh);
    static const std::vector<unsigned char> nothing;
    const std::vector<unsigned char> &runs = rowFresh ? nothing : formulaRuns()[size_t(changedField)];
    for (unsigned char f : runs) {
        if (run(f))
            changed = true;
        if (f == SF_SYOUKYAKU_KISO_KAGAKU && MethodClassOf(asset, ctx) == 6 && ctx.months <= 11) {
            // The revised rate depends on the base just computed (the
            // guarantee test); its own results do not count.
            for (int g : kBaseFollowUp)
                run(g);
        }
    }
    if (run(SF_TOUROKU_NAIYOU))
        changed = true;
    return changed;
}

// Per row, the place of 償却基礎価額 among the fields it runs, -1 when the
// row does not run it. The follow-up's fields all come before the base in
// the evaluation order, so no field the row runs after the base is one the
// follow-up may have left fresh.
const std::array<int, kFields> &basePlaces()
{
    static const std::array<int, kFields> places = [] {
        std::array<int, kFields> p{};
        for (int row = 0; row < kFields; ++row) {
            const std::vector<unsigned char> &runs = formulaRuns()[size_t(row)];
            p[size_t(row)] = -1;
            for (size_t i = 0; i < runs.size(); ++i) {
                if (runs[i] == SF_SYOUKYAKU_KISO_KAGAKU)
                    p[size_t(row)] = int(i);
            }
            for (size_t i = size_t(p[size_t(row)] + 1); p[size_t(row)] >= 0 && i < runs.size(); ++i)
                Q_ASSERT(std::ranges::find(kBaseFollowUp, runs[i]) == std::end(kBaseFollowUp));
        }
        return p;
    }();
    return places;
}

// Per row, for each place i, the fields the row runs from place i on (one
// more entry, empty, for the end of the row).
const std::array<std::vector<FieldSet>, kFields> &rowSuffixes()
{
    static const std::array<std::vector<FieldSet>, kFields> suffixes = [] {
        std::array<std::vector<FieldSet>, kFields> r{};
        for (int row = 0; row < kFields; ++row) {
            const std::vector<unsigned char> &runs = formulaRuns()[size_t(row)];
            std::vector<FieldSet> &v = r[size_t(row)];
            v.resize(runs.size() + 1);
            for (size_t i = runs.size(); i-- > 0;) {
                v[i] = v[i + 1];
                v[i].set(runs[i]);
            }
        }
        return r;
    }();
    return suffixes;
}

// The first row of a pass, while nothing is fresh: a row names each field
// once, so every formula of it runs, and those that ran after the last one
// that changed the record are the fresh ones afterwards. The same as
// recalcOne with an empty memo, without a test per formula; in a short
// period the follow-up of 償却基礎価額 runs through the memo at its place,
// as recalcOne runs it.
bool recalcFirstRow(CSisanData &asset, int changedField, const Context &ctx, RunMemo &memo)
{
    const std::vector<FieldSet> &from = rowSuffixes()[size_t(changedField)];
    const std::vector<PlannedFormula> &plan = rowPlans(asset.m_bTyuukan)[size_t(changedField)];
    const int basePlace = ctx.months <= 11 ? basePlaces()[size_t(changedField)] : -1;
    bool changed = false;
    // Fresh afterwards: memo.fresh and the row's fields from place `since`.
    size_t since = 0;
    memo.fresh.reset();
    auto runPlanned = [&](const PlannedFormula &p) {
        if (p.formula(asset, ctx)) {
            changed = true;
            since = p.place;
            memo.fresh.reset();
            ctx.classKnown = false;
        }
    };
    size_t next = 0;
    if (basePlace >= 0) {
        for (; next < plan.size() && plan[next].place <= basePlace; ++next)
            runPlanned(plan[next]);
        if (MethodClassOf(asset, ctx) == 6) {
            for (size_t w = 0; w < FieldSet::kWords; ++w)
                memo.fresh.w[w] = from[since].w[w] & ~from[size_t(basePlace) + 1].w[w];
            since = size_t(basePlace) + 1;
            // The revised rate depends on the base just computed (the
            // guarantee test); its own results do not count.
            for (int g : kBaseFollowUp)
                memo.run(asset, g, ctx);
        }
    }
    for (; next < plan.size(); ++next)
        runPlanned(plan[next]);
    for (size_t w = 0; w < FieldSet::kWords; ++w)
        memo.fresh.w[w] |= from[since].w[w];
    const bool zeroChanged = memo.run(asset, SF_TOUROKU_NAIYOU, ctx);
    return changed || zeroChanged;
}

} // namespace

Context MakeContext(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    Context ctx;
    const CompanyInfo &info = AppData().m_companyInfo;
    ctx.start = info.periodStart;
    ctx.end = info.periodEnd;
    ctx.kojin = info.kojinFlag != 0;
    ctx.settings = &SisanEngineBaseSetting();
    ctx.months = ctx.settings->Kaikeikikan;
    ctx.attributes = attributes;
    ctx.lifeData = lifeData;
    return ctx;
}

Formula GetFormula(const CSisanData &asset, int field)
{
    if (field < 0 || field >= kFields)
        return nullptr;
    return (asset.m_bTyuukan ? interimFormulas() : normalFormulas())[size_t(field)];
}

bool RunFormula(CSisanData &asset, int field, const Context &ctx)
{
    const Formula f = GetFormula(asset, field);
    return f ? f(asset, ctx) : false;
}

void RunFollowUpAfterBase(CSisanData &asset, const Context &ctx)
{
    if (asset.GetMethodClass() != 6 || ctx.months > 11)
        return;
    for (int g : kBaseFollowUp)
        RunFormula(asset, g, ctx);
}

bool RecalcRange(CSisanData &asset, int first, int last, const Context &outer)
{
    Context ctx = outer;
    ctx.cacheClass = true;
    ctx.classKnown = false;
    // Rows that would only rerun formulas on an unchanged record are passed
    // over: most rows of a whole-record pass find nothing left to do.
    RunMemo memo;
    memo.formulas = &(asset.m_bTyuukan ? interimFormulas() : normalFormulas());
    bool changed = false;
    first = std::max(first, 0);
    if (first > last || first >= kFields)
        return false;
    // The first field's row always runs; each row ends with field 0, so
    // from then on field 0 is fresh and a row runs only when one of its
    // formulas is not fresh.
    if (recalcFirstRow(asset, first, ctx, memo))
        changed = true;
    for (int f = nextRowToRun(memo.fresh, first, last); f >= 0; f = nextRowToRun(memo.fresh, f, last)) {
        if (recalcOne(asset, f, ctx, &memo))
            changed = true;
    }
    return changed;
}

double RoundSyoukyakugaku(const Context &ctx, double amount)
{
    return ctx.settings->RoundSyoukyakugaku(amount);
}

double RoundZanzonkagaku(const Context &ctx, double amount)
{
    return ctx.settings->RoundZanzonkagaku(amount);
}

bool SetPartIfChanged(CSisanData &a, int field, double value)
{
    if (a.GetChinpuka(field) == value)
        return false;
    a.SetChinpuka(field, value);
    return true;
}

bool SetTextIfChanged(CSisanData &a, int field, const QString &value)
{
    if (a.GetText(field) == value)
        return false;
    a.SetText(field, value);
    return true;
}

} // namespace SisanEngine

using namespace SisanEngine;

const CBaseSettingData &SisanEngineBaseSetting()
{
    return AppData().kihonSettei();
}

bool CSisanData::RecalcAfterChange(int field, CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    if (field < 0 || field >= kFieldCount)
        return false;
    return recalcOne(*this, field, MakeContext(attributes, lifeData), nullptr);
}

int CSisanData::GetMethodRuleDate() const
{
    return GetInt(SF_SYUTOKU_DATE);
}

int CSisanData::GetMethodClass() const
{
    const int method = GetInt(SF_SYOUKYAKU_HOUHOU);
    const int ruleDate = GetMethodRuleDate();
    int sub = 0;
    if (method == 1 || method == 2 || method == 3) {
        if (ruleDate <= 20070331)
            sub = 1;
    } else if (method == 5) {
        if (ruleDate <= 20080331)
            sub = 1;
    }
    const CompanyInfo &info = AppData().m_companyInfo;
    if (sub == 1 && (method == 1 || method == 2)) {
        if (info.periodStart >= 20070401) {
            const int acquired = GetInt(SF_SYUTOKU_DATE);
            const bool acquiredNow = acquired != -1 && acquired >= info.periodStart && acquired <= info.periodEnd;
            const double opening = (acquiredNow ? GetAmount(SF_SYUTOKU_KAGAKU) : GetAmount(SF_KISYU_BOKA)) +
                                   GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
            if (opening <= GetAmount(SF_GENDO_ZANZON_KAGAKU))
                sub = 2;
        }
    }
    return method * 3 + sub;
}

int CSisanData::GetCalcCategory() const
{
    const int cls = GetMethodClass();
    switch (GetInt(SF_SYOUKYAKU_HOUHOU)) {
    case 1: return cls == 5 ? 1 : cls == 4 ? 0 : 4;
    case 2: return cls == 8 ? 3 : cls == 7 ? 2 : 5;
    case 3: return cls == 10 ? 6 : 7;
    case 4: return 8;
    case 6: return 9;
    case 8: return 11;
    case 5: return cls == 16 ? 12 : 13;
    case 9: return 14;
    case 10: return 15;
    default: return 10;
    }
}

int CSisanData::GetMethodIndex() const
{
    const int cls = GetMethodClass();
    const int sub = cls % 3;
    switch (GetInt(SF_SYOUKYAKU_HOUHOU)) {
    case 0: return 0;
    case 1: return 1 + sub;
    case 2: return 4 + sub;
    case 3: return 7 + (sub ? 1 : 0);
    case 4: return 9;
    case 5: return 10 + (sub ? 1 : 0);
    case 6: return 12;
    case 7: return 13;
    case 8: return 14;
    case 9: return 15;
    case 10: return 16;
    default: return -1;
    }
}

bool CSisanDataList::RecalcAll(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData, int firstField)
{
    Context ctx = MakeContext(attributes, lifeData);
    // The list's 少額特例 costs, kept current as each asset is recomputed,
    // so that no asset walks the whole list again.
    double syougakuTotal = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (SyougakuCounts(*GetAt(i), ctx))
            syougakuTotal += GetAt(i)->GetAmount(SF_SYUTOKU_KAGAKU);
    }
    double others = 0;
    ctx.syougakuOthers = &others;
    bool changed = false;
    for (int i = 0; i < GetCount(); ++i) {
        CSisanData &asset = *GetAt(i);
        // Each record lies apart in the heap: its successor is fetched from
        // memory while this one is computed.
        if (i + 1 < GetCount()) {
            const char *next = reinterpret_cast<const char *>(GetAt(i + 1));
            for (size_t at = 0; at < sizeof(CSisanData); at += 64)
                __builtin_prefetch(next + at);
        }
        const double own = SyougakuCounts(asset, ctx) ? asset.GetAmount(SF_SYUTOKU_KAGAKU) : 0;
        others = syougakuTotal - own;
        if (RecalcRange(asset, firstField, CSisanData::kFieldCount - 1, ctx))
            changed = true;
        syougakuTotal = others + (SyougakuCounts(asset, ctx) ? asset.GetAmount(SF_SYUTOKU_KAGAKU) : 0);
    }
    return changed;
}
