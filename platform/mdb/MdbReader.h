// SPDX-License-Identifier: GPL-3.0-or-later
// Reading tables of an old Jet (.mdb) file without letting the file's
// damage reach the program: libmdb runs in the reader program
// tavro-mdbread, started once per reading (which may take several tables),
// and the rows come back through a pipe in checked answers (MdbAnswer.h),
// one per table. Only complete, well-formed answers of a reader that ended
// normally are taken. The reader's own errors keep the engine's codes (3024
// no such file, 3343 not a database or damaged, 3078 no such table, 3265 no
// such column); a reader that crashes, runs past the time limit or answers
// malformed bytes gives 3343 as well, since the file could not be read. A
// missing reader program gives 3000. Everything is thrown as DaoException.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/mdb/MdbAnswer.h"

struct MdbTableRequest {
    QString table;
    QStringList columns; // at least one
};

// Every row of the named columns as texts, in the file's order; a Null
// reads as an empty text.
QList<QStringList> ReadMdbTable(const QString &path, const QString &table, const QStringList &columns);
// Several tables in one reading: an answer per request, in their order,
// each holding its rows or the error met on that table (a file that cannot
// be read at all throws instead).
QList<MdbAnswer> ReadMdbTables(const QString &path, const QList<MdbTableRequest> &requests);
// The same with a reader program and a time limit of the caller's choice
// (the tests' stand-ins for a reader that fails).
QList<MdbAnswer> ReadMdbTablesWith(const QString &program, int timeLimitMs, const QString &path,
                                   const QList<MdbTableRequest> &requests);
QList<QStringList> ReadMdbTableWith(const QString &program, int timeLimitMs, const QString &path,
                                    const QString &table, const QStringList &columns);
// The rows of an answer, or its error thrown.
const QList<QStringList> &MdbAnswerRows(const MdbAnswer &answer);

// The reader beside the running program, else the one the build made;
// empty when neither is there.
QString MdbReaderProgram();
// How long a reading may take before its reader is stopped.
constexpr int kMdbReadTimeLimitMs = 30000;
