// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file/SafeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"

namespace {

constexpr qint64 kBufferSize = 256 * 1024;

// The umask without changing it (the call that reads it also sets it, and
// other threads may create files meanwhile).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 022;
}

bool writeAll(int fd, const char *data, qint64 size, int *err)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *err = errno;
            return false;
        }
        if (n == 0) {
            *err = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

CSafeFile::CSafeFile(const QString &target, FileAccess access, WriteTarget kind)
    : m_target(target), m_access(access), m_kind(kind)
{
}

CSafeFile::~CSafeFile()
{
    discard();
}

void CSafeFile::fail(int err)
{
    if (m_error == 0)
        m_error = err ? err : EIO;
}

void CSafeFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
    releaseHold();
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

bool CSafeFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || m_target.isEmpty()) {
        fail(EINVAL);
        return false;
    }
    m_error = 0;
    m_written = 0;
    QFileInfo info(m_target);
    if (m_kind == WriteTarget::UserChosen && info.isSymLink() && info.exists()) {
        // The user's own link: the file it names is replaced, the link stays.
        info = QFileInfo(info.canonicalFilePath());
    }
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    mode_t fileMode = 0600;
    // A name of the program's own is looked at as it is (no link followed,
    // nothing opened): only nothing or a plain file of this user is
    // replaced. Whatever comes there later is replaced by the rename, never
    // written through.
    const int found = m_kind == WriteTarget::UserChosen ? ::stat(path.constData(), &st) : ::lstat(path.constData(), &st);
    if (found == 0 && m_kind == WriteTarget::ProgramNamed && !S_ISDIR(st.st_mode) && !IsPlainFileOf(st, OwnedBy::Me)) {
        fail(S_ISLNK(st.st_mode) ? ELOOP : EEXIST);
        return false;
    }
    if (found == 0) {
        if (S_ISDIR(st.st_mode)) {
            fail(EISDIR);
            return false;
        }
        // A read-only file stays as it is, although its folder would let
        // the rename replace it (and whoever the user is).
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            fail(EACCES);
            return false;
        }
        if (::access(path.constData(), W_OK) != 0) {
            fail(errno);
            return false;
        }
        if (m_access == FileAccess::UserDefault)
            fileMode = st.st_mode & 0777;
    } else if (errno != ENOENT) {
        fail(errno);
        return false;
    } else if (m_access == FileAccess::UserDefault) {
        fileMode = 0666 & ~currentUmask();
    }
    // What killed writes of this target left goes first.
    RemoveWriteLeftovers(info.absolutePath(), info.fileName());
    if (!makeHeldTemp(info)) {
        discard();
        return false;
    }
    if (::fchmod(m_fd, fileMode) != 0) {
        fail(errno);
        discard();
        return false;
    }
    m_target = info.absoluteFilePath();
    QIODevice::open(WriteOnly | Unbuffered);
    return true;
}

bool CSafeFile::makeHeldTemp(const QFileInfo &info)
{
    const QByteArray pattern = QFile::encodeName(QDir(info.absolutePath()).filePath(WriteTempTemplate(info.fileName())));
    // A sweep of another program may take a file in the moment between its
    // making and its lock: it is then unlinked, and made again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp = pattern;
        m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
        if (m_fd < 0) {
            fail(errno);
            m_temp.clear();
            return false;
        }
        // The lock stays with a second descriptor until the file is renamed
        // into place or removed: the first is closed (and its close checked)
        // before the rename.
        m_holdFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (m_holdFd < 0 || ::flock(m_holdFd, LOCK_EX) != 0) {
            fail(errno);
            return false;
        }
        struct stat held {};
        struct stat byName {};
        if (::fstat(m_fd, &held) != 0) {
            fail(errno);
            return false;
        }
        if (held.st_nlink > 0 && ::lstat(m_temp.constData(), &byName) == 0 && byName.st_dev == held.st_dev &&
            byName.st_ino == held.st_ino)
            return true;
        ::close(m_fd);
        m_fd = -1;
        m_temp.clear(); // not ours any more
        releaseHold();
    }
    fail(EEXIST);
    return false;
}

void CSafeFile::releaseHold()
{
    if (m_holdFd >= 0) {
        ::close(m_holdFd);
        m_holdFd = -1;
    }
}

qint64 CSafeFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_error)
        return -1;
    m_buffer.append(data, size);
    m_written += size;
    if (m_buffer.size() >= kBufferSize && !flushBuffer())
        return -1;
    return size;
}

bool CSafeFile::flushBuffer()
{
    int err = 0;
    if (!m_buffer.isEmpty() && !writeAll(m_fd, m_buffer.constData(), m_buffer.size(), &err)) {
        fail(err);
        m_buffer.clear();
        return false;
    }
    m_buffer.clear();
    return true;
}

bool CSafeFile::commit()
{
    if (m_fd < 0) {
        fail(EBADF);
        discard();
        return false;
    }
    bool ok = m_error == 0 && flushBuffer();
    if (ok && ::fsync(m_fd) != 0) {
        fail(errno);
        ok = false;
    }
    struct stat st {};
    if (ok && ::fstat(m_fd, &st) != 0) {
        fail(errno);
        ok = false;
    }
    if (ok && st.st_size != m_written) {
        fail(EIO);
        ok = false;
    }
    if (ok) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) {
            fail(errno);
            ok = false;
        }
    }
    const QByteArray target = QFile::encodeName(m_target);
    if (ok && ::rename(m_temp.constData(), target.constData()) != 0) {
        fail(errno);
        ok = false;
    }
    if (!ok) {
        discard();
        return false;
    }
    m_temp.clear();
    releaseHold();
    QIODevice::close();
    // The rename itself reaches the disk with its folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void CSafeFile::cancel()
{
    discard();
}

QString CSafeFile::ErrorMessage() const
{
    return FileWriteErrorText(m_target, m_error);
}

int WriteWholeFile(const QString &path, const QByteArray &bytes, FileAccess access, WriteTarget kind)
{
    CSafeFile file(path, access, kind);
    if (!file.open(QIODevice::WriteOnly))
        return file.Error();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.Error() ? file.Error() : EIO;
    return 0;
}

int ReplaceFileFrom(const QString &path, const QString &source, FileAccess access, WriteTarget kind)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    CSafeFile file(path, access, kind);
    if (!file.open(QIODevice::WriteOnly)) {
        ::close(in);
        return file.Error();
    }
    QByteArray chunk(int(kBufferSize), Qt::Uninitialized);
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        if (file.write(chunk.constData(), n) != n) {
            err = file.Error() ? file.Error() : EIO;
            break;
        }
    }
    ::close(in);
    if (err) {
        file.cancel();
        return err;
    }
    if (!file.commit())
        return file.Error() ? file.Error() : EIO;
    return 0;
}

QString FileWriteErrorText(const QString &path, int err)
{
    // A name refused for what is there says what that is.
    struct stat st {};
    if ((err == ELOOP || err == EEXIST) && ::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
        !OwnedFileOrNothing(path, OwnedBy::Me))
        return FileWriteErrorText(path, QStringLiteral("その場所に%1があります。").arg(OwnedFoundText(path, st)));
    return FileWriteErrorText(path, OsErrorText(err));
}

QString FileWriteErrorText(const QString &path, const QString &cause)
{
    return QStringLiteral("ファイル「%1」を保存できませんでした。\n%2").arg(QDir::toNativeSeparators(path), cause);
}
