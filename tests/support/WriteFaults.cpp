// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WriteFaults.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool hasJapanese(const QString &text)
{
    for (QChar c : text)
        if ((c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF))
            return true;
    return false;
}

} // namespace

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

WriteFaultScope::WriteFaultScope(WriteFault fault, const QString &target, const QByteArray &oldBytes)
    : m_fault(fault), m_target(QFileInfo(target).absoluteFilePath()), m_old(oldBytes)
{
    QDir().mkpath(QFileInfo(m_target).absolutePath());
    if (fault == WriteFault::FolderTarget) {
        QFile::remove(m_target);
        QDir().mkpath(m_target);
        QFile inside(m_target + QStringLiteral("/keep.txt"));
        if (inside.open(QIODevice::WriteOnly))
            inside.write(m_old);
    } else {
        QFile f(m_target);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(m_old) != m_old.size())
            ADD_FAILURE() << "cannot prepare " << m_target.toStdString();
    }
    m_before = namesIn(QFileInfo(m_target).absolutePath());
}

WriteFaultScope::~WriteFaultScope()
{
    Disarm();
}

bool WriteFaultScope::Arm()
{
    if (m_armed)
        return true;
    switch (m_fault) {
    case WriteFault::FileSizeLimit: {
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        m_oldLimit = limit.rlim_cur;
        m_oldMax = limit.rlim_max;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        break;
    }
    case WriteFault::ReadOnlyFolder: {
        const QString folder = QFileInfo(m_target).absolutePath();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Root ignores folder permissions: the fault cannot be made.
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.probe"));
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            return false;
        }
        break;
    }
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
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, m_oldHandler);
        break;
    }
    case WriteFault::ReadOnlyFolder:
        QFile::setPermissions(QFileInfo(m_target).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
