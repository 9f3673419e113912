// SPDX-License-Identifier: GPL-3.0-or-later
// The private files of a next-year update and what an interrupted one
// leaves behind. An update builds the next year's file under a hidden name
// beside the target (".<title>.updating-<tag>.ma1", its journals and its
// compacted copy). Before any of them exists it creates the holder file
// ".<title>.updating-<tag>.hold" and keeps an exclusive lock on it until
// every private file is gone again; the lock ends with the process, so a
// killed update leaves files whose holder nobody locks. Those are removed
// by the next update in that folder and by the next open of a company
// there; files whose holder is locked belong to an update that runs.
#pragma once

#include <QString>
#include <QStringList>

namespace nextyear {

// The private files of one update, under a tag no other update of the
// folder uses. Holds the holder's lock while it lives; its end removes
// every file it tracks, then the holder.
class UpdateWorkFiles {
public:
    // nextBase: the next year's file without extension.
    explicit UpdateWorkFiles(const QString &nextBase);
    ~UpdateWorkFiles();
    UpdateWorkFiles(const UpdateWorkFiles &) = delete;
    UpdateWorkFiles &operator=(const UpdateWorkFiles &) = delete;

    // False when the holder could not be made (error set): nothing may be
    // written then, as nothing would protect it.
    bool ok() const { return m_fd >= 0; }
    const QString &error() const { return m_error; }
    // The private file's base (no extension) and name.
    const QString &base() const { return m_base; }
    QString file() const;
    // A further name for the compacted copy (the time in seconds added,
    // and after the first attempt a random number).
    QString compacted(int attempt = 0) const;
    // Removed with its journals when the update ends.
    void track(const QString &file) { m_files << file; }

private:
    QString m_base;
    QString m_holder;
    QString m_error;
    QStringList m_files;
    int m_fd = -1;
};

// Removes what interrupted updates left in folder: only the exact names an
// update gives its files, each a plain file of this user that nobody holds;
// files of an update that runs (its holder locked) are left alone. Silent unless a file cannot be
// removed: then one message names it and the reason, and the result is
// false.
bool RemoveUpdateLeftovers(const QString &folder);

} // namespace nextyear
