// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/OperationLog.h"

#include <QDateTime>
#include <QSysInfo>

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/TVRDatabase.h"

// Appends rows to the [LOGDATA] table of the open company and reads them back for display. Write
// and ReadAll both work on the shared g_pDaoDatabase and return silently when no company or
// database is open. The computer name is fetched once, here, and goes into every row that Write
// adds. ReadAll collects rows in m_rows, which keeps them until FreeRows.
COperationLog::COperationLog()
    : m_computerName(sjis::truncate(QSysInfo::machineHostName(), 63))
{
}

void COperationLog::Write(int commandId, int kind, int value1, int value2, const QString &comment)
{
    if (!AppData().isCompanyOpen() || !g_pDaoDatabase || !g_pDaoDatabase->IsOpen())
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    try {
        DaoRecordset rs(g_pDaoDatabase);
        // The recordset is opened for appending only, since Write never looks at existing rows.
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [LOGDATA]"), dbAppendOnly);
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("MenuID"), commandId);
        rs.SetFieldValue(QStringLiteral("Flag"), int(int16_t(kind)));
        // The time is stored as a double, which holds whole seconds exactly; ReadAll converts it
        // back to an integer.
        rs.SetFieldValue(QStringLiteral("Time"), double(now));
        rs.SetFieldValue(QStringLiteral("UserName"), m_computerName);
        rs.SetFieldValue(QStringLiteral("sDate"), value1);
        rs.SetFieldValue(QStringLiteral("sCode"), value2);
        // The test is for null, not for empty: an empty but non-null comment is still written.
        if (!comment.isNull())
            rs.SetFieldValue(QStringLiteral("Comment"), comment);
        rs.Update();
    } catch (const DaoException &) {
    }
}

void COperationLog::ReadAll()
{
    if (!AppData().isCompanyOpen() || !g_pDaoDatabase || !g_pDaoDatabase->IsOpen())
        return;
    try {
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [LOGDATA] ORDER BY [AutoNo] ASC"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            OperationLogRow row;
            row.menuId = rs.GetFieldValue(QStringLiteral("MenuID")).toInt();
            row.flag = rs.GetFieldValue(QStringLiteral("Flag")).toInt();
            row.time = qint64(rs.GetFieldValue(QStringLiteral("Time")).toDouble());
            row.userName = sjis::truncate(rs.GetFieldValue(QStringLiteral("UserName")).toString(), 63);
            row.sDate = rs.GetFieldValue(QStringLiteral("sDate")).toInt();
            row.sCode = rs.GetFieldValue(QStringLiteral("sCode")).toInt();
            row.comment = sjis::truncate(rs.GetFieldValue(QStringLiteral("Comment")).toString(), 255);
            // Rows are added to those already held, so a second ReadAll without FreeRows lists
            // every row twice. An error midway keeps the rows read so far.
            m_rows.push_back(std::move(row));
        }
    } catch (const DaoException &) {
    }
}

QString COperationLog::KindName(int flag)
{
    // The numbers are those of Kind and are stored in the table, so a new kind needs a case here,
    // or it shows under the default name.
    switch (flag) {
    case 0: return QStringLiteral("ファイルオープン");
    case 1: return QStringLiteral("ファイルクローズ");
    case 2: return QStringLiteral("オープン");
    case 3: return QStringLiteral("クローズ");
    case 4: return QStringLiteral("印刷");
    case 10: return QStringLiteral("作成");
    case 12: return QStringLiteral("修正");
    case 13: return QStringLiteral("削除");
    case 14: return QStringLiteral("印刷詳細");
    case 15: return QStringLiteral("保存");
    default: return QStringLiteral("その他");
    }
}
