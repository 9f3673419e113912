// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include "PrintingTestSupport.h"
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
