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
struct ParallelPdfOptions;

// Draws pages 1..pageCount through drawPage, the context prepared on each
// page; false when cancelled (no PDF file chosen) or the printer would not
// start.
bool PrintPages(CPrintDCEX &dc, const QString &docName, int pageCount,
                const std::function<void(QPainter &, int page)> &drawPage);

// Makes a page drawer bound to a printing context: the job's own, or for
// each part of a printout drawn in parts its own context with the job's
// set-up (see CPrintDCEX::CopySetup). Called on the calling thread; a part's
// drawer then runs on that part's thread only (see ParallelPdf.h for what it
// may touch), and the context is prepared on each page before it is called.
using PageDrawerFactory = std::function<std::function<void(QPainter &, int page)>(CPrintDCEX &dc)>;

// PrintPages for drawers that can run side by side: a printout to a PDF
// file in one copy, long enough for several parts, is drawn in parts at
// once and joined (PrintPdfInParts; the file is replaced only when
// complete); anything else is printed as above, in one piece with the
// job's context. False when cancelled or failed; error then gets a
// sentence for the user on failure (empty when no file was chosen).
// options: how to cut the printout into parts (null: the defaults).
bool PrintPages(CPrintDCEX &dc, const QString &docName, int pageCount, const PageDrawerFactory &drawers,
                QString *error = nullptr, const ParallelPdfOptions *options = nullptr);

// Keeps freed blocks of up to 32 MB in the heap rather than handing them
// back to the system at once. Qt's PDF engine, behind every printer and PDF
// file, takes two 10 MB buffers to compress each page; under the C
// library's adaptive limits they are mapped, faulted in and trimmed away
// again on every page, which costs more than drawing the page. The limits
// are set to the highest values the adaptive ones reach by themselves, so
// a page reuses the previous page's buffers. For the whole process, once,
// at start-up; nothing outside the GNU C library.
void KeepPrintBuffersInHeap();
