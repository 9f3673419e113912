// SPDX-License-Identifier: GPL-3.0-or-later
// A table definition: opened on an existing table to read or add fields, or
// created new, filled with fields and appended to the database in one step.
#pragma once

#include <QList>
#include <QString>

#include "platform/dao/DaoTypes.h"

class DaoDatabase;

class DaoTableDef {
public:
    explicit DaoTableDef(DaoDatabase *db);

    // Opens the definition of an existing table (3078 when it is missing).
    void Open(const QString &table);
    // Starts a new definition; nothing exists in the database until Append.
    void Create(const QString &table);
    // On a new definition the field is kept for Append; on an opened one it
    // is added to the table at once (3367 when the name exists).
    void CreateField(const DaoFieldInfo &field);
    void CreateIndex(const DaoIndexInfo &index);
    // Creates the new table with all its fields, or nothing (3010 when it exists).
    void Append();
    void Close();
    bool IsOpen() const { return m_open; }
    QString GetName() const { return m_name; }

    int GetFieldCount() const;
    DaoFieldInfo GetFieldInfo(int index) const;
    // False when no field of that name exists.
    bool GetFieldInfo(const QString &name, DaoFieldInfo *out) const;

private:
    DaoDatabase *m_db;
    QString m_name;
    bool m_open = false;
    bool m_new = false;
    QList<DaoFieldInfo> m_pending;
    QList<DaoFieldInfo> m_fields; // of an opened table, read once
    QList<DaoIndexInfo> m_pendingIndexes;
};
