// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of printed forms and error reports that need no display: the
// body rectangle of a report page, the two-line split of a text for a
// print cell and a character count (both in CP932 bytes, as the forms'
// cell widths are given), and the error box with its error code.
#pragma once

#include <exception>

#include <QRect>
#include <QSize>
#include <QString>

// What the page body depends on: the margins of the print settings in
// whole millimetres, the paper size in 0.1 mm and which header and footer
// items are printed.
struct PrintPageSetup {
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0; // mm
    int paperWidth = 0, paperHeight = 0;                                  // 0.1 mm
    bool printCompanyName = false;
    bool printCompanyCode = false;
    bool printDate = false;
    bool printPageNumber = false;
};

// The page body (0.1 mm), the margins as stored and the paper size.
void CalcPrintRects(const PrintPageSetup &setup, QRect *body, QRect *margins, QSize *paper);

class CPrintDCEX;
// Turns the application's printer to landscape or portrait (unless the
// user picked the paper and orientation) and stores the physical paper size
// (0.1 mm, whole millimetres) in the printing context.
// Lives with the printing code (needs the printer), not in the core.
void InitPrinterPaperSize(CPrintDCEX *pDC, bool landscape);

// Splits text for a print cell of width bytes: the lower line holds the
// text when it fits, otherwise the upper line takes what fits (a two-byte
// character only while it stays below the width) and the lower line the
// next width bytes. Lines are padded with blanks to the width.
void SplitTextAtWidth(int width, QString *upper, const QString &text, QString *lower);

// Characters of the text, a two-byte CP932 character counting one.
int CountChars(const QString &text);

// Shows the exception's own message, then "ErrorCode : %04x%04d" of a
// random 16-bit value and the site code.
void ReportExceptionWithCode(const std::exception &e, int siteCode);
// The same for an engine error (its description is the message); a
// negative site code shows the message alone (one that says in words what
// stands where).
void ReportExceptionWithCode(const QString &message, int siteCode);
// The text of the error-code box.
QString ErrorCodeText(int randomValue, int siteCode);
