// SPDX-License-Identifier: GPL-3.0-or-later
// The detail statement's rows over a 10,000-asset register recomputed by
// the engine: selection, order, group/class/grand totals, paging and every
// cell's text, against a bare pass that formats the same amounts of every
// asset into texts, in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "EngineWorld.h"
#include "reports/statements/MeisaiLayouts.h"
#include "session/DateHelpers.h"

namespace
{
constexpr int kAssets = 10000;

// Builds the register on the first call and shares it between both benchmarks, which call this
// ahead of their loops so that the set-up is not timed. The object is held by a pointer and not
// destroyed at exit.
EngineWorld &world()
{
    static EngineWorld *w = [] {
        auto *ew = new EngineWorld(20240401, 20250331);
        // Four accounts: two 有形 kinds, one 無形, one 繰延.
        ew->addKind(160, 201070000, 10, 2, 0, 0, 1);
        ew->addKind(170, 201080000, 6, 1, 0, 0, 1);
        ew->addKind(180, 201090000, 5, 1, 0, 0, 0);
        // The class is overwritten after addKind: 0 makes this account intangible, and 2 below
        // makes account 190 deferred.
        ew->attrs.FindByKamoku(180)->Bunrui = 0;
        ew->addKind(190, 201100000, 5, 10, 0, 0, 0);
        ew->attrs.FindByKamoku(190)->Bunrui = 2;
        const int accounts[] = {160, 170, 180, 190};
        for (int i = 0; i < kAssets; ++i) {
            CSisanData *a = ew->list->AddNew(i + 1);
            // 7919 shares no factor with 100000, so the 10,000 codes are all different: i = 1
            // gives 7920, i = 12 gives 95029 and i = 13 wraps round to 2948.
            a->SetInt(SF_SISAN_CODE, (i * 7919) % 100000 + 1); // codes out of order
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i + 1));
            // The accounts take turns, which gives each of the four 2,500 assets.
            a->SetInt(SF_KANJOU_KAMOKU, accounts[i % 4]);
            a->SetInt(SF_SYUTOKU_DATE, 20150401 + (i % 10) * 10000 + (i % 12) * 100);
            // Reads back the date set on the line above, so the two must stay in this order.
            a->SetInt(SF_KYOUYOU_DATE, a->GetInt(SF_SYUTOKU_DATE));
            a->SetInt(SF_SUURYOU, 1 + i % 3);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 100000 + 37 * i);
            a->SetInt(SF_SISYUTSU_KIKAN, 5);
            // Every fiftieth asset, 200 in all, gets a date inside the period given to
            // EngineWorld.
            if (i % 50 == 0) { // a few disposals in the period
                a->SetInt(SF_GENSYOU_RIYUU, 1 + i % 2);
                a->SetInt(SF_GENSYOU_DATE, 20240901);
            }
        }
        // Runs once, after the last field is set, so both benchmarks read assets that are already
        // recalculated.
        ew->recalc();
        return ew;
    }();
    return *w;
}

// The period must match the one given to EngineWorld and the one in FormOptions, which are written
// out separately.
Meisai::BuildOptions buildOptions()
{
    Meisai::BuildOptions o;
    o.fiscalStart = 20240401;
    o.fiscalEnd = 20250331;
    o.bodyHeight = 1780;
    o.methodTotals = true;
    return o;
}

// Each iteration builds the rows and then fills in their texts; FillStatement works on what
// BuildRows left in the list, so the order matters. The recalculation in world() is not part of
// the time.
void BM_DetailStatementRows(benchmark::State &state)
{
    EngineWorld &w = world();
    Meisai::FormOptions form;
    form.fiscalStart = 20240401;
    form.fiscalEnd = 20250331;
    const Meisai::BuildOptions o = buildOptions();
    // Declared outside the loop because the row counter is read from it afterwards.
    CTVROutputMeisaiList rows;
    for (auto _ : state) {
        int flags[3];
        Meisai::BuildRows(rows, *w.list, w.attrs, o, flags);
        // The lambda gives the key itself as text, so key 12 becomes "12" and no name lookup is
        // timed.
        Meisai::FillStatement(rows, w.attrs, form, [](int key) { return QString::number(key); }, true, false);
        benchmark::DoNotOptimize(rows.GetCount());
    }
    state.counters["rows"] = rows.GetCount();
}
BENCHMARK(BM_DetailStatementRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bare work: every asset's amounts and code formatted into texts.
void BM_BareAmountTexts(benchmark::State &state)
{
    EngineWorld &w = world();
    static constexpr int kFields[] = {SF_SYUTOKU_KAGAKU,
                                      SF_KISYU_BOKA,
                                      SF_SYOUKYAKU_KISO_KAGAKU,
                                      SF_FUTSUU_SYOUKYAKU_GENDOGAKU,
                                      SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU,
                                      SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU,
                                      SF_TOUKI_SYOUKYAKU_GENDOGAKU,
                                      SF_TOUKI_SYOUKYAKUGAKU,
                                      SF_SYOBUN_BOKA,
                                      SF_KIMATSU_BOKA,
                                      SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU,
                                      SF_ZANZON_KAGAKU,
                                      SF_GENDO_ZANZON_KAGAKU};
    std::vector<QString> texts;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so only the first iteration allocates its storage.
        // An asset yields 15 texts (code, name and 13 amounts), 150,000 in all, which fits the
        // 160,000 reserved.
        texts.clear();
        texts.reserve(size_t(kAssets) * 16);
        for (int i = 0; i < w.list->GetCount(); ++i) {
            const CSisanData *a = w.list->GetAt(i);
            texts.push_back(QString::number(a->GetInt(SF_SISAN_CODE)));
            texts.push_back(a->GetText(SF_SISAN_MEI));
            for (int f : kFields) {
                QString s;
                FormatAmount(s, true, a->GetAmount(f));
                texts.push_back(std::move(s));
            }
        }
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_BareAmountTexts)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
