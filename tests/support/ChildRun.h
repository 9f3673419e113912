// SPDX-License-Identifier: GPL-3.0-or-later
// The current test run once more in a child process of the test program,
// started as a program started from a shell: SIGXFSZ at its default
// disposition (a signal this process ignores, as its write-fault fixtures
// and the application object do, would be inherited), and the given
// variables added to its environment. What only a fresh process shows (the
// program's start-up, its reaction to a signal) is tried there; the test
// body tells the two runs apart with InChildRun().
#pragma once

#include <csignal>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <QStringList>

#include <gtest/gtest.h>

#include "support/TracerCrash.h"

inline constexpr char kChildRunVariable[] = "TAVRO_TEST_CHILD_RUN";

// Whether this run is the child of RunCurrentTestInChild.
inline bool InChildRun()
{
    return qEnvironmentVariableIsSet(kChildRunVariable);
}

// This run's sanitizer options with the leak check off, for a child whose
// libraries keep what they allocate until the process ends or that runs
// under a tracer: the other options (the allocator keeping what it freed,
// the initialisation order check) stay as the test launcher set them.
inline QString AsanOptionsWithoutLeakCheck()
{
    const QString inherited = qEnvironmentVariable("ASAN_OPTIONS");
    return inherited.isEmpty() ? QStringLiteral("detect_leaks=0") : inherited + QStringLiteral(":detect_leaks=0");
}

// Runs `program` with `arguments` as a child of this test, its variables
// added to this process's environment, and succeeds when it ended by itself
// with status 0. A child that is a test program and whose only fault was the
// leak checker's crash at exit after every test passed (TracerCrash.h) is
// run exactly once more, as the test launcher does for a whole program.
inline ::testing::AssertionResult RunTestProgramChild(const QString &program, const QStringList &arguments,
                                                      const QProcessEnvironment &extra = QProcessEnvironment())
{
    std::string output;
    for (int attempt = 0;; ++attempt) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
        child.start(program, arguments);
        if (!child.waitForStarted(60000))
            return ::testing::AssertionFailure() << "the child did not start";
        if (!child.waitForFinished(900000)) {
            child.kill();
            child.waitForFinished();
            return ::testing::AssertionFailure() << "the child did not end: " << output << child.readAll().toStdString();
        }
        output += child.readAll().toStdString();
        if (child.exitStatus() == QProcess::CrashExit)
            return ::testing::AssertionFailure() << "the child was ended by signal " << child.exitCode() << ":\n" << output;
        if (child.exitCode() == 0)
            return ::testing::AssertionSuccess();
        if (attempt == 0 && tracer_crash::OnlyTheLeakTracerCrashedAfterAPass(output)) {
            output += "\n[the leak checker's tracer crashed after a pass: run once more]\n";
            continue;
        }
        return ::testing::AssertionFailure() << "the child's test failed (exit " << child.exitCode() << "):\n" << output;
    }
}

// Succeeds when the child ended by itself and its test passed; otherwise
// says how it ended, with its output.
inline ::testing::AssertionResult RunCurrentTestInChild(const QProcessEnvironment &extra = QProcessEnvironment())
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = extra;
    env.insert(QString::fromLatin1(kChildRunVariable), QStringLiteral("1"));
    return RunTestProgramChild(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                               {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                                           QLatin1String(test->name()))},
                               env);
}
