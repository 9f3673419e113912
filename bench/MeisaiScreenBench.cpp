// SPDX-License-Identifier: GPL-3.0-or-later
// The detail statement (減価償却明細書) over a company file of 10,000 varied
// assets (three accounts: tangible, intangible, deferred; three methods,
// acquisition dates over twenty years, disposals in the period), in the same
// run as the bare work it stands on:
//  - the screen made as its menu command makes it and shown, against
//    loading the register (CSisanDataList::Load);
//  - printing to PDF (rows rebuilt, every page drawn, header and footer),
//    against a bare QPdfWriter replaying the same pages' painter commands,
//    recorded beforehand;
//  - the .xlsx export (rows rebuilt from the register, read again only when
//    the company file was written since the last read; sheets, cells,
//    colours, frames, panes; rows written straight out), against bare
//    libxlsxwriter in its default mode writing the same cells with the same
//    formats, their texts made beforehand; and both in turn within each
//    iteration, for their ratio under the same load of a shared machine.
// The malloc settings are the program's own (KeepPrintBuffersInHeap).
#include <benchmark/benchmark.h>

#include <vector>

#include <xlsxwriter.h>

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include "framework/TVRBaseFrm.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "reports/statements/MeisaiLayouts.h"
#include "reports/statements/MeisaiRows.h"
#include "reports/statements/TVROutputMeisai.h"
#include "AgainstBare.h"
#include "BareWorkbook.h"
#include "ScreenBenchSupport.h"
#include "StatementCompany.h"
#include "session/TVRDatabase.h"

