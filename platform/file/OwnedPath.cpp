// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file/OwnedPath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Ties what is done to a path to the very file that was examined there. The opening and removing
// functions look at a name with lstat, have IsPlainFileOf judge it and, where a descriptor is
// open, compare device and inode number with it. OpenOwnedFile yields a descriptor that
// RemoveOwnedFile can later use to prove the name unchanged, and OwnedFoundText puts the stat of a
// refused path into words. No state is kept between calls.
bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Fills what is at the path now; false when nothing is.
bool look(const QByteArray &name, OwnedFile &out)
{
    out.exists = ::lstat(name.constData(), &out.found) == 0;
    // The first error wins: a second look after a failed open must not replace the errno of that
    // open.
    if (!out.exists && out.error == 0)
        out.error = errno;
    return out.exists;
}

} // namespace

OwnedFile OpenOwnedFile(const QString &path, int access, OwnedBy owner, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK matters when a pipe takes the name between the look and the open: the open then
    // returns instead of waiting for the other end.
    constexpr int kSafe = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    OwnedFile out;
    if (access & O_CREAT) {
        // O_EXCL fails on any name already there, a dangling link included.
        out.fd = ::open(name.constData(), access | O_EXCL | kSafe, mode);
        if (out.fd >= 0) {
            out.exists = ::fstat(out.fd, &out.found) == 0;
            return out;
        }
        // Set before look, so EEXIST survives even if the name has vanished again by then.
        out.error = errno;
        look(name, out);
        return out;
    }
    // Looked at before it is opened, so that a pipe or a device is never
    // opened at all; what is opened is checked again as opened.
    if (!look(name, out))
        return out;
    if (!IsPlainFileOf(out.found, owner)) {
        out.occupied = true;
        return out;
    }
    out.fd = ::open(name.constData(), access | kSafe);
    if (out.fd < 0) {
        out.error = errno;
        // Replaced in between (a link now, or gone): told as it is now.
        if (look(name, out) && (out.error == ELOOP || !IsPlainFileOf(out.found, owner)))
            out.occupied = true;
        return out;
    }
    struct stat opened {};
    // The name may have changed hands between lstat and open, so the descriptor itself must pass
    // the same test and be the same inode that was looked at.
    if (::fstat(out.fd, &opened) != 0 || !IsPlainFileOf(opened, owner) || !sameFile(opened, out.found)) {
        ::close(out.fd);
        out.fd = -1;
        out.error = EEXIST;
        out.occupied = true;
        out.found = opened;
    }
    return out;
}

bool OwnedFileOrNothing(const QString &path, OwnedBy owner)
{
    struct stat st {};
    // Only ENOENT counts as nothing there; a path that cannot be examined, for example for EACCES,
    // gives false.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return IsPlainFileOf(st, owner);
}

int RemoveOwnedFile(const QString &path, int fd)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::lstat(name.constData(), &named) != 0 || !sameFile(held, named))
        return -1;
    return ::unlink(name.constData()) == 0 ? 0 : errno;
}

int RemoveOwnedFile(const QString &path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0 || !IsPlainFileOf(st, OwnedBy::Me))
        return -1;
    return ::unlink(name.constData()) == 0 ? 0 : errno;
}

bool IsPlainFileOf(const struct stat &st, OwnedBy owner)
{
    // A link count of 2 means another name reaches the same data; 0 means the file was unlinked
    // after it was opened. Both are refused.
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && (owner == OwnedBy::Anyone || st.st_uid == ::geteuid());
}

int UseOwnedFolder(const QString &folder, struct stat *found)
{
    // A trailing slash must go: lstat on "dir/link/" would follow the link, while "dir/link" shows
    // the link itself.
    const QString path = QDir::cleanPath(folder);
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            return errno;
        const QString above = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(above))
            return EACCES;
        // EEXIST is no failure here, since another process may have made the folder meanwhile; the
        // lstat below judges whatever holds the name now.
        if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
        if (::lstat(name.constData(), &st) != 0)
            return errno;
    }
    if (found)
        *found = st;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() ? 0 : ENOTDIR;
}

QString UserNameOf(uid_t uid)
{
    struct passwd pw {}, *found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(pw.pw_name);
    return QString::number(uid);
}

QString OwnedFoundText(const QString &path, const struct stat &found)
{
    switch (found.st_mode & S_IFMT) {
    case S_IFLNK: {
        std::vector<char> target(4096);
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target.data(), target.size());
        if (n <= 0)
            return QStringLiteral("シンボリックリンク");
        // readlink writes no terminating zero, so the length n has to bound the name.
        return QStringLiteral("シンボリックリンク (→ %1)").arg(QFile::decodeName(QByteArray(target.data(), int(n))));
    }
    case S_IFIFO:
        return QStringLiteral("名前付きパイプ (FIFO)");
    case S_IFDIR:
        return QStringLiteral("フォルダ");
    case S_IFSOCK:
        return QStringLiteral("ソケット");
    case S_IFCHR:
    case S_IFBLK:
        return QStringLiteral("デバイス");
    case S_IFREG:
        // Tested before the owner, so another user's file with several names is told as a hard
        // link.
        if (found.st_nlink > 1)
            return QStringLiteral("ほかの名前も持つファイル (ハードリンク)");
        if (found.st_uid != ::geteuid())
            return QStringLiteral("ユーザー '%1' のファイル").arg(UserNameOf(found.st_uid));
        return QStringLiteral("ファイル");
    default:
        return QStringLiteral("ファイル以外のもの");
    }
}

int CopyFileData(int in, int out, qint64 *copied)
{
    std::vector<char> buffer(1 << 20);
    qint64 total = 0;
    int error = 0;
    while (error == 0) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        // A write may take only part of the block: of 1000 bytes with 600 taken, the next round
        // writes the 400 from offset 600.
        for (ssize_t done = 0; done < n && error == 0;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                error = w < 0 ? errno : EIO;
            else
                done += w;
        }
        // Counts whole blocks only; bytes of a block whose writing failed midway are not in the
        // total.
        if (error == 0)
            total += n;
    }
    if (copied)
        *copied = total;
    return error;
}

// Both paths must be on one file system, as neither a rename nor a hard link crosses to another
// (EXDEV).
int PlaceFile(const QString &from, const QString &to, bool replace)
{
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (replace)
        return ::rename(src.constData(), dst.constData()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errnos lead to the fallback; EEXIST for a taken name goes straight back to
    // the caller.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the no-replace rename: a hard link fails the
    // same way when the name is taken.
    if (::link(src.constData(), dst.constData()) != 0)
        return errno;
    ::unlink(src.constData());
    return 0;
}
