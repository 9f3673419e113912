// SPDX-License-Identifier: GPL-3.0-or-later
// The account list's printout: the print rows that preview, printer and
// Excel export share, their page layout, the drawing of one list or tree
// page (on a printer, the preview's page image or a recording surface,
// always in 0.1 mm) and the print job that prints one page per tick of its
// progress dialog. The rows only point into the editor's tree model.
#pragma once

#include <functional>
#include <vector>

#include <QRect>
#include <QString>

class CPrintDCEX;
class CTATreeNode;
class CTAPrintingDlg;
class QPainter;
class QWidget;

// The print options, profile section "WindowPostion", keys CTAPrint_0000-0006.
enum TAPrintOption {
    TAPRINT_TREE_ACCOUNTS = 0, // tree: accounts
    TAPRINT_TREE_HOJO = 1,     // tree: sub-accounts
    TAPRINT_LIST_HOJO = 2,     // list: sub-accounts
    TAPRINT_LIST_BREAKS = 3,   // list: each leaf group on a new page with its band
    TAPRINT_LIST_ONLY_SET = 4, // kept, no effect on the printout
    TAPRINT_TREE_MODE = 5,     // 0 list printout, 1 tree printout
    TAPRINT_LIST_METHOD = 6,   // kept, no effect on the printout
};
QString TAPrintOptionKey(int option);
int GetTAPrintOption(int option);
void SetTAPrintOption(int option, int value);

// The rows of one printout and their layout (all lengths in 0.1 mm).
struct TAPrintRows {
    std::vector<CTATreeNode *> rows; // null: a blank slot
    int mode = 1;                    // 0 tree, 1 list
    int rowHeight = 60;
    int rowsPerPage = 1;
    int totalRows = 0;
    int pageCount = 0;
};

// True when a later sibling of the node is drawn in the tree printout (a
// 当期製品製造原価 or total line is not): the node's line goes on down.
bool TreeLineContinues(const CTATreeNode *node);

// The page body of the account list on the context's paper, margins and
// header and footer settings: the rows are laid out in it and drawn into
// it on every device.
QRect AccountPrintBody(const CPrintDCEX &dc);
// Rows of the subtree of `start` (the root when null), by the options.
void BuildTreePrintRows(TAPrintRows *out, CTATreeNode *start, const QRect &body);
void BuildListPrintRows(TAPrintRows *out, CTATreeNode *start, const QRect &body);

// One page (0-based) of the printout inside rect; the painter is mapped in
// 0.1 mm and the context prepared on it. The painter's font, pen, brush
// and background mode are as before when they return.
void DrawListPage(const TAPrintRows &rows, int page, QPainter &painter, CPrintDCEX &dc, const QRect &rect);
void DrawTreePage(const TAPrintRows &rows, int page, QPainter &painter, CPrintDCEX &dc, const QRect &rect);
// A whole page as printed: the rows in the body, then the header and
// footer of the print settings (page number page + 1).
void DrawAccountPage(const TAPrintRows &rows, int page, QPainter &painter, CPrintDCEX &dc);

// The context of one print job.
struct AccountPrintJob {
    int pageCount = 0;
    int printed = 0;
    const TAPrintRows *rows = nullptr;
    QPainter *painter = nullptr;
    CPrintDCEX *dc = nullptr;
    std::function<void()> newPage; // starts the next sheet (not before the first)
    CTAPrintingDlg *progress = nullptr;
};
// Prints the next page; true when the last one is done (a job of no pages
// prints one).
bool PrintAccountPage(AccountPrintJob *job);

inline constexpr const char16_t *kAccountPrintJobName = u"Velnor 勘定科目印刷";
// The print job on the application's printer defaults, one page per tick
// of the progress dialog 611 (キャンセル keeps the pages printed so far).
// A printer that is not there gets a message and no job. False when
// nothing was printed (no printer, no PDF file chosen).
bool PrintAccountList(const TAPrintRows &rows, CPrintDCEX &dc, QWidget *parent);
