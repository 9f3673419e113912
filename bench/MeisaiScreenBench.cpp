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

#include <chrono>
#include <ctime>
#include <vector>

#include <xlsxwriter.h>

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>

#include "app/CompanySession.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "framework/TVRBaseFrm.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/excel/Excel.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"
#include "reports/statements/MeisaiLayouts.h"
#include "reports/statements/MeisaiRows.h"
#include "reports/statements/TVROutputMeisai.h"
#include "ScreenBenchSupport.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "BenchApplication.h"

namespace {

constexpr int kAssets = 10000;
constexpr int kTools = 160, kSoftware = 170, kDeferred = 180;

QApplication *App()
{
    KeepPrintBuffersInHeap(); // as the program does at start-up
    return BenchApplication("meisai_screen_bench");
}

struct Company {
    QTemporaryDir dir;
    QString base;

    Company()
    {
        App();
        ResetSession();
        SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) { return DefaultMessageBoxReply(flags); });
        AppData().m_strProgramDataDir = QStringLiteral(TAVRO_BENCH_DATA_DIR "/");
        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, kTools, QStringLiteral("工具器具備品"));
            AddAccount(db, kSoftware, QStringLiteral("ソフトウェア"));
            AddAccount(db, kDeferred, QStringLiteral("開業費"));
            db.Close();
        }
        AppData().m_nEndBackupFlag = 0;
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        if (!OpenCompanyFile(0))
            qFatal("the company file did not open");
        seed();
        GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
        CExcel::SetOpenHook([](const QString &) {});
    }

    void seed()
    {
        CTaiyounensuuData life;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = 0;
        life.Load();
        const int version = life.GetCurrentVersion();
        std::vector<int> kinds;
        for (int i = 0; i < life.GetCount(version) && kinds.size() < 3; ++i) {
            const CTaiyounensuuItem *item = life.GetAt(version, i);
            if (item->GetTaiyounensuu() >= 4 && item->GetTaiyounensuu() <= 15)
                kinds.push_back(item->GetCode());
        }
        if (kinds.size() < 3)
            qFatal("no life-table kinds");
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        attrs.RemoveAll();
        attrs.AddNew(kTools, 1, kinds[0], 2, 10, 5, 1);
        attrs.AddNew(kSoftware, 0, kinds[1], 1, 0, 0, 0);
        attrs.AddNew(kDeferred, 2, kinds[2], 10, 0, 0, 0);
        attrs.Save();
        attrs.Load(nullptr);

        const int start = AppData().m_companyInfo.periodStart;
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        const int accounts[3] = {kTools, kSoftware, kDeferred};
        const int methods[3] = {2, 1, 10};
        for (int i = 0; i < kAssets; ++i) {
            const int k = i % 7 < 5 ? 0 : i % 7 == 5 ? 1 : 2; // mostly tangible
            // Codes given here: asking the list for a free one each time is
            // quadratic in the register.
            CSisanData *a = list.AddNew(i + 1);
            const int year = start / 10000 - 20 + i % 21;
            const int date = year * 10000 + (1 + i % 12) * 100 + 1 + i % 28;
            a->SetInt(SF_SISAN_CODE, (i * 7919) % 100000 + 1);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i + 1));
            a->SetInt(SF_KANJOU_KAMOKU, accounts[k]);
            a->SetInt(SF_SYUTOKU_DATE, date);
            a->SetInt(SF_KYOUYOU_DATE, date);
            a->SetInt(SF_SUURYOU, 1 + i % 3);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 100000 + (i * 3719) % 2900000);
            a->SetInt(SF_SYURUI, kinds[size_t(k)]);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, methods[k]);
            if (k == 2)
                a->SetInt(SF_SISYUTSU_KIKAN, 5);
            if (i % 50 == 0) { // a few disposals in the period
                a->SetInt(SF_GENSYOU_RIYUU, 1 + i % 2);
                a->SetInt(SF_GENSYOU_DATE, start + 500);
            }
        }
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        list.Save();
    }
};

Company &TheCompany()
{
    static Company *c = new Company;
    return *c;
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
    for (auto _ : state) {
        QPdfWriter pdf(path);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
        pdf.setResolution(254);
        QPainter p(&pdf);
        for (size_t n = 0; n < pages.size(); ++n) {
            if (n > 0)
                pdf.newPage();
            p.drawPicture(0, 0, pages[n]);
        }
        p.end();
    }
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
        lxw_worksheet *ws = workbook_add_worksheet(wb, s.name.constData());
        worksheet_set_column(ws, 0, 0, 40, nullptr);
        for (size_t r = 0; r < s.block.size(); ++r)
            worksheet_write_string(ws, lxw_row_t(r), 0, s.block[r].constData(), nullptr);
        for (size_t c = 0; c < s.widths.size(); ++c)
            worksheet_set_column(ws, lxw_col_t(c + 1), lxw_col_t(c + 1), s.widths[c], nullptr);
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
    struct Clock {
        std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
        std::clock_t cpu = std::clock();
    };
    double wall[2] = {0, 0}, cpu[2] = {0, 0}; // 0 ours, 1 bare
    auto timed = [&](int who) {
        const Clock start;
        if (who == 0) {
            if (!view->WriteMeisaiExcel(ours, 0))
                state.SkipWithError("the workbook was not written");
        } else {
            WriteBareWorkbook(sheets, bare);
        }
        const Clock end;
        wall[who] += std::chrono::duration<double, std::milli>(end.wall - start.wall).count();
        cpu[who] += 1000.0 * double(end.cpu - start.cpu) / CLOCKS_PER_SEC;
    };
    int n = 0;
    for (auto _ : state) {
        timed(n % 2);
        timed(1 - n % 2);
        ++n;
    }
    state.counters["ours_ms"] = wall[0] / std::max(n, 1);
    state.counters["bare_ms"] = wall[1] / std::max(n, 1);
    state.counters["ours_cpu_ms"] = cpu[0] / std::max(n, 1);
    state.counters["bare_cpu_ms"] = cpu[1] / std::max(n, 1);
    state.counters["ratio"] = wall[1] > 0 ? wall[0] / wall[1] : 0;
    state.counters["ratio_cpu"] = cpu[1] > 0 ? cpu[0] / cpu[1] : 0;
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
