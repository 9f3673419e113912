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
#include <QStringList>
#include <QTest>

#include "assets/TaiyounensuuData.h"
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

// The columns of form (七) as drawn on its pages: line 4 (事業の用に供した
// 年月) and line 8 (the cost taken) of each, and the form's total.
struct SmallAssetForm {
    QStringList columns;
    QString total;
};
inline SmallAssetForm drawnSmallAssetForm(CBeppyou16Report &report)
{
    SmallAssetForm form;
    for (int page = 1; page <= report.PageCount(); ++page) {
        if (report.Pages()[size_t(page - 1)].first != 4)
            continue;
        const QMap<int, QString> cells = drawnCells(report, page);
        for (int column = 0; column < 15; ++column)
            if (!cells.value(column * 7 + 6).isEmpty())
                form.columns << cells.value(column * 7 + 3) + u'|' + cells.value(column * 7 + 6);
        if (!cells.value(105).isEmpty())
            form.total = cells.value(105);
    }
    return form;
}

// A row of the useful-life tables as an asset records it: its 種類, and its
// 構造 and 細目 (-1 where the row is above them).
struct KindRow {
    int kind = -1, structure = -1, detail = -1;
};

// A row for a fixture's declining-balance account: the first 機械及び装置
// (別表第二) row with a life of 4 years or more. The statute lets machinery
// take 定率法 whatever its acquisition date, where the first rows of the
// tables (建物, 建物附属設備, 構築物, the intangibles of 別表第三) are held to
// 定額法 for the dates the fixtures use. kind -1 when the tables have none.
inline KindRow machineryRow(const CTaiyounensuuData &life, int version)
{
    for (int i = 0; i < life.GetCount(version); ++i) {
        const CTaiyounensuuItem *item = life.GetAt(version, i);
        const int code = item->GetCode();
        if (code / 1000000 % 100 != 2 || item->GetAttribute() < 1 || item->GetTaiyounensuu() < 4)
            continue;
        KindRow row;
        row.kind = code / 10000 * 10000;
        if (item->GetAttribute() >= 2)
            row.structure = code / 100 * 100;
        if (item->GetAttribute() >= 3)
            row.detail = code;
        return row;
    }
    return {};
}

// A printed amount ("27,000", "" for nothing) as a number.
inline double printedAmount(const QString &text)
{
    return QString(text).remove(u',').toDouble();
}

} // namespace beppyou16_print
