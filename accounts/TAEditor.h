// SPDX-License-Identifier: GPL-3.0-or-later
// The account items editor without its window: the tree over the session's
// account master with the break-even list and the cash-flow mapping, the
// rows of the selected node, the pending code and name changes and the
// changed flag, and every operation that changes them (cell commits, new
// groups and accounts, group edits, deletes, usable flags, 登録, キャンセル).
// Refusals and questions go through the program's message boxes; the
// window only shows what the editor holds. Every operation writes its
// operation-log row under command 32780.
#pragma once

#include <QString>

#include "accounts/BunsekiBunkitenList.h"
#include "accounts/CfData.h"
#include "accounts/TAAccountEdit.h"
#include "accounts/TAListRows.h"
#include "accounts/TATreeNode.h"

class CKanjouMas;
struct KanjouKubunNode;

// The values of a group that the group dialog shows and returns.
struct TAGroupValues {
    QString name;
    int side = 0;
    int showTotal = 1;
    int netDisplay = 0;
    QString totalName;
};

class CTAEditor {
public:
    // Field numbers of the editable cells.
    enum Field { FieldCode = 0, FieldName = 1, FieldKey = 2 };

    explicit CTAEditor(CKanjouMas *master);
    ~CTAEditor();
    CTAEditor(const CTAEditor &) = delete;
    CTAEditor &operator=(const CTAEditor &) = delete;

    // The break-even list rebuilt from the master, the cash-flow mapping
    // loaded, the tree built.
    void Build();
    // The tree alone, over the lists as they are.
    void BuildTree();
    // In-use flags of the master's accounts from amounts and journal lines.
    void RefreshUsedCodes();

    CTATreeNode *Root() { return &m_root; }
    TAListRows &Rows() { return m_rows; }
    CCfData &CashFlow() { return m_cashFlow; }
    CBunsekiBunkitenList &BreakEven() { return m_breakEven; }
    TAPendingChanges &Pending() { return m_pending; }
    CKanjouMas *Master() const { return m_pMaster; }
    bool IsChanged() const { return m_bChanged; }
    void SetChanged() { m_bChanged = true; }

    // The rows of a tree node (none without one).
    void FillRows(CTATreeNode *base);
    CTATreeNode *RowsBase() const { return m_pRowsBase; }
    int RowOfNode(const CTATreeNode *node) const;
    void RefreshNodeRows(CTATreeNode *node);

    // A typed cell value of an account node's field. 0: taken or nothing to
    // take; 1: refused (a code refusal's message has been shown). The code
    // is checked against cogmCode; a name fills an empty search key from
    // the reading (romaji unless kanaKeys).
    int CommitCell(CTATreeNode *node, int field, const QString &oldText, const QString &newText,
                   const QString &reading = QString(), int cogmCode = 0, bool kanaKeys = false);

    // New group under the selected tree node: 0 when one may be added, else
    // the serial of the refusal (6, 7).
    int CheckNewGroup(const CTATreeNode *selected) const;
    // Adds it (after the group dialog's OK); the new leaf group node, or
    // null with (10220-6) shown when the parent has no free level.
    CTATreeNode *AddGroup(CTATreeNode *selected, const TAGroupValues &values);
    // New account in the selected tree node's group, in front of the anchor
    // row's node when it has one. The new node, or null with the refusal
    // shown (9, 10, 11).
    CTATreeNode *AddAccount(CTATreeNode *treeNode, CTATreeNode *anchor, bool fourDigitCodes);

    // Edit of a group: 0 when the node can be edited, else 22 or 23.
    static int CheckEditGroup(const CTATreeNode *node);
    static TAGroupValues GroupValues(const KanjouKubunNode &group);
    // Writes the 修正前 row; call before the dialog runs.
    void LogGroupBefore(const CTATreeNode *node, int filterMode);
    // Takes the dialog's values, writes 修正後 and refreshes the node's rows.
    void ApplyGroupEdit(CTATreeNode *node, const TAGroupValues &values, int filterMode);

    // Deletes after the checks and the question: true when the node is gone
    // (its pointer is then freed).
    bool DeleteGroup(CTATreeNode *node);
    bool DeleteAccount(CTATreeNode *node);
    // 使用可 (1) or 使用不可 (0) with the balance checks; true when changed.
    bool SetUsable(CTATreeNode *node, int usable);

    // 登録: false when declined or failed (pending changes and flag kept).
    bool Register();
    // キャンセル: pending changes dropped, master reloaded, tree rebuilt.
    void Cancel();
    // リロード: only the warning while changed.
    void Reload();
    // False (with (10220-19)) while changed.
    bool CanClose() const;

    // One operation-log row under the editor's command.
    static void Log(int kind, const QString &text);

private:
    CKanjouMas *m_pMaster;
    CBunsekiBunkitenList m_breakEven;
    CCfData m_cashFlow;
    CTATreeNode m_root;
    TAListRows m_rows;
    CTATreeNode *m_pRowsBase = nullptr;
    TAPendingChanges m_pending;
    bool m_bChanged = false;
};
