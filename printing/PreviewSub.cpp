// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PreviewSub.h"

#include <algorithm>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "printing/PageImageSource.h"
#include "printing/TVROutputBeppyou16PreviewView.h"

// Shows one report page, scaled, in a scrollable pane. Each paint asks the source for the page
// size, refits the scroll bars, has the page drawn into an image and scales that into pageRect.
// Scrolling and resizing move no pixels themselves: the position is worked out anew from the bar
// values.
CPreviewSub::CPreviewSub(CTVROutputBeppyou16PreviewView *preview) : QAbstractScrollArea(preview), m_preview(preview)
{
    setFrameShape(QFrame::StyledPanel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setObjectName(QStringLiteral("10001"));
    horizontalScrollBar()->setObjectName(QStringLiteral("10002"));
    // This promises Qt that every paint covers the whole viewport, which the dark fill in
    // paintEvent does; without that fill old pixels would stay visible.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_preview->source())
        m_pageSize = m_preview->source()->PreviewPageSize();
}

CPreviewSub::~CPreviewSub() = default;

QSize CPreviewSub::zoomedSize() const
{
    const int f = CTVROutputBeppyou16PreviewView::ZoomPercent(m_preview->zoomLevel());
    return QSize(m_pageSize.width() * f / 100, m_pageSize.height() * f / 100);
}

void CPreviewSub::UpdateScrollBars()
{
    const QSize view = viewport()->size();
    const QSize zoomed = zoomedSize();
    // The canvas is never smaller than the viewport, so a range cannot turn negative: in a view
    // 800 wide, a page 693 wide gives 0 to 0 and one 1050 wide gives 0 to 250.
    const QSize canvas(std::max(zoomed.width(), view.width()), std::max(zoomed.height(), view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, canvas.width() - view.width());
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setRange(0, canvas.height() - view.height());
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
}

QRect CPreviewSub::pageRect() const
{
    const QSize view = viewport()->size();
    const QSize zoomed = zoomedSize();
    const int canvasWidth = std::max(zoomed.width(), view.width());
    // Centred across but aligned to the top: a page 693 wide in a view of 800 starts at x = 53.
    return QRect((canvasWidth - zoomed.width()) / 2 - horizontalScrollBar()->value(), -verticalScrollBar()->value(),
                 zoomed.width(), zoomed.height());
}

void CPreviewSub::paintEvent(QPaintEvent *)
{
    CPageImageSource *source = m_preview->source();
    m_pageSize = source ? source->PreviewPageSize() : QSize();
    // Has to come before pageRect, because a new range can clamp the bar values it reads.
    UpdateScrollBars();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    // Also covers a missing source, whose size is then invalid, so source is not null below.
    if (m_pageSize.width() <= 0 || m_pageSize.height() <= 0)
        return;
    // The page is drawn anew for every paint, at one pixel per 0.1 mm.
    QImage page(m_pageSize, QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(10000);
    page.setDotsPerMeterY(10000);
    page.fill(Qt::white);
    {
        // The inner block ends this painter before the image is drawn onto the pane.
        QPainter pagePainter(&page);
        source->DrawPreviewPage(pagePainter, m_preview->SourcePage());
    }
    const QRect target = pageRect();
    p.fillRect(target, Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, page);
}

void CPreviewSub::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CPreviewSub::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_preview->OnCommand(58117);
    else if (event->button() == Qt::RightButton)
        m_preview->OnCommand(58118);
}

void CPreviewSub::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y() / 120;
    QScrollBar *bar = verticalScrollBar();
    // A wheel turn of 240 is two steps and moves the view 12 pixels up.
    bar->setValue(std::clamp(bar->value() - steps * 6, bar->minimum(), bar->maximum()));
    event->accept();
}

void CPreviewSub::scrollContentsBy(int, int)
{
    viewport()->update();
}
