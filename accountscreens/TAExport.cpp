// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAExport.h"
#include "framework/OutputFolders.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include "accounts/TAListRows.h"
#include "accounts/TATreeNode.h"
#include "ledger/KanjouMas.h"
#include "platform/excel/Excel.h"

namespace {

// Texts keep their form in the headings and the tree; the data cells take
// the general format, so that codes and ratios made of digits arrive as
// numbers (a text-formatted cell would keep them as text).
const QString kText = QStringLiteral("@");
const QString kGeneral = QStringLiteral("G/標準");
constexpr unsigned kBlack = 0x000000;
constexpr int kWhite = 0xFFFFFF;
// The headings fill rows 2 to 4, so the data starts right below them. The tree sheet starts at the
// same row although it writes no headings.
constexpr int kFirstDataRow = 5;

AccountExportPathHook &pathHook()
{
    // Built on first use and handed out by reference, so the setter can replace it in place. It
    // starts empty, which makes ExportExcel show the save dialog.
    static AccountExportPathHook hook;
    return hook;
}

struct Heading {
    // Both corners are inclusive and count from 1. {13, 2, 14, 2} is M2:N2, and equal corners mean
    // a single cell that is not merged.
    int col1, row1, col2, row2;
    const char16_t *text;
};
// Columns: B = 2 … W = 23.
constexpr Heading kHeadings[] = {
    {2, 2, 2, 4, u"コード"},         {3, 2, 3, 4, u"補助コード"},     {4, 2, 4, 4, u"勘定科目"},
    {5, 2, 5, 4, u"サーチキー"},     {6, 2, 6, 4, u"貸借"},           {7, 2, 7, 4, u"消借"},
    {8, 2, 8, 4, u"借方税率"},       {9, 2, 9, 4, u"消貸"},           {10, 2, 10, 4, u"貸方税率"},
    {11, 2, 11, 4, u"事業区分"},     {12, 2, 12, 4, u"補助"},         {13, 2, 14, 2, u"直接法"},
    {13, 3, 14, 3, u"資金仕訳"},     {13, 4, 13, 4, u"借方変換科目"}, {14, 4, 14, 4, u"貸方変換科目"},
    {15, 2, 20, 2, u"間接法"},       {15, 3, 16, 3, u"資金仕訳または非資金損益仕訳"},
    {15, 4, 15, 4, u"借方変換科目"}, {16, 4, 16, 4, u"貸方変換科目"},
    {17, 3, 17, 3, u"非資金損益仕訳固定相手科目"},                    {17, 4, 17, 4, u"固定相手科目"},
    {18, 3, 20, 3, u"資金仕訳追加仕訳変換科目"},                      {18, 4, 18, 4, u"借方変換科目"},
    {19, 4, 19, 4, u"貸方変換科目"}, {20, 4, 20, 4, u"固定相手科目"}, {21, 2, 21, 4, u"区分"},
    {22, 2, 22, 4, u"固定比率"},     {23, 2, 23, 4, u"変動比率"},
};

// Column widths A … W.
constexpr int kListWidths[23] = {5, 8, 8, 28, 8, 5, 5, 8, 5, 10, 10, 5, 28, 28, 28, 28, 28, 28, 28, 28, 8, 8, 8};

// A data column B … W: its alignment and where an account row and a
// sub-account row take their text (list, cell; list 0 leaves it empty).
struct DataColumn {
    int align;
    int accountList, accountCell;
    int hojoList, hojoCell;
};
// Entry c belongs to sheet column c + 2. Entry 11, {xlLeft, 2, 4, 6, 3}, fills column 13 from list
// 2 cell 4 for an account and from list 6 cell 3 for a sub-account. The first two entries are not
// used for the text of a sub-account, which WriteExcelList builds itself.
constexpr DataColumn kDataColumns[22] = {
    {xlLeft, 1, 1, 0, 0},     {xlLeft, 0, 0, 5, 1},     {xlLeft, 1, 2, 5, 2},     {xlCenter, 1, 3, 5, 3},
    {xlCenter, 1, 4, 0, 0},   {xlCenter, 1, 5, 5, 4},   {xlCenter, 1, 6, 5, 5},   {xlCenter, 1, 7, 5, 6},
    {xlCenter, 1, 8, 5, 7},   {xlCenter, 1, 9, 5, 8},   {xlCenter, 1, 10, 0, 0},  {xlLeft, 2, 4, 6, 3},
    {xlLeft, 2, 5, 6, 4},     {xlLeft, 3, 4, 7, 3},     {xlLeft, 3, 5, 7, 4},     {xlLeft, 3, 6, 7, 5},
    {xlLeft, 3, 7, 7, 6},     {xlLeft, 3, 8, 7, 7},     {xlLeft, 3, 9, 7, 8},     {xlLeft, 4, 3, 8, 3},
    {xlRight, 4, 4, 8, 4},    {xlRight, 4, 5, 8, 5},
};

// Sheet 1 of at least three, cells on white; false when it cannot be selected.
bool PrepareSheet(CExcel &excel)
{
    // A failed AddSheet ends the loop, which could otherwise run forever. Fewer than three sheets
    // is no error here; only failing to select sheet 1 is.
    while (excel.GetSheetCount() < 3)
        if (!excel.AddSheet(excel.GetSheetCount() + 1))
            break;
    if (!excel.SelectSheet(1))
        return false;
    excel.m_nBackColor = kWhite;
    return true;
}

// A cell or range: text, alignment and format, merged when it spans more
// than one cell, framed.
void WriteBox(CExcel &excel, int col1, int row1, int col2, int row2, const QString &text, int align,
              const QString &format)
{
    // The text goes into the top left cell first, and the merge then spreads that cell over the
    // range, such as B2:B4 for 2, 2, 2, 4.
    excel.SetCellEx(col1, row1, text, align, format);
    if (col1 != col2 || row1 != row2)
        excel.MergeCells(col1, row1, col2, row2);
    excel.DrawFrame(col1, row1, col2, row2, kBlack);
}

} // namespace

