// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing a text inside a rectangle by alignment flags, and fitting a text
// into a width with "...". A rectangle 1 pixel wide or high draws nothing.
#pragma once

#include <QRect>
#include <QString>

class QPainter;
class QFontMetrics;

// Alignment flags: 0 top left.
enum TextAlignFlags : unsigned {
    TA_HCENTER = 1,
    TA_RIGHT = 2,
    TA_VCENTER = 4,
    TA_BOTTOM = 8,
};

struct DrawTextSpec {
    int textHeight = -1; // -1: measured
    unsigned flags = 0;
    QRect rc;
};

// Draws the text at the point the flags give (baseline from the top).
void TextOutAligned(QPainter *dc, const QString &text, int textHeight, unsigned flags, const QRect &rc);
// Moves the rectangle by the flags, then draws the text into it.
void DrawTextAligned(const DrawTextSpec &spec, QPainter *dc, const QString &text);
// DrawTextAligned in the rectangle less the margins (none horizontally when
// centred; at the right for flag 2, else at the left).
void DrawTextInCell(QPainter *dc, const QString &text, int textHeight, unsigned flags, int hMargin,
                    int vMargin, const QRect &rc);
// The text when its CP932 bytes × 0.7 plus its pixel width stay below
// width - margin; else the longest whole-character prefix whose bytes plus
// pixels stay below it, followed by "..."; empty when not even "..." fits.
QString FitTextWithEllipsis(const QString &text, int width, int margin, const QFontMetrics &fm);
