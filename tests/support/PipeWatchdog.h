// SPDX-License-Identifier: GPL-3.0-or-later
// For a test of code that must never wait on a named pipe: while alive, a
// thread watches the test program's other threads. One that waits in the
// open of a named pipe for the pipe's other end (as the system shows, or
// still in the same open after two seconds) is let go (the pipe is opened
// from its other end) and the test fails, naming the pipe, within moments
// instead of at the test program's time limit. Code that has not finished within
// a minute while pipes the test named stand (a read waiting on one) counts
// as hung as well: from then on those pipes are opened from the writing
// end again and again, so that each wait on them ends and the test can
// finish and fail. The pipes may be named when the watch begins, or found
// when it has to act (pipes another process plants at names not known
// beforehand); a pipe whose open waits is found by itself.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <source_location>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

class PipeWatchdog {
public:
    // The failure is told at where, the watch's place in the test.
    explicit PipeWatchdog(std::source_location where = std::source_location::current())
        : PipeWatchdog(QStringList(), where)
    {
    }
    explicit PipeWatchdog(const QStringList &pipes,
                          std::source_location where = std::source_location::current())
        : PipeWatchdog(std::function<QStringList()>([pipes] { return pipes; }), where)
    {
    }
    // findPipes runs on the watch's thread, each time it opens the pipes.
    explicit PipeWatchdog(std::function<QStringList()> findPipes,
                          std::source_location where = std::source_location::current())
        : m_where(where), m_thread([this, find = std::move(findPipes)] { watch(find); })
    {
    }
    ~PipeWatchdog() { stop(); }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    // Ends the watch; whether the code had to be let go. The first call
    // after it had to fails the test, saying what waited where.
    bool stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : m_readEnds)
            ::close(fd);
        m_readEnds.clear();
        if (m_hung && !m_told) {
            m_told = true;
            ADD_FAILURE_AT(m_where.file_name(), int(m_where.line()))
                << "the code under test waited on a named pipe and was let go:\n"
                << m_said;
        }
        return m_hung;
    }

private:
    // An open a thread of this process is inside of, as the system shows it.
    struct Open {
        std::string call; // the thread's system call and its arguments, as read
        std::string path;
        int access = O_RDONLY;
        bool waitsForPartner = false; // on a named pipe's other end
    };

    static std::string readSmall(const std::string &name)
    {
        std::string text;
        if (FILE *f = std::fopen(name.c_str(), "re")) {
            char buffer[512];
            const size_t n = std::fread(buffer, 1, sizeof buffer, f);
            text.assign(buffer, n);
            std::fclose(f);
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
            text.pop_back();
        return text;
    }

    // The name the thread passed to the system, read from this process's
    // memory without trusting the pointer (the call may have just ended).
    static std::string nameAt(std::uintptr_t address)
    {
        std::string name;
        const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
        while (name.size() < 4096) {
            char chunk[4096];
            const size_t length =
                size_t(page - address % page) < sizeof chunk ? size_t(page - address % page) : sizeof chunk;
            iovec local{chunk, length};
            iovec remote{reinterpret_cast<void *>(address), length};
            const ssize_t n = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
            if (n <= 0)
                return std::string();
            const void *end = std::memchr(chunk, '\0', size_t(n));
            if (end) {
                name.append(chunk, static_cast<const char *>(end) - chunk);
                return name;
            }
            name.append(chunk, size_t(n));
            address += std::uintptr_t(n);
        }
        return std::string();
    }

    // The opens of named pipes the other threads of this process are inside
    // of now.
    static std::map<long, Open> opensUnderWay(long self)
    {
        std::map<long, Open> opens;
        const QString tasks = QStringLiteral("/proc/self/task");
        for (const QString &entry : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const long tid = entry.toLong();
            if (tid == self)
                continue;
            const std::string at = "/proc/self/task/" + entry.toStdString() + '/';
            Open open;
            open.call = readSmall(at + "syscall");
            unsigned long long nr = 0, arg[6] = {};
            if (std::sscanf(open.call.c_str(), "%llu %llx %llx %llx %llx %llx %llx", &nr, &arg[0], &arg[1],
                            &arg[2], &arg[3], &arg[4], &arg[5]) < 4)
                continue; // running, or not in a call
            int dirFd = AT_FDCWD;
            unsigned long long flags = 0;
            if (nr == SYS_openat) {
                dirFd = int(arg[0]);
                open.path = nameAt(std::uintptr_t(arg[1]));
                flags = arg[2];
            }
#ifdef SYS_open
            else if (nr == SYS_open) {
                open.path = nameAt(std::uintptr_t(arg[0]));
                flags = arg[1];
            }
#endif
            else {
                continue;
            }
            if (!open.path.empty() && open.path[0] != '/' && dirFd != AT_FDCWD) {
                const QString folder = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(dirFd));
                open.path = QFile::encodeName(folder).toStdString() + '/' + open.path;
            }
            struct stat st {
            };
            if (::stat(open.path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
                continue;
            open.access = int(flags & O_ACCMODE);
            open.waitsForPartner = readSmall(at + "wchan") == "wait_for_partner";
            opens.emplace(tid, std::move(open));
        }
        return opens;
    }

    // Lets an open of a named pipe go: a reader by a writer that comes and
    // goes (its reads then end), a writer by a reader kept until the watch
    // ends (its writes then go nowhere instead of ending the program).
    void letGo(const Open &open)
    {
        const char *name = open.path.c_str();
        if (open.access == O_WRONLY) {
            const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                m_readEnds.push_back(fd);
            return;
        }
        const int fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }

    void tell(const std::string &what)
    {
        if (m_said.find(what) == std::string::npos)
            m_said += what + '\n';
    }

    void watch(const std::function<QStringList()> &findPipes)
    {
        using Clock = std::chrono::steady_clock;
        // An open of a pipe that does not wait ends at once; one still
        // under way after this waits (for a system that does not say).
        constexpr auto kOpenWait = std::chrono::seconds(2);
        constexpr auto kCodeWait = std::chrono::seconds(60);
        const long self = long(::syscall(SYS_gettid));
        const auto began = Clock::now();
        std::map<long, std::pair<std::string, Clock::time_point>> seen; // an open per thread, since when
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; })) {
            const auto now = Clock::now();
            std::map<long, std::pair<std::string, Clock::time_point>> still;
            for (const auto &[tid, open] : opensUnderWay(self)) {
                auto was = seen.find(tid);
                const Clock::time_point since =
                    was != seen.end() && was->second.first == open.call ? was->second.second : now;
                still.emplace(tid, std::make_pair(open.call, since));
                if (!open.waitsForPartner && now - since < kOpenWait)
                    continue;
                m_hung = true;
                tell("an open of the named pipe '" + open.path + "' waited for the pipe's other end");
                letGo(open);
            }
            seen = std::move(still);
            if (now - began < kCodeWait && !m_hung)
                continue;
            const QStringList pipes = findPipes();
            if (!m_hung && !pipes.isEmpty()) {
                m_hung = true;
                tell("the code had not finished after a minute while these pipes stood: " +
                     pipes.join(QStringLiteral(", ")).toStdString());
            }
            for (const QString &pipe : pipes) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }

    const std::source_location m_where;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_hung{false};
    bool m_told = false;
    std::string m_said;
    std::vector<int> m_readEnds;
    std::thread m_thread;
};
