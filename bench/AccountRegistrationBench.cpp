// SPDX-License-Identifier: GPL-3.0-or-later
// 登録 of the account items editor: 20 code changes and 20 name changes
// carried into a journal of 20,000 lines, the assets and their attributes,
// with the master, break-even list and cash-flow mapping saved, all in one
// transaction on the session's connection; against the same UPDATE
// statements run bare through SQLite in one transaction, in the same run.
// Each iteration registers the changes back and forth.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "accounts/BunsekiBunkitenList.h"
#include "accounts/CfData.h"
#include "accounts/TAAccountEdit.h"
#include "accounts/TARegistration.h"
#include "accounts/TATreeNode.h"
#include "company/CompanySession.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "BareSqliteRead.h"

namespace {

constexpr int kLines = 20000;
constexpr int kChanges = 20;
constexpr int kFirstCoded = 500;  // 500-519 ↔ 600-619
constexpr int kFirstNamed = 700;  // 700-719 take one name or the other
constexpr int kOffset = 100;

// The two variants differ for every code, so switching between them changes the stored text each
// time.
QString NameOf(int code, bool second)
{
    return QStringLiteral("%1科目%2").arg(second ? QStringLiteral("新") : QStringLiteral("旧")).arg(code);
}

// The seeded company file together with the master, tree and lists built from it. The flag forth
// says which codes the master currently holds, so it has to change with every set of edits.
struct Company {
    QTemporaryDir dir;
    QString base;
    CTATreeNode root;
    CCfData cashFlow;
    CBunsekiBunkitenList breakEven;
    bool forth = true; // the next registration moves 500… to 600…

    Company()
    {
        ResetSession();
        // Answers every prompt with yes, so that no message box can halt the run.
        SetMessageBoxHandler([](const QString &, const QString &, unsigned) { return IDYES; });
        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        {
            // The file is filled over a connection of its own, which is closed before the session
            // opens the same file below.
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            for (int i = 0; i < kChanges; ++i) {
                AddAccount(db, kFirstCoded + i, QStringLiteral("科目%1").arg(kFirstCoded + i));
                AddAccount(db, kFirstNamed + i, NameOf(kFirstNamed + i, false));
            }
            // One transaction around all the inserts saves a commit for each line.
            DaoTransaction trans(db);
            // Each pass writes two lines. Every line carries one of the codes that move, so each
            // of the 20 codes is found in 1,000 lines; the renamed accounts appear only in the
            // first kind of line, 500 lines each.
            for (int s = 0; s < kLines / 2; ++s) {
                const int coded = kFirstCoded + s % kChanges;
                const int named = kFirstNamed + s % kChanges;
                // Even passes put the renamed account on side 1 and the moving code on side 2, odd
                // passes the reverse: pass 0 gives 700 and 500, pass 1 gives 501 and 701. Both
                // sides of the journal therefore have rows to update.
                db.Execute(QStringLiteral("INSERT INTO [Data] ([日付],[SiwakeKubun],[KanjouCode1],[KanjouName1],"
                                          "[KanjouCode2],[KanjouName2],[Kingaku1],[Kingaku2]) VALUES (?,0,?,?,?,?,?,?)"),
                           {20240401 + s % 28, s % 2 ? coded : named, QStringLiteral("x"), s % 2 ? named : coded,
                            QStringLiteral("y"), 1000.0 + s, 1000.0 + s});
                db.Execute(QStringLiteral("INSERT INTO [Data] ([日付],[SiwakeKubun],[KanjouCode1],[KanjouCode2],"
                                          "[Kingaku1],[Kingaku2]) VALUES (?,0,111,?,?,?)"),
                           {20240401 + s % 28, coded, 500.0, 500.0});
            }
            trans.commit();
            db.Close();
        }
        AppData().m_nEndBackupFlag = 0;
        AppData().m_strDataPath = base;
        // The paths are set before the session opens the file, and the master is loaded before the
        // break-even list and the tree, which are both built from it.
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        OpenCompanyFile(0);
        AppData().kanjouMas().Load();
        cashFlow.Load();
        breakEven.Rebuild(AppData().kanjouMas());
        root.Build(&AppData().kanjouMas(), &cashFlow, &breakEven);
    }

