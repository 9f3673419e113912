// SPDX-License-Identifier: GPL-3.0-or-later
// The rule that runs a test program once more after the leak checker's
// tracer crashed at its exit, tried with stand-in programs that print what a
// real run prints and end as it ends: through the launcher CTest uses, and
// through the helper that runs a test's child.

#include "support/ChildRun.h"
#include "support/TestSupport.h"
#include "support/TracerCrash.h"

#include <QFile>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace {

const char kPass[] = "[==========] 3 tests from 1 test suite ran. (5 ms total)\n"
                     "[  PASSED  ] 3 tests.\n";
const char kFail[] = "[==========] 3 tests from 1 test suite ran. (5 ms total)\n"
                     "[  PASSED  ] 2 tests.\n"
                     "[  FAILED  ] 1 test, listed below:\n"
                     "[  FAILED  ] Suite.Broken\n"
                     "\n 1 FAILED TEST\n";
const char kPassWithSkip[] = "[==========] 3 tests from 1 test suite ran. (5 ms total)\n"
                             "[  PASSED  ] 2 tests.\n"
                             "[  SKIPPED ] 1 test, listed below:\n"
                             "[  SKIPPED ] Suite.AsRootOnly\n";
const char kTracer[] = "==4242==Tracer caught signal 11: addr=0x0 pc=0x7f1e2a3b sp=0x7f1e0000\n";
const char kTracerOther[] = "==4242==Tracer caught signal 7: addr=0x0 pc=0x7f1e2a3b sp=0x7f1e0000\n";
const char kFatal[] = "==4241==LeakSanitizer has encountered a fatal error.\n"
                      "==4241==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1\n"
                      "==4241==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n";
const char kLeak[] = "\n=================================================================\n"
                     "==4241==ERROR: LeakSanitizer: detected memory leaks\n\n"
                     "Direct leak of 8 byte(s) in 1 object(s) allocated from:\n"
                     "    #0 0x4a1b in malloc\n\n"
                     "SUMMARY: AddressSanitizer: 8 byte(s) leaked in 1 allocation(s).\n";
const char kUb[] = "Foo.cpp:12:5: runtime error: signed integer overflow\n";

QString Cat(std::initializer_list<const char *> parts)
{
    QString s;
    for (const char *p : parts)
        s += QString::fromUtf8(p);
    return s;
}

// One run of a stand-in: what it prints, and how it ends (an exit code, or
// a signal it sends itself).
struct Ending
{
    QString output;
    int code = 0;
    int signal = 0;
};

struct Case
{
    const char *name;
    Ending first;
    Ending second;     // used only when the program is started again
    bool passes;       // the verdict of the launcher and of the child helper
    int runs;          // how often the program was started
};

