// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QComboBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

#include "PrintingTestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/DllPrintDialog.h"
#include "printing/FontFaces.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintHelpers.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "session/AppData.h"

namespace {

// Gives each test a known company, code 12 with a Japanese name, and a known font face. The
// company record is global, so SetUp keeps a copy and TearDown puts it back for the tests that
// follow.
class PrintDCEXTest : public testing::Test {
protected:
    void SetUp() override
    {
        CompanyInfo &info = AppData().m_companyInfo;
        m_savedInfo = info;
        info.companyCode = 12;
        // The record holds the name as Shift_JIS bytes, here 5 characters in 10 bytes. Clearing
        // the whole array first ends the text with a zero byte and removes the rest of any longer
        // name.
        const QByteArray name = sjis::encode(QStringLiteral("テスト商事"));
        std::memset(info.companyName, 0, sizeof info.companyName);
        std::memcpy(info.companyName, name.constData(), size_t(name.size()));
        AppData().m_strFontFace = QStringLiteral("ＭＳ 明朝");
    }
    void TearDown() override { AppData().m_companyInfo = m_savedInfo; }

    // The key is the report number followed by the suffix, so "_Date2" for report 0 becomes
    // "0_Date2" and "_MaginL" for report 30260 becomes "30260_MaginL". The tests write their keys
    // before they set up the print context that is to use them.
    void writeKey(const char *suffix, int value, int report = 0)
    {
        CProfile().WriteProfileInt(QStringLiteral("PrintInit"), QString::number(report) + QLatin1String(suffix), value);
    }

    // As a member it is in place before SetUp runs and lasts until after TearDown.
    PrintingFixtureState m_state;
    CompanyInfo m_savedInfo{};
};

// The texts one page's header and footer leave on a recording page.
std::vector<CRecordingSurface::Text> headerFooter(int page)
{
    // A new context for each call lets the caller change keys between two calls and see the new
    // settings.
    CPrintDCEX dc;
    dc.SetClock(FixedClock);
    dc.SetPaper(9, 1);
    CRecordingSurface surface;
    // The painter is declared after the surface and so is destroyed first; a painter must not
    // outlive the device it paints on.
    QPainter painter(&surface);
    const QFont before = painter.font();
    dc.PrepareDC(&painter, false);
    dc.PrintHeaderFooter(page);
    EXPECT_EQ(painter.font(), before) << "no context font stays selected";
    return surface.texts();
}

TEST_F(PrintDCEXTest, WithoutKeysTheHeaderShowsCodeAndNameAndTheFooterTheEraDate)
{
    const auto texts = headerFooter(1);
    // The header is drawn before the footer, so index 0 is the company line and index 1 the date.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("12 テスト商事"));
    EXPECT_TRUE(texts[0].textOut);
    EXPECT_EQ(texts[0].rect.topLeft(), QPoint(30, 10));
    // Heights are points turned into tenths of a millimetre by MulDiv(points * 10, 25, 72): 9
    // points give 31.25, rounded to 31, and 7 points give 24.3, rounded to 24.
    EXPECT_EQ(texts[0].height, 31); // 9 points in 0.1 mm
    // The space after the day stays even when no time part follows it.
    EXPECT_EQ(texts[1].text, QStringLiteral("令和 6年 3月 5日 "));
    EXPECT_EQ(texts[1].height, 24); // 7 points
    EXPECT_EQ(texts[1].flags, unsigned(DT_LEFT));
    EXPECT_EQ(texts[1].rect.left(), 30);
    // The rectangle is checked by its edges: the date's box ends at 1870 across and 2770 down on a
    // page of 2100 by 2970.
    EXPECT_EQ(texts[1].rect.left() + texts[1].rect.width(), 2100 - 230);
    EXPECT_EQ(texts[1].rect.top() + texts[1].rect.height(), 2970 - 200);

    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    // The margins fall back to 10 on every side when no key sets them.
    EXPECT_EQ(dc.settings().marginLeft, 10);
    EXPECT_EQ(dc.settings().marginTop, 10);
    EXPECT_EQ(dc.settings().marginRight, 10);
    EXPECT_EQ(dc.settings().marginBottom, 10);
}

TEST_F(PrintDCEXTest, DateStylesAndTimeParts)
{
    struct Case {
        const char *name;
        int style, hour, minute, second;
        QString expected;
    };
    // Styles 0 and 1 pad single digits with a space, as in " 8時", while style 2 pads with zeros
    // and has no separators, so 8:04:09 on 5 March 2024 becomes 20240305080409. Each time part has
    // its own flag and can be left out alone.
    const Case cases[] = {
        {"era with hour", 0, 1, 0, 0, QStringLiteral("令和 6年 3月 5日  8時")},
        {"era with all", 0, 1, 1, 1, QStringLiteral("令和 6年 3月 5日  8時 4分 9秒")},
        {"western padded", 1, 0, 0, 0, QStringLiteral("2024年 3月 5日 ")},
        {"western with minute and second", 1, 0, 1, 1, QStringLiteral("2024年 3月 5日  4分 9秒")},
        {"digits only", 2, 0, 0, 0, QStringLiteral("20240305")},
        {"digits hour minute", 2, 1, 1, 0, QStringLiteral("202403050804")},
        {"fourteen digits", 2, 1, 1, 1, QStringLiteral("20240305080409")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All four keys are written on every pass, so no case inherits a value from the one
        // before.
        writeKey("_Date2", c.style);
        writeKey("_Time1", c.hour);
        writeKey("_Time2", c.minute);
        writeKey("_Time3", c.second);
        const auto texts = headerFooter(1);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].text, c.expected);
    }
}