    // The editor's changes of one direction: codes moved, names typed.
    void edit(TAPendingChanges *pending)
    {
        CKanjouMas &master = AppData().kanjouMas();
        for (int i = 0; i < kChanges; ++i) {
            const int from = kFirstCoded + i + (forth ? 0 : kOffset);
            const int to = kFirstCoded + i + (forth ? kOffset : 0);
            master.FindKamoku(from)->codeText = QString::number(to);
            pending->RecordCode(from, to);
            const int named = kFirstNamed + i;
            master.FindKamoku(named)->name = NameOf(named, forth);
            pending->RecordName(named, NameOf(named, forth));
        }
        forth = !forth;
    }
};

Company &company()
{
    // The application keeps references to these arguments, so they are static, and it is created
    // before the company is set up. Neither object is deleted.
    static int argc = 1;
    static char name[] = "account_registration_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    benchmark::DoNotOptimize(app);
    static Company *c = new Company;
    return *c;
}

void BM_Register(benchmark::State &state)
{
    Company &c = company();
    for (auto _ : state) {
        // Making the edits is kept out of the measured time; only the registration itself is
        // counted.
        state.PauseTiming();
        TAPendingChanges pending;
        c.edit(&pending);
        state.ResumeTiming();
        if (RegisterAccountChanges(&c.root, &pending) != TARegisterResult::Registered) {
            // The edits have already changed the master and turned the direction, so after a
            // failure the benchmark stops rather than going on from a state the file may not
            // share.
            state.SkipWithError("the registration failed");
            return;
        }
    }
}
BENCHMARK(BM_Register)->Unit(benchmark::kMillisecond);

void exec(sqlite3 *db, const char *sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// One column of every changed code in one CASE statement, as the
// registration writes it.
void recode(sqlite3 *db, const char *table, const char *column, bool forth)
{
    QByteArray sql = QByteArray("UPDATE \"") + table + "\" SET \"" + column + "\" = CASE \"" + column + "\"";
    QByteArray list;
    for (int i = 0; i < kChanges; ++i) {
        const int from = kFirstCoded + i + (forth ? 0 : kOffset);
        const int to = kFirstCoded + i + (forth ? kOffset : 0);
        sql += " WHEN " + QByteArray::number(from) + " THEN " + QByteArray::number(to);
        list += (list.isEmpty() ? "" : ",") + QByteArray::number(from);
    }
    sql += " END WHERE \"" + QByteArray(column) + "\" IN (" + list + ")";
    exec(db, sql.constData());
}

// The same statements bare: the CASE updates of the journal's two sides,
// the assets and their attributes, and each name bound on both sides.
void BM_BareUpdates(benchmark::State &state)
{
    Company &c = company();
    const QByteArray path = QFile::encodeName(c.base + QStringLiteral(".ma1"));
    sqlite3 *db = BareOpen(path, false);
    // Prepared once outside the loop, one statement for each side of the journal, so the timed
    // part only binds and runs them.
    sqlite3_stmt *names[2] = {};
    sqlite3_prepare_v2(db, "UPDATE \"Data\" SET \"KanjouName1\" = ? WHERE \"KanjouCode1\" = ?", -1, &names[0], nullptr);
    sqlite3_prepare_v2(db, "UPDATE \"Data\" SET \"KanjouName2\" = ? WHERE \"KanjouCode2\" = ?", -1, &names[1], nullptr);
    // Turned after every commit, so that an iteration moves back what the one before it moved and
    // always finds rows to change.
    bool forth = c.forth;
    for (auto _ : state) {
        exec(db, "BEGIN");
        recode(db, "Data", "KanjouCode1", forth);
        recode(db, "Data", "KanjouCode2", forth);
        recode(db, "償却資産", "data050", forth);
        recode(db, "過去償却資産", "data050", forth);
        recode(db, "科目属性", "Kamoku", forth);
        // Two statements for each of the 20 names make 40 updates, in the same transaction as the
        // five CASE updates.
        for (int i = 0; i < kChanges; ++i) {
            const QByteArray name = NameOf(kFirstNamed + i, forth).toUtf8();
            for (sqlite3_stmt *st : names) {
                // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does
                // not depend on the lifetime of the local byte array.
                sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 2, kFirstNamed + i);
                sqlite3_step(st);
                // A statement that has been stepped must be reset before new values can be bound
                // to it.
                sqlite3_reset(st);
            }
        }
        exec(db, "COMMIT");
        forth = !forth;
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so these
    // go first.
    for (sqlite3_stmt *st : names)
        sqlite3_finalize(st);
    sqlite3_close(db);
}
BENCHMARK(BM_BareUpdates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
