// SPDX-License-Identifier: GPL-3.0-or-later
// Importing 1,500 and 10,000 rows of the previous product's asset table (a file of
// the newer page format written by the tests' writer) as the command does:
// the old file read (through the reader program), the company check, the
// account items, every row converted through the engine with recalculation
// after every field, one log row per asset and the register saved in one
// transaction. Timed in turn, in the same run, with the import as it was
// before the reader program: libmdb in the program itself, the file opened
// for the company check, the account items and the rows, the same
// conversion and save (the CPU time counts the reader's too). Against the
// bare work as well: libmdb reading the same rows and plain SQLite
// inserting as many rows into the asset table.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>
#include <sys/resource.h>

#include <chrono>
#include <functional>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QSet>

#include "AssetTestSupport.h"
#include "EngineWorld.h"
#include "assets/SisanDataList.h"
#include "convert/TVRConvert.h"
#include "support/MdbWriter.h"
#include "support/TestSupport.h"

#include "BareSqliteRead.h"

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
        const MdbTableSpec company{QStringLiteral("BasicInformationTable"),
                                   {{QStringLiteral("BaseKaishaName"), MdbColumnSpec::Text},
                                    {QStringLiteral("KaikeiKisyu"), MdbColumnSpec::Text},
                                    {QStringLiteral("Kaikeikimatsu"), MdbColumnSpec::Text}},
                                   {{QStringLiteral("テスト商事"), QStringLiteral("2024/4/1"), QStringLiteral("2025/3/31")}}};
        WriteMdbFile(path, MdbFormat::Jet4, {company, t});
    }
};