TEST_F(PrintDCEXTest, PageNumberStylesPositionsAndFirstNumber)
{
    struct Case {
        int style, position, first, page;
        QString expected;
        unsigned flags;
    };
    // The number shown is first + page - 1, so page 3 with a first number of 5 prints 7. Styles 5
    // and -1 lie outside the known range and fall back to the dashes of style 0. Position 0
    // centres the text and 1 puts it at the right.
    const Case cases[] = {
        {1, 0, 1, 2, QStringLiteral("2ﾍﾟｰｼﾞ"), DT_CENTER}, {2, 1, 1, 3, QStringLiteral("3頁"), DT_RIGHT},
        {3, 0, 1, 1, QStringLiteral("No.1"), DT_CENTER},   {4, 0, 1, 1, QStringLiteral("Page 1"), DT_CENTER},
        {0, 0, 1, 1, QStringLiteral("- 1 -"), DT_CENTER},  {5, 0, 1, 1, QStringLiteral("- 1 -"), DT_CENTER},
        {-1, 0, 1, 1, QStringLiteral("- 1 -"), DT_CENTER}, {0, 0, 5, 1, QStringLiteral("- 5 -"), DT_CENTER},
        {4, 1, 5, 3, QStringLiteral("Page 7"), DT_RIGHT},
    };
    // Page numbers are off unless this key is set. Date, name and code are switched off so that
    // the page number is the only text left on the surface.
    writeKey("_PageCheck", 1);
    writeKey("_Date", 0);
    writeKey("_CanpName", 0);
    writeKey("_CanpNo", 0);
    for (const Case &c : cases) {
        // Several cases expect the same "- 1 -", so the style is added to tell them apart in a
        // failure message.
        SCOPED_TRACE(c.expected.toStdString() + " style " + std::to_string(c.style));
        writeKey("_PageY", c.style);
        writeKey("_PageX", c.position);
        writeKey("_PageNo", c.first);
        const auto texts = headerFooter(c.page);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.expected);
        EXPECT_EQ(texts[0].flags, c.flags);
        EXPECT_EQ(texts[0].rect.left(), 0);
        // The box starts at the left edge and is 1900 wide, so centring and right alignment both
        // refer to that width and not to the full 2100.
        EXPECT_EQ(texts[0].rect.width(), 2100 - 200);
        EXPECT_EQ(texts[0].height, 31);
    }
}

TEST_F(PrintDCEXTest, HeaderItemsFollowTheirFlags)
{
    struct Case {
        int code, name;
        QString expected; // empty: no header
    };
    // The code carries its separating space even when no name follows. With both flags off nothing
    // at all is drawn, not even an empty text.
    const Case cases[] = {
        {1, 0, QStringLiteral("12 ")},
        {0, 1, QStringLiteral("テスト商事")},
        {0, 0, QString()},
    };
    // Without the date the surface holds the header alone, so an empty list proves that no header
    // was drawn.
    writeKey("_Date", 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        writeKey("_CanpNo", c.code);
        writeKey("_CanpName", c.name);
        const auto texts = headerFooter(1);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, c.expected);
        }
    }
}

