// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing a current company file as the session (every check
// and upgrade step, caches, posting) against opening the same SQLite file
// bare and reading its asset and journal rows: each alone, and both in
// turn within each iteration (the same-run ratio, both under one load).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"

#include "support/CompanyFixture.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "company/CompanySession.h"
#include "AgainstBareLoop.h"
#include "BareSqliteRead.h"

namespace {

constexpr int kAssets = 10000;
// Journal lines come in pairs, so fill writes half this many entries: 10,000 DataHed rows for
// 20,000 Data rows.
constexpr int kLines = 20000;

// Adds the register and the journal while no session has the file open. The inserts into 償却資産 and
// DataHed name no columns, so SQLite needs exactly as many values as the table has columns, 139
// and 53, given in column order.
void fill(const QString &base)
{
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"));
    if (!db.TableExists(QStringLiteral("償却資産"))) {
        QList<DaoFieldInfo> fields;
        for (int i = 0; i < 139; ++i) {
            DaoFieldInfo f;
            // The index is padded to three digits, so column 7 is named data007. Column 2 is the
            // one text column, and the value loop below must make the same exception.
            f.name = QStringLiteral("data%1").arg(i, 3, 10, QLatin1Char('0'));
            f.type = i == 2 ? dbText : dbDouble;
            f.size = i == 2 ? 100 : 8;
            fields << f;
        }
        db.CreateTable(QStringLiteral("償却資産"), fields);
    }
    // One transaction spans all 40,000 inserts; without it SQLite would commit each insert on its
    // own, which is far slower.
    DaoTransaction trans(db);
    QStringList marks;
    for (int i = 0; i < 139; ++i)
        marks << QStringLiteral("?");
    const QString insertAsset = QStringLiteral("INSERT INTO [償却資産] VALUES (%1)").arg(marks.join(u','));
    for (int a = 0; a < kAssets; ++a) {
        QVariantList v;
        // The numbers vary by row and column: asset 2 gets 25.0 in column 5, and the text 資産2 in
        // column 2.
        for (int i = 0; i < 139; ++i)
            v << (i == 2 ? QVariant(QStringLiteral("資産%1").arg(a)) : QVariant(double(a * 10 + i)));
        db.Execute(insertAsset, v);
    }
    for (int s = 0; s < kLines / 2; ++s) {
        // These are the first 11 of the 53 values. The day stays within 1 to 28, and 1000.0 is the
        // sum of the entry's two lines of 500.0.
        QVariantList hed{s + 1, 20240401 + (s % 28), s + 1, 0, 0, 0, 0, 1000.0, 1000.0, 0, 0};
        // The first two slots hold the AutoNo of the entry's own lines, the other 40 hold -1.
        // Entry s = 3 gets 7 and 8, the numbers its lines are inserted with below under HedAutoNo
        // 4, so both formulas must change together.
        for (int i = 0; i < 42; ++i)
            hed << (i < 2 ? 2 * s + 1 + i : -1);
        QStringList m;
        for (int i = 0; i < hed.size(); ++i)
            m << QStringLiteral("?");
        db.Execute(QStringLiteral("INSERT INTO [DataHed] VALUES (%1)").arg(m.join(u',')), hed);
        for (int l = 0; l < 2; ++l)
            db.Execute(QStringLiteral("INSERT INTO [Data] ([AutoNo],[HedAutoNo],[日付],[Code],[KanjouCode1],"
                                      "[KanjouName1],[Kingaku1],[KanjouCode2],[KanjouName2],[Kingaku2],[Bikou]) "
                                      "VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                       {2 * s + 1 + l, s + 1, 20240401 + (s % 28), s + 1, 712, QStringLiteral("消耗品費"), 500.0,
                        111, QStringLiteral("現金"), 500.0, QStringLiteral("摘要%1").arg(s)});
    }
    trans.commit();
}

struct Company {
    QTemporaryDir dir;
    QString base;
    Company()
    {
        ResetSession();
        SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) { return DefaultMessageBoxReply(flags); });
        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        fill(base);
        AppData().m_nEndBackupFlag = 0;
        open(); // the first open brings the file up to date
        CloseCompanyFile();
    }
    // Both paths are set first, since the two calls after them are given no path. A result of 0
    // counts as failure.
    int open()
    {
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        return OpenCompanyFile(0);
    }
};

// Built on the first call, which each benchmark makes ahead of its loop, so making and filling the
// file is not timed.
Company &company()
{
    static Company c;
    return c;
}

void BM_SessionOpenClose(benchmark::State &state)
{
    Company &c = company();
    for (auto _ : state) {
        if (!c.open())
            state.SkipWithError("open failed");
        CloseCompanyFile();
    }
}
BENCHMARK(BM_SessionOpenClose)->Unit(benchmark::kMillisecond);

// Connects and disconnects on each call, so the bare side also pays for opening the file.
void bareReads(const QByteArray &path)
{
    sqlite3 *db = BareOpen(path);
    BareReadAll(db, "SELECT * FROM \"償却資産\"");
    BareReadAll(db, "SELECT * FROM \"Data\"");
    sqlite3_close(db);
}

void BM_BareReads(benchmark::State &state)
{
    Company &c = company();
    const QByteArray path = QFile::encodeName(c.base + QStringLiteral(".ma1"));
    for (auto _ : state)
        bareReads(path);
}
BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond);

void BM_SessionOpenCloseAgainstBare(benchmark::State &state)
{
    Company &c = company();
    const QByteArray path = QFile::encodeName(c.base + QStringLiteral(".ma1"));
    // Set inside the loop but reported once after it.
    bool failed = false;
    AgainstBareLoop(
        state,
        [&] {
            if (!c.open())
                failed = true;
            CloseCompanyFile();
        },
        [&] { bareReads(path); });
    if (failed)
        state.SkipWithError("open failed");
}
BENCHMARK(BM_SessionOpenCloseAgainstBare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
