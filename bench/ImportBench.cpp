// SPDX-License-Identifier: GPL-3.0-or-later
// Importing 1,500 and 10,000 rows of the previous product's asset table (a file of
// the newer page format written by the tests' writer): reading every row,
// converting each through the engine with recalculation after every field,
// one log row per asset and the register saved in one transaction; against
// the bare work in the same run, libmdb reading the same rows and plain
// SQLite inserting as many rows into the asset table.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>

#include "AssetTestSupport.h"
#include "EngineWorld.h"
#include "assets/SisanDataList.h"
#include "convert/TVRConvert.h"
#include "support/MdbWriter.h"
#include "support/TestSupport.h"

namespace
{
constexpr int kAccount = 160;

const char *const kColumns[] = {
    "m_getCodeF",  "m_getCodeS",     "m_getName",      "m_getPropertyItem", "m_getGdate",     "m_getCdate",
    "m_getCost",   "m_getBCost",     "m_getCnt",       "m_getMethod",       "m_getYyear",     "m_getKeihi1",
    "m_getKeihi2", "m_getKeihi3",    "m_getKishuBook", "m_getBcontOver",    "m_getBcontLack", "m_gSisanKi",
    "m_gDecRange", "m_gDecReason",   "m_gDecDate",     "m_gDisposalCost",   "m_gtSellCost",   "m_gtPropertyFlag"};

bool isNumber(int column)
{
    return (column >= 9 && column <= 13) || column == 17 || column == 19 || column == 23;
}

struct OldFile {
    TestDir dir;
    QString path = dir.file(QStringLiteral("旧会社G.MDB"));
    explicit OldFile(int count)
    {
        MdbTableSpec t{QStringLiteral("GPropertyData"), {}, {}};
        for (int c = 0; c < 24; ++c)
            t.columns << MdbColumnSpec{QString::fromLatin1(kColumns[c]), isNumber(c) ? MdbColumnSpec::Long : MdbColumnSpec::Text};
        for (int i = 0; i < count; ++i) {
            t.rows << QVariantList{QString::number(i + 1), QStringLiteral("0"), QStringLiteral("事務用機器%1").arg(i),
                                   QStringLiteral("160  工具器具備品"), QStringLiteral("2022%1").arg(401 + i % 28, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("20220501"), QStringLiteral("1,%1,000").arg(100 + i % 900),
                                   QStringLiteral("1,%1,000").arg(100 + i % 900), QStringLiteral("1"), i % 2, 4 + i % 10,
                                   100, 0, 0, QStringLiteral("900,000"), QStringLiteral("0"), QStringLiteral("0"), 1,
                                   QString(), 0, QString(), QStringLiteral("0"), QStringLiteral("0"), 0};
        }
        WriteMdbFile(path, MdbFormat::Jet4, {t});
    }
};

void BM_ImportOldRegister(benchmark::State &state)
{
    const int count = int(state.range(0));
    OldFile old(count);
    AssetCompany company{20240401, 20250331};
    EngineWorld w{20240401, 20250331};
    w.addKind(kAccount, 201070000, 10, 1, 0, 0, 1);
    const QStringList pairs{QStringLiteral("160  工具器具備品"), QStringLiteral("160  工具器具備品")};
    for (auto _ : state) {
        const QList<OldAssetRecord> records = ReadOldAssets(old.path, pairs);
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ConvertOldAssets(records, &list, &w.attrs, &w.life);
        if (list.GetCount() != count || !SaveImportedRegister(list))
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportOldRegister)->Arg(1500)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareReadAndInsert(benchmark::State &state)
{
    const int count = int(state.range(0));
    OldFile old(count);
    AssetCompany company{20240401, 20250331};
    const QByteArray db = QFile::encodeName(company.dbFile());
    for (auto _ : state) {
        // libmdb: every row with the 24 columns bound.
        MdbHandle *mdb = mdb_open(QFile::encodeName(old.path).constData(), MDB_NOFLAGS);
        mdb_read_catalog(mdb, MDB_ANY);
        char name[] = "GPropertyData";
        MdbTableDef *table = mdb_read_table_by_name(mdb, name, MDB_TABLE);
        mdb_read_columns(table);
        std::vector<std::vector<char>> values(24, std::vector<char>(MDB_BIND_SIZE));
        for (int c = 0; c < 24; ++c)
            mdb_bind_column_by_name(table, const_cast<char *>(kColumns[c]), values[size_t(c)].data(), nullptr);
        mdb_rewind_table(table);
        int rows = 0;
        while (mdb_fetch_row(table))
            ++rows;
        mdb_free_tabledef(table);
        mdb_close(mdb);
        // SQLite: the asset table emptied and as many rows of all its columns inserted.
        sqlite3 *s = nullptr;
        sqlite3_open(db.constData(), &s);
        sqlite3_exec(s, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(s, "DELETE FROM \"償却資産\"", nullptr, nullptr, nullptr);
        sqlite3_stmt *info = nullptr;
        sqlite3_prepare_v2(s, "SELECT COUNT(*) FROM pragma_table_info('償却資産')", -1, &info, nullptr);
        sqlite3_step(info);
        const int columns = sqlite3_column_int(info, 0);
        sqlite3_finalize(info);
        std::string sql = "INSERT INTO \"償却資産\" VALUES (?";
        for (int c = 1; c < columns; ++c)
            sql += ",?";
        sql += ")";
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(s, sql.c_str(), -1, &insert, nullptr);
        for (int r = 0; r < rows; ++r) {
            for (int c = 1; c <= columns; ++c)
                sqlite3_bind_int(insert, c, r + c);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(s, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(s);
        if (rows != count)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_BareReadAndInsert)->Arg(1500)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
