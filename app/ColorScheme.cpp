// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ColorScheme.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// Builds the colour table from a list of fixed rows and switches it between two schemes. The
// constructor copies the rows into the current, saved and grey arrays; SetMode then rewrites the
// current array from one of the other two, and color reads from it. Array slots are entry numbers,
// so slot 0 stays unused.
struct Row {
    int entry;
    QRgb normal;
    QRgb grey; // 0: unchanged
};
constexpr Row kRows[] = {
    {1, qRgb(138, 188, 196), 0},   {2, qRgb(174, 220, 223), 0},   {3, qRgb(255, 255, 0), 0},
    {4, qRgb(192, 220, 192), 0},   {5, qRgb(254, 250, 250), 0},
    {6, qRgb(254, 247, 242), qRgb(240, 240, 240)},
    {7, qRgb(30, 137, 196), 0},
    {8, qRgb(254, 249, 241), qRgb(250, 250, 250)},
    {9, qRgb(237, 217, 199), qRgb(240, 240, 240)},
    {10, qRgb(222, 239, 231), qRgb(240, 240, 240)},
    {11, qRgb(236, 219, 211), qRgb(220, 220, 220)},
    {12, qRgb(95, 101, 102), 0},
    {13, qRgb(254, 250, 248), qRgb(240, 240, 240)},
    {14, qRgb(249, 250, 247), qRgb(245, 245, 245)},
    {15, qRgb(254, 250, 247), qRgb(255, 255, 255)},
    {16, qRgb(230, 234, 229), qRgb(220, 220, 220)},
    {17, qRgb(254, 252, 241), 0},
    {18, qRgb(103, 188, 205), 0},
    {20, qRgb(212, 233, 227), qRgb(250, 250, 250)},
};
} // namespace

CColorScheme::CColorScheme()
{
    for (const Row &r : kRows) {
        m_current[r.entry] = QColor(r.normal);
        // qRgb sets alpha to 255, so even a black grey value would differ from the 0 that means
        // unchanged.
        if (r.grey != 0) {
            m_grey[r.entry] = QColor(r.grey);
            m_saved[r.entry] = QColor(r.normal);
        }
    }
    // Entry 19 follows the desktop's highlight-text colour at start.
    m_current[19] = qGuiApp ? QGuiApplication::palette().color(QPalette::HighlightedText) : QColor(Qt::white);
}

QColor CColorScheme::color(int entry) const
{
    if (entry < 1 || entry > Count)
        return QColor(Qt::black);
    return m_current[entry];
}

void CColorScheme::SetMode(int mode)
{
    m_mode = mode;
    for (int i = 1; i <= Count; ++i) {
        // An entry without a grey value has no saved value either, so copying it would leave an
        // invalid colour.
        if (!m_grey[i].isValid())
            continue;
        m_current[i] = mode == Grey ? m_grey[i] : m_saved[i];
    }
}
