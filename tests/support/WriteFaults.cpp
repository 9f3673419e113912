// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WriteFaults.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <set>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Sorted by name, so two listings of one folder can be compared as plain lists; hidden and system
// entries count too, so a leftover dot-file from a writer shows up.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One hiragana, katakana or CJK ideograph is enough, so a message that mixes a Latin path with
// Japanese words passes; half-width katakana lie outside both ranges.
bool hasJapanese(const QString &text)
{
    for (QChar c : text)
        if ((c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF))
            return true;
    return false;
}

// Folders carrying the immutable attribute now, freed at exit and when a
// sanitizer ends the program: an immutable folder left behind could not be
// removed even by root's rm -rf.
std::mutex g_frozenLock;
// Holds open descriptors, not paths, because the attribute is changed through an ioctl on the open
// folder.
std::set<int> &frozenFolders()
{
    static std::set<int> fds;
    return fds;
}

bool setImmutable(int fd, bool on)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    // Changes one bit of the flags just read, so the folder's other attributes survive both
    // freezing and thawing.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    return ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
}

void thawAll()
{
    // try_lock: the sanitizer may end the program inside a locked section.
    std::unique_lock lock(g_frozenLock, std::try_to_lock);
    for (int fd : frozenFolders())
        setImmutable(fd, false);
}

} // namespace

// Weak, so the program links without a sanitizer too; the address is then null and has to be
// tested before a call.
extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

namespace {

void thawAtExit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit(thawAll);
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(thawAll);
    });
}

// 0 when a new file can be made in folder, else the errno of the refusal.
int newFileRefused(const QString &folder)
{
    // The process id in the name keeps test programs running side by side from meeting each
    // other's probe.
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.frozen-probe-%1").arg(::getpid()));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.constData());
    return 0;
}

} // namespace

// Tries the mode first and believes a probe file, not chmod's result. The attribute is tried only
// when the probe shows that the mode does not hold. The outcome is read from Frozen() and
// WhyNot().
FrozenFolder::FrozenFolder(const QString &folder) : m_folder(folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        m_whyNot = "no folder " + path.toStdString();
        return;
    }
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type: 040755
    // becomes 0755.
    m_mode = st.st_mode & 07777;
    ::chmod(path.constData(), S_IRUSR | S_IXUSR);
    if (IsFrozenFolderError(newFileRefused(folder))) {
        m_frozen = true;
        return;
    }
    // The mode is passed over (root): the immutable attribute.
    ::chmod(path.constData(), m_mode);
    thawAtExit();
    std::lock_guard lock(g_frozenLock);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || !setImmutable(fd, true)) {
        m_whyNot = std::string("neither the folder's mode nor the immutable attribute holds for this user (") +
                   std::strerror(errno) + "; the attribute needs CAP_LINUX_IMMUTABLE and a file system that keeps it)";
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // From here Thaw() owns the descriptor, so the attribute is taken off even if the probe below
    // still gets its file through.
    m_fd = fd;
    frozenFolders().insert(fd);
    m_frozen = IsFrozenFolderError(newFileRefused(folder));
    if (!m_frozen)
        m_whyNot = "the immutable folder still takes new files here";
}

FrozenFolder::~FrozenFolder()
{
    Thaw();
}

// Can be called more than once: after the first call m_fd is -1 and m_mode 0, so both steps are
// skipped. The attribute goes before the mode, because an immutable folder refuses chmod.
void FrozenFolder::Thaw()
{
    if (m_fd >= 0) {
        std::lock_guard lock(g_frozenLock);
        setImmutable(m_fd, false);
        // Taken out of the set before the close, since the system may hand the same number to
        // another file.
        frozenFolders().erase(m_fd);
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_mode != 0)
        ::chmod(QFile::encodeName(m_folder).constData(), m_mode);
    m_mode = 0;
    m_frozen = false;
}

std::string WriteFaultName(WriteFault fault)
{
    switch (fault) {
    case WriteFault::FileSizeLimit:
        return "FileSizeLimit";
    case WriteFault::ReadOnlyFolder:
        return "ReadOnlyFolder";
    case WriteFault::FolderTarget:
        return "FolderTarget";
    }
    return "?";
}

