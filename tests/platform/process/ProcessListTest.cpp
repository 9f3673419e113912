// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/process/ProcessList.h"
#include "support/TestSupport.h"

namespace {

// Checks the search for running programs on a made-up folder laid out like /proc, with a comm file
// for each process, and then on the machine's real list.
void addProcess(const TestDir &proc, const QString &pid, const QString &comm)
{
    QDir(proc.path()).mkpath(pid);
    QFile f(proc.file(pid + QStringLiteral("/comm")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(comm.toUtf8() + '\n');
}

TEST(ProcessList, FindsTheSiblingByNameIgnoringCaseAndExe)
{
    TestDir proc;
    addProcess(proc, QStringLiteral("1"), QStringLiteral("systemd"));
    addProcess(proc, QStringLiteral("4242"), QStringLiteral("norva"));
    // The folder's name is no number, so the name in it must not be found.
    addProcess(proc, QStringLiteral("self"), QStringLiteral("NORVA-not-a-pid"));
    EXPECT_TRUE(IsProgramRunning(QStringLiteral("NORVA.exe"), proc.path()));
    EXPECT_TRUE(IsProgramRunning(QStringLiteral("NORVA"), proc.path()));
    // The whole name must match, not its beginning.
    EXPECT_FALSE(IsProgramRunning(QStringLiteral("NORV"), proc.path()));
    EXPECT_FALSE(IsProgramRunning(QStringLiteral("NORVA-not-a-pid"), proc.path()));
}

TEST(ProcessList, SeesThisProgramInTheRealProcessList)
{
    const QStringList names = RunningProgramNames();
    // The name has 13 characters and fits in the 15 that Linux keeps in comm.
    EXPECT_TRUE(names.contains(QStringLiteral("process_tests"))) << names.join(u' ').toStdString();
}

} // namespace
