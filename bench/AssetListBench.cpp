// SPDX-License-Identifier: GPL-3.0-or-later
// Load and save of a 10,000-asset register through CSisanDataList, against
// bare SQLite reading and writing the same rows of the same table in the
// same run (one transaction, one prepared statement, every column bound or
// read into plain values).
#include <vector>

#include <malloc.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "assets/SisanDataList.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

#include "AgainstBareLoop.h"
#include "BareSqliteRead.h"

namespace
{

constexpr int kAssets = 10000;

QString col(int n)
{
    return n < 1000 ? QStringLiteral("data%1").arg(n, 3, 10, QLatin1Char('0'))
                    : QStringLiteral("data%1").arg(n, 4, 10, QLatin1Char('0'));
}

QList<DaoFieldInfo> sisanFields()
{
    QList<DaoFieldInfo> f;
    auto add = [&](const QString &name, int16_t type, int32_t size = 0) {
        DaoFieldInfo i;
        i.name = name;
        i.type = type;
        i.size = type == dbText ? size : DaoTypeSize(type, 0);
        i.attributes = type == dbText ? dbVariableField : dbFixedField;
        i.allowZeroLength = false;
        f.append(i);
    };
    auto range = [&](int from, int to, int16_t type, int32_t size = 0) {
        for (int n = from; n <= to; ++n)
            add(col(n), type, size);
    };
    range(0, 0, dbLong);
    range(1, 3, dbText, 100);
    range(4, 7, dbLong);
    range(8, 10, dbSingle);
    range(11, 48, dbDouble);
    range(49, 170, dbLong);
    range(1000, 1002, dbLong);
    range(1100, 1100, dbText, 16);
    range(1101, 1104, dbLong);
    range(1105, 1107, dbDouble);
    range(1108, 1116, dbLong);
    add(QStringLiteral("定率法種別"), dbLong);
    range(1200, 1205, dbLong);
    range(1206, 1213, dbText, 100);
    range(1214, 1215, dbLong);
    range(1216, 1217, dbDouble);
    range(1218, 1235, dbLong);
    range(1300, 1302, dbLong);
    range(1303, 1306, dbDouble);
    range(1307, 1313, dbLong);
    range(1400, 1400, dbLong);
    return f;
}

// A company file with the register filled by CSisanDataList.
struct Register {
    QTemporaryDir dir;
    QString base;
    QList<DaoFieldInfo> fields = sisanFields();
    // As while a company is open: the session holds its own connection,
    // which every load and save of the list shares.
    DaoDatabase session;
    CSisanDataList list;

    Register()
    {
        base = dir.filePath(QStringLiteral("bench"));
        AppData().m_strDataPath = base;
        AppData().m_strProgramDataDir = QDir::currentPath() + QStringLiteral("/data/");
        AppData().m_companyInfo.periodStart = 20240401;
        AppData().m_companyInfo.periodEnd = 20250331;
        DaoDatabase db;
        db.Create(base + QStringLiteral(".ma1"));
        db.CreateTable(QStringLiteral("償却資産"), fields);
        db.Close();
        session.Open(base + QStringLiteral(".ma1"), false, false, CompanyConnectString());
        for (int i = 1; i <= kAssets; ++i) {
            CSisanData *r = list.AddNew(i);
            r->SetInt(SF_SISAN_CODE, i);
            r->SetText(SF_SISAN_MEI, QStringLiteral("事務用机 %1").arg(i));
            r->SetInt(SF_KANJOU_KAMOKU, 130);
            r->SetInt(SF_SYUTOKU_DATE, 20240401);
            r->SetAmount(SF_SYUTOKU_KAGAKU, 120000 + i);
            r->SetInt(SF_SYURUI, 201080000);
            r->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
            r->SetInt(SF_TAIYOUNENSUU, 8);
            r->SetInt(SF_SYOUKYAKU_RITSU, 125);
            r->SetAmount(SF_KISYU_BOKA, 100000);
            r->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 15000);
            r->SetAmount(SF_KIMATSU_BOKA, 85000);
        }
        list.Save();
    }
};

Register &theRegister()
{
    static Register r;
    return r;
}

// The same rows as a careful engineer would hold them bare: one struct a
// row, each value in its declared type, the rowid kept to write it back.
constexpr int kIntColumns = 181;
constexpr int kRealColumns = 50;
constexpr int kTextColumns = 12;
struct BareAsset {
    qint64 rowid = 0;
    int32_t ints[kIntColumns];
    double reals[kRealColumns];
    QString texts[kTextColumns];
};

enum class Kind : uint8_t { Int, Real, Text };

std::vector<Kind> kindsOf(const QList<DaoFieldInfo> &fields)
{
    std::vector<Kind> kinds;
    for (const DaoFieldInfo &f : fields)
        kinds.push_back(f.type == dbText ? Kind::Text
                        : f.type == dbDouble || f.type == dbSingle ? Kind::Real
                                                                   : Kind::Int);
    return kinds;
}

