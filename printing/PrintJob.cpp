// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintJob.h"

#include <algorithm>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QPainter>
#include <QPrinter>

#include "platform/prompt/MessageBox.h"
#include "printing/ParallelPdf.h"
#include "printing/PdfFileStage.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"

namespace {

// The pages in one piece on the job's printer and context, with the copies
// the printer cannot make drawn again.
bool printInOnePiece(QPrinter &printer, const CPrinterDefaults *defaults, CPrintDCEX &dc, int pageCount,
                     const std::function<void(QPainter &, int page)> &drawPage, QString *error)
{
    // The stage is set up before the painter begins on the printer, and committed only after the
    // painter has ended.
    CPdfFileStage file(printer);
    int copies = 1;
    // Either the printer multiplies the pages or the loops below do. Its own count is set to 1 in
    // the second case, or the copies would be multiplied twice.
    if (!printer.supportsMultipleCopies()) {
        copies = std::max(1, defaults->copies);
        printer.setCopyCount(1);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool first = true;
    auto one = [&](int page) {
        // begin() has already opened the first page; a newPage() before it would put out a blank
        // sheet.
        if (!first)
            printer.newPage();
        first = false;
        dc.PrepareDC(&painter, false);
        drawPage(painter, page);
    };
    const int pages = std::max(1, pageCount);
    // Two pages in two copies come out as 1, 2, 1, 2 when collated and as 1, 1, 2, 2 otherwise.
    if (defaults->collate) {
        for (int c = 0; c < copies; ++c)
            for (int page = 1; page <= pages; ++page)
                one(page);
    } else {
        for (int page = 1; page <= pages; ++page)
            for (int c = 0; c < copies; ++c)
                one(page);
    }
    // Commit is reached only when the painter ended successfully.
    return painter.end() && file.Commit(error);
}

} // namespace

bool PrintPages(CPrintDCEX &dc, const QString &docName, int pageCount,
                const std::function<void(QPainter &, int page)> &drawPage)
{
    // An official form keeps its own paper (see CPrintDCEX::SetFormPaper).
    const CPrinterDefaults defaults = dc.PrintoutDefaults();
    QPrinter printer(QPrinter::HighResolution);
    if (!defaults.PreparePrinter(printer, docName))
        return false;
    QString error;
    if (printInOnePiece(printer, &defaults, dc, pageCount, drawPage, &error))
        return true;
    if (!error.isEmpty())
        TvrMessageBox(error, QString(), MB_OK | MB_ICONERROR);
    return false;
}

bool PrintPages(CPrintDCEX &dc, const QString &docName, int pageCount, const PageDrawerFactory &drawers,
                QString *error, const ParallelPdfOptions *options)
{
    // Cleared first, so that a false return with an empty error can mean that no file was chosen.
    if (error)
        error->clear();
    const CPrinterDefaults defaults = dc.PrintoutDefaults();
    QPrinter printer(QPrinter::HighResolution);
    if (!defaults.PreparePrinter(printer, docName))
        return false;
    const ParallelPdfOptions parts = options ? *options : ParallelPdfOptions();
    const int pages = std::max(1, pageCount);
    // Copies are left to the one-piece path, which draws them again.
    if (printer.outputFormat() != QPrinter::PdfFormat || defaults.copies > 1 || PdfPartCount(pages, parts) < 2) {
        QString why;
        if (printInOnePiece(printer, &defaults, dc, pageCount, drawers(dc), &why))
            return true;
        // A painter that fails to begin leaves no reason, so a general sentence stands in and the
        // failure is not taken for a cancelled choice.
        if (error)
            *error = why.isEmpty() ? QStringLiteral("印刷できませんでした。") : why;
        return false;
    }
    // dc and drawers are captured by reference, so this factory must not outlive the call.
    const PdfPartDrawerFactory partDrawers = [&dc, &drawers]() -> PdfPageDrawer {
        // The returned drawer shares ownership of its context, which keeps the context alive as
        // long as the drawer that was bound to it. Shared ownership also keeps the lambda
        // copyable, as std::function requires.
        auto partDc = std::make_shared<CPrintDCEX>();
        partDc->CopySetup(dc);
        auto draw = drawers(*partDc);
        if (!draw)
            return nullptr;
        return [partDc, draw = std::move(draw)](QPainter &painter, int page) {
            partDc->PrepareDC(&painter, false);
            draw(painter, page);
            return true;
        };
    };
    // Every result other than Done counts as false, cancelling included.
    return PrintPdfInParts(printer, pages, partDrawers, parts, error) == PdfJobResult::Done;
}

void KeepPrintBuffersInHeap()
{
#if defined(__GLIBC__)
    static const bool once = [] {
        // The static initialiser runs once per process. mallopt returns 1 on success, and the trim
        // limit is set only if the mapping limit was accepted.
        return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
    }();
    (void)once;
#endif
}
