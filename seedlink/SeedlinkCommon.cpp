// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/SeedlinkCommon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/file/OwnedPath.h"
#include "platform/file/SafeFile.h"
#include "platform/prompt/MessageBox.h"

int AppendSeedlinkLog(const QString &file, const QString &line)
{
    // Messages may come from the download thread as well.
    static std::mutex lock;
    std::lock_guard guard(lock);
    QByteArray bytes;
    // Read only as a plain file of this user: a pipe there would hold the
    // caller, a link may name any file.
    const OwnedFile owned = OpenOwnedFile(file, O_RDONLY, OwnedBy::Me);
    QFile old;
    if (owned && old.open(owned.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        bytes = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return EIO; // a log that cannot be read is not written over
    } else if (owned.occupied) {
        return S_ISDIR(owned.found.st_mode) ? EISDIR : S_ISLNK(owned.found.st_mode) ? ELOOP : EEXIST;
    } else if (owned.exists) {
        if (owned)
            ::close(owned.fd);
        return owned.error ? owned.error : EACCES;
    }
    bytes += line.toUtf8();
    return WriteWholeFile(file, bytes, FileAccess::OwnerOnly);
}

QString SeedlinkConnectString()
{
    // The file password protects nothing on SQLite files; it is passed on
    // as the suite's programs expect, read from the suite's settings.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"), QStringLiteral("Seedlink"));
    return QStringLiteral(";PWD=") + s.value(QStringLiteral("Database/Password")).toString();
}

int ReportDaoError(const DaoException &e)
{
    return TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description(), QString(), MB_OK);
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

QString SeedlinkProgramPath()
{
    char buffer[2048] = {};
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? QString::fromUtf8(buffer, int(n)) : QString();
}

namespace {

// The program's name as the suite's programs compare it.
QString programName(const QString &programPath)
{
    QString name = programPath.toLower();
    if (name.endsWith(QStringLiteral(".exe")))
        name.chop(4);
    return name;
}

} // namespace

int SeedlinkHostModeOfProgram(const QString &programPath)
{
    const QString name = programName(programPath);
    if (name.endsWith(QStringLiteral("pelvar")))
        return 1;
    if (name.endsWith(QStringLiteral("tavro")))
        return 2;
    return 0;
}

bool SeedlinkHostReadsBothParts()
{
    return programName(SeedlinkProgramPath()).endsWith(QStringLiteral("dorsik"));
}

SeedlinkWaitCursor::SeedlinkWaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

SeedlinkWaitCursor::~SeedlinkWaitCursor()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}
