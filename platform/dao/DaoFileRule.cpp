// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoFileRule.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <unordered_set>

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {

using OpenCall = int (*)(const char *, int, int);
using UnlinkCall = int (*)(const char *);
using OpenFolderCall = int (*)(const char *, int *);

OpenCall g_open = nullptr;
UnlinkCall g_unlink = nullptr;
OpenFolderCall g_openFolder = nullptr;

// Set while the engine opens the folder of a file it made, to sync it: the
// one open of a folder the engine makes, whatever the folder's name (one
// ending as a companion's name does is no companion).
thread_local bool t_openingFolder = false;

// What the rule refused last on this thread: the name, what stood there
// as the rule met it (a link with its target) and the error the engine was
// given. Another user may take the thing away the moment it was refused,
// before the program can say what stood where.
struct Refusal {
    std::string path;
    struct stat found {};
    std::string linkTarget;
    int error = 0;
};
thread_local Refusal t_refused;

// Every file other than a companion the engine opened in this process:
// the databases whose companions it may remove. A name ending as a
// companion's does that belongs to none of them (another company's
// journal named inside a journal being played back) is no file of the
// engine's to remove.
std::mutex g_openedMutex;
std::unordered_set<std::string> g_opened;

void noteOpened(const char *path)
{
    const std::lock_guard<std::mutex> lock(g_openedMutex);
    g_opened.insert(path);
}

bool wasOpened(const std::string &path)
{
    const std::lock_guard<std::mutex> lock(g_openedMutex);
    return g_opened.count(path) != 0;
}

// The last file the engine made afresh on this thread that is no
// database's companion: one of its own temporary files, which it removes
// the moment it has opened it.
thread_local std::string t_madeWorkFile;

bool endsWith(const char *path, size_t length, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return length > n && std::memcmp(path + length - n, suffix, n) == 0;
}

// The length of the companion's suffix of path (…-journal, …-wal, …-shm,
// a super-journal's …-mjXXXXXX9XX), 0 for any other file.
size_t companionSuffix(const char *path)
{
    const size_t length = std::strlen(path);
    for (const char *suffix : kDaoCompanionSuffixes) {
        if (endsWith(path, length, suffix))
            return std::strlen(suffix);
    }
    constexpr size_t kSuper = 12; // "-mj", six hex digits, "9", two hex digits
    if (length > kSuper && std::memcmp(path + length - kSuper, "-mj", 3) == 0) {
        for (size_t i = length - kSuper + 3; i < length; ++i) {
            const char c = path[i];
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
                return 0;
        }
        return kSuper;
    }
    return 0;
}

bool companionTaken(const struct stat &st, const std::string &dbPath)
{
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1)
        return false;
    const uid_t me = ::geteuid();
    if (st.st_uid == me)
        return true;
    struct stat db {};
    return me == 0 && ::stat(dbPath.c_str(), &db) == 0 && db.st_uid == st.st_uid;
}

void noteRefusal(const char *path, const struct stat &found, int error)
{
    t_refused.path = path;
    t_refused.found = found;
    t_refused.error = error;
    t_refused.linkTarget.clear();
    if (S_ISLNK(found.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path, target, sizeof target);
        if (n > 0)
            t_refused.linkTarget.assign(target, size_t(n));
    }
}

// The database a name the engine opens belongs to: the name without its
// companion's suffix.
std::string databaseOf(const char *path)
{
    return std::string(path, std::strlen(path) - companionSuffix(path));
}

