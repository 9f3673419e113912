// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/StaticEx.h"

// Keeps a label's two colours in members and pushes both into the palette on each change; the
// background starts from the palette's Base colour and shows because the constructor turns on
// auto-fill.
CStaticEx::CStaticEx(QWidget *parent) : QLabel(parent)
{
    m_crText = palette().color(QPalette::WindowText);
    m_crBack = palette().color(QPalette::Base);
    setAutoFillBackground(true);
    ApplyColors();
}

void CStaticEx::ApplyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, m_crBack);
    p.setColor(QPalette::WindowText, m_crText);
    setPalette(p);
}

void CStaticEx::SetBackColor(const QColor &color)
{
    m_crBack = color;
    ApplyColors();
    repaint();
}

void CStaticEx::SetTextColor(const QColor &color)
{
    m_crText = color;
    ApplyColors();
    update();
}
