// SPDX-License-Identifier: GPL-3.0-or-later
// The personal-number log viewer's work on 10,000 entries: loading them
// through the log object and filtering them (a word, a date expression, no
// filter), against bare SQLite reading the same rows into records, in the
// same run.
#include <benchmark/benchmark.h>

#include <vector>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "mynumber/LogData2.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTransaction.h"
#include "session/AppData.h"
#include "BareSqliteRead.h"

namespace {

// Times three filter patterns and a hand-written SQLite read over one log file, which is built
// once and shared. The first benchmark to call Log() fills the file and points the application
// data at it, ahead of its timed loop, so the cost of filling is not measured. The filter
// benchmarks differ only in the pattern they hand to LoadAndFilter. The bare read takes its path
// from the same application data, so it too must call Log() first.
constexpr int kEntries = 10000;

// A company "open" on a log of kEntries entries in a temporary folder.
struct LogFile {
    LogFile()
    {
        // CreateLogDatabase() takes no path, so both paths go into the application data before it
        // is called.
        CTavroAppData &app = AppData();
        app.m_strDataPath = dir.filePath(QStringLiteral("company"));
        app.m_strLogDbPath = dir.filePath(QStringLiteral("bench.log"));
        CreateLogDatabase();
        DaoDatabase db;
        db.Open(app.m_strLogDbPath);
        // One transaction spans the inserts, sparing a commit per row.
        DaoTransaction tx(db);
        const qint64 start = QDateTime(QDate(2015, 1, 1), QTime(9, 0)).toSecsSinceEpoch();
        // Entries are an hour apart from 09:00 on 1 January 2015, so 10,000 of them reach into
        // February 2016.
        for (int i = 0; i < kEntries; ++i) {
            // Of each ten entries one gets the erasure text, five (odd i) the display text and
            // four the hidden text; i = 20 is even but meets the first test.
            const QString comment = i % 10 == 0 ? QStringLiteral("基本情報の個人番号抹消")
                                                : i % 2 ? QStringLiteral("個人番号の表示") : QStringLiteral("個人番号の非表示");
            db.Execute(QStringLiteral("INSERT INTO LOGDATA2 (System, MenuID, Flag, Time, UserName, Comment, [顧客名]) "
                                      "VALUES (?, '', ?, ?, ?, ?, ?)"),
                       {QStringLiteral("会計"), i % 10 == 0 ? QStringLiteral("削除") : QStringLiteral("ボタン"),
                        double(start + qint64(i) * 3600), QStringLiteral("workstation-01"), comment,
                        QStringLiteral("テスト商店")});
        }
        tx.commit();
    }
    QTemporaryDir dir;
};

LogFile &Log()
{
    static LogFile file;
    return file;
}

// The list is made anew in each iteration, so the timing covers load and filter together.
void LoadAndFilter(benchmark::State &state, const QString &pattern)
{
    Log();
    size_t kept = 0;
    for (auto _ : state) {
        CLogData2List list;
        list.Load();
        kept = FilterLogData2(list.rows(), pattern).size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = double(kept);
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_LoadAndFilterWord(benchmark::State &state)
{
    LoadAndFilter(state, QStringLiteral("抹消"));
}

void BM_LoadAndFilterDate(benchmark::State &state)
{
    LoadAndFilter(state, QStringLiteral("^2015/0[1-3]"));
}

void BM_LoadNoFilter(benchmark::State &state)
{
    LoadAndFilter(state, QString());
}

// The length is in bytes, hence the halving to UTF-16 units. QString copies the text, which SQLite
// keeps only until the next step or finalize; a NULL column gives a null string.
QString Text16(sqlite3_stmt *st, int column)
{
    const void *p = sqlite3_column_text16(st, column);
    return p ? QString::fromUtf16(static_cast<const char16_t *>(p), sqlite3_column_bytes16(st, column) / 2) : QString();
}

void BM_BareSqliteRead(benchmark::State &state)
{
    Log();
    const QByteArray path = QFile::encodeName(AppData().m_strLogDbPath);
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<CLogData2Rec> out;
        // Opened at each round, as the list opens the log store at each load.
        sqlite3 *db = BareOpen(path);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT System, MenuID, Flag, Time, UserName, Comment FROM LOGDATA2 ORDER BY AutoNo", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            CLogData2Rec r;
            r.system = Text16(st, 0);
            r.menu = Text16(st, 1);
            r.work = Text16(st, 2);
            r.time = qint64(sqlite3_column_double(st, 3));
            r.user = Text16(st, 4);
            r.comment = Text16(st, 5);
            out.push_back(std::move(r));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        rows = out.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * kEntries);
}

} // namespace

BENCHMARK(BM_BareSqliteRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadNoFilter)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadAndFilterWord)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoadAndFilterDate)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
