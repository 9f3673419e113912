// SPDX-License-Identifier: GPL-3.0-or-later
// A value drawn into one cell of a form or a printed table. The text keeps
// to its own cell: it shrinks one unit at a time down to a legible height,
// then (where the cell allows it) wraps onto the lines the cell's height
// holds, and what still does not fit is cut at a character boundary. It
// never runs over a rule or into a neighbouring cell, whatever the length
// of the names in the register.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// The smallest em height a value shrinks to (0.1 mm units): about 4 points.
inline constexpr int kCellTextMinHeight = 14;
// A name that may wrap does so once it has shrunk to this height.
inline constexpr int kCellTextWrapHeight = 16;

struct CellTextSpec {
    QString face;         // empty: ＭＳ 明朝
    int weight = 500;
    // When set, this font at the heights tried (face and weight unused).
    const QFont *base = nullptr;
    int height = 27;      // starting em height, logical units
    unsigned flags = 0;   // DT_ alignment; DT_WORDBREAK: may wrap at any height
    bool wrapWhenSmall = false; // may wrap once shrunk to kCellTextWrapHeight
    bool opaque = false;        // each line's box cleared to white first
    // Distance kept from the cell's sides: left/right, top, bottom.
    int insetX = 4, insetTop = 2, insetBottom = 3;
};

// Draws text into cell and notes it, with the cell, on a recording page.
// Returns the em height it was drawn at (0: nothing drawn).
int DrawCellText(QPainter *dc, const QString &text, const QRect &cell, const CellTextSpec &spec);
