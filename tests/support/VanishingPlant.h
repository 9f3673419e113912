// SPDX-License-Identifier: GPL-3.0-or-later
// Another user of a shared folder who puts something at a companion's name
// the moment the database engine looks for one there, and takes it away
// again once the engine has met it (been refused it) a given number of
// times: the watching planter of a shared folder, made exact. It sits on
// the engine's own calls (its system-call table, around the program's rule
// of opens), for as long as it lives; the thing planted is another user's
// when the test runs as root.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <QFile>
#include <QString>
#include <sqlite3.h>

#include "support/OtherUser.h"

class VanishingPlant {
public:
    enum Kind { Pipe, Link, OtherUsersFile };

    // Plants kind at path whenever the engine asks for or opens that name
    // while nothing is there; takes it away after the engine's meetings-th
    // open of it, and plants no more.
    VanishingPlant(const QString &path, Kind kind, int meetings, const QString &linkTarget = QString())
    {
        s().path = QFile::encodeName(path).toStdString();
        s().target = QFile::encodeName(linkTarget.isEmpty() ? QStringLiteral("/dev/zero") : linkTarget).toStdString();
        s().kind = kind;
        s().left = meetings;
        s().planted = 0;
        s().met = 0;
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        s().open = reinterpret_cast<Open>(vfs->xGetSystemCall(vfs, "open"));
        s().access = reinterpret_cast<Access>(vfs->xGetSystemCall(vfs, "access"));
        s().stat = reinterpret_cast<Stat>(vfs->xGetSystemCall(vfs, "stat"));
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(hookedOpen));
        vfs->xSetSystemCall(vfs, "access", reinterpret_cast<sqlite3_syscall_ptr>(hookedAccess));
        vfs->xSetSystemCall(vfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(hookedStat));
    }
    ~VanishingPlant()
    {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(s().open));
        vfs->xSetSystemCall(vfs, "access", reinterpret_cast<sqlite3_syscall_ptr>(s().access));
        vfs->xSetSystemCall(vfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(s().stat));
        takeAway();
    }
    VanishingPlant(const VanishingPlant &) = delete;
    VanishingPlant &operator=(const VanishingPlant &) = delete;

    int planted() const { return s().planted; }
    int met() const { return s().met; }

private:
    using Open = int (*)(const char *, int, int);
    using Access = int (*)(const char *, int);
    using Stat = int (*)(const char *, struct stat *);
    struct State {
        std::string path, target;
        Kind kind = Pipe;
        int left = 0, planted = 0, met = 0;
        bool standing = false;
        Open open = nullptr;
        Access access = nullptr;
        Stat stat = nullptr;
    };
    static State &s()
    {
        static State state;
        return state;
    }

    static void plant()
    {
        State &st = s();
        struct stat there {};
        if (st.left <= 0 || st.standing || ::lstat(st.path.c_str(), &there) == 0)
            return;
        bool made = false;
        switch (st.kind) {
        case Pipe:
            made = ::mkfifo(st.path.c_str(), 0644) == 0;
            break;
        case Link:
            made = ::symlink(st.target.c_str(), st.path.c_str()) == 0;
            break;
        case OtherUsersFile: {
            const int fd = ::open(st.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
            made = fd >= 0 && ::write(fd, "another user's\n", 15) == 15;
            if (fd >= 0)
                ::close(fd);
            break;
        }
        }
        if (!made)
            return;
        ::lchown(st.path.c_str(), kOtherUserId, kOtherGroupId);
        st.standing = true;
        ++st.planted;
    }

    static void takeAway()
    {
        State &st = s();
        if (st.standing)
            ::unlink(st.path.c_str());
        st.standing = false;
    }

    static int hookedAccess(const char *path, int mode)
    {
        if (s().path == path)
            plant();
        return s().access(path, mode);
    }

    static int hookedStat(const char *path, struct stat *st)
    {
        if (s().path == path)
            plant();
        return s().stat(path, st);
    }

    static int hookedOpen(const char *path, int flags, int mode)
    {
        const bool ours = s().path == path;
        if (ours)
            plant();
        const int fd = s().open(path, flags, mode);
        if (ours && s().standing) {
            ++s().met;
            if (--s().left <= 0)
                takeAway();
        }
        return fd;
    }
};
