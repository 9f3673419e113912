// SPDX-License-Identifier: GPL-3.0-or-later
// The account grid of the journal-entry settings screen: the accounts of the
// account attributes grouped by asset class, each with up to fifteen
// accounts its depreciation journal entries use. Two column sets (tabs) are
// shown one at a time; a cell is edited through a code picker laid over it,
// made the first time the cell is entered.
#pragma once

#include <array>
#include <map>
#include <vector>

#include <QFont>
#include <QWidget>

class CKamokuAttributeList;
class CTVRCCB2;
class QScrollBar;

class CTVRSiwakeSetteiWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kValues = 15;
    enum RowKind { Blank = 0, Header = 1, Account = 2 };

    explicit CTVRSiwakeSetteiWnd(QWidget *parent = nullptr);
    ~CTVRSiwakeSetteiWnd() override;

    // Column sets by company kind; the attributes give each account row its
    // account and group (the row's item is the attribute's index).
    void Create(bool corporation, const CKamokuAttributeList *attributes);

    void RemoveAllRows();
    void AddRow(int kind, int item, const std::array<int, kValues> &values);
    // The row's number, or -1 when it does not exist.
    int GetRow(int row, int *kind, int *item, std::array<int, kValues> *values) const;
    int RowCount() const { return int(m_rows.size()); }
    // Account and group of an account row (-1 for other rows).
    int RowAccount(int row) const;
    int RowGroup(int row) const;

    // Every cell picker made so far is refilled and set to its cell's value.
    void RefreshCellCombos();
    void UpdateScrollBars();
    // Full width; the available width and the column widths come back.
    int GetColumnLayout(int *available, int *accountWidth, int *valueWidth) const;
    void MoveToCell(int row, int column);
    void MoveToNextRow();
    void MoveToPreviousRow();
    void ShowCellCombo();

    // The shown column set: 0 or 1.
    void SetTab(int tab);
    int Tab() const { return m_tab; }
    int N1() const { return m_n1; }
    int N2() const { return m_n2; }
    int CurrentRow() const { return m_curRow; }
    int CurrentColumn() const { return m_curCol; }
    int FirstRow() const { return m_firstRow; }
    int Offset() const { return m_offset; }
    int RowHeight() const { return m_rowHeight; }
    // The column holding the accumulated depreciation account.
    int AccumulatedColumn() const { return m_corporation ? 4 : 5; }
    bool IsValueColumn(int column, int tab) const;
    int ValueIndex(int column) const { return column <= m_n1 ? column - 1 : column - 2; }
    // Whether a cell takes a choice: a value column of an account row; the
    // accumulated depreciation only on 有形固定資産 rows.
    bool IsEditable(int row, int column) const;
    // The picker of a cell, null until the cell was entered.
    CTVRCCB2 *CellCombo(int row, int column) const;
    // Where a cell stands in the grid's coordinates at the current scroll.
    QRect CellRect(int row, int column) const;
    // The cell under a point of the data area; false outside it.
    bool CellAt(const QPoint &pos, int *row, int *column) const;
    QScrollBar *VerticalBar() const { return m_vbar; }
    // Sees the keys of every cell picker before the picker does (the
    // screen's own keyboard rules).
    QObject *m_keyFilter = nullptr;

    QScrollBar *HorizontalBar() const { return m_hbar; }

signals:
    // A cell's value changed (the screen then compares itself with the
    // stored settings).
    void settingsChanged();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Row {
        int kind = Blank;
        int item = -1;
        std::array<int, kValues> values{};
    };
    struct HeadCell {
        QString upper;
        QString lower; // empty: the upper text takes both header rows
    };

    int firstColumn(int tab) const { return tab == 0 ? 1 : m_n1 + 2; }
    int columnCount(int tab) const { return tab == 0 ? m_n1 : m_n2; }
    int visibleRows() const;
    int nextAccountRow(int row) const;
    void fillCombo(CTVRCCB2 *combo) const;
    void selectValue(CTVRCCB2 *combo, int value) const;
    void OnCellSelChange(CTVRCCB2 *combo);
    void scrollRows(int first);
    void scrollOffset(int offset);
    void drawHeader(QPainter &p, int accountWidth, int valueWidth);
    void drawAccount(QPainter &p, const QRect &cell, int code, bool closeCell);

    bool m_corporation = true;
    const CKamokuAttributeList *m_attributes = nullptr;
    std::vector<Row> m_rows;
    std::vector<HeadCell> m_heads[2];
    int m_n1 = 4;
    int m_n2 = 5;
    int m_tab = 0;
    int m_curRow = -1;
    int m_curCol = -1;
    int m_firstRow = 0;
    int m_offset = 0;
    int m_rowHeight = 20;
    std::map<int, CTVRCCB2 *> m_combos; // key row x 20 + column
    QScrollBar *m_vbar = nullptr;
    QScrollBar *m_hbar = nullptr;
    QFont m_font;
};
