// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoTableDef.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"

// Keeps a table definition in one of two modes. After Open the fields are a copy of the database's
// catalog entry and changes go straight to the table; after Create they gather in pending lists
// until Append hands them over together. m_new tells the modes apart and also picks which field
// list the getters read. Append turns a new definition into an opened one.
DaoTableDef::DaoTableDef(DaoDatabase *db) : m_db(db) {}

void DaoTableDef::Open(const QString &table)
{
    // Closing first means a failed lookup leaves this object closed, not on the previous table.
    Close();
    const DaoTableMeta &meta = m_db->meta(table); // throws 3078 for a missing table
    m_name = meta.name;
    m_fields = meta.fields;
    m_open = true;
    m_new = false;
}

void DaoTableDef::Create(const QString &table)
{
    Close();
    m_name = table;
    m_open = true;
    m_new = true;
}

void DaoTableDef::CreateField(const DaoFieldInfo &field)
{
    if (!m_open)
        throw DaoException(DaoError::ObjectInvalid, QStringLiteral("オブジェクトが無効か、または設定されていません。"));
    if (!m_new) {
        m_db->CreateField(m_name, field);
        // Read again so that m_fields shows the field as the catalog now holds it.
        m_fields = m_db->meta(m_name).fields;
        return;
    }
    // Names differing only in case clash: "Name" is refused after "NAME".
    for (const DaoFieldInfo &f : std::as_const(m_pending))
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            throw DaoException(DaoError::ObjectExists,
                               QStringLiteral("追加できません。同じ名前のオブジェクトが既にコレクション内に存在します。"),
                               field.name);
    m_pending.append(field);
}

void DaoTableDef::CreateIndex(const DaoIndexInfo &index)
{
    if (!m_open)
        throw DaoException(DaoError::ObjectInvalid, QStringLiteral("オブジェクトが無効か、または設定されていません。"));
    if (m_new)
        m_pendingIndexes.append(index);
    else
        m_db->CreateIndex(m_name, index);
}

void DaoTableDef::Append()
{
    if (!m_open || !m_new)
        throw DaoException(DaoError::InvalidOperation, QStringLiteral("操作が無効です。"));
    // Must come before the state changes: if it throws, the definition is still new and its
    // pending lists are intact.
    m_db->CreateTable(m_name, m_pending, m_pendingIndexes);
    m_fields = m_pending;
    m_new = false;
    m_pending.clear();
    m_pendingIndexes.clear();
}

void DaoTableDef::Close()
{
    // m_name is left as it was, so GetName still answers after a close.
    m_open = false;
    m_new = false;
    m_pending.clear();
    m_pendingIndexes.clear();
    m_fields.clear();
}

int DaoTableDef::GetFieldCount() const
{
    return int((m_new ? m_pending : m_fields).size());
}

DaoFieldInfo DaoTableDef::GetFieldInfo(int index) const
{
    const QList<DaoFieldInfo> &fields = m_new ? m_pending : m_fields;
    // A closed definition has no fields, so every index ends here.
    if (index < 0 || index >= fields.size())
        throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"));
    return fields[index];
}

bool DaoTableDef::GetFieldInfo(const QString &name, DaoFieldInfo *out) const
{
    if (!m_open)
        return false;
    for (const DaoFieldInfo &f : m_new ? m_pending : m_fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (out)
                *out = f;
            return true;
        }
    return false;
}
