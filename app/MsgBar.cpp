// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MsgBar.h"

#include <QPainter>

// Draws two text panes side by side on yellow; SetPaneText stores a text and requests the repaint
// that paintEvent carries out.
CMsgBar::CMsgBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("59393"));
    QFont f = font();
    f.setFamilies({QStringLiteral("IPAexPGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(12);
    setFont(f);
}

void CMsgBar::SetPaneText(int pane, const QString &text)
{
    (pane == 0 ? m_text0 : m_text1) = text;
    update();
}

QSize CMsgBar::sizeHint() const
{
    // The height follows the font set in the constructor, with 8 pixels to spare.
    return QSize(200, fontMetrics().height() + 8);
}

void CMsgBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w0 = width() / 2;
    const QRect pane0(0, 0, w0, height());
    // Takes the rest of the width, so an odd pixel is not left unpainted: 201 splits into 100 and
    // 101.
    const QRect pane1(w0, 0, width() - w0, height());
    p.fillRect(pane0, QColor(255, 255, 0));
    p.fillRect(pane1, QColor(255, 255, 0));
    p.setPen(QColor(0, 0, 0));
    p.drawText(pane0.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text0);
    p.setPen(QColor(192, 0, 0));
    p.drawText(pane1.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text1);
}