// The rows of a table read by libmdb in this process, each column's value
// handed on as the import's reading layer gave it before the reader
// program (a QString from the bound buffer).
void ReadInProcess(const QString &path, const char *tableName, const std::vector<const char *> &columns,
                   const std::function<void(const std::function<QString(int)> &)> &row)
{
    MdbHandle *mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    mdb_read_catalog(mdb, MDB_ANY);
    std::string name = tableName;
    MdbTableDef *table = mdb_read_table_by_name(mdb, name.data(), MDB_TABLE);
    mdb_read_columns(table);
    std::vector<std::vector<char>> values(columns.size(), std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lengths(columns.size());
    for (size_t c = 0; c < columns.size(); ++c)
        mdb_bind_column_by_name(table, const_cast<char *>(columns[c]), values[c].data(), &lengths[c]);
    mdb_rewind_table(table);
    const std::function<QString(int)> text = [&](int c) {
        const auto &b = values[size_t(c)];
        return QString::fromUtf8(b.data(), qsizetype(qstrnlen(b.data(), b.size())));
    };
    for (;;) {
        for (auto &b : values)
            b[0] = '\0';
        if (!mdb_fetch_row(table))
            break;
        row(text);
    }
    mdb_free_tabledef(table);
    mdb_close(mdb);
}

// The import's reading before the reader program: three openings of the
// old file, the rows parsed as ReadOldAssets does.
QList<OldAssetRecord> ImportReadingInProcess(const QString &path, const QStringList &pairs)
{
    QStringList company;
    ReadInProcess(path, "BasicInformationTable", {"BaseKaishaName", "KaikeiKisyu", "Kaikeikimatsu"},
                  [&](const auto &text) { company = QStringList{text(0), text(1), text(2)}; });
    QStringList items;
    QSet<QString> seen;
    ReadInProcess(path, "GPropertyData", {"m_getPropertyItem"}, [&](const auto &text) {
        const QString item = text(0);
        if (!seen.contains(item)) {
            seen.insert(item);
            items << item;
        }
    });
    QList<OldAssetRecord> out;
    ReadInProcess(path, "GPropertyData", std::vector<const char *>(std::begin(kColumns), std::end(kColumns)),
                  [&](const auto &text) {
                      OldAssetRecord r;
                      r.code = OldAssetCode(text(0), text(1));
                      r.name = text(2);
                      r.account = GetPairValueInt(pairs, LookupPairIndex(pairs, text(3)));
                      r.acquired = text(4).trimmed().toInt();
                      r.inUse = text(5).trimmed().toInt();
                      r.cost = OldAmount(text(6));
                      r.costBeforeCompression = OldAmount(text(7));
                      r.quantity = text(8).trimmed().toInt();
                      r.method = ConvertOldMethod(text(9).trimmed().toInt());
                      r.life = text(10).trimmed().toInt();
                      for (int i = 0; i < 3; ++i)
                          r.shares[i] = text(11 + i).trimmed().toInt();
                      r.openingBook = OldAmount(text(14));
                      r.excessCarried = OldAmount(text(15));
                      r.shortfallCarried = OldAmount(text(16));
                      out << r;
                  });
    if (company.isEmpty() || items.isEmpty())
        return {};
    return out;
}

double CpuMsOf(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// CPU milliseconds of this process and of its ended children (the
// reader's work is the import's too).
double CpuMs()
{
    return CpuMsOf(RUSAGE_SELF) + CpuMsOf(RUSAGE_CHILDREN);
}

void BM_ImportOldRegister(benchmark::State &state)
{
    const int count = int(state.range(0));
    OldFile old(count);
    AssetCompany company{20240401, 20250331};
    EngineWorld w{20240401, 20250331};
    w.addKind(kAccount, 201070000, 10, 1, 0, 0, 1);
    const QStringList pairs{QStringLiteral("160  工具器具備品"), QStringLiteral("160  工具器具備品")};
    bool failed = false;
    auto convertAndSave = [&](const QList<OldAssetRecord> &records) {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ConvertOldAssets(records, &list, &w.attrs, &w.life);
        failed |= list.GetCount() != count || !SaveImportedRegister(list);
    };
    // The reading alone (up to the records, the part that differs), and
    // the reader's own share of it.
    double reading[2] = {0, 0}, reader = 0;
    auto ours = [&] {
        const double start = CpuMs(), readerStart = CpuMsOf(RUSAGE_CHILDREN);
        const OldRegister oldRegister = ReadOldRegister(old.path);
        reader += CpuMsOf(RUSAGE_CHILDREN) - readerStart;
        const bool checked = OldCompanyNotice(oldRegister, QStringLiteral("テスト商事"), 20240401, 20250331).isEmpty();
        failed |= !checked || CollectOldAccountItems(oldRegister).size() != 1;
        const QList<OldAssetRecord> records = ReadOldAssets(oldRegister, pairs);
        reading[0] += CpuMs() - start;
        convertAndSave(records);
    };
    auto before = [&] {
        const double start = CpuMs();
        const QList<OldAssetRecord> records = ImportReadingInProcess(old.path, pairs);
        reading[1] += CpuMs() - start;
        convertAndSave(records);
    };
    // In turn, which goes first alternating, so that both meet the same load.
    double wall[2] = {0, 0}, cpu[2] = {0, 0}; // 0 ours, 1 before
    int n = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int who = (n + k) % 2;
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = CpuMs();
            who == 0 ? ours() : before();
            cpu[who] += CpuMs() - cpuStart;
            wall[who] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        ++n;
    }
    if (failed)
        state.SkipWithError("import failed");
    n = std::max(n, 1);
    state.counters["ours_ms"] = wall[0] / n;
    state.counters["before_ms"] = wall[1] / n;
    state.counters["ours_cpu_ms"] = cpu[0] / n;
    state.counters["before_cpu_ms"] = cpu[1] / n;
    state.counters["ours_read_cpu_ms"] = reading[0] / n;
    state.counters["before_read_cpu_ms"] = reading[1] / n;
    state.counters["reader_cpu_ms"] = reader / n;
    state.counters["ratio"] = wall[0] / std::max(wall[1], 1e-9);
    state.counters["ratio_cpu"] = cpu[0] / std::max(cpu[1], 1e-9);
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
        sqlite3 *s = BareOpen(db, false);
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
