// SPDX-License-Identifier: GPL-3.0-or-later
// A started program with a company open, for the depreciation settings
// screens: accounts 160 工具器具備品, 170 ソフトウェア, 180 車両運搬具.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <initializer_list>

#include "../../appui/AppUiTestSupport.h"

class CMainFrame;
class CKamokuAttributeList;
class CSisanDataList;
class CTaiyounensuuData;
class CTVRBaseFrm;

void Settle();
QString CompanyDbFile();
// Every row of a table, fields separated, for byte comparisons.
QByteArray TableDump(const QString &table);
QVariant QueryValue(const QString &sql);
// The folder of TAVRO_SCREENSHOT_DIR joined with name; empty when unset.
QString ShotPath(const QString &name);

struct AssetDef {
    int code, account, acquired;
    const char16_t *name;
    double cost;
    int method, years, bumon = 0;
};
// Attributes 160 有形 定額法, 170 無形 定額法; the assets given, computed
// by the engine and saved into 償却資産.
void SaveAttributesAndAssets(std::initializer_list<AssetDef> defs);
// The open company's attributes and useful-life tables, for driving the engine.
void LoadCompanyEngine(CKamokuAttributeList *attrs, CTaiyounensuuData *life);
// Departments 1 本社 (with 2 営業部 below it) and 3 工場; call before opening.
void AddDepartments(const QString &dbPath);

struct ScreenCompany {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = nullptr;

    explicit ScreenCompany(bool departments = false);
    ~ScreenCompany();
    // Triggers the command's menu action and returns the new screen frame.
    CTVRBaseFrm *open(int command);
};
