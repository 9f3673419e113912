// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/dao/DaoRecordset.h"

// Rewriting a table's rows in place: the rows already there are edited in
// order, rows past their end are added, and what is left over is deleted.
// Keeping the existing rows keeps what their unwritten columns hold.

// Positions the recordset for the next row to write: the current row is
// edited, past the end a row is added.
inline void DaoEditOrAdd(DaoRecordset &rs)
{
    if (rs.IsEOF())
        rs.AddNew();
    else
        rs.Edit();
}

// Stores the row and moves past an edited one (an added row leaves the
// recordset at its end).
inline void DaoFinishRow(DaoRecordset &rs)
{
    const bool adding = rs.GetEditMode() == dbEditAdd;
    rs.Update();
    if (!adding)
        rs.MoveNext();
}

// Deletes every row from the current one to the end.
inline void DaoDeleteRest(DaoRecordset &rs)
{
    for (; !rs.IsEOF(); rs.MoveNext())
        rs.Delete();
}
