// SPDX-License-Identifier: GPL-3.0-or-later
// A trace of the file calls of a process tree, as strace writes it
// (-f -y -e trace=%file), read into the paths each call names.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace pathwatch {

// What a call does to the path it names.
enum class PathUse {
    Look,       // stat, access, readlink: nothing opened
    Read,       // opened to read
    Write,      // opened to write, an existing file
    Create,     // opened with O_CREAT, made as a folder, node or link
    Remove,     // unlinked or removed as a folder
    RenameFrom, // the source of a rename
    RenameTo,   // the target of a rename
    Change,     // chmod, chown, utimes, truncate, xattr: by its name
};

struct PathCall {
    int pid = 0;
    QString call;   // the system call's name
    QString path;   // absolute, cleaned
    PathUse use = PathUse::Look;
    QString flags;  // the open flags, as strace prints them
    bool ok = false;        // returned without an error
    bool unfinished = false; // never returned (the process ended in it)
    bool directory = false;  // a folder: made as one or opened as one
    QString step;   // the step of the script the call fell in
};

// The calls of a trace file; relative names resolved against cwd. Steps
// are taken from the look-ups of stepMark + name the script makes.
QList<PathCall> ReadTrace(const QString &traceFile, const QString &cwd, const QString &stepMark);

// The texts of a call's flags contain flag (whole word).
bool HasFlag(const QString &flags, const char *flag);

// A path with its random parts replaced: the sandbox's own folder by
// <sandbox>, process ids by <pid>, the random suffix of a temporary name
// (.XXXXXX) by <random>, long hexadecimal or random runs by <hex>. A
// pattern without '<' after its sandbox part is predictable.
QString PathPattern(const QString &path, const QString &sandbox, const QSet<int> &pids);
bool Predictable(const QString &pattern);

// The name strace printed (with its C escapes) as text.
QString DecodeStraceString(const QString &quotedBody);

} // namespace pathwatch
