// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ProcessList.h"

#include <cerrno>
#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString withoutExe(const QString &name)
{
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

} // namespace

QStringList RunningProgramNames(const QString &procRoot)
{
    QStringList names;
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        // The executable's own name when it can be read; the short
        // command name (cut to 15 characters by the kernel) otherwise.
        const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        if (!exe.isEmpty()) {
            names << QFileInfo(exe).fileName();
            continue;
        }
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

bool IsProgramRunning(const QString &name, const QString &procRoot)
{
    const QString wanted = withoutExe(name);
    for (const QString &running : RunningProgramNames(procRoot))
        if (withoutExe(running).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint64 ProcessStartTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold blanks: count after it.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    constexpr int kStartTime = 19; // field 22 of the line, the third after ')'
    return fields.size() > kStartTime ? fields[kStartTime].toLongLong() : 0;
}

bool ProcessGone(qint64 pid, qint64 startTicks)
{
    // Another user's process answers EPERM: it runs.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
        return true;
    if (startTicks == 0)
        return false;
    const qint64 now = ProcessStartTicks(pid);
    return now != 0 && now != startTicks;
}
