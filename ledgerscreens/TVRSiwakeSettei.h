// SPDX-License-Identifier: GPL-3.0-or-later
// The journal-entry settings screen (仕訳設定): how depreciation is booked,
// how small special assets are treated, the accounts that take small assets
// expensed at acquisition, and per asset account the accounts of its
// depreciation, disposal and acquisition entries (the account grid).
#pragma once

#include <array>

#include <QFont>

#include "assets/KamokuAttributeList.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"
#include "ledger/SiwakeSetteiData.h"

class CMTabCtrl;
class CTVRCCB2;
class CTVRSiwakeSetteiWnd;
class QLabel;
class QRadioButton;

class CTVRSiwakeSetteiDoc : public CTVRBaseDoc {
    Q_OBJECT
public:
    using CTVRBaseDoc::CTVRBaseDoc;

    // Loads the account attributes and the settings of the open company.
    bool OnNewDocument() override;
    // Unregistered changes, and an entry typed and not yet taken, are
    // dropped only after the user agrees.
    bool SaveModified(bool bTyped) override;
    // F12 登録: the screen's settings written in one transaction; only a
    // successful write clears the modified flag.
    bool Register();
    // Reads the attributes and the settings again (取り消し).
    void Reload();

    // Changes the flag only when it differs; the frame's keys follow it.
    void SetModifiedFlag(bool modified);
    bool IsModified() const { return m_bModified; }

    CKamokuAttributeList m_attributes;
    CSiwakeSetteiData m_siwake;

private:
    bool m_bModified = false;
};

class CTVRSiwakeSetteiView : public CTVRBaseView {
    Q_OBJECT
public:
    explicit CTVRSiwakeSetteiView(QWidget *parent = nullptr);
    CTVRSiwakeSetteiDoc *Doc() const;

    // Builds the controls for the open company's kind.
    void Create();
    void OnInitialUpdate();
    void FillControls();
    // The screen's values: the document's values with this company kind's
    // and code system's ones replaced by what the screen shows.
    void CollectSettings(CSiwakeSetteiData &target) const;
    // What the screen shows now counts as unchanged (after filling and
    // after a registration).
    void MarkShown();

    bool corporation() const { return m_bCorporation; }
    CTVRSiwakeSetteiWnd *grid() const { return m_grid; }
    CMTabCtrl *tab() const { return m_tab; }
    // Loss-account picker n (0..3); null when not shown.
    CTVRCCB2 *lossCombo(int n) const;
    QRadioButton *radio(int id) const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void OnAfterFill();
    void OnSettingsChanged();
    void postSettingsChanged();
    void OnRadioClicked(int id);
    void OnLossAccountChanged();
    void enableLossCombos(bool enable);
    int &methodValue(CSiwakeSetteiData &s) const;
    int &tokureiValue(CSiwakeSetteiData &s) const;
    std::array<int, 4> &lossAccounts(CSiwakeSetteiData &s) const;
    bool keyFromRadios(int key);
    // Tab: the grid's current cell (column 1 when none), its picker focused.
    void enterCurrentCell();

    bool m_bCorporation = true;
    bool m_bKC4 = false;
    QFont m_font12;
    QFont m_font13;
    QFont m_font12Bold;
    QRadioButton *m_radios[4] = {};
    CTVRCCB2 *m_loss[4] = {};
    CMTabCtrl *m_tab = nullptr;
    CTVRSiwakeSetteiWnd *m_grid = nullptr;
    // The screen as it was filled: a change is a difference from it.
    CSiwakeSetteiData m_shown;
};

class CTVRSiwakeSetteiFrm : public CTVRBaseFrm {
    Q_OBJECT
public:
    explicit CTVRSiwakeSetteiFrm(QWidget *parent = nullptr);
    void UpdateFunctionKeys() override;
    bool OnCommand(int command) override;
    CTVRSiwakeSetteiView *settingsView() const;
    // F11 取り消し: after a Yes, the stored settings are shown again.
    void OnCancelEdit();
};

CTVRBaseFrm *CreateSiwakeSetteiScreen();
