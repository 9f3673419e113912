// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file/HeldWorkFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>

#include "platform/file/Leftovers.h"
#include "platform/file/OwnedPath.h"

// Makes a uniquely named file, keeps it locked and recorded while it is filled, then hands it over
// or deletes it. The constructor sets descriptor and name together, or leaves both unset with the
// errno in m_error, so Error() must be 0 before CopyFrom writes through the descriptor. Keep
// empties both, which leaves the destructor nothing to unlink or close.
CHeldWorkFile::CHeldWorkFile(const QString &pattern, int suffixLength, const QString &recordFolder,
                             const QString &recorded)
{
    // A sweep of another program may take the file in the moment between
    // its making and its lock: it is then made again.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        // Encoded afresh on each attempt, because mkostemps overwrites the X's in place and needs
        // them back for another try.
        QByteArray name = QFile::encodeName(pattern);
        const int fd = ::mkostemps(name.data(), suffixLength, O_CLOEXEC);
        if (fd < 0) {
            m_error = errno;
            return;
        }
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_nlink > 0 &&
            ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_name = name;
        } else {
            ::close(fd);
        }
    }
    if (m_fd < 0) {
        m_error = EEXIST;
        return;
    }
    // Made only once the file is held. As a member it is destroyed after the destructor's body, so
    // the record outlasts the file's unlinking.
    m_record = std::make_unique<CUnfinishedWrite>(recordFolder, recorded.isEmpty() ? Name() : recorded);
}

CHeldWorkFile::~CHeldWorkFile()
{
    // Unlinked while still held, so that no sweep takes it meanwhile.
    if (!m_name.isEmpty())
        ::unlink(m_name.constData());
    if (m_fd >= 0)
        ::close(m_fd);
}

QString CHeldWorkFile::Name() const
{
    return QFile::decodeName(m_name);
}

int CHeldWorkFile::CopyFrom(const QString &source, struct stat *st) const
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    qint64 total = 0;
    int err = CopyFileData(in, m_fd, &total);
    ::close(in);
    struct stat written {};
    if (err == 0 && ::fsync(m_fd) != 0)
        err = errno;
    // The whole file must equal this one copy: a second copy of 100 bytes after a first would give
    // size 200 against total 100, hence EIO.
    if (err == 0 && (::fstat(m_fd, &written) != 0 || written.st_size != total))
        err = EIO;
    if (st)
        *st = written;
    return err;
}

void CHeldWorkFile::Keep()
{
    m_name.clear();
    ::close(m_fd);
    m_fd = -1;
    m_record.reset();
}
