// SPDX-License-Identifier: GPL-3.0-or-later
// The file-in-use error (3356) of a database open, with what holds the file.
#pragma once

#include <QString>

#include "platform/dao/DaoException.h"

// Who or what keeps a database from being taken, carried by the
// file-in-use error (3356) of an open for what it is: a program on a
// computer (a live entry in the lock file), a user (a lock file of that
// user's this user can neither take nor remove), or something at the lock
// file's path that is no lock file (a link, a pipe, a folder …), which is
// never followed, opened or removed; a lock file another program keeps
// locked for longer than an open waits (Stalled); or the journal of an
// interrupted write that is not to be played back into the file
// (Journal: something other than a plain file, or the file of a user who
// may not write the database), which is never read, played or removed.
struct DaoHolder {
    enum Kind { Computer, User, NotALock, Stalled, Journal };
    Kind kind = Computer;
    QString name;      // the computer or the user (Stalled, Journal: the file's owner)
    QString lockPath;  // the lock file
    QString found;     // NotALock, Journal: what is there, in words
    QString journal;   // Journal: the journal's path
    bool idle = false; // User: the lock file could be read and names no live holder
};

class DaoInUseException : public DaoException {
public:
    DaoInUseException(QString description, DaoHolder holder);
    const DaoHolder &holder() const { return m_holder; }

private:
    DaoHolder m_holder;
};

// The holder a file-in-use error names; a computer named by its origin
// when the error does not tell.
DaoHolder DaoHolderOf(const DaoException &e);
