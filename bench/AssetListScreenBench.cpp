// SPDX-License-Identifier: GPL-3.0-or-later
// The asset list with 10,000 assets: the rows of every column built and the
// first screen painted, against loading the same register; the CSV file,
// against writing the same texts with plain fwrite; the detail printout to
// PDF (as the screen prints it, in parts at once), against a bare QPainter
// drawing the same strings on one thread — each pair in the same run.
#include <cstdio>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "AssetTestSupport.h"
#include "assetlist/SisanListColumns.h"
#include "assetlist/SisanListCsv.h"
#include "platform/file/SafeFile.h"
#include "assetlist/SisanListPrintout.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "controls/AssetListColumns.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"

namespace {

constexpr int kAssets = 10000;

// Account attributes, useful lives and 10,000 assets, made in memory by the constructor. The
// tables and every asset's fields are filled before the one recalculation that ends it, since that
// call is handed both tables.
struct Register {
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    CSisanDataList list;
    Register()
    {
        AppData().m_companyInfo.periodStart = 20230401;
        AppData().m_companyInfo.periodEnd = 20240331;
        life.m_nFiscalStart = 20230401;
        life.m_nKojin = 0;
        // Twenty accounts and twenty kinds are paired by k: account 103 goes with kind 201000300.
        // The assets below take both from i % 20, so asset i = 23 gets exactly that pair and no
        // asset names an account or kind that was not added.
        for (int k = 0; k < 20; ++k) {
            const int kind = 201000000 + k * 100;
            // Each kind is entered under every version of the table, so the version an acquisition
            // date leads to makes no difference to which kinds are there.
            for (int v = 0; v < CTaiyounensuuData::kVersionCount; ++v)
                life.AddItem(v, -1, kind, 1, 2 + k, QStringLiteral("器具備品%1").arg(k));
            attrs.AddNew(100 + k, k % 3, kind, 1 + k % 2, 10, 5, 1);
        }
        list.SetTableName(CSisanDataList::kTableSisan);
        for (int i = 0; i < kAssets; ++i) {
            CSisanData *a = list.AddNew(i + 1);
            a->SetInt(SF_SISAN_CODE, i + 1);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i));
            a->SetInt(SF_KANJOU_KAMOKU, 100 + i % 20);
            // A date as yyyymmdd: i = 30 gives 2002, month 7, day 3, so 20020703. The day stays
            // within 1 to 28 and is therefore valid in every month, and the latest year is 2023,
            // before the period's end on 20240331.
            const int acquired = (1998 + i % 26) * 10000 + (1 + i % 12) * 100 + 1 + i % 28;
            a->SetInt(SF_SYUTOKU_DATE, acquired);
            a->SetInt(SF_KYOUYOU_DATE, acquired);
            a->SetInt(SF_SUURYOU, 1 + i % 3);
            a->SetInt(SF_SYURUI, 201000000 + (i % 20) * 100);
            // Amounts spread from 100000 to at most 5099999: i = 1000 gives 7919000, the remainder
            // 2919000 and the amount 3019000. The largest product, 9999 * 7919, still fits an int.
            a->SetAmount(SF_SYUTOKU_KAGAKU, 100000 + (i * 7919) % 5000000);
            a->SetText(SF_BIKOU, i % 5 == 0 ? QStringLiteral("本社倉庫の備品、毎年点検") : QString());
        }
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
    }
    SisanListContext context() const
    {
        SisanListContext ctx = SisanListContext::FromSession(&life);
        // Names are made from the code alone (103 becomes 科目103), and nothing is captured, so the
        // function does not depend on this object.
        ctx.kamokuName = [](int code) { return QStringLiteral("科目%1").arg(code); };
        return ctx;
    }
};

// Built at the first call and then shared by the benchmarks. Each of them calls this before its
// timed loop, so the cost of filling the register is in none of the results.
Register &reg()
{
    static Register r;
    return r;
}

