// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the database engine opens and removes a file. The engine
// opens a database's companions by name on its own, at any moment of a
// session: the rollback journal at every write and whenever it looks for
// one a killed write left, the write-ahead log and its index whenever it
// finds a log beside the file; and it removes what it takes for a stale
// one. A check of the program's own before an open cannot hold against
// what another user or program puts at such a name afterwards, so every
// open and removal of the engine goes through here:
// - nothing is waited on: every open is non-blocking (cleared again on the
//   file taken), and only a plain file is taken (besides the folder the
//   engine opens to sync, whatever its name, and the system's random
//   source);
// - at a companion's name (-journal, -wal, -shm, a super-journal) no link
//   is followed, and only a plain file with no other name of this user's is
//   taken (the superuser's also one of the database's owner: the engine
//   itself gives the superuser's journals the database's owner);
// - only such a file of this user's is removed.
// What is refused fails the engine's open or removal as a file that cannot
// be opened or removed: the statement fails, nothing is played, followed or
// removed, the connection and its lock stay. The refusal is noted, so that
// the database layer can say what stands where.
#pragma once

#include <sys/stat.h>

#include <QString>

// Puts the rule in place for the whole process (once; every open of the
// database layer calls it first).
void DaoInstallFileRule();

// Whether st (as lstat shows name) is a companion the engine may take: a
// plain file with no other name of this user's (the superuser's: also of
// the owner of the database beside it, dbPath).
bool DaoCompanionTaken(const struct stat &st, const QString &dbPath);

// The database's companions the engine opens by name.
inline constexpr const char *kDaoCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// What the rule refused, as it stood when the engine met it (it may be
// gone by the time the refusal is told).
struct DaoRefused {
    QString suffix;       // the companion's suffix; empty for the file itself
    struct stat found {}; // as the rule saw it (st_uid -1: whose is not known)
    QString linkTarget;   // a link's target, as it read then
    int error = 0;        // the system error the engine was given
};

// Whether what the rule last refused on this thread is the file dbPath
// names or one of its companions; refused then tells what it met there
// (another user may have taken it away since) and the system error the
// engine was given for it. The note is forgotten, and so it is once the
// engine takes a file of that database again.
bool DaoTakeRefusal(const QString &dbPath, DaoRefused *refused);
// Forgets the note: each statement of the engine starts without one, so
// that a refusal the engine got over (a journal it then found gone) is
// never told for a later failure of another kind.
void DaoForgetRefusal();

// The path the engine is given for a database the program names: the
// folder's own path with the file's name, so that the engine's refusal of
// links (SQLITE_OPEN_NOFOLLOW) meets the file itself and not a link among
// the folders above it.
QString DaoEngineNameOf(const QString &path);