namespace {

using StatementBench::Company;

Company &TheCompany()
{
    return StatementBench::TheCompany("meisai_screen_bench");
}

// The screen, made once for the printing and export benchmarks.
CTVROutputMeisaiView *TheView()
{
    TheCompany();
    static CTVRBaseFrm *frm = MakeShownScreen(CreateOutputMeisaiScreen, 1100, 720, "the detail statement");
    return qobject_cast<CTVROutputMeisaiView *>(frm->view());
}

void BM_LoadRegister(benchmark::State &state)
{
    TheCompany();
    LoadRegisterLoop(state);
}

void BM_DetailScreenShown(benchmark::State &state)
{
    TheCompany();
    ScreenShownLoop(state, CreateOutputMeisaiScreen);
}

// The rows alone, as the printout and the workbook build them (register
// read again when the file was written since, selected, sorted, totals,
// cells).
void BM_DetailRows(benchmark::State &state)
{
    CTVROutputMeisaiView *view = TheView();
    const bool forExport = state.range(0) != 0;
    for (auto _ : state)
        view->BuildRows(!forExport, forExport);
    state.counters["rows"] = view->rows().GetCount();
}

// The export's rows after each time something was written to the company
// file (untimed): the register is read again every time.
void BM_DetailRowsAfterWrite(benchmark::State &state)
{
    CTVROutputMeisaiView *view = TheView();
    for (auto _ : state) {
        state.PauseTiming();
        {
            CCompanyConnection connection(QString(), true);
            connection.db().ExecuteRaw(QStringLiteral("UPDATE [償却資産] SET rowid = rowid WHERE rowid = 1"));
        }
        state.ResumeTiming();
        view->BuildRows(false, true);
    }
    state.counters["rows"] = view->rows().GetCount();
}

void BM_DetailPdf(benchmark::State &state)
{
    CTVROutputMeisaiView *view = TheView();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ours.pdf"));
    CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
    for (auto _ : state)
        view->OnPrint();
    CPrinterDefaults::SetPdfFileHook({});
    state.counters["pages"] = view->PageCount();
    state.counters["bytes"] = double(QFile(pdf).size());
}

// Every page's painter commands as the print draws them (rows built once).
const std::vector<QPicture> &RecordedPages()
{
    static const std::vector<QPicture> pages = [] {
        CTVROutputMeisaiView *view = TheView();
        view->BuildRows(true, false);
        CPrintDCEX &dc = view->GetDocument()->printContext();
        std::vector<QPicture> out(size_t(std::max(1, view->PageCount())));
        for (size_t n = 0; n < out.size(); ++n) {
            QPainter p(&out[n]);
            view->DrawPage(p, 1.0, int(n) + 1);
            dc.PrepareDC(&p, false);
            dc.PrintHeaderFooter(int(n) + 1);
        }
        return out;
    }();
    return pages;
}

void BM_BarePdf(benchmark::State &state)
{
    const std::vector<QPicture> &pages = RecordedPages();
    CTVROutputMeisaiView *view = TheView();
    const CPrintDCEX &dc = view->GetDocument()->printContext();
    const bool landscape = dc.PaperWidth() > dc.PaperHeight();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bare.pdf"));
    for (auto _ : state)
        WriteBarePdf(pages, landscape, path);
    state.counters["pages"] = double(pages.size());
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_DetailExport(benchmark::State &state)
{
    CTVROutputMeisaiView *view = TheView();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
    for (auto _ : state)
        if (!view->WriteMeisaiExcel(path, 0))
            state.SkipWithError("the workbook was not written");
    state.counters["bytes"] = double(QFile(path).size());
}

// The export's cells, made beforehand: per section a title row and the
// statement lines, each cell with its text, alignment, number format and
// grey fill.
struct BareCell {
    QByteArray text;
    int format; // index into the workbook's formats
};
struct BareSheet {
    QByteArray name;
    std::vector<QByteArray> block; // A1-A7
    std::vector<double> widths;
    int titleRow = 0;
    std::vector<std::vector<BareCell>> lines; // from the title row down
};

const std::vector<BareSheet> &BareSheets()
{
    static const std::vector<BareSheet> sheets = [] {
        CTVROutputMeisaiView *view = TheView();
        view->BuildRows(false, true);
        Meisai::FormOptions form = view->formOptions();
        form.landscape = true;
        std::vector<BareSheet> out;
        const CTVROutputMeisaiList &rows = view->rows();
        for (int section = 0; section < 3; ++section) {
            if (!view->sectionFlags()[section])
                continue;
            BareSheet s;
            QString texts[3];
            Meisai::GetTitleTexts(form, section, texts);
            s.name = texts[0].left(31).toUtf8();
            s.block.push_back((QStringLiteral("帳票名：") + texts[0]).toUtf8());
            for (int r = 0; r < 6; ++r)
                s.block.push_back(QStringLiteral("ブロック%1").arg(r).toUtf8());
            const int layoutIndex = Meisai::ExcelLayoutFor(form, section);
            const std::vector<Meisai::ExcelColumn> &columns = Meisai::ExcelLayout(layoutIndex);
            s.titleRow = layoutIndex <= 3 ? 11 : 10;
            std::vector<BareCell> title;
            for (const Meisai::ExcelColumn &c : columns) {
                s.widths.push_back(c.width);
                title.push_back({QByteArray(c.title), 0});
            }
            s.lines.push_back(title);
            for (int i = 0; i < rows.GetCount(); ++i) {
                const CTVROutputMeisaiRec *row = rows.GetRec(i);
                if (int(row->m_nFlags) != section || row->m_nKind == Meisai::kPageHead || row->m_nKind == Meisai::kPageEnd)
                    continue;
                std::vector<BareCell> line;
                const bool grey = row->m_nKind == Meisai::kGrandTotal || row->m_nKind == Meisai::kClassTotal ||
                                  row->m_nKind == Meisai::kGroupTotal;
                for (const Meisai::ExcelColumn &c : columns) {
                    const int format = 1 + (grey ? 6 : 0) + (c.right ? 3 : 0) + std::clamp(c.format, 0, 2);
                    line.push_back({row->m_nKind == Meisai::kBlank ? QByteArray() : Meisai::ExcelCellText(*row, c).toUtf8(),
                                    format});
                }
                s.lines.push_back(std::move(line));
            }
            out.push_back(std::move(s));
        }
        return out;
    }();
    return sheets;
}

// Bare libxlsxwriter writing the cells made beforehand into path.
void WriteBareWorkbook(const std::vector<BareSheet> &sheets, const QByteArray &path)
{
    const char *numberFormats[3] = {"General", "ggge.m", "@"};
    lxw_workbook *wb = workbook_new(path.constData());
    // 0 the grey framed title; 1-12: plain/grey × left/right × the three
    // number formats, each framed.
    lxw_format *formats[13];
    for (int i = 0; i < 13; ++i) {
        formats[i] = workbook_add_format(wb);
        format_set_border(formats[i], LXW_BORDER_THIN);
        format_set_align(formats[i], LXW_ALIGN_VERTICAL_CENTER);
        if (i == 0) {
            format_set_bg_color(formats[i], 0xE0E0E0);
            continue;
        }
        const int k = i - 1;
        if (k >= 6)
            format_set_bg_color(formats[i], 0xE0E0E0);
        format_set_align(formats[i], k % 6 >= 3 ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
        format_set_num_format(formats[i], numberFormats[k % 3]);
    }
    for (const BareSheet &s : sheets) {
        lxw_worksheet *ws = AddBareStatementSheet(wb, s.name, s.block, s.widths);
        for (size_t l = 0; l < s.lines.size(); ++l) {
            const lxw_row_t row = lxw_row_t(s.titleRow - 1 + int(l));
            for (size_t c = 0; c < s.lines[l].size(); ++c) {
                const BareCell &cell = s.lines[l][c];
                worksheet_write_string(ws, row, lxw_col_t(c + 1), cell.text.constData(), formats[cell.format]);
            }
        }
        worksheet_freeze_panes(ws, lxw_row_t(s.titleRow), 3);
    }
    benchmark::DoNotOptimize(workbook_close(wb));
}

void BM_BareLibxlsxwriter(benchmark::State &state)
{
    const std::vector<BareSheet> &sheets = BareSheets();
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bare.xlsx")));
    for (auto _ : state)
        WriteBareWorkbook(sheets, path);
    state.counters["bytes"] = double(QFile(QFile::decodeName(path)).size());
}

// The export and the bare writer in turn within each iteration (which goes
// first alternates), so that both meet the same load of a shared machine:
// the ratio of their sums is the export's cost against the bare writer's.
void BM_ExportAgainstBare(benchmark::State &state)
{
    CTVROutputMeisaiView *view = TheView();
    const std::vector<BareSheet> &sheets = BareSheets();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const QByteArray bare = QFile::encodeName(dir.filePath(QStringLiteral("bare.xlsx")));
    AgainstBareLoop(
        state,
        [&] {
            if (!view->WriteMeisaiExcel(ours, 0))
                state.SkipWithError("the workbook was not written");
        },
        [&] { WriteBareWorkbook(sheets, bare); });
}

} // namespace

BENCHMARK(BM_LoadRegister)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(2);
BENCHMARK(BM_DetailScreenShown)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(2);
BENCHMARK(BM_DetailRows)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_DetailRowsAfterWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BarePdf)->Unit(benchmark::kMillisecond)->Iterations(1);
// Both writers warmed up alike: a first workbook of either pays for memory
// the process touches for the first time.
BENCHMARK(BM_DetailExport)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(3);
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(3);
BENCHMARK(BM_ExportAgainstBare)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(6);
BENCHMARK_MAIN();
