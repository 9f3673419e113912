// SPDX-License-Identifier: GPL-3.0-or-later
// Colours stored the Windows way: a COLORREF is 0x00BBGGRR (blue in the
// high byte), so 0x00FFFF is yellow and 0xC0DCC0 a pale green.
#pragma once

#include <QColor>
#include <QtGlobal>

inline QColor ColorFromRef(quint32 ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

inline quint32 RefFromColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// Background of an edit whose change display is on and whose value is
// unchanged, and of one the user changed (the application's colours).
constexpr quint32 g_clrEditNormal = 0xC0DCC0;
constexpr quint32 g_clrEditChanged = 0x00FFFF;
