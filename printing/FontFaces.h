// SPDX-License-Identifier: GPL-3.0-or-later
// The font faces that settings and forms name (the Windows Mincho and Gothic
// faces) and the installed Japanese families that stand in for them.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The families to try for a face, best first: a Mincho face gives the
// print Mincho (IPAex Mincho, bold from Noto Serif CJK, rebuilt so that a
// PDF's text holds the characters drawn), then IPAex Mincho and Noto Serif
// CJK; a Gothic face the same with IPAex Gothic and Noto Sans CJK; any
// other face is tried first and falls back to Mincho.
QStringList FontFamiliesForFace(const QString &face);

// A font of that face with a character height in logical units.
QFont MakePrintFont(const QString &face, int pixelHeight, int weight, bool underline, int stretch = 100);
