// SPDX-License-Identifier: GPL-3.0-or-later
// Registering the bulk correction of this period's depreciation over a
// 10,000-asset register on a company file: every asset recomputed at the
// ratio, a log row each and the register saved in one transaction — against
// the bare work in the same run: the same engine calls, the register's save
// and the same log rows inserted with a plain prepared statement.
#include <QApplication>
#include <QByteArray>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

#include "AssetTestSupport.h"
#include "EngineWorld.h"
#include "NumberedAssets.h"
#include "assets/SisanData.h"
#include "assets/SisanLog.h"
#include "assetscreens/TVRMatomete.h"
#include "session/AppData.h"
#include "BareSqliteRead.h"

namespace {

constexpr int kAssets = 10000;
constexpr int kAccount = 160;
constexpr int kKind = 201070000;

struct Register {
    AssetCompany company{20240401, 20250331};
    EngineWorld w{20240401, 20250331};
    Register()
    {
        w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
        AddNumberedAssets(w, kAssets, kAccount);
        w.recalc();
        w.list->Save();
    }
};

// The screen's document with the register read and one account line whose
// ratio the iterations alternate, as a user typing 50.00 then 60.00.
struct Screen {
    CTVRMatometeDoc doc;
    MatometeRow *line = nullptr;
    explicit Screen(Register &r)
    {
        doc.m_kamokuAttributes.Copy(r.w.attrs);
        doc.m_lifeData.m_nFiscalStart = r.w.start();
        doc.m_lifeData.m_nKojin = 0;
        for (int v = 0; v < CTaiyounensuuData::kVersionCount; ++v)
            doc.m_lifeData.AddItem(v, -1, kKind, 1, 10, QStringLiteral("器具備品"));
        doc.m_sisanList.SetTableName(CSisanDataList::kTableSisan);
        doc.m_sisanList.Load();
        line = doc.AddMatometeRow(nullptr);
        line->attr = doc.m_kamokuAttributes.FindByKamoku(kAccount);
    }
};

int ratioOf(int n)
{
    return n % 2 ? 5000 : 6000;
}

void BM_BulkCorrection_Register(benchmark::State &state)
{
    Register r;
    Screen s(r);
    int n = 0;
    // Once first, so that every asset has its "before" row and each
    // iteration logs one row per asset.
    s.line->ratio = ratioOf(n++);
    if (!s.doc.Register())
        state.SkipWithError("registration failed");
    for (auto _ : state) {
        s.line->ratio = ratioOf(n++);
        if (!s.doc.Register())
            state.SkipWithError("registration failed");
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_BulkCorrection_Register)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One log row as the register writes it, every column, to insert again.
std::vector<QVariant> templateLogRow(const QString &file, int *codeColumn)
{
    std::vector<QVariant> row;
    sqlite3 *db = BareOpen(file.toUtf8());
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM [償却資産ログ] WHERE type=0 ORDER BY rowid DESC LIMIT 1", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            if (QByteArray(sqlite3_column_name(st, c)) == "data049")
                *codeColumn = c;
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: row.emplace_back(qint64(sqlite3_column_int64(st, c))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
            case SQLITE_TEXT:
                row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
                break;
            case SQLITE_BLOB:
                row.emplace_back(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                            sqlite3_column_bytes(st, c)));
                break;
            default: row.emplace_back(); break;
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return row;
}

void bind(sqlite3_stmt *st, int index, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong: sqlite3_bind_int64(st, index, v.toLongLong()); break;
    case QMetaType::Double: sqlite3_bind_double(st, index, v.toDouble()); break;
    case QMetaType::QString: {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_null(st, index); break;
    }
}

void BM_Bare_RecalcSaveAndLogRows(benchmark::State &state)
{
    Register r;
    Screen s(r); // for a log row of the same shape
    s.line->ratio = ratioOf(0);
    s.doc.Register();
    int codeColumn = -1;
    const std::vector<QVariant> logRow = templateLogRow(r.company.dbFile(), &codeColumn);
    if (logRow.empty() || codeColumn < 0) {
        state.SkipWithError("no log row to copy");
        return;
    }
    QByteArray insert = "INSERT INTO [償却資産ログ] VALUES (?";
    for (size_t c = 1; c < logRow.size(); ++c)
        insert += ",?";
    insert += ")";
    const CBaseSettingData &settings = AppData().kihonSettei();
    // Held open for the loop, as the program holds the company's connection.
    sqlite3 *db = BareOpen(r.company.dbFile().toUtf8(), false);
    int n = 1;
    for (auto _ : state) {
        const int ratio = ratioOf(n++);
        for (int i = 0; i < r.w.list->GetCount(); ++i) {
            CSisanData *a = r.w.list->GetAt(i);
            a->SetAmount(SF_TOUKI_SYOUKYAKUGAKU,
                         settings.RoundSyoukyakugaku(double(ratio) *
                                                     a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU) / 10000));
            a->SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 1);
            a->RecalcAfterChange(SF_TOUKI_SYOUKYAKUGAKU, &r.w.attrs, &r.w.life);
        }
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, insert.constData(), -1, &st, nullptr);
        for (int i = 0; i < kAssets; ++i) {
            for (size_t c = 0; c < logRow.size(); ++c)
                bind(st, int(c) + 1, int(c) == codeColumn ? QVariant(qint64(i + 1)) : logRow[c]);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (!r.w.list->Save())
            state.SkipWithError("save failed");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_Bare_RecalcSaveAndLogRows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
