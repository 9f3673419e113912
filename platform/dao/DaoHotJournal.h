// SPDX-License-Identifier: GPL-3.0-or-later
// A write cut short (the program killed, the power gone) leaves its
// rollback journal beside the database: a "hot" journal. A read-only
// connection may not roll it back, and reading the file without it would
// read a half-written state, so every read-only open first has the
// journal rolled back by a brief writable connection of its own. Where the
// lock file names another holder (another computer, whose write may still
// be under way, or another user), file and journal are left to it and the
// open reads a private copy of both, rolled back there.
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace DaoError {
// A read-only open found the last write interrupted (its journal beside the
// file) and could not undo it: the file is not damaged, but cannot be read
// until the file and its folder take writes again, or, for a file another
// holder has open, until its write is done.
constexpr int InterruptedWrite = 3734;
} // namespace DaoError

// Whether a read on this connection was refused because a hot journal
// waits to be rolled back and the connection is read-only.
bool DaoRefusedForHotJournal(sqlite3 *db);

// Rolls a hot journal of the database back, as a writable open would,
// with no holder entry or lock file left behind. Returns an empty text when
// it was rolled back (or another connection did it meanwhile); otherwise
// why it could not be (the file or its folder cannot be written, or the
// engine's reason), in the user's language.
QString DaoRollBackHotJournal(const QString &path);

// Before a finished file takes a database's name (a new company, a
// restore, the next year's file): the journal a killed write left beside
// that name belongs to the file being replaced, or to one long gone, and
// the next open would play it into the new file page for page. One of this
// user's own goes; anything else there (a link, a pipe, another user's
// file) is never touched: what it is comes back in words, and the file
// must not be put in place. Empty when the way is clear.
QString DaoClearJournalBeforeReplace(const QString &path);

// A write killed while it wrote its journal, before the journal was whole,
// leaves a journal whose header the engine never finished (it finishes the
// header only once the journal holds every page to put back, before the
// database itself is written): the engine never plays such a journal back,
// and only the database's next write removes it. Beside a plain file of
// this user's that no holder has open to write (no lock file: called after
// an open, which removes one naming no live holder) and nobody is writing
// (nobody else holds the engine's write lock), a plain file of this user's
// there goes, while that lock, taken here, keeps any writer from beginning
// meanwhile. A journal to be played back, another user's, a link, a pipe,
// or one beside a database with a log (-wal) is never touched. Whether it
// went.
bool DaoRemoveUnfinishedJournal(const QString &path);

// At start: the databases of the program's own naming in folder (a plain
// file of this user named "<name><extension>", extension one of extensions)
// beside which a killed write left its journal or its lock file are
// opened once to read and closed, as their next open would: a journal of
// this user's is rolled back, a lock file naming no live holder goes, and
// then so does a journal the engine would never play back
// (DaoRemoveUnfinishedJournal).
// A database whose companions ("-journal", "-wal", "-shm", ".lock") are
// not all plain files of this user (a link, a pipe, another user's file)
// is left alone, and so is one a live holder (another program of this
// user, another computer) still has open: the open leaves its journal
// and its lock to it. The names of the databases opened.
QStringList DaoFinishKilledWrites(const QString &folder, const QStringList &extensions);

// The error of a read-only open whose hot journal could not be rolled back:
// names the file, says the last write was interrupted and why it cannot be
// undone here. It is no damage of the file.
[[noreturn]] void DaoThrowHotJournal(const QString &path, const QString &why);
