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
// the folder as the profile value DATA/BackupDir. Returns 1 when the cabinet
// was written or the user declined to replace one of that name, 0 on a
// failure (already reported).
int BackupToCabinet(const QString &backupDir, const QString &sourceBase,
                    const QDateTime &when = QDateTime::currentDateTime(), CCabinet::Progress progress = {});

class DaoDatabase;
// Opens db read-only on a company file that is to be packed whole, as the
// backups do. false after one message naming the file and why it cannot
// be read (prefix put before it, under caption); nothing may then be packed.
bool OpenCommittedForBackup(DaoDatabase &db, const QString &file, const QString &prefix, const QString &caption);
// What is to be packed for file opened so: its last commit, a private copy
// where another holder's unfinished write lies beside it (kept while db is
// open; named as the file), else the file itself.
QString CommittedFileOf(const DaoDatabase &db, const QString &file);

// Restores the company file held by the cabinet into dataDir. Returns 1 on
// success or when the user declined to replace the file in place, 0 on a
// failure (already reported; the file in place is then as it was).
int RestoreFromCabinet(const QString &cabinetPath, const QString &dataDir, CCabinet::Progress progress = {});
