// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/PenContext.h"

#include <QPainter>

#include "controls/ColorRef.h"

// Lends a painter a pen and gives the old one back. SetPen saves the painter's pen before
// selecting its own, and the destructor restores it only if that happened. The painter must
// outlive the context; with a null painter both do nothing.
CPenContext::~CPenContext()
{
    if (m_pDC && m_bOwn)
        m_pDC->setPen(m_previous);
}

void CPenContext::SetPen(int nStyle, int nWidth, quint32 color, int nStyleCount, const quint32 *pStyles)
{
    if (!m_pDC || (m_bOwn && nStyle == m_nStyle && nWidth == m_nWidth && color == m_color))
        return;
    m_nStyle = nStyle;
    m_nWidth = nWidth;
    m_color = color;
    // Puts the first pen back so that the save below stores it again, and not the context's own
    // previous pen.
    if (m_bOwn)
        m_pDC->setPen(m_previous);
    QPen pen(ColorFromRef(color), std::max(0, nWidth));
    switch (nStyle) {
    case PS_DASH: pen.setStyle(Qt::DashLine); break;
    case PS_DOT:
    case PS_ALTERNATE: pen.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: pen.setStyle(Qt::DashDotDotLine); break;
    case PS_NULL: pen.setStyle(Qt::NoPen); break;
    case PS_USERSTYLE:
        if (nStyleCount > 0 && pStyles) {
            // Dash patterns count in pen widths; the stored lengths are pixels.
            QList<qreal> pattern;
            // Lengths 6 and 3 at width 2 become 3 and 1.5; width 0 counts as 1.
            const qreal w = std::max(1, nWidth);
            for (int i = 0; i < nStyleCount; ++i)
                pattern << std::max<qreal>(pStyles[i], 1) / w;
            // Qt expects an even number of entries, so the last one is repeated.
            if (pattern.size() % 2)
                pattern << pattern.back();
            pen.setDashPattern(pattern);
        }
        break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    m_previous = m_pDC->pen();
    m_pDC->setPen(pen);
    m_bOwn = true;
    ++m_nCreated;
}