TEST_F(PrintDCEXTest, EraDateAcrossTheEraChange)
{
    CPrintDCEX dc;
    // 30 April 2019 is the last day of Heisei, year 2019 - 1988 = 31, and the next day opens
    // Reiwa, year 2019 - 2018 = 1. The first year is written as the digit 1.
    dc.SetClock([] { return QDateTime(QDate(2019, 4, 30), QTime(0, 0)); });
    dc.SetPaper(9, 1);
    CRecordingSurface surface;
    QPainter painter(&surface);
    dc.PrepareDC(&painter, false);
    dc.PrintHeaderFooter(1);
    // The same context is used again, so the date must be taken from the clock at each print and
    // not kept from the first one.
    dc.SetClock([] { return QDateTime(QDate(2019, 5, 1), QTime(0, 0)); });
    dc.PrintHeaderFooter(1);
    ASSERT_EQ(surface.texts().size(), 4u);
    // Each call leaves a header and a footer, so the two dates are texts 1 and 3.
    EXPECT_EQ(surface.texts()[1].text, QStringLiteral("平成31年 4月30日 "));
    EXPECT_EQ(surface.texts()[3].text, QStringLiteral("令和 1年 5月 1日 "));
}

TEST_F(PrintDCEXTest, SetPaperPutsANewPairIntoThePrinterDefaultsOnce)
{
    CPrinterDefaults *defaults = GetAppDevMode();
    CPrintDCEX dc;
    EXPECT_TRUE(dc.SetPaper(9, 2));
    EXPECT_EQ(defaults->paperSize, 9);
    EXPECT_EQ(defaults->orientation, 2);
    // Landscape swaps the sides of A4: 297 by 210 millimetres, counted in tenths.
    EXPECT_EQ(dc.PaperWidth(), 2970);
    EXPECT_EQ(dc.PaperHeight(), 2100);
    EXPECT_EQ(dc.settings().orientation, 2);

    // A paper the defaults hold survives the same pair; one the user did
    // not pick is replaced by a new pair below.
    defaults->paperSize = 8;
    // Collate serves as a marker. Asking for the same pair leaves the defaults untouched and it
    // stays false; a new pair sets them afresh and it is true again further down.
    defaults->collate = false;
    EXPECT_TRUE(dc.SetPaper(9, 2));
    EXPECT_EQ(defaults->paperSize, 8);
    EXPECT_FALSE(defaults->collate);
    // The width follows the paper in the defaults, not the A4 that was asked for.
    EXPECT_EQ(dc.PaperWidth(), 4200); // A3 landscape measured

    // 0 keeps the requested paper; a new orientation is a new pair.
    EXPECT_TRUE(dc.SetPaper(0, 1));
    EXPECT_EQ(dc.RequestedPaper(), 9);
    EXPECT_EQ(dc.RequestedOrientation(), 1);
    EXPECT_EQ(defaults->paperSize, 9);
    EXPECT_EQ(defaults->orientation, 1);
    EXPECT_TRUE(defaults->collate);
    EXPECT_EQ(dc.PaperWidth(), 2100);

    // A paper the defaults do not know is reported, not pretended.
    CPrintDCEX other;
    // The return value is the caller's only sign that the paper has no known size.
    EXPECT_FALSE(other.SetPaper(999, 1));
}

