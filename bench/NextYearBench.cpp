// SPDX-License-Identifier: GPL-3.0-or-later
// The whole next-year update of a company file with 10,000 assets (copy,
// record, module tables rebuilt, carry-forward, compaction, rename) against
// the bare work in the same run: copying the file, reading its asset rows
// and inserting them into the copy with plain statements, VACUUM INTO.
// Each step's time of the update is reported as a counter.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "dbschema/ModuleData.h"
#include "nextyear/NextYearJob.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"
#include "BareSqliteRead.h"

namespace {

// Builds one company file in a temporary folder, then times two jobs on it. The fixture sets up
// the session, picks usable accounts, fills the register and saves it; the first benchmark to ask
// for it pays for that ahead of its timed loop. One benchmark plans and runs the update from the
// fixture's record and base path, the other works on the same source file through SQLite directly.
// Each removes its earlier output with the clock paused.
constexpr int kAssets = 10000;

// ok turns true only once the register is saved, so after the early return BM_NextYearUpdate
// reports an error instead of timing a half-made file. base has no extension: the company file is
// base + ".ma1".
struct Company {
    QTemporaryDir dir;
    QString base;
    CompanyInfo rec;
    bool ok = false;
    Company()
    {
        ResetSession();
        SetMessageBoxHandler(
            [](const QString &, const QString &, unsigned flags) { return DefaultMessageBoxReply(flags); });
        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        const QString file = base + QStringLiteral(".ma1");
        rec = FixtureRecord(QStringLiteral("株式会社ベンチ"));
        rec.accountSystem = 10;
        WriteCompanyPart(file, &rec, 0);
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        AppData().m_companyInfo = rec;
        RecreateModuleTables(rec.periodStart, rec.periodEnd, base, 0, 0);
        AppData().kihonSettei().Read(file);
        CKamokuAttributeList attrs;
        attrs.Load(nullptr, file);
        CTaiyounensuuData life;
        life.m_nFiscalStart = rec.periodStart;
        life.m_nKojin = 0;
        life.Load();
        // Keeps accounts with method 1 or 2 whose kind is found in the current version of life.
        // The pointers come from attrs, which must stay unchanged until the register is filled.
        QList<const CKamokuAttributeData *> kinds;
        for (int i = 0; i < attrs.GetCount(); ++i) {
            const CKamokuAttributeData *a = attrs.GetAt(i);
            if (a->Kamoku > 0 && a->Syurui > 0 && (a->Houhou == 1 || a->Houhou == 2) &&
                life.FindByCode(life.GetCurrentVersion(), a->Syurui))
                kinds << a;
        }
        // With an empty list, i % kinds.size() below would divide by zero.
        if (kinds.isEmpty())
            return;
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        for (int i = 0; i < kAssets; ++i) {
            const CKamokuAttributeData *k = kinds[i % kinds.size()];
            CSisanData *a = list.AddNew(i + 1);
            a->SetInt(SF_SISAN_CODE, i + 1);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i));
            a->SetInt(SF_KANJOU_KAMOKU, k->Kamoku);
            // Years run from 2015 to 2023 and months from April to July: i = 10 gives 20150401 +
            // 10000 + 300 = 20160701.
            a->SetInt(SF_SYUTOKU_DATE, 20150401 + (i % 9) * 10000 + (i % 12) / 3 * 100);
            a->SetInt(SF_SUURYOU, 1);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 100000 + 1000 * (i % 500));
            a->SetInt(SF_SYURUI, k->Syurui);
            if (i % 20 == 0) {
                a->SetInt(SF_GENSYOU_RIYUU, 1);
                a->SetInt(SF_GENSYOU_DATE, 20240901);
            }
        }
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        ok = list.Save(file);
    }
    // Spelled out by hand, not taken from the plan: if the company name or period of the fixture
    // changes, this has to follow, or the remove before each round misses the file.
    QString next() const { return dir.path() + QStringLiteral("/株式会社ベンチR7年3月期.ma1"); }
};

Company &company()
{
    static Company c;
    return c;
}

void BM_NextYearUpdate(benchmark::State &state)
{
    Company &c = company();
    if (!c.ok) {
        state.SkipWithError("fixture failed");
        return;
    }
    nextyear::StepTimes sum;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(c.next());
        state.ResumeTiming();
        nextyear::Plan plan;
        // Planning counts towards the benchmark's time but not towards the counters, since t is
        // handed to RunUpdate alone.
        nextyear::PreparePlan(c.rec, c.base, &plan);
        nextyear::StepTimes t;
        if (!nextyear::RunUpdate(plan, c.rec, c.base, {}, &t))
            state.SkipWithError("update failed");
        sum.copy += t.copy;
        sum.record += t.record;
        sum.rebuild += t.rebuild;
        sum.carry += t.carry;
        sum.compact += t.compact;
        sum.install += t.install;
    }
    // The counters are means per round: copy times of 40, 50 and 60 over three rounds give copy_ms
    // = 50.
    const double n = double(state.iterations());
    state.counters["copy_ms"] = double(sum.copy) / n;
    state.counters["record_ms"] = double(sum.record) / n;
    state.counters["rebuild_ms"] = double(sum.rebuild) / n;
    state.counters["carry_ms"] = double(sum.carry) / n;
    state.counters["compact_ms"] = double(sum.compact) / n;
    state.counters["install_ms"] = double(sum.install) / n;
}
BENCHMARK(BM_NextYearUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

void exec(sqlite3 *db, const char *sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void BM_BareCopyAndVacuum(benchmark::State &state)
{
    Company &c = company();
    const QString src = c.base + QStringLiteral(".ma1");
    const QString copy = c.dir.path() + QStringLiteral("/bare.ma1");
    const QString packed = c.dir.path() + QStringLiteral("/bare-packed.ma1");
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite and VACUUM INTO refuses a target that already has
        // content, so both files must be gone first.
        QFile::remove(copy);
        QFile::remove(packed);
        state.ResumeTiming();
        QFile::copy(src, copy);
        sqlite3 *in = BareOpen(QFile::encodeName(src));
        sqlite3 *out = BareOpen(QFile::encodeName(copy), false);
        // One transaction holds the delete and all inserts; otherwise SQLite would commit every
        // row on its own. The rows come from src over the second connection, so emptying the copy
        // does not touch them.
        exec(out, "BEGIN");
        exec(out, "DELETE FROM \"償却資産\"");
        sqlite3_stmt *read = nullptr;
        sqlite3_prepare_v2(in, "SELECT * FROM \"償却資産\"", -1, &read, nullptr);
        const int columns = sqlite3_column_count(read);
        // The first placeholder is already in the text, so the loop starts at 1: three columns
        // give VALUES (?,?,?).
        QByteArray sql = "INSERT INTO \"償却資産\" VALUES (?";
        for (int i = 1; i < columns; ++i)
            sql += ",?";
        sql += ")";
        sqlite3_stmt *write = nullptr;
        sqlite3_prepare_v2(out, sql.constData(), -1, &write, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            // Parameters count from 1, columns from 0.
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_finalize(write);
        sqlite3_finalize(read);
        // VACUUM cannot run inside a transaction, so the commit has to come before it.
        exec(out, "COMMIT");
        sqlite3_close(in);
        const QByteArray vacuum = "VACUUM INTO '" + QFile::encodeName(packed) + "'";
        exec(out, vacuum.constData());
        sqlite3_close(out);
    }
}
BENCHMARK(BM_BareCopyAndVacuum)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
