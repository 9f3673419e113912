// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 632 "減価償却基本設定": the open company's depreciation basic
// settings (rounding, consumption-tax method, months of the period, the 200%
// declining-balance start date and the past periods). Confirming stores
// them into the session's settings and writes them to the company file.
#pragma once

#include <memory>

#include "framework/MDialog.h"

class CBaseSettingData;

class CTVRBaseSettingDlg : public CMDialog {
    Q_OBJECT
public:
    static constexpr int kId = 632;
    // Ids of the controls of the past periods (no ids in the template):
    // row k (0 前期 … 4 前５期), part p (0 era, 1 era name, 2 year, 3 month,
    // 4 day), start s = 0 or end s = 1.
    static int PastPeriodControlId(int row, int end, int part) { return 7300 + row * 20 + end * 10 + part; }

    // settings: the session's settings, read and written directly.
    explicit CTVRBaseSettingDlg(CBaseSettingData &settings, QWidget *parent = nullptr);
    ~CTVRBaseSettingDlg() override;

    // "登録終了" (F12): checks, stores and writes; stays open on a refusal.
    void OnOK();
    // Off: "登録終了" stores the settings without writing them, for a caller
    // that writes them together with what follows from them.
    void SetWritesOnConfirm(bool writes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
