// SPDX-License-Identifier: GPL-3.0-or-later
// What every open pays: the schema upgrade of a file that is already
// current, against a bare walk of the same tables' columns with SQLite's
// PRAGMA table_info in the same run.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "dbschema/SchemaUpgrade.h"
#include "dbschema/TableCopier.h"
#include "BareSqliteRead.h"

namespace {

struct CurrentFile {
    QTemporaryDir dir;
    QString path;
    QStringList tables;

    CurrentFile()
    {
        path = dir.filePath(QStringLiteral("bench.ma1"));
        CreateDaoGlobals(true);
        g_pDaoDatabase->Create(path);
        AppData().m_strDataPath = dir.filePath(QStringLiteral("bench"));
        CTableCopier::SetTemplateFolder(dir.path());
        UpgradeCompanySchema();
        tables = g_pDaoDatabase->GetTableNames();
        // The session keeps its connection open, as during an open.
    }
};

CurrentFile &File()
{
    static CurrentFile file;
    return file;
}

void BM_UpgradeCurrentFile(benchmark::State &state)
{
    File();
    for (auto _ : state)
        UpgradeCompanySchema();
    state.counters["tables"] = double(File().tables.size());
}
BENCHMARK(BM_UpgradeCurrentFile)->Unit(benchmark::kMillisecond);

void BM_BarePragmaTableInfoWalk(benchmark::State &state)
{
    CurrentFile &f = File();
    sqlite3 *db = BareOpen(QFile::encodeName(f.path));
    QList<QByteArray> statements;
    for (const QString &t : f.tables)
        statements << QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString(t).replace(u'"', QStringLiteral("\"\""))).toUtf8();
    for (auto _ : state) {
        long columns = 0;
        for (const QByteArray &sql : statements) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
                benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
                ++columns;
            }
            sqlite3_finalize(st);
        }
        benchmark::DoNotOptimize(columns);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BarePragmaTableInfoWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
