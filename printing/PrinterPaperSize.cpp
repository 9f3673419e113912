// SPDX-License-Identifier: GPL-3.0-or-later
// InitPrinterPaperSize of the print helpers: it drives the printer
// defaults, so it is built with the screens rather than the core.
#include "printing/PrintHelpers.h"

#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"

void InitPrinterPaperSize(CPrintDCEX *pDC, bool landscape)
{
    CPrinterDefaults *defaults = GetAppDevMode();
    if (!defaults || !pDC)
        return;
    defaults->TakeReportPaper(-1, landscape ? 2 : 1);
    pDC->MeasurePage();
}
