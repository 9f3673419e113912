// SPDX-License-Identifier: GPL-3.0-or-later
// The manual backup of a company file into a time-stamped cabinet and its
// restore. A backup is written complete beside its final name before it
// replaces a cabinet of that name. A restore never loses the file in place:
// the cabinet must hold exactly one company file under a bare ".ma1" name,
// the name of the company file it was made of when its own name tells that;
// it is unpacked into a private temporary folder and checked to open as a
// company file before the user is asked to replace the file of that name,
// which is never replaced while another holder uses it. Messages and
// questions go through the prompt layer.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "platform/cabinet/Cabinet.h"

// The folder with a "/" added unless it already ends with one (an empty
// folder stays empty).
QString BackupFolderWithSeparator(const QString &folder);
// The part of a base path after its last "/" (the whole path without one).
QString BackupFileTitle(const QString &sourceBase);
// title + "_%Y%m%d%H%M%S" + ".cab".
QString BackupCabinetName(const QString &title, const QDateTime &when);

// Packs sourceBase + ".ma1" into backupDir/<title>_<stamp>.cab and records
// the folder as the profile value DATA/BackupDir. The file's last commit is
// packed, read without letting go of it (see ReadCommittedForBackup). A
// cabinet name that holds anything but a plain file of this user (a link,
// another user's file) is refused without a question. Returns 1 when the
// cabinet was written or the user declined to replace one of that name, 0
// on a failure (already reported).
int BackupToCabinet(const QString &backupDir, const QString &sourceBase,
                    const QDateTime &when = QDateTime::currentDateTime(), CCabinet::Progress progress = {});

class DaoDatabase;
// Opens db read-only on a company file that is to be packed whole, as the
// backups do. false after one message naming the file and why it cannot
// be read (prefix put before it, under caption); nothing may then be packed.
// Where the session has the file open, db shares the session's connection:
// the file stays held and its lock entry in place.
bool OpenCommittedForBackup(DaoDatabase &db, const QString &file, const QString &prefix, const QString &caption);
// What is to be packed for file opened so: its last commit, read under
// db's read lock into memory (so that the lock is not held while the
// cabinet is written, and no second copy of the file is written anywhere).
// No other program can write the file while it is read, and whoever holds
// the file keeps holding it. false after one message naming the file and
// the cause (prefix put before it, under caption).
struct CommittedFile {
    QString name; // the file's name without folder, the member's name
    QByteArray bytes;
    QDateTime modified;
    bool readOnly = false;
};
bool ReadCommittedForBackup(DaoDatabase &db, const QString &file, CommittedFile *out, const QString &prefix,
                            const QString &caption);

// Restores the company file held by the cabinet into dataDir. Returns 1 on
// success or when the user declined to replace the file in place, 0 on a
// failure (already reported; the file in place is then as it was).
int RestoreFromCabinet(const QString &cabinetPath, const QString &dataDir, CCabinet::Progress progress = {});