// A paper or orientation changed in the set-up dialog is the user's: no
// report asking for its own, when it opens (a new context's pairs), prints
// (a new pair on the same context) or turns the printer for its layout,
// replaces it; only picking again does. Confirmed unchanged, the paper
// stays the reports' to set.
TEST_F(PrintDCEXTest, APaperPickedInTheSetUpDialogOutranksWhatReportsAskFor)
{
    // The set-up dialog of a report, answered through its controls.
    auto setUp = [](int paper, bool landscape) {
        // The hook stands in for showing the dialog and works its real controls, so the dialog's
        // own reading of them is tested as well. A paper of 0 means that nothing is touched before
        // OK is pressed.
        CDllPrintDialog::SetRunHook([paper, landscape](CDllPrintDialog &dlg) {
            if (paper != 0) {
                auto *papers = dlg.Control<QComboBox>(1137);
                // The list is searched by the paper code stored with each entry, since its
                // position in the list says nothing about the code.
                papers->setCurrentIndex(papers->findData(paper));
                dlg.Control<QRadioButton>(landscape ? 1057 : 1056)->click();
            }
            dlg.Control<QPushButton>(1)->click();
            return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
        CPrintDCEX dc;
        dc.SetPaper(9, 2);
        EXPECT_EQ(dc.PrinterSetup(1), IDOK);
        // Asks again for the pair the report wanted before the dialog, which must not undo what
        // was just picked.
        dc.SetPaper(dc.RequestedPaper(), dc.RequestedOrientation());
        // The hook is shared by all dialogs, so it is cleared before the next one can pick it up.
        CDllPrintDialog::SetRunHook({});
    };
    CPrinterDefaults *defaults = GetAppDevMode();
    struct Paper {
        int code, orientation, width, height;
    };
    // Whatever the reports ask for, the defaults end on want.
    auto reportsAsk = [&](Paper want) {
        CPrintDCEX screen;
        screen.SetPaper(9, 1);
        screen.SetPaper(9, 2);
        EXPECT_EQ(screen.PaperWidth(), want.width);
        EXPECT_EQ(screen.PaperHeight(), want.height);
        screen.SetPaper(9, 1);
        // Asks for the orientation opposite to the picked one: a landscape pick passes false, a
        // portrait pick true. Asking for the same one would pass even if the pick had been
        // overwritten.
        InitPrinterPaperSize(&screen, want.orientation != 2);
        EXPECT_EQ(defaults->paperSize, want.code);
        EXPECT_EQ(defaults->orientation, want.orientation);
        EXPECT_EQ(screen.PaperWidth(), want.width);
        EXPECT_EQ(screen.PaperHeight(), want.height);
        EXPECT_TRUE(defaults->collate);
    };

    // Confirmed without a change: the reports still set the paper.
    setUp(0, false);
    CPrintDCEX portrait;
    portrait.SetPaper(9, 1);
    EXPECT_EQ(defaults->orientation, 1);
    InitPrinterPaperSize(&portrait, true);
    EXPECT_EQ(defaults->orientation, 2);

    setUp(8, true);
    {
        SCOPED_TRACE("A3 landscape picked");
        reportsAsk({8, 2, 4200, 2970});
    }
    // Confirming without a change must not cancel the earlier pick, so A3 landscape is expected
    // once more.
    setUp(0, false);
    {
        SCOPED_TRACE("confirmed again unchanged");
        reportsAsk({8, 2, 4200, 2970});
    }
    // A new pick is the one thing that replaces the old one, even if it is the paper that reports
    // ask for anyway.
    setUp(9, false);
    {
        SCOPED_TRACE("A4 portrait picked");
        reportsAsk({9, 1, 2100, 2970});
    }
}

TEST_F(PrintDCEXTest, OnlyTheDetailStatementHasItsOwnSettings)
{
    // Two different margins show which key was used: 15 belongs to report 30260 and 12 to the
    // common number 0.
    writeKey("_MaginL", 15, 30260);
    writeKey("_MaginL", 12, 0);
    CPrintDCEX detail;
    // The report number is set before SetPaper, so that the settings are those of this report.
    detail.SetReportNo(30260);
    detail.SetPaper(9, 1);
    EXPECT_EQ(detail.settings().marginLeft, 15);
    CPrintDCEX other;
    other.SetPaper(9, 1);
    EXPECT_EQ(other.settings().marginLeft, 12);
}

TEST_F(PrintDCEXTest, PrepareDCOnAnA4PdfPutsTheOriginHalfAMillimetreInsideTheMargins)
{
    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    QPrinter printer(QPrinter::HighResolution);
    // The printer takes its paper from the defaults that SetPaper has just filled, so the page is
    // A4 portrait.
    ASSERT_TRUE(GetAppDevMode()->ConfigurePrinter(printer));
    printer.setOutputFileName(m_state.pdfFile());
    QPainter painter(&printer);
    dc.PrepareDC(&painter, false);
    const double dpi = printer.resolution();
    const QPointF origin = painter.transform().map(QPointF(0, 0));
    // Device pixels divided by the resolution give inches, and times 25.4 millimetres. The margin
    // of 10 less half a millimetre gives 9.5; at 1200 dpi that is 448.8 pixels, and rounding to
    // 449 stays well within the tolerance.
    EXPECT_NEAR(origin.x() / dpi * 25.4, 9.5, 0.03);
    EXPECT_NEAR(origin.y() / dpi * 25.4, 9.5, 0.03);
    // 2100 logical units span the paper's width.
    const QPointF right = painter.transform().map(QPointF(2100, 0));
    // The origin is subtracted because the right end is shifted by the margin as well; only the
    // distance tells the scale.
    EXPECT_NEAR((right.x() - origin.x()) / dpi * 25.4, 210.0, 0.1);
    EXPECT_DOUBLE_EQ(dc.HScale(), 1.0);

    // A fixed form's origin is measured from the paper's corner.
    dc.SetFormOrigin(150, 150);
    const QPointF form = painter.transform().map(QPointF(0, 0));
    EXPECT_NEAR(form.x() / dpi * 25.4, 15.0, 0.03);
    EXPECT_NEAR(form.y() / dpi * 25.4, 15.0, 0.03);
    painter.end();
}

TEST_F(PrintDCEXTest, SetFormOriginBeforePrepareDCDoesNothing)
{
    CPrintDCEX dc;
    dc.SetFormOrigin(150, 150);
    // With no page prepared the call is ignored and the origin keeps its starting value of 50 by
    // 50.
    EXPECT_EQ(dc.ViewportOrigin(), QPoint(50, 50));
}

TEST_F(PrintDCEXTest, SetFontReturnsTheReplacedSizeAndReleaseRestoresThePainterFont)
{
    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    CRecordingSurface surface;
    QPainter painter(&surface);
    const QFont before = painter.font();
    dc.PrepareDC(&painter, false);
    // The first call returns 12, which is also its own size. The second call, asking for 9 and
    // getting 12, is the one that shows that the replaced size is returned.
    EXPECT_FLOAT_EQ(dc.SetFont(12, QStringLiteral("ＭＳ ゴシック"), false, true), 12.0f);
    EXPECT_EQ(painter.font().pixelSize(), 42); // MulDiv(120, 25, 72)
    EXPECT_TRUE(painter.font().bold());
    EXPECT_TRUE(painter.font().families().contains(QStringLiteral("IPAexGothic")));
    EXPECT_FLOAT_EQ(dc.SetFont(9, QStringLiteral("ＭＳ 明朝"), true, false), 12.0f);
    EXPECT_TRUE(painter.font().underline());
    // One release after two SetFont calls brings back the painter's original font, not the 12
    // point one set in between.
    dc.ReleaseFont();
    EXPECT_EQ(painter.font(), before);
}

// The width a font gives a text, as the fitting measures it.
double advance(const CRecordingSurface::Text &t, const QString &face)
{
    // The font is rebuilt from the height and stretch that were recorded, so the width is that of
    // the text as it was really drawn.
    const QFont f = MakePrintFont(face, t.height, 400, false, t.stretch);
    return QFontMetricsF(f).horizontalAdvance(t.text);
}

TEST_F(PrintDCEXTest, DrawTextFitShrinksThenCondensesUntilTheTextFits)
{
    const QString face = QStringLiteral("ＭＳ 明朝");
    struct Case {
        const char *name;
        QString text;
        int size;
        QRect box;
        bool drawn;
    };
    // The first three cases must draw: one has room to spare, one is limited by its width and one
    // by its height. The others must draw nothing, because the text is empty, the start size is
    // already too small, or the box of 3 by 3 has no room at any size.
    const Case cases[] = {
        {"fits at the start size", QStringLiteral("ABC"), 10, QRect(0, 0, 1000, 100), true},
        {"shrinks in a narrow box", QStringLiteral("減価償却資産の明細"), 10, QRect(0, 0, 150, 100), true},
        {"shrinks in a low box", QStringLiteral("減価償却"), 10, QRect(0, 0, 1000, 20), true},
        {"empty text", QString(), 10, QRect(0, 0, 1000, 100), false},
        {"start size 2", QStringLiteral("ABC"), 2, QRect(0, 0, 1000, 100), false},
        {"no size fits", QStringLiteral("減価償却資産"), 10, QRect(0, 0, 3, 3), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CPrintDCEX dc;
        dc.SetPaper(9, 1);
        CRecordingSurface surface;
        QPainter painter(&surface);
        dc.PrepareDC(&painter, false);
        const QFont before = painter.font();
        const int result = dc.DrawTextFit(c.text, DT_LEFT, face, c.size, c.box);
        // The font used for fitting must not stay selected, whether or not anything was drawn.
        EXPECT_EQ(painter.font(), before);
        if (!c.drawn) {
            // A result of 0 means that nothing was drawn, and the empty surface confirms it.
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(surface.texts().empty());
            continue;
        }
        ASSERT_EQ(surface.texts().size(), 1u);
        const auto &t = surface.texts()[0];
        EXPECT_GT(result, 0);
        EXPECT_EQ(t.rect, c.box);
        EXPECT_LE(t.height, 35); // 10 points at most
        // The text must stay more than one unit narrower than the box, so an exact fit is not
        // enough.
        EXPECT_LT(advance(t, face) + 1, c.box.width());
        // Only the roomy box shows that nothing is shrunk without need: 10 points stay at 35 with
        // a stretch of 100. For tight boxes the exact height depends on the font, so just the
        // limits are checked.
        if (c.box.width() >= 1000 && c.box.height() >= 100) {
            EXPECT_EQ(t.height, 35);
            EXPECT_EQ(t.stretch, 100);
        }
    }
}

TEST_F(PrintDCEXTest, DrawTextFitWithoutAFaceStartsFromThePainterFont)
{
    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    CRecordingSurface surface;
    QPainter painter(&surface);
    dc.PrepareDC(&painter, false);
    // With no face and a size of 0 the fitting has only the painter's font to start from, so its
    // height of 40 is the value to expect.
    QFont f = MakePrintFont(QStringLiteral("ＭＳ 明朝"), 40, 400, false);
    painter.setFont(f);
    EXPECT_GT(dc.DrawTextFit(QStringLiteral("資産"), DT_LEFT, QString(), 0, QRect(0, 0, 1000, 100)), 0);
    // The box is 25 high, lower than the font's 40, so the second text must come out smaller
    // although there is plenty of width.
    EXPECT_GT(dc.DrawTextFit(QStringLiteral("資産"), DT_LEFT, QString(), 0, QRect(0, 0, 1000, 25)), 0);
    ASSERT_EQ(surface.texts().size(), 2u);
    EXPECT_EQ(surface.texts()[0].height, 40);
    EXPECT_LT(surface.texts()[1].height, 40);
    EXPECT_GT(surface.texts()[1].height, 2);
    // The painter keeps the font it was given, even after the second call had to shrink the text.
    EXPECT_EQ(painter.font(), f);
}

TEST(PrintFontFaces, WindowsFacesMapToInstalledJapaneseFamilies)
{
    // The rebuilt print family comes first, the installed faces it was made
    // from stand behind it.
    PrintingTestApp();
    struct Case {
        const char16_t *face;
        const char *first;
        const char *installed;
    };
    // The proportional faces share the families of the fixed ones, and an empty face falls back to
    // the Mincho pair.
    const Case cases[] = {
        {u"ＭＳ 明朝", "Tavro Print Mincho", "IPAexMincho"},      {u"ＭＳ Ｐ明朝", "Tavro Print Mincho", "IPAexMincho"},
        {u"ＭＳ ゴシック", "Tavro Print Gothic", "IPAexGothic"},   {u"ＭＳ Ｐゴシック", "Tavro Print Gothic", "IPAexGothic"},
        {u"MS UI Gothic", "Tavro Print Gothic", "IPAexGothic"}, {u"", "Tavro Print Mincho", "IPAexMincho"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.face).toStdString());
        const QStringList families = FontFamiliesForFace(QString::fromUtf16(c.face));
        EXPECT_EQ(families.value(0), QLatin1String(c.first));
        EXPECT_EQ(families.value(1), QLatin1String(c.installed));
    }
    // A face that is not in the table is kept as the first family, so an installed font of that
    // name can still be used.
    EXPECT_EQ(FontFamiliesForFace(QStringLiteral("Foo")).value(0), QStringLiteral("Foo"));
}

TEST(PaperCodes, CodesAndPageSizesRoundTrip)
{
    // Each code must lead to a page size of its own; if two codes shared one, the way back would
    // return the wrong code for one of them.
    for (int code : {1, 5, 8, 9, 11, 12, 13}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(PageSizeToPaperCode(PaperCodeToPageSize(code)), code);
    }
    EXPECT_EQ(PaperCodeToPageSize(9).id(), QPageSize::A4);
    // A code of 0 names no paper and gives an invalid page size rather than a default one.
    EXPECT_FALSE(PaperCodeToPageSize(0).isValid());
    // The quotient is rounded to the nearest whole number on both sides of zero: 31.25 gives 31
    // and -31.25 gives -31. A half goes up, so 1 * 1 / 2 gives 1 where plain integer division
    // would give 0.
    EXPECT_EQ(MulDiv(90, 25, 72), 31);
    EXPECT_EQ(MulDiv(-90, 25, 72), -31);
    EXPECT_EQ(MulDiv(1, 1, 2), 1);
}

} // namespace
