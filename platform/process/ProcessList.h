// SPDX-License-Identifier: GPL-3.0-or-later
// Which programs run on this machine, read from /proc: used to notice the
// suite's sibling program at start-up. Nothing here ends a process.
#pragma once

#include <QString>
#include <QStringList>

// Executable names (without folder) of the running processes; procRoot is
// for tests.
QStringList RunningProgramNames(const QString &procRoot = QStringLiteral("/proc"));

// True when a running program is called name, ignoring case and a trailing
// ".exe" on either side ("NORVA" matches "norva" and "NORVA.exe").
bool IsProgramRunning(const QString &name, const QString &procRoot = QStringLiteral("/proc"));