// Puts the target in place while writing still works; Arm() starts the fault later. The path is
// made absolute so that a change of working directory does not move the target.
WriteFaultScope::WriteFaultScope(WriteFault fault, const QString &target, const QByteArray &oldBytes)
    : m_fault(fault), m_target(QFileInfo(target).absoluteFilePath()), m_old(oldBytes)
{
    QDir().mkpath(QFileInfo(m_target).absolutePath());
    if (fault == WriteFault::FolderTarget) {
        QFile::remove(m_target);
        QDir().mkpath(m_target);
        // A file inside gives LeftAsItWas() contents to compare, and keeps a plain rmdir of the
        // folder from succeeding.
        QFile inside(m_target + QStringLiteral("/keep.txt"));
        if (inside.open(QIODevice::WriteOnly))
            inside.write(m_old);
    } else {
        QFile f(m_target);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(m_old) != m_old.size())
            ADD_FAILURE() << "cannot prepare " << m_target.toStdString();
    }
    // Taken after the target is made, so its own name belongs to the expected list.
    m_before = namesIn(QFileInfo(m_target).absolutePath());
}

WriteFaultScope::~WriteFaultScope()
{
    Disarm();
}

bool WriteFaultScope::Arm()
{
    // A second call must not read the lowered limit as the old one, or Disarm() would restore 16
    // bytes.
    if (m_armed)
        return true;
    switch (m_fault) {
    case WriteFault::FileSizeLimit: {
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        m_oldLimit = limit.rlim_cur;
        m_oldMax = limit.rlim_max;
        // By default SIGXFSZ ends the process; ignored, it lets the write come back with EFBIG.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Lowers the soft limit alone, so that an ordinary user may raise it again. A 40-byte
        // write to an empty file stores 16 bytes and the next one fails. The limit covers the
        // whole process, so other files it writes are cut as well.
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        break;
    }
    case WriteFault::ReadOnlyFolder:
        m_frozen = std::make_unique<FrozenFolder>(QFileInfo(m_target).absolutePath());
        if (!m_frozen->Frozen()) {
            m_whyNot = m_frozen->WhyNot();
            // The reason is copied out first, since it goes with the object.
            m_frozen.reset();
            return false;
        }
        break;
    case WriteFault::FolderTarget:
        break;
    }
    m_armed = true;
    return true;
}

void WriteFaultScope::Disarm()
{
    if (!m_armed)
        return;
    m_armed = false;
    switch (m_fault) {
    case WriteFault::FileSizeLimit: {
        struct rlimit limit {};
        limit.rlim_cur = m_oldLimit;
        limit.rlim_max = m_oldMax;
        // The limit goes back before the handler, so no write can meet the low limit while the
        // signal would end the process.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, m_oldHandler);
        break;
    }
    case WriteFault::ReadOnlyFolder:
        m_frozen.reset();
        break;
    case WriteFault::FolderTarget:
        break;
    }
}

::testing::AssertionResult WriteFaultScope::LeftAsItWas() const
{
    const QFileInfo info(m_target);
    if (m_fault == WriteFault::FolderTarget) {
        if (!info.isDir())
            return ::testing::AssertionFailure() << m_target.toStdString() << " is no longer a folder";
        QFile inside(m_target + QStringLiteral("/keep.txt"));
        if (!inside.open(QIODevice::ReadOnly) || inside.readAll() != m_old)
            return ::testing::AssertionFailure() << "the folder's file changed";
    } else {
        QFile f(m_target);
        if (!f.open(QIODevice::ReadOnly))
            return ::testing::AssertionFailure() << m_target.toStdString() << " is gone";
        const QByteArray now = f.readAll();
        if (now != m_old)
            return ::testing::AssertionFailure() << m_target.toStdString() << " changed: " << now.size() << " bytes";
    }
    // Catches what the content check cannot: a temporary file left beside the target, or a
    // neighbour removed.
    const QStringList after = namesIn(info.absolutePath());
    if (after != m_before)
        return ::testing::AssertionFailure() << "folder names changed: " << after.join(u' ').toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WriteFaultScope::NamesTheFile(const QString &text) const
{
    if (!text.contains(QDir::toNativeSeparators(m_target)) && !text.contains(m_target))
        return ::testing::AssertionFailure() << "no file name in: " << text.toStdString();
    if (!hasJapanese(text))
        return ::testing::AssertionFailure() << "not Japanese: " << text.toStdString();
    return ::testing::AssertionSuccess();
}
