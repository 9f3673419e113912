// SPDX-License-Identifier: GPL-3.0-or-later
// The account list printout of 1,000 accounts to a PDF file: the pages of
// the print job (rows filled from the tree, cells cut to their display
// text, drawn with header and footer) against Qt drawing the same texts
// and frames into a PDF printer bare, in the same run. The job's progress
// dialog only paces the pages (one per 50 ms tick); the work is timed here.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "accounts/TAListRows.h"
#include "accounts/TATreeNode.h"
#include "accountscreens/TAPrint.h"
#include "ledger/KanjouMas.h"
#include "platform/profile/Profile.h"
#include "printing/FontFaces.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"

namespace {

constexpr int kAccounts = 1000;

QApplication *App()
{
    // QApplication keeps a reference to argc and the argv pointers for its whole life, so they
    // have to be static.
    static int argc = 1;
    static char name[] = "account_print_bench";
    static char *argv[] = {name, nullptr};
    // Must be set before the application is constructed, as Qt picks its platform plugin then. A
    // value already in the environment is kept, and otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    return app;
}

// Levels that are not given stay 0. At most ten may be passed, because the copy does not check the
// size of the array.
std::array<int, 10> Path(std::initializer_list<int> levels)
{
    std::array<int, 10> p{};
    std::copy(levels.begin(), levels.end(), p.begin());
    return p;
}

struct Printout {
    QTemporaryDir dir;
    CKanjouMas master;
    CTATreeNode root;
    CPrintDCEX dc;
    TAPrintRows rows;

    Printout()
    {
        // Fonts and painting need the application object, so it comes before the rest of the
        // setup.
        App();
        CProfile::SetProfileFile(dir.filePath(QStringLiteral("profile.ini")));
        GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
        AppData().m_strFontFace = QStringLiteral("ＭＳ ゴシック");
        KanjouKubunNode *assets = addGroup(nullptr, Path({1}), "資産");
        KanjouKubunNode *fixed = addGroup(assets, Path({1, 2}), "固定資産");
        addGroup(fixed, Path({1, 2, 1}), "有形固定資産");
        for (int i = 0; i < kAccounts; ++i) {
            auto k = std::make_unique<KamokuRecord>();
            k->activeFlag = 1;
            k->codeText = QString::number(1000 + i);
            k->name = QStringLiteral("有形固定資産科目%1").arg(i);
            k->searchKey = QStringLiteral("YUKEI%1").arg(i);
            k->path = Path({1, 2, 1});
            // The same path as the innermost group above, which places all the accounts under it.
            k->subFlag = i % 3 - 1;
            // Cycles through -1, 0 and 1, while the classes below cycle with other periods, so the
            // rows differ in their texts.
            k->debitTaxClass = i % 20;
            k->creditTaxClass = i % 30;
            k->businessClass = i % 6;
            master.m_kamokuList.push_back(std::move(k));
        }
        // The tree is built once the master is complete, and the paper is set before the body
        // rectangle is asked for, since the print rows are laid out for that rectangle.
        root.Build(&master, nullptr, nullptr);
        dc.SetPaper(9, 1);
        BuildListPrintRows(&rows, &root, AccountPrintBody(dc));
    }
    // A null parent adds a top-level group. The returned pointer stays valid when more groups are
    // added, because the list owns the node through a unique_ptr and only that moves.
    KanjouKubunNode *addGroup(KanjouKubunNode *parent, std::array<int, 10> path, const char *name)
    {
        auto g = std::make_unique<KanjouKubunNode>();
        g->path = path;
        g->name = QString::fromUtf8(name);
        g->small = {0, 1, 0};
        g->parent = parent;
        auto &list = parent ? parent->children : master.m_kubunTree;
        list.push_back(std::move(g));
        return list.back().get();
    }
    // Has to run before a painter is opened on the printer, since the output file cannot be
    // changed once printing has begun. Every run overwrites the same file.
    void startPdf(QPrinter &printer)
    {
        GetAppDevMode()->ConfigurePrinter(printer);
        printer.setOutputFileName(dir.filePath(QStringLiteral("accounts.pdf")));
    }
};

// Built on first use, outside the timed loops, and shared by both benchmarks. It is never deleted,
// so its members do not take part in static destruction at exit.
Printout &printout()
{
    static Printout *p = new Printout;
    return *p;
}

void BM_PrintAccountList(benchmark::State &state)
{
    Printout &p = printout();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        p.startPdf(printer);
        QPainter painter(&printer);
        AccountPrintJob job;
        job.pageCount = p.rows.pageCount;
        job.rows = &p.rows;
        job.painter = &painter;
        job.dc = &p.dc;
        job.newPage = [&printer] { printer.newPage(); };
        // Each call advances the job, and a true result ends it, so the loop needs no body.
        while (!PrintAccountPage(&job)) {
        }
        // Ends the document inside the timed region, so completing the PDF counts towards the
        // result and the size read afterwards is that of a finished file.
        painter.end();
    }
    state.counters["pages"] = p.rows.pageCount;
    state.counters["bytes"] = QFileInfo(p.dir.filePath(QStringLiteral("accounts.pdf"))).size();
}
BENCHMARK(BM_PrintAccountList)->Unit(benchmark::kMillisecond);

