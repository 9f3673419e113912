// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 665 市町村登録画面: one registration of the municipality screen. The
// user gives a code and chooses a tax office of a municipality of a
// prefecture from the master, and the four output options. 登録 checks the
// choice against the other registrations and stores it into the entry;
// nothing is stored before then.
#pragma once

#include <array>

#include "framework/MDialog.h"

class CEditEx;
class CScsNode;
class CShiTyouSonData;
class CTVRSZeiShiTyouSonDoc;
class QComboBox;
class QLineEdit;
class QRadioButton;

class CTVRSZeiShiTyouSonDlg : public CMDialog {
    Q_OBJECT
public:
    static constexpr int kId = 665;
    enum ControlId : int {
        IdCode = 9255, IdPref = 1234, IdCity = 1235, IdOffice = 1236, IdAddressee = 9257,
        IdRegister = 1095, IdCancel = 6061,
    };

    CTVRSZeiShiTyouSonDlg(CTVRSZeiShiTyouSonDoc *doc, CShiTyouSonData *entry, QWidget *parent = nullptr);
    ~CTVRSZeiShiTyouSonDlg() override;

    // 登録: the checks in order; the first failure is shown and the dialog
    // stays open. On success the entry takes the choice and the dialog
    // ends accepted.
    void OnRegister();

    // The node of a list's selected item; null when none is selected.
    CScsNode *SelectedNode(int listId) const;
    // The checked option of a group (0 資産コード, 1 抹消コード, 2 減少資産明細,
    // 3 資産名); -1 when no button of it is checked.
    int CheckedOption(int group) const;

private:
    void OnInitDialog();
    void fillCities(bool clearAddressee);
    void fillOffices(bool clearAddressee);
    void applyOffice();
    void checkOption(int group, int value);
    static void fillList(QComboBox *box, const CScsNode *parent, int text);
    static void selectNode(QComboBox *box, int id);

    CTVRSZeiShiTyouSonDoc *m_pDoc;
    CShiTyouSonData *m_pEntry;
    CEditEx *m_pCode = nullptr;
    QComboBox *m_pPref = nullptr;
    QComboBox *m_pCity = nullptr;
    QComboBox *m_pOffice = nullptr;
    QLineEdit *m_pAddressee = nullptr;
    std::array<std::array<QRadioButton *, 3>, 4> m_options{};
};