// The label serves only as storage for the text: SetText writes it, paintEvent reads it through
// Text(). It is found by its object name, so the name must stay the same in all the methods here.
CTVRMsgDlg::CTVRMsgDlg(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("524"));
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("3182"));
    // An explicitly hidden child stays hidden when the dialog is shown; otherwise the label would
    // appear on top of the painted text.
    text->hide();
}

void CTVRMsgDlg::SetText(const QString &text)
{
    findChild<QLabel *>(QStringLiteral("3182"))->setText(text);
    // Changing a hidden label repaints nothing, so the dialog has to ask for its own repaint.
    update();
}

QString CTVRMsgDlg::Text() const
{
    return findChild<QLabel *>(QStringLiteral("3182"))->text();
}

void CTVRMsgDlg::SetSize(int width, int height)
{
    resize(width, height);
    findChild<QLabel *>(QStringLiteral("3182"))->hide();
}

void CTVRMsgDlg::MoveTo(int x, int y)
{
    move(x, y);
    findChild<QLabel *>(QStringLiteral("3182"))->hide();
}

void CTVRMsgDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignCenter, Text());
}

// Walks from the node up to depth 0 and prepends one sign per ancestor, so the outermost ends up
// leftmost. A node at depth 2 for which TreeLineContinues fails, below two ancestors for which it
// holds, gets "││└". The walk stops at a negative depth, so a root above depth 0 adds no sign.
QString TreeRowPrefix(const CTATreeNode *node)
{
    if (!node || node->m_nDepth <= 0)
        return {};
    QString prefix = TreeLineContinues(node) ? QStringLiteral("├") : QStringLiteral("└");
    for (const CTATreeNode *a = node->m_pParent; a && a->m_nDepth >= 0; a = a->m_pParent)
        prefix.prepend(TreeLineContinues(a) ? QStringLiteral("│") : QStringLiteral("　"));
    return prefix;
}

