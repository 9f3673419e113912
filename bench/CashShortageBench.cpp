// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up shortage check over a window of a year, day by day: 50 loans,
// 20 daily and 20 weekly items, 2,000 open bills and 5,000 saved receipts
// and payments, against reading the same rows bare from SQLite.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include "cashflow/PlwProjection.h"
#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "session/TVRDatabase.h"
#include "BareSqliteRead.h"

namespace {

// Creates a temporary company file, fills the bill and PLW tables with generated rows, and times
// FindPlwShortageDate on it against plain reads of fifteen tables. The order of setup matters: the
// file is created, the PLW tables are made, fill adds the bill tables and the rows, and one
// untimed check runs before either benchmark measures. The rows are derived from loop indexes and
// a fixed day, so runs start from the same data.
constexpr int kLoans = 50;
constexpr int kDaily = 20;
constexpr int kWeekly = 20;
constexpr int kBills = 2000;
constexpr int kSavedRows = 5000;
const QDate kToday(2025, 4, 1);

void createSuiteBillTables(DaoDatabase &db)
{
    const QString bill = QStringLiteral(
        "(AutoNo integer, Kaisyuubi integer, Syurui smallint, No text, Kingaku double, Teisyutubi integer, "
        "AiteKanjouCode smallint, AiteHojoCode smallint, Furidasinin text, Kijitu integer, GinkouCode smallint, "
        "SiharaiBasyo1 text, SiharaiBasyo2 text, SaimusyaName text, SaimusyaAdd text, HikiukeName text, "
        "HikiukeAdd text, Tekiyou text, YuutuuCheck smallint, Bumon smallint, Bikou text)");
    const QString outcome = QStringLiteral(
        "(AutoNo integer, nFlag smallint, Date integer, JumpDate integer, JumpNo text, WariGinkouCode smallint, "
        "WariWaribukiryou double, WariInsidai double, UraKanjouCode smallint, UraHojoCode smallint, UraName text, "
        "nSiwakeFlag smallint)");
    // Two names with two tables apiece: the bills and their outcomes, which fill leaves empty.
    for (const char *t : {"受取", "支払"}) {
        db.ExecuteRaw(QStringLiteral("create table [手形-%1] ").arg(QString::fromUtf8(t)) + bill);
        db.ExecuteRaw(QStringLiteral("create table [手形-%1顛末] ").arg(QString::fromUtf8(t)) + outcome);
    }
}

void fill(const QString &file)
{
    DaoDatabase db;
    db.Open(file, false, false, CompanyConnectString());
    createSuiteBillTables(db);
    // Groups the writes below into one transaction; committing thousands of rows singly would make
    // the setup far slower.
    DaoTransaction trans(db);
    // A minimum no day reaches: every row of the window is looked at.
    db.ExecuteRaw(QStringLiteral("update PLW設定 set AlertFlag=1, AlertMinimum=-1e15, AlertPeriod=12, "
                                 "ImportFromTegata=1, StartYear=2025, StartMonth=1, StartDay=1, StartZandaka=50000000"));
    // The remainders spread the dates over the year: i = 30 is borrowed on 3 July 2024 and repaid
    // from month 7 on day 31. At 100,000 a payment, 6,000,000 takes 60 payments.
    for (int i = 0; i < kLoans; ++i)
        db.Execute(QStringLiteral("insert into PLW借入金 (UID, 借入先, 借入金額, 借入年, 借入月, 借入日, 返済開始年, "
                                  "返済開始月, 返済日, 返済方法, 初回, ２回目, 利息支払方法, 利息計算方法, "
                                  "初回利息両端, 利息日数決定, 最終更新) values (?, ?, 6000000, 2024, ?, ?, 2024, ?, ?, 0, "
                                  "100000, 100000, 1, ?, 0, 0, 1)"),
                   {i + 1, QStringLiteral("銀行%1").arg(i), i % 12 + 1, i % 28 + 1, i % 12 + 1, i % 31 + 1, i % 2});
    // 1.5 % a year, 2 % from 2025 for every other loan.
    for (int i = 0; i < kLoans; ++i) {
        // Rates are in thousandths of a percent. Odd UIDs hold the first rate and even ones the
        // second, so they never collide: i = 3 writes 7 and 8 for loan 4, i = 2 writes just 5.
        db.Execute(QStringLiteral("insert into PLW借入金利息 (UID, 借入金UID, 年, 月, 日, 利率) values (?, ?, 2024, 1, 1, 1500)"),
                   {2 * i + 1, i + 1});
        if (i % 2)
            db.Execute(QStringLiteral("insert into PLW借入金利息 (UID, 借入金UID, 年, 月, 日, 利率) "
                                      "values (?, ?, 2025, 1, 1, 2000)"),
                       {2 * i + 2, i + 1});
    }
    for (int i = 0; i < kDaily + kWeekly; ++i) {
        const bool daily = i < kDaily;
        // A weekly item carries its weekday as one bit: i = 25 gives 1 << 4 = 16. Daily items
        // store 0 there.
        db.Execute(QStringLiteral("insert into PLW継続 (UID, 種別, 週引数, 月引数数, 月引数０, 開始年, 開始月, 開始日, "
                                  "終了日付, 科目UID, 金額, 摘要, 最終更新) values (?, ?, ?, 0, 0, 2025, 1, 1, 0, ?, ?, ?, 1)"),
                   {i + 1, daily ? 0 : 1, daily ? 0 : 1 << (i % 7), i % 2 ? 11 : 1, 1000.0 * (i + 1),
                    QStringLiteral("継続%1").arg(i)});
    }
    for (int i = 0; i < kBills; ++i) {
        // Due days run from 1 April 2025 to 31 March 2026 and then start over, giving five or six
        // bills a day.
        const QDate due = kToday.addDays(i % 365);
        const int dueDate = due.year() * 10000 + due.month() * 100 + due.day();
        db.Execute(QStringLiteral("insert into [手形-%1] (AutoNo, Kaisyuubi, No, Kingaku, Kijitu, Furidasinin, Bikou) "
                                  "values (?, 20250101, ?, ?, ?, '取引先', '手形')")
                       .arg(i % 2 ? QStringLiteral("支払") : QStringLiteral("受取")),
                   {i + 1, QStringLiteral("B-%1").arg(i), 10000.0 + i, dueDate});
    }
    // Saved rows: most stand on their own (kind 200), every fifth replaces
    // a day of a daily item.
    for (int i = 0; i < kSavedRows; ++i) {
        const QDate d = kToday.addDays(i % 365);
        const bool replaces = i % 5 == 0;
        // Packs the date into one number with month and day counted from zero, which is where 32 =
        // 31 + 1 comes from: 1 April 2025 gives 24304 * 31 + 1 - 32 = 753393.
        const int sub = (d.year() * 12 + d.month()) * 31 + d.day() - 32;
        // A replacing row has kind 103, the UID of a daily item and the day number; the others
        // have kind 200 and zeros. Since i is a multiple of 5 when replacing, i % 20 + 1 gives
        // UIDs 1, 6, 11 and 16.
        db.Execute(QStringLiteral("insert into PLW入出金 (UID, 年, 月, 日, 科目UID, 摘要, 金額I, 金額O, 金額Z, 種別, "
                                  "種別識別子0, 種別識別子1, チェック, 保存最終更新0, 保存最終更新1) "
                                  "values (?, ?, ?, ?, 13, '入出金', ?, ?, 0, ?, ?, ?, 0, 1, 0)"),
                   {i + 1, d.year(), d.month(), d.day(), i % 2 ? 0.0 : 5000.0, i % 2 ? 5000.0 : 0.0,
                    replaces ? 103 : 200, replaces ? i % kDaily + 1 : 0, replaces ? sub : 0});
    }
    trans.commit();
}

struct Company {
    QTemporaryDir dir;
    QString file;
    Company()
    {
        // Answers message boxes with their default reply, so nothing waits for a user during the
        // run.
        SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) { return DefaultMessageBoxReply(flags); });
        const QString base = dir.path() + QStringLiteral("/資金繰り");
        file = base + QStringLiteral(".ma1");
        {
            DaoDatabase db;
            db.Create(file, CompanyConnectString());
        }
        RecreatePlwTables(base, kToday);
        fill(file);
        int y, m, d;
        FindPlwShortageDate(&y, &m, &d, file, kToday); // the first run copies the bills
    }
};

