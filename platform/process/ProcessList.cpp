// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/ProcessList.h"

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
