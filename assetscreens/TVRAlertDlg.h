// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 648: after the depreciation basic settings changed, asks whether
// the registered assets are recalculated. Ends with 1 for "再計算を行う" and
// 0 for "再計算を行わない", Escape or closing; Enter presses the default
// button "再計算を行わない".
#pragma once

#include "framework/MDialog.h"

class CTVRAlertDlg : public CMDialog {
    Q_OBJECT
public:
    static constexpr int kId = 648;
    static constexpr int kIdNoRecalc = 1095;
    static constexpr int kIdRecalc = 6061;

    explicit CTVRAlertDlg(QWidget *parent = nullptr);
    ~CTVRAlertDlg() override;
};
