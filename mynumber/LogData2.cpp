// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/LogData2.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"

namespace {

QString CompanyName()
{
    return sjis::decode(AppData().m_companyInfo.companyName, 41);
}

// A loaded text cut to the bytes its buffer holds, on a character boundary.
QString Fit(const QString &text, int maxBytes)
{
    return sjis::byteLength(text) > maxBytes ? sjis::truncate(text, maxBytes) : text;
}

} // namespace

DaoFieldInfo MakeDaoFieldInfo(short ordinal, const QString &name, short type, long size)
{
    DaoFieldInfo f;
    f.name = name;
    f.type = type;
    switch (type) {
    case dbBoolean:
    case dbByte:
        f.size = 1;
        break;
    case dbInteger:
        f.size = 2;
        break;
    case dbLong:
    case dbSingle:
        f.size = 4;
        break;
    case dbCurrency:
    case dbDouble:
    case dbDate:
        f.size = 8;
        break;
    case dbLongBinary:
        f.size = 0;
        break;
    default:
        f.size = int32_t(size);
    }
    if (type == dbLong && size == -1)
        f.attributes = dbAutoIncrField;
    else if (type == dbText)
        f.attributes = dbVariableField;
    else
        f.attributes = dbFixedField;
    f.ordinalPosition = ordinal + 1;
    f.required = false;
    f.allowZeroLength = (type == dbText);
    f.defaultValue = (type == dbText) ? QString() : QStringLiteral("0");
    return f;
}

void RestrictToOwner(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void CreateLogData2Table(DaoDatabase *db)
{
    db->CreateTable(QStringLiteral("LOGDATA2"),
                    {MakeDaoFieldInfo(0, QStringLiteral("AutoNo"), dbLong, -1),
                     MakeDaoFieldInfo(1, QStringLiteral("System"), dbText, 128),
                     MakeDaoFieldInfo(2, QStringLiteral("MenuID"), dbText, 128),
                     MakeDaoFieldInfo(3, QStringLiteral("Flag"), dbText, 128),
                     MakeDaoFieldInfo(4, QStringLiteral("Time"), dbDouble, 8),
                     MakeDaoFieldInfo(5, QStringLiteral("UserName"), dbText, 64),
                     MakeDaoFieldInfo(6, QStringLiteral("Comment"), dbText, 255),
                     MakeDaoFieldInfo(7, QStringLiteral("顧客名"), dbText, 255)});
}

int CreateLogDatabase()
{
    const QString path = AppData().m_strLogDbPath;
    try {
        DaoDatabase db;
        db.Create(path);
        RestrictToOwner(path);
        CreateLogData2Table(&db);
        db.Close();
        return 1;
    } catch (const DaoException &) {
        return 0;
    }
}

int AppendLogData2(CLogData2List *log, const QString &work, const QString &comment)
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen() || app.m_strLogDbPath.isEmpty())
        return 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (!QFileInfo::exists(app.m_strLogDbPath) && !CreateLogDatabase())
        return -1;
    try {
        DaoDatabase db;
        db.Open(app.m_strLogDbPath);
        if (!db.TableExists(QStringLiteral("LOGDATA2")))
            CreateLogData2Table(&db);
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [LOGDATA2]"));
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("System"), QStringLiteral("会計"));
        rs.SetFieldValue(QStringLiteral("MenuID"), QString(""));
        rs.SetFieldValue(QStringLiteral("Flag"), work);
        rs.SetFieldValue(QStringLiteral("Time"), double(now));
        rs.SetFieldValue(QStringLiteral("UserName"), log ? log->m_userName : QString(""));
        if (!comment.isNull())
            rs.SetFieldValue(QStringLiteral("Comment"), comment);
        rs.SetFieldValue(QStringLiteral("顧客名"), CompanyName());
        rs.Update();
        rs.Close();
        db.Close();
        return 0;
    } catch (const DaoException &) {
        return -1;
    }
}

CLogData2List::CLogData2List()
    : m_userName(sjis::truncate(QSysInfo::machineHostName(), 63))
{
}

CLogData2List::~CLogData2List() = default;

bool CLogData2List::Load()
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen() || app.m_strLogDbPath.isEmpty() || !QFileInfo::exists(app.m_strLogDbPath))
        return true;
    try {
        DaoDatabase db;
        db.Open(app.m_strLogDbPath, false, true);
        if (!db.TableExists(QStringLiteral("LOGDATA2")))
            return true;
        DaoRecordset rs(&db);
        rs.Open(dbOpenForwardOnly, QStringLiteral("SELECT * FROM [LOGDATA2] ORDER BY [AutoNo] ASC"));
        const int iSystem = rs.GetFieldIndex(QStringLiteral("System"));
        const int iMenu = rs.GetFieldIndex(QStringLiteral("MenuID"));
        const int iFlag = rs.GetFieldIndex(QStringLiteral("Flag"));
        const int iTime = rs.GetFieldIndex(QStringLiteral("Time"));
        const int iUser = rs.GetFieldIndex(QStringLiteral("UserName"));
        const int iComment = rs.GetFieldIndex(QStringLiteral("Comment"));
        auto text = [&rs](int i, int maxBytes) {
            if (i < 0 || rs.IsFieldNull(i))
                return QString();
            return Fit(rs.GetFieldText(i), maxBytes);
        };
        while (!rs.IsEOF()) {
            auto rec = std::make_unique<CLogData2Rec>();
            rec->system = text(iSystem, 127);
            rec->menu = text(iMenu, 127);
            rec->work = text(iFlag, 127);
            rec->time = (iTime < 0 || rs.IsFieldNull(iTime)) ? 0 : qint64(rs.GetFieldDouble(iTime));
            rec->user = text(iUser, 63);
            rec->comment = text(iComment, 255);
            m_rows.push_back(std::move(rec));
            rs.MoveNext();
        }
        return true;
    } catch (const DaoException &) {
        return false;
    }
}
