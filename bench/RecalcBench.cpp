// SPDX-License-Identifier: GPL-3.0-or-later
// Recalculating a register of 10,000 varied assets (every method, old and
// current rules, corporations' short periods, disposals, manual values)
// from field 12, as the settings command does, against loading the same
// register from a company file, in the same run.
#include <benchmark/benchmark.h>

#include "AssetTestSupport.h"
#include "session/AppData.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"

namespace {

// Derives a register from row numbers alone, so every construction yields the same assets, and
// times two things on it: recalculating it in memory and loading it after one save. Register reads
// the fiscal start from the session while being constructed, so the session must be ready first:
// BM_RecalcAll writes the period there itself, and BM_LoadRegister creates its AssetCompany
// beforehand.
constexpr int kAssets = 10000;
constexpr int kKinds = 40;

struct Register {
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    CSisanDataList list;

    Register()
    {
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = 0;
        const int methods[] = {1, 2, 2, 2, 3, 1, 4, 5, 6, 8};
        for (int k = 0; k < kKinds; ++k) {
            const int kind = 201000000 + k * 100;
            // Each kind goes into every version of the table, so a lookup finds it whichever
            // version an asset's date leads to.
            for (int v = 0; v < CTaiyounensuuData::kVersionCount; ++v)
                life.AddItem(v, -1, kind, 1, 2 + k % 49, QStringLiteral("k"));
            attrs.AddNew(100 + k, 1, kind, methods[k % 10], 10, 5, 1);
        }
        list.SetTableName(CSisanDataList::kTableSisan);
        for (int i = 0; i < kAssets; ++i) {
            CSisanData *a = list.AddNew(i + 1);
            a->SetInt(SF_SISAN_CODE, i + 1);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i));
            a->SetInt(SF_KANJOU_KAMOKU, 100 + i % kKinds);
            const int year = 1998 + i % 26;
            // Days stop at 28, so every month has a valid date: i = 30 gives year 2002, month 7,
            // day 3, thus 20020703.
            const int acquired = year * 10000 + (1 + i % 12) * 100 + 1 + i % 28;
            a->SetInt(SF_SYUTOKU_DATE, acquired);
            a->SetInt(SF_KYOUYOU_DATE, acquired);
            a->SetInt(SF_SUURYOU, 1 + i % 3);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 100000 + (i * 7919) % 5000000);
            // Assets acquired from 20230401, the first day of the benchmark's year, start at 0.
            // The product fits an int up to i = 20505, which limits how far kAssets can grow.
            a->SetAmount(SF_KISYU_BOKA, acquired < 20230401 ? (i * 104729) % 3000000 : 0);
            if (i % 17 == 0) {
                a->SetInt(SF_GENSYOU_RIYUU, 1 + i % 5);
                a->SetInt(SF_GENSYOU_DATE, 20231015);
                a->SetInt(SF_GENSYOU_NENDO_SYOUKYAKU, i % 2);
            }
            // Multiples of 391, such as 0 and 782, fall under both this case and the one above.
            if (i % 23 == 0) {
                a->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 1234);
                a->SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 1);
            }
        }
    }
};

void BM_RecalcAll(benchmark::State &state)
{
    AppData().m_companyInfo.periodStart = 20230401;
    AppData().m_companyInfo.periodEnd = 20240331;
    AppData().kihonSettei().Kaikeikikan = int(state.range(0));
    Register reg;
    // An untimed first pass, so that each timed round starts from a register already calculated.
    reg.list.RecalcAll(&reg.attrs, &reg.life, SF_SAIMOKU);
    for (auto _ : state)
        benchmark::DoNotOptimize(reg.list.RecalcAll(&reg.attrs, &reg.life, SF_SAIMOKU));
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_RecalcAll)->Arg(12)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_LoadRegister(benchmark::State &state)
{
    AssetCompany company(20230401, 20240331);
    {
        // Lives only in this block: the register is freed before the loop, which reads it back
        // from the file.
        Register reg;
        reg.list.RecalcAll(&reg.attrs, &reg.life, SF_SAIMOKU);
        if (!reg.list.Save()) {
            state.SkipWithError("save failed");
            return;
        }
    }
    for (auto _ : state) {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        benchmark::DoNotOptimize(list.Load());
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_LoadRegister)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
