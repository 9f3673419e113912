// SPDX-License-Identifier: GPL-3.0-or-later
// The print faces' font files rebuilt for PDF output: a copy of one face
// of a font file (or collection) under a family name of its own, whose
// character map gives the shared glyphs of the Kangxi radicals to the
// ideographs they look like, so that a PDF's text layer says 月, not ⽉.
#pragma once

#include <QByteArray>
#include <QString>

// The rebuilt face as a font file; empty when the file is not one this can
// read (then the system's own face is used).
QByteArray PrintFontWithIdeographs(const QByteArray &file, int faceIndex, const QString &family, const QString &style);
