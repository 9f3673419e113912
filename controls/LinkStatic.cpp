// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/LinkStatic.h"

#include <QMouseEvent>

#include "controls/ColorRef.h"

// Makes a label look and act like a link. Entering and leaving flip one hover flag, which SetHover
// turns into underline and text colour. The constructor must fill the three colours before it
// calls SetHover, which reads them.
CLinkStatic::CLinkStatic(QWidget *parent)
    : QLabel(parent), m_crHover(ColorFromRef(0xFF0000)), m_crNormal(ColorFromRef(0x000000))
{
    m_crBack = palette().color(QPalette::Button);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    SetHover(false);
}

void CLinkStatic::SetHover(bool hover)
{
    m_bHovering = hover;
    QFont f = font();
    f.setUnderline(hover);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hover ? m_crHover : m_crNormal);
    p.setColor(QPalette::Window, m_crBack);
    setPalette(p);
    repaint();
}

void CLinkStatic::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    if (!m_bHovering)
        SetHover(true);
}

void CLinkStatic::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    if (m_bHovering)
        SetHover(false);
}

void CLinkStatic::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    SetHover(false);
    // The id is 0 when the object name is not a number. A connected slot must not delete the label
    // directly, because update() still runs on it.
    emit linkClicked(objectName().toInt());
    update();
}
