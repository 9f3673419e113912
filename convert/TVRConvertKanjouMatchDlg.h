// SPDX-License-Identifier: GPL-3.0-or-later
// 勘定科目照合: the old file's account items beside the company's accounts
// they become, matched by name where an available account has the same
// name, the rest chosen by the user. OK fills the pair list and refuses
// while any row has no account.
#pragma once

#include "framework/MDialog.h"

class CKanjouMas;
struct OldRegister;
class QComboBox;
class QLabel;
class QTreeWidget;

class CTVRConvertKanjouMatchDlg : public CMDialog {
    Q_OBJECT
public:
    // old: the old file as read when it was chosen; it outlives the dialog.
    CTVRConvertKanjouMatchDlg(const OldRegister &old, const CKanjouMas *master, QStringList *pairs,
                              QWidget *parent = nullptr);

    void OnInitDialog();
    void OnSelectionChanged();
    void OnAccountChosen(int index);
    void accept() override;

private:
    const OldRegister &m_old;
    const CKanjouMas *m_pMaster;
    QStringList *m_pPairs;
    QTreeWidget *m_list;
    QLabel *m_oldItem;
    QComboBox *m_accounts;
};
