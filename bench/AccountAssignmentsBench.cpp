// SPDX-License-Identifier: GPL-3.0-or-later
// The account assignments that every company open builds: the default
// construction on a file whose table is valid (version check, then the
// 91 rows read and parsed) against opening the same SQLite file bare and
// reading and parsing the 91 rows.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstring>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "platform/prompt/MessageBox.h"

#include "accounts/TAInitData.h"
#include "dbschema/TableCopier.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "BareSqliteRead.h"

namespace {

struct Company {
    QTemporaryDir dir;
    QString base;
    Company()
    {
        ResetSession();
        SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) { return DefaultMessageBoxReply(flags); });
        CTableCopier::SetTemplateFolder(dir.filePath(QStringLiteral("none")));
        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        AppData().m_strDataPath = base;
        // The first construction writes the table; every later one reads it.
        const CTAInitData first;
        // As during an open: the session holds its own connection.
        g_pDaoDatabase->Open(base + QStringLiteral(".ma1"), false, false, CompanyConnectString());
    }
};

Company &company()
{
    static Company c;
    return c;
}

void BM_DefaultConstruction(benchmark::State &state)
{
    company();
    for (auto _ : state) {
        const CTAInitData d;
        benchmark::DoNotOptimize(d.GetTokusyuKamoku(0, 3));
    }
}
BENCHMARK(BM_DefaultConstruction)->Unit(benchmark::kMicrosecond);

void BM_BareRead(benchmark::State &state)
{
    // Held open for the loop, as the program holds the company's connection.
    sqlite3 *db = BareOpen(QFile::encodeName(company().base + QStringLiteral(".ma1")));
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT data FROM \"TAI-ソース内初期値1\"", -1, &st, nullptr);
        std::vector<std::vector<int>> arrays;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(st, 0));
            const int size = sqlite3_column_bytes(st, 0);
            std::vector<int> values(size_t(size / 4));
            if (size >= 4)
                std::memcpy(values.data(), bytes, values.size() * 4);
            arrays.push_back(std::move(values));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(arrays.data());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
