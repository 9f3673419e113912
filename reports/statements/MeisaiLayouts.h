// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of the detail statement: which layout a section prints with,
// its column titles and relative widths, what an asset row shows in each
// cell, the label cells of headings and totals, the totals summed from the
// asset rows' amounts, and the Excel layouts of the export. Every figure
// is read from the asset as the engine left it; nothing is computed here
// but sums and the expense split of a stored amount.
#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "reports/statements/MeisaiRows.h"

class CKamokuAttributeData;

namespace Meisai {

enum Layout { LayoutP, LayoutL, LayoutS, LayoutK0, LayoutK1, LayoutK2 };

// How the statement is printed, read from the form and the company.
struct FormOptions {
    bool kojin = false;      // sole proprietor
    bool landscape = true;   // "A4横様式" (a sole proprietor always)
    bool hiyouKubun = false; // "費用区分別明細表" checked
    bool interim = false;    // "中間決算"
    int periodMonths = 12;   // 基本設定 Kaikeikikan
    int fiscalStart = 0;
    int fiscalEnd = 0;
    bool western = false;    // Western years in dates
    bool byAccount = true;   // groups by 勘定科目, else by 種類
    // OutputMeisaiSyubetsu as stored (the total cells of column 8 read it).
    int storedSyubetsu = 0;
};

// The label of a group key (account "code name", or the kind's name).
using GroupLabelFn = std::function<QString(int key)>;

Layout LayoutFor(const FormOptions &form, int section);
int ColumnCount(Layout layout);
// Column widths scaled to the body width (integer division) for the
// amount-size mode (9 or 12); returns the column count.
int GetColumnWidths(const FormOptions &form, int section, int sizeMode, int bodyWidth, int *widths);
// The title of a column's upper (line 0) or lower (line 1) line.
QString ColumnTitle(const FormOptions &form, int section, int column, int line);

// An amount with thousands separators ("-1,234,567"), rounded to the yen,
// as FormatAmount writes it.
QString AmountText(double value);

// The first width bytes (CP932, never half a character) and the rest, both
// without trailing blanks.
void SplitBytes(const QString &text, int width, QString *first, QString *rest);

// Fills an asset row's cells for its section's layout.
void FillAssetRow(CTVROutputMeisaiRec &row, const CSisanData &asset, const CKamokuAttributeData *attr,
                  const FormOptions &form, int section, bool bShortNames, bool bForExport);

// After BuildRows: page-head titles, label cells, asset cells and the
// summed totals. Returns the amount-size mode (9, or 12 when an amount of
// the first 20 columns reaches 1,000,000,000).
int FillStatement(CTVROutputMeisaiList &rows, const CKamokuAttributeList &attributes, const FormOptions &form,
                  const GroupLabelFn &groupLabel, bool bShortNames, bool bForExport);
// Sums every total row from the asset rows it covers and formats it.
void SumTotals(CTVROutputMeisaiList &rows, const CKamokuAttributeList &attributes, const FormOptions &form);

// Title, period and unit of a section's title block.
void GetTitleTexts(const FormOptions &form, int section, QString texts[3]);

// The Excel export's column layouts.
struct ExcelColumn {
    const char *title;
    int width;
    bool right;
    int format; // 0 "G/標準", 1 "gge.m", else "@"
    int source; // statement column
    int lines;  // 1 upper, 2 lower, 3 both
};
const std::vector<ExcelColumn> &ExcelLayout(int index);
int ExcelLayoutFor(const FormOptions &form, int section);
// The text of one export cell from a statement row.
QString ExcelCellText(const CTVROutputMeisaiRec &row, const ExcelColumn &column);

} // namespace Meisai
