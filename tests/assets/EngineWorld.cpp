// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineWorld.h"

#include "session/AppData.h"

// Runs the depreciation engine on a chosen fiscal period by overwriting the period, entity flag
// and basic settings that AppData() shares, keeping the old values until destruction puts them
// back. addKind fills the attribute and life tables and addAsset the register; recalc hands both
// tables to the list, and rollForward replaces that list with one for the next year. Because the
// session state is shared, worlds that overlap must end in reverse order of creation.
EngineWorld::EngineWorld(int start, int end, bool kojin, int months)
    : list(std::make_unique<CSisanDataList>()), settings(AppData().kihonSettei()), m_start(start), m_end(end)
{
    CompanyInfo &info = AppData().m_companyInfo;
    m_savedSettings = settings;
    m_savedStart = info.periodStart;
    m_savedEnd = info.periodEnd;
    m_savedKojin = info.kojinFlag;
    info.kojinFlag = kojin ? 1 : 0;
    // settings is a reference, so this resets the session's own object. It has to follow the copy
    // into m_savedSettings and precede setPeriod, whose Kaikeikikan it would otherwise wipe.
    settings = CBaseSettingData();
    settings.TeiritsuTekiyou = 0; // 200% from 2012-04-01
    setPeriod(start, end, months);
    life.m_nKojin = kojin ? 1 : 0;
    list->SetTableName(CSisanDataList::kTableSisan);
}

EngineWorld::~EngineWorld()
{
    CompanyInfo &info = AppData().m_companyInfo;
    info.periodStart = m_savedStart;
    info.periodEnd = m_savedEnd;
    info.kojinFlag = uint8_t(m_savedKojin);
    settings = m_savedSettings;
}

void EngineWorld::setPeriod(int start, int end, int months)
{
    m_start = start;
    m_end = end;
    AppData().m_companyInfo.periodStart = start;
    AppData().m_companyInfo.periodEnd = end;
    settings.Kaikeikikan = months;
    life.m_nFiscalStart = start;
}

void EngineWorld::addKind(int account, int kind, int years, int method, int zanzon, int gendo, int bibou)
{
    for (int version = 0; version < CTaiyounensuuData::kVersionCount; ++version)
        life.AddItem(version, -1, kind, 1, years, QStringLiteral("種類%1").arg(kind));
    attrs.AddNew(account, 1, kind, method, zanzon, gendo, bibou);
}

// The list owns the returned record; rollForward destroys it along with the old list.
CSisanData *EngineWorld::addAsset(int account, int acquired, double cost, int quantity)
{
    CSisanData *a = list->AddNewWithFreeSeq();
    a->SetInt(SF_SISAN_CODE, list->GetFreeCode());
    a->SetText(SF_SISAN_MEI, QStringLiteral("資産"));
    a->SetInt(SF_KANJOU_KAMOKU, account);
    a->SetInt(SF_SYUTOKU_DATE, acquired);
    a->SetInt(SF_SUURYOU, quantity);
    a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
    return a;
}

bool EngineWorld::recalc(int firstField)
{
    return list->RecalcAll(&attrs, &life, firstField);
}

void EngineWorld::rollForward()
{
    const int oldStart = m_start;
    const int oldEnd = m_end;
    // Dates are yyyymmdd integers, so adding 10000 moves one year: 20240401 becomes 20250401.
    setPeriod(oldStart + 10000, oldEnd + 10000, settings.Kaikeikikan);
    auto next = std::make_unique<CSisanDataList>();
    next->SetTableName(CSisanDataList::kTableSisan);
    for (int i = 0; i < list->GetCount(); ++i) {
        CSisanData *d = next->AddNew(list->GetAt(i)->GetSeq());
        CSisanData::RollForward(list->GetAt(i), d, &attrs, &life, oldStart, oldEnd);
    }
    list = std::move(next);
}
