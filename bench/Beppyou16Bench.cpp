// SPDX-License-Identifier: GPL-3.0-or-later
// The Schedule 16 report over a register of 10,000 varied assets (all six
// forms' methods, old and current rules, disposals): opening the screen
// against loading the same register from the company file; preparing the
// pages of all six forms in detail layout (reload included); and the whole
// printout to PDF against bare QPainter drawing the same lines, boxes and
// texts into the same kind of QPdfWriter, in the same run.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "AssetTestSupport.h"
#include "EngineWorld.h"
#include "ScreenBenchSupport.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "printing/FontFaces.h"
#include "printing/RecordingSurface.h"
#include "reports/ReportPeriod.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"
#include "session/AppData.h"
#include "BenchApplication.h"

namespace {

// Builds one company with a calculated, saved register on first use and lets the five benchmarks
// share it. The report benchmarks make a Report, whose empty asset list is filled through the
// reload callback when PreparePages runs, and then draw its numbered pages. WritePdf holds the
// timed PDF loop for both sides: one passes DrawPage, the other replays primitives recorded from
// DrawPage beforehand, so the difference is the report's own drawing work.
constexpr int kAssets = 10000;

QApplication *App()
{
    return BenchApplication("beppyou16_bench");
}

// The company file with the register, made once for every benchmark.
struct Company {
    AssetCompany file{20240401, 20250331};
    EngineWorld world{20240401, 20250331};

    Company()
    {
        {
            DaoDatabase db;
            db.Open(file.dbFile());
            CreateBeppyou16Table(db);
            db.Close();
        }
        const int methods[] = {1, 2, 5, 6, 8, 9, 10, 1, 2, 3};
        // Kind k has code 100 + k and takes its method from the ten-entry table by k % 10; k = 13
        // gives methods[3] = 6 and a third argument of 2 + 39 = 41.
        for (int k = 0; k < 20; ++k)
            world.addKind(100 + k, 201000000 + k * 100, 2 + k * 3 % 40, methods[k % 10]);
        CSisanDataList &list = *world.list;
        for (int i = 0; i < kAssets; ++i) {
            const int k = i % 20;
            const int year = 1998 + i % 27;
            // Builds a yyyymmdd number whose day stops at 28, so it is valid in February too: i =
            // 30 gives year 2001, month 7, day 3, so 20010703.
            const int acquired = year * 10000 + (1 + i % 12) * 100 + 1 + i % 28;
            CSisanData *a = world.addAsset(100 + k, acquired, 100000 + (i * 7919) % 5000000);
            a->SetInt(SF_KYOUYOU_DATE, acquired);
            a->SetInt(SF_SYURUI, 201000000 + k * 100);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, methods[k % 10]);
            a->SetInt(SF_LEASE_TSUKISUU, 60);
            // Assets acquired within the fiscal year have no opening value. The product stays
            // within int up to i = 20505, which bounds kAssets.
            a->SetAmount(SF_KISYU_BOKA, acquired < 20240401 ? (i * 104729) % 3000000 : 0);
            // Every seventeenth asset is reduced during the year: i = 34 gets reason 5 and date
            // 20241001.
            if (i % 17 == 0) {
                a->SetInt(SF_GENSYOU_RIYUU, 1 + i % 5);
                a->SetInt(SF_GENSYOU_DATE, 20240601 + i % 6 * 100);
            }
        }
        world.recalc();
        list.Save();
    }
};

Company &TheCompany()
{
    // The application object must exist before screens and fonts are made, so it comes first here.
    App();
    static Company *company = new Company;
    return *company;
}

void BM_LoadRegister(benchmark::State &state)
{
    TheCompany();
    LoadRegisterLoop(state);
}

void BM_OpenScreen(benchmark::State &state)
{
    TheCompany();
    for (auto _ : state) {
        // Creation and deletion are both inside the timed loop, so the figure includes tearing the
        // screen down.
        CTVRBaseFrm *frm = CreateBeppyou16Screen();
        benchmark::DoNotOptimize(frm);
        delete frm;
    }
}

struct Report {
    CSisanDataList assets;
    CBeppyou16Report report{assets, TheCompany().world.attrs, TheCompany().world.life};
    Report()
    {
        // The callback captures this, so a Report must stay where it was built; a copy would
        // reload into the original's list.
        report.reloadAssets = [this](bool interim) {
            return ReloadReportAssets(assets, &TheCompany().world.attrs, &TheCompany().world.life, interim);
        };
        report.options.forms.fill(true);
    }
};

void BM_PreparePagesAllForms(benchmark::State &state)
{
    Report r;
    for (auto _ : state) {
        r.report.PreparePages();
        benchmark::DoNotOptimize(r.report.PageCount());
    }
    state.counters["pages"] = r.report.PageCount();
}

// Writes pages 0 … count - 1 into a PDF in memory, timed by the state.
void WritePdf(benchmark::State &state, int count, const std::function<void(QPainter &, int)> &draw)
{
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 254 dots per inch one unit is a tenth of a millimetre.
        pdf.setResolution(254);
        QPainter p(&pdf);
        for (int page = 0; page < count; ++page) {
            // The writer already starts on a page, so three pages need two newPage calls.
            if (page > 0)
                pdf.newPage();
            draw(p, page);
        }
        // Ending the painter finishes the document; before that the buffer lacks its closing part.
        p.end();
        benchmark::DoNotOptimize(out.data().size());
    }
    state.counters["pages/s"] = benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReportPdf(benchmark::State &state)
{
    Report r;
    r.report.PreparePages();
    // Pages are prepared before timing starts, and DrawPage counts from 1 while WritePdf counts
    // from 0.
    WritePdf(state, r.report.PageCount(), [&](QPainter &p, int page) { r.report.DrawPage(&p, page + 1); });
}

// What the report put on each page, as ready primitives.
struct Page {
    std::vector<CRecordingSurface::Shape> shapes;
    std::vector<CRecordingSurface::Text> texts;
};

void BM_BarePdf(benchmark::State &state)
{
    Report r;
    r.report.PreparePages();
    std::vector<Page> pages;
    std::map<int, QFont> fonts;
    for (int page = 1; page <= r.report.PageCount(); ++page) {
        CRecordingSurface surface;
        QPainter p(&surface);
        r.report.DrawPage(&p, page);
        p.end();
        pages.push_back({surface.shapes(), surface.texts()});
        // One font per text height, made here so the timed loop merely looks it up.
        for (const auto &t : surface.texts())
            if (!fonts.count(t.height))
                fonts[t.height] = MakePrintFont(QStringLiteral("ＭＳ 明朝"), t.height, 500, false);
    }
    QPen pen(Qt::black);
    pen.setWidth(3);
    pen.setCapStyle(Qt::FlatCap);
    WritePdf(state, int(pages.size()), [&](QPainter &p, int i) {
        p.setPen(pen);
        for (const auto &s : pages[size_t(i)].shapes) {
            if (s.isLine)
                p.drawLine(s.line);
            else
                p.drawRect(s.rect);
        }
        for (const auto &t : pages[size_t(i)].texts) {
            p.setFont(fonts[t.height]);
            p.drawText(t.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t.text);
        }
    });
}

} // namespace

BENCHMARK(BM_LoadRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreparePagesAllForms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BarePdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
