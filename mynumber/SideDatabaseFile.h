// SPDX-License-Identifier: GPL-3.0-or-later
// Making a side database of the company (the personal-number store, the
// log) whole or not at all. The file is built with all its tables in a
// work folder of its own, copied beside its name under a hidden name the
// program holds while it writes (what a killed program leaves there is
// swept at the next start), and renamed into place in one step; a file
// that came to the name meanwhile is never replaced. The file in place is
// then opened once as every later open will open it: when that fails (its
// lock file held or taken by another user, something at the lock file's
// path), the file just put there goes again, so that no half-made or
// unusable store is left to be found at the next start.
#pragma once

#include <functional>

#include <QString>

class DaoDatabase;
class DaoException;

// Makes the side database at path with the tables makeTables creates in
// it. what names the file for the user ("個人番号ファイル", "ログファイル").
// With replaceEmpty, the file already at path (one an earlier program left
// without its tables and without any record) is replaced; otherwise
// anything at path refuses. Returns the empty text when the file is in
// place and can be opened, else why not, naming the file and what stands
// in the way; nothing of the attempt is then left.
QString CreateSideDatabase(const QString &path, const QString &what, bool replaceEmpty,
                           const std::function<void(DaoDatabase &)> &makeTables);

// What holds a side database when an open of it failed, in words naming the
// file: the lock file another user's program keeps locked, a lock file
// another user made, something at the lock file's or journal's path, a
// computer that has it open; or the engine's own description.
QString SideDatabaseRefusal(const QString &what, const QString &path, const DaoException &e);

// Whether the database open as db has none of the tables in tables and no
// record in any table at all: a file an earlier program left when it could
// not make its tables, which was never usable.
bool IsTablelessEmpty(DaoDatabase &db, const QStringList &tables);
