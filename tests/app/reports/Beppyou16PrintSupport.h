// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the Schedule 16 forms from their screen and reading the pages
// back: F4 into a PDF file, the texts drawn inside each field of a page,
// and a printed amount as a number. Shared by the tests of the screen.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTest>

#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "reports/beppyou16/Beppyou16Report.h"

namespace beppyou16_print {

// Closes a screen and lets it go, as the main loop does.
inline void closeScreen(QMdiSubWindow *w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Closes every screen of the frame.
inline void closeScreens(const QMdiArea *area)
{
    for (QMdiSubWindow *w : area->subWindowList())
        closeScreen(w);
}

// F4 on the option form prints the chosen forms into the PDF file.
inline void printWithFFour(QWidget *view, const QString &pdf)
{
    CPrinterDefaults *defaults = GetAppDevMode();
    const QString savedPrinter = defaults->printerName;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    auto previous = CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
    QTest::keyClick(view->findChild<QCheckBox *>(QStringLiteral("1175")), Qt::Key_F4);
    QApplication::processEvents();
    CPrinterDefaults::SetPdfFileHook(previous);
    defaults->printerName = savedPrinter;
}

// The texts drawn inside each of a page's fields (cell number → text), as
// the page is drawn for the printer.
inline QMap<int, QString> drawnCells(CBeppyou16Report &report, int page)
{
    CRecordingSurface surface;
    QPainter painter(&surface);
    report.DrawPage(&painter, page);
    painter.end();
    QMap<int, QString> cells;
    for (const FormItem &item : report.FormPage(report.Pages()[size_t(page - 1)].first).Form().items) {
        if (item.type() != kFormField)
            continue;
        const QRect box(QPoint(item.left, item.top), QPoint(item.right, item.bottom));
        for (const auto &t : surface.texts())
            if (box.contains(t.rect.center()))
                cells[item.text.toInt()] += t.text;
    }
    return cells;
}

// A printed amount ("27,000", "" for nothing) as a number.
inline double printedAmount(const QString &text)
{
    return QString(text).remove(u',').toDouble();
}

} // namespace beppyou16_print
