// SPDX-License-Identifier: GPL-3.0-or-later
// The application's printer defaults: which printer every printout goes to
// and with which paper, orientation, copies and collation. Printers are the
// CUPS queues plus a "PDF" printer that writes a file; with no queue PDF is
// the default. Paper sizes are kept as the numeric paper codes the print
// settings store (9 = A4) and turned into QPageSize only here.
#pragma once

#include <functional>

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QPrinter;

// A paper code with its name as the set-up dialog lists it.
struct PaperEntry {
    int code;
    QString name;
};

class CPrinterDefaults {
public:
    // The printer that writes PDF files.
    static QString PdfPrinterName();

    QString printerName; // a CUPS queue or PdfPrinterName()
    int paperSize = 9;   // paper code
    int orientation = 1; // 1 portrait, 2 landscape
    int copies = 1;
    bool collate = true;
    // The paper and orientation are the user's own, picked in the set-up
    // dialog: from then on they are what every printout uses until the user
    // picks again, and the paper a report asks for when it opens or prints
    // no longer replaces them.
    bool paperChosen = false;

    bool isPdf() const { return printerName == PdfPrinterName(); }
    // The paper and orientation a report asks for when it opens or prints:
    // taken unless the user picked them (paperChosen); -1 leaves one as it is.
    void TakeReportPaper(int paper, int turn)
    {
        if (paperChosen)
            return;
        if (paper != -1)
            paperSize = paper;
        if (turn != -1)
            orientation = turn;
    }
    // The defaults for a printout of an official form, whose layout is
    // drawn for one paper and orientation: these with the form's paper and
    // orientation, whatever the user picked; printer, copies and collation
    // stay. The defaults themselves (and so the user's pick) are left as
    // they are.
    CPrinterDefaults ForFormPaper(int paper, int turn) const
    {
        CPrinterDefaults out = *this;
        out.paperSize = paper;
        out.orientation = turn;
        return out;
    }

    // The printers to choose from: the CUPS queues, then "PDF".
    static QStringList AvailablePrinters();
    // The system's default queue, or "PDF" without one.
    static QString DefaultPrinter();
    // Papers a printer offers (codes the table knows), in its order.
    static QList<PaperEntry> PaperList(const QString &printer);

    // Sets a printer up for a printout with these defaults, the whole
    // paper as its page (origin at the paper's corner), without output
    // file. False when the paper code is unknown (A4 is used then).
    bool ConfigurePrinter(QPrinter &printer) const;
    // ConfigurePrinter, then for the PDF printer the file to write,
    // asked through the file-name hook; false when none was chosen.
    bool PreparePrinter(QPrinter &printer, const QString &docName) const;

    // Who picks the PDF file (tests answer without a dialog); returns the
    // previous hook. An empty result cancels the printout.
    using PdfFileHook = std::function<QString(const QString &docName)>;
    static PdfFileHook SetPdfFileHook(PdfFileHook hook);
};

// Paper code ↔ page size; an unknown code or size gives an invalid page
// size or 0.
QPageSize PaperCodeToPageSize(int code);
int PageSizeToPaperCode(const QPageSize &size);
// The name of a paper code ("A4"); empty when unknown.
QString PaperCodeName(int code);

// The application's printer defaults (built from the system's default
// printer on first use). Never null.
CPrinterDefaults *GetAppDevMode();
