// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/TreeListExp.h"

#include <QStyle>

namespace {

// Puts a header, the tree and a horizontal scroll bar together and keeps them in step. Initialize
// sets the header height, and until that is non-zero ResetScrollBar does nothing. ResetScrollBar
// is the common path for changes of size, columns and expanded rows: it lays out the tree, decides
// whether the bar is needed and ends in applyScroll, which moves header and rows by the same
// offset. User scrolling goes through onScrollAction, where ScrollPosition works out the target
// before the bar's value changes. This constant is the pixel step of one line and the grid for
// thumb positions.
constexpr int kLineStep = 6;

} // namespace

CTreeListExp::CTreeListExp(QWidget *parent)
    : QWidget(parent), m_wndTree(this), m_wndHorzScroll(Qt::Horizontal, this)
{
    m_wndTree.m_pOwner = this;
    // The header is a member of the tree but is shown beside it, so it needs this widget as its
    // parent to sit above the rows.
    m_wndTree.m_wndHeader.setParent(this);
    m_wndHorzScroll.setObjectName(QStringLiteral("377"));
    m_wndHorzScroll.setEnabled(false);
    m_wndHorzScroll.setRange(0, 0);
    m_wndHorzScroll.setSingleStep(kLineStep);
    connect(&m_wndTree, &CTreeListCtrlExp::selChanged, this, &CTreeListExp::selChanged);
    // Qt sends this signal before it takes over the new value, which gives onScrollAction the
    // chance to replace the position; valueChanged then carries the result to applyScroll.
    connect(&m_wndHorzScroll, &QScrollBar::actionTriggered, this, &CTreeListExp::onScrollAction);
    connect(&m_wndHorzScroll, &QScrollBar::valueChanged, this, &CTreeListExp::applyScroll);
    connect(&m_wndTree.m_wndHeader, &QHeaderView::sectionResized, this, &CTreeListExp::onColumnResized);
    // Opening or closing a branch can bring up or remove the vertical bar, which changes the width
    // left for the columns.
    connect(&m_wndTree, &QTreeWidget::itemExpanded, this, &CTreeListExp::ResetScrollBar);
    connect(&m_wndTree, &QTreeWidget::itemCollapsed, this, &CTreeListExp::ResetScrollBar);
}

CTreeListExp::~CTreeListExp()
{
    // The tree checks this pointer before it calls back, so it makes no calls into this widget
    // while the members are being destroyed.
    m_wndTree.m_pOwner = nullptr;
}

bool CTreeListExp::SubclassDlgItem(int id, QWidget *parent)
{
    QWidget *placeholder = parent ? parent->findChild<QWidget *>(QString::number(id)) : nullptr;
    if (!placeholder || placeholder == this)
        return false;
    // Changing the parent hides the widget and resets its position, so the geometry is set after
    // it and show() comes at the end.
    setParent(parent);
    setGeometry(placeholder->geometry());
    setFont(parent->font());
    // Tab order and geometry are taken over while the placeholder still exists; only then is it
    // deleted and its name reused.
    QWidget::setTabOrder(placeholder, this);
    delete placeholder;
    setObjectName(QString::number(id));
    Initialize();
    show();
    return true;
}

void CTreeListExp::Initialize()
{
    // The dialog's font for the header and the tree.
    m_wndTree.m_font = parentWidget() ? parentWidget()->font() : font();
    m_wndTree.m_wndHeader.setFont(m_wndTree.m_font);
    m_wndTree.setFont(m_wndTree.m_font);
    const int hA = QFontMetrics(m_wndTree.m_font).height();
    // Two pixels above and below the text: a font height of 16 gives a header of 20.
    m_nHeaderHeight = hA + 4;
    m_wndTree.m_wndHeader.setGeometry(0, 0, width(), m_nHeaderHeight);
    m_wndTree.m_wndHeader.show();
    m_wndTree.m_wndHeader.raise();
    m_wndTree.show();
    ResetScrollBar();
}

int CTreeListExp::StretchWidth(int a, int b)
{
    // Gives the next multiple of b above a, even when a is a multiple already: 100 and 30 give
    // 120, and so do 90 and 30. A zero b returns 0 instead of dividing by it.
    return b == 0 ? 0 : b * (a / b + 1);
}

int CTreeListExp::ScrollPosition(int code, int pos, int limit, int page, int thumb)
{
    switch (code) {
    case TLS_LINELEFT:
        return std::max(pos - kLineStep, 0);
    case TLS_LINERIGHT:
        // Movement to the right stops at limit - 1: with a limit of 100, position 97 goes to 99
        // and not 103.
        return std::min(pos + kLineStep, limit - 1);
    case TLS_PAGELEFT:
        return std::max(pos - page, 0);
    case TLS_PAGERIGHT:
        return pos + page < limit - 1 ? pos + page : limit - 1;
    case TLS_THUMBPOSITION:
    case TLS_THUMBTRACK:
        // A thumb position is moved up to the next multiple of 6, so 13 becomes 18. Zero is kept
        // apart, since StretchWidth would turn it into 6 and the left edge could not be reached by
        // dragging.
        return thumb == 0 ? 0 : std::min(StretchWidth(thumb, kLineStep), limit - 1);
    case TLS_LEFT:
        return 0;
    case TLS_RIGHT:
        return limit - 1;
    default:
        return pos;
    }
}