bool shapeHolds(const std::vector<Kind> &kinds)
{
    int counts[3] = {};
    for (Kind k : kinds)
        ++counts[int(k)];
    return counts[0] == kIntColumns && counts[1] == kRealColumns && counts[2] == kTextColumns;
}

// Every row stepped into its struct by a statement prepared once per load.
void bareRead(sqlite3 *db, const std::vector<Kind> &kinds, std::vector<BareAsset> &rows)
{
    rows.clear();
    rows.reserve(kAssets);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM \"償却資産\"", -1, &st, nullptr);
    const int n = int(kinds.size());
    while (sqlite3_step(st) == SQLITE_ROW) {
        BareAsset &r = rows.emplace_back();
        r.rowid = sqlite3_column_int64(st, 0);
        int ii = 0, ri = 0, ti = 0;
        for (int i = 0; i < n; ++i) {
            switch (kinds[size_t(i)]) {
            case Kind::Int: r.ints[ii++] = sqlite3_column_int(st, i + 1); break;
            case Kind::Real: r.reals[ri++] = sqlite3_column_double(st, i + 1); break;
            case Kind::Text:
                r.texts[ti++] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i + 1)),
                                                  sqlite3_column_bytes(st, i + 1));
                break;
            }
        }
    }
    sqlite3_finalize(st);
}

