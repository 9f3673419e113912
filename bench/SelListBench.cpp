// SPDX-License-Identifier: GPL-3.0-or-later
// A selectable list filled with 10,000 rows of 70 texts and its first
// screen painted, against a bare table view over a standard item model
// holding the same texts, in the same run (offscreen).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include <vector>

#include "controls/SelListCtrl.h"

namespace
{
constexpr int kRows = 10000;
constexpr int kColumns = 70;

// The texts are made once, outside the timing: both lists get the same
// shared strings, so the runs measure the lists, not text formatting.
const std::vector<QString> &texts()
{
    static const std::vector<QString> all = [] {
        std::vector<QString> v;
        v.reserve(size_t(kRows) * kColumns);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                v.push_back(QStringLiteral("資産%1-%2").arg(r).arg(c));
        return v;
    }();
    return all;
}

const QString &cellText(int r, int c)
{
    return texts()[size_t(r) * kColumns + size_t(c)];
}

void paintFirstScreen(QWidget &w)
{
    QImage img(w.size(), QImage::Format_ARGB32);
    w.render(&img);
    benchmark::DoNotOptimize(img.constBits());
}

void BM_SelListFillAndPaint(benchmark::State &state)
{
    texts();
    for (auto _ : state) {
        CSelListCtrl list;
        list.resize(1200, 800);
        for (int c = 0; c < kColumns; ++c)
            list.InsertColumn(c, QStringLiteral("列%1").arg(c), LVCFMT_LEFT, 90);
        for (int r = 0; r < kRows; ++r) {
            list.InsertItemText(r, cellText(r, 0));
            for (int c = 1; c < kColumns; ++c)
                list.SetItemText(r, c, cellText(r, c));
        }
        list.show();
        paintFirstScreen(list);
    }
}

void BM_BareTableViewFillAndPaint(benchmark::State &state)
{
    texts();
    for (auto _ : state) {
        QStandardItemModel model(0, kColumns);
        for (int c = 0; c < kColumns; ++c)
            model.setHeaderData(c, Qt::Horizontal, QStringLiteral("列%1").arg(c));
        model.setRowCount(kRows);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                model.setItem(r, c, new QStandardItem(cellText(r, c)));
        QTableView view;
        view.resize(1200, 800);
        view.setModel(&model);
        view.show();
        paintFirstScreen(view);
    }
}
} // namespace

BENCHMARK(BM_SelListFillAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareTableViewFillAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
