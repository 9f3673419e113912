// SPDX-License-Identifier: GPL-3.0-or-later
// The account items editor's tree: small nodes that point into the
// session's account master (groups, accounts, sub-accounts) and link each
// account and sub-account to the cash-flow statement items that list it.
// The tree owns its nodes only, never the master's records: deleting a
// node frees nodes. Pointers into the master stay valid until the master
// is cleared or reloaded; whoever reloads it builds the tree again.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "accounts/CfData.h"

class CKanjouMas;
class CBunsekiBunkitenList;
struct BunkitenItem;
struct KanjouKubunNode;
struct KamokuRecord;
struct HojoKamokuRecord;

// Bit values, so that masks can combine them.
enum TANodeKind {
    TANODE_ROOT = 1,
    TANODE_GROUP = 2,
    TANODE_LEAFGROUP = 4,
    TANODE_BS_ACCOUNT = 8,
    TANODE_PL_ACCOUNT = 16,
    TANODE_COGM = 32,
    TANODE_TOTAL = 64,
    TANODE_HOJO = 128,
};
constexpr int kTANodeAccounts = TANODE_BS_ACCOUNT | TANODE_PL_ACCOUNT;
constexpr int kTANodeGroups = TANODE_GROUP | TANODE_LEAFGROUP;

class CTATreeNode {
public:
    CTATreeNode();
    ~CTATreeNode();
    CTATreeNode(const CTATreeNode &) = delete;
    CTATreeNode &operator=(const CTATreeNode &) = delete;

    // Everything null, kind and depth -1, children forgotten (not deleted).
    void Init();
    // Deletes the subtree, then Init.
    void Clear();
    void Destroy();

    CTATreeNode *GetChild(int index) const;
    int ChildCount() const { return int(m_children.size()); }
    QString GetText() const;

    // Rebuilds the whole tree below this node, which becomes the root.
    int Build(CKanjouMas *master, CCfData *cashFlow, CBunsekiBunkitenList *breakEven);
    // A new child of this kind and data, in front of `before` when that is
    // one of the children, else last.
    CTATreeNode *AddChild(int kind, void *data, CTATreeNode *before = nullptr);
    void LinkSiblings(CTATreeNode *next);
    // Kind 0 and no children: a leaf group about to take a sub-group.
    int ResetChildren();
    void MoveTotalsBelowAccounts();
    void SortChildren();
    // Appends this node (when includeSelf and its kind is in the mask), then
    // the children's nodes down `levels` levels (negative: all of them).
    int Collect(std::vector<CTATreeNode *> *out, int kindMask, bool includeSelf, int levels);
    // Master, break-even list and cash-flow mapping in one transaction on
    // the session's connection (a savepoint of the caller's). 0 on a node
    // with a parent or after a failure (the saver said so; nothing written).
    int SaveAll();
    // Moves this node's reference out of the item in slot [m][c] and into
    // `item` (null empties the slot).
    CCfItem *SetCashFlowItem(int method, int list, CCfItem *item);
    // Removes this node from its parent and frees it; never the root.
    void Delete();

    // The record behind the node, by kind; null for any other kind.
    KanjouKubunNode *Group() const;
    KamokuRecord *Account() const;
    HojoKamokuRecord *Hojo() const;
    // The account code of an account, COGM or sub-account node, else 0.
    int AccountCode() const;

    CKanjouMas *m_pMaster = nullptr;
    CCfData *m_pCashFlow = nullptr;
    CBunsekiBunkitenList *m_pBreakEven = nullptr;
    CTATreeNode *m_pParent = nullptr;
    CTATreeNode *m_pNext = nullptr;
    int m_nKind = -1;
    void *m_pData = nullptr;
    CCfItem *m_pCfItems[2][6] = {};
    // Account nodes: the break-even item of the account's code, or null.
    BunkitenItem *m_pBreakEvenItem = nullptr;
    int m_nDepth = -1;

    const std::vector<std::unique_ptr<CTATreeNode>> &Children() const { return m_children; }

private:
    void buildGroups(const std::vector<std::unique_ptr<KanjouKubunNode>> &groups,
                     const std::vector<KamokuRecord *> &accounts);
    int sortKey() const;
    int referenceValue() const;

    std::vector<std::unique_ptr<CTATreeNode>> m_children;
};

// Every item of one method's list, each followed by its children, in pre-order.
void FlattenCashFlowItems(std::vector<CCfItem *> *out, const CCfItemList &items);
