// SPDX-License-Identifier: GPL-3.0-or-later
// A mark of a database file's stored state: two marks are the same only when
// nothing can have been written to the file between them, by this program or
// by another.
#pragma once

#include <cstdint>

#include <QString>

struct DaoChangeMark {
    uint64_t connection = 0; // 0: no mark (never the same as another)
    uint64_t endedWrites = 0;
    int64_t dataVersion = -1;
    // Rows this connection has inserted, changed or removed (for
    // DaoRowsMarkOf: in the table, and those of any table the engine's row
    // hook does not hear of), and the file's schema cookie (tables made,
    // dropped or altered, a VACUUM): inside a transaction nothing has ended
    // yet that the counts above could see.
    int64_t changedRows = -1;
    int64_t tableRows = -1;
    int64_t schemaVersion = -1;

    uint64_t rollbacks = 0; // of the ended writes, those rolled back
    bool inTransaction = false;

    bool IsValid() const { return connection != 0; }
    bool SameAs(const DaoChangeMark &o) const { return sameBut(o, 0); }
    // Taken inside a transaction, the same as later but for that
    // transaction's commit: nothing else ended, nothing else changed.
    bool SameAfterItsCommit(const DaoChangeMark &later) const { return inTransaction && sameBut(later, 1); }

private:
    bool sameBut(const DaoChangeMark &o, uint64_t commits) const
    {
        return IsValid() && connection == o.connection && endedWrites + commits == o.endedWrites &&
               rollbacks == o.rollbacks && dataVersion == o.dataVersion && changedRows == o.changedRows &&
               tableRows == o.tableRows && schemaVersion == o.schemaVersion;
    }
};

class DaoDatabase;

// The mark of the file db has open, as the program's shared connection to it
// sees it; no mark inside a transaction, where what was read may still be
// rolled back, nor on a connection of its own.
DaoChangeMark DaoChangeMarkOf(DaoDatabase &db);

// The mark of table's rows as db's shared connection reads them now, inside
// one of its transactions too: the same as a later one only when no row of
// the table can have changed between them, whoever changed it, committed or
// not (this connection's writes to other tables do not count; another
// program's commit or an ended transaction always does). A writer that
// takes it after its own writes, inside its transaction, knows the mark of
// the table it leaves: the same with one more ended write, once the
// outermost transaction commits.
DaoChangeMark DaoRowsMarkOf(DaoDatabase &db, const QString &table);
