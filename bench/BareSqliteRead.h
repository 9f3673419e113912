// SPDX-License-Identifier: GPL-3.0-or-later
// The bare side of the benchmarks that compare a screen's reading with
// SQLite itself: every row of a query stepped and every value touched.
#pragma once

#include <cstdint>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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
