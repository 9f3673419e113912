// SPDX-License-Identifier: GPL-3.0-or-later
// The small schema operations of the upgrade, on the session database:
// create a missing table from a field list, add the missing tail of a
// table's fields, read one field's description, widen a text column or
// make a column a long integer. Database errors stay inside: callers learn
// only the result.
#pragma once

#include <QString>

#include "dbschema/DaoFieldDef.h"

// 1 when the table was missing (and creation was attempted), 0 when it exists.
int CreateTableIfMissing(const QString &table, const DaoFieldDef *list);
// 1 when the table does not open or a field of the list was missing.
int AddMissingFieldsAt(const QString &table, int ordinalBase, const DaoFieldDef *list);
bool GetFieldInfoIfPresent(DaoFieldInfo *info, const QString &table, const QString &field);
int AlterColumnText(const QString &table, const QString &column, int length);
int AlterColumnType(const QString &table);
void WidenNameColumns();
