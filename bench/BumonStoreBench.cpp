// SPDX-License-Identifier: GPL-3.0-or-later
// Saving 100 departments with 300 accounts each (30,100 rows): through the
// department store, and through bare SQLite deleting and inserting the same
// rows with prepared statements in one transaction, in the same run.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "seedlink/BumonStore.h"
#include "support/CompanyFixture.h"

#include "BareSqliteRead.h"

namespace {

// Fills one department store in memory on first use, then times writing it to the company file in
// two ways. The store side calls Save; the bare side reads the entry table's column names,
// prepares its inserts and walks the same m_entries. Both work on the same file through the shared
// World, and the bare side empties the two tables first, so its result does not depend on what ran
// before.
constexpr int kDepartments = 100;
constexpr int kAccounts = 300;

struct World {
    QTemporaryDir dir;
    QString base;
    CBumonStore *store = nullptr;
    World()
    {
        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        store = new CBumonStore(base, 2);
        // The root counts as one of the departments: it gets 99 children, coded 1 to 99, and the
        // entry loop below uses code 0 for its accounts.
        auto root = std::make_unique<CBumonData>();
        root->name = QStringLiteral("全社");
        for (int d = 1; d < kDepartments; ++d) {
            auto c = std::make_unique<CBumonData>();
            c->code = d;
            c->name = QStringLiteral("部門%1").arg(d);
            root->children.push_back(std::move(c));
        }
        store->m_list.push_back(std::move(root));
        for (int d = 0; d < kDepartments; ++d)
            for (int a = 0; a < kAccounts; ++a) {
                BumonKamokuRecord r;
                r.accountCode = 100 + a;
                r.bumonCode = d;
                r.bumonName = QStringLiteral("部門%1").arg(d);
                r.opening = a;
                r.amounts[0][2] = d;
                store->m_entries[CBumonStore::EntryKey(d, r.accountCode)] = r;
            }
    }
};

World &world()
{
    // Built on the first call, which both benchmarks make before their timed loop.
    static World w;
    return w;
}

void BM_StoreSave(benchmark::State &state)
{
    World &w = world();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.store->Save());
}

void BM_BareSqlite(benchmark::State &state)
{
    World &w = world();
    const QByteArray file = (w.base + QStringLiteral(".ma1")).toUtf8();
    // The program's flags: the store's connection takes no mutex.
    sqlite3 *db = BareOpen(file, false);
    QString cols;
    QString marks;
    {
        sqlite3_stmt *info = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA table_info(\"部門勘定科目\")", -1, &info, nullptr);
        int i = 0;
        while (sqlite3_step(info) == SQLITE_ROW) {
            // The first four columns are left out of the insert and keep their defaults; the names
            // after them must line up with parameters 1 to 44 bound below. Column 1 of table_info
            // is the name.
            if (i++ >= 4) {
                cols += (cols.isEmpty() ? "" : ",") + QStringLiteral("\"%1\"").arg(
                            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 1))));
                marks += marks.isEmpty() ? "?" : ",?";
            }
        }
        sqlite3_finalize(info);
    }
    const QByteArray insertEntry = QStringLiteral("INSERT INTO \"部門勘定科目\" (%1) VALUES (%2)").arg(cols, marks).toUtf8();
    for (auto _ : state) {
        // One transaction covers the deletes and all inserts; without it SQLite would commit after
        // each statement.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM \"部門名\"", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM \"部門勘定科目\"", nullptr, nullptr, nullptr);
        sqlite3_stmt *dept = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO \"部門名\" VALUES (?,?,?,?,?)", -1, &dept, nullptr);
        for (int d = 0; d < kDepartments; ++d) {
            const QByteArray name = QStringLiteral("部門%1").arg(d).toUtf8();
            sqlite3_bind_int(dept, 1, d);
            // SQLITE_TRANSIENT makes SQLite copy the text, as the byte array ends with this pass.
            sqlite3_bind_text(dept, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(dept, 3, 0);
            sqlite3_bind_int(dept, 4, 0);
            // Fifth value: 99 children for the root, 0 for the others.
            sqlite3_bind_int(dept, 5, d == 0 ? kDepartments - 1 : 0);
            sqlite3_step(dept);
            sqlite3_reset(dept);
        }
        sqlite3_finalize(dept);
        sqlite3_stmt *entry = nullptr;
        sqlite3_prepare_v2(db, insertEntry.constData(), -1, &entry, nullptr);
        for (const auto &[key, r] : w.store->m_entries) {
            // The account code is bound as text, unlike the department code.
            const QByteArray account = QByteArray::number(r.accountCode);
            const QByteArray name = r.bumonName.toUtf8();
            sqlite3_bind_text(entry, 1, account.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(entry, 2, r.bumonCode);
            sqlite3_bind_text(entry, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(entry, 4, r.opening);
            // Thirteen groups of three fill parameters 5 to 43: p = 0, k = 2 lands on 7 and p =
            // 12, k = 2 on 43, leaving 44 for the last column.
            for (int p = 0; p < 13; ++p)
                for (int k = 0; k < 3; ++k)
                    sqlite3_bind_double(entry, 5 + 3 * p + k, r.amounts[size_t(p)][size_t(k)]);
            sqlite3_bind_int(entry, 44, r.businessClass);
            sqlite3_step(entry);
            sqlite3_reset(entry);
        }
        sqlite3_finalize(entry);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
