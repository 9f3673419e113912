// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwTables.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

#include "session/TVRDatabase.h"


int IsPlwHeaderEmpty(const QString &dataPath)
{
    if (dataPath.isEmpty())
        return 0;
    try {
        DaoDatabase db;
        db.Open(dataPath + QStringLiteral(".ma1"), false, true, CompanyConnectString());
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from PLWヘッダー"));
        return rs.IsEOF() && rs.IsBOF() ? 1 : 0;
    } catch (const DaoException &) {
        return 0;
    }
}

void RecreatePlwTables(const QString &dataPath)
{
    // The tables' builders with their default rows come with the cash-flow
    // model. Until they exist nothing is deleted or written: writing the
    // header row alone would mark an uninitialised model as initialised.
    Q_UNUSED(dataPath);
}

void InitPlwTables(const QString &dataPath)
{
    const QString copy = dataPath;
    RecreatePlwTables(copy);
}
