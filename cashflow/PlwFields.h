// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the cash-flow tables: their rows streamed in table order, their fields
// by name (a Null number reads as 0, as the suite leaves unset amounts and
// counts empty).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <QString>
#include <QVariant>

#include "cashflow/PlwTables.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTypes.h"

namespace plw {

namespace detail {

// The positions of the fields asked for by name while forEachRow reads a
// table: each name is looked up once per table instead of once per row.
struct FieldPositions {
    struct Entry {
        const char *key;
        std::string name;
        int index;
        bool integer; // declared as a whole number (or yes/no)
    };
    DaoRecordset *rs = nullptr;
    std::vector<Entry> entries;
    size_t next = 0; // rows ask for their fields in the same order

    const Entry &find(const char *name)
    {
        const size_t n = entries.size();
        for (size_t k = 0, i = next; k < n; ++k, ++i) {
            if (i == n)
                i = 0;
            Entry &e = entries[i];
            if (e.key == name && std::strcmp(e.name.c_str(), name) == 0) {
                next = i + 1 == n ? 0 : i + 1;
                return e;
            }
        }
        const int index = rs->GetFieldIndex(QString::fromUtf8(name));
        const int16_t type = index >= 0 ? rs->GetFieldInfo(index).type : int16_t(dbText);
        entries.push_back({name, name, index, type == dbBoolean || type == dbByte || type == dbInteger || type == dbLong});
        next = 0;
        return entries.back();
    }
};

inline FieldPositions *&current()
{
    thread_local FieldPositions *positions = nullptr;
    return positions;
}

// Makes positions the current table's for as long as it lives.
class ReadingTable {
public:
    explicit ReadingTable(DaoRecordset &rs) : m_previous(current())
    {
        m_positions.rs = &rs;
        current() = &m_positions;
    }
    ~ReadingTable() { current() = m_previous; }
    ReadingTable(const ReadingTable &) = delete;
    ReadingTable &operator=(const ReadingTable &) = delete;

private:
    FieldPositions m_positions;
    FieldPositions *m_previous;
};

} // namespace detail

inline QVariant field(DaoRecordset &rs, const char *name)
{
    detail::FieldPositions *p = detail::current();
    if (p && p->rs == &rs) {
        const int index = p->find(name).index;
        if (index >= 0)
            return rs.GetFieldValue(index);
    }
    return rs.GetFieldValue(QString::fromUtf8(name)); // a missing field is reported by its name
}

inline int intField(DaoRecordset &rs, const char *name)
{
    // A whole-number field of a streamed table reads straight from the row,
    // to the same value its QVariant would give.
    detail::FieldPositions *p = detail::current();
    if (p && p->rs == &rs) {
        const detail::FieldPositions::Entry &e = p->find(name);
        if (e.index >= 0 && e.integer)
            return int(rs.GetFieldInt(e.index));
    }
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

// Hands every row of a table of db, in table order, to readRow. The rows
// stream from the table one by one (the loaders only read them and keep
// what they need), so no copy of the whole table is held. An error opening
// or moving through the table reaches the caller, which reports it under
// its own code.
template<typename ReadRow>
void forEachRow(DaoDatabase &db, const char *table, ReadRow readRow)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenForwardOnly, QStringLiteral("select * from ") + QString::fromUtf8(table));
    detail::ReadingTable reading(rs);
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
            ReportPlwError(e, rowSite);
            whole = false;
        }
        rowDone(whole);
    });
}

} // namespace plw
