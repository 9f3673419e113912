// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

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
