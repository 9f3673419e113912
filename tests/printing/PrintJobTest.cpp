// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include "PdfTools.h"
#include "PrintingTestSupport.h"
#include "printing/ParallelPdf.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"

namespace {

// Pages of a PDF the PDF printer wrote (its page objects).
int pdfPageCount(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(bytes).count(page));
}

TEST(PrintJob, ThePdfPrinterWritesEveryCopyAsPages)
{
    struct Case {
        const char *name;
        int pages, copies;
        bool collate;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"one copy", 3, 1, true, {1, 2, 3}},
        {"collated copies", 3, 2, true, {1, 2, 3, 1, 2, 3}},
        {"uncollated copies", 2, 3, false, {1, 1, 1, 2, 2, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintingFixtureState state;
        GetAppDevMode()->copies = c.copies;
        GetAppDevMode()->collate = c.collate;
        CPrintDCEX dc;
        std::vector<int> order;
        ASSERT_TRUE(PrintPages(dc, QStringLiteral("doc"), c.pages, [&](QPainter &p, int page) {
            order.push_back(page);
            dc.DrawText(QString::number(page), QRect(100, 100, 500, 100), DT_LEFT);
        }));
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(pdfPageCount(state.pdfFile()), c.pages * c.copies);
    }
}

TEST(PrintJob, NoPdfFileChosenCancelsThePrintout)
{
    PrintingFixtureState state;
    CPrinterDefaults::SetPdfFileHook([](const QString &) { return QString(); });
    CPrintDCEX dc;
    int drawn = 0;
    EXPECT_FALSE(PrintPages(dc, QStringLiteral("doc"), 2, [&](QPainter &, int) { ++drawn; }));
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(QFile::exists(state.pdfFile()));
}

// The user picked A3 横 in the set-up dialog: an official form's context
// still prints on the paper its layout is drawn for, in one piece and when
// a long printout is drawn in parts; a report on the defaults prints on the
// pick. The pick stays as it was.
TEST(PrintJob, AnOfficialFormKeepsItsPaperOverTheUsersPick)
{
    struct Case {
        const char *name;
        int formPaper, formTurn; // 0: a report on the defaults
        int pages;
        bool inParts;
        std::pair<int, int> points;  // the PDF's page
        std::pair<int, int> nominal; // the context's page, 0.1 mm
    };
    const Case cases[] = {
        {"Schedule 16, A4 portrait, in one piece", 9, 1, 2, false, {595, 842}, {2100, 2970}},
        {"the return, A4 landscape, in parts", 9, 2, 6, true, {842, 595}, {2970, 2100}},
        {"a report on the defaults", 0, 0, 2, false, {1191, 842}, {4200, 2970}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintingFixtureState state;
        CPrinterDefaults *defaults = GetAppDevMode();
        defaults->paperSize = 8;
        defaults->orientation = 2;
        defaults->paperChosen = true;
        CPrintDCEX dc;
        if (c.formPaper != 0)
            EXPECT_TRUE(dc.SetFormPaper(c.formPaper, c.formTurn));
        else
            EXPECT_TRUE(dc.SetPaper(9, 1));
        EXPECT_EQ(std::make_pair(dc.PaperWidth(), dc.PaperHeight()), c.nominal);
        std::atomic<int> drawn{0};
        const PageDrawerFactory drawers = [&drawn](CPrintDCEX &part) -> std::function<void(QPainter &, int)> {
            return [&drawn, &part](QPainter &, int page) {
                part.DrawText(QString::number(page), QRect(100, 100, 500, 100), DT_LEFT);
                ++drawn;
            };
        };
        ParallelPdfOptions parts;
        parts.minPagesPerPart = 2;
        parts.maxParts = 3;
        parts.workDir = state.dir().path();
        if (c.inParts) {
            ASSERT_GE(PdfPartCount(c.pages, parts), 2);
        }
        QString error;
        ASSERT_TRUE(PrintPages(dc, QStringLiteral("doc"), c.pages, drawers, &error, c.inParts ? &parts : nullptr))
            << error.toStdString();
        EXPECT_EQ(drawn.load(), c.pages);
        const QSizeF points = PdfPageSizePoints(state.pdfFile());
        EXPECT_EQ(std::make_pair(qRound(points.width()), qRound(points.height())), c.points);
        EXPECT_EQ(defaults->paperSize, 8);
        EXPECT_EQ(defaults->orientation, 2);
        EXPECT_TRUE(defaults->paperChosen);
    }
}

} // namespace

// A page's 10 MB compression buffers, once freed, stay in the heap for the
// next page instead of going back to the system.
TEST(PrintJob, PageBuffersStayInTheHeap)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the GNU C library's own allocator only";
#else
    KeepPrintBuffersInHeap();
    constexpr size_t kBuffer = 10000000;
    for (int page = 0; page < 2; ++page) {
        char *in = static_cast<char *>(std::malloc(kBuffer));
        char *out = static_cast<char *>(std::malloc(kBuffer));
        ASSERT_TRUE(in && out);
        std::memset(in, 1, kBuffer);
        std::memset(out, 2, kBuffer);
        std::free(out);
        std::free(in);
        EXPECT_GE(mallinfo2().fordblks, 2 * kBuffer) << "page " << page;
    }
#endif
}