// Writes a stand-in program that ends its first run as `first` and every
// later one as `second`, counting its runs in a file beside it.
QString WriteStandIn(const TestDir &dir, const QString &name, const Ending &first, const Ending &second)
{
    auto write = [&](const QString &file, const QString &text) {
        QFile f(dir.file(file));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write(name + QStringLiteral(".1"), first.output);
    write(name + QStringLiteral(".2"), second.output);
    auto end = [](const Ending &e) {
        return e.signal ? QStringLiteral("kill -%1 $$").arg(e.signal) : QStringLiteral("exit %1").arg(e.code);
    };
    const QString program = dir.file(name);
    write(name,
          QStringLiteral("#!/bin/sh\n"
                         "n=$(cat \"$0.count\" 2>/dev/null || echo 0); n=$((n+1)); echo $n > \"$0.count\"\n"
                         "if [ $n = 1 ]; then cat \"$0.1\"; %1; else cat \"$0.2\"; %2; fi\n")
              .arg(end(first), end(second)));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

int RunsOf(const TestDir &dir, const QString &name)
{
    QFile f(dir.file(name + QStringLiteral(".count")));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
}

const Ending kClean{Cat({kPass}), 0};

const Case kCases[] = {
    {"TracerCrashAfterAPassThenAPass", {Cat({kPass, kTracer, kFatal}), 1}, kClean, true, 2},
    {"TracerCrashAfterAPassWithSkips", {Cat({kPassWithSkip, kTracer, kFatal}), 1}, kClean, true, 2},
    {"TracerCrashTwice", {Cat({kPass, kTracer, kFatal}), 1}, {Cat({kPass, kTracer, kFatal}), 1}, false, 2},
    {"TracerCrashThenAFailedTest", {Cat({kPass, kTracer, kFatal}), 1}, {Cat({kFail}), 1}, false, 2},
    {"TracerCrashAfterAFailedTest", {Cat({kFail, kTracer, kFatal}), 1}, kClean, false, 1},
    {"TracerCrashWithALeakReport", {Cat({kPass, kLeak, kTracer, kFatal}), 1}, kClean, false, 1},
    {"TracerCrashWithAnUndefinedBehaviourReport", {Cat({kUb, kPass, kTracer, kFatal}), 1}, kClean, false, 1},
    {"TracerCrashOnAnotherSignal", {Cat({kPass, kTracerOther, kFatal}), 1}, kClean, false, 1},
    {"OnlyTheTracerLine", {Cat({kPass, kTracer}), 1}, kClean, false, 1},
    {"OnlyTheFatalLine", {Cat({kPass, kFatal}), 1}, kClean, false, 1},
    {"TwoTracerCrashesInOneRun", {Cat({kPass, kTracer, kFatal, kTracer, kFatal}), 1}, kClean, false, 1},
    {"TracerCrashBeforeAnySummary", {Cat({kTracer, kFatal}), 1}, kClean, false, 1},
    {"TracerCrashThenKilledBySignal", {Cat({kPass, kTracer, kFatal}), 0, 11}, kClean, false, 1},
    {"ALeakReport", {Cat({kPass, kLeak}), 23}, kClean, false, 1},
    {"AFailedTest", {Cat({kFail}), 1}, kClean, false, 1},
    {"APass", kClean, kClean, true, 1},
};

TEST(RerunRule, TheLauncherRunsAgainOnlyAfterAPassAndTheTracerCrashAlone)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const QString name = QString::fromLatin1(c.name);
        const QString program = WriteStandIn(dir, name, c.first, c.second);
        QProcess launcher;
        launcher.setProcessChannelMode(QProcess::MergedChannels);
        launcher.start(QStringLiteral(TAVRO_TEST_LAUNCHER), {program});
        ASSERT_TRUE(launcher.waitForFinished(60000));
        const QString output = QString::fromUtf8(launcher.readAll());
        EXPECT_EQ(launcher.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(launcher.exitCode() == 0, c.passes) << launcher.exitCode() << "\n" << output.toStdString();
        EXPECT_EQ(RunsOf(dir, name), c.runs) << output.toStdString();
        // What the program printed reaches CTest's log, every run of it.
        EXPECT_TRUE(output.startsWith(c.first.output)) << output.toStdString();
        if (c.runs == 2) {
            EXPECT_TRUE(output.endsWith(c.second.output)) << output.toStdString();
        }
        // A program killed by a signal is reported as a shell reports it.
        if (c.first.signal && c.runs == 1) {
            EXPECT_EQ(launcher.exitCode(), 128 + c.first.signal);
        }
    }
}

TEST(RerunRule, AChildOfATestFollowsTheSameRule)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        const QString name = QString::fromLatin1(c.name);
        const QString program = WriteStandIn(dir, name, c.first, c.second);
        EXPECT_EQ(bool(RunTestProgramChild(program, {})), c.passes);
        EXPECT_EQ(RunsOf(dir, name), c.runs);
    }
}

} // namespace

namespace {

// A child that is no test program (a probe printing its result): its error
// channel alone is read; the caller judges what it printed.
TEST(RerunRule, AProbesErrorChannelQualifiesOnlyWithTheTracerCrashAlone)
{
    const struct {
        QString errors;
        bool qualifies;
    } cases[] = {
        {Cat({kTracer, kFatal}), true},
        {Cat({kLeak, kTracer, kFatal}), false},
        {Cat({kUb, kTracer, kFatal}), false},
        {Cat({kTracerOther, kFatal}), false},
        {Cat({kTracer}), false},
        {Cat({kFatal}), false},
        {Cat({kFatal, kTracer}), false},
        {Cat({kTracer, kFatal, kTracer, kFatal}), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tracer_crash::OnlyTheLeakTracerCrashed(c.errors.toStdString()), c.qualifies) << c.errors.toStdString();
}

} // namespace