Company &company()
{
    static Company c;
    return c;
}

void BM_ShortageCheckYear(benchmark::State &state)
{
    Company &c = company();
    for (auto _ : state) {
        int y = 0, m = 0, d = 0;
        benchmark::DoNotOptimize(FindPlwShortageDate(&y, &m, &d, c.file, kToday));
    }
}
BENCHMARK(BM_ShortageCheckYear)->Unit(benchmark::kMillisecond);

// The rows the check reads, read bare.
void BM_BareReads(benchmark::State &state)
{
    Company &c = company();
    const QByteArray path = QFile::encodeName(c.file);
    for (auto _ : state) {
        // Opened at each round: the check opens the file it is given.
        sqlite3 *db = BareOpen(path);
        // The names need quoting because some contain a hyphen. The temporary string lives until
        // BareReadAll returns.
        for (const char *t : {"PLW設定", "PLW科目", "PLW計科目", "PLW科目設定", "PLW借入金詳細修正", "PLW借入金",
                              "PLW借入金利息", "PLW継続", "PLW入出金", "手形-受取", "手形-受取顛末", "手形-支払",
                              "手形-支払顛末", "PLW手形", "PLW手形顛末"})
            BareReadAll(db, (std::string("SELECT * FROM \"") + t + "\"").c_str());
        sqlite3_close(db);
    }
}
BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
