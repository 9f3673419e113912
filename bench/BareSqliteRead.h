// SPDX-License-Identifier: GPL-3.0-or-later
// The bare side of the benchmarks that compare a screen's reading with
// SQLite itself: every row of a query stepped and every value touched.
#pragma once

#include <cstdint>

#include <QByteArray>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

// Opens a file as the program's database layer opens its connections:
// without the connection's mutex, since one thread uses it. A bare side
// that took the mutex on every call would pay a fifth of its time for it.
inline sqlite3 *BareOpen(const QByteArray &path, bool readOnly = true)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.constData(), &db, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    return db;
}

inline void BareReadAll(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int i = 0; i < n; ++i)
            sum += sqlite3_column_type(st, i) == SQLITE_TEXT ? sqlite3_column_bytes(st, i) : sqlite3_column_int64(st, i);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
}
