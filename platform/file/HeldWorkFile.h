// SPDX-License-Identifier: GPL-3.0-or-later
// The private file a finished database is built or copied into beside its
// target, so that the rename into place stays on one file system and
// replaces the target in one step. Made under a name no one else has and
// held (an advisory lock) while it is written, as the safe writer holds its
// files: one left by a program killed meanwhile is nobody's, and the next
// start removes it (in the data folder by its name, elsewhere by the record
// of the write kept beside the profile). Removed unless kept.
#pragma once

#include <sys/stat.h>

#include <memory>

#include <QByteArray>
#include <QString>

class CUnfinishedWrite;

class CHeldWorkFile {
public:
    // pattern: the file's path, its six X's followed by suffixLength more
    // characters; recorded: the path the record of the write names (the
    // target, where the sweep looks beside it, or the work file itself).
    CHeldWorkFile(const QString &pattern, int suffixLength, const QString &recordFolder, const QString &recorded);
    ~CHeldWorkFile();
    CHeldWorkFile(const CHeldWorkFile &) = delete;
    CHeldWorkFile &operator=(const CHeldWorkFile &) = delete;

    // errno of the refusal when the folder took no file; 0 when held.
    int Error() const { return m_error; }
    QString Name() const;

    // Copies source in, every write checked, synced and its size compared:
    // 0, else the errno. *st, where given, is the file as written.
    int CopyFrom(const QString &source, struct stat *st = nullptr) const;

    // The file took the target's place: nothing to remove. Closed before
    // the database engine opens it, whose locks on the file a close of
    // another descriptor of it would drop.
    void Keep();

private:
    QByteArray m_name;
    int m_fd = -1; // holds the file's lock
    int m_error = 0;
    std::unique_ptr<CUnfinishedWrite> m_record;
};
