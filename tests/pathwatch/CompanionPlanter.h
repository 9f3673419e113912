// SPDX-License-Identifier: GPL-3.0-or-later
// Another user of a shared data folder who plants at the companions of
// every database the program holds, for as long as it holds it: this test
// program started once more as that user (OtherUser.h) watches the folders
// it is given with inotify. A database ("….ma1", "….mno", "….log") is held
// while its lock file stands beside it; at each of its companion names
// ("-journal", "-wal", "-shm") the planter puts something of its own each
// time the program's own journal there goes (a transaction ended), between
// that transaction and the next. What it puts there
// takes turns: a named pipe, a symbolic link to a file of its own (the
// victim), a valid journal or write-ahead log of the company (at "-journal"
// and "-wal"), a plain file. A plant stands until the program has met it
// (opened or read it) or a moment has passed, and is then taken away by
// the planter itself, so that a later transaction of the program finds the
// name free and the next plant comes after it. Made under a name of its
// own and linked into place, a plant never replaces anything.
//
// Its output, one line each, tab-separated: "plant kind path" for each
// plant; the faults "removed path" (a plant removed or replaced by someone
// else), "written path" (a plant written to), "followed link" (the victim
// of a link opened for writing or written); "read-through link" when the
// victim was only read, "met path" when the program opened or read a plant;
// "end plants" when its input has ended. The valid journal and log are
// read from "journal" and "wal" in its home folder.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace companionplanter {

inline constexpr char kVariable[] = "TAVRO_PATHWATCH_COMPANIONS";
inline constexpr char kOwnText[] = "the other user's companion\n";
inline constexpr char kVictimText[] = "the other user's victim\n";
// What the valid journal and log put into a file that plays them: the
// pages of a table of these texts.
inline constexpr char kMarker[] = "TAVRO-PLANTED-PAGE";
// How long a plant stands when nothing meets it, and how long a name the
// planter freed stays free when the program does not use it.
inline constexpr int kStandMs = 150;

inline const char *const kCompanions[] = {"-journal", "-wal", "-shm"};
inline const char *const kDatabases[] = {".ma1", ".mno", ".log"};

enum class Kind { Fifo, Symlink, Journal, Wal, Plain };

inline const char *KindName(Kind k)
{
    switch (k) {
    case Kind::Fifo: return "fifo";
    case Kind::Symlink: return "symlink";
    case Kind::Journal: return "journal";
    case Kind::Wal: return "wal";
    case Kind::Plain: return "file";
    }
    return "?";
}

