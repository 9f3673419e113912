// SPDX-License-Identifier: GPL-3.0-or-later
// The account list's Excel export: the rows of the last print command into
// sheet 1 ("勘定科目") of a new .xlsx workbook, as a 22-column table (the
// list printout with the cash-flow conversion accounts and the break-even
// classes) or as one column of names with box-drawing prefixes (the tree
// printout). A small borderless box says "ファイルを出力中です。" meanwhile.
#pragma once

#include <functional>

#include <QDialog>

#include "accountscreens/TAPrint.h"

class CExcel;
class CTATreeNode;

// A caption-less message box that paints its static 3182's text centred
// on white inside a black frame; the static itself stays hidden.
class CTVRMsgDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTVRMsgDlg(QWidget *parent = nullptr);
    void SetText(const QString &text);
    QString Text() const;
    // Keeps the top-left corner / the size; both hide the static.
    void SetSize(int width, int height);
    void MoveTo(int x, int y);

protected:
    void paintEvent(QPaintEvent *e) override;
};

// The box prefix of a tree row: for each ancestor down from depth 0 "│"
// or "　", then the node's own "├" or "└"; nothing at depth 0.
QString TreeRowPrefix(const CTATreeNode *node);

// Sheet 1 of the open workbook (at least three sheets); false, with
// nothing written, when sheet 1 cannot be selected.
bool WriteExcelList(CExcel &excel, const TAPrintRows &rows);
bool WriteExcelTree(CExcel &excel, const TAPrintRows &rows);

// The whole export after the save dialog (proposed name: caption + ".xlsx").
// False when nothing was written (cancelled or an error, which was shown).
bool ExportExcel(const TAPrintRows &rows, QWidget *parent, const QString &caption);

// Who picks the file (tests answer without a dialog); returns the previous
// hook. An empty result cancels the export.
using AccountExportPathHook = std::function<QString(const QString &proposed)>;
AccountExportPathHook SetAccountExportPathHook(AccountExportPathHook hook);
