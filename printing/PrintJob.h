// SPDX-License-Identifier: GPL-3.0-or-later
// One printout on the application's printer defaults, without a system
// print dialog: the printer (or the PDF file it asks for) gets the pages,
// and the copies the printer cannot make itself are drawn again, as whole
// sets when collating.
#pragma once

#include <functional>

#include <QString>

class CPrintDCEX;
class QPainter;

// Draws pages 1..pageCount through drawPage, the context prepared on each
// page; false when cancelled (no PDF file chosen) or the printer would not
// start.
bool PrintPages(CPrintDCEX &dc, const QString &docName, int pageCount,
                const std::function<void(QPainter &, int page)> &drawPage);

// Keeps freed blocks of up to 32 MB in the heap rather than handing them
// back to the system at once. Qt's PDF engine, behind every printer and PDF
// file, takes two 10 MB buffers to compress each page; under the C
// library's adaptive limits they are mapped, faulted in and trimmed away
// again on every page, which costs more than drawing the page. The limits
// are set to the highest values the adaptive ones reach by themselves, so
// a page reuses the previous page's buffers. For the whole process, once,
// at start-up; nothing outside the GNU C library.
void KeepPrintBuffersInHeap();
