// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/SeedlinkCommon.h"

#include <QSettings>

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"

QString SeedlinkConnectString()
{
    // The file password protects nothing on SQLite files; it is passed on
    // as the suite's programs expect, read from the suite's settings.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"), QStringLiteral("Seedlink"));
    return QStringLiteral(";PWD=") + s.value(QStringLiteral("Database/Password")).toString();
}

int ReportDaoError(const DaoException &e)
{
    return TvrMessageBox(QStringLiteral("DAO Error %1").arg(e.description()), QString(), MB_OK);
}

qint64 FieldInt(const DaoRecordset &rs, int column)
{
    return rs.GetFieldValue(column).toLongLong();
}

double FieldDouble(const DaoRecordset &rs, int column)
{
    return rs.GetFieldValue(column).toDouble();
}

QString FieldText(const DaoRecordset &rs, int column)
{
    return rs.GetFieldValue(column).toString();
}

void SetTextOrNull(DaoRecordset &rs, int column, const QString &text)
{
    if (text.isEmpty())
        rs.SetFieldValue(column, QVariant());
    else
        rs.SetFieldValue(column, text);
}
