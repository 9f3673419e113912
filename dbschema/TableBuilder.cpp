// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/TableBuilder.h"

#include "session/TVRDatabase.h"
#include "platform/dao/DaoException.h"

// Brings tables of the session database up to a wanted shape: creates a missing table, adds
// missing fields, and widens or retypes columns. Creating and adding both work through the one
// shared g_pDaoTableDef, opening and closing it themselves, so a caller must not be in the middle
// of using it. Reading a field's description uses a definition of its own instead. The results
// differ in sense: 1 from creating or adding means something was missing, while 1 from the column
// changes means the statement succeeded. WidenNameColumns combines the field lookup with the text
// change.
int CreateTableIfMissing(const QString &table, const DaoFieldDef *list)
{
    // Most tables exist on every open: asked without reading their fields.
    if (g_pDaoDatabase && g_pDaoDatabase->IsOpen() && g_pDaoDatabase->TableExists(table))
        return 0;
    // Opening is the second existence test, used when the quick question above did not answer yes.
    // An exception here is read as "no such table" and leads on to creation.
    try {
        g_pDaoTableDef->Open(table);
        g_pDaoTableDef->Close();
        return 0;
    } catch (const DaoException &) {
    }
    // The new definition is appended whole or not at all, so a failure
    // leaves the table missing rather than half made.
    try {
        g_pDaoTableDef->Create(table);
        int i = 0;
        // Ordinal positions count from 1, so the first entry (i = 0) gets position 1. A null list
        // adds no fields.
        for (const DaoFieldDef *p = list; p && !IsListEnd(*p); ++p, ++i)
            g_pDaoTableDef->CreateField(MakeFieldInfo(*p, i + 1));
        g_pDaoTableDef->Append();
    } catch (const DaoException &) {
    }
    // Reached after success and failure alike, so the shared definition is released for the next
    // table.
    g_pDaoTableDef->Close();
    return 1;
}

// Walks the list beside the table's fields and creates the missing tail. The position comes from
// the place in the list, not from how many fields were created: with base 9 and the first entry
// present, the second (i = 1) is created at position 11.
int AddMissingFieldsAt(const QString &table, int ordinalBase, const DaoFieldDef *list)
{
    try {
        g_pDaoTableDef->Open(table);
    } catch (const DaoException &) {
        return 1;
    }
    int result = 0;
    int i = 0;
    for (const DaoFieldDef *p = list; p && !IsListEnd(*p); ++p, ++i) {
        // A list holds one later version's fields in the order it appended
        // them: from the first missing one on, every later one is created.
        if (result == 0 && g_pDaoTableDef->GetFieldInfo(QString::fromUtf8(p->name), nullptr))
            continue;
        // Besides being the return value, this switches off the lookup above for the rest of the
        // list. Each creation has its own try, so one that fails does not keep the following ones
        // from being tried.
        result = 1;
        try {
            g_pDaoTableDef->CreateField(MakeFieldInfo(*p, ordinalBase + i + 1));
        } catch (const DaoException &) {
        }
    }
    g_pDaoTableDef->Close();
    return result;
}

bool GetFieldInfoIfPresent(DaoFieldInfo *info, const QString &table, const QString &field)
{
    if (!g_pDaoDatabase || !g_pDaoDatabase->IsOpen())
        return false;
    // A local definition leaves g_pDaoTableDef alone, so the lookup does not disturb a table that
    // is open there.
    DaoTableDef def(g_pDaoDatabase);
    try {
        def.Open(table);
        const bool found = def.GetFieldInfo(field, info);
        def.Close();
        return found;
    } catch (const DaoException &) {
        return false;
    }
}

int AlterColumnText(const QString &table, const QString &column, int length)
{
    // dbFailOnError turns a refused change into an exception, which becomes the result 0.
    try {
        g_pDaoDatabase->Execute(
            QStringLiteral("ALTER TABLE [%1] ALTER COLUMN [%2] text(%3)").arg(table, column).arg(length),
            dbFailOnError);
        return 1;
    } catch (const DaoException &) {
        return 0;
    }
}

// The caller chooses just the table; the column is fixed as Code and the new type as long.
int AlterColumnType(const QString &table)
{
    try {
        g_pDaoDatabase->Execute(QStringLiteral("ALTER TABLE [%1] ALTER COLUMN [%2] %3")
                                    .arg(table, QStringLiteral("Code"), QStringLiteral("long")),
                                dbFailOnError);
        return 1;
    } catch (const DaoException &) {
        return 0;
    }
}

void WidenNameColumns()
{
    struct Row {
        const char *table;
        const char *column;
        int width;
    };
    static const Row rows[] = {
        {"勘定区分", "勘定名", 41},
        {"勘定区分", "合計名", 41},
        {"勘定科目", "勘定科目", 61},
        {"補助科目", "補助名", 61},
    };
    // Columns are widened, never narrowed: a size of 40 against 41 is altered, 41 or more is left
    // alone, and a missing table or column is passed over. A second run therefore finds nothing to
    // do where the first succeeded. The result of the change is ignored, so one failure does not
    // stop the remaining rows.
    for (const Row &r : rows) {
        DaoFieldInfo info;
        const QString table = QString::fromUtf8(r.table);
        const QString column = QString::fromUtf8(r.column);
        if (GetFieldInfoIfPresent(&info, table, column) && info.size < r.width)
            AlterColumnText(table, column, r.width);
    }
}
