// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/GridRow.h"

// Keeps a row's cells in a vector, so adding or inserting one can invalidate cell pointers
// returned earlier.
QString *CGridRow::AddCell()
{
    m_cells.emplace_back();
    return &m_cells.back();
}

QString *CGridRow::InsertCell(int index)
{
    if (index == 0 && !m_cells.empty())
        return &m_cells[0];
    // Index 0 of an empty row also ends here.
    if (index < 0 || size_t(index) >= m_cells.size())
        return AddCell();
    return &*m_cells.insert(m_cells.begin() + index, QString());
}

void CGridRow::RemoveCells()
{
    m_cells.clear();
    m_hItem = nullptr;
    m_nListIndex = -1;
}
