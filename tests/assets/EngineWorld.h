// SPDX-License-Identifier: GPL-3.0-or-later
// A company session for the depreciation engine without a company file:
// the fiscal period, entity kind and basic settings of the session, account
// attributes and useful-life tables held in memory, and a register that can
// be rolled into the next fiscal year.
#pragma once

#include <memory>

#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"

// The account and useful-life kind most engine tests register under:
// 工具、器具及び備品, where a used asset may be ticked.
inline constexpr int kAccount = 160;
inline constexpr int kKind = 201070000;

class EngineWorld {
public:
    EngineWorld(int start, int end, bool kojin = false, int months = 12);
    ~EngineWorld();

    // An asset kind of the life tables (every version) with its account
    // attributes: method, 残存率, 償却可能限度残存率 and 備忘価額 per unit.
    void addKind(int account, int kind, int life, int method, int zanzon = 10, int gendo = 5, int bibou = 1);
    // A new asset of the account acquired (and put to use) on a date.
    CSisanData *addAsset(int account, int acquired, double cost, int quantity = 1);
    // Every field recomputed, as the settings command does.
    bool recalc(int firstField = 1);
    void setPeriod(int start, int end, int months = 12);
    // The register of the next fiscal year, one year later than now.
    void rollForward();

    CSisanData &asset(int index = 0) { return *list->GetAt(index); }
    int start() const { return m_start; }
    int end() const { return m_end; }

    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    std::unique_ptr<CSisanDataList> list;
    CBaseSettingData &settings;

private:
    int m_start;
    int m_end;
    CBaseSettingData m_savedSettings;
    int m_savedStart;
    int m_savedEnd;
    int m_savedKojin;
};
