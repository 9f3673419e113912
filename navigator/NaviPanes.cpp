// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator/NaviPanes.h"

#include <cmath>

#include <QDesktopServices>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include "controls/ScaledFont.h"
#include "framework/CommandSink.h"
#include "framework/ShellSettings.h"
#include "navigator/MainMenuView2.h"
#include "navigator/NaviButton.h"
#include "navigator/NaviMemo.h"
#include "navigator/NaviWarnings.h"
#include "session/AppData.h"

namespace {

// Draws the memo, warning and news panes of the start screen and handles the mouse in them. Each
// pane takes its data from the view that owns it, paints into a buffer between beginPaint and
// endPaint, and keeps a hover flag or highlighted row that mouse moves set and a left release acts
// on. Memo editing and warning commands are queued, so they start only after the mouse handler has
// returned. News links go straight to the opener kept here, one function shared by every news
// pane.
std::function<void(const QUrl &)> &linkOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &u) { QDesktopServices::openUrl(u); };
    return opener;
}

// The pane's view is the start screen's: only then does the memo pane
// highlight (another screen in front keeps it quiet).
bool frameIsActive(const QWidget *w)
{
    const QMdiSubWindow *sub = nullptr;
    // Climbs to the nearest MDI window around the widget. A pane outside any MDI window counts as
    // active.
    for (const QWidget *p = w; p && !sub; p = p->parentWidget())
        sub = qobject_cast<const QMdiSubWindow *>(p);
    if (!sub)
        return true;
    const QMdiArea *area = sub->mdiArea();
    return !area || area->currentSubWindow() == sub;
}

} // namespace

QString NaviPictFile(const QString &name)
{
    // The picture folder beside the program data folder.
    CShellSettings *app = ShellSettings();
    // The name is appended directly, so a configured folder has to end in a separator.
    QString dir = app ? app->m_strPictDir : QString();
    if (dir.isEmpty()) {
        const QString data = AppData().m_strProgramDataDir;
        // Replaces the last five characters, which fits a data path ending in a four-letter folder
        // and a slash: "/x/data/" becomes "/x/pict/".
        dir = data.left(data.size() - 5) + QStringLiteral("pict/");
    }
    return dir + name;
}

float NaviScale()
{
    // Interface scale times horizontal screen scale. Painting and hit testing must use the same
    // factor, or clicks land on the wrong row.
    return float(AppData().m_fUiScale) * float(AppData().m_fDpiScaleX);
}

// ----------------------------------------------------------------- base

CNaviPane::CNaviPane(CMainMenuView2 *view, int id) : QWidget(view), m_view(view)
{
    setObjectName(QString::number(id));
    // Qt no longer clears the background for this widget, so painting has to cover every pixel.
    // The fill in beginPaint sees to that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and hovering would show nothing.
    setMouseTracking(true);
    m_back = view->backColor();
}

QPainter *CNaviPane::beginPaint()
{
    // A pane with no width or height yet still gets a buffer of at least one pixel to paint on.
    m_buffer.EnsureSize(std::max(1, width()), std::max(1, height()));
    QPainter *p = m_buffer.GetDC();
    p->fillRect(QRect(0, 0, width(), height()), m_back);
    return p;
}

void CNaviPane::endPaint()
{
    // The buffer's painter is given back before its image is copied to the widget. A pane's
    // paintEvent must therefore not use the pointer from beginPaint after this call.
    m_buffer.ReleaseDC();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_buffer.Image(), QRect(0, 0, width(), height()));
}

