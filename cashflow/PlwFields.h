// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the cash-flow tables: their rows through a snapshot, their fields
// by name (a Null number reads as 0, as the suite leaves unset amounts and
// counts empty).
#pragma once

#include <QString>
#include <QVariant>

#include "cashflow/PlwTables.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTypes.h"

namespace plw {

inline QVariant field(DaoRecordset &rs, const char *name)
{
    return rs.GetFieldValue(QString::fromUtf8(name));
}

inline int intField(DaoRecordset &rs, const char *name)
{
    const QVariant v = field(rs, name);
    return IsNull(v) ? 0 : v.toInt();
}

inline double doubleField(DaoRecordset &rs, const char *name)
{
    const QVariant v = field(rs, name);
    return IsNull(v) ? 0.0 : v.toDouble();
}

inline QString textField(DaoRecordset &rs, const char *name)
{
    const QVariant v = field(rs, name);
    return IsNull(v) ? QString() : v.toString();
}

// Hands every row of a table of db, read through a snapshot, to readRow.
// An error opening or moving through the table reaches the caller, which
// reports it under its own code.
template<typename ReadRow>
void forEachRow(DaoDatabase &db, const char *table, ReadRow readRow)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("select * from ") + QString::fromUtf8(table));
    for (; !rs.IsEOF(); rs.MoveNext())
        readRow(rs);
}

// As above, for rows read one by one: a field that cannot be read ends that
// row's reading only; the error is reported under rowSite. Then rowDone is
// told whether the row was read whole, and decides what the row adds.
template<typename ReadRow, typename RowDone>
void forEachRow(DaoDatabase &db, const char *table, int rowSite, ReadRow readRow, RowDone rowDone)
{
    forEachRow(db, table, [&](DaoRecordset &rs) {
        bool whole = true;
        try {
            readRow(rs);
        } catch (const DaoException &e) {
            ReportPlwError(e.description(), rowSite);
            whole = false;
        }
        rowDone(whole);
    });
}

} // namespace plw
