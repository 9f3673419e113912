// SPDX-License-Identifier: GPL-3.0-or-later
// The depreciable-asset tax return of one municipality holding 10,000
// assets: building the return (stored returns loaded, rows selected, sorted
// and made, header filled) and opening the return screen until it is shown
// with that municipality's return, each against loading the register from
// the company file; and 500 pages of the all-asset sheet to PDF against a bare
// QPdfWriter replaying the same painter commands, recorded beforehand, in
// the same run. A keystroke on the return: a value typed into one of its
// cells and the cell left, until the screen has taken it and shown the
// return built again, with the cells the painter drew counted.
#include <benchmark/benchmark.h>

#include <functional>

#include <QApplication>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "AssetTestSupport.h"
#include "EngineWorld.h"
#include "forms/GraphicDrawInput.h"
#include "ScreenBenchSupport.h"
#include "platform/dao/DaoDatabase.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiPrint.h"
#include "taxreturn/SZeiShinkokusyo.h"
#include "BenchApplication.h"

namespace {

constexpr int kAssets = 10000;
constexpr int kPages = 500;
constexpr int kStart = 20240401;
constexpr int kEnd = 20250331;

QApplication *App()
{
    return BenchApplication("szei_return_bench");
}

// The company file: the register, one municipality and its stored return.
struct Company {
    AssetCompany file{kStart, kEnd};
    EngineWorld world{kStart, kEnd};
    CScsNodeArray roots;
    CShiTyouSonList municipalities;

    Company()
    {
        AppData().m_strProgramDataDir = QStringLiteral(TAVRO_BENCH_DATA_DIR "/");
        {
            DaoDatabase db;
            db.Open(file.dbFile());
            // The options record's table gets its columns when first read.
            for (const char *t : {"資産税設定", "地方税市町村", "資産税申告書", "各種設定_v0"})
                db.ExecuteRaw(QStringLiteral("create table [%1] (data blob)").arg(QString::fromUtf8(t)));
            db.Close();
        }
        ScsTreeLoad(&roots);
        CShiTyouSonData *e = municipalities.CreateEntry();
        e->prefNodeId = 13;
        e->cityNodeId = 113101;
        e->officeNodeId = 213101;
        e->assetCodeMode = e->cancelCodeMode = e->partialMode = e->nameMode = 0;
        municipalities.Save();

        for (int k = 0; k < 6; ++k)
            world.addKind(100 + k, 201000000 + k * 100, 3 + k * 2, 1);
        for (int i = 0; i < kAssets; ++i) {
            const int year = 2000 + i % 25;
            const int date = year * 10000 + (1 + i % 12) * 100 + 1 + i % 28;
            // Codes given here: asking the list for a free one each time is
            // quadratic in the register.
            CSisanData *a = world.list->AddNew(i + 1);
            a->SetInt(SF_SISAN_CODE, i + 1);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産"));
            a->SetInt(SF_KANJOU_KAMOKU, 100 + i % 6);
            a->SetInt(SF_SYUTOKU_DATE, date);
            a->SetInt(SF_SUURYOU, 1);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 50000 + (i * 7919) % 3000000);
            a->SetInt(SF_SHINKOKU_SHITYOUSON, e->id);
            a->SetInt(SF_SZEI_SISAN_SYURUI, 1 + i % 6);
            // Every tenth asset without an asset-tax code: equal keys.
            a->SetText(SF_SZEI_SISAN_CODE_1, i % 10 == 0 ? QString() : QString::number(100000 + i));
            a->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("機械装置%1号").arg(i));
            a->SetInt(SF_KYOUYOU_KANOU_DATE, date);
            a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, a->GetAmount(SF_SYUTOKU_KAGAKU));
            a->SetInt(SF_SZEI_TAIYOUNENSUU, 3 + (i % 6) * 2);
            a->SetInt(SF_ZOUKA_JIYUU, 1 + i % 4);
            a->SetInt(SF_IDOU_DATE, -1);
            a->SetInt(SF_IDOU_SHITYOUSON, -1);
            a->SetInt(SF_JOBAIKYAKU_MOTO_CODE, -1);
            if (i % 23 == 0) {
                a->SetInt(SF_GENSYOU_RIYUU, 1);
                a->SetInt(SF_GENSYOU_DATE, 20240601 + i % 6 * 100);
                a->SetInt(SF_GENSYOU_JIYUU, 1 + i % 4);
            }
            a->ResetTaxEvaluation();
        }
        world.recalc();
        world.list->Save();
        CSZeiShinkokusyoList returns;
        returns.AddReturn(e)->shinkokuKubun = 0;
        returns.Save();
        // The return screen opens on this municipality.
        CKakusyuSetteiData options;
        options.Load();
        options.Set(CKakusyuSetteiData::SZeiShinSeleSTSUID, e->id);
        options.Save();
    }
};