// The frame picture is a 3 × 3 grid of 16-pixel tiles: corners, edges and a middle that repeats.
void CNaviPane::drawTiles(QPainter &p, const CDib &frame) const
{
    if (frame.IsEmpty())
        return;
    const int w = width(), h = height();
    // Rounded up, with the last row and column set flush with the far edge and overlapping their
    // neighbours. A height of 100 gives 7 rows: six at 0 to 80 in steps of 16, and the last at 84.
    const int rows = (h + 15) / 16, cols = (w + 15) / 16;
    for (int i = 0; i < rows; ++i) {
        const int tr = i == 0 ? 0 : (i == rows - 1 ? 2 : 1);
        const int y = i == rows - 1 ? h - 16 : 16 * i;
        for (int j = 0; j < cols; ++j) {
            const int tc = j == 0 ? 0 : (j == cols - 1 ? 2 : 1);
            const int x = j == cols - 1 ? w - 16 : 16 * j;
            p.drawImage(QPoint(x, y), frame.Image(), QRect(16 * tc, 16 * tr, 16, 16));
        }
    }
}

// ----------------------------------------------------------------- memo

CNaviMemoWnd::CNaviMemoWnd(CMainMenuView2 *view) : CNaviPane(view, 1000)
{
    m_frame[0].LoadFile(NaviPictFile(QStringLiteral("gmemofrm00.sg_")));
    m_frame[1].LoadFile(NaviPictFile(QStringLiteral("gmemofrm01.sg_")));
    setCursor(Qt::PointingHandCursor);
}

void CNaviMemoWnd::paintEvent(QPaintEvent *)
{
    QPainter *p = beginPaint();
    drawTiles(*p, m_frame[m_hovered ? 1 : 0]);
    const QRect r = rect().adjusted(10, 10, -15, -15);
    p->setPen(QColor(96, 96, 96));
    p->setBackgroundMode(Qt::OpaqueMode);
    p->setBackground(m_hovered ? QColor(250, 238, 203) : QColor(Qt::white));
    QFont font;
    if (m_view->memoText().isEmpty()) {
        CreateScaledFont(10, 500, QStringLiteral("ＭＳ Ｐゴシック"), 10, false, &font);
        p->setFont(font);
        p->drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("MEMO"));
    } else {
        CreateScaledFont(10, 400, QStringLiteral("ＭＳ ゴシック"), 10, false, &font);
        p->setFont(font);
        QString text = MemoPaneText(m_view->memoText());
        // MemoPaneText ends each line with a line break; the last one would only add an empty
        // line.
        text.chop(1);
        p->drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
    }
    endPaint();
}

void CNaviMemoWnd::setHover(bool on)
{
    // Mouse moves come in quick succession; only a real change is passed to the view and
    // repainted.
    if (on == m_hovered)
        return;
    m_hovered = on;
    CMainMenuView2 *v = m_view;
    // The view is also the context object, so a call still waiting is dropped if the view is
    // destroyed first.
    QMetaObject::invokeMethod(v, [v, on] { v->OnMemoHover(on); }, Qt::QueuedConnection);
    update();
}

void CNaviMemoWnd::mouseMoveEvent(QMouseEvent *e)
{
    QWidget::mouseMoveEvent(e);
    if (!frameIsActive(this))
        return;
    // While a button is held, moves keep coming from outside the pane, so the position is tested
    // here and dragging out ends the hover.
    setHover(rect().contains(e->position().toPoint()));
}

void CNaviMemoWnd::leaveEvent(QEvent *)
{
    setHover(false);
}

void CNaviMemoWnd::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    // Dragging out of the pane before letting go has already cleared the hover, so such a release
    // does nothing.
    if (!m_hovered || e->button() != Qt::LeftButton)
        return;
    // Clearing first puts the view's hover-off call in the queue ahead of OnMemoEdit.
    setHover(false);
    CMainMenuView2 *v = m_view;
    QMetaObject::invokeMethod(v, [v] { v->OnMemoEdit(); }, Qt::QueuedConnection);
}

void CNaviMemoWnd::ClearHover()
{
    setHover(false);
}

// -------------------------------------------------------------- warnings

