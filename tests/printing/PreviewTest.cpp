// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <utility>

#include <QGraphicsView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QScrollBar>

#include "PrintingTestSupport.h"
#include "printing/PageImageSource.h"
#include "printing/PreviewSub.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "printing/TVROutputBeppyou16PreviewView.h"

namespace {

// A report of `pages` distinct pages printed `copies` times each.
class FakeSource : public CPageImageSource {
public:
    FakeSource(int pages, int copies) : m_pages(pages), m_copies(copies) {}
    QSize PreviewPageSize() override { return m_size; }
    void DrawPreviewPage(QPainter &p, int page) override
    {
        // Records each request in order, so a test can tell whether a paint reached the source and
        // for which page.
        asked.push_back(page);
        p.drawText(QRect(100, 100, 1000, 100), QString::number(page));
    }
    // The view counts pages over all copies: 3 pages in 2 copies make 6.
    int PreviewMaxPage() override { return m_pages * m_copies; }
    int PreviewCopies() override { return m_copies; }
    void PreviewZoomChanged(int level) override { levels.push_back(level); }

    std::vector<int> asked;
    std::vector<int> levels;
    QSize m_size{2100, 2970};

private:
    int m_pages, m_copies;
};

TEST(PageImagePreview, CopiesRepeatTheDistinctPages)
{
    PrintingTestApp();
    struct Case {
        int pages, copies;
        std::vector<int> expected;
    };
    // With 3 pages in 2 copies the view steps through pages 1 to 6, and page 4 shows source page 1
    // again. The copies come as whole sets, not as each page repeated.
    const Case cases[] = {
        {3, 2, {1, 2, 3, 1, 2, 3}},
        {2, 1, {1, 2}},
        {1, 3, {1, 1, 1}},
        {2, 3, {1, 2, 1, 2, 1, 2}},
    };
    for (const Case &c : cases) {
        FakeSource source(c.pages, c.copies);
        CTVROutputBeppyou16PreviewView view(&source);
        std::vector<int> shown;
        // The page is read before the step, so the last pass sends one "next" too many. For 3
        // pages in 2 copies the sixth command arrives on page 6 and must leave the view there.
        for (size_t i = 0; i < c.expected.size(); ++i) {
            shown.push_back(view.SourcePage());
            view.OnCommand(58114);
        }
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(view.currentPage(), c.pages * c.copies) << "next stops at the last page";
        EXPECT_FALSE(view.IsCommandEnabled(58114));
        // Each case has at least two pages counting copies, so on the last page there is one to go
        // back to.
        EXPECT_TRUE(view.IsCommandEnabled(58115));
    }
    // More copies than pages still shows a page (no division by zero).
    struct Odd : FakeSource {
        // One page in all with three copies: a whole-number division 1 / 3 gives 0 distinct pages,
        // which must not be used as a divisor.
        Odd() : FakeSource(1, 1) {}
        int PreviewMaxPage() override { return 1; }
        int PreviewCopies() override { return 3; }
    } odd;
    CTVROutputBeppyou16PreviewView view(&odd);
    EXPECT_EQ(view.SourcePage(), 1);
}

TEST(PageImagePreview, LevelsClampAndEveryChangeIsReported)
{
    PrintingTestApp();
    FakeSource source(1, 1);
    CTVROutputBeppyou16PreviewView view(&source);
    EXPECT_EQ(view.zoomLevel(), 0);
    EXPECT_FALSE(view.IsCommandEnabled(58118));
    // Zooming out at the lowest level must leave it at 0 instead of going negative.
    view.OnCommand(58118);
    EXPECT_EQ(view.zoomLevel(), 0);
    for (int i = 0; i < 6; ++i)
        view.OnCommand(58117);
    EXPECT_EQ(view.zoomLevel(), 4);
    EXPECT_FALSE(view.IsCommandEnabled(58117));
    // Seven entries stand against seven commands: the zoom out that stays at 0, then 1 to 4, then
    // two more steps held at 4. A step that changes nothing at the top is still reported.
    EXPECT_EQ(source.levels, (std::vector<int>{0, 1, 2, 3, 4, 4, 4}));
    // A level set directly is clamped like one reached by commands: -1 becomes 0 and 7 becomes 4.
    view.SetZoom(-1);
    EXPECT_EQ(view.zoomLevel(), 0);
    view.SetZoom(7);
    EXPECT_EQ(view.zoomLevel(), 4);
    EXPECT_FALSE(view.IsCommandEnabled(58113));
    // Each level adds 15 to the 25 percent of level 0, so level 4 is 25 + 4 * 15 = 85.
    const int percents[] = {25, 40, 55, 70, 85};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(CTVROutputBeppyou16PreviewView::ZoomPercent(level), percents[level]);
}

TEST(PageImagePreview, ASmallPageIsCentredAtTheTopWithNothingToScroll)
{
    PrintingTestApp();
    FakeSource source(1, 1);
    // At level 0 the page is drawn at 25 percent, so 400 by 300 becomes 100 by 75, which fits well
    // inside the 800 by 600 view.
    source.m_size = QSize(400, 300);
    CTVROutputBeppyou16PreviewView view(&source);
    view.resize(800, 600);
    view.show();
    view.pane()->UpdateScrollBars();
    const QRect page = view.pane()->pageRect();
    EXPECT_EQ(page.size(), QSize(100, 75));
    EXPECT_EQ(page.top(), 0);
    EXPECT_EQ(page.left(), (view.pane()->viewport()->width() - 100) / 2);
    EXPECT_EQ(view.pane()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.pane()->horizontalScrollBar()->maximum(), 0);
    // A painted pane asks for the current page.
    view.pane()->viewport()->grab();
    EXPECT_FALSE(source.asked.empty());
    EXPECT_EQ(source.asked.back(), 1);
    // An empty page size shows nothing.
    source.m_size = QSize(0, 0);
    // Forgetting the earlier requests makes the last check count only the paint that follows the
    // change of size.
    source.asked.clear();
    view.pane()->viewport()->grab();
    EXPECT_TRUE(source.asked.empty());
}

TEST(FrameworkPreview, SixZoomStates)
{
    struct Case {
        int state;
        double fit, ratio;
    };
    // State 0 is the fit ratio itself and state 1 lies midway between it and state 2: (0.5 + 1.0)
    // / 2 = 0.75, and with a fit of 1.2, (1.2 + 1.4) / 2 = 1.3. State 2 must therefore stay above
    // a fit that is already larger than 1. States outside 0 to 5 take the nearest end: 6 gives 4.0
    // and -1 the fit.
    const Case cases[] = {
        {0, 0.5, 0.5}, {1, 0.5, 0.75}, {2, 0.5, 1.0}, {3, 0.5, 1.5}, {4, 0.5, 2.5}, {5, 0.5, 4.0},
        {1, 1.2, 1.3}, {2, 1.2, 1.4}, {6, 0.5, 4.0}, {-1, 0.5, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_DOUBLE_EQ(CPreviewViewExORG::ZoomRatio(c.state, c.fit), c.ratio);
    }
}

TEST(FrameworkPreview, ZoomCommandsStepAndAClickInTheLastStateReturnsToTheFirst)
{
    PrintingFixtureState state;
    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    std::vector<int> drawn;
    // The first callback gives the page count and the second draws a page; here it only notes the
    // number, so the order of drawing can be checked.
    CPreviewViewExORG preview(dc, [] { return 2; }, [&](QPainter &, int page) { drawn.push_back(page); });
    preview.resize(800, 600);
    preview.show();
    // Showing the widget may already have drawn pages. Emptying the list leaves just those of the
    // explicit update.
    drawn.clear();
    preview.previewWidget()->updatePreview();
    EXPECT_EQ(preview.pageCount(), 2);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    EXPECT_FALSE(preview.IsCommandEnabled(58118));
    // Five steps reach the last state, so the two extra ones show that it holds there.
    for (int i = 0; i < 7; ++i)
        preview.OnCommand(58117);
    EXPECT_EQ(preview.zoomState(), 5);
    EXPECT_FALSE(preview.IsCommandEnabled(58117));
    EXPECT_DOUBLE_EQ(preview.previewWidget()->zoomFactor(), 4.0);
    preview.OnCommand(58118);
    EXPECT_EQ(preview.zoomState(), 4);
    preview.SetZoomState(5);
    // A click on the page in the last state goes back to the whole page.
    auto *view = preview.previewWidget()->findChild<QGraphicsView *>();
    ASSERT_NE(view, nullptr);
    QWidget *viewport = view->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the new state can be read straight away.
    QCoreApplication::sendEvent(viewport, &press);
    EXPECT_EQ(preview.zoomState(), 0);
    // The bar has no print button.
    EXPECT_EQ(preview.findChild<QObject *>(QStringLiteral("58116")), nullptr);
    preview.OnCommand(58114);
    EXPECT_EQ(preview.currentPage(), 2);
}

TEST(FrameworkPreview, APreviewTakesTheFramesPlaceUntilItIsClosed)
{
    PrintingFixtureState state;
    QMdiSubWindow frame;
    // The frame takes ownership of the label through setWidget. The test keeps the pointer to see
    // that the very same widget comes back after each preview.
    auto *content = new QLabel(QStringLiteral("report"));
    frame.setWidget(content);
    FakeSource source(1, 1);
    auto *preview = new CTVROutputBeppyou16PreviewView(&source);
    ShowPreviewInFrame(&frame, preview);
    EXPECT_EQ(frame.widget(), preview);
    preview->OnCommand(58112); // close
    EXPECT_EQ(frame.widget(), content);

    CPrintDCEX dc;
    // The second round uses the other kind of preview on the same frame, so the first close must
    // have left the frame fit to take another one.
    auto *framework = new CPreviewViewExORG(dc, [] { return 1; }, [](QPainter &, int) {});
    ShowPreviewInFrame(&frame, framework);
    EXPECT_EQ(frame.widget(), framework);
    framework->OnCommand(58112);
    EXPECT_EQ(frame.widget(), content);
    // Deletions queued with deleteLater wait for an event loop, which this test never enters.
    // Carrying them out here lets a closed preview go while its source or print context still
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// With A3 横 picked, the preview of an official form shows the paper its
// layout is drawn for, and that of a report on the defaults the pick.
TEST(FrameworkPreview, AnOfficialFormIsPreviewedOnItsOwnPaper)
{
    struct Case {
        const char *name;
        int formPaper, formTurn; // 0: a report on the defaults
        std::pair<int, int> millimetres;
    };
    // Both cases start from A3 landscape as the picked paper. The form keeps its own A4 landscape,
    // 297 by 210, while the ordinary report asks for A4 landscape too but gets the picked 420 by
    // 297.
    const Case cases[] = {
        {"the return, A4 landscape", 9, 2, {297, 210}},
        {"a report on the defaults", 0, 0, {420, 297}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintingFixtureState state;
        CPrinterDefaults *defaults = GetAppDevMode();
        defaults->paperSize = 8;
        defaults->orientation = 2;
        // Marks the paper as the user's pick. Without it SetPaper would put its own pair into the
        // defaults and the second case would show A4.
        defaults->paperChosen = true;
        CPrintDCEX dc;
        if (c.formPaper != 0)
            dc.SetFormPaper(c.formPaper, c.formTurn);
        else
            dc.SetPaper(9, 2);
        std::pair<int, int> page;
        // The paper is read inside the drawing callback because the painter and its device are
        // only at hand there.
        CPreviewViewExORG preview(dc, [] { return 1; }, [&](QPainter &painter, int) {
            page = {painter.device()->widthMM(), painter.device()->heightMM()};
        });
        preview.resize(800, 600);
        preview.show();
        preview.previewWidget()->updatePreview();
        EXPECT_EQ(page, c.millimetres);
        // A form's own paper belongs to its print context: previewing it must not change the
        // defaults that other reports use.
        EXPECT_EQ(defaults->paperSize, 8);
        EXPECT_EQ(defaults->orientation, 2);
    }
}
