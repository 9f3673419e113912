// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SisanPipeList.h"

#include "session/TVRDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"

// Keeps the code links in memory and moves them to and from the table as a whole. Load empties the
// list and refills it through Add; Save deletes the table's rows and writes the links back in list
// order. m_load carries the outcome of a Load over to Save, so a list left incomplete by a failed
// read does not replace the stored rows.
const QString CSisanPipeList::kTableName = QStringLiteral("資産パイプ_v0");

CSisanPipeData *CSisanPipeList::Add(int oldCode, int newCode)
{
    // Each link has its own heap block, so the returned pointer survives growth of m_links, until
    // RemoveAll or Load. Duplicates are not checked.
    m_links.push_back(std::make_unique<CSisanPipeData>(CSisanPipeData{this, oldCode, newCode}));
    return m_links.back().get();
}

CSisanPipeData *CSisanPipeList::FindByOldCode(int code) const
{
    // The earliest added match wins: with links (-1, 7) and (-1, 9), code -1 finds the first.
    for (const auto &l : m_links) {
        if (l->oldCode == code)
            return l.get();
    }
    return nullptr;
}

CSisanPipeData *CSisanPipeList::FindByNewCode(int code) const
{
    for (const auto &l : m_links) {
        if (l->newCode == code)
            return l.get();
    }
    return nullptr;
}

CSisanPipeData *CSisanPipeList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_links[size_t(index)].get() : nullptr;
}

bool CSisanPipeList::Load()
{
    // Loading into a used list replaces it: appended duplicates would be
    // written back as duplicate links by the next save.
    RemoveAll();
    m_load.Begin();
    try {
        CCompanyConnection connection(QString(), false);
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(kTableName));
        for (; !rs.IsEOF(); rs.MoveNext())
            Add(rs.GetFieldValue(QStringLiteral("old_code")).toInt(),
                rs.GetFieldValue(QStringLiteral("new_code")).toInt());
    } catch (const DaoException &e) {
        // Rows added before the exception stay in the list.
        m_load.Failed(CompanyFileName(QString()), e);
        m_load.Tell();
        return false;
    }
    return true;
}

bool CSisanPipeList::Save()
{
    if (!m_load.MaySave())
        return false;
    try {
        CCompanyConnection connection(QString(), true);
        // Without the shared transaction, a failed insert would leave the table emptied or half
        // filled.
        DaoTransaction transaction(connection.db());
        connection.db().Execute(QStringLiteral("DELETE FROM [%1]").arg(kTableName));
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, kTableName, dbAppendOnly);
        for (const auto &l : m_links) {
            rs.AddNew();
            rs.SetFieldValue(QStringLiteral("old_code"), l->oldCode);
            rs.SetFieldValue(QStringLiteral("new_code"), l->newCode);
            rs.Update();
        }
        rs.Close();
        transaction.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}
