// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 506 "除売却": the reason, date, quantity and amount of a decrease
// of the asset open in the asset dialog, for the whole asset or a part.
// The asset dialog fills the exchange fields, runs it and reads them back
// after Accepted; the dialog touches no asset data. Enter never closes it:
// OK is button 4, not the default one.
#pragma once

#include "assetdialog/SisanJobaikyaku.h"
#include "framework/MDialog.h"

class CDateCtrl;
class CTVREditEx;
class QComboBox;
class QLabel;
class QRadioButton;

class CTVRSisanProperty_JobaikyakuDlg : public CMDialog, public CJobaikyakuExchange {
    Q_OBJECT
public:
    static constexpr int kId = 506;
    static constexpr int kIdOk = 4;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdZenbu = 2484;
    static constexpr int kIdIchibu = 2486;
    static constexpr int kIdReason = 1234;
    static constexpr int kIdDate = 20000;
    static constexpr int kIdQuantity = 9297;
    static constexpr int kIdAmount = 9298;
    static constexpr int kIdSuru = 2487;
    static constexpr int kIdShinai = 2488;
    static constexpr int kIdCalcLabel = 7052;
    static constexpr int kIdSaleLabel = 7053;
    static constexpr int kIdDisposalLabel = 7054;

    explicit CTVRSisanProperty_JobaikyakuDlg(QWidget *parent = nullptr);
    ~CTVRSisanProperty_JobaikyakuDlg() override;

    // Applies the exchange fields to the controls (OnInitDialog); exec()
    // runs it when it has not run yet.
    void OnInitDialog();
    int exec() override;
    // Button 4.
    void OnConfirm();
    CDateCtrl *DateCtrl() const { return m_pDate; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void applyWholeOrPart(bool ichibu);
    void applyReasonLayout();
    int selectedReason() const;

    bool m_bInitDone = false;
    bool m_bFirstShow = false;
    QRadioButton *m_pZenbu = nullptr;
    QRadioButton *m_pIchibu = nullptr;
    QComboBox *m_pReason = nullptr;
    CDateCtrl *m_pDate = nullptr;
    CTVREditEx *m_pQuantity = nullptr;
    CTVREditEx *m_pAmount = nullptr;
    QLabel *m_pCalcLabel = nullptr;
    QLabel *m_pSaleLabel = nullptr;
    QLabel *m_pDisposalLabel = nullptr;
    QRadioButton *m_pSuru = nullptr;
    QRadioButton *m_pShinai = nullptr;
};
