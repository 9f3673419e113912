// SPDX-License-Identifier: GPL-3.0-or-later
// For a test of code that must never wait on a named pipe: while alive, a
// thread watches; when the code under test has not finished within a
// minute it counts as hung, and from then on the pipes are opened from the
// writing end again and again, so that each read waiting on them ends and
// the test can finish and fail instead of hanging. The pipes may be
// named when the watch begins, or found when it has to act (pipes another
// process plants at names not known beforehand).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <thread>

#include <QFile>
#include <QStringList>

class PipeWatchdog {
public:
    explicit PipeWatchdog(const QStringList &pipes) : PipeWatchdog(std::function<QStringList()>([pipes] { return pipes; })) {}
    // findPipes runs on the watch's thread, each time it opens the pipes.
    explicit PipeWatchdog(std::function<QStringList()> findPipes)
        : m_thread([this, find = std::move(findPipes)] { watch(find); })
    {
    }
    ~PipeWatchdog() { stop(); }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // Ends the watch; whether the code had to be let go.
    bool stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_hung;
    }

private:
    void watch(const std::function<QStringList()> &findPipes)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; }))
            return;
        m_hung = true;
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; })) {
            for (const QString &pipe : findPipes()) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_hung{false};
    std::thread m_thread;
};
