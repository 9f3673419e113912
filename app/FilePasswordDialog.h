// SPDX-License-Identifier: GPL-3.0-or-later
// The rights set-up: groups and their users in a tree, the selected
// group's rights as a check list of every menu command, the selected
// user's history. Everything is saved when the dialog closes.
#pragma once

#include <memory>

#include "framework/MDialog.h"

class CAllCheckListCtrl;
class CFunctionBar;
class CMainMenu;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct SecGroup;

class CFilePasswordDialog : public CMDialog {
    Q_OBJECT
public:
    explicit CFilePasswordDialog(QWidget *parent = nullptr);
    ~CFilePasswordDialog() override;

    // The dialog's commands (its function keys).
    void OnCommand(int id);
    QTreeWidget *tree() const { return m_tree; }
    CAllCheckListCtrl *rightsList() const { return m_rights; }
    QTableWidget *historyList() const { return m_history; }

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void fillRightsRows(const CMainMenu &menu);
    void fillTree();
    void showGroup(SecGroup *group);
    void storeGroup(SecGroup *group);
    void onSelectionChanged();
    void listHistory(QTreeWidgetItem *userItem);
    SecGroup *groupOfItem(QTreeWidgetItem *item) const;
    void addGroup();
    void addUser();
    void editItem();
    void deleteItem();

    QTreeWidget *m_tree = nullptr;
    CAllCheckListCtrl *m_rights = nullptr;
    QTableWidget *m_history = nullptr;
    CFunctionBar *m_keys = nullptr;
    SecGroup *m_shown = nullptr;
    bool m_saved = false;
};
