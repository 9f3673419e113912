// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/MTabCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace
{

// Keeps a row of tab texts with one selected index and one hovered index, and paints the row and
// the page frame from them. GetItemRect measures the texts afresh on each call and serves both
// drawing and hit testing, so the two agree. Mouse presses and arrow keys go through SetCurSel,
// which alone emits currentChanged. The helper here lightens a colour by 8 per channel, capped at
// 255, for the hovered tab.
QColor hoverOf(const QColor &c)
{
    const auto ch = [](int v) { return v >= 247 ? 255 : v + 8; };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

} // namespace

CMTabCtrl::CMTabCtrl(QWidget *parent) : QWidget(parent)
{
    m_crTab[0] = QColor(236, 219, 211);
    m_crTab[1] = QColor(222, 239, 231);
    m_crHover = hoverOf(m_crTab[0]);
    m_crText[0] = m_crText[1] = QColor(95, 101, 102);
    m_crBack = palette().color(QPalette::Window);
    // Without tracking, move events arrive only while a button is held and the hover colour would
    // not follow the mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

int CMTabCtrl::InsertTab(int index, const QString &text)
{
    // The padding is stored with the text, so it widens the tab in GetItemRect and TabText returns
    // it. Set m_bWideTabs before inserting tabs: a later change alters the shape but not the
    // texts.
    const QString shown = m_bWideTabs ? QStringLiteral("  %1   ").arg(text) : text;
    // An index out of range goes to the nearer end; with 3 tabs, 99 becomes 3. The caller gets
    // back the index really used.
    index = std::clamp(index, 0, int(m_tabs.size()));
    m_tabs.insert(index, shown);
    // The first tab becomes the selected one, and a tab inserted at or before the selection moves
    // the index along with its tab: with 1 selected, inserting at 1 makes it 2. Neither case emits
    // currentChanged.
    if (m_nCurSel < 0)
        m_nCurSel = 0;
    else if (index <= m_nCurSel && m_tabs.size() > 1)
        ++m_nCurSel;
    update();
    return index;
}

void CMTabCtrl::SetTabColor(const QColor &color, bool bNormal)
{
    if (bNormal) {
        m_crTab[0] = color;
        m_crHover = hoverOf(color);
    } else {
        m_crTab[1] = color;
    }
    update();
}

void CMTabCtrl::SetCurSel(int index)
{
    // Refusing the current index also ends the recursion when a currentChanged slot sets the same
    // tab again.
    if (index < 0 || index >= m_tabs.size() || index == m_nCurSel)
        return;
    m_nCurSel = index;
    update();
    emit currentChanged(index);
}

int CMTabCtrl::RowHeight() const
{
    return fontMetrics().height() + 8;
}

QRect CMTabCtrl::GetItemRect(int index) const
{
    if (index < 0 || index >= m_tabs.size())
        return QRect();
    // Tabs stand side by side from x = 2, each 20 pixels wider than its text: with texts of 30 and
    // 40 pixels the second starts at 52 and is 60 wide.
    int x = 2;
    for (int i = 0; i < index; ++i)
        x += fontMetrics().horizontalAdvance(m_tabs[i]) + 20;
    return QRect(x, 2, fontMetrics().horizontalAdvance(m_tabs[index]) + 20, RowHeight() - 2);
}

QRect CMTabCtrl::PageRect() const
{
    return QRect(0, RowHeight() + 1, width(), std::max(0, height() - RowHeight() - 1));
}

QSize CMTabCtrl::sizeHint() const
{
    // Without tabs the rectangle is null, its right() is -1 and the width stays 200.
    const QRect last = GetItemRect(int(m_tabs.size()) - 1);
    return QSize(std::max(200, last.right() + 4), RowHeight() + 60);
}

int CMTabCtrl::HitTest(const QPoint &pos) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (GetItemRect(i).contains(pos))
            return i;
    }
    return -1;
}

void CMTabCtrl::DrawTab(QPainter &p, int index, bool selected)
{
    QRect r = GetItemRect(index);
    if (r.isEmpty())
        return;
    if (!selected)
        r.setTop(r.top() + 1);
    // The foot reaches below the item rectangle. With a row height of 24 the rectangle ends at 23;
    // the selected tab goes down to 25, the page's top line, and the others to 24.
    const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom() + (selected ? 2 : 1);
    QPolygon shape;
    if (m_bWideTabs)
        shape << QPoint(L, B) << QPoint(L, T + 1) << QPoint(L + 1, T) << QPoint(R - 11, T)
              << QPoint(R - 8, T + 1) << QPoint(R, B);
    else
        shape << QPoint(L, B) << QPoint(L + 4, T + 1) << QPoint(L + 5, T) << QPoint(R - 5, T)
              << QPoint(R - 4, T + 1) << QPoint(R, B);
    const QColor fill = (!selected && index == m_nHoverItem) ? m_crHover : m_crTab[selected ? 1 : 0];
    p.setBrush(fill);
    p.setPen(selected ? QColor(136, 136, 136) : QColor(170, 170, 170));
    p.drawPolygon(shape);
    p.setPen(m_crText[selected ? 1 : 0]);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_tabs[index]);
    if (selected && hasFocus()) {
        p.setPen(QPen(QColor(136, 136, 136), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(4, 2, -4, -2));
    }
}

void CMTabCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_tabs.isEmpty()) {
        p.fillRect(rect(), m_crBack);
        return;
    }
    const int row = RowHeight();
    p.fillRect(QRect(0, 0, width(), row + 1), m_crBack);
    const QRect page = PageRect();
    p.fillRect(page, m_crTab[1]);
    for (int i = int(m_tabs.size()) - 1; i >= 0; --i) {
        if (i != m_nCurSel)
            DrawTab(p, i, false);
    }
    // The page frame leaves the selected tab open to its page.
    p.setPen(QColor(136, 136, 136));
    // The index is valid here: the first insertion sets it, SetCurSel refuses others, and tabs are
    // not removed.
    const QRect sel = GetItemRect(m_nCurSel);
    const int top = page.top();
    p.drawLine(0, top, sel.left(), top);
    p.drawLine(sel.right(), top, width() - 1, top);
    p.drawLine(0, top, 0, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, top, width() - 1, height() - 1);
    // Drawn last so that no frame line or other tab is painted over it.
    DrawTab(p, m_nCurSel, true);
}

void CMTabCtrl::mousePressEvent(QMouseEvent *e)
{
    const int hit = HitTest(e->position().toPoint());
    if (hit >= 0)
        SetCurSel(hit);
    QWidget::mousePressEvent(e);
}

void CMTabCtrl::mouseMoveEvent(QMouseEvent *e)
{
    if (m_bTrackHover) {
        const int hit = HitTest(e->position().toPoint());
        // Repaints only when the mouse reaches another tab or leaves the tabs (-1), not on every
        // move.
        if (hit != m_nHoverItem) {
            m_nHoverItem = hit;
            update();
        }
    }
    QWidget::mouseMoveEvent(e);
}

void CMTabCtrl::leaveEvent(QEvent *e)
{
    m_nHoverItem = -1;
    update();
    QWidget::leaveEvent(e);
}

void CMTabCtrl::keyPressEvent(QKeyEvent *e)
{
    // The selection does not wrap round: at either end the key goes to the base class, which
    // ignores it so that the parent can get it.
    if (e->key() == Qt::Key_Left && m_nCurSel > 0)
        SetCurSel(m_nCurSel - 1);
    else if (e->key() == Qt::Key_Right && m_nCurSel + 1 < m_tabs.size())
        SetCurSel(m_nCurSel + 1);
    else
        QWidget::keyPressEvent(e);
}
