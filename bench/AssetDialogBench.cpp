// SPDX-License-Identifier: GPL-3.0-or-later
// The asset record dialog on a 10,000-asset register (offscreen): one
// committed edit of 勘定科目 (the longest recalculation chain, showing the
// changed fields and the layout), and opening the dialog on an asset,
// against a bare dialog that creates and places 139 line edits, in the
// same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include "EngineWorld.h"
#include "assets/SisanFieldDefs.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "controls/TVRCCB2.h"
#include "controls/UiScale.h"

namespace
{
constexpr int kAssets = 10000;
constexpr int kAccountA = 160;
constexpr int kAccountB = 170;

EngineWorld &world()
{
    static EngineWorld *w = [] {
        auto *ew = new EngineWorld(20240401, 20250331);
        ew->addKind(kAccountA, 201070000, 10, 2, 0, 0, 1);
        ew->addKind(kAccountB, 201080000, 6, 1, 0, 0, 1);
        for (int i = 0; i < kAssets; ++i) {
            CSisanData *a = ew->list->AddNew(i + 1);
            a->SetInt(SF_SISAN_CODE, i + 1);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i + 1));
            a->SetInt(SF_KANJOU_KAMOKU, i % 2 ? kAccountA : kAccountB);
            a->SetInt(SF_SYUTOKU_DATE, 20200401 + (i % 4) * 10000);
            a->SetInt(SF_SUURYOU, 1);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 100000 + i);
        }
        ew->recalc();
        return ew;
    }();
    return *w;
}

std::unique_ptr<CTVRSisanPropertyDlg> openDialog(int index)
{
    EngineWorld &w = world();
    auto dlg = std::make_unique<CTVRSisanPropertyDlg>(nullptr, &w.life);
    dlg->m_pSisanList = w.list.get();
    dlg->m_pKamokuAttrs = &w.attrs;
    dlg->m_pSisan = w.list->GetAt(index);
    dlg->Start();
    return dlg;
}

void BM_DialogOpen(benchmark::State &state)
{
    world();
    int i = 0;
    for (auto _ : state) {
        auto dlg = openDialog(i++ % kAssets);
        benchmark::DoNotOptimize(dlg.get());
    }
}
BENCHMARK(BM_DialogOpen)->Unit(benchmark::kMillisecond);

// The cells and buttons alone, without a record shown or laid out.
void BM_DialogConstruct(benchmark::State &state)
{
    EngineWorld &w = world();
    for (auto _ : state) {
        CTVRSisanPropertyDlg dlg(nullptr, &w.life);
        benchmark::DoNotOptimize(&dlg);
    }
}
BENCHMARK(BM_DialogConstruct)->Unit(benchmark::kMillisecond);

// A dialog with one placed and filled line edit per field.
void bareDialog()
{
    QDialog dlg;
    for (int f = 0; f < kSisanFieldCount; ++f) {
        const SisanFieldDef &d = g_SisanFieldDefs[f];
        auto *e = new QLineEdit(&dlg);
        e->setObjectName(QString::number(d.id));
        e->setGeometry(ScaleX(d.editorX) + 10, 48 + f * 20, ScaleX(d.editorW), ScaleX(d.height));
        e->setText(QString::number(f));
    }
    dlg.resize(760, 800);
    benchmark::DoNotOptimize(&dlg);
}

void BM_BareDialogOpen(benchmark::State &state)
{
    for (auto _ : state)
        bareDialog();
}
BENCHMARK(BM_BareDialogOpen)->Unit(benchmark::kMillisecond);

__attribute__((noinline)) void countDialogOpenings(int n)
{
    for (int i = 0; i < n; ++i) {
        auto dlg = openDialog((i + 1) % kAssets);
        benchmark::DoNotOptimize(dlg.get());
    }
}

__attribute__((noinline)) void countBareOpenings(int n)
{
    for (int i = 0; i < n; ++i)
        bareDialog();
}

void BM_AccountEdit(benchmark::State &state)
{
    auto dlg = openDialog(1);
    CTVRCCB2 *account = dlg->Cell(SF_KANJOU_KAMOKU).CodeCombo();
    int flip = 0;
    for (auto _ : state) {
        // The other account's item, as a committed choice selects it.
        const int code = flip++ % 2 ? kAccountA : kAccountB;
        for (int i = 0; i < account->GetCount(); ++i)
            if (account->GetItemCode(i) == code)
                account->SetCurSel(i, true);
        dlg->OnFieldChanged(SF_KANJOU_KAMOKU);
    }
}
BENCHMARK(BM_AccountEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const char *openings = std::getenv("ASSET_DIALOG_OPENINGS")) {
        const int n = std::atoi(openings);
        openDialog(0);
        bareDialog();
        countDialogOpenings(n);
        countBareOpenings(n);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
