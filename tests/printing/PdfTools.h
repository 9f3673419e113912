// SPDX-License-Identifier: GPL-3.0-or-later
// PDF files read back through the system's PDF tools (poppler's pdfinfo,
// pdftoppm and pdftotext, and qpdf): each helper says when its tool is
// missing, so that a test can skip that check.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Whether a program is on the PATH.
bool HaveTool(const QString &program);
// The page count pdfinfo reports; -1 without pdfinfo or when it fails.
int PdfInfoPages(const QString &pdf);
// qpdf --check: 1 passed, 0 failed (its report in report), -1 without qpdf.
int QpdfCheck(const QString &pdf, QString *report = nullptr);
// One page (from 1) rendered at 100 dpi as PPM bytes; empty without
// pdftoppm or when it fails.
QByteArray RenderPdfPage(const QString &pdf, int page);
// The text of every page, in page order; empty without pdftotext.
QStringList PdfPageTexts(const QString &pdf);
// The size in points of the first page's media box, read from the file
// itself; empty when the file holds none.
QSizeF PdfPageSizePoints(const QString &pdf);
