// SPDX-License-Identifier: GPL-3.0-or-later
// Screen fonts whose characters reach a given height on the user's display,
// whatever its DPI and the program's UI scale: the font grows one pixel at
// a time until "@" is at least the scaled design height.
#pragma once

#include <QString>

class QFont;
class QPaintDevice;

// The pixel height "@" must reach: trunc(k × design / 1024) with
// k = floor(UI scale × 1024 × horizontal DPI factor).
int ScaledFontTarget(int nDesignHeight, double uiScale, double dpiScaleX);

// Makes *pFont a font of the face and weight (Japanese Gothic faces stand in
// for a missing face) starting at nStartHeight pixels and growing until "@"
// measures at least the scaled design height on pDC (a temporary 100 × 100
// image when null, freed afterwards). The font grows by at most the target
// plus 64 pixels, so a device that never reaches it still ends the search.
void CreateScaledFont(int nDesignHeight, int nWeight, const QString &strFace, int nStartHeight,
                      bool bUnderline, QFont *pFont, QPaintDevice *pDC = nullptr);
// The same with the application's UI scale and DPI factor given.
void CreateScaledFont(int nDesignHeight, int nWeight, const QString &strFace, int nStartHeight,
                      bool bUnderline, QFont *pFont, QPaintDevice *pDC, double uiScale,
                      double dpiScaleX);
