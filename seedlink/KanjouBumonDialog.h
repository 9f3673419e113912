// SPDX-License-Identifier: GPL-3.0-or-later
// The department dialog (141): the department tree under "全社", new (F4),
// edit (F3) and delete (F6), and save with 登録終了 (F12). For the
// accounting and depreciation hosts it keeps one department-account entry
// per account for every department visited, shown in a check tree of the
// accounts. The small dialog (164) enters one department.
#pragma once

#include <QDialog>

#include "controls/CheckTreeCtrlEx.h"
#include "seedlink/BumonStore.h"
#include "seedlink/KanjouMasReader.h"

class QComboBox;
class QLabel;
class QLineEdit;
class CTreeListCtrlExp;
class CTreeListExp;
class QTreeWidget;
class QTreeWidgetItem;

// The account tree: 0 not checked, 1 checked, 3 partly checked. A change
// spreads to every sub-item and is summed up into the parents; the owner
// may refuse unchecking.
class CCheckTreeCtrl : public CCheckTreeCtrlEx {
public:
    explicit CCheckTreeCtrl(QWidget *parent = nullptr);
    void Toggle(QTreeWidgetItem *item, bool byMouse);
    void UpdateAncestors(QTreeWidgetItem *item);
    std::function<bool(QTreeWidgetItem *)> m_canUncheck;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void setDown(QTreeWidgetItem *item, int state);
};

class CKanjouBumonBumonDialog : public QDialog {
public:
    explicit CKanjouBumonBumonDialog(int hostMode, QWidget *parent = nullptr);
    int m_nCode = 0;
    QString m_strName;
    int m_nJigyou = 0;
    double m_dHaibun = 0;
    int m_nHostMode = 0;

    int exec() override;
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkName();
    QLineEdit *m_code;
    QLineEdit *m_name;
    QComboBox *m_jigyou;
};

class CKanjouBumonDialog : public QDialog {
public:
    CKanjouBumonDialog(const QString &path, int hostMode, QWidget *parent = nullptr);
    ~CKanjouBumonDialog() override;

    void OnNew();
    void OnEdit();
    void OnDelete();
    // Departments that could not be read whole are not opened for editing:
    // the message names the file and the cause, and the dialog ends at once.
    int exec() override;
    void accept() override;
    void OnHelp();

    QString m_strPath;
    int m_nHostMode = 0;
    std::unique_ptr<CBumonStore> m_pBumonStore;
    CKanjouMasReader m_kanjouMas;

private:
    static CBumonData *bumonOf(const QTreeWidgetItem *item);
    static QString itemText(const CBumonData *d);
    static QString kindText(int kind);
    void setItem(QTreeWidgetItem *item, CBumonData *d);
    void fillTree();
    void addItems(QTreeWidgetItem *parent, const std::vector<std::unique_ptr<CBumonData>> &list);
    void fillAccountTree(int code);
    void ensureEntries(const CBumonData *d);
    void onSelectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    bool usedCode(int code, const CBumonData *except) const;
    // The code checks of a new or changed department; false after the message.
    bool codeAcceptable(int code, const CBumonData *except);
    bool canUncheck(QTreeWidgetItem *item);
    void showStatus(QWidget *now);

    CTreeListCtrlExp *tree() const;
    CTreeListExp *m_wndBumonList;
    CCheckTreeCtrl *m_treeKamoku;
    QLabel *m_status;
    QMetaObject::Connection m_focusWatch;
};
