// SPDX-License-Identifier: GPL-3.0-or-later
#include "nextyear/UpdateLeftovers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "session/TVRDatabase.h"

namespace nextyear {

namespace {

const QString kHolderSuffix = QStringLiteral(".hold");
// What the database keeps beside a file of an update while it is open.
const char *const kCompanionSuffixes[] = {"", "-journal", "-wal", "-shm", ".lock"};

// The exact names an update gives its files: the holder, the private file
// and its compacted copy (the time in seconds added), each with its
// companions. The group is the update's base name.
const QRegularExpression &updateFileName()
{
    static const QRegularExpression re([] {
        QStringList companions;
        for (const char *suffix : kCompanionSuffixes)
            companions << QRegularExpression::escape(QLatin1String(suffix));
        return QStringLiteral("^(\\..+\\.updating-[0-9a-f]{8})(?:%1|[0-9]*\\.ma1(?:%2))$")
            .arg(QRegularExpression::escape(kHolderSuffix), companions.join(u'|'));
    }());
    return re;
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

// The holder, made and locked under a name nobody else uses. Where the
// file system allows it the file is locked before it gets its name, so no
// other copy ever sees it unlocked.
int makeLockedHolder(const QString &folder, const QString &holder, int *error)
{
    int fd = ::open(nativeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
        if (::flock(fd, LOCK_EX) == 0 &&
            ::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, nativeName(holder).constData(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        *error = errno;
        ::close(fd);
        if (*error == EEXIST)
            return -1;
    }
    // A file system without unnamed files: made by name and locked at once.
    fd = ::open(nativeName(holder).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (::flock(fd, LOCK_EX) != 0) {
        *error = errno;
        ::unlink(nativeName(holder).constData());
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether a leftover without a holder is still open in a program that
// registers its use beside the database (an update of an older release).
// A leftover whose lock or journal is anything but a plain file of this
// user (a link, a pipe …) counts as held: it is not opened, so that
// nothing there is followed, waited on or written, and the group stays.
bool heldWithoutHolder(const QDir &dir, const QStringList &names)
{
    for (const QString &name : names) {
        // Only a plain file of this user: one the sweep could remove.
        const QString file = dir.filePath(name);
        if (!name.endsWith(QStringLiteral(".ma1")) || !OwnedFileOrNothing(file, OwnedBy::Me) || !QFileInfo::exists(file))
            continue;
        for (const char *suffix : kCompanionSuffixes) {
            if (!OwnedFileOrNothing(file + QLatin1String(suffix), OwnedBy::Me))
                return true;
        }
        try {
            DaoDatabase db;
            db.Open(dir.filePath(name), true, false, CompanyConnectString());
            db.Close();
        } catch (const DaoException &e) {
            if (e.code() == DaoError::InUseElsewhere)
                return true;
        }
    }
    return false;
}

} // namespace

UpdateWorkFiles::UpdateWorkFiles(const QString &nextBase)
{
    const QFileInfo target(nextBase + QStringLiteral(".ma1"));
    const QString folder = target.absolutePath();
    const QString prefix = folder + QStringLiteral("/.") + target.completeBaseName() + QStringLiteral(".updating-");
    int error = 0;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        const QString tag = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_base = prefix + tag;
        m_holder = m_base + kHolderSuffix;
        error = 0;
        m_fd = makeLockedHolder(folder, m_holder, &error);
        if (m_fd < 0 && error != EEXIST)
            break;
    }
    if (m_fd < 0)
        m_error = OsErrorText(error);
}

UpdateWorkFiles::~UpdateWorkFiles()
{
    for (const QString &f : m_files)
        for (const char *suffix : kCompanionSuffixes)
            RemoveOwnedFile(f + QLatin1String(suffix));
    if (m_fd >= 0) {
        RemoveOwnedFile(m_holder, m_fd);
        ::close(m_fd);
    }
}

QString UpdateWorkFiles::file() const
{
    return m_base + QStringLiteral(".ma1");
}

QString UpdateWorkFiles::compacted(int attempt) const
{
    QString name = m_base + QString::number(QDateTime::currentSecsSinceEpoch());
    if (attempt > 0)
        name += QString::number(QRandomGenerator::global()->bounded(100000000u));
    return name + QStringLiteral(".ma1");
}

bool RemoveUpdateLeftovers(const QString &folder)
{
    const QDir dir(folder);
    QMap<QString, QStringList> groups;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = updateFileName().match(name);
        if (m.hasMatch())
            groups[m.captured(1)] << name;
    }
    QString failedFile, failure;
    auto failed = [&](const QString &file, int error) {
        if (failedFile.isEmpty()) {
            failedFile = file;
            failure = OsErrorText(error);
        }
    };
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString holderName = it.key() + kHolderSuffix;
        const QString holder = dir.filePath(holderName);
        const OwnedFile held = OpenOwnedFile(holder, O_RDONLY, OwnedBy::Me);
        const int fd = held.fd;
        if (fd >= 0) {
            // Locked: an update that runs. A holder replaced since it was
            // opened belongs to another update as well.
            struct stat named {};
            const bool ours = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(nativeName(holder).constData(), &named) == 0 &&
                              held.found.st_dev == named.st_dev && held.found.st_ino == named.st_ino;
            if (!ours) {
                ::close(fd);
                continue;
            }
        } else if (held.exists || held.error != ENOENT || heldWithoutHolder(dir, it.value())) {
            // One that is no plain file of this user belongs to none of ours.
            continue;
        }
        // Each file goes only as a plain file of this user that nobody
        // holds, as every leftover of the program's writes.
        for (const QString &name : it.value()) {
            if (name == holderName)
                continue;
            if (const int error = RemoveUnheldFile(dir.filePath(name)); error > 0 && error != ENOENT)
                failed(dir.filePath(name), error);
        }
        if (fd >= 0) {
            if (const int error = RemoveOwnedFile(holder, fd); error > 0 && error != ENOENT)
                failed(holder, error);
            ::close(fd);
        }
    }
    if (failedFile.isEmpty())
        return true;
    TvrMessageBox(QStringLiteral("中断した次年度更新の作業ファイルを削除できません。\n%1\n%2").arg(failedFile, failure),
                  QString(), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace nextyear
