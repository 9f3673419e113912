// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the tree-list grid in insertion order, with the number of
// columns every row has a cell for (cell 0 always exists).
#pragma once

#include <memory>
#include <vector>

#include "controls/GridRow.h"

class CGridTable
{
public:
    // A new row with one empty cell per column, appended.
    CGridRow *AddRow();
    // One more column: every row gets an empty cell at index (0 adds none).
    bool InsertColumn(int index);
    void RemoveAll();
    // The row object when p is one of the rows; null otherwise.
    CGridRow *Find(const void *p) const;
    int RowCount() const { return int(m_rows.size()); }

    std::vector<std::unique_ptr<CGridRow>> m_rows;
    int m_nColumnCount = 1;
};
