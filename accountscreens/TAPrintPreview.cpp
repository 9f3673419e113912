// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAPrintPreview.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPainter>
#include <QWheelEvent>
#include <QPushButton>
#include <QScrollBar>
#include <qdrawutil.h>

namespace {

// Shows one page of the print rows as it would be printed. The page is drawn into an image in
// paper units, and painting scales that image to the window. Page number and zoom step are the
// shared state: a command changes them, then refreshes the buttons, the image and the scroll bar
// before repainting. Rows and context are filled from outside, so Reset has to be called after
// they change.
struct PreviewButtonDef {
    int id;
    const char16_t *text;
};
constexpr PreviewButtonDef kPreviewButtons[] = {
    {6061, u"次ページ(&N)"}, {6062, u"前ページ(&V)"}, {6056, u"2ページ(&T)"},
    {6057, u"拡大(&I)"},     {6058, u"縮小(&O)"},     {6063, u"閉じる(&C)"},
};
// Percent of the widget's width, not of the paper size, indexed by m_nZoom from 0 to 2.
constexpr int kZoomPercent[3] = {50, 70, 90};

// One pixel of the page image is 0.1 mm: 254 dots per inch.
constexpr int kDotsPerMeter = 10000;

} // namespace

CTAPrvDlg::CTAPrvDlg(QWidget *parent) : QWidget(parent), m_scroll(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("610"));
    // The page image covers what it paints; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_dc.SetReportNo(0);
    m_dc.SetPaper(9, 1);
    // A blank sheet of 210 by 297 mm, on view until RenderPage replaces it.
    m_image = QImage(2100, 2970, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    int x = 4;
    for (const PreviewButtonDef &b : kPreviewButtons) {
        auto *button = new QPushButton(QString::fromUtf16(b.text), this);
        button->setObjectName(QString::number(b.id));
        // Keeps Enter from pressing one of these buttons when the preview sits inside a dialog.
        button->setAutoDefault(false);
        button->setGeometry(x, 3, 84, 24);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnCommand(id); });
        x += 88;
    }
    m_scroll->setObjectName(QStringLiteral("2496"));
    m_scroll->setSingleStep(1);
    // Scrolling only moves the finished image, so a repaint is enough and the page is not drawn
    // again.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { update(); });
    UpdateButtons();
    LayoutScrollBar();
}

CTAPrvDlg::~CTAPrvDlg() = default;

// Goes back to the first page at the largest zoom. A page number kept from a longer printout could
// lie beyond the new rows.
void CTAPrvDlg::Reset()
{
    m_nPage = 0;
    m_nZoom = 2;
    UpdateButtons();
    RenderPage();
    LayoutScrollBar();
    update();
}

void CTAPrvDlg::RenderPage()
{
    // At least one pixel each way, as a painter cannot work on an empty image.
    m_image = QImage(std::max(1, m_dc.PaperWidth()), std::max(1, m_dc.PaperHeight()), QImage::Format_RGB32);
    m_image.setDotsPerMeterX(kDotsPerMeter);
    m_image.setDotsPerMeterY(kDotsPerMeter);
    m_image.fill(Qt::white);
    // paintEvent compares only sizes, so without this a new page of the same size would still show
    // the old picture.
    m_scaled = QImage();
    QPainter painter(&m_image);
    DrawAccountPage(m_rows, m_nPage, painter, m_dc);
}

void CTAPrvDlg::UpdateButtons()
{
    const auto button = [this](int id) { return findChild<QPushButton *>(QString::number(id)); };
    // With three pages this is on for pages 0 and 1; with one page or none it stays off.
    button(6061)->setEnabled(m_rows.pageCount >= 2 && m_nPage < m_rows.pageCount - 1);
    button(6062)->setEnabled(m_nPage > 0);
    button(6056)->setEnabled(false); // a two-page view is not offered
    button(6057)->setEnabled(m_nZoom < 2);
    button(6058)->setEnabled(m_nZoom > 0);
}

void CTAPrvDlg::OnCommand(int id)
{
    switch (id) {
    case 6061:
        // With no pages the inner minimum is -1, and the outer maximum brings it back to 0.
        m_nPage = std::max(0, std::min(m_nPage + 1, m_rows.pageCount - 1));
        break;
    case 6062:
        m_nPage = std::max(0, m_nPage - 1);
        break;
    case 6057:
        m_nZoom = std::min(2, m_nZoom + 1);
        break;
    case 6058:
        m_nZoom = std::max(0, m_nZoom - 1);
        break;
    case 6063:
        // Only the signal is sent; putting the preview away is left to the receiver.
        emit closed();
        return;
    default:
        return;
    }
    UpdateButtons();
    RenderPage();
    LayoutScrollBar();
    repaint();
}

int CTAPrvDlg::pageWidthOnScreen() const
{
    return width() * kZoomPercent[m_nZoom] / 100;
}

int CTAPrvDlg::pageHeightOnScreen() const
{
    const int paperWidth = std::max(1, m_dc.PaperWidth());
    // Keeps the paper's proportions: 900 pixels wide on 2100 by 2970 paper gives 1272. The product
    // is taken in 64 bits so that it cannot overflow.
    return int(qint64(pageWidthOnScreen()) * m_dc.PaperHeight() / paperWidth);
}

QRect CTAPrvDlg::PageRectOnScreen() const
{
    const int w = pageWidthOnScreen();
    // A hidden bar may still hold a value, which must not shift the page.
    const int scroll = m_scroll->isVisible() ? m_scroll->value() : 0;
    return QRect((width() - w) / 2, kStripHeight - scroll, w, pageHeightOnScreen());
}

void CTAPrvDlg::LayoutScrollBar()
{
    m_scroll->hide();
    const int barWidth = m_scroll->sizeHint().width();
    m_scroll->setGeometry(width() - barWidth, kStripHeight, barWidth, std::max(0, height() - kStripHeight));
    const int range = pageHeightOnScreen();
    const int pageSize = std::max(1, height() - kStripHeight);
    // A page 1272 high in a 600 high area gives 673. The extra 1 makes this positive exactly when
    // range >= pageSize, the condition for showing the bar.
    const int last = std::max(0, range - pageSize + 1);
    m_scroll->setPageStep(pageSize);
    m_scroll->setRange(0, last);
    m_scroll->setValue(std::clamp(m_scroll->value(), 0, last));
    if (range >= pageSize)
        m_scroll->show();
}

void CTAPrvDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    const QRect area(0, kStripHeight, width(), height() - kStripHeight);
    const QRect page = PageRectOnScreen();
    // A scrolled page starts above the area; the clip keeps it out of the button strip.
    painter.setClipRect(area);
    painter.fillRect(page.intersected(area), Qt::white);
    // Scaled once per size (in device pixels, so that it stays sharp on a
    // scaled screen); painting only copies it.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(page.size()) * ratio).toSize();
    if (m_scaled.size() != pixels) {
        m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawImage(page.topLeft(), m_scaled);
    painter.setClipping(false);
    qDrawShadeRect(&painter, area, palette(), true, 1);
}

void CTAPrvDlg::wheelEvent(QWheelEvent *e)
{
    // The wheel over the page scrolls it as the bar would.
    if (m_scroll->isVisible())
        QCoreApplication::sendEvent(m_scroll, e);
    else
        e->ignore();
}

// The page's width follows the window, so its height and the scroll range change too. The page
// image is in paper units and stays valid.
void CTAPrvDlg::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    LayoutScrollBar();
    update();
}