Company &TheCompany()
{
    App();
    static Company *company = new Company;
    return *company;
}

void BM_LoadRegister(benchmark::State &state)
{
    TheCompany();
    LoadRegisterLoop(state);
}

void BM_BuildReturn(benchmark::State &state)
{
    Company &c = TheCompany();
    CSisanDataList assets;
    assets.SetTableName(CSisanDataList::kTableSisan);
    assets.Load();
    int rows = 0;
    for (auto _ : state) {
        CSZeiShinkokusyoList returns;
        szei::Build(returns, &c.roots, &c.municipalities, &assets, &c.world.attrs, kStart, kEnd);
        rows = returns.GetAt(0)->zoukaRows.GetCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

// The return screen made as the menu command makes it (document: options,
// master, municipalities, register, attributes, every return built; view:
// three form canvases filled with the remembered municipality's return) and
// shown, until its events have run.
void BM_ReturnScreenShown(benchmark::State &state)
{
    TheCompany();
    ScreenShownLoop(state, CreateSZeiShinkokusyoScreen);
}

// The return screen shown once, on the return of the bench's municipality,
// for the keystroke benchmarks.
CTVRSZeiShinkokusyoView *ShownReturn()
{
    static CTVRSZeiShinkokusyoView *view = [] {
        TheCompany();
        auto *frm = qobject_cast<CTVRSZeiShinkokusyoFrm *>(ShowNewScreen(CreateSZeiShinkokusyoScreen));
        if (!frm)
            qFatal("the return screen did not open");
        return frm->returnView();
    }();
    return view;
}

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// One cell of the return made active (as a click into it), a value typed
// over what it holds and the cell left with Tab, until every notice it
// posted has been handled and the screen painted. The value alternates, so
// every round changes the cell. cells: the field values the painter drew
// per round.
void KeystrokeLoop(benchmark::State &state, int field, const QString &first, const QString &second)
{
    CTVRSZeiShinkokusyoView *view = ShownReturn();
    CGraphicDrawInputSub *sub = view->Canvas(szeiform::kReturnForm)->Sub();
    long painted = 0;
    const FieldPainter painter = sub->FieldValuePainter;
    sub->FieldValuePainter = [&painted, painter](FieldPaintInfo &info) {
        ++painted;
        painter(info);
    };
    bool odd = false;
    for (auto _ : state) {
        sub->ActivateField(field);
        Settle();
        QWidget *edit = QApplication::focusWidget();
        if (!edit) {
            state.SkipWithError("the cell took no focus");
            break;
        }
        if (auto *line = qobject_cast<QLineEdit *>(edit))
            line->selectAll();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(edit))
            text->selectAll();
        // Each character as the keyboard of its script sends it.
        for (const QChar c : (odd = !odd) ? first : second)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
    }
    sub->FieldValuePainter = painter;
    state.counters["cells"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}

// 住所 (a text nothing else on the form shows).
void BM_ReturnKeystrokeText(benchmark::State &state)
{
    KeystrokeLoop(state, 9, QStringLiteral("東京"), QStringLiteral("大阪"));
}

// An amount of the grid (構築物, 前年前に取得したもの): its totals change
// with it.
void BM_ReturnKeystrokeAmount(benchmark::State &state)
{
    KeystrokeLoop(state, 55, QStringLiteral("1200000"), QStringLiteral("1300000"));
}

// The built return, kept for the printing benchmarks.
struct Built {
    CSisanDataList assets;
    CSZeiShinkokusyoList returns;
    std::vector<int> pages;
    Built()
    {
        Company &c = TheCompany();
        assets.SetTableName(CSisanDataList::kTableSisan);
        assets.Load();
        szei::Build(returns, &c.roots, &c.municipalities, &assets, &c.world.attrs, kStart, kEnd);
        for (int p = 0; p < kPages; ++p)
            pages.push_back(szei::kFormIncrease * 100000 + p);
    }
    const CSZeiShinkokusyoData &ret() const { return *returns.GetAt(0); }
};

Built &TheReturn()
{
    static Built *built = new Built;
    return *built;
}

void WritePdf(benchmark::State &state, const std::function<void(QPainter &, int)> &draw,
              const std::function<void()> &startJob = {})
{
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        pdf.setResolution(254);
        if (startJob)
            startJob();
        QPainter p(&pdf);
        for (int page = 0; page < kPages; ++page) {
            if (page > 0)
                pdf.newPage();
            draw(p, page);
        }
        p.end();
        benchmark::DoNotOptimize(out.data().size());
    }
    state.counters["pages/s"] = benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Our path, as the return screen prints: the print job of the chosen pages
// (here the increase sheet's 提出用 copy: 500 pages of assets and one more
// for the last kinds' totals) through PrintReturn to the application's PDF
// printer on A4 landscape, one copy, the file named by the file hook, so
// drawn in parts at once. Wall time and the CPU time of the whole process
// (every part's thread).
void BM_ReturnSheetPdf(benchmark::State &state)
{
    Built &b = TheReturn();
    // As the program does at start-up; for the whole process, so the bare
    // run after this one gets it too.
    KeepPrintBuffersInHeap();
    CKakusyuSetteiData choices;
    using K = CKakusyuSetteiData;
    for (int slot : {K::SZeiPrintCheck0, K::SZeiPrintCheck00, K::SZeiPrintCheck01, K::SZeiPrintCheck02,
                     K::SZeiPrintCheck11, K::SZeiPrintCheck12, K::SZeiPrintCheck2, K::SZeiPrintCheck20,
                     K::SZeiPrintCheck21, K::SZeiPrintCheck22})
        choices.Set(slot, 0);
    choices.Set(K::SZeiPrintCheck1, 1);
    choices.Set(K::SZeiPrintCheck10, 1);
    const int pages = int(szei::BuildPageList(choices, &b.ret()).size());
    // Fonts found and loaded once before the timing, as in a running program.
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        QPainter p(&pdf);
        szei::CSZeiReturnPrinter(b.ret(), {b.pages[0]}).DrawPage(p, 1);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("return.pdf"));
    CPrinterDefaults *defaults = GetAppDevMode();
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    defaults->copies = 1;
    const auto previous = CPrinterDefaults::SetPdfFileHook([file](const QString &) { return file; });
    for (auto _ : state) {
        CPrintDCEX dc;
        dc.SetPaper(9, 2); // A4 landscape, as the screen sets it
        QString error;
        if (!szei::PrintReturn(dc, b.ret(), choices, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    CPrinterDefaults::SetPdfFileHook(previous);
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The bare library doing the same drawing: every page's painter commands
// (layout lines, boxes and texts, the field texts character by character)
// recorded beforehand and replayed into the PDF.
void BM_BarePdf(benchmark::State &state)
{
    Built &b = TheReturn();
    szei::CSZeiReturnPrinter job(b.ret(), b.pages);
    std::vector<QPicture> pages(kPages);
    for (int page = 0; page < kPages; ++page) {
        QPainter p(&pages[size_t(page)]);
        job.DrawPage(p, page + 1);
    }
    WritePdf(state, [&](QPainter &p, int page) { p.drawPicture(0, 0, pages[size_t(page)]); });
}

} // namespace

BENCHMARK(BM_LoadRegister)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(2);
BENCHMARK(BM_BuildReturn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnScreenShown)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(2);
BENCHMARK(BM_ReturnKeystrokeText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnKeystrokeAmount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnSheetPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_BarePdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
