// SPDX-License-Identifier: GPL-3.0-or-later
// The loop of our path against the bare library's (AgainstBareLoop.h), and
// the bare PDF: a QPdfWriter replaying pages recorded beforehand as painter
// commands.
#pragma once

#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QString>

#include "printing/PrintDCEX.h"

#include "AgainstBareLoop.h"

// Every page's painter commands as a printout draws them: the context
// prepared on the painter, then the page (1-based). The context's device
// measures are those of a sheet of its paper at 254 dpi, so that the
// commands are in tenths of a millimetre, as the bare writer replays them.
inline std::vector<QPicture> RecordPrintPages(CPrintDCEX &dc, int pageCount,
                                              const std::function<void(QPainter &, int page)> &drawPage)
{
    {
        QImage sheet(dc.PaperWidth(), dc.PaperHeight(), QImage::Format_Grayscale8);
        sheet.setDotsPerMeterX(10000);
        sheet.setDotsPerMeterY(10000);
        QPainter p(&sheet);
        dc.PrepareDC(&p, false);
    }
    std::vector<QPicture> out(size_t(std::max(1, pageCount)));
    for (size_t n = 0; n < out.size(); ++n) {
        QPainter p(&out[n]);
        // A picture has no size yet: the measures above stay.
        dc.PrepareDC(&p, false);
        drawPage(p, int(n) + 1);
    }
    return out;
}

// A bare QPdfWriter replaying recorded pages on A4 at 254 dpi.
inline void WriteBarePdf(const std::vector<QPicture> &pages, bool landscape, const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0)));
    pdf.setResolution(254);
    QPainter p(&pdf);
    for (size_t n = 0; n < pages.size(); ++n) {
        if (n > 0)
            pdf.newPage();
        p.drawPicture(0, 0, pages[n]);
    }
    p.end();
}