bool CTreeListExp::HorizontalScrollVisible() const
{
    // Judged by the range and not by the widget's visibility, so the answer also holds while the
    // window is hidden.
    return m_wndHorzScroll.maximum() != 0;
}

bool CTreeListExp::VerticalScrollVisible() const
{
    return m_wndTree.verticalScrollBar()->maximum() != 0;
}

int CTreeListExp::treeWidth() const
{
    // The tree's client width: without its frame and its vertical bar.
    const int cxv = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // A tree 300 wide with a frame of 1 and a vertical bar of 16 leaves 282.
    return m_wndTree.width() - 2 * m_wndTree.frameWidth() - (VerticalScrollVisible() ? cxv : 0);
}

void CTreeListExp::ResetScrollBar()
{
    if (m_nHeaderHeight == 0)
        return;
    const QRect c = rect();
    const int hs = m_wndHorzScroll.sizeHint().height();
    const int cxv = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int w = m_wndTree.m_nColumnsWidth;
    // The tree first gets the full height, so the need for a horizontal bar is judged without one.
    m_wndTree.setGeometry(0, m_nHeaderHeight, c.width(), std::max(0, c.height() - m_nHeaderHeight));
    const bool needed = w > treeWidth();
    if (needed)
        m_wndTree.resize(c.width(), std::max(0, c.height() - m_nHeaderHeight - hs));
    // Measured again because the tree may just have become shorter, which can bring up the
    // vertical bar and narrow it. Columns of 500 in a width of 282 give a limit of 218.
    const int wt = treeWidth();
    const int limit = needed ? w - wt : 0;
    {
        // A smaller range can change the bar's value; the signal is held back so that applyScroll
        // runs once, at the end, with the final position.
        const QSignalBlocker block(&m_wndHorzScroll);
        m_wndHorzScroll.setRange(0, std::max(0, limit));
        m_wndHorzScroll.setPageStep(std::max(1, wt));
    }
    m_wndHorzScroll.setGeometry(0, c.height() - hs, c.width() - (needed && VerticalScrollVisible() ? cxv : 0), hs);
    m_wndHorzScroll.setEnabled(needed);
    m_wndHorzScroll.setVisible(needed);
    // The offset stays where the bar stands (within its new range).
    const int position = needed ? std::min(m_wndHorzScroll.value(), std::max(0, limit - 1)) : 0;
    {
        const QSignalBlocker block(&m_wndHorzScroll);
        m_wndHorzScroll.setValue(position);
    }
    applyScroll(position);
}

void CTreeListExp::applyScroll(int position)
{
    // Negative because drawRow adds the offset to its coordinates: scrolling right moves the rows
    // left.
    m_wndTree.m_nHorzOffset = -position;
    m_wndTree.viewport()->update();
    const int w = m_wndTree.m_nColumnsWidth;
    // The header is shifted left by the position, so it is made wider than the columns to fill the
    // space to their right. Columns of 500 in a view of 282 give 564.
    const int cover = HorizontalScrollVisible() ? StretchWidth(w, treeWidth()) : StretchWidth(w, width());
    m_wndTree.m_wndHeader.setGeometry(-position, 0, std::max(width(), cover), m_nHeaderHeight);
}

void CTreeListExp::onScrollAction(int action)
{
    int code = TLS_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = TLS_LINELEFT; break;
    case QAbstractSlider::SliderSingleStepAdd: code = TLS_LINERIGHT; break;
    case QAbstractSlider::SliderPageStepSub: code = TLS_PAGELEFT; break;
    case QAbstractSlider::SliderPageStepAdd: code = TLS_PAGERIGHT; break;
    case QAbstractSlider::SliderMove: code = TLS_THUMBTRACK; break;
    case QAbstractSlider::SliderToMinimum: code = TLS_LEFT; break;
    case QAbstractSlider::SliderToMaximum: code = TLS_RIGHT; break;
    default: break;
    }
    // value() is still the old position here, while sliderPosition() is already the one Qt
    // proposes. Unlisted actions keep the old value.
    m_wndHorzScroll.setSliderPosition(ScrollPosition(code, m_wndHorzScroll.value(), m_wndHorzScroll.maximum(),
                                                     treeWidth(), m_wndHorzScroll.sliderPosition()));
}

void CTreeListExp::onColumnResized()
{
    // The total comes first, since ResetScrollBar reads it to decide on the bar.
    m_wndTree.RecalcColumnsWidth();
    ResetScrollBar();
    m_wndTree.viewport()->update();
}

// Sorts the children of the given item and of the siblings after it, then goes down into them. The
// level of the given item itself is not sorted; that is left to the caller.
void CTreeListExp::SortTree(int column, int ascending, QTreeWidgetItem *first)
{
    if (!first)
        return;
    QTreeWidgetItem *under = first->parent() ? first->parent() : m_wndTree.invisibleRootItem();
    for (int i = under->indexOfChild(first); i >= 0 && i < under->childCount(); ++i) {
        QTreeWidgetItem *item = under->child(i);
        if (item->childCount() == 0)
            continue;
        m_wndTree.SortItems(column, ascending, item);
        // The first child is read after the sort, because the recursion only runs forward from it
        // and would miss items that now stand before the old first one.
        SortTree(column, ascending, item->child(0));
    }
}

void CTreeListExp::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    ResetScrollBar();
}

void CTreeListExp::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    ResetScrollBar();
}
