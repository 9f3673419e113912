// SPDX-License-Identifier: GPL-3.0-or-later
// A printout to a PDF file drawn in parts at once. Qt's PDF engine writes
// every glyph and compresses every page on the thread that draws it, so a
// long printout is bound by one core; here pages 1..N are cut into
// contiguous parts, each part is drawn on its own thread into its own PDF
// file set up as the job's printer, and the part files are joined into the
// one file the user asked for, pages in order.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QIODevice;
class QPainter;
class QPrinter;

// Draws one page (from 1) of a part; false stops the whole job as failed.
using PdfPageDrawer = std::function<bool(QPainter &painter, int page)>;
// Makes the drawer of one part. It is called on the calling thread, once per
// part, before any part starts; each drawer then runs on its part's thread
// only and is destroyed there, so it must own whatever it changes while
// drawing (its printing context, caches, fonts), read nothing that another
// thread writes, and use nothing that lives on the GUI thread only (widgets,
// QPixmap; QImage, QFont and text layout are fine).
using PdfPartDrawerFactory = std::function<PdfPageDrawer()>;

struct ParallelPdfOptions {
    // A part has at least this many pages: below two parts' worth the job
    // stays in one part.
    int minPagesPerPart = 40;
    // At most this many parts; 0 takes QThread::idealThreadCount(), at most 8.
    int maxParts = 0;
    // Asked between pages from the part threads (so it must be safe to call
    // from any thread); true cancels the job.
    std::function<bool()> cancelled;
    // Where the part files go; empty takes the system's temporary folder.
    QString workDir;
};

// The number of parts for a job of pageCount pages (1 for small jobs).
int PdfPartCount(int pageCount, const ParallelPdfOptions &options = {});

enum class PdfJobResult { Done, Failed, Cancelled };

// Draws pages 1..pageCount into the job printer's output file, in
// PdfPartCount parts. The job printer is a QPrinter in PdfFormat, set up
// for the printout (page layout, full page, resolution, document name,
// creator) with its output file named; it is not drawn on. The file is
// written aside and put in place only when complete: on failure or cancel
// the file that was there stays as it was, and no part file is left.
// error gets a sentence for the user on failure.
PdfJobResult PrintPdfInParts(const QPrinter &job, int pageCount, const PdfPartDrawerFactory &factory,
                             const ParallelPdfOptions &options = {}, QString *error = nullptr);

// Joins PDF files written by Qt's PDF engine into one, their pages in the
// files' order, and writes it to out. The structure of each file (its
// cross-reference table, objects, page tree) is checked; false with error
// on anything unexpected, out then holding an incomplete file.
bool JoinPdfFiles(const QStringList &parts, QIODevice &out, QString *error = nullptr);
