// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions between field values (QVariant) and SQLite storage, by the
// field's declared type. Internal to the database layer.
#pragma once

#include <QVariant>

#include "platform/dao/DaoTypes.h"

struct sqlite3_stmt;

// Brings a value to the canonical form of the field's type, or throws the
// engine's error: 3421 for a value that does not convert, 3349 for a number
// out of range, 3163 for a text longer than the field (counted in characters).
QVariant CoerceFieldValue(const DaoFieldInfo &field, const QVariant &value);
// Binds a value (already canonical or free-typed) to parameter idx (1-based).
void BindValue(sqlite3_stmt *stmt, int idx, const QVariant &value);
// Reads column col as the given declared type (0: by storage class).
QVariant ReadColumn(sqlite3_stmt *stmt, int col, int16_t type);
// Parses a catalog default value ("0", "\"text\"", "'text'") for a field; Null when none.
QVariant DefaultFieldValue(const DaoFieldInfo &field);
// The SQLite column type that gives the field the right affinity.
const char *SqliteDeclaredType(int16_t type);
