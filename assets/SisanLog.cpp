// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SisanLog.h"

#include <pwd.h>
#include <unistd.h>

#include <QDateTime>

#include "assets/AssetEnums.h"
#include "session/TVRDatabase.h"
#include "assets/KamokuAttributeData.h"
#include "assets/SisanData.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"

const QString CSisanLog::kTableName = QStringLiteral("償却資産ログ");

namespace
{

constexpr int kWriterColumnLength = 64;

// Appends one row; writeImage fills the image columns and returns its error text.
template <typename WriteImage>
bool appendRow(SisanLogType type, int action, WriteImage writeImage, const QString &path = QString())
{
    try {
        CCompanyConnection connection(path, true);
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, CSisanLog::kTableName, dbAppendOnly);
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("date"), CSisanLog::EncodeTime(QDateTime::currentSecsSinceEpoch()));
        rs.SetFieldValue(QStringLiteral("type"), int(type));
        rs.SetFieldValue(QStringLiteral("action"), action);
        const QString writer = CSisanLog::CurrentUserName();
        rs.SetFieldValue(QStringLiteral("writter"), writer.isEmpty() ? QVariant() : QVariant(writer));
        const QString error = writeImage(rs);
        if (!error.isEmpty()) {
            TvrMessageBox(error);
            return false;
        }
        rs.Update();
        rs.Close();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

} // namespace

QByteArray CSisanLog::EncodeTime(qint64 seconds)
{
    QByteArray out(8, '\0');
    for (int i = 0; i < 8; ++i)
        out[i] = char((quint64(seconds) >> (8 * i)) & 0xff);
    return out;
}

qint64 CSisanLog::DecodeTime(const QByteArray &bytes)
{
    quint64 v = 0;
    for (int i = 0; i < 8 && i < bytes.size(); ++i)
        v |= quint64(uchar(bytes[i])) << (8 * i);
    return qint64(v);
}

QString CSisanLog::CurrentUserName()
{
    QString name;
    if (const passwd *pw = getpwuid(geteuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = QString::fromLocal8Bit(qgetenv("USER"));
    return name.left(kWriterColumnLength);
}

bool CSisanLog::Write(int action, const CSisanData &asset, const QString &path)
{
    return appendRow(
        SisanLogType::Sisan, action,
        [&](DaoRecordset &rs) {
            QString error;
            asset.WriteRow(error, rs);
            return error;
        },
        path);
}

bool CSisanLog::Write(int action, const CKamokuAttributeData &attribute)
{
    return appendRow(SisanLogType::KamokuAttribute, action, [&](DaoRecordset &rs) {
        QString error;
        attribute.WriteRow(error, rs, true);
        return error;
    });
}

bool CSisanLog::count(int type, const QString &keyColumn, int key, const QString &path)
{
    try {
        CCompanyConnection connection(path, false);
        const QVariant n = connection.db().QueryValue(
            QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE type=? AND %2=?").arg(kTableName, keyColumn),
            {type, key});
        return n.toLongLong() != 0;
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
}

bool CSisanLog::CountEntries(const CSisanData &asset, const QString &path)
{
    return count(int(SisanLogType::Sisan), QStringLiteral("data049"), asset.GetInt(1), path);
}

bool CSisanLog::CountEntries(const CKamokuAttributeData &attribute)
{
    return count(int(SisanLogType::KamokuAttribute), QStringLiteral("data086"), attribute.Seq);
}

bool CSisanLog::WriteChange(const CSisanData &after, const CSisanData &before)
{
    if (CountEntries(after))
        return Write(int(SisanLogAction::Changed), after);
    return Write(int(SisanLogAction::BeforeFirstChange), before) && Write(int(SisanLogAction::Changed), after);
}

void CSisanLog::WriteChange(const CKamokuAttributeData &after, const CKamokuAttributeData &before)
{
    if (CountEntries(after))
        Write(int(SisanLogAction::Changed), after);
    else if (Write(int(SisanLogAction::BeforeFirstChange), before))
        Write(int(SisanLogAction::Changed), after);
}

bool CSisanLog::WriteDelete(const CSisanData &asset)
{
    if (CountEntries(asset))
        return Write(int(SisanLogAction::Deleted), asset);
    return Write(int(SisanLogAction::BeforeDeletion), asset) && Write(int(SisanLogAction::Deleted), asset);
}

void CSisanLog::WriteDelete(const CKamokuAttributeData &attribute)
{
    if (CountEntries(attribute))
        Write(int(SisanLogAction::Deleted), attribute);
    else if (Write(int(SisanLogAction::BeforeDeletion), attribute))
        Write(int(SisanLogAction::Deleted), attribute);
}
