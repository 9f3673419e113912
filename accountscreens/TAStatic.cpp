// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAStatic.h"

#include <QPainter>

// Fills the whole widget with the palette's button colour at each paint, then adds the two edge
// lines.
CTAStatic::CTAStatic(QWidget *parent) : QWidget(parent) {}

void CTAStatic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect rc = rect();
    p.fillRect(rc, palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, 0, 0, rc.bottom());
    p.setPen(palette().color(QPalette::Dark));
    // Drawn after the light line, so the bottom left corner they share is dark.
    p.drawLine(0, rc.bottom(), rc.right(), rc.bottom());
}