bool WriteExcelList(CExcel &excel, const TAPrintRows &rows)
{
    if (!PrepareSheet(excel))
        return false;
    for (int c = 0; c < 23; ++c)
        excel.SetColumnWidth(CExcel::CellName(c + 1, 1), kListWidths[c]);
    excel.SetSheetName(QStringLiteral("勘定科目"));
    for (const Heading &h : kHeadings)
        WriteBox(excel, h.col1, h.row1, h.col2, h.row2, QString::fromUtf16(h.text), xlCenter, kText);
    int r = kFirstDataRow;
    TAListRow row;
    for (CTATreeNode *node : rows.rows) {
        if (!node)
            continue;
        // One TAListRow serves all nodes, so it is emptied first; a text left from the node before
        // could otherwise show up in this row.
        row.Clear();
        // A sub-account is recognised by its exact kind, accounts by a bit mask. The sub-account
        // test goes first because its texts come from other lists, filled by another function.
        const bool hojo = node->m_nKind == TANODE_HOJO;
        if (hojo || (node->m_nKind & kTANodeAccounts)) {
            if (hojo)
                FillHojoRowTexts(&row, node->m_pParent, node);
            else
                FillRowTexts(&row, node->m_pParent, node);
            // Sub-accounts get a fixed mark in column B and their code padded on the left to four
            // characters in column C, so "12" gains two leading spaces. The other columns follow
            // kDataColumns, and list 0 still writes a framed empty cell.
            for (int c = 0; c < 22; ++c) {
                const DataColumn &d = kDataColumns[c];
                QString text;
                if (hojo && c == 0)
                    text = QStringLiteral("補");
                else if (hojo && c == 1)
                    text = QStringLiteral("%1").arg(row.GetCell(5, 1), 4);
                else if (hojo ? d.hojoList : d.accountList)
                    text = hojo ? row.GetCell(d.hojoList, d.hojoCell) : row.GetCell(d.accountList, d.accountCell);
                WriteBox(excel, c + 2, r, c + 2, r, CellDisplayText(text), d.align, kGeneral);
            }
        } else {
            WriteBox(excel, 2, r, 21, r, QStringLiteral("●%1").arg(node->GetText()), xlLeft, kText);
        }
        // Advances once for each node that is not null, whichever branch wrote it, so skipped
        // entries leave no gap in the sheet.
        ++r;
    }
    excel.FlushCells();
    return true;
}

bool WriteExcelTree(CExcel &excel, const TAPrintRows &rows)
{
    if (!PrepareSheet(excel))
        return false;
    excel.SetColumnWidth(CExcel::CellName(1, 1), 5);
    excel.SetColumnWidth(CExcel::CellName(2, 1), 60);
    excel.SetSheetName(QStringLiteral("勘定科目"));
    int r = kFirstDataRow;
    for (const CTATreeNode *node : rows.rows) {
        if (!node)
            continue;
        QString label = node->GetText();
        // Only a node of an account kind that also has its record gets the code in front, as code,
        // blank, name. The others show the name alone.
        if ((node->m_nKind & kTANodeAccounts) && node->Account())
            label = node->Account()->codeText + QLatin1Char(' ') + label;
        excel.SetCellEx(2, r++, TreeRowPrefix(node) + label, xlLeft, kText);
    }
    excel.FlushCells();
    return true;
}

// Asks for the path first, so cancelling leaves before the wait cursor, the box or the workbook
// exist. Mode 0 selects the tree sheet and any other mode the table. The result is that of
// SaveAndClose, and stays false when the workbook cannot be opened.
bool ExportExcel(const TAPrintRows &rows, QWidget *parent, const QString &caption)
{
    const QString proposed = caption + GetExcelExtension();
    QString path;
    if (pathHook())
        path = pathHook()(proposed);
    else
        path = ChooseOutputFile(parent, OutputKind::Excel, QStringLiteral("エクセル出力"), proposed,
                                QStringLiteral("EXCEL (*.xlsx);;すべてのファイル (*)"));
    if (path.isEmpty())
        return false;
    path = AddExcelExtension(path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CTVRMsgDlg box(parent);
    box.SetText(QStringLiteral("ファイルを出力中です。"));
    box.SetSize(200, 50);
    if (parent) {
        // The box is a window of its own, so it needs screen coordinates. 100 and 25 are half of
        // the 200 by 50 set above, which centres it on the parent.
        const QPoint centre = parent->mapToGlobal(parent->rect().center());
        box.MoveTo(centre.x() - 100, centre.y() - 25);
    }
    box.show();
    // The export runs without returning to the event loop, so the box is painted at once; show()
    // alone could leave it blank until the end.
    box.repaint();
    bool written = false;
    {
        // The inner block destroys the workbook object before the box disappears and the cursor
        // changes back.
        CExcel excel(path, true);
        if (excel.Open()) {
            if (rows.mode == 0)
                WriteExcelTree(excel, rows);
            else
                WriteExcelList(excel, rows);
            written = excel.SaveAndClose();
        }
    }
    box.hide();
    // Qt stacks override cursors, so the one set above needs exactly this one restore. A return
    // added in between would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    return written;
}

AccountExportPathHook SetAccountExportPathHook(AccountExportPathHook hook)
{
    // Taken before the new hook replaces it, so a caller can put the old one back afterwards.
    // Setting an empty hook brings the save dialog back.
    AccountExportPathHook previous = pathHook();
    pathHook() = std::move(hook);
    return previous;
}