// The font look-up and the PDF engine's first start happen once in a
// process: neither of the two PDF runs carries them.
void warmUpPdf()
{
    // The static's initialiser runs the drawing once, whichever PDF benchmark comes first; later
    // calls return at once.
    static const bool done = [] {
        Register &r = reg();
        // The PDF goes to memory. The declaration order matters: the painter is destroyed before
        // the writer it paints on, and the writer before its buffer.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        QPainter p(&pdf);
        CPrintDCEX dc;
        PrintSisanListPage(dc, p, 1, {r.list.GetAt(0)}, r.context(), QStringLiteral("ＭＳ 明朝"));
        // The font and pixel size of the bare run, so that its look-up is done here as well as the
        // printout's.
        QFont font(QStringLiteral("IPAexMincho"));
        font.setPixelSize(28);
        p.setFont(font);
        p.drawText(QPointF(100, 100), r.list.GetAt(0)->GetText(SF_SISAN_MEI));
        return true;
    }();
    (void)done;
}

// The rows as the list builds them: code order, filters, the texts of
// every column.
std::vector<CSisanListModel::Row> buildRows(const Register &r)
{
    const SisanListContext ctx = r.context();
    std::vector<CSisanListModel::Row> rows;
    // One set of texts is reused for all assets. The loop below moves strings out of it, so it
    // must be filled again before each row is read from it.
    SisanRowTexts all;
    for (CSisanData *a : AssetsByCode(r.list)) {
        // An asset that fails the filter leaves no row, so callers take the count from the result.
        if (!PassesListFilter(*a, r.attrs, 7, 7, ctx.fiscalStart, ctx.fiscalEnd))
            continue;
        BuildCellTexts(all, *a, ctx);
        CSisanListModel::Row row;
        row.asset = a;
        // Column 38 is left out, so later columns move down by one: column 39's text is at index
        // 38. The titles and the alignment flags skip the same column and must go on doing so, or
        // headings and texts no longer match.
        row.texts.reserve(kSisanListColumns - 1);
        for (int n = 0; n < kSisanListColumns; ++n)
            if (n != 38)
                row.texts << std::move(all[size_t(n)]);
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList titles()
{
    QStringList t;
    for (int n = 0; n < kSisanListColumns; ++n)
        if (n != 38)
            t << AssetListColumnTitle(n);
    return t;
}

void BM_ListShowAllColumns(benchmark::State &state)
{
    Register &r = reg();
    const QStringList heads = titles();
    // One flag per entry of heads, at the same index.
    std::vector<bool> right;
    for (int n = 0; n < kSisanListColumns; ++n)
        if (n != 38)
            right.push_back(SisanListColumnRightAligned(n));
    for (auto _ : state) {
        auto list = std::make_unique<CTVRSisanPropertyListCtrl>();
        list->resize(1200, 700);
        list->listModel()->setColumns(heads, right);
        list->listModel()->appendRows(buildRows(r));
        // Grabbing renders the widget into a pixmap without showing it, which is the painting of
        // the first screen.
        benchmark::DoNotOptimize(list->grab());
        state.PauseTiming(); // closing the screen is not showing it
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_ListShowAllColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadRegister(benchmark::State &state)
{
    AssetCompany company(20230401, 20240331);
    // Written once before the loop, so that the loads have the same register to read.
    if (!reg().list.Save()) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        // A new list for each load; it is destroyed inside the iteration, so freeing its records
        // is part of the time.
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        benchmark::DoNotOptimize(list.Load());
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_LoadRegister)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvFile(benchmark::State &state)
{
    const std::vector<CSisanListModel::Row> rows = buildRows(reg());
    const QStringList heads = titles();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    for (auto _ : state) {
        // The rows and titles are ready before the loop: only the building of the CSV bytes and
        // the writing of the file are timed.
        const QByteArray bytes = BuildSisanListCsv(heads, int(rows.size()), [&](int r, int c) { return rows[size_t(r)].texts[c]; });
        benchmark::DoNotOptimize(WriteWholeFile(path, bytes));
    }
}
BENCHMARK(BM_CsvFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CsvBareFwrite(benchmark::State &state)
{
    const std::vector<CSisanListModel::Row> rows = buildRows(reg());
    const QStringList heads = titles();
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("bare.csv")).toLocal8Bit();
    for (auto _ : state) {
        // Binary mode keeps the line ends as written, and each iteration starts the file from
        // empty.
        FILE *f = std::fopen(path.constData(), "wb");
        auto field = [f](const QString &text) {
            QByteArray b = text.toLocal8Bit(); // the same texts, no code-page work
            // A quote within a text is doubled, so a"b is written as "a""b". Every field is
            // followed by a comma, the last of a line too.
            b.replace("\"", "\"\"");
            std::fputc('"', f);
            std::fwrite(b.constData(), 1, size_t(b.size()), f);
            std::fputs("\",", f);
        };
        for (const QString &h : heads)
            field(h);
        std::fputs("\r\n", f);
        for (const auto &row : rows) {
            for (const QString &t : row.texts)
                field(t);
            std::fputs("\r\n", f);
        }
        // Closing writes out what stdio still buffers, so it belongs to the timed work.
        std::fclose(f);
    }
}
BENCHMARK(BM_CsvBareFwrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintoutPdf(benchmark::State &state)
{
    // As the screen prints: the application's PDF printer on A4 landscape,
    // one copy, the file named by the file hook, the pages drawn by the
    // printout's drawers through PrintPages (in parts at once).
    Register &r = reg();
    std::vector<const CSisanData *> assets;
    for (int i = 0; i < r.list.GetCount(); ++i)
        assets.push_back(r.list.GetAt(i));
    const SisanListContext ctx = r.context();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    CPrinterDefaults *defaults = GetAppDevMode();
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    defaults->paperSize = 9;
    defaults->orientation = 2;
    defaults->copies = 1;
    // Whatever name is proposed, the job is written to this file. The hook holds its own copy of
    // the path and stays set for the process until it is replaced.
    CPrinterDefaults::SetPdfFileHook([file](const QString &) { return file; });
    warmUpPdf();
    for (auto _ : state) {
        CPrintDCEX dc;
        // 297 by 210 mm, A4 landscape, in tenths of a millimetre. Set before the page count, which
        // depends on the height of the print body.
        dc.SetPaperSizeTenths(2970, 2100);
        const int pages = SisanPrintPageCount(int(assets.size()), SisanPrintBody(dc).height());
        QString error;
        if (!PrintPages(dc, QStringLiteral("資産リスト"), pages,
                        SisanListPageDrawers(assets, ctx, QStringLiteral("ＭＳ 明朝")), &error)) {
            state.SkipWithError(error.toStdString().c_str());
            // Leaves the loop, not the function, so that the hook is still cleared below.
            break;
        }
    }
    // The temporary directory goes when this function ends, so no later print job may be sent
    // there.
    CPrinterDefaults::SetPdfFileHook({});
    state.SetItemsProcessed(state.iterations() * kAssets);
}
// The pages are drawn in parts at once: wall time is the measure, and CPU time is taken over the
// whole process because the main thread's alone would miss the other threads' work.
BENCHMARK(BM_PrintoutPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();

void BM_BarePainterPdf(benchmark::State &state)
{
    // The same strings (the list's texts of each asset) on the same number
    // of pages, placed on a plain grid.
    const std::vector<CSisanListModel::Row> rows = buildRows(reg());
    QTemporaryDir dir;
    CPrintDCEX dc;
    dc.SetPaperSizeTenths(2970, 2100);
    // At least one asset a page, as the remainder by this number below would otherwise divide by
    // zero.
    const int perPage = std::max(1, SisanAssetsPerPage(SisanPrintBody(dc).height()));
    warmUpPdf();
    for (auto _ : state) {
        QPdfWriter pdf(dir.filePath(QStringLiteral("bare.pdf")));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        // At 254 dpi one unit is a tenth of a millimetre, so the 28 pixel font is 2.8 mm high.
        pdf.setResolution(254);
        QPainter p(&pdf);
        QFont font(QStringLiteral("IPAexMincho"));
        font.setPixelSize(28);
        p.setFont(font);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int b = int(i) % perPage;
            // The writer already stands on its first page, so asset 0 starts none.
            if (b == 0 && i > 0)
                pdf.newPage();
            for (int k = 0; k < rows[i].texts.size(); ++k)
                p.drawText(QPointF(200 + (k % 6) * 400, 500 + b * 310 + (k / 6) * 26), rows[i].texts[k]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_BarePainterPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which chooses its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepPrintBuffersInHeap(); // as the program does, for both PDF runs
    // The benchmarks make widgets and draw text, so the application object has to exist before
    // they run.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
