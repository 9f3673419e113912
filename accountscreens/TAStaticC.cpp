// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAStaticC.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

// Paints the sign once into a fixed image in the constructor and stretches that image onto a
// centred square at each paint. A later palette change therefore reaches the area around the
// square, but not the background inside the picture.
CTAStaticC::CTAStaticC(QWidget *parent) : QWidget(parent), m_picture(48, 48, QImage::Format_ARGB32)
{
    // Drawn once on the face colour of this moment: a ring and a letter C.
    m_picture.fill(palette().color(QPalette::Button));
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 40, 40));
    QPainterPath c;
    c.arcMoveTo(QRectF(14, 14, 20, 20), 45);
    // Angles run counter-clockwise from three o'clock: 45 plus 270 ends at 315, which leaves the
    // opening of the C on the right.
    c.arcTo(QRectF(14, 14, 20, 20), 45, 270);
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(c);
}

QRect CTAStaticC::PictureRect(const QSize &client)
{
    const int side = std::min(client.width(), client.height());
    // A client area of 100 by 60 gives a side of 60 and a square starting at (20, 0).
    return QRect((client.width() - side) / 2, (client.height() - side) / 2, side, side);
}

void CTAStaticC::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(PictureRect(size()), m_picture);
}
