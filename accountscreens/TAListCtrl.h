// SPDX-License-Identifier: GPL-3.0-or-later
// The account list of the account items editor: a table over the editor's
// rows that draws each row by its row code (group header, 当期製品製造原価
// line, total line, accounts coloured by side and usable flag), keeps its
// own cell cursor and moves three in-place edits (code, name, search key)
// from cell to cell with Tab, Enter and the arrow keys. Before the cursor
// leaves an edited cell the owner is asked to take the value and may
// refuse it; the editor then stays on its cell.
#pragma once

#include <functional>
#include <memory>

#include <QTableView>

#include "accounts/TAListRows.h"

class CEditEx;
class CTATreeNode;

class CTAListCtrl : public QTableView {
    Q_OBJECT
public:
    enum Direction { Forward, Backward, Up, Down };

    explicit CTAListCtrl(QWidget *parent = nullptr);
    ~CTAListCtrl() override;

    // The field (0 code, 1 name, 2 search key) a column edits on rows of a
    // row code; -1 for none.
    static int CellEditorTable(int rowCode, int column);

    void SetRows(TAListRows *rows, int listIndex);
    // The rows changed in number or order: the items follow, no cell current.
    void ResetRows();
    int InsertColumn(int column, const QString &caption, int width);

    // Moves the cell cursor; (-1, -1) leaves no cell current. 0 when the
    // owner refused the value of the cell being left (nothing moved).
    int MoveToCell(int row, int column, bool ensureVisible, bool force);
    // 0 and the cell replaced when an editable cell lies in that direction,
    // else -1 with the cell left as it was.
    int FindNextCell(Direction direction, int *row, int *column) const;

    QString GetCellText(int row, int column) const;
    void SetCellText(int row, int column, const QString &text);
    int GetRowCode(int row, int column) const;
    bool IsCellEditable(int row, int column) const;
    CEditEx *GetCellEditor(int row, int column) const;
    CTATreeNode *GetRowNode(int row) const;
    void SetCurrentColumn(int column);
    int CurrentColumn() const { return m_nCurrentColumn; }
    int ColumnFromX(int x) const;
    int GetSelectedRow() const;
    // Focuses the current cell's editor (after the owner placed a new row).
    void FocusEditor();

    // The owner's side: a value leaving its cell (previous row and column,
    // new row and column; 1 refuses), an editor opened on a cell, any
    // change the function keys follow, the user working in the list.
    std::function<int(int, int, int, int)> onCellEditEnd;
    std::function<void(int, int)> onCellEditBegin;
    std::function<void()> onStateChanged;
    std::function<void()> onActivated;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool event(QEvent *e) override;

private:
    struct Private;
    bool handleKey(int key);
    void placeEditor();
    void selectRow(int row);
    const TAListRow *row(int index) const;

    std::unique_ptr<Private> d;
    int m_nCurrentColumn = -1;
    CEditEx *m_pActiveEditor = nullptr;
};
