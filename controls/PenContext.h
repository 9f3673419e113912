// SPDX-License-Identifier: GPL-3.0-or-later
// Holds a pen selected into a painter for the length of a drawing routine:
// a new pen is made only when the requested one differs, and the pen that
// was there before is put back when the context goes out of scope.
#pragma once

#include <QPen>
#include <QtGlobal>

class QPainter;

// Pen styles by their stored numbers.
enum PenStyleCode {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
};

class CPenContext
{
public:
    explicit CPenContext(QPainter *dc) : m_pDC(dc) {}
    ~CPenContext();
    CPenContext(const CPenContext &) = delete;
    CPenContext &operator=(const CPenContext &) = delete;

    // A user style (7) with a style array draws dashes and gaps of those
    // lengths in turn.
    void SetPen(int nStyle, int nWidth, quint32 color, int nStyleCount = 0, const quint32 *pStyles = nullptr);
    int PensCreated() const { return m_nCreated; }
    bool HasPen() const { return m_bOwn; }

private:
    QPainter *m_pDC;
    QPen m_previous;
    bool m_bOwn = false;
    int m_nStyle = -1;
    int m_nWidth = -1;
    quint32 m_color = 0;
    int m_nCreated = 0;
};
