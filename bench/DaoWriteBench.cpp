// SPDX-License-Identifier: GPL-3.0-or-later
// Writing 10,000 rows of 243 mixed columns in one transaction: through the
// database layer's recordset, and through bare SQLite prepared statements
// binding the same values, in the same run.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>
#include <sqlite3.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "BareSqliteRead.h"

namespace {

// Both benchmarks take their columns from fields() and their values from rows(), and both of these
// follow typeOf, so table and data agree column by column. Each iteration gets a newly created
// file from freshFile while the timer is paused; the timed part starts with the transaction and
// includes its commit. The values are built before either loop starts, so their cost stays out of
// the figures.
constexpr int kRows = 10000;
constexpr int kColumns = 243;

// The default branch takes columns 4, 9, 14 and so on; even ones become double and odd ones
// boolean, so column 4 is double and column 9 boolean.
int16_t typeOf(int c)
{
    switch (c % 5) {
    case 0: return dbLong;
    case 1: return dbDouble;
    case 2: return dbText;
    case 3: return dbInteger;
    default: return c % 2 ? dbBoolean : dbDouble;
    }
}

QList<DaoFieldInfo> fields()
{
    QList<DaoFieldInfo> out;
    for (int c = 0; c < kColumns; ++c) {
        DaoFieldInfo f;
        f.name = QStringLiteral("data%1").arg(c, 3, 10, QLatin1Char('0'));
        f.type = typeOf(c);
        f.size = DaoTypeSize(f.type, 40);
        f.attributes = f.type == dbText ? dbVariableField : dbFixedField;
        out.append(f);
    }
    return out;
}

// Built on the first call and then shared. Position c in a row holds an int, a double or a
// QString, and the bare writer picks its bind call by that type, so a new kind of value here needs
// a branch there. The largest long, 9999 * 7 + 240 = 70233, fits an int.
const QList<QList<QVariant>> &rows()
{
    static const QList<QList<QVariant>> data = [] {
        QList<QList<QVariant>> out;
        for (int r = 0; r < kRows; ++r) {
            QList<QVariant> row;
            for (int c = 0; c < kColumns; ++c) {
                switch (typeOf(c)) {
                case dbLong: row.append(r * 7 + c); break;
                case dbDouble: row.append(r * 1000.0 + c); break;
                case dbText: row.append(QStringLiteral("資産%1-%2").arg(r).arg(c)); break;
                case dbInteger: row.append(c); break;
                default: row.append((r + c) % 2 ? -1 : 0); break;
                }
            }
            out.append(row);
        }
        return out;
    }();
    return data;
}

// The number n goes into the name, so each iteration of a benchmark has its own file; a leftover
// of the same name is removed before Create.
QString freshFile(QTemporaryDir &dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("bench%1.ma1").arg(n));
    QFile::remove(path);
    DaoDatabase db;
    db.Create(path);
    db.CreateTable(QStringLiteral("償却資産"), fields());
    return path;
}

void BM_RecordsetWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto &data = rows();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshFile(dir, ++n);
        DaoDatabase db;
        db.Open(path);
        state.ResumeTiming();
        DaoTransaction trans(db);
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("select * from [償却資産]"));
        for (const auto &row : data) {
            rs.AddNew();
            for (int c = 0; c < kColumns; ++c)
                rs.SetFieldValue(c, row[c]);
            rs.Update();
        }
        rs.Close();
        trans.commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BareSqliteWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto &data = rows();
    QStringList cols, marks;
    for (const DaoFieldInfo &f : fields()) {
        cols << DaoQuote(f.name);
        marks << QStringLiteral("?");
    }
    const QByteArray sql =
        QStringLiteral("INSERT INTO \"償却資産\" (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')).toUtf8();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshFile(dir, ++n);
        sqlite3 *db = BareOpen(QFile::encodeName(path), false);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        for (const auto &row : data) {
            for (int c = 0; c < kColumns; ++c) {
                const QVariant &v = row[c];
                // SQLite numbers parameters from 1, hence c + 1. Long, integer and boolean columns
                // all hold an int and take the first branch.
                if (v.typeId() == QMetaType::Int)
                    sqlite3_bind_int(st, c + 1, v.toInt());
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(st, c + 1, v.toDouble());
                else {
                    const QString s = v.toString();
                    // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes
                    // SQLite copy the text, because s is gone before the step.
                    sqlite3_bind_text16(st, c + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(st);
            // The reset lets the statement be stepped again; old bindings stay, but the next row
            // overwrites all 243.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        // The timer has to run again before the next iteration pauses it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(BM_RecordsetWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareSqliteWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
