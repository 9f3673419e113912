// SPDX-License-Identifier: GPL-3.0-or-later
// Writing 10,000 rows of 26 framed cells (numbers and texts, right-aligned,
// thin black frame per cell) to an .xlsx file: through CExcel (buffered
// texts, per-cell formats, save to a work file renamed over the target)
// and through bare libxlsxwriter writing the same cells with the same
// format, in the same run. The texts are made before the timing.
#include <benchmark/benchmark.h>

#include <vector>

#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/excel/Excel.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 26;

// The cell texts, made once outside the timing: the report has them ready.
const std::vector<QString> &texts()
{
    static const std::vector<QString> all = [] {
        std::vector<QString> v;
        v.reserve(size_t(kRows) * kColumns);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kColumns; ++c)
                v.push_back(c % 2 ? QString::number(r * 100 + c) : QStringLiteral("資産%1-%2").arg(r).arg(c));
        return v;
    }();
    return all;
}

const std::vector<QByteArray> &utf8Texts()
{
    static const std::vector<QByteArray> all = [] {
        std::vector<QByteArray> v;
        for (const QString &t : texts())
            v.push_back(t.toUtf8());
        return v;
    }();
    return all;
}

const QString &textOf(int row, int col)
{
    return texts()[size_t(row - 1) * kColumns + size_t(col - 1)];
}

void BM_CExcel(benchmark::State &state)
{
    QTemporaryDir dir;
    texts();
    CExcel::SetOpenHook([](const QString &) {});
    for (auto _ : state) {
        CExcel excel(dir.filePath(QStringLiteral("ours.xlsx")), true);
        excel.Open();
        excel.SelectSheet(1);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                excel.SetCellEx(c, r, textOf(r, c), xlRight, QStringLiteral("G/標準"));
                excel.DrawFrame(c, r, c, r, 0x000000);
            }
        }
        benchmark::DoNotOptimize(excel.SaveAndClose());
    }
}

void BM_BareLibxlsxwriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bare.xlsx")));
    const std::vector<QByteArray> &utf8 = utf8Texts();
    for (auto _ : state) {
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        lxw_format *f = workbook_add_format(wb);
        format_set_align(f, LXW_ALIGN_RIGHT);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(f, LXW_BORDER_THIN);
        format_set_border_color(f, 0x000000);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                if (c % 2)
                    worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), r * 100 + c, f);
                else
                    worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1),
                                           utf8[size_t(r - 1) * kColumns + size_t(c - 1)].constData(), f);
            }
        }
        benchmark::DoNotOptimize(workbook_close(wb));
    }
}

BENCHMARK(BM_CExcel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