CNaviWarnWnd::CNaviWarnWnd(CMainMenuView2 *view) : CNaviPane(view, 1001)
{
    m_frame.LoadFile(NaviPictFile(QStringLiteral("gwarnfrm00.sg_")));
    m_icon.LoadFile(NaviPictFile(QStringLiteral("gwarnIcon00.sg_")));
    m_title.LoadFile(NaviPictFile(QStringLiteral("gwarnText00.sg_")));
    buildCaptionStrip();
}

void CNaviWarnWnd::buildCaptionStrip()
{
    // Each caption drawn large, then shrunk into its 100 × 12 cell: normal
    // looks in the upper half, highlighted (blue, underlined) below.
    m_strip.Create(100, 96, 32);
    QPainter *strip = m_strip.GetDC();
    strip->setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font;
    font.setFamilies({QStringLiteral("IPAexPGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    // Qt needs a pixel size above zero, which a very small scale would not give after rounding
    // down.
    font.setPixelSize(std::max(1, int(std::floor(30 * AppData().m_fUiScale))));
    // One large scratch for every caption, cleared before each.
    QImage scratch(640, 200, QImage::Format_RGB32);
    for (int look = 0; look < 2; ++look) {
        QFont f = font;
        f.setUnderline(look == 1);
        for (int kind = 0; kind < 4; ++kind) {
            scratch.fill(QColor(247, 235, 187));
            const QString caption = NaviWarnCaption(kind);
            QRect measured;
            {
                QPainter p(&scratch);
                p.setFont(f);
                p.setPen(look ? QColor(0, 64, 255) : QColor(Qt::black));
                measured = p.boundingRect(QRect(0, 0, 640, 200), Qt::AlignLeft | Qt::AlignTop, caption);
                p.drawText(measured, Qt::AlignLeft | Qt::AlignTop, caption);
            }
            // Just the measured text box is copied, so each caption fills its cell whatever its
            // length; long ones come out narrower.
            strip->drawImage(QRect(0, 48 * look + 12 * kind, 100, 12), scratch, measured);
        }
    }
    m_strip.ReleaseDC();
}

// Rows lie 15 units apart and are 12 high before scaling. The position has to match the one
// paintEvent draws at.
QRect CNaviWarnWnd::RowRect(int i) const
{
    const float s = NaviScale();
    return QRect(26, 14 + NaviScaled(52, s) + i * NaviScaled(15, s), width() - 7, NaviScaled(12, s));
}

int CNaviWarnWnd::rowAt(const QPoint &pt) const
{
    const float s = NaviScale();
    const int top = 14 + NaviScaled(52, s), rowH = NaviScaled(15, s);
    // This constructor takes the bottom right corner as part of the area, hence the two -1. The
    // area holds four rows, as many as paintEvent draws.
    const QRect area(QPoint(26, top), QPoint(width() - 7 - 1, top + 4 * rowH - 1));
    if (!area.contains(pt) || rowH <= 0)
        return -2; // outside the list area
    // Divided by the row spacing and not the caption height, so the gap under a caption still
    // belongs to it.
    const int row = (pt.y() - top) / rowH;
    return row < int(m_view->warnings().size()) ? row : -1;
}

void CNaviWarnWnd::paintEvent(QPaintEvent *)
{
    const float s = NaviScale();
    QPainter *p = beginPaint();
    const int w = width(), h = height();
    if (!m_frame.IsEmpty()) {
        // The pieces of this frame differ in size, so their offsets and sizes are listed: columns
        // of 13, 12 and 20 pixels, rows of 15, 12 and 17.
        const int srcX[3] = {0, 13, 31}, srcW[3] = {13, 12, 20};
        const int srcY[3] = {0, 15, 33}, srcH[3] = {15, 12, 17};
        const int rows = (h - 38) / 12 + 2, cols = (w - 24) / 12 + 2;
        for (int i = 0; i < rows; ++i) {
            const int tr = i == 0 ? 0 : (i == rows - 1 ? 2 : 1);
            // Middle pieces start at 12 * 1 + 3 = 15, right below the top piece. With h = 134
            // there are 10 rows: the last middle one covers 99 to 111, and the bottom piece drawn
            // at 100 overlaps it, leaving no gap.
            const int y = i == 0 ? 0 : (i == rows - 1 ? (h - 17) - 17 : 12 * i + 3);
            for (int j = 0; j < cols; ++j) {
                const int tc = j == 0 ? 0 : (j == cols - 1 ? 2 : 1);
                const int x = j == 0 ? 0 : (j == cols - 1 ? (w - 2) - 20 : 12 * j + 1);
                p->drawImage(QPoint(x, 14 + y), m_frame.Image(), QRect(srcX[tc], srcY[tr], srcW[tc], srcH[tr]));
            }
        }
    }
    // TransparentDraw is handed the buffer itself, so the open painter is given back first and
    // fetched again afterwards.
    m_buffer.ReleaseDC();
    if (!m_icon.IsEmpty())
        m_icon.TransparentDraw(&m_buffer, ((w - 2) - m_icon.Width()) / 2, 0, 0, 0, m_icon.Width(), m_icon.Height());
    p = m_buffer.GetDC();
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_title.IsEmpty()) {
        const int tw = NaviScaled(m_title.Width(), s), th = NaviScaled(m_title.Height(), s);
        p->drawImage(QRect(((w - 2) - tw) / 2, 14 + 29, tw, th), m_title.Image());
    }
    const std::vector<int> &list = m_view->warnings();
    for (int i = 0; i < int(list.size()) && i < 4; ++i) {
        const int kind = list[size_t(i)];
        // Adding 48 picks the highlighted look: kind 3 moves from 36 to 84, the last cell of the
        // strip.
        const QRect src(0, 12 * kind + (i == m_highlight ? 48 : 0), w - 2 - 30, 12);
        p->drawImage(QRect(26, 14 + NaviScaled(52, s) + i * NaviScaled(15, s), NaviScaled(w - 2 - 30, s), NaviScaled(12, s)),
                     m_strip.Image(), src);
    }
    endPaint();
}

void CNaviWarnWnd::mouseMoveEvent(QMouseEvent *e)
{
    const int row = rowAt(e->position().toPoint());
    // The pointer being outside the list and on an empty row are told apart by rowAt but mean the
    // same here: no highlight.
    const int now = row < 0 ? -1 : row;
    if (now != m_highlight) {
        m_highlight = now;
        update();
    }
    setCursor(now >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(e);
}

void CNaviWarnWnd::leaveEvent(QEvent *)
{
    if (m_highlight != -1) {
        m_highlight = -1;
        update();
    }
}

void CNaviWarnWnd::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    if (m_highlight < 0 || e->button() != Qt::LeftButton)
        return;
    // Kept before the highlight is reset, since the row is still needed below.
    const int row = m_highlight;
    m_highlight = -1;
    update();
    const std::vector<int> &list = m_view->warnings();
    // The warnings may have changed since the last mouse move, so the row is tested against the
    // current list.
    if (row >= int(list.size()))
        return;
    // Kind 0 leaves the company record as it is: the command it asks for
    // belongs to the bookkeeping program and has no handler here.
    const int command = NaviWarnCommand(list[size_t(row)]);
    CCommandSink *main = MainCommandSink();
    if (command == 0 || !main)
        return;
    // Queued to the command window, so the command runs from the event loop and not inside this
    // pane's handler.
    QMetaObject::invokeMethod(main->commandWindow(), [main, command] { main->OnCommand(command); },
                              Qt::QueuedConnection);
}

bool CNaviWarnWnd::event(QEvent *e)
{
    // The row rectangle makes Qt hide the tip once the pointer leaves that row; otherwise it stays
    // for up to 10 seconds.
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const int row = rowAt(help->pos());
        const std::vector<int> &list = m_view->warnings();
        if (row >= 0 && row < int(list.size()))
            QToolTip::showText(help->globalPos(), NaviWarnTooltip(list[size_t(row)]), this, RowRect(row), 10000);
        else
            QToolTip::hideText();
        return true;
    }
    return CNaviPane::event(e);
}

// ------------------------------------------------------------------ news

void CNaviInfoWnd::SetLinkOpener(std::function<void(const QUrl &)> opener)
{
    // Applies to panes that already exist as well. The function must be callable, because a click
    // calls it without testing.
    linkOpener() = std::move(opener);
}

CNaviInfoWnd::CNaviInfoWnd(CMainMenuView2 *view) : CNaviPane(view, 1002)
{
    m_frame.LoadFile(NaviPictFile(QStringLiteral("ginfofrm00.sg_")));
    m_title.LoadFile(NaviPictFile(QStringLiteral("ginfoText00.sg_")));
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_vbar->setObjectName(QStringLiteral("1000"));
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setObjectName(QStringLiteral("1001"));
    m_vbar->hide();
    m_hbar->hide();
    // Painting reads the first entry and the sideways offset from the bars, so a changed value
    // needs nothing more than a repaint.
    connect(m_vbar, &QScrollBar::valueChanged, this, [this] { update(); });
    connect(m_hbar, &QScrollBar::valueChanged, this, [this] { update(); });
}

int CNaviInfoWnd::firstRow() const
{
    return m_vbar->value();
}

// Places both bars and derives their ranges from the feed entries, so it has to run again when the
// entries change and not only on a resize. The bars stay hidden until the pointer reaches their
// strips.
void CNaviInfoWnd::Layout()
{
    const QList<NaviFeedItem> &items = m_view->feed().items;
    QFont font;
    CreateScaledFont(10, 400, QStringLiteral("ＭＳ ゴシック"), 8, false, &font);
    const QFontMetrics fm(font);
    int widest = 0;
    // The added full-width character leaves some room after the longest title.
    for (const NaviFeedItem &it : items)
        widest = std::max(widest, fm.horizontalAdvance(it.title + QStringLiteral("＠")));
    const int page = widest >= 20 ? 3 : 4;
    const int vw = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_vbar->setGeometry(width() - vw, 0, vw, height() - vw);
    m_hbar->setGeometry(0, height() - vw, width() - vw, vw);
    m_vbar->hide();
    m_hbar->hide();
    const int n = int(items.size());
    m_vbar->setPageStep(page);
    // With 10 entries and a page of 3 the range is 0 to 7, so the last position shows entries 7, 8
    // and 9. A list shorter than a page gives 0, and mouseMoveEvent then never shows the bar.
    m_vbar->setRange(0, std::max(n - page, 0));
    m_hbar->setPageStep(11);
    // One step stands for ten pixels: a widest title of 250 gives a maximum of 25 - 10 = 15, an
    // offset of 150 pixels in paintEvent.
    m_hbar->setRange(0, std::max(widest / 10 - 10, 0));
}

void CNaviInfoWnd::resizeEvent(QResizeEvent *)
{
    Layout();
}

void CNaviInfoWnd::ClearHighlight()
{
    m_highlight = -1;
    m_vbar->hide();
    m_hbar->hide();
    update();
}

void CNaviInfoWnd::paintEvent(QPaintEvent *)
{
    const float s = NaviScale();
    QPainter *p = beginPaint();
    drawTiles(*p, m_frame);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_title.IsEmpty())
        p->drawImage(QRect(NaviScaled(22, s), NaviScaled(22, s), NaviScaled(m_title.Width(), s), NaviScaled(m_title.Height(), s)),
                     m_title.Image());
    QFont font;
    CreateScaledFont(10, 400, QStringLiteral("ＭＳ ゴシック"), 8, false, &font);
    p->setFont(font);
    // Rows scrolled sideways start left of the pane's text area; the clip keeps them off the
    // frame.
    p->setClipRect(QRect(NaviScaled(10, s), NaviScaled(10, s), width() - NaviScaled(20, s), 4 * NaviScaled(25, s)));
    const int rowH = NaviScaled(22, s);
    const int o = 10 * m_hbar->value();
    const int textW = 10 * NaviScaled(12, float(AppData().m_fUiScale));
    const QList<NaviFeedItem> &items = m_view->feed().items;
    for (int i = 0; i < 3; ++i) {
        // The row on screen plus the scroll position: with the bar at 4, the three rows show
        // entries 4, 5 and 6.
        const int entry = m_vbar->value() + i;
        if (entry >= int(items.size()))
            break;
        const NaviFeedItem &it = items[entry];
        const int x = NaviScaled(3, s) - o, y = NaviScaled(43, s) + i * rowH;
        if (i == m_highlight)
            p->fillRect(QRect(x, y, NaviScaled(151, s) + 7 * o, rowH), QColor(227, 95, 6));
        // A dated entry splits its row into date above and title below; one without a date gets
        // the full height for its title and a leading dot.
        if (!it.date.isEmpty()) {
            p->setPen(QColor(255, 240, 192));
            p->drawText(QRect(x + NaviScaled(8, s), y, textW, rowH / 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                        it.date);
            p->setPen(Qt::white);
            p->drawText(QRect(x + NaviScaled(12, s), y + rowH / 2 - 1, textW, rowH - rowH / 2),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, it.title);
        } else {
            p->setPen(Qt::white);
            p->drawText(QRect(x + NaviScaled(10, s), y, textW, rowH), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        QStringLiteral("･") + it.title);
        }
    }
    p->setClipping(false);
    endPaint();
}

void CNaviInfoWnd::mouseMoveEvent(QMouseEvent *e)
{
    const float s = NaviScale();
    const QPoint pt = e->position().toPoint();
    const int rowH = NaviScaled(22, s);
    // The same origin and row height as in paintEvent, without the sideways offset, so the rows
    // stay put for the mouse while the text scrolls.
    const QRect area(NaviScaled(3, s), NaviScaled(43, s), NaviScaled(151, s), 3 * rowH);
    int row = -1;
    if (area.contains(pt) && rowH > 0)
        row = (pt.y() - area.top()) / rowH;
    if (row != m_highlight) {
        m_highlight = row;
        update();
    }
    // A hidden bar keeps its geometry, which lets its empty strip serve as the area that brings it
    // up.
    const bool inV = m_vbar->geometry().contains(pt);
    m_vbar->setVisible(inV && m_vbar->maximum() > 0);
    m_hbar->setVisible(!inV && m_hbar->geometry().contains(pt) && m_hbar->maximum() > 0);
    QWidget::mouseMoveEvent(e);
}

void CNaviInfoWnd::leaveEvent(QEvent *)
{
    if (m_highlight != -1)
        ClearHighlight();
}

void CNaviInfoWnd::wheelEvent(QWheelEvent *e)
{
    // One notch of a common wheel is 120 units and moves the list by one entry, upwards for a
    // positive delta. The bar keeps the value within its range.
    m_vbar->setValue(m_vbar->value() - e->angleDelta().y() / 120);
}

void CNaviInfoWnd::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    if (m_highlight < 0 || e->button() != Qt::LeftButton)
        return;
    // The highlight is a row on screen, so the scroll position is added to get the entry.
    const int entry = m_vbar->value() + m_highlight;
    m_highlight = -1;
    update();
    const QList<NaviFeedItem> &items = m_view->feed().items;
    // Rows below the last entry can be highlighted too, and a click there opens nothing.
    if (entry >= int(items.size()))
        return;
    // Only a web address the feed names is opened; anything else (a
    // file, another program's scheme) is dropped.
    const QString link = items[entry].link;
    if (IsOpenableFeedLink(link))
        linkOpener()(QUrl(link, QUrl::StrictMode));
}
