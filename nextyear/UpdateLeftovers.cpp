// SPDX-License-Identifier: GPL-3.0-or-later
#include "nextyear/UpdateLeftovers.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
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

// The exact names an update of an earlier release gave its files beside
// the target: the holder, the private file and its compacted copy (the
// time in seconds added), each with its companions. The group is the
// update's base name.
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

// The exact name of an update's private folder (the X's of mkdtemp).
const QRegularExpression &updateFolderName()
{
    static const QRegularExpression re(QStringLiteral("^\\..+\\.updating-[A-Za-z0-9]{6}$"));
    return re;
}

// Opens the folder at name and takes its lock: only a real folder of this
// user (never a link), that no update holds, still under that name. The
// descriptor, or -1 with *error set.
int lockedOwnFolder(const QByteArray &name, int *error)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || !S_ISDIR(opened.st_mode) || opened.st_uid != ::geteuid()) {
        *error = EPERM;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno;
    } else if (::lstat(name.constData(), &named) != 0 || named.st_dev != opened.st_dev ||
               named.st_ino != opened.st_ino) {
        *error = EEXIST;
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Removes the locked folder open as fd, named path, with what is in it
// (nobody but this user can have put anything there; a folder inside is
// none of the update's and stays). 0, or the errno of the first removal
// that failed, with *failed naming what could not be removed.
int removeLockedFolder(int fd, const QString &path, QString *failed)
{
    int error = 0;
    auto fail = [&](const QString &what, int err) {
        if (error == 0) {
            error = err;
            *failed = what;
        }
    };
    const int listing = ::dup(fd);
    DIR *dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        fail(path, errno);
        return error;
    }
    ::rewinddir(dir);
    while (const dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const QString inside = path + u'/' + QFile::decodeName(e->d_name);
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            fail(inside, ENOTEMPTY);
        else if (::unlinkat(fd, e->d_name, 0) != 0 && errno != ENOENT)
            fail(inside, errno);
    }
    ::closedir(dir);
    if (error != 0)
        return error;
    // Still this folder under its name: another user of a shared folder
    // may have moved it and put one of theirs there.
    struct stat opened {}, named {};
    const QByteArray name = nativeName(path);
    if (::fstat(fd, &opened) != 0 || ::lstat(name.constData(), &named) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino)
        return 0;
    if (::rmdir(name.constData()) != 0 && errno != ENOENT)
        fail(path, errno);
    return error;
}

} // namespace

UpdateWorkFiles::UpdateWorkFiles(const QString &nextBase)
{
    const QFileInfo target(nextBase + QStringLiteral(".ma1"));
    const QString pattern = target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() +
                            QStringLiteral(".updating-XXXXXX");
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        QByteArray name = nativeName(pattern);
        if (!::mkdtemp(name.data())) {
            error = errno;
            break;
        }
        // Locked before anything is put in it. The clean-up of another copy
        // of the program may have taken it for a leftover in between: then
        // it is gone (or going) and a new one is made.
        const int fd = lockedOwnFolder(name, &error);
        if (fd >= 0) {
            m_fd = fd;
            m_folder = QFile::decodeName(name);
        }
    }
    if (m_fd < 0) {
        m_error = OsErrorText(error);
        return;
    }
    m_base = m_folder + QStringLiteral("/next");
}

UpdateWorkFiles::~UpdateWorkFiles()
{
    if (m_fd >= 0) {
        QString failed;
        removeLockedFolder(m_fd, m_folder, &failed);
        ::close(m_fd);
    }
}

QString UpdateWorkFiles::file() const
{
    return m_base + QStringLiteral(".ma1");
}

QString UpdateWorkFiles::compacted() const
{
    return m_folder + QStringLiteral("/compacted.ma1");
}

bool RemoveUpdateLeftovers(const QString &folder)
{
    const QDir dir(folder);
    QString failedFile, failure;
    auto failed = [&](const QString &file, int error) {
        if (failedFile.isEmpty()) {
            failedFile = file;
            failure = OsErrorText(error);
        }
    };
    // The private folders of killed updates: each a folder of this user,
    // never a link, that no update holds locked.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!updateFolderName().match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        int error = 0;
        const int fd = lockedOwnFolder(nativeName(path), &error);
        if (fd < 0)
            continue;
        QString what;
        if (const int err = removeLockedFolder(fd, path, &what); err != 0)
            failed(what, err);
        ::close(fd);
    }
    // What an update of an earlier release left beside the target.
    QMap<QString, QStringList> groups;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = updateFileName().match(name);
        if (m.hasMatch())
            groups[m.captured(1)] << name;
    }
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
