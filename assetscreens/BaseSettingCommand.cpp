// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/BaseSettingCommand.h"

#include "session/AppData.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"

namespace {

// Every asset recomputed with the new settings and saved in one
// transaction. Without the account attributes or the useful-life tables
// the formulas would clear every method and life: nothing is then touched.
bool recalcRegister()
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    if (!list.Load())
        return false;
    CKamokuAttributeList attributes;
    if (!attributes.Load(nullptr))
        return false;
    CTaiyounensuuData life;
    life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
    life.m_nKojin = AppData().m_companyInfo.kojinFlag != 0 ? 1 : 0;
    if (!life.Load())
        return false;
    list.RecalcAll(&attributes, &life, 12);
    return list.Save();
}

} // namespace

bool RunBaseSettingCommand(QWidget *parent, const BaseSettingCommandHooks &hooks)
{
    CBaseSettingData before;
    before.Read();
    CBaseSettingData &settings = AppData().kihonSettei();
    {
        CTVRBaseSettingDlg dlg(settings, parent);
        const int result = hooks.runSettings ? hooks.runSettings(dlg) : dlg.exec();
        if (result != QDialog::Accepted || settings.Compare(before) == 0)
            return false;
    }
    CTVRAlertDlg alert(parent);
    if ((hooks.runAlert ? hooks.runAlert(alert) : alert.exec()) != 1)
        return false;
    if (settings.KaikeikikanOWF == 0 && !settings.ResetPeriodAndSave())
        return false;
    return recalcRegister();
}
