// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/FontContext.h"

#include <QPainter>

// Saves the painter's font at construction and restores it at destruction if SelectFont changed
// it, so the painter must outlive this object; with a null painter nothing is done.
CFontContext::CFontContext(QPainter *dc) : m_pDC(dc)
{
    if (m_pDC)
        m_previous = m_pDC->font();
}

CFontContext::~CFontContext()
{
    if (m_pDC && m_bSelected)
        m_pDC->setFont(m_previous);
}

void CFontContext::SelectFont(const QString &face, int pixelHeight, int weight)
{
    if (!m_pDC)
        return;
    m_strFace = face;
    m_nHeight = pixelHeight;
    m_nWeight = weight;
    QFont f(face);
    // Qt accepts only pixel sizes above 0.
    f.setPixelSize(std::max(1, pixelHeight));
    f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    m_pDC->setFont(f);
    m_bSelected = true;
}
