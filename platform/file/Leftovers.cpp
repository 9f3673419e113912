// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file/Leftovers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/file/OwnedPath.h"
#include "platform/process/ProcessList.h"

namespace {

// The X's of mkstemp and mkdtemp: six letters or digits.
const QRegularExpression &writeTempName()
{
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.tavro-[A-Za-z0-9]{6}$"));
    return re;
}

// The private file a new company file is built in beside its target.
const QRegularExpression &buildingName()
{
    static const QRegularExpression re(QStringLiteral("^\\.tavro-new-[A-Za-z0-9]{6}\\.ma1$"));
    return re;
}

const QRegularExpression &workFolderName()
{
    static const QRegularExpression re(QStringLiteral("^tavro-[a-z]+(?:-[a-z]+)*-(\\d+)-(\\d+)-[A-Za-z0-9]{6}$"));
    return re;
}

const QRegularExpression &unfinishedRecordName()
{
    static const QRegularExpression re(QStringLiteral("^\\.tavro-unfinished-[A-Za-z0-9]{6}$"));
    return re;
}

} // namespace

// Locked here (so no writer has it), still under that name, a plain file of
// this user. Unlinked while the lock is held, so that a writer that made it
// a moment ago and locks it only now finds it unlinked and starts again
// under a new name. Before the unlink, before(fd) may read it.
int RemoveUnheldFile(const QString &path, const std::function<void(int fd)> &before)
{
    const int fd = OpenOwnedFile(path, O_RDONLY, OwnedBy::Me).fd;
    if (fd < 0)
        return -1;
    int result = -1;
    struct stat held {}, byName {};
    const QByteArray name = QFile::encodeName(path);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &byName) == 0 &&
        held.st_dev == byName.st_dev && held.st_ino == byName.st_ino) {
        if (before)
            before(fd);
        result = RemoveOwnedFile(path, fd);
    }
    ::close(fd);
    return result;
}

QString WriteTempTemplate(const QString &targetName)
{
    return u'.' + targetName + QStringLiteral(".tavro-XXXXXX");
}

QString WorkFolderName(const QString &kind)
{
    const qint64 pid = ::getpid();
    return QStringLiteral("tavro-%1-%2-%3-XXXXXX").arg(kind).arg(pid).arg(ProcessStartTicks(pid));
}

QString WorkFolderTemplate(const QString &kind)
{
    return QDir(QDir::tempPath()).filePath(WorkFolderName(kind));
}

QStringList RemoveWriteLeftovers(const QString &folder, const QString &targetName)
{
    QStringList removed;
    if (folder.isEmpty())
        return removed;
    const QDir dir(folder);
    // Every name is matched here: a wildcard filter would misread a target
    // name holding "[" or "*".
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QRegularExpressionMatch m = writeTempName().match(name);
        const bool written = m.hasMatch() && (targetName.isEmpty() || m.captured(1) == targetName);
        // A building file is recorded under its own name.
        const bool building = buildingName().match(name).hasMatch() && (targetName.isEmpty() || name == targetName);
        if (!written && !building)
            continue;
        if (RemoveUnheldFile(dir.filePath(name)) == 0) {
            removed << name;
            // What the database engine and its lock kept beside the file
            // being built goes with it.
            if (building) {
                for (const char *side : {"-journal", "-wal", "-shm", ".lock"})
                    if (RemoveUnheldFile(dir.filePath(name + QLatin1String(side))) == 0)
                        removed << name + QLatin1String(side);
            }
        }
    }
    return removed;
}

QStringList RemoveWorkFolderLeftovers(const QString &tempFolder)
{
    QStringList removed;
    const QDir dir(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder);
    for (const QString &name : dir.entryList({QStringLiteral("tavro-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        const QRegularExpressionMatch m = workFolderName().match(name);
        if (!m.hasMatch() || !ProcessGone(m.captured(1).toLongLong(), m.captured(2).toLongLong()))
            continue;
        const QString path = dir.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (QDir(path).removeRecursively())
            removed << name;
    }
    return removed;
}

CUnfinishedWrite::CUnfinishedWrite(const QString &recordFolder, const QString &target)
{
    const QString path = QFileInfo(target).absoluteFilePath();
    if (recordFolder.isEmpty() || !QDir().mkpath(recordFolder))
        return;
    QByteArray name = QFile::encodeName(QDir(recordFolder).filePath(QStringLiteral(".tavro-unfinished-XXXXXX")));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    const QByteArray text = QFile::encodeName(path) + '\n';
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, text.constData(), size_t(text.size())) != text.size()) {
        ::unlink(name.constData());
        ::close(fd);
        return;
    }
    m_record = name;
    m_fd = fd;
}

CUnfinishedWrite::~CUnfinishedWrite()
{
    if (m_fd < 0)
        return;
    // Unlinked while still held, so that no sweep takes it for a killed writer's.
    ::unlink(m_record.constData());
    ::close(m_fd);
}

QStringList RemoveRecordedWriteLeftovers(const QString &recordFolder)
{
    QStringList removed;
    if (recordFolder.isEmpty())
        return removed;
    const QDir dir(recordFolder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!unfinishedRecordName().match(name).hasMatch())
            continue;
        RemoveUnheldFile(dir.filePath(name), [&](int fd) {
            QByteArray text(4096, '\0');
            const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
            if (n <= 0 || text.at(n - 1) != '\n')
                return; // cut short before the path was whole: nothing to look for
            const QFileInfo target(QFile::decodeName(text.left(n - 1)));
            if (target.isAbsolute() && !target.fileName().isEmpty())
                removed << RemoveWriteLeftovers(target.absolutePath(), target.fileName());
        });
    }
    return removed;
}

void RemoveProgramLeftovers(const QStringList &folders)
{
    for (const QString &folder : folders) {
        RemoveRecordedWriteLeftovers(folder);
        RemoveWriteLeftovers(folder);
    }
    RemoveWorkFolderLeftovers();
}
