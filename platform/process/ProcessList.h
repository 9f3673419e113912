// SPDX-License-Identifier: GPL-3.0-or-later
// Which programs run on this machine, read from /proc: used to notice the
// suite's sibling program at start-up, and to tell whether the process that
// left a lock or a work folder still runs. Nothing here ends a process.
#pragma once

#include <QString>
#include <QStringList>

// Executable names (without folder) of the running processes; procRoot is
// for tests.
QStringList RunningProgramNames(const QString &procRoot = QStringLiteral("/proc"));

// True when a running program is called name, ignoring case and a trailing
// ".exe" on either side ("NORVA" matches "norva" and "NORVA.exe").
bool IsProgramRunning(const QString &name, const QString &procRoot = QStringLiteral("/proc"));

// When a process of this host started (clock ticks after boot), 0 when it
// cannot be read. With the process id it tells a process from a later one
// that was given the same id, e.g. after a restart of the computer.
qint64 ProcessStartTicks(qint64 pid);

// True when the process pid of this host, started at startTicks (0: not
// known), has ended, or its id now belongs to a process that started at
// another time.
bool ProcessGone(qint64 pid, qint64 startTicks);
