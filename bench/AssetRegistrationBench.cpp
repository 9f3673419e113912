// SPDX-License-Identifier: GPL-3.0-or-later
// Registering one asset (F12) in a 10,000-asset register on a company
// file: the checks, the register save, the code link and the change log in
// one transaction, against the register save alone in the same run.
#include <benchmark/benchmark.h>

#include "AssetTestSupport.h"
#include "EngineWorld.h"
#include "NumberedAssets.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/SisanWorkRecord.h"

namespace
{
// Times two loops over a register that is built and saved before timing starts. One loop takes a
// single asset through a work record, field states, cell values and validation into RegisterSisan;
// the other calls Save on an equal, unchanged list. The difference between the two times is what
// registration adds to the plain save.
constexpr int kAssets = 10000;
constexpr int kAccount = 160;

struct Register {
    AssetCompany company{20240401, 20250331};
    EngineWorld w{20240401, 20250331};
    Register()
    {
        w.addKind(kAccount, 201070000, 10, 1, 0, 0, 1);
        AddNumberedAssets(w, kAssets, kAccount);
        w.recalc();
        w.list->Save();
    }
};

void BM_RegisterOneAsset(benchmark::State &state)
{
    Register r;
    CSisanData &asset = *r.w.list->GetAt(kAssets / 2);
    CSisanWorkRecord work(&r.w.attrs, &r.w.life, r.w.list.get());
    SisanLayoutInputs in;
    in.fiscalStart = r.w.start();
    in.fiscalEnd = r.w.end();
    int n = 0;
    for (auto _ : state) {
        // Starts each round from the asset in the list instead of the record edited last time.
        work.LoadRecord(asset);
        // The counter gives a new name per round (机1, 机2, …), so there is a real change to
        // register.
        work.OnFieldChanged(SF_SISAN_MEI, QStringLiteral("机%1").arg(++n), false);
        // Taken after the edit, because the field states used for reading the cells are computed
        // from these inputs.
        in.category = GetFormulaCategory(work.GetWorkRecord());
        in.acquired = work.GetWorkRecord().GetInt(SF_SYUTOKU_DATE);
        const SisanCellSnapshot cells = ReadCellValues(work, ComputeSisanFieldStates(in));
        const SisanRegisterResult result =
            RegisterSisan(*r.w.list, asset, work, kSisanEditExisting, cells,
                          MakeValidationContext(work, r.w.list.get(), &asset));
        if (result.outcome != SisanRegisterOutcome::Registered)
            state.SkipWithError("registration failed");
    }
}
BENCHMARK(BM_RegisterOneAsset)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SaveRegisterAlone(benchmark::State &state)
{
    Register r;
    for (auto _ : state) {
        if (!r.w.list->Save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveRegisterAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
