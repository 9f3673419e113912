// SPDX-License-Identifier: GPL-3.0-or-later
// A write of the program's own cut short by SIGKILL, as a killed program or
// a power cut leaves it: the database with the rollback journal of the
// unfinished transaction beside it. The test program starts itself once
// more as the writer (chosen by an environment variable and run before any
// test, once everything static is ready), waits until the writer is inside
// its transaction and kills it.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

[[noreturn]] inline void KilledWriterWait();

// Makes this test program a writer when the environment variable env is
// set: write runs with its value instead of the tests and is killed in the
// middle. A writer that reaches the middle of its transaction by itself
// calls KilledWriterReady there; one that cannot (the program's own save
// runs whole) is killed once its journal has content. Returns whether this
// run is the writer.
inline bool RegisterKilledWriter(const char *env, std::function<void(const QString &value)> write)
{
    class Writer : public ::testing::Environment {
    public:
        Writer(QString value, std::function<void(const QString &)> write)
            : m_value(std::move(value)), m_write(std::move(write))
        {
        }
        void SetUp() override
        {
            m_write(m_value);
            KilledWriterWait();
        }

    private:
        QString m_value;
        std::function<void(const QString &)> m_write;
    };
    if (!qEnvironmentVariableIsSet(env))
        return false;
    ::testing::AddGlobalTestEnvironment(new Writer(qEnvironmentVariable(env), std::move(write)));
    return true;
}

// In the writer: waits to be killed. Should the test not kill it, the end
// of its input ends it without a word.
[[noreturn]] inline void KilledWriterWait()
{
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    std::_Exit(3);
}

// In the writer, inside its transaction: tells the test that it has
// written and waits there to be killed.
[[noreturn]] inline void KilledWriterReady()
{
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    KilledWriterWait();
}

namespace killedwrite_detail {

inline bool hasContent(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() && fi.size() > 0;
}

// Waits, woken by the folder's changes, until the file has content; false
// when the writer ended first or after two minutes.
inline bool waitForContent(const QString &path, QProcess &writer)
{
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0)
        return false;
    ::inotify_add_watch(fd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE);
    bool found = false;
    for (int waited = 0; waited < 120 && !found; ++waited) {
        if ((found = hasContent(path)))
            break;
        if (writer.state() == QProcess::NotRunning || writer.waitForFinished(0))
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) > 0) {
            char buf[4096];
            while (::read(fd, buf, sizeof buf) > 0) {
            }
        }
    }
    ::close(fd);
    return found;
}

} // namespace killedwrite_detail

// Starts this test program as the writer (env set to value, the current
// test as its filter) and kills it with SIGKILL in the middle of its write:
// when it says so, or, with journal given, as soon as that journal has
// content. Succeeds when the writer was killed there and the journal is left.
inline ::testing::AssertionResult KillWriterMidWrite(const char *env, const QString &value, const QString &journal,
                                                     bool waitForJournal = false)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess writer;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QString::fromLatin1(env), value);
    writer.setProcessEnvironment(e);
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    writer.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                 {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                              QLatin1String(test->name()))});
    if (!writer.waitForStarted(60000))
        return ::testing::AssertionFailure() << "the writer did not start";
    bool ready = false;
    if (waitForJournal) {
        ready = killedwrite_detail::waitForContent(journal, writer);
    } else {
        // GoogleTest's own lines come first.
        while (!ready) {
            while (!writer.canReadLine() && writer.waitForReadyRead(120000)) {
            }
            if (!writer.canReadLine())
                break;
            ready = writer.readLine().trimmed() == "written";
        }
    }
    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished(60000);
    if (!ready)
        return ::testing::AssertionFailure()
               << "the writer ended before it was killed: " << writer.readAllStandardError().toStdString();
    if (!killedwrite_detail::hasContent(journal))
        return ::testing::AssertionFailure() << "no journal left beside the file: " << journal.toStdString();
    return ::testing::AssertionSuccess();
}
