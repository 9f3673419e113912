// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up warning that the projected cash balance falls to or below
// the alert minimum (警告, 7016). Its check box switches the alert off at
// once, in the settings row of the open company.
#pragma once

#include "cashflow/PlwSettei.h"
#include "framework/MDialog.h"

class CAlertDlg : public CMDialog {
    Q_OBJECT
public:
    explicit CAlertDlg(QWidget *parent = nullptr);
    ~CAlertDlg() override;

private:
    void OnDontShowAgain();
    void OnYes();

    CPLWSettei m_settei;
};
