// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the year-end balance check over a register of 10,000 assets and a
// journal of 20,000 lines (register, attributes, settings, the trial-balance
// aggregation and the list) against bare SQLite reading the same asset,
// journal and account rows, in the same run.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "company/CompanySession.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "framework/TVRBaseFrm.h"
#include "ledger/SiwakeSetteiData.h"
#include "ledgerscreens/TVRZandakakakunin.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "BareSqliteRead.h"
#include "BenchApplication.h"

namespace {

constexpr int kAssets = 10000;
constexpr int kLines = 20000;
// The constructor picks the class from the code: 171 to 174 get 1, 181 and 182 get 0, and 191 gets
// 2. A new code must fall in the right range.
constexpr int kAccounts[] = {171, 172, 173, 174, 181, 182, 191};
// Not in kAccounts, so no asset is booked to it; the settings rows refer to it instead.
constexpr int kAccum = 179;

QApplication *App()
{
    return BenchApplication("zandaka_kakunin_bench");
}

struct Company {
    QTemporaryDir dir;
    QString base;

    // The order matters: accounts and journal go in through a connection of their own, which is
    // closed before the session opens the file. Attributes, assets and settings are saved after
    // that. Nothing here closes the session again, because the screen being measured works on the
    // open company.
    Company()
    {
        ResetSession();
        SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) { return DefaultMessageBoxReply(flags); });
        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            for (int code : kAccounts)
                AddAccount(db, code, QStringLiteral("資産科目%1").arg(code));
            AddAccount(db, kAccum, QStringLiteral("減価償却累計額"), 0, 0, 1);
            DaoTransaction trans(db);
            // Each row carries two account codes with the same amount, so it balances: s = 9 puts
            // 1009.0 on both account 173 and account 111.
            for (int s = 0; s < kLines / 2; ++s)
                db.Execute(QStringLiteral("INSERT INTO [Data] ([日付],[SiwakeKubun],[KanjouCode1],[KanjouCode2],"
                                          "[Kingaku1],[Kingaku2]) VALUES (?,0,?,111,?,?)"),
                           {20240401 + (s % 12) * 100 + s % 28, kAccounts[s % 7], 1000.0 + s, 1000.0 + s});
            trans.commit();
            db.Close();
        }
        AppData().m_nEndBackupFlag = 0;
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        OpenCompanyFile(0);

        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        // Drops whatever was loaded, so that exactly the seven accounts below are saved.
        attrs.RemoveAll();
        for (int code : kAccounts)
            attrs.AddNew(code, code < 180 ? 1 : code < 190 ? 0 : 2, 0, 1, 10, 5, 1);
        attrs.Save();

        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        const int methods[] = {1, 2, 3, 4, 5, 6, 9, 10};
        // Seven accounts and eight methods share no factor, so every pairing turns up within 56
        // assets: i = 10 gets account 174 with method 3.
        for (int i = 0; i < kAssets; ++i) {
            CSisanData *a = list.AddNewWithFreeSeq();
            a->SetInt(SF_SISAN_CODE, i + 1);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i));
            a->SetInt(SF_KANJOU_KAMOKU, kAccounts[i % 7]);
            a->SetInt(SF_SYUTOKU_DATE, 20200401);
            a->SetInt(SF_KYOUYOU_DATE, 20200401);
            a->SetInt(SF_SUURYOU, 1);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, methods[i % 8]);
            // Stored directly, as no recalculation runs here; the amounts go from 10000 up to
            // 19999.
            a->SetAmount(SF_KIMATSU_BOKA, 10000.0 + i);
        }
        list.Save();

        CSiwakeSetteiData siwake;
        siwake.Load(base);
        siwake.IncSyoukyakuHouhou = 1;
        // The loaded rows are replaced by one per asset account, all naming the same kAccum
        // account, which was added to the file above.
        siwake.rows.clear();
        for (int code : kAccounts) {
            SiwakeSetteiRow r;
            r.code = code;
            r.params[3] = kAccum;
            siwake.rows.push_back(r);
        }
        siwake.Save(base);
    }
};

// App() comes first because Qt widgets need a QApplication before they are made. The company is
// built once and never deleted, so its destructor does not run at exit.
Company &company()
{
    App();
    static Company *c = new Company;
    return *c;
}

// Times both making and deleting the screen. The company is needed only for the session it leaves
// open, so the returned reference is not used.
void BM_OpenCheck(benchmark::State &state)
{
    company();
    for (auto _ : state) {
        CTVRBaseFrm *frm = CreateZandakakakuninScreen();
        if (!frm) {
            // Returning at once leaves the timing loop, so a null screen never reaches the lines
            // below.
            state.SkipWithError("the screen did not open");
            return;
        }
        benchmark::DoNotOptimize(frm);
        delete frm;
    }
}
BENCHMARK(BM_OpenCheck)->Unit(benchmark::kMillisecond);

// The same rows read bare: the register, the journal, the accounts, the
// attributes and the settings.
void BM_BareReads(benchmark::State &state)
{
    Company &c = company();
    const QByteArray path = QFile::encodeName(c.base + QStringLiteral(".ma1"));
    // Held open for the loop: the screen reads through the company's open
    // connection.
    sqlite3 *db = BareOpen(path);
    // Only the five reads are timed, not the connecting. The rows are there to read because
    // company() has saved them before BareOpen runs.
    for (auto _ : state) {
        BareReadAll(db, "SELECT * FROM \"償却資産\"");
        BareReadAll(db, "SELECT * FROM \"Data\"");
        BareReadAll(db, "SELECT * FROM \"勘定科目\"");
        BareReadAll(db, "SELECT * FROM \"科目属性\"");
        BareReadAll(db, "SELECT * FROM \"仕訳設定_v2\"");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
