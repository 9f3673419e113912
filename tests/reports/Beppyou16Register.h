// SPDX-License-Identifier: GPL-3.0-or-later
// A small register for the Schedule 16 tests: an engine session with the
// kinds of every form's methods, the report over it, and readers of its
// slot texts and cells.
#pragma once

#include <algorithm>
#include <cstring>

#include <QRect>
#include <QString>

#include "AppUiTestSupport.h"
#include "EngineWorld.h"
#include "platform/sjis/Sjis.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "session/AppData.h"

namespace Beppyou16Test {

enum Method { Teigaku = 1, Teiritsu = 2, Lease = 5, Ikkatsu = 6, Syougaku = 8, Nini = 9, Kintou = 10 };

inline void setCompanyName(const QString &name)
{
    CompanyInfo &info = AppData().m_companyInfo;
    std::memset(info.companyName, 0, sizeof info.companyName);
    const QByteArray bytes = sjis::encode(name);
    std::memcpy(info.companyName, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 40)));
}

struct Register {
    EngineWorld w;
    CBeppyou16Report report{*w.list, w.attrs, w.life};
    QString savedDataDir = AppData().m_strProgramDataDir;

    explicit Register(int start = 20240401, int end = 20250331, int months = 12) : w(start, end, false, months)
    {
        TestApp(); // fonts need the application
        AppData().m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
        setCompanyName(QStringLiteral("株式会社テスト"));
        // account, kind, life, method
        w.addKind(160, 12, 10, Teigaku);
        w.addKind(165, 22, 8, Teigaku);
        w.addKind(170, 13, 10, Teiritsu);
        w.addKind(180, 14, 5, Lease);
        w.addKind(300, 15, 5, Kintou);
        w.addKind(310, 16, 5, Nini);
        w.addKind(190, 17, 3, Syougaku);
        w.addKind(200, 18, 3, Ikkatsu);
        report.accountName = [](int code, QString *name) {
            *name = QStringLiteral("科目%1").arg(code);
            return true;
        };
    }
    ~Register() { AppData().m_strProgramDataDir = savedDataDir; }

    CSisanData *add(int account, int kind, int method, int date, double cost)
    {
        CSisanData *a = w.addAsset(account, date, cost);
        a->SetInt(SF_KYOUYOU_DATE, date);
        a->SetInt(SF_SYURUI, kind);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
        if (method == Lease)
            a->SetInt(SF_LEASE_TSUKISUU, 60);
        return a;
    }
    void only(int form)
    {
        report.options.forms = {};
        report.options.forms[size_t(form)] = true;
    }
    void prepare(int form)
    {
        w.recalc();
        only(form);
        report.PreparePages();
    }
    // Text of slot k of column position c of page p of a form.
    QString slot(int form, int p, int c, int k) const
    {
        const Beppyou16FormDef &def = Beppyou16Form(form);
        return report.Texts(form).value((p * def.columns + c) * def.slotCount + k);
    }
    // Cell text as the form's cell-text function gives it on a page of the list.
    Beppyou16Cell cell(int page, int cellNo)
    {
        report.SetCurrentPage(page);
        const auto [form, formPage] = report.CurrentFormPage();
        Beppyou16Cell c;
        c.rect = QRect(0, 0, 200, 60);
        Beppyou16Form(form).cellText(report, formPage, cellNo, c);
        return c;
    }
};

} // namespace Beppyou16Test
