// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy of the running test program that runs one test of its own
// (a child mode, which skips unless TAVRO_TEST_CHILD is set) and is killed
// with SIGKILL, as a user's program is killed in the middle of a write;
// and a wait, woken by the folder's changes, for the file such a child
// writes. No sleeps: the waits block in poll() until something comes.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

class TestChild {
public:
    // Runs the test named test (Suite.Name) of this program with the
    // environment's values changed as given and TAVRO_TEST_CHILD set.
    TestChild(const QString &test, const QMap<QString, QString> &env)
    {
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
            return;
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        all.insert(QStringLiteral("TAVRO_TEST_CHILD"), QStringLiteral("1"));
        for (auto it = env.begin(); it != env.end(); ++it)
            all.insert(it.key(), it.value());
        QList<QByteArray> envBytes;
        for (const QString &line : all.toStringList())
            envBytes << QFile::encodeName(line);
        std::vector<char *> envp;
        for (QByteArray &b : envBytes)
            envp.push_back(b.data());
        envp.push_back(nullptr);
        QByteArray exe = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
        QByteArray filter = "--gtest_filter=" + test.toUtf8();
        char *argv[] = {exe.data(), filter.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input stays open and empty: a child may wait on it.
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        pid_t pid = 0;
        if (::posix_spawn(&pid, exe.constData(), &actions, nullptr, argv, envp.data()) == 0)
            m_pid = pid;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(in[0]);
        m_out = out[0];
        m_in = in[1];
    }
    ~TestChild()
    {
        Kill();
        if (m_out >= 0)
            ::close(m_out);
        if (m_in >= 0)
            ::close(m_in);
    }
    TestChild(const TestChild &) = delete;
    TestChild &operator=(const TestChild &) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // Reads the child's output until a line equal to marker; false when
    // the child ended (or ms passed) first. What it wrote is in Output().
    bool WaitForLine(const QByteArray &marker, int ms)
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            for (const QByteArray &line : m_output.split('\n'))
                if (line.trimmed() == marker)
                    return true;
            pollfd p{m_out, POLLIN, 0};
            const int left = int(deadline.remainingTime());
            if (left == 0 || ::poll(&p, 1, left) <= 0)
                return false;
            char buf[4096];
            const ssize_t n = ::read(m_out, buf, sizeof buf);
            if (n <= 0)
                return false;
            m_output.append(buf, n);
        }
    }
    const QByteArray &Output() const { return m_output; }

    // SIGKILL, and the child reaped.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    int m_in = -1;
    QByteArray m_output;
};

// Names in folder (hidden ones included) that match re.
inline QStringList MatchingNames(const QString &folder, const QRegularExpression &re)
{
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (re.match(name).hasMatch())
            out << name;
    return out;
}

// Waits until folder holds a name that matches re, woken by the folder's
// changes; false when ms pass first.
inline bool WaitForName(const QString &folder, const QRegularExpression &re, int ms)
{
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0)
        return false;
    ::inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    const QDeadlineTimer deadline(ms);
    bool found = !MatchingNames(folder, re).isEmpty();
    while (!found) {
        pollfd p{fd, POLLIN, 0};
        const int left = int(deadline.remainingTime());
        if (left == 0 || ::poll(&p, 1, left) <= 0)
            break;
        alignas(inotify_event) char buf[8192];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        for (ssize_t i = 0; i < n;) {
            const auto *ev = reinterpret_cast<const inotify_event *>(buf + i);
            if (ev->len > 0 && re.match(QFile::decodeName(ev->name)).hasMatch())
                found = true;
            i += ssize_t(sizeof(inotify_event) + ev->len);
        }
    }
    ::close(fd);
    return found;
}
