// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/FieldAdder.h"

#include <QStringList>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoTransaction.h"

int AddMissingFields(const QString &table, const DaoFieldDef *list)
{
    return AddMissingFieldsInFile(table, list, AppData().m_strDataPath + QStringLiteral(".ma1"));
}

int AddMissingFieldsInFile(const QString &table, const DaoFieldDef *list, const QString &path)
{
    CCompanyConnection connection(path, true); // a file that does not open reaches the caller
    return AddMissingFieldsToTable(connection.db(), table, list);
}

int AddMissingFieldsToTable(DaoDatabase &db, const QString &table, const DaoFieldDef *list)
{
    DaoTableDef def(&db);
    QStringList existing;
    try {
        def.Open(table);
        const int n = def.GetFieldCount();
        for (int i = 0; i < n; ++i)
            existing << def.GetFieldInfo(i).name;
    } catch (const DaoException &) {
        def.Close();
        return 0;
    }
    const int n = int(existing.size());
    int result = 0;
    int i = 0;
    // The columns come in one transaction (a savepoint inside the caller's):
    // a write that fails, or a kill, leaves the table with all of them or
    // none, and the failure reaches the caller.
    DaoTransaction transaction(db);
    for (const DaoFieldDef *p = list; p && !IsListEnd(*p); ++p, ++i) {
        // Names compare exactly: a name that differs only in case counts as
        // missing, and the database then refuses it as one it has.
        if (existing.contains(QString::fromUtf8(p->name), Qt::CaseSensitive))
            continue;
        try {
            def.CreateField(MakeFieldInfo(*p, n + i + 1));
            result = 1;
        } catch (const DaoException &e) {
            if (e.code() != DaoError::ObjectExists)
                throw;
        }
    }
    transaction.commit();
    def.Close();
    return result;
}