// The table written anew in one transaction: every row deleted, then each
// inserted again at its rowid, as the list writes a register whose every
// record changed.
void bareWrite(sqlite3 *db, const QList<DaoFieldInfo> &fields, const std::vector<Kind> &kinds,
               const std::vector<BareAsset> &rows)
{
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "DELETE FROM \"償却資産\"", nullptr, nullptr, nullptr);
    QStringList names{QStringLiteral("rowid")}, marks{QStringLiteral("?")};
    for (const DaoFieldInfo &f : fields) {
        names << DaoQuote(f.name);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"償却資産\" (%1) VALUES (%2)")
                               .arg(names.join(u','), marks.join(u','))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const int n = int(kinds.size());
    for (const BareAsset &r : rows) {
        sqlite3_bind_int64(st, 1, r.rowid);
        int ii = 0, ri = 0, ti = 0;
        for (int i = 0; i < n; ++i) {
            switch (kinds[size_t(i)]) {
            case Kind::Int: sqlite3_bind_int(st, i + 2, r.ints[ii++]); break;
            case Kind::Real: sqlite3_bind_double(st, i + 2, r.reals[ri++]); break;
            case Kind::Text: {
                const QByteArray u = r.texts[ti++].toUtf8();
                sqlite3_bind_text(st, i + 2, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The bare side's own connection, opened with the program's flags and held
// for the run, as the session holds the company's.
sqlite3 *bareConnection()
{
    static sqlite3 *db = BareOpen((theRegister().base + QStringLiteral(".ma1")).toUtf8(), false);
    return db;
}

// The round of the every-record saves, one count for both sides and every
// repetition: a round that started again would write the amounts the file
// already holds, a save that changes nothing.
double nextRound()
{
    static double round = 0;
    return ++round;
}

// Each timed round is a function of its own (Timed…), so that an
// instruction count can take the rounds alone, without the setup:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Timed*'
[[gnu::noinline]] bool TimedListLoad()
{
    CSisanDataList list;
    const bool loaded = list.Load() && list.GetCount() == kAssets;
    benchmark::DoNotOptimize(list.GetCount());
    return loaded;
}

void BM_AssetList_Load(benchmark::State &state)
{
    Register &reg = theRegister();
    for (auto _ : state) {
        if (!TimedListLoad())
            state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
    (void)reg;
}

// The database layer alone: opening the snapshot reads every row into memory.
void BM_DaoSnapshot_Open(benchmark::State &state)
{
    Register &reg = theRegister();
    for (auto _ : state) {
        DaoDatabase db;
        db.Open(reg.base + QStringLiteral(".ma1"), false, true);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [償却資産]"));
        benchmark::DoNotOptimize(rs.GetRecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

void BM_AssetList_Save(benchmark::State &state)
{
    Register &reg = theRegister();
    for (auto _ : state) {
        if (!reg.list.Save())
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

[[gnu::noinline]] bool TimedListSaveEveryRecord(CSisanDataList &list)
{
    const double round = nextRound();
    for (int i = 0; i < list.GetCount(); ++i) {
        CSisanData *r = list.GetAt(i);
        r->SetAmount(SF_TOUKI_SYOUKYAKUGAKU, 15000 + round);
        r->SetAmount(SF_KIMATSU_BOKA, 85000 - round);
    }
    return list.Save() && !list.IsStale();
}

// A save after a change to every record, as a recalculation makes: each
// asset's 当期償却額 and 期末簿価 are new at each round, and the save goes
// through the list's own path, each row checked against what the list read
// before it is written.
void BM_AssetList_SaveEveryRecordChanged(benchmark::State &state)
{
    Register &reg = theRegister();
    CSisanDataList list;
    if (!list.Load() || list.GetCount() != kAssets)
        state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!TimedListSaveEveryRecord(list))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
    (void)reg;
}

[[gnu::noinline]] bool TimedBareLoad(sqlite3 *db, const std::vector<Kind> &kinds)
{
    std::vector<BareAsset> rows;
    bareRead(db, kinds, rows);
    benchmark::DoNotOptimize(rows.data());
    return rows.size() == size_t(kAssets);
}

void BM_BareSqlite_Load(benchmark::State &state)
{
    Register &reg = theRegister();
    const std::vector<Kind> kinds = kindsOf(reg.fields);
    if (!shapeHolds(kinds))
        state.SkipWithError("the bare struct does not match the table");
    sqlite3 *db = bareConnection();
    for (auto _ : state) {
        if (!TimedBareLoad(db, kinds))
            state.SkipWithError("bare load failed");
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}

[[gnu::noinline]] void TimedBareSaveEveryRecord(sqlite3 *db, const QList<DaoFieldInfo> &fields,
                                               const std::vector<Kind> &kinds, std::vector<BareAsset> &rows)
{
    const double round = nextRound();
    for (BareAsset &r : rows) {
        r.reals[0] = 15000 + round;
        r.reals[1] = 85000 - round;
    }
    bareWrite(db, fields, kinds, rows);
}

// The bare save of a register whose every record changed: two values of
// each row new at each round, then the table written anew.
void BM_BareSqlite_Save(benchmark::State &state)
{
    Register &reg = theRegister();
    const std::vector<Kind> kinds = kindsOf(reg.fields);
    if (!shapeHolds(kinds))
        state.SkipWithError("the bare struct does not match the table");
    sqlite3 *db = bareConnection();
    std::vector<BareAsset> rows;
    bareRead(db, kinds, rows);
    for (auto _ : state)
        TimedBareSaveEveryRecord(db, reg.fields, kinds, rows);
    state.SetItemsProcessed(state.iterations() * kAssets);
}

// The two pairs above timed in turn within each iteration, so that both
// sides meet the same machine: on a shared machine the time of a run moves
// by a fifth from one run to the next, and these counters (ratio_cpu) are
// the ratios to read there.
void BM_AssetList_LoadAgainstBare(benchmark::State &state)
{
    Register &reg = theRegister();
    const std::vector<Kind> kinds = kindsOf(reg.fields);
    sqlite3 *db = bareConnection();
    AgainstBareLoop(
        state,
        [&] {
            if (!TimedListLoad())
                state.SkipWithError("load failed");
        },
        [&] {
            if (!TimedBareLoad(db, kinds))
                state.SkipWithError("bare load failed");
        });
}

// The bare side writes a copy of the register of its own: the list's save
// checks each row against what it read, and a bare write between two of
// its saves would change them all.
sqlite3 *bareCopyConnection()
{
    static sqlite3 *db = [] {
        const QString copy = theRegister().base + QStringLiteral("-bare.ma1");
        QFile::remove(copy);
        QFile::copy(theRegister().base + QStringLiteral(".ma1"), copy);
        return BareOpen(copy.toUtf8(), false);
    }();
    return db;
}

void BM_AssetList_SaveEveryRecordAgainstBare(benchmark::State &state)
{
    Register &reg = theRegister();
    const std::vector<Kind> kinds = kindsOf(reg.fields);
    CSisanDataList list;
    if (!list.Load() || list.GetCount() != kAssets)
        state.SkipWithError("load failed");
    sqlite3 *db = bareCopyConnection();
    std::vector<BareAsset> rows;
    bareRead(db, kinds, rows);
    AgainstBareLoop(
        state,
        [&] {
            if (!TimedListSaveEveryRecord(list))
                state.SkipWithError("save failed");
        },
        [&] { TimedBareSaveEveryRecord(db, reg.fields, kinds, rows); });
}

} // namespace

BENCHMARK(BM_AssetList_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqlite_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaoSnapshot_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssetList_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqlite_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssetList_SaveEveryRecordChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssetList_LoadAgainstBare)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_AssetList_SaveEveryRecordAgainstBare)->Unit(benchmark::kMillisecond)->MinTime(3);

// The heap's large blocks taken from and given back to the system at fixed
// sizes: by default the size that goes to the system follows the blocks
// freed so far, so one benchmark's frees would decide whether the next one
// pays for fresh pages. Both sides of each comparison run under the same
// settings.
int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
