// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PreviewViewExORG.h"

#include <algorithm>

#include <QAction>
#include <QGraphicsView>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "printing/PreviewToolBar.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "printing/TVROutputBeppyou16PreviewView.h"

// Previews a printout by running the report's own drawing callbacks on a QPrinter owned by this
// widget. Tool bar buttons arrive in OnCommand and clicks on the page in eventFilter; both change
// the zoom through SetZoomState, which sets view mode and ratio together. updateActions then
// brings the buttons in line with the zoom state and current page. ShowPreviewInFrame swaps such a
// widget into a frame and undoes the swap when closed is emitted.
CPreviewViewExORG::CPreviewViewExORG(CPrintDCEX &dc, std::function<int()> pageCount,
                                     std::function<void(QPainter &, int)> drawPage, QWidget *parent)
    : QWidget(parent), m_dc(dc), m_pageCount(std::move(pageCount)), m_drawPage(std::move(drawPage)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The printer gets its paper and orientation before the preview widget is built on it.
    m_dc.PrintoutDefaults().ConfigurePrinter(*m_printer);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = CreatePreviewToolBar(this, [this](int id) { OnCommand(id); });
    layout->addWidget(m_toolBar);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    layout->addWidget(m_preview, 1);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        QPainter painter(printer);
        // At least one page is drawn, even when the report counts none or gives no count function.
        const int pages = std::max(1, m_pageCount ? m_pageCount() : 1);
        for (int page = 1; page <= pages; ++page) {
            // The printer already stands on page 1 when painting begins, so only later pages need
            // a break.
            if (page > 1)
                printer->newPage();
            // Repeated for each page, so that an origin or font left over from the page before
            // does not carry on.
            m_dc.PrepareDC(&painter, false);
            if (m_drawPage)
                m_drawPage(painter, page);
        }
    });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &CPreviewViewExORG::updateActions);
    // Mouse presses reach a graphics view through its viewport, so the filter has to sit there and
    // not on the view itself.
    if (auto *view = m_preview->findChild<QGraphicsView *>())
        view->viewport()->installEventFilter(this);
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->fitInView();
    updateActions();
}

CPreviewViewExORG::~CPreviewViewExORG() = default;

// States 1 and 2 are equal steps away from the fitted ratio. A fit of 0.4 gives 0.7 and then 1.0,
// actual size; a fit of 1.2 is already beyond that and goes on to 1.3 and 1.4. Both formulas give
// 1.0 at a fit of exactly 1. The higher states are fixed ratios that ignore fit.
double CPreviewViewExORG::ZoomRatio(int state, double fit)
{
    switch (std::clamp(state, 0, 5)) {
    case 0:
        return fit;
    case 1:
        return fit < 1 ? (1 + fit) / 2 : (3 * fit - 1) / 2;
    case 2:
        return fit < 1 ? 1.0 : 2 * fit - 1;
    case 3:
        return 1.5;
    case 4:
        return 2.5;
    default:
        return 4.0;
    }
}

void CPreviewViewExORG::SetZoomState(int state)
{
    m_nZoomState = std::clamp(state, 0, 5);
    if (m_nZoomState == 0) {
        // m_bTwoPages survives the zoomed states, so coming back to state 0 shows facing pages
        // again if they were on.
        m_preview->setViewMode(m_bTwoPages ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
        m_preview->fitInView();
    } else {
        // Zoomed states show one page; the fitted ratio is measured first.
        m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_preview->fitInView();
        const double fit = m_preview->zoomFactor();
        m_preview->setZoomFactor(ZoomRatio(m_nZoomState, fit));
    }
    updateActions();
}

int CPreviewViewExORG::currentPage() const
{
    return m_preview->currentPage();
}

int CPreviewViewExORG::pageCount() const
{
    return m_preview->pageCount();
}

bool CPreviewViewExORG::IsCommandEnabled(int id) const
{
    switch (id) {
    case 58113:
        return m_nZoomState == 0;
    case 58114:
        return m_preview->currentPage() < m_preview->pageCount();
    case 58115:
        return m_preview->currentPage() > 1;
    case 58117:
        return m_nZoomState < 5;
    case 58118:
        return m_nZoomState > 0;
    default:
        return true;
    }
}

void CPreviewViewExORG::OnCommand(int id)
{
    switch (id) {
    case 58112:
        emit closed();
        return;
    case 58113:
        m_bTwoPages = !m_bTwoPages;
        // The view mode is set only in SetZoomState, so the toggled flag takes effect through this
        // call.
        SetZoomState(0);
        return;
    case 58114:
        m_preview->setCurrentPage(m_preview->currentPage() + 1);
        break;
    case 58115:
        m_preview->setCurrentPage(m_preview->currentPage() - 1);
        break;
    case 58117:
        // Stepping past either end is harmless, as SetZoomState clamps to 0 to 5.
        SetZoomState(m_nZoomState + 1);
        return;
    case 58118:
        SetZoomState(m_nZoomState - 1);
        return;
    default:
        return;
    }
    updateActions();
}

bool CPreviewViewExORG::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the page steps the zoom around: 0 → 1 → … → 5 → 0.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        SetZoomState(m_nZoomState == 5 ? 0 : m_nZoomState + 1);
        // The press is consumed here, so the graphics view does not act on it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CPreviewViewExORG::updateActions()
{
    if (!m_toolBar)
        return;
    // The object name holds the command id that CreatePreviewToolBar stored as a decimal number.
    for (QAction *a : m_toolBar->actions())
        a->setEnabled(IsCommandEnabled(a->objectName().toInt()));
}

void ShowPreviewInFrame(QMdiSubWindow *frame, QWidget *preview)
{
    QWidget *content = frame->widget();
    frame->setWidget(preview);
    // The frame lets go of its old content; it stays the frame's hidden
    // child, so that a frame closed during the preview takes it along (its
    // function keys would otherwise outlive the frame they ask).
    if (content) {
        content->setParent(frame);
        content->hide();
    }
    // Captures by value, since it runs long after this function has returned.
    auto restore = [frame, content, preview] {
        frame->setWidget(content);
        if (content)
            content->show();
        // The preview is still emitting closed at this point, so it is deleted only once control
        // is back in the event loop.
        preview->deleteLater();
    };
    if (auto *p = qobject_cast<CPreviewViewExORG *>(preview))
        QObject::connect(p, &CPreviewViewExORG::closed, frame, restore);
    else if (auto *b = qobject_cast<CTVROutputBeppyou16PreviewView *>(preview))
        QObject::connect(b, &CTVROutputBeppyou16PreviewView::closed, frame, restore);
}
