// SPDX-License-Identifier: GPL-3.0-or-later
// The account items dialog's print command (印刷設定): the print dialog on
// the preview's printing context, then the rows of the selected tree node
// (the root when none) and the action chosen: the preview shown at page 1
// (the caller puts it in place of its tree and lists), the print job or
// the Excel workbook.
#pragma once

#include <QString>

class CTAPrvDlg;
class CTATreeNode;
class QWidget;

// The print dialog's result: 0 close, 1 preview, 2 print, 3 Excel. After
// 1-3 the preview holds the new rows and shows their first page.
int RunAccountPrintDialog(CTAPrvDlg *preview, CTATreeNode *root, CTATreeNode *selected, QWidget *parent,
                          const QString &caption);
