// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen over a company file whose journal holds 20,000 lines,
// in the same run as the bare work it stands on:
//  - the sundry-balance check (the SELECT the warnings pane runs at every
//    reload), against the same SELECT text prepared, bound and stepped on a
//    bare SQLite connection of the same file;
//  - a full reload of the screen (settings, memo, warnings, tabs, page,
//    buttons, then the paint into the back buffer and onto the view) with
//    its pictures already loaded, against a bare QPainter drawing the same
//    banner, page and tab pictures into an image of the screen's size.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "company/CompanySession.h"
#include "controls/Dib.h"
#include "framework/TVRBaseFrm.h"
#include "navigator/MainMenuView2.h"
#include "navigator/NaviMemo.h"
#include "navigator/NaviPanes.h"
#include "navigator/NaviWarnings.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "ScreenBenchSupport.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "BenchApplication.h"

namespace {

constexpr int kLines = 20000;
constexpr int kAccounts = 60;

QApplication *App()
{
    return BenchApplication("navigator_bench");
}

DaoFieldInfo flagField(const char *name)
{
    DaoFieldInfo f;
    f.name = QString::fromUtf8(name);
    f.type = dbInteger;
    f.size = 2;
    f.attributes = dbFixedField;
    return f;
}

// Accounts 100.. with the two tax flags (every seventh takes no tax) and the
// sundry account 999; journal lines between them, some on the sundry
// account, some with tax, some of tax class 0 carrying tax.
void fill(const QString &file)
{
    DaoDatabase db;
    db.Open(file);
    db.CreateField(QStringLiteral("勘定科目"), flagField("消費税貸"));
    db.CreateField(QStringLiteral("勘定科目"), flagField("消費税借"));
    DaoTransaction trans(db);
    for (int i = 0; i < kAccounts; ++i)
        AddAccount(db, 100 + i, QStringLiteral("科目%1").arg(i), 1, 1);
    AddAccount(db, 999, QStringLiteral("諸口"));
    db.ExecuteRaw(QStringLiteral("UPDATE \"勘定科目\" SET \"消費税貸\" = 1, \"消費税借\" = 1"));
    db.ExecuteRaw(QStringLiteral("UPDATE \"勘定科目\" SET \"消費税貸\" = 0, \"消費税借\" = 0 "
                                 "WHERE CAST(\"ｺｰﾄﾞ\" AS INTEGER) % 7 = 0"));
    db.ExecuteRaw(QStringLiteral("DELETE FROM \"Data\""));
    for (int i = 0; i < kLines; ++i) {
        const int debit = i % 13 == 0 ? 999 : 100 + i % kAccounts;
        const int credit = i % 17 == 0 ? 999 : 100 + (i * 7) % kAccounts;
        const double amount = 1000.0 + (i * 37) % 90000 + (i % 3) * 0.5;
        const double tax = i % 4 == 0 ? std::floor(amount / 10) : 0.0;
        db.ExecuteRaw(QStringLiteral("INSERT INTO \"Data\" (HedAutoNo, 日付, KanjouCode1, Kingaku1, Zei1, ZeiKubun1, "
                                     "ZeiFlag1, KasiKari1, KanjouCode2, Kingaku2, Zei2, ZeiKubun2, ZeiFlag2, KasiKari2) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 1, 0, 1)"),
                      {i / 3 + 1, 20240401 + i % 28, debit, amount, tax, i % 8 == 0 ? 0 : 1, i % 5 == 0 ? 2 : 0,
                       credit, amount + tax});
    }
    trans.commit();
}

struct Company {
    QTemporaryDir dir;
    QString base, file;

    Company()
    {
        App();
        ResetSession();
        qputenv("TAVRO_NO_NETWORK", "1");
        SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) { return DefaultMessageBoxReply(flags); });
        AppData().m_strProgramDataDir = QStringLiteral(TAVRO_BENCH_DATA_DIR "/");
        CProfile::SetProfileFile(dir.filePath(QStringLiteral("profile.ini")));
        // The news list reads a small feed kept in the folder, off the UI
        // thread as always.
        const QString feed = dir.filePath(QStringLiteral("feed.xml"));
        QFile f(feed);
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\"?><rss><channel><item><title>お知らせ</title>"
                "<pubDate>Wed, 02 Oct 2002 13:00:00 GMT</pubDate><link>https://example.com/1</link></item>"
                "</channel></rss>");
        f.close();
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("InfoFeedUrl"), feed);

        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        file = base + QStringLiteral(".ma1");
        fill(file);
        AppData().m_nEndBackupFlag = 0;
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        if (!OpenCompanyFile(0))
            qFatal("the company file did not open");
        QString error;
        SaveNaviMemo(base, QStringLiteral("月末までに固定資産の棚卸\n備品の除却を確認"), &error);
    }
};

Company &TheCompany()
{
    static Company c; // its folder goes at exit
    return c;
}

void BM_SundryCheck(benchmark::State &state)
{
    TheCompany();
    bool differs = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(differs = SundryBalanceDiffers(*g_pDaoDatabase, 999, 0));
    state.counters["differs"] = differs;
}
BENCHMARK(BM_SundryCheck)->Unit(benchmark::kMillisecond);

void BM_SundryBare(benchmark::State &state)
{
    Company &c = TheCompany();
    sqlite3 *db = nullptr;
    // Opened as the program's layer opens its connections.
    sqlite3_open_v2(QFile::encodeName(c.file).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const QByteArray sql = SundryBalanceSql(0, true).toUtf8();
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        sqlite3_bind_int(st, 1, 999);
        double debit = 0, credit = 0;
        if (sqlite3_step(st) == SQLITE_ROW) {
            debit = sqlite3_column_double(st, 0);
            credit = sqlite3_column_double(st, 1);
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(debit != credit);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SundryBare)->Unit(benchmark::kMillisecond);

CMainMenuView2 *TheView()
{
    TheCompany();
    static CTVRBaseFrm *frm = MakeShownScreen(CMainMenuFrm2::CreateScreen, 1100, 820, "the start screen");
    return qobject_cast<CMainMenuView2 *>(frm->view());
}

// What the main frame's reload does (after open, close, options), painted:
// the screen's pictures are loaded by the first reload and kept.
void BM_NavigatorReload(benchmark::State &state)
{
    CMainMenuView2 *view = TheView();
    for (auto _ : state) {
        view->OnUpdate();
        view->repaint();
    }
    state.counters["warnings"] = double(view->warnings().size());
    state.counters["buttons"] = view->buttons().count();
}
BENCHMARK(BM_NavigatorReload)->Unit(benchmark::kMillisecond);

void BM_BarePaint(benchmark::State &state)
{
    TheView();
    CDib banner, page, tabs;
    banner.LoadFile(NaviPictFile(QStringLiteral("gtopback00.sg_")));
    page.LoadFile(NaviPictFile(QStringLiteral("gmainback00.sg_")));
    tabs.LoadFile(NaviPictFile(QStringLiteral("gtopicon00.sg_")));
    QImage back(1100, 820, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&back);
        p.fillRect(back.rect(), QColor(255, 206, 144));
        p.drawImage(QPoint(0, 0), banner.Image());
        p.drawImage(QPoint(0, banner.Height()), page.Image());
        const int w = tabs.Width() / 6;
        for (int i = 0; i < 3; ++i)
            p.drawImage(QPoint(20 + 128 * i, 58), tabs.Image(), QRect(w * i, 0, w, tabs.Height()));
        p.end();
        benchmark::DoNotOptimize(back.constBits());
    }
}
BENCHMARK(BM_BarePaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
