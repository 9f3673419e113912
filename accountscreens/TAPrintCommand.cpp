// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAPrintCommand.h"

#include "accountscreens/TAExport.h"
#include "accountscreens/TAPrint.h"
#include "accountscreens/TAPrintDlg.h"
#include "accountscreens/TAPrintPreview.h"

// Runs the print dialog on the preview's own context, then builds the rows straight into the
// preview, so that preview, printer and Excel work from one set. The body is measured only after
// the dialog returns, because paper and margins can change in it. Close leaves the old rows
// untouched.
int RunAccountPrintDialog(CTAPrvDlg *preview, CTATreeNode *root, CTATreeNode *selected, QWidget *parent,
                          const QString &caption)
{
    if (!preview)
        return CTAPrintDlg::Close;
    CPrintDCEX &dc = preview->printContext();
    CTAPrintDlg dlg(&dc, parent);
    const int result = dlg.exec();
    if (result < CTAPrintDlg::Preview || result > CTAPrintDlg::Excel)
        return CTAPrintDlg::Close;
    CTATreeNode *start = selected ? selected : root;
    TAPrintRows &rows = preview->printRows();
    const QRect body = AccountPrintBody(dc);
    if (GetTAPrintOption(TAPRINT_TREE_MODE) == 1)
        BuildTreePrintRows(&rows, start, body);
    else
        BuildListPrintRows(&rows, start, body);
    // Reset draws page 0 from the rows, so it has to follow the build.
    preview->Reset();
    if (result == CTAPrintDlg::Print)
        PrintAccountList(rows, dc, parent);
    else if (result == CTAPrintDlg::Excel)
        ExportExcel(rows, parent, caption);
    return result;
}
