// SPDX-License-Identifier: GPL-3.0-or-later
// The files the program names itself beside a user's files and in folders
// other users may write: the lock beside a database, what a killed write
// or update left, the hidden records of unfinished writes. Such a path may
// hold anything another user or program put there: a symbolic link (to a
// file of the user's own, or to nothing), a named pipe, a folder, a file
// with other names, another user's file. It is opened here only as the
// plain file it should be: a link is never followed, nothing is opened
// that could wait (a pipe, a device), and whatever else is there is told
// for what it is, never truncated, written, read or removed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <QString>

// Whose the file may be: only this user's (what the program made and may
// remove), or any user's (a lock that two users of a shared folder share).
enum class OwnedBy { Me, Anyone };

struct OwnedFile {
    int fd = -1;           // the plain file, open as asked; -1 otherwise
    int error = 0;         // why not: ENOENT when nothing is there, EEXIST for a new file whose name is taken
    bool exists = false;   // something is at the path (found describes it)
    bool occupied = false; // what is there is no plain file of the owner asked for (never opened)
    struct stat found {};  // what is there, as the path itself (no link followed) shows it

    explicit operator bool() const { return fd >= 0; }
};

// Whether st (as lstat shows a path) is a plain file with no other name,
// of the owner asked for: one whose writes and removal reach nothing but
// itself.
bool IsPlainFileOf(const struct stat &st, OwnedBy owner);

// Opens path with access (O_RDONLY or O_RDWR) when it holds a plain file
// with no other name, of the owner asked for. With O_CREAT in access the
// file is made new (O_EXCL) with mode, and a name already taken by
// anything fails with EEXIST. Never follows a link, never waits, never
// opens anything but such a file; the descriptor closes on exec.
OwnedFile OpenOwnedFile(const QString &path, int access, OwnedBy owner, mode_t mode = 0600);

// Whether path holds nothing, or a plain file as OpenOwnedFile would open
// (checked without opening it).
bool OwnedFileOrNothing(const QString &path, OwnedBy owner);

// Removes path when it still names the file open as fd: 0 when removed,
// -1 when the name now holds something else (left alone), else the errno.
int RemoveOwnedFile(const QString &path, int fd);
// Removes path when it holds a plain file of this user with no other
// name: 0 when removed, -1 when it holds anything else (left alone) or
// nothing, else the errno.
int RemoveOwnedFile(const QString &path);

// Puts the finished file from in place at to, in one rename. Without
// replace, a name taken meanwhile by anything is never overwritten (EEXIST),
// also on a file system without the no-replace rename. 0, else the errno.
int PlaceFile(const QString &from, const QString &to, bool replace);

// Copies what is left to read of the file open as in into the one open as
// out, every read and write checked (a write that takes nothing is EIO),
// retried where a signal cut it short: 0, else the errno. copied, where
// given, is set to the bytes written.
int CopyFileData(int in, int out, qint64 *copied = nullptr);

// A folder the program makes or uses for files of its own (the backup
// folder, the log folder): made when missing (with the folders above it),
// and used only when the name itself holds a folder of this user, never a
// link to one nor another user's folder. 0 when it does; else ENOTDIR with
// found telling what is there, or the errno of making it.
int UseOwnedFolder(const QString &folder, struct stat *found);

// What found is, in words for a message: 「シンボリックリンク (→ …)」,
// 「名前付きパイプ (FIFO)」, 「フォルダ」, 「ユーザー 'x' のファイル」 …
// (path is where it was found, for a link's target).
QString OwnedFoundText(const QString &path, const struct stat &found);

// The name of the user uid, or the number where it has none.
QString UserNameOf(uid_t uid);
