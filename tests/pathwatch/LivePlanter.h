// SPDX-License-Identifier: GPL-3.0-or-later
// Another user of a shared data folder who plants while the program runs:
// this test program started once more as that user (OtherUser.h) watches
// the folders it is given with inotify and, as soon as a name appears in
// one, puts something of its own at the names that follow from it — the
// name's "-journal", "-wal" and ".lock", and for a numbered backup the
// next number — before the program gets there. What it puts there takes
// turns: a file of its own, a symbolic link to a file of its own (the
// victim), a named pipe. Each plant is told on its output as
// "plant<TAB>kind<TAB>path"; the end of its input ends it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace liveplanter {

inline constexpr char kPlanterVariable[] = "TAVRO_PATHWATCH_PLANTER";
inline constexpr char kVictimText[] = "the other user's victim\n";
inline constexpr char kOwnText[] = "the other user's file\n";

inline bool endsWith(const std::string &s, const std::string &end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The names that follow from name, the name itself aside.
inline std::vector<std::string> FollowingNames(const std::string &name)
{
    std::vector<std::string> out;
    for (const char *own : {"-journal", "-wal", "-shm", ".lock"})
        if (endsWith(name, own))
            return out;
    out = {name + "-journal", name + "-wal", name + ".lock"};
    // A backup generation: "<prefix>_<n>.cab" is followed by n + 1.
    const std::string cab = ".cab";
    if (endsWith(name, cab)) {
        const size_t end = name.size() - cab.size();
        size_t start = end;
        while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9')
            --start;
        if (start < end && start > 0 && name[start - 1] == '_' && end - start < 6)
            out.push_back(name.substr(0, start) + std::to_string(std::stoi(name.substr(start, end - start)) + 1) + cab);
    }
    return out;
}

// The planter's loop: folders (one per line) watched until the input ends.
[[noreturn]] inline void RunPlanter(const std::string &folderList, const std::string &home)
{
    const std::string victim = home + "/victim";
    {
        const int fd = ::open(victim.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, kVictimText, sizeof kVictimText - 1);
            ::close(fd);
        }
    }
    const int in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    std::map<int, std::string> watches;
    auto watch = [&](const std::string &folder) {
        const int wd = ::inotify_add_watch(in, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
        if (wd >= 0)
            watches[wd] = folder;
    };
    size_t from = 0;
    while (from < folderList.size()) {
        const size_t nl = folderList.find('\n', from);
        const std::string f = folderList.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (!f.empty())
            watch(f);
        from = nl == std::string::npos ? folderList.size() : nl + 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::set<std::string> planted;
    int turn = 0;
    auto plant = [&](const std::string &path) {
        if (planted.count(path))
            return;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0)
            return;
        const char *kind = nullptr;
        switch (turn++ % 3) {
        case 0: {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
            if (fd < 0)
                return;
            (void)!::write(fd, kOwnText, sizeof kOwnText - 1);
            ::close(fd);
            kind = "file";
            break;
        }
        case 1:
            if (::symlink(victim.c_str(), path.c_str()) != 0)
                return;
            kind = "symlink";
            break;
        default:
            if (::mkfifo(path.c_str(), 0664) != 0)
                return;
            kind = "fifo";
            break;
        }
        planted.insert(path);
        std::printf("plant\t%s\t%s\n", kind, path.c_str());
        std::fflush(stdout);
    };
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        struct pollfd fds[2] = {{0, POLLIN, 0}, {in, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents) {
            char c;
            if (::read(0, &c, 1) <= 0)
                break;
        }
        if (!(fds[1].revents & POLLIN))
            continue;
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        for (ssize_t at = 0; n > 0 && at < n;) {
            const auto *e = reinterpret_cast<const struct inotify_event *>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event) + e->len);
            if (!e->len || !watches.count(e->wd))
                continue;
            const std::string path = watches[e->wd] + "/" + e->name;
            if (planted.count(path))
                continue;
            if (e->mask & IN_ISDIR) {
                watch(path);
                continue;
            }
            for (const std::string &next : FollowingNames(e->name))
                plant(watches[e->wd] + "/" + next);
        }
    }
    std::fflush(stdout);
    ::_exit(0);
}

// Makes this test program the planter when its variable is set (the
// folders, one per line): it runs instead of the tests.
inline bool RegisterPlanter()
{
    class Planter : public ::testing::Environment {
    public:
        void SetUp() override
        {
            const char *home = std::getenv("HOME");
            RunPlanter(std::getenv(kPlanterVariable), home ? home : "/tmp");
        }
    };
    if (!std::getenv(kPlanterVariable))
        return false;
    ::testing::AddGlobalTestEnvironment(new Planter);
    return true;
}

} // namespace liveplanter
