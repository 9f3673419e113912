// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/MComboBox.h"

#include <QAbstractItemView>
#include <QLinearGradient>
#include <QPainter>
#include <QWheelEvent>

namespace
{

// Paints a non-editable combo by hand and leaves editable ones to Qt. The enter and leave events
// set the hot flag and ask for a repaint; paintEvent then takes the ends of its gradient from
// FaceTop and FaceBottom, which choose by the enabled state first and the hot flag second.
// Channels are brightened with a cap at 255, so 250 raised by 8 gives 255.
QColor brighten(const QColor &c, int by)
{
    const auto ch = [by](int v) { return v >= 255 - by ? 255 : v + by; };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

} // namespace

CMComboBox::CMComboBox(QWidget *parent)
    : QComboBox(parent), m_crFaceTop(254, 249, 241), m_crFaceBottom(237, 217, 199), m_crAccent(30, 137, 196),
      m_crFrame(136, 136, 136)
{
    setAttribute(Qt::WA_Hover);
}

QColor CMComboBox::FaceTop() const
{
    if (!isEnabled())
        return palette().color(QPalette::Button);
    return m_bHot ? brighten(m_crFaceTop, 8) : m_crFaceTop;
}

QColor CMComboBox::FaceBottom() const
{
    if (!isEnabled())
        return palette().color(QPalette::Button);
    return m_bHot ? brighten(m_crFaceBottom, 8) : m_crFaceBottom;
}

void CMComboBox::paintEvent(QPaintEvent *e)
{
    if (isEditable()) {
        QComboBox::paintEvent(e);
        return;
    }
    QPainter p(this);
    const int l = 0, t = 0, r = width() - 1, b = height() - 1;
    const QColor top = FaceTop();
    const QColor mid = brighten(top, 2);
    const int h = b - t;
    // Integer division comes first: a height of 23 gives h = 22 and split = 6, a stop at about
    // 0.27. The h > 0 test below avoids dividing by zero at a height of one pixel.
    const int split = (h / 7) * 2;
    QLinearGradient g(0, t, 0, b);
    g.setColorAt(0, top);
    g.setColorAt(h > 0 ? double(split) / h : 0, mid);
    g.setColorAt(1, FaceBottom());
    p.fillRect(QRect(l, t, r - l, b - t), g);

    p.setPen(m_crFrame);
    // The ninth point repeats the first because drawPolyline does not close the outline itself.
    const QPoint frame[] = {{l + 2, t}, {r - 2, t}, {r, t + 1}, {r, b - 1}, {r - 2, b},
                            {l + 2, b}, {l, b - 1}, {l, t + 1}, {l + 2, t}};
    p.drawPolyline(frame, 9);

    // Centres the arrow in the rightmost 15 pixels: at a width of 100 they are 85 to 99 and cx is
    // 92.
    const int cx = (2 * (r + 1) - 15) / 2;
    const int cy = (t + b) / 2;
    const QPoint arrow[] = {{cx - 3, cy - 2}, {cx + 3, cy - 2}, {cx, cy + 1}};
    p.setPen(m_crAccent);
    p.setBrush(m_crAccent);
    p.drawPolygon(arrow, 3);

    // Ends where the arrow's strip begins, so long text does not run under the arrow.
    QRect text(l + 3, t + 3, (r + 1 - 15) - (l + 3), b + 1 - 3 - (t + 3));
    const auto it = m_mapItemImage.constFind(currentIndex());
    if (it != m_mapItemImage.constEnd()) {
        const QSize sz(16, 16);
        const int y = std::max((text.height() - sz.height()) / 2, text.top());
        p.drawPixmap(QPoint(text.left() + 1, y), it->pixmap(sz));
        // With left at 3 the text moves to 3 + 1 + 16 + 6 = 26; setLeft keeps the right edge, so
        // the room shrinks.
        text.setLeft(text.left() + 1 + sz.width() + 2 * text.left());
    }
    p.setPen(isEnabled() ? m_crAccent : palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
    if (hasFocus()) {
        p.setPen(QPen(m_crFrame, 1, Qt::DotLine));
        // Without this the arrow's accent brush would fill the focus rectangle over the text.
        p.setBrush(Qt::NoBrush);
        p.drawRect(text.adjusted(-1, -1, 0, 0));
    }
}

void CMComboBox::wheelEvent(QWheelEvent *e)
{
    // The wheel never changes the choice of a closed list.
    if (!view()->isVisible()) {
        // An accepted event is not passed on, so a scroll area around the combo does not scroll
        // either.
        e->accept();
        return;
    }
    QComboBox::wheelEvent(e);
}

void CMComboBox::enterEvent(QEnterEvent *e)
{
    m_bHot = true;
    update();
    QComboBox::enterEvent(e);
}

void CMComboBox::leaveEvent(QEvent *e)
{
    m_bHot = false;
    update();
    QComboBox::leaveEvent(e);
}
