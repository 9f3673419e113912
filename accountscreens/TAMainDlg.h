// SPDX-License-Identifier: GPL-3.0-or-later
// The account items editor (設定 > 勘定科目): the tree of edited account
// groups on the left, the account list in the tab 基本設定 on the right,
// the function keys along the bottom. Everything acts on the session's
// account master in memory through the editor core (CTAEditor); only 登録
// writes the company file. Closing is refused while changes are neither
// registered nor cancelled; every close reloads the master.
#pragma once

#include <memory>

#include "framework/MDialog.h"

class CEditEx;
class CFunctionBar;
class CMTabCtrl;
class CTAEditor;
class CTAListCtrl;
class CTAPrvDlg;
class CTAStatic;
class CTATreeCtrl;
class CTATreeNode;
class QTreeWidgetItem;

class CTAMainDlg : public CMDialog {
    Q_OBJECT
public:
    explicit CTAMainDlg(QWidget *parent = nullptr);
    ~CTAMainDlg() override;

    // A command of the routing table (function key, button or posted): its
    // log row, the action and the shift check; false for any other id.
    bool OnCommand(int id);
    static void LogCommand(int id, const QString &caption);
    static void LogOperation(const QString &text);

    void RefreshUsedCodes();
    void RepositionControls(int cx = -1, int cy = -1);
    void FillTree(CTATreeNode *node, QTreeWidgetItem *parent);
    void RebuildTree();
    void FillAccountRows();
    void ShowCurrentList();
    int GetCurrentListIndex() const { return 1; }
    void UpdateFunctionKeys();
    void CheckShiftState(bool shift);
    void OnHelp();
    void CloseDialog();
    void EndCellEdit();

    void DeleteSelected();
    void SetAccountUsable(int usable);
    void RegisterChanges();
    void CancelChanges();
    void ReloadItems();
    void NewGroupNode();
    void NewAccount();
    void EditGroupNode();
    // 印刷設定: the account list's print dialog; a preview takes the place
    // of the tree and lists until it is closed, which opens the print
    // dialog again.
    void PrintSettings();
    void OnPreviewClosed();
    CTAPrvDlg *Preview() const { return m_pPreview; }

    CTAEditor &Editor() { return *m_pEditor; }
    CTAListCtrl *AccountList() const { return m_pList; }
    CTATreeCtrl *Tree() const { return m_pTree; }
    CFunctionBar *Keys() const { return m_pKeys; }
    int FocusPane() const { return m_nFocusPane; }
    int TreeWidth() const { return m_nTreeWidth; }

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    int CommitAccountCell(int row, int column, int newRow, int newColumn);
    void LoadCellEditor(int row, int column);
    void OnTreeSelChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    QTreeWidgetItem *SelectedItem() const;
    CTATreeNode *SelectedNode() const;
    QRect AnchorOf(QTreeWidgetItem *item, bool keepInside) const;
    void ApplySavedPlacement();
    void SavePlacement();
    void PostCommand(int id);
    bool HandleFunctionKey(QKeyEvent *e);

    std::unique_ptr<CTAEditor> m_pEditor;
    CFunctionBar *m_pKeys = nullptr;
    CMTabCtrl *m_pTab = nullptr;
    CTAStatic *m_pSplitter = nullptr;
    CTATreeCtrl *m_pTree = nullptr;
    CTAListCtrl *m_pList = nullptr;
    CTAPrvDlg *m_pPreview = nullptr;
    int m_nShiftState = -1;
    int m_nTreeWidth = 250;
    int m_nLowerTop = 400;
    int m_nSplitterWidth = 4;
    bool m_bDragging = false;
    int m_nFilterMode = 0;
    int m_nNameMode = 1;
    int m_nFocusPane = 0;
    bool m_bClosing = false;
};