inline bool EndsWith(const std::string &s, const char *end)
{
    const std::string e(end);
    return s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

inline long long NowMs()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

class Planter {
public:
    explicit Planter(std::string home) : m_home(std::move(home))
    {
        m_journal = readAll(m_home + "/journal");
        m_wal = readAll(m_home + "/wal");
        m_in = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }

    void watch(const std::string &folder)
    {
        const int wd = ::inotify_add_watch(m_in, folder.c_str(),
                                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_OPEN | IN_ACCESS |
                                               IN_MODIFY | IN_CLOSE_WRITE | IN_ONLYDIR);
        if (wd >= 0)
            m_folders[wd] = folder;
    }

    [[noreturn]] void run()
    {
        say("ready", "");
        alignas(struct inotify_event) char buffer[65536];
        for (;;) {
            const long long now = NowMs();
            int timeout = -1;
            for (auto &[path, n] : m_names) {
                if (!n.planted && !n.armed)
                    continue;
                const int left = int(n.since + kStandMs - now);
                timeout = timeout < 0 ? std::max(0, left) : std::min(timeout, std::max(0, left));
            }
            struct pollfd fds[2] = {{0, POLLIN, 0}, {m_in, POLLIN, 0}};
            if (::poll(fds, 2, timeout) < 0)
                continue;
            if (fds[0].revents) {
                char c;
                if (::read(0, &c, 1) <= 0)
                    break;
            }
            if (fds[1].revents & POLLIN) {
                const ssize_t got = ::read(m_in, buffer, sizeof buffer);
                for (ssize_t at = 0; got > 0 && at < got;) {
                    const auto *e = reinterpret_cast<const struct inotify_event *>(buffer + at);
                    at += ssize_t(sizeof(struct inotify_event) + e->len);
                    handle(*e);
                }
            }
            tick();
        }
        // What still stands must be as planted.
        for (auto &[path, n] : m_names)
            if (n.planted && !stillOurs(n))
                say("removed", path + "\t" + whatStands(n, "at the end"));
        say("end", std::to_string(m_plants));
        std::fflush(stdout);
        ::_exit(0);
    }

private:
    struct Name {
        std::string path;
        std::string suffix;
        bool planted = false;
        Kind kind = Kind::Plain;
        struct stat st {};
        long long since = 0;
        bool armed = false; // to be planted: a transaction of the program ended
        // The planter's own move into place still to come: an event of the
        // name before it is of what stood there before the plant (read late
        // on a loaded machine), never of the plant.
        bool placing = false;
        int ownDeletes = 0; // events of the planter's own removal still to come
    };

    static std::string readAll(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void say(const char *what, const std::string &path)
    {
        std::printf("%s\t%s\n", what, path.c_str());
        std::fflush(stdout);
    }

    // The database a lock file's name belongs to, or empty.
    static std::string databaseOfLock(const std::string &name)
    {
        if (!EndsWith(name, ".lock"))
            return std::string();
        const std::string db = name.substr(0, name.size() - 5);
        for (const char *ext : kDatabases)
            if (EndsWith(db, ext))
                return db;
        return std::string();
    }

    void hold(const std::string &database)
    {
        for (const char *c : kCompanions) {
            const std::string path = database + c;
            if (m_names.count(path))
                continue;
            Name n;
            n.path = path;
            n.suffix = c;
            n.since = NowMs();
            m_names[path] = n;
        }
    }

    void release(const std::string &database)
    {
        for (const char *c : kCompanions) {
            auto it = m_names.find(database + c);
            if (it == m_names.end())
                continue;
            if (it->second.planted)
                takeAway(it->second);
            // Its events still to come are of a name no longer watched.
            m_names.erase(it);
        }
    }

    bool stillOurs(const Name &n) const
    {
        struct stat now {};
        if (::lstat(n.path.c_str(), &now) != 0)
            return false;
        return now.st_ino == n.st.st_ino && now.st_dev == n.st.st_dev && now.st_size == n.st.st_size &&
               now.st_mtim.tv_sec == n.st.st_mtim.tv_sec && now.st_mtim.tv_nsec == n.st.st_mtim.tv_nsec;
    }

    // For a plant found removed or changed: how, the plant's kind, and
    // what stands at its name now.
    std::string whatStands(const Name &n, const char *how) const
    {
        struct stat now {};
        std::string text = std::string(how) + ", a " + KindName(n.kind) + " plant, " +
                           std::to_string(NowMs() - n.since) + " ms after its last turn; now: ";
        if (::lstat(n.path.c_str(), &now) != 0)
            return text + "nothing";
        if (now.st_ino == n.st.st_ino && now.st_dev == n.st.st_dev)
            return text + "the plant, size " + std::to_string(n.st.st_size) + " -> " + std::to_string(now.st_size);
        return text + "another file of user " + std::to_string(now.st_uid) + ", mode " + std::to_string(now.st_mode);
    }

    void handle(const struct inotify_event &e)
    {
        if (auto v = m_victims.find(e.wd); v != m_victims.end()) {
            // Opened for writing or written through the link: followed.
            // Only read through it: told apart (a file dialog showing the
            // folder reads a few bytes of every file in it to name its type).
            if (e.mask & (IN_MODIFY | IN_CLOSE_WRITE))
                say("followed", v->second);
            else if (e.mask & (IN_OPEN | IN_ACCESS))
                say("read-through", v->second);
            return;
        }
        if (!e.len || !m_folders.count(e.wd))
            return;
        const std::string path = m_folders[e.wd] + "/" + e.name;
        if (std::string(e.name).rfind(".companion-plant-", 0) == 0) {
            // The planter's own making; its move away names the move into place.
            if (e.mask & IN_MOVED_FROM)
                m_ownMoves.insert(e.cookie);
            return;
        }
        if ((e.mask & IN_ISDIR) && (e.mask & (IN_CREATE | IN_MOVED_TO))) {
            watch(path);
            return;
        }
        if (const std::string db = databaseOfLock(path); !db.empty()) {
            if (e.mask & (IN_CREATE | IN_MOVED_TO))
                hold(db);
            else if (e.mask & (IN_DELETE | IN_MOVED_FROM))
                release(db);
            return;
        }
        auto it = m_names.find(path);
        if (it == m_names.end())
            return;
        Name &n = it->second;
        if ((e.mask & IN_MOVED_TO) && m_ownMoves.erase(e.cookie)) {
            n.placing = false;
            return;
        }
        if ((e.mask & IN_DELETE) && n.ownDeletes > 0) {
            --n.ownDeletes;
            return;
        }
        if (!n.planted || n.placing) {
            // The program's own file there went: its transaction ended, and
            // every companion of the database is planted before the next.
            if (e.mask & (IN_DELETE | IN_MOVED_FROM)) {
                const std::string db = path.substr(0, path.size() - n.suffix.size());
                for (const char *c : kCompanions) {
                    auto other = m_names.find(db + c);
                    if (other != m_names.end() && !other->second.planted) {
                        other->second.armed = true;
                        other->second.since = NowMs() - kStandMs;
                    }
                }
            }
            return;
        }
        if (e.mask & (IN_DELETE | IN_MOVED_FROM | IN_CREATE | IN_MOVED_TO)) {
            say("removed", path + "\t" + whatStands(n, (e.mask & IN_DELETE)      ? "deleted"
                                                        : (e.mask & IN_MOVED_FROM) ? "moved away"
                                                        : (e.mask & IN_CREATE)     ? "created over"
                                                                                   : "moved over"));
            n.planted = false;
            n.since = NowMs();
        } else if (e.mask & IN_MODIFY) {
            say("written", path);
        } else if (e.mask & (IN_OPEN | IN_ACCESS | IN_CLOSE_WRITE)) {
            // Opened (for writing too: closed unwritten, the plant is as
            // it was) or read.
            say("met", path);
            n.since = NowMs() - kStandMs; // taken away at once
        }
    }

    void tick()
    {
        const long long now = NowMs();
        for (auto &[path, n] : m_names) {
            if (now - n.since < kStandMs)
                continue;
            if (n.planted)
                takeAway(n);
            else if (n.armed)
                plant(n);
        }
    }

    void takeAway(Name &n)
    {
        n.planted = false;
        n.since = NowMs();
        if (!stillOurs(n)) {
            say("removed", n.path + "\t" + whatStands(n, "found changed"));
            return;
        }
        ++n.ownDeletes;
        if (::unlink(n.path.c_str()) != 0)
            --n.ownDeletes;
    }

    void plant(Name &n)
    {
        n.since = NowMs();
        n.armed = false;
        std::vector<Kind> kinds = {Kind::Fifo, Kind::Symlink};
        if (n.suffix == "-journal" && !m_journal.empty())
            kinds.push_back(Kind::Journal);
        if (n.suffix == "-wal" && !m_wal.empty())
            kinds.push_back(Kind::Wal);
        kinds.push_back(Kind::Plain);
        // One turn for all names: the three of a database planted at one
        // moment, and each name over the run, get every kind.
        const Kind kind = kinds[size_t(m_turn++) % kinds.size()];
        const std::string folder = n.path.substr(0, n.path.rfind('/'));
        const std::string temp = folder + "/.companion-plant-" + std::to_string(m_made++);
        bool made = false;
        switch (kind) {
        case Kind::Fifo:
            made = ::mkfifo(temp.c_str(), 0644) == 0;
            break;
        case Kind::Symlink: {
            const std::string victim = m_home + "/victim-" + std::to_string(m_made);
            if (!writeNew(victim, kVictimText))
                break;
            const int wd = ::inotify_add_watch(m_in, victim.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CLOSE_WRITE);
            if (wd >= 0)
                m_victims[wd] = n.path;
            made = ::symlink(victim.c_str(), temp.c_str()) == 0;
            break;
        }
        case Kind::Journal:
            made = writeNew(temp, m_journal);
            break;
        case Kind::Wal:
            made = writeNew(temp, m_wal);
            break;
        case Kind::Plain:
            made = writeNew(temp, kOwnText);
            break;
        }
        if (!made)
            return;
        // Into place only where nothing is: a file the program made a
        // moment ago stays its own.
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, n.path.c_str(), RENAME_NOREPLACE) != 0) {
            ::unlink(temp.c_str());
            return;
        }
        if (::lstat(n.path.c_str(), &n.st) == 0) {
            n.placing = true;
            n.planted = true;
            n.kind = kind;
            ++m_plants;
            std::printf("plant\t%s\t%s\n", KindName(kind), n.path.c_str());
            std::fflush(stdout);
        }
    }

    static bool writeNew(const std::string &path, const std::string &bytes)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        ::close(fd);
        return ok;
    }

    std::string m_home;
    std::string m_journal;
    std::string m_wal;
    int m_in = -1;
    std::map<int, std::string> m_folders;
    std::map<int, std::string> m_victims; // watch → the link's path
    std::map<std::string, Name> m_names;  // the companion names of the databases held
    std::set<uint32_t> m_ownMoves;         // cookies of the planter's moves into place
    int m_made = 0;
    int m_plants = 0;
    int m_turn = 0;
};

// Makes this test program the planter when its variable is set (the
// folders, one per line): it runs instead of the tests.
inline bool RegisterPlanter()
{
    class Environment : public ::testing::Environment {
    public:
        void SetUp() override
        {
            const char *home = std::getenv("HOME");
            Planter planter(home ? home : "/tmp");
            const std::string folders = std::getenv(kVariable);
            size_t from = 0;
            while (from < folders.size()) {
                const size_t nl = folders.find('\n', from);
                const std::string f = folders.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
                if (!f.empty())
                    planter.watch(f);
                from = nl == std::string::npos ? folders.size() : nl + 1;
            }
            planter.run();
        }
    };
    if (!std::getenv(kVariable))
        return false;
    ::testing::AddGlobalTestEnvironment(new Environment);
    return true;
}

} // namespace companionplanter
