// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrinterDefaults.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include "framework/OutputFolders.h"
#include "session/AppData.h"

namespace {
// The paper codes the print settings store and the sizes they stand for.
struct PaperCode {
    int code;
    QPageSize::PageSizeId id;
    // UTF-8 text, so it has to go through QString::fromUtf8.
    const char *name;
};
// Lookups run in both directions and take the first match, so codes and page size ids must stay
// unique. Code 0 must stay unused: PageSizeToPaperCode returns it for a size that is not listed.
constexpr PaperCode kPapers[] = {
    {1, QPageSize::Letter, "Letter"}, {5, QPageSize::Legal, "Legal"},
    {8, QPageSize::A3, "A3"},         {9, QPageSize::A4, "A4"},
    {11, QPageSize::A5, "A5"},        {12, QPageSize::JisB4, "B4 (JIS)"},
    {13, QPageSize::JisB5, "B5 (JIS)"}, {43, QPageSize::Postcard, "はがき"},
    {66, QPageSize::A2, "A2"},        {70, QPageSize::A6, "A6"},
};

// The printouts of the two log viewers keep their files apart from the
// reports': a log goes where the user keeps logs.
OutputKind PdfOutputKind(const QString &docName)
{
    // The whole title is compared, so the log printout's document name must match this string
    // exactly.
    return docName == QStringLiteral("Velnor ログデータ") ? OutputKind::LogPrint : OutputKind::Pdf;
}

// The file name a PDF printout proposes: the open company's file name with
// the printout's, so that one company's printouts never propose another's
// file. A log belongs to the program, not to a company.
QString proposedPdfName(const QString &docName)
{
    QString name = docName + QStringLiteral(".pdf");
    // fileName() keeps the extension: a data path ending in abc.dat and a printout named X propose
    // "abc.dat-X.pdf".
    if (PdfOutputKind(docName) == OutputKind::Pdf && AppData().isCompanyOpen())
        name = QFileInfo(AppData().m_strDataPath).fileName() + QLatin1Char('-') + name;
    return name;
}

CPrinterDefaults::PdfFileHook &pdfHook()
{
    // One hook for the whole process, created on first use and shared by PreparePrinter and
    // SetPdfFileHook.
    static CPrinterDefaults::PdfFileHook hook;
    return hook;
}
} // namespace

QString CPrinterDefaults::PdfPrinterName()
{
    return QStringLiteral("PDF");
}

QStringList CPrinterDefaults::AvailablePrinters()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // A system printer of the same name would be indistinguishable from the built-in entry, so it
    // is dropped and the name appears once, at the end.
    names.removeAll(PdfPrinterName());
    names.append(PdfPrinterName());
    return names;
}

QString CPrinterDefaults::DefaultPrinter()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? PdfPrinterName() : name;
}

QList<PaperEntry> CPrinterDefaults::PaperList(const QString &printer)
{
    QList<PaperEntry> out;
    if (printer != PdfPrinterName()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        for (const QPageSize &size : info.supportedPageSizes()) {
            const int code = PageSizeToPaperCode(size);
            // Sizes without a code cannot be stored in the settings and are left out.
            if (code != 0)
                out.append({code, PaperCodeName(code)});
        }
        // A printer that reports no listed size falls through to the full table, so the list is
        // never empty.
        if (!out.isEmpty())
            return out;
    }
    for (const PaperCode &p : kPapers)
        out.append({p.code, QString::fromUtf8(p.name)});
    return out;
}

bool CPrinterDefaults::ConfigurePrinter(QPrinter &printer) const
{
    // An empty printer name counts as PDF too, and so ends in the choice of a file.
    if (isPdf() || printerName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(printerName);
    }
    QPageSize size = PaperCodeToPageSize(paperSize);
    const bool known = size.isValid();
    // An unknown paper code still leaves a usable A4 set-up; the caller learns of it only through
    // the return value.
    if (!known)
        size = QPageSize(QPageSize::A4);
    printer.setFullPage(true);
    printer.setPageSize(size);
    // Only 2 means landscape; any other value prints in portrait.
    printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Together with setFullPage, zero margins put the origin at the paper's corner, so positions
    // count from the edge of the sheet.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setCopyCount(std::max(1, copies));
    printer.setCollateCopies(collate);
    return known;
}

bool CPrinterDefaults::PreparePrinter(QPrinter &printer, const QString &docName) const
{
    // This must come first, since it sets the output format tested below. Its result is not used:
    // an unknown paper goes on as A4.
    ConfigurePrinter(printer);
    printer.setDocName(docName);
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return true;
    QString file;
    // A set hook replaces the file dialog entirely, and an empty name from either one cancels the
    // printout.
    if (pdfHook())
        file = pdfHook()(docName);
    else
        file = ChooseOutputFile(QApplication::activeWindow(), PdfOutputKind(docName), QStringLiteral("PDF ファイルに印刷"),
                                proposedPdfName(docName), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (file.isEmpty())
        return false;
    printer.setOutputFileName(file);
    return true;
}

CPrinterDefaults::PdfFileHook CPrinterDefaults::SetPdfFileHook(PdfFileHook hook)
{
    // The previous hook goes back to the caller, who can reinstall it later; setting an empty hook
    // brings the dialog back.
    PdfFileHook previous = pdfHook();
    pdfHook() = std::move(hook);
    return previous;
}

QPageSize PaperCodeToPageSize(int code)
{
    for (const PaperCode &p : kPapers)
        if (p.code == code)
            return QPageSize(p.id);
    // A default QPageSize is invalid, which is how ConfigurePrinter recognises an unknown code.
    return QPageSize();
}

int PageSizeToPaperCode(const QPageSize &size)
{
    for (const PaperCode &p : kPapers)
        if (p.id == size.id())
            return p.code;
    return 0;
}

QString PaperCodeName(int code)
{
    for (const PaperCode &p : kPapers)
        if (p.code == code)
            return QString::fromUtf8(p.name);
    return QString();
}

CPrinterDefaults *GetAppDevMode()
{
    // The system's default printer is looked up at the first call only. After that all callers
    // share this one object, so a change made through the pointer affects later printouts; the
    // pointer must not be deleted.
    static CPrinterDefaults defaults = [] {
        CPrinterDefaults d;
        d.printerName = CPrinterDefaults::DefaultPrinter();
        return d;
    }();
    return &defaults;
}