// The same cells drawn bare: every row's ten texts (made beforehand) in
// their cells and the cells framed, the same font, one page a sheet.
void BM_BarePdf(benchmark::State &state)
{
    Printout &p = printout();
    std::vector<std::array<QString, 10>> texts;
    TAListRow row;
    for (CTATreeNode *n : p.rows.rows) {
        std::array<QString, 10> t;
        // A null entry in the rows still adds ten empty texts, which keeps the text index equal to
        // the row index.
        if (n) {
            FillRowTexts(&row, n->m_pParent, n);
            for (int c = 0; c < 10; ++c)
                t[size_t(c)] = CellDisplayText(row.GetCell(1, c + 1));
        }
        texts.push_back(t);
    }
    const QRect body = AccountPrintBody(p.dc);
    const int rowH = p.rows.rowHeight;
    // The printout's column widths, in thousandths of the body.
    const int widths[10] = {65, 300, 110, 65, 70, 75, 70, 75, 110, 60};
    int edges[11] = {body.left()};
    // The widths add up to 1000, but each is cut to a whole unit: in a body 1,900 wide the first
    // column gets 123, not 123.5. Taking each edge from the previous one leaves no gaps between
    // cells.
    for (int c = 0; c < 10; ++c)
        edges[c + 1] = edges[c] + widths[c] * body.width() / 1000;
    const QFont font = MakePrintFont(AppData().m_strFontFace, rowH / 2, 400, false);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        p.startPdf(printer);
        QPainter painter(&printer);
        // The layout counts 254 units to the inch, that is tenths of a millimetre. At 1200 dpi one
        // unit becomes about 4.72 device dots.
        const double scale = printer.resolution() / 254.0;
        for (int page = 0; page < p.rows.pageCount; ++page) {
            // The printer already starts on its first page, so a new one is requested only from
            // the second on.
            if (page > 0)
                printer.newPage();
            painter.setWorldTransform(QTransform::fromScale(scale, scale));
            painter.fillRect(body, Qt::white);
            painter.setFont(font);
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            for (int s = 0; s < p.rows.rowsPerPage; ++s) {
                // With 40 rows a page, slot 5 of page 2 is text 85. Slots past the last text are
                // still framed, and the s + 1 below leaves one row height free at the top of the
                // body.
                const size_t index = size_t(page * p.rows.rowsPerPage + s);
                const int top = body.top() + (s + 1) * rowH;
                for (int c = 0; c < 10; ++c) {
                    const QRect cell(edges[c], top, edges[c + 1] - edges[c], rowH);
                    if (index < texts.size())
                        painter.drawText(QRectF(cell), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, texts[index][size_t(c)]);
                    painter.drawRect(cell);
                }
            }
        }
        painter.end();
    }
    state.counters["bytes"] = QFileInfo(p.dir.filePath(QStringLiteral("accounts.pdf"))).size();
}
BENCHMARK(BM_BarePdf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
