// SPDX-License-Identifier: GPL-3.0-or-later
// The private files of a next-year update and what an interrupted one
// leaves behind. An update builds the next year's file in a folder of its
// own beside the target, ".<title>.updating-XXXXXX" (made new, owner-only,
// under a random name: nobody else can put anything in it or at any name
// the update uses there), and keeps an exclusive lock on that folder until
// it is gone again; the finished file is renamed out of it into place. The
// lock ends with the process, so a killed update leaves a folder nobody
// locks: the next update in that folder and the next open of a company
// there remove it. Earlier releases kept the private files beside the
// target (".<title>.updating-<tag>.ma1" with a holder ".hold"); what they
// left is removed the same way.
#pragma once

#include <QString>

namespace nextyear {

// The private folder of one update. Holds its lock while it lives; its end
// removes the folder with everything in it.
class UpdateWorkFiles {
public:
    // nextBase: the next year's file without extension.
    explicit UpdateWorkFiles(const QString &nextBase);
    ~UpdateWorkFiles();
    UpdateWorkFiles(const UpdateWorkFiles &) = delete;
    UpdateWorkFiles &operator=(const UpdateWorkFiles &) = delete;

    // False when the folder could not be made (error set): nothing may be
    // written then.
    bool ok() const { return m_fd >= 0; }
    const QString &error() const { return m_error; }
    // The private folder.
    const QString &folder() const { return m_folder; }
    // The private file's base (no extension) and name, in the folder.
    const QString &base() const { return m_base; }
    QString file() const;
    // The compacted copy, in the folder: the file that takes the target's name.
    QString compacted() const;

private:
    QString m_folder;
    QString m_base;
    QString m_error;
    int m_fd = -1; // the folder, open and locked
};

// Removes what interrupted updates left in folder: only folders and files
// of the exact names an update gives them, this user's, a real folder or
// plain file (never a link), that no running update holds. Silent unless
// something cannot be removed: then one message names it and the reason,
// and the result is false.
bool RemoveUpdateLeftovers(const QString &folder);

} // namespace nextyear
