// SPDX-License-Identifier: GPL-3.0-or-later
// What a killed write leaves and how it is told from anything else.
// The safe writer (SafeFile.h) writes beside its target under the hidden
// name ".<target>.tavro-XXXXXX" and holds an advisory lock on that file
// until it is renamed into place or removed; a file of that name nobody
// locks belongs to a writer that was killed. The program's work folders
// in the temporary folder are named "tavro-<kind>-<pid>-<start>-XXXXXX"
// after the process that made them (its id and start time, see
// ProcessList.h); a folder whose process has gone was left by a program
// that was killed. Only such names, of this user, are ever removed:
// a user's file or another program's is never touched, nor is anything
// of a writer that still runs. Removal is silent; what cannot be removed
// stays for the next time.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// The hidden name the safe writer gives its temporary file beside target
// (a file name without folder), its last six characters "XXXXXX" for
// mkstemp to fill.
QString WriteTempTemplate(const QString &targetName);

// Removes the file at path if it is a plain file (no link) of this user
// that no process holds (an advisory lock on it): 0 when it was removed,
// -1 when it is left as none of the program's to remove, else the errno of
// the removal that failed. Before the removal, before(fd) may read the file.
int RemoveUnheldFile(const QString &path, const std::function<void(int fd)> &before = {});

// The name of a new work folder of the given kind ("restore", "xlsx" …):
// "tavro-<kind>-<pid>-<start>-XXXXXX", the X's for mkdtemp or
// QTemporaryDir to fill.
QString WorkFolderName(const QString &kind);
// The same inside the user's temporary folder.
QString WorkFolderTemplate(const QString &kind);

// Removes from folder the safe writer's temporary files that no writer
// holds: of the file named targetName only, or of every file when it is
// empty. The same for the files new company files are built in
// (".tavro-new-XXXXXX.ma1", held while built; targetName is then the
// building file's own name). The names of the files removed.
QStringList RemoveWriteLeftovers(const QString &folder, const QString &targetName = QString());

// Removes the work folders in tempFolder (the user's temporary folder when
// empty) whose process has gone. The names of the folders removed.
QStringList RemoveWorkFolderLeftovers(const QString &tempFolder = QString());

// A write into a folder the start does not sweep (a workbook where the
// user chose) is remembered while it runs: a hidden record
// ".tavro-unfinished-XXXXXX" in recordFolder (the profile's folder) holds
// the target's path, locked by the writer until the write ends and the
// record goes. A record nobody holds belongs to a writer that was killed:
// the next start removes what that write left beside its target (as
// RemoveWriteLeftovers does for that target only), then the record. When
// the record cannot be made the write goes on without one.
class CUnfinishedWrite {
public:
    CUnfinishedWrite(const QString &recordFolder, const QString &target);
    ~CUnfinishedWrite();
    CUnfinishedWrite(const CUnfinishedWrite &) = delete;
    CUnfinishedWrite &operator=(const CUnfinishedWrite &) = delete;

private:
    QByteArray m_record; // encoded name of the record, empty when none
    int m_fd = -1;       // holds the record's lock
};

// Removes what the writes recorded in recordFolder whose writers have gone
// left beside their targets, and their records. The targets' names of the
// files removed.
QStringList RemoveRecordedWriteLeftovers(const QString &recordFolder);

// What the program does once at start: the writer's leftovers in each of
// folders (the data folder, the profile's folder), beside the targets of
// the writes recorded there, and the work folders of processes that have
// gone.
void RemoveProgramLeftovers(const QStringList &folders);
