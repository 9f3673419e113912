// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TextPlacement.h"

#include <QFontMetrics>
#include <QPainter>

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
    const int room = width - margin;
    if (fm.horizontalAdvance(text) <= room)
        return text;
    const QString dots = QStringLiteral("...");
    for (int n = text.size() - 1; n >= 0; --n) {
        // Never split a surrogate pair (one character).
        if (n > 0 && text[n].isLowSurrogate())
            continue;
        const QString candidate = text.left(n) + dots;
        if (fm.horizontalAdvance(candidate) <= room)
            return candidate;
    }
    return QString();
}
