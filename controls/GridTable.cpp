// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/GridTable.h"

// Owns the rows through unique pointers, so a row's address stays valid while others are added,
// until RemoveAll. New rows take their cell count from m_nColumnCount, and Find compares addresses
// without reading through p.
CGridRow *CGridTable::AddRow()
{
    auto row = std::make_unique<CGridRow>();
    for (int c = 0; c < m_nColumnCount; ++c)
        row->AddCell();
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

bool CGridTable::InsertColumn(int index)
{
    ++m_nColumnCount;
    if (index != 0)
        for (auto &row : m_rows)
            row->InsertCell(index);
    return true;
}

void CGridTable::RemoveAll()
{
    m_rows.clear();
    m_nColumnCount = 1;
}

CGridRow *CGridTable::Find(const void *p) const
{
    if (!p)
        return nullptr;
    for (const auto &row : m_rows)
        if (row.get() == p)
            return row.get();
    return nullptr;
}
