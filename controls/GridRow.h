// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the tree-list grid: its item in the hidden tree, its line in
// the visible list (-1 while collapsed away) and the texts of its cells,
// which it keeps while it is not shown.
#pragma once

#include <vector>

#include <QString>

class QTreeWidgetItem;

class CGridRow
{
public:
    // Appends an empty cell.
    QString *AddCell();
    // Index 0 is cell 0 (nothing added); a new empty cell at index, the
    // later cells moving one place on; beyond the end it is appended.
    QString *InsertCell(int index);
    void RemoveCells();
    int CellCount() const { return int(m_cells.size()); }

    QTreeWidgetItem *m_hItem = nullptr;
    int m_nListIndex = -1;
    std::vector<QString> m_cells;
};
