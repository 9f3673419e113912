// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/BaseSettingCommand.h"

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/MethodFamily.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "platform/dao/DaoLoadCheck.h"

namespace {

// The new settings, and with recalc every asset recomputed with them (from
// field 12 on) and the register saved, in one transaction of the company
// file: a failure anywhere leaves the settings and the register as they
// were. Without the account attributes or the useful-life tables the
// formulas would clear every method and life: nothing is then touched.
bool writeSettings(CBaseSettingData &settings, bool recalc)
{
    CKamokuAttributeList attributes;
    CTaiyounensuuData life;
    if (recalc) {
        if (!attributes.Load(nullptr))
            return false;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = AppData().m_companyInfo.kojinFlag != 0 ? 1 : 0;
        if (!life.Load()) {
            TvrMessageBox(QStringLiteral("耐用年数表を読み込めないため、再計算できませんでした。\n設定は変更前のままです。"),
                          QString(), MB_OK | MB_ICONERROR);
            return false;
        }
    }
    std::vector<MethodFamilyChange> changes;
    try {
        // Every load and save below runs on this connection of the file
        // (one per file and process), inside this transaction.
        DaoDatabase db;
        db.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, false, CompanyConnectString(), DaoPath::Chosen);
        DaoTransaction transaction(db);
        if (!settings.Write())
            return false;
        if (recalc) {
            if (settings.KaikeikikanOWF == 0 && !settings.ResetPeriodAndSave())
                return false;
            CSisanDataList list;
            list.SetTableName(CSisanDataList::kTableSisan);
            if (!list.Load())
                return false;
            changes = FindMethodFamilyChanges(list, &attributes, &life);
            list.RecalcAll(&attributes, &life, 12);
            RecalcMethodFamilyChanges(list, changes, &attributes, &life);
            if (!list.Save())
                return false;
        }
        transaction.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    TellMethodFamilyChanges(changes, true);
    return true;
}

} // namespace

bool RunBaseSettingCommand(QWidget *parent, const BaseSettingCommandHooks &hooks)
{
    CBaseSettingData before;
    {
        // Settings that could not be read are not shown for changing: what
        // was changed would be compared with nothing.
        DaoScreenLoad screenLoad(CompanyFileName(QString()));
        before.Read();
        if (!screenLoad.TellScreen(QStringLiteral("減価償却設定")))
            return false;
    }
    CBaseSettingData &settings = AppData().kihonSettei();
    const CBaseSettingData previous = settings;
    {
        CTVRBaseSettingDlg dlg(settings, parent);
        dlg.SetWritesOnConfirm(false);
        const int result = hooks.runSettings ? hooks.runSettings(dlg) : dlg.exec();
        if (result != QDialog::Accepted)
            return false;
    }
    bool recalc = false;
    if (settings.Compare(before) != 0) {
        CTVRAlertDlg alert(parent);
        recalc = (hooks.runAlert ? hooks.runAlert(alert) : alert.exec()) == 1;
    }
    // Without the recalculation the new settings are stored alone and the
    // assets keep their figures.
    if (!writeSettings(settings, recalc)) {
        settings = previous;
        return false;
    }
    return recalc;
}
