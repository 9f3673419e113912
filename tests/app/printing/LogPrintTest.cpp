// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QPainter>

#include "../../printing/PrintingTestSupport.h"
#include "app/LogDialog.h"
#include "printing/PrintHelpers.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"

namespace {

// Checks the log list's page layout and the paper set-up without a printer: a painter on a
// recording surface keeps the texts and lines drawn, and the tests compare them with fixed
// coordinates. Lengths are in tenths of a millimetre, so 15 mm reads as 150.
TEST(LogPrint, APageOfTheLogListDrawsThroughThePrintingContext)
{
    PrintingFixtureState state;
    CLogDialog dlg;
    CPrintDCEX dc;
    dc.SetClock(FixedClock);
    dc.SetPaper(9, 1);
    CRecordingSurface surface;
    QPainter painter(&surface);
    dc.PrepareDC(&painter, false);
    dlg.PrintRows(dc, painter, 1);
    // The list is drawn from 15 mm off the paper's corner.
    EXPECT_EQ(dc.ViewportOrigin(), QPoint(150, 150));
    const auto &texts = surface.texts();
    // Stops the test here when texts are short, because the checks below index up to texts[7].
    ASSERT_GE(texts.size(), 8u);
    EXPECT_EQ(texts[0].text, QStringLiteral("ログデータ 一覧"));
    EXPECT_EQ(texts[0].rect, QRect(0, 100, 1920, 100));
    EXPECT_TRUE(texts[0].bold);
    // At 254 units to the inch, 14 × 254 / 72 is 49.4, kept as 49.
    EXPECT_EQ(texts[0].height, 49); // 14 points
    EXPECT_EQ(texts[1].text, QStringLiteral("メニュー"));
    EXPECT_EQ(texts[1].rect, QRect(50, 250, 190, 50));
    EXPECT_EQ(texts[7].text, QStringLiteral("コメント"));
    EXPECT_EQ(texts[7].rect, QRect(1050, 250, 900, 50));
    ASSERT_FALSE(surface.shapes().empty());
    // The header cells span 250 to 300, so the rule lies 2 units above their lower edge.
    EXPECT_EQ(surface.shapes()[0].line, QLineF(20, 298, 1960, 298));
    // The header with the company closes the page.
    EXPECT_TRUE(texts.back().text.contains(QStringLiteral("年")));
    EXPECT_EQ(dlg.PrintPageCount(), 1);
}

TEST(LogPrint, InitPrinterPaperSizeTurnsThePrinterAndMeasuresThePaper)
{
    PrintingFixtureState state;
    CPrintDCEX dc;
    InitPrinterPaperSize(&dc, true);
    EXPECT_EQ(GetAppDevMode()->orientation, 2);
    EXPECT_EQ(dc.PaperWidth(), 2970);
    EXPECT_EQ(dc.PaperHeight(), 2100);
    // Reuses the same context, so the landscape set above must be undone.
    InitPrinterPaperSize(&dc, false);
    EXPECT_EQ(dc.PaperWidth(), 2100);
}

} // namespace
