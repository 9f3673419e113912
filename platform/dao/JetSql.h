// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where statements in the engine dialect the program speaks
// (brackets, DELETE * FROM, SELECT … INTO, Mod, "…" literals, True/False,
// #date#, &, ALTER COLUMN) become SQLite. Everything else passes through.
#pragma once

#include <cstdint>

#include <QString>

struct JetStatement {
    enum Kind { Plain, AlterColumn, AddColumn, DropTable, SelectInto, CreateTable };
    Kind kind = Plain;
    QString sql;          // SQLite text (Plain, SelectInto: the SELECT part)
    QString table;        // AlterColumn, AddColumn, DropTable, SelectInto, CreateTable
    QString column;       // AlterColumn, AddColumn
    int16_t type = 0;     // AlterColumn, AddColumn
    int32_t size = 0;
    bool counter = false; // AddColumn of an auto-increment field
    QString body;         // CreateTable: the text between the outer parentheses
};

JetStatement TranslateJetStatement(const QString &jet);
// Translates an expression (a criteria of Find, a WHERE clause).
QString TranslateJetExpression(const QString &jet);
// Reads an engine type name ("text(20)", "long", "counter", "memo" …).
bool ParseJetType(const QString &text, int16_t *type, int32_t *size, bool *counter);
