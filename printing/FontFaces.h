// SPDX-License-Identifier: GPL-3.0-or-later
// The font faces that settings and forms name (the Windows Mincho and Gothic
// faces) and the installed Japanese families that stand in for them.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The families to try for a face, best first: a Mincho face gives IPAex
// Mincho then Noto Serif CJK, a Gothic face IPAex Gothic then Noto Sans
// CJK; any other face is tried first and falls back to Mincho.
QStringList FontFamiliesForFace(const QString &face);

// A font of that face with a character height in logical units.
QFont MakePrintFont(const QString &face, int pixelHeight, int weight, bool underline, int stretch = 100);
