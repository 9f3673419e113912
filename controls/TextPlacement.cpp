// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TextPlacement.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/sjis/Sjis.h"

// Places a single line of text in a rectangle by alignment flags, and separately shortens a text
// to a width. TextOutAligned works out one baseline point, while DrawTextAligned moves the
// rectangle's top and left edges and draws into what remains. DrawTextInCell takes off the margins
// and hands over to DrawTextAligned. FitTextWithEllipsis draws nothing; it returns the string for
// the caller to draw.
void TextOutAligned(QPainter *dc, const QString &text, int textHeight, unsigned flags, const QRect &rc)
{
    if (!dc || rc.width() <= 1 || rc.height() <= 1)
        return;
    const QFontMetrics fm = dc->fontMetrics();
    const int h = textHeight == -1 ? fm.height() : textHeight;
    const int w = fm.horizontalAdvance(text);
    int x = rc.left();
    int y = rc.top();
    if (flags & TA_VCENTER)
        y = rc.top() + (rc.height() - h) / 2;
    if (flags & TA_BOTTOM)
        y = rc.top() + rc.height() - h;
    if (flags & TA_RIGHT)
        x = rc.left() + rc.width() - w;
    // Centres in the space right of x. With left 10, width 100 and a text of 40, x becomes 10 + 60
    // / 2 = 40. After TA_RIGHT no space is left, so right alignment wins.
    if (flags & TA_HCENTER)
        x = x + (rc.left() + rc.width() - x - w) / 2;
    dc->drawText(QPoint(x, y + fm.ascent()), text);
}

void DrawTextAligned(const DrawTextSpec &spec, QPainter *dc, const QString &text)
{
    QRect r = spec.rc;
    if (!dc || r.width() <= 1 || r.height() <= 1)
        return;
    const QFontMetrics fm = dc->fontMetrics();
    const int h = spec.textHeight == -1 ? fm.height() : spec.textHeight;
    const int w = fm.horizontalAdvance(text);
    const int right = r.left() + r.width();
    const int bottom = r.top() + r.height();
    if (spec.flags & TA_BOTTOM)
        r.setTop(bottom - h);
    // After TA_BOTTOM the remaining height equals h, so this adds nothing and bottom wins over
    // centring.
    if (spec.flags & TA_VCENTER)
        r.setTop(r.top() + (bottom - r.top() - h) / 2);
    if (spec.flags & TA_RIGHT)
        r.setLeft(right - w);
    if (spec.flags & TA_HCENTER)
        r.setLeft(r.left() + (right - r.left() - w) / 2);
    r.setRight(right - 1);
    r.setBottom(bottom - 1);
    dc->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void DrawTextInCell(QPainter *dc, const QString &text, int textHeight, unsigned flags, int hMargin,
                    int vMargin, const QRect &rc)
{
    QRect r = rc.adjusted(0, vMargin, 0, -vMargin);
    if (!(flags & TA_HCENTER)) {
        if (flags & TA_RIGHT)
            r.setRight(r.right() - hMargin);
        else
            r.setLeft(r.left() + hMargin);
    }
    DrawTextAligned({textHeight, flags, r}, dc, text);
}

QString FitTextWithEllipsis(const QString &text, int width, int margin, const QFontMetrics &fm)
{
    // Widths are pixels plus the CP932 byte count, which keeps a margin
    // that grows with the text.
    const int room = width - margin;
    if (text.isEmpty())
        return text;
    // With 100 pixels of room, a text of 20 bytes and 85 pixels counts as 14 + 85 = 99 and is kept
    // whole. The loop below counts the bytes in full, so a text failing here is cut there.
    if (sjis::byteLength(text) * 70 / 100 + fm.horizontalAdvance(text) < room)
        return text;
    const QString dots = QStringLiteral("...");
    if (2 + fm.horizontalAdvance(dots) >= room)
        return QString();
    int n = 0;
    while (n < text.size()) {
        // One character: a surrogate pair (one double-byte code) counts once.
        const int step = (text[n].isHighSurrogate() && n + 1 < text.size()) ? 2 : 1;
        const QString prefix = text.left(n + step);
        // If even the first character is too wide, n is still 0 and the result is just the dots.
        if (sjis::byteLength(prefix) + fm.horizontalAdvance(prefix) >= room)
            return text.left(n) + dots;
        n += step;
    }
    return text;
}
