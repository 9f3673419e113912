// SPDX-License-Identifier: GPL-3.0-or-later
// Command 35007 "減価償却設定": the basic settings dialog and, when the
// settings changed, the question whether every registered asset is
// recalculated with them (from field 12 on) and the register saved.
#pragma once

#include <functional>

class QWidget;
class CTVRAlertDlg;
class CTVRBaseSettingDlg;

struct BaseSettingCommandHooks {
    // Run a dialog modally and return its result; tests answer here.
    std::function<int(CTVRBaseSettingDlg &)> runSettings;
    std::function<int(CTVRAlertDlg &)> runAlert;
};

// The main frame calls it after the rights check. True when the register
// was recalculated and saved.
bool RunBaseSettingCommand(QWidget *parent, const BaseSettingCommandHooks &hooks = {});
