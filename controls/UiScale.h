// SPDX-License-Identifier: GPL-3.0-or-later
// Control sizes: floor(UI scale × design size × DPI factor), and the
// controls' fonts at a design height.
#pragma once

#include <cmath>

#include <QFont>
#include <QStringList>

#include "session/AppData.h"

inline int ScaleX(double design)
{
    return int(std::floor(AppData().m_fUiScale * design * AppData().m_fDpiScaleX));
}

inline int ScaleY(double design)
{
    return int(std::floor(AppData().m_fUiScale * design * AppData().m_fDpiScaleY));
}

// The screen font of the session (a Japanese Gothic face) at a design pixel
// height, scaled like every other size.
inline QFont ScaledControlFont(double designHeight, int weight = 400)
{
    QFont f;
    const QString face = AppData().m_strFontFace;
    f.setFamilies(face.isEmpty()
                      ? QStringList{QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")}
                      : QStringList{face, QStringLiteral("IPAexGothic")});
    f.setPixelSize(std::max(1, ScaleY(designHeight)));
    f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    return f;
}
