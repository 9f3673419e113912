// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ScaledFont.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include "session/AppData.h"

// Finds the first pixel size whose measured line height reaches a scaled target. The shorter
// CreateScaledFont passes the application's scales to the longer one, which asks ScaledFontTarget
// for the goal and then measures size after size. With scales 1.25 and 1.0, a design height of 12
// gives k = 1280 and a target of 15.
int ScaledFontTarget(int nDesignHeight, double uiScale, double dpiScaleX)
{
    const long long k = (long long)std::floor(uiScale * 1024.0 * dpiScaleX);
    return int(k * nDesignHeight / 1024);
}

void CreateScaledFont(int nDesignHeight, int nWeight, const QString &strFace, int nStartHeight,
                      bool bUnderline, QFont *pFont, QPaintDevice *pDC)
{
    CreateScaledFont(nDesignHeight, nWeight, strFace, nStartHeight, bUnderline, pFont, pDC,
                     AppData().m_fUiScale, AppData().m_fDpiScaleX);
}

void CreateScaledFont(int nDesignHeight, int nWeight, const QString &strFace, int nStartHeight,
                      bool bUnderline, QFont *pFont, QPaintDevice *pDC, double uiScale,
                      double dpiScaleX)
{
    if (!pFont)
        return;
    const int target = ScaledFontTarget(nDesignHeight, uiScale, dpiScaleX);
    QImage scratch;
    if (!pDC) {
        scratch = QImage(100, 100, QImage::Format_ARGB32);
        pDC = &scratch;
    }
    QFont f;
    f.setFamilies({strFace, QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setWeight(QFont::Weight(std::clamp(nWeight, 100, 900)));
    f.setUnderline(bUnderline);
    f.setStyleHint(QFont::SansSerif);
    int h = std::max(1, std::abs(nStartHeight));
    // The limit counts from the start height: start 10 and target 15 stop at 89 pixels at the
    // latest. A target of zero or less is met by the first measurement.
    const int last = h + std::max(target, 0) + 64;
    for (;; ++h) {
        f.setPixelSize(h);
        // The extent of "@" is its character cell's height.
        const int measured = QFontMetrics(f, pDC).height();
        if (measured >= target || h >= last)
            break;
    }
    *pFont = f;
}
