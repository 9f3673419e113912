// SPDX-License-Identifier: GPL-3.0-or-later
// The depreciation sub-dialogs of the asset dialog: 509 定率法判定計算
// (display only), 657 中古資産耐用年数見積, 510 割増・特別入力 and 656
// 未償却残高入力. Exchange dialogs: the asset dialog sets the fields of the
// exchange struct each derives from, runs it and reads them back after
// Accepted (SisanSubDialogExchange.h); none touches asset data. Controls
// are named by their ids.
#pragma once

#include "assetdialog/SisanSubDialogExchange.h"
#include "framework/MDialog.h"

// Declares modal dialogs that are windows and exchange records at once, so a caller sets and reads
// the values on the dialog object itself. Values reach the controls through OnInitDialog(), which
// is public and may be called before exec(); m_bInitDone then stops exec() from loading a second
// time. Control ids are unique only within one dialog: 2484 and 9255, for example, name different
// controls in different classes.
class CTVREditEx;
class QLabel;
class QRadioButton;

// Template 509.
class CTVRSisanProperty_TeiritsuhouHanteiKeisanDlg : public CMDialog, public CTeiritsuHanteiExchange {
    Q_OBJECT
public:
    static constexpr int kId = 509;
    explicit CTVRSisanProperty_TeiritsuhouHanteiKeisanDlg(QWidget *parent = nullptr);
    void OnInitDialog();
    int exec() override;

private:
    // Set by OnInitDialog() and not cleared again, so a second exec() on the same object keeps the
    // controls as they are.
    bool m_bInitDone = false;
};

// Template 657.
class CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg : public CMDialog, public CTyuukoMitsumoriExchange {
    Q_OBJECT
public:
    static constexpr int kId = 657;
    static constexpr int kIdElapsed = 2484;
    static constexpr int kIdInput = 2488;
    static constexpr int kIdYears = 9255;
    static constexpr int kIdMonths = 9296;
    static constexpr int kIdResult = 9299;
    static constexpr int kIdOk = 3;
    static constexpr int kIdCancel = 2;

    explicit CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg(QWidget *parent = nullptr);
    void OnInitDialog();
    int exec() override;
    void OnConfirm();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Sets both radio buttons, the enabled state of the inputs and the estimate in one step, so
    // callers need not keep them in line.
    void setElapsed(bool elapsed);
    void refreshEstimate();
    // Years times 12 plus months, read from the fields even while they are disabled.
    int typedMonths() const;

    bool m_bInitDone = false;
    QRadioButton *m_pElapsed = nullptr;
    QRadioButton *m_pInput = nullptr;
    CTVREditEx *m_pYears = nullptr;
    CTVREditEx *m_pMonths = nullptr;
    // Output only: refreshEstimate() fills it, and OnConfirm() does not read it.
    CTVREditEx *m_pResult = nullptr;
    CTVREditEx *m_pBefore = nullptr;
};

// Template 510.
class CTVRSisanProperty_WarimashiTokubetsuNyuuryoku : public CMDialog, public CWarimashiExchange {
    Q_OBJECT
public:
    static constexpr int kId = 510;
    static constexpr int kIdWarimashi = 2484;
    static constexpr int kIdTokubetsu = 2486;
    static constexpr int kIdArticle = 9255;
    static constexpr int kIdBranch = 9259;
    static constexpr int kIdParagraph = 9256;
    static constexpr int kIdRate = 9257;
    static constexpr int kIdLimit = 9258;
    static constexpr int kIdOk = 3;
    static constexpr int kIdCancel = 2;

    explicit CTVRSisanProperty_WarimashiTokubetsuNyuuryoku(QWidget *parent = nullptr);
    void OnInitDialog();
    int exec() override;
    void OnConfirm();

    // 0 when idle, 1 while recalcLimit() writes the limit, 2 while onLimitChanged() clears the
    // rate. Both handlers return at once on any nonzero value.
    int m_nRecalcGuard = 0;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void recalcLimit();
    void onLimitChanged();

    bool m_bInitDone = false;
    QRadioButton *m_pWarimashi = nullptr;
    QRadioButton *m_pTokubetsu = nullptr;
    CTVREditEx *m_pArticle = nullptr;
    // Forms the part of m_dJoukou above 10000, with the article below it.
    CTVREditEx *m_pBranch = nullptr;
    CTVREditEx *m_pParagraph = nullptr;
    CTVREditEx *m_pRate = nullptr;
    CTVREditEx *m_pLimit = nullptr;
};

// Template 656.
class CTVRSouzokuInputDlg : public CMDialog, public CSouzokuExchange {
    Q_OBJECT
public:
    static constexpr int kId = 656;
    static constexpr int kIdKisyuBoka = 9255;
    static constexpr int kIdKaitei = 9256;
    // The caption has an id because it is disabled together with its field.
    static constexpr int kIdKaiteiLabel = 7047;

    explicit CTVRSouzokuInputDlg(QWidget *parent = nullptr);
    void OnInitDialog();
    int exec() override;
    void OnConfirm();

private:
    bool m_bInitDone = false;
    CTVREditEx *m_pKisyuBoka = nullptr;
    // Open for input only when m_bKaiteiInput is set before loading.
    CTVREditEx *m_pKaitei = nullptr;
};
