// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoTableDef.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"

DaoTableDef::DaoTableDef(DaoDatabase *db) : m_db(db) {}

void DaoTableDef::Open(const QString &table)
{
    Close();
    m_name = m_db->meta(table).name; // throws 3078 for a missing table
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
        return;
    }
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
    m_db->CreateTable(m_name, m_pending, m_pendingIndexes);
    m_new = false;
    m_pending.clear();
    m_pendingIndexes.clear();
}

void DaoTableDef::Close()
{
    m_open = false;
    m_new = false;
    m_pending.clear();
    m_pendingIndexes.clear();
}

int DaoTableDef::GetFieldCount() const
{
    if (m_new)
        return int(m_pending.size());
    return int(m_db->meta(m_name).fields.size());
}

DaoFieldInfo DaoTableDef::GetFieldInfo(int index) const
{
    const QList<DaoFieldInfo> fields = m_new ? m_pending : m_db->meta(m_name).fields;
    if (index < 0 || index >= fields.size())
        throw DaoException(DaoError::ItemNotFound, QStringLiteral("このコレクションにアイテムがありません。"));
    return fields[index];
}

bool DaoTableDef::GetFieldInfo(const QString &name, DaoFieldInfo *out) const
{
    if (!m_open)
        return false;
    if (m_new) {
        for (const DaoFieldInfo &f : m_pending)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (out)
                    *out = f;
                return true;
            }
        return false;
    }
    return m_db->GetFieldInfo(m_name, name, out);
}
