// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog layouts are given in dialog units of a 9-point Gothic template
// font; this turns them into pixels at the session's UI scale and DPI, the
// way the template font grows with them (point size floor(9 × S × Dx)).
// A dialog unit follows the font that is really used: a horizontal unit is
// a quarter of the font's average letter width, a vertical unit an eighth
// of its line height, so captions keep their room whatever Gothic face is
// installed.
#pragma once

#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QStringList>

#include "session/AppData.h"

// Point size of a dialog template font after the UI-scale and DPI rule.
inline int ScaledTemplatePointSize(int pointSize)
{
    const float s = float(AppData().m_fUiScale) * float(AppData().m_fDpiScaleX);
    return int(std::floor(float(pointSize) * s));
}

// The dialogs' font: the Gothic UI face at the scaled template size.
inline QFont DialogFont(int templatePoints = 9)
{
    QFont f;
    f.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPointSize(std::max(1, ScaledTemplatePointSize(templatePoints)));
    return f;
}

// Pixels per 4 horizontal and per 8 vertical dialog units for a font: the
// average width of the 52 Latin letters, rounded to whole pixels as
// (total / 26 + 1) / 2, and the font's line height.
inline QSize DialogBaseUnits(const QFont &font)
{
    const QFontMetrics fm(font);
    const int letters =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int cx = (letters / 26 + 1) / 2;
    const int cy = fm.height();
    if (cx > 0 && cy > 0)
        return QSize(cx, cy);
    // No font metrics: the 6 × 12 units of the template font at 96 DPI.
    const double k = double(std::max(1, font.pointSize())) / 9.0;
    return QSize(int(6.0 * k), int(12.0 * k));
}

// The rectangle of dialog-unit coordinates in pixels, each value scaled and
// rounded on its own (x × cx / 4, y × cy / 8).
inline QRect DluRect(int x, int y, int w, int h, int templatePoints = 9)
{
    const QSize base = DialogBaseUnits(DialogFont(templatePoints));
    auto scale = [](int v, int unit, int per) { return int(std::lround(double(v) * unit / per)); };
    return QRect(scale(x, base.width(), 4), scale(y, base.height(), 8), scale(w, base.width(), 4),
                 scale(h, base.height(), 8));
}

// A design rectangle (left, top, right, bottom, in pixels of the 100 %
// layout) at the session's UI scale × DPI; each product is floored and the
// right and bottom edges are exclusive.
inline QRect ScaleRect(int left, int top, int right, int bottom)
{
    const float s = float(AppData().m_fUiScale);
    const float dx = float(AppData().m_fDpiScaleX);
    const float dy = float(AppData().m_fDpiScaleY);
    const int l = int(std::floor(float(left) * s * dx));
    const int t = int(std::floor(float(top) * s * dy));
    const int r = int(std::floor(float(right) * s * dx));
    const int b = int(std::floor(float(bottom) * s * dy));
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}
