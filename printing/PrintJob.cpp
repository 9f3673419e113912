// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintJob.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QPainter>
#include <QPrinter>

#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"

bool PrintPages(CPrintDCEX &dc, const QString &docName, int pageCount,
                const std::function<void(QPainter &, int page)> &drawPage)
{
    const CPrinterDefaults *defaults = GetAppDevMode();
    QPrinter printer(QPrinter::HighResolution);
    if (!defaults->PreparePrinter(printer, docName))
        return false;
    int copies = 1;
    if (!printer.supportsMultipleCopies()) {
        copies = std::max(1, defaults->copies);
        printer.setCopyCount(1);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    bool first = true;
    auto one = [&](int page) {
        if (!first)
            printer.newPage();
        first = false;
        dc.PrepareDC(&painter, false);
        drawPage(painter, page);
    };
    const int pages = std::max(1, pageCount);
    if (defaults->collate) {
        for (int c = 0; c < copies; ++c)
            for (int page = 1; page <= pages; ++page)
                one(page);
    } else {
        for (int page = 1; page <= pages; ++page)
            for (int c = 0; c < copies; ++c)
                one(page);
    }
    return painter.end();
}

void KeepPrintBuffersInHeap()
{
#if defined(__GLIBC__)
    static const bool once = [] {
        return mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 64 << 20) == 1;
    }();
    (void)once;
#endif
}
