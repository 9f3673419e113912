// SPDX-License-Identifier: GPL-3.0-or-later
// The company the started-program tests open: one account for fixtures
// (160 工具器具備品) with depreciation attributes, and assets of it in use
// since the fiscal start, 定額法 over 5 years typed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QString>

#include "app/MainFrame.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "platform/dao/DaoDatabase.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"

struct FixtureAsset {
    int code;
    QString name;
    double cost;
};

// A company file titled `title` made current in folder, its ledger given
// account 160, and opened in the program's frame. Returns its base path.
inline QString OpenFixturesCompany(CMainFrame *frame, const QString &folder, const QString &title)
{
    const QString base = MakeCurrentCompanyFile(folder, title);
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        AddAccount(db, 160, QStringLiteral("工具器具備品"));
    }
    frame->OpenCompanyPath(base);
    return base;
}

// Account 160's attributes and the assets, calculated and saved in the
// open company; each given to adjust (the i-th, 0-based) before.
inline void AddFixtureAssets(const std::vector<FixtureAsset> &assets,
                             const std::function<void(CSisanData &, int)> &adjust = {})
{
    CKamokuAttributeList attrs;
    attrs.AddNew(160, 1, -1, 1, 10, 5, 1);
    EXPECT_TRUE(attrs.Save());
    const int start = AppData().m_companyInfo.periodStart;
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    for (const FixtureAsset &asset : assets) {
        CSisanData *a = list.AddNew(asset.code);
        a->SetInt(SF_SISAN_CODE, asset.code);
        a->SetText(SF_SISAN_MEI, asset.name);
        a->SetInt(SF_KANJOU_KAMOKU, 160);
        a->SetInt(SF_SYUTOKU_DATE, start);
        a->SetInt(SF_KYOUYOU_DATE, start);
        a->SetInt(SF_SUURYOU, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, asset.cost);
        for (int field : {SF_SYOUKYAKU_HOUHOU, SF_TAIYOUNENSUU}) {
            a->SetInt(field, field == SF_TAIYOUNENSUU ? 5 : 1);
            a->SetFieldFlag(field, 1);
        }
        if (adjust)
            adjust(*a, int(&asset - assets.data()));
    }
    CTaiyounensuuData life;
    life.m_nFiscalStart = start;
    life.m_nKojin = 0;
    life.Load();
    list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
    EXPECT_TRUE(list.Save());
}
