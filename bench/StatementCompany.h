// SPDX-License-Identifier: GPL-3.0-or-later
// The company file the statement benchmarks share: 10,000 varied assets
// (three accounts: tangible, intangible, deferred; three methods,
// acquisition dates over twenty years, disposals in the period), the PDF
// printer chosen, workbooks not opened after saving, the profile kept in
// the company's folder. Made once per program, on first use.
#pragma once

#include <vector>

#include <QApplication>
#include <QTemporaryDir>

#include "company/CompanySession.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/excel/Excel.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrintJob.h"
#include "printing/PrinterDefaults.h"
#include "reports/statements/ZougenRows.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "BenchApplication.h"

namespace StatementBench {

constexpr int kAssets = 10000;
constexpr int kTools = 160, kSoftware = 170, kDeferred = 180;

inline QApplication *App(const char *programName)
{
    KeepPrintBuffersInHeap(); // as the program does at start-up
    return BenchApplication(programName);
}

struct Company {
    QTemporaryDir dir;
    QString base;

    explicit Company(const char *programName)
    {
        App(programName);
        ResetSession();
        CProfile::SetProfileFile(dir.filePath(QStringLiteral("profile.ini")));
        SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) { return DefaultMessageBoxReply(flags); });
        AppData().m_strProgramDataDir = QStringLiteral(TAVRO_BENCH_DATA_DIR "/");
        base = MakeCompanyFile(dir.path(), QStringLiteral("bench"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, kTools, QStringLiteral("工具器具備品"));
            AddAccount(db, kSoftware, QStringLiteral("ソフトウェア"));
            AddAccount(db, kDeferred, QStringLiteral("開業費"));
            db.Close();
        }
        AppData().m_nEndBackupFlag = 0;
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        if (!OpenCompanyFile(0))
            qFatal("the company file did not open");
        seed();
        GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
        CExcel::SetOpenHook([](const QString &) {});
    }

    void seed()
    {
        CTaiyounensuuData life;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = 0;
        life.Load();
        const int version = life.GetCurrentVersion();
        // The tangible account's kind one the increase/decrease detail
        // lists (a depreciable-asset kind), the other two the first kinds
        // of four to fifteen years.
        std::vector<int> kinds(1, 0);
        for (int i = 0; i < life.GetCount(version) && (kinds[0] == 0 || kinds.size() < 3); ++i) {
            const CTaiyounensuuItem *item = life.GetAt(version, i);
            if (item->GetTaiyounensuu() < 4 || item->GetTaiyounensuu() > 15)
                continue;
            if (kinds[0] == 0 && Zougen::KindGroup(item->GetCode()) >= 0)
                kinds[0] = item->GetCode();
            else if (kinds.size() < 3)
                kinds.push_back(item->GetCode());
        }
        if (kinds[0] == 0 || kinds.size() < 3)
            qFatal("no life-table kinds");
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        attrs.RemoveAll();
        attrs.AddNew(kTools, 1, kinds[0], 2, 10, 5, 1);
        attrs.AddNew(kSoftware, 0, kinds[1], 1, 0, 0, 0);
        attrs.AddNew(kDeferred, 2, kinds[2], 10, 0, 0, 0);
        attrs.Save();
        attrs.Load(nullptr);

        const int start = AppData().m_companyInfo.periodStart;
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        const int accounts[3] = {kTools, kSoftware, kDeferred};
        const int methods[3] = {2, 1, 10};
        for (int i = 0; i < kAssets; ++i) {
            const int k = i % 7 < 5 ? 0 : i % 7 == 5 ? 1 : 2; // mostly tangible
            // Codes given here: asking the list for a free one each time is
            // quadratic in the register.
            CSisanData *a = list.AddNew(i + 1);
            const int year = start / 10000 - 20 + i % 21;
            const int date = year * 10000 + (1 + i % 12) * 100 + 1 + i % 28;
            a->SetInt(SF_SISAN_CODE, (i * 7919) % 100000 + 1);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(i + 1));
            a->SetInt(SF_KANJOU_KAMOKU, accounts[k]);
            a->SetInt(SF_SYUTOKU_DATE, date);
            a->SetInt(SF_KYOUYOU_DATE, date);
            a->SetInt(SF_SUURYOU, 1 + i % 3);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 100000 + (i * 3719) % 2900000);
            a->SetInt(SF_SYURUI, kinds[size_t(k)]);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, methods[k]);
            if (k == 2)
                a->SetInt(SF_SISYUTSU_KIKAN, 5);
            if (i % 50 == 0) { // a few disposals in the period
                a->SetInt(SF_GENSYOU_RIYUU, 1 + i % 2);
                a->SetInt(SF_GENSYOU_DATE, start + 500);
            }
        }
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        list.Save();
    }
};

// The company of the program (programName: the application's name).
inline Company &TheCompany(const char *programName)
{
    static Company *c = new Company(programName);
    return *c;
}

} // namespace StatementBench