int ruledOpen(const char *path, int flags, int mode)
{
    const size_t companion = t_openingFolder ? 0 : companionSuffix(path);
    const std::string db = companion ? std::string(path, std::strlen(path) - companion) : std::string();
    const int fd = g_open(path, flags | O_NONBLOCK | (companion ? O_NOFOLLOW : 0), mode);
    if (fd < 0) {
        // What stands at a companion's name and made the open fail (a link
        // met by O_NOFOLLOW, another user's file the system refused).
        const int err = errno;
        struct stat st {};
        if (companion && ::lstat(path, &st) == 0) {
            if (!companionTaken(st, db))
                noteRefusal(path, st, err);
        } else if (companion && err == ELOOP) {
            // A link met, already gone again: whose it was is not known.
            st.st_mode = S_IFLNK;
            st.st_uid = uid_t(-1);
            noteRefusal(path, st, err);
        }
        errno = err;
        return -1;
    }
    struct stat st {};
    bool take = false;
    if (::fstat(fd, &st) == 0) {
        if (S_ISREG(st.st_mode))
            take = !companion || companionTaken(st, db);
        else if (S_ISDIR(st.st_mode))
            take = t_openingFolder && (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT);
        else if (S_ISCHR(st.st_mode))
            take = std::strcmp(path, "/dev/urandom") == 0 || std::strcmp(path, "/dev/null") == 0;
    }
    if (!take) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        noteRefusal(path, st, errno);
        return -1;
    }
    // The engine took a file of the database the last refusal was about:
    // it went on past that refusal, which explains no later failure.
    if (!t_refused.path.empty() && databaseOf(path) == databaseOf(t_refused.path.c_str()))
        t_refused.path.clear();
    if (!companion && (flags & O_CREAT) && (flags & O_EXCL))
        t_madeWorkFile = path;
    else if (!companion && S_ISREG(st.st_mode))
        noteOpened(path);
    if (!(flags & O_NONBLOCK)) {
        const int now = ::fcntl(fd, F_GETFL);
        if (now == -1 || ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK) == -1) {
            const int err = errno;
            ::close(fd);
            errno = err;
            return -1;
        }
    }
    return fd;
}

int ruledOpenFolder(const char *file, int *fd)
{
    t_openingFolder = true;
    const int rc = g_openFolder(file, fd);
    t_openingFolder = false;
    return rc;
}

int ruledUnlink(const char *path)
{
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return -1; // nothing there: the engine's own answer to that
    const size_t companion = companionSuffix(path);
    const bool take = companion ? companionTaken(st, std::string(path, std::strlen(path) - companion))
                                : S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (take && (companion ? !wasOpened(std::string(path, std::strlen(path) - companion)) : t_madeWorkFile != path)) {
        // Any other name comes from inside a journal that was played back
        // (the file of a write over several databases it says it belongs
        // to): a name the journal's maker chose, which can be any file of
        // this user's, another database's journal included. The engine's
        // own such files are always companions of a database it opened;
        // this one is left where it is, and the engine goes on as though
        // it were gone, as it is for that write.
        return 0;
    }
    if (!companion)
        t_madeWorkFile.clear();
    if (!take) {
        noteRefusal(path, st, EACCES);
        errno = EACCES;
        return -1;
    }
    return g_unlink(path);
}

bool sameFile(const QByteArray &a, const QByteArray &b)
{
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

void DaoInstallFileRule()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall || !vfs->xGetSystemCall)
            return;
        g_open = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
        g_unlink = reinterpret_cast<UnlinkCall>(vfs->xGetSystemCall(vfs, "unlink"));
        g_openFolder = reinterpret_cast<OpenFolderCall>(vfs->xGetSystemCall(vfs, "openDirectory"));
        if (g_open)
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(ruledOpen));
        if (g_unlink)
            vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(ruledUnlink));
        if (g_openFolder)
            vfs->xSetSystemCall(vfs, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(ruledOpenFolder));
    });
}

bool DaoCompanionTaken(const struct stat &st, const QString &dbPath)
{
    return companionTaken(st, QFile::encodeName(dbPath).toStdString());
}

bool DaoTakeRefusal(const QString &dbPath, DaoRefused *refused)
{
    if (t_refused.path.empty())
        return false;
    const Refusal note = std::move(t_refused);
    t_refused = Refusal();
    const size_t companion = companionSuffix(note.path.c_str());
    const QByteArray base(note.path.data(), qsizetype(note.path.size() - companion));
    if (!sameFile(base, QFile::encodeName(dbPath)))
        return false;
    if (refused) {
        refused->suffix = QString::fromLatin1(note.path.data() + base.size(), qsizetype(companion));
        refused->found = note.found;
        refused->linkTarget = QFile::decodeName(QByteArray::fromStdString(note.linkTarget));
        refused->error = note.error;
    }
    return true;
}

void DaoForgetRefusal()
{
    t_refused.path.clear();
}

QString DaoEngineNameOf(const QString &path)
{
    const QFileInfo fi(path);
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? path : folder + u'/' + fi.fileName();
}
