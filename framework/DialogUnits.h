// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog layouts are given in dialog units of a 9-point Gothic template
// font; this turns them into pixels at the session's UI scale and DPI, the
// way the template font grows with them (point size floor(9 × S × Dx)).
#pragma once

#include <cmath>

#include <QFont>
#include <QRect>
#include <QStringList>

#include "session/AppData.h"

// Point size of a dialog template font after the UI-scale and DPI rule.
inline int ScaledTemplatePointSize(int pointSize)
{
    const float s = float(AppData().m_fUiScale) * float(AppData().m_fDpiScaleX);
    return int(std::floor(float(pointSize) * s));
}

// Base units of the 9-point template font at 96 DPI: 6 × 12 pixels per
// 4 × 8 dialog units; they grow with the scaled point size.
inline QRect DluRect(int x, int y, int w, int h, int templatePoints = 9)
{
    const double k = double(ScaledTemplatePointSize(templatePoints)) / double(templatePoints);
    const double bx = 6.0 * k / 4.0;
    const double by = 12.0 * k / 8.0;
    return QRect(int(x * bx), int(y * by), int(w * bx), int(h * by));
}

// The dialogs' font: the Gothic UI face at the scaled template size.
inline QFont DialogFont(int templatePoints = 9)
{
    QFont f;
    f.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPointSize(std::max(1, ScaledTemplatePointSize(templatePoints)));
    return f;
}
