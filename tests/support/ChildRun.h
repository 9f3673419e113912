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

#include <gtest/gtest.h>

inline constexpr char kChildRunVariable[] = "TAVRO_TEST_CHILD_RUN";

// Whether this run is the child of RunCurrentTestInChild.
inline bool InChildRun()
{
    return qEnvironmentVariableIsSet(kChildRunVariable);
}

// Succeeds when the child ended by itself and its test passed; otherwise
// says how it ended, with its output.
inline ::testing::AssertionResult RunCurrentTestInChild(const QProcessEnvironment &extra = QProcessEnvironment())
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildRunVariable), QStringLiteral("1"));
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                             QLatin1String(test->name()))});
    if (!child.waitForStarted(60000))
        return ::testing::AssertionFailure() << "the child did not start";
    if (!child.waitForFinished(900000)) {
        child.kill();
        child.waitForFinished();
        return ::testing::AssertionFailure() << "the child did not end: " << child.readAll().toStdString();
    }
    const std::string output = child.readAll().toStdString();
    if (child.exitStatus() == QProcess::CrashExit)
        return ::testing::AssertionFailure() << "the child was ended by signal " << child.exitCode() << ":\n" << output;
    if (child.exitCode() != 0)
        return ::testing::AssertionFailure() << "the child's test failed (exit " << child.exitCode() << "):\n" << output;
    return ::testing::AssertionSuccess();
}
