// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a table of an old Jet (.mdb) file without letting the file's
// damage reach the program: libmdb runs in the reader program
// tavro-mdbread, started for each reading, and the rows come back through
// a pipe in a checked answer (MdbAnswer.h). Only a complete, well-formed
// answer of a reader that ended normally is taken. The reader's own
// errors keep the engine's codes (3024 no such file, 3343 not a database
// or damaged, 3078 no such table, 3265 no such column); a reader that
// crashes, runs past the time limit or answers malformed bytes gives 3343
// as well, since the file could not be read. A missing reader program
// gives 3000. Everything is thrown as DaoException.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every row of the named columns (at least one) as texts, in the file's
// order; a Null reads as an empty text.
QList<QStringList> ReadMdbTable(const QString &path, const QString &table, const QStringList &columns);
// The same with a reader program and a time limit of the caller's choice
// (the tests' stand-ins for a reader that fails).
QList<QStringList> ReadMdbTableWith(const QString &program, int timeLimitMs, const QString &path,
                                    const QString &table, const QStringList &columns);

// The reader beside the running program, else the one the build made;
// empty when neither is there.
QString MdbReaderProgram();
// How long a reading may take before its reader is stopped.
constexpr int kMdbReadTimeLimitMs = 30000;
