// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/TATreeNode.h"

#include <algorithm>

#include "accounts/BunsekiBunkitenList.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoTransaction.h"
#include "session/TVRDatabase.h"

namespace {

// Only these groups' accounts are edited here: the tangible and
// intangible fixed assets and the deferred assets.
bool IsEditedGroupPath(const std::array<int, 10> &path)
{
    // Only the first four levels of the path are compared; deeper levels do not matter.
    static constexpr int kPaths[3][4] = {{1, 2, 1, 0}, {1, 2, 2, 0}, {1, 3, 0, 0}};
    for (const auto &p : kPaths)
        if (std::equal(p, p + 4, path.begin()))
            return true;
    return false;
}

int StatementClass(const KanjouKubunNode *g) { return g->small[0]; }

// Values of 10000 × 65536 and above in an item's lists are no account references.
constexpr int kFirstNonReference = 10000 * 65536;

} // namespace

CTATreeNode::CTATreeNode() { Init(); }

CTATreeNode::~CTATreeNode() { Destroy(); }

void CTATreeNode::Init()
{
    // m_children is not touched here. Clear empties it before calling, so that no child is left
    // with a parent that has lost its kind and master.
    m_pParent = nullptr;
    m_pNext = nullptr;
    m_pData = nullptr;
    m_nKind = -1;
    m_nDepth = -1;
    for (auto &row : m_pCfItems)
        std::fill(std::begin(row), std::end(row), nullptr);
    m_pBreakEvenItem = nullptr;
    m_pMaster = nullptr;
    m_pCashFlow = nullptr;
    m_pBreakEven = nullptr;
}

void CTATreeNode::Clear()
{
    m_children.clear();
    Init();
}

void CTATreeNode::Destroy()
{
    Clear();
    m_children.shrink_to_fit();
}

CTATreeNode *CTATreeNode::GetChild(int index) const
{
    return index >= 0 && index < ChildCount() ? m_children[size_t(index)].get() : nullptr;
}

KanjouKubunNode *CTATreeNode::Group() const
{
    // The cast from void * checks nothing, so m_nKind and m_pData must always be set as a matching
    // pair. A total node holds the record of its own leaf group and reads totalName from it.
    return m_nKind == TANODE_GROUP || m_nKind == TANODE_LEAFGROUP || m_nKind == TANODE_TOTAL
               ? static_cast<KanjouKubunNode *>(m_pData)
               : nullptr;
}

KamokuRecord *CTATreeNode::Account() const
{
    // A TANODE_COGM node points to the same record as the account it was made for, so both report
    // the same code.
    return m_nKind == TANODE_BS_ACCOUNT || m_nKind == TANODE_PL_ACCOUNT || m_nKind == TANODE_COGM
               ? static_cast<KamokuRecord *>(m_pData)
               : nullptr;
}

HojoKamokuRecord *CTATreeNode::Hojo() const
{
    return m_nKind == TANODE_HOJO ? static_cast<HojoKamokuRecord *>(m_pData) : nullptr;
}

int CTATreeNode::AccountCode() const
{
    if (const KamokuRecord *k = Account())
        return k->code();
    if (const HojoKamokuRecord *h = Hojo())
        return h->accountCode;
    return 0;
}

QString CTATreeNode::GetText() const
{
    switch (m_nKind) {
    case TANODE_ROOT:
        return QStringLiteral("科目");
    case TANODE_GROUP:
    case TANODE_LEAFGROUP:
        return Group() ? Group()->name : QString();
    case TANODE_BS_ACCOUNT:
    case TANODE_PL_ACCOUNT:
        return Account() ? Account()->name : QString();
    case TANODE_COGM:
        return QStringLiteral("当期製品製造原価");
    case TANODE_TOTAL:
        return Group() ? Group()->totalName : QString();
    case TANODE_HOJO:
        return Hojo() ? Hojo()->name : QString();
    default:
        return {};
    }
}

CTATreeNode *CTATreeNode::AddChild(int kind, void *data, CTATreeNode *before)
{
    // The parent owns the new node; the returned pointer only borrows it. Master, cash-flow and
    // break-even pointers are copied from the parent, so they must be set there before children
    // are added. m_pNext stays null until LinkSiblings runs again.
    auto node = std::make_unique<CTATreeNode>();
    node->m_nKind = kind;
    node->m_pData = data;
    node->m_pParent = this;
    node->m_nDepth = m_nDepth + 1;
    node->m_pMaster = m_pMaster;
    node->m_pCashFlow = m_pCashFlow;
    node->m_pBreakEven = m_pBreakEven;
    CTATreeNode *raw = node.get();
    // With a null `before`, or one that is not a child here, the search ends at end() and the node
    // is appended.
    auto at = std::find_if(m_children.begin(), m_children.end(),
                           [before](const auto &c) { return before && c.get() == before; });
    m_children.insert(at, std::move(node));
    return raw;
}

void CTATreeNode::LinkSiblings(CTATreeNode *next)
{
    // The links are a snapshot of the child order. After adding, sorting, moving or deleting nodes
    // this must run again before m_pNext is followed.
    m_pNext = next;
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->LinkSiblings(i + 1 < m_children.size() ? m_children[i + 1].get() : nullptr);
}

int CTATreeNode::ResetChildren()
{
    // Kind 0 matches no mask, so Collect passes over this node until the caller gives it a new
    // kind. m_pData is kept.
    m_nKind = 0;
    m_children.clear();
    return 1;
}

int CTATreeNode::sortKey() const
{
    // An account's key is its code times ten, which leaves room for its TANODE_COGM node right
    // behind it: 1234 gives 12340 and 12345. Other kinds, such as groups, follow at 999970 and the
    // total comes last at 999990.
    if (m_nKind & kTANodeAccounts)
        return AccountCode() * 10;
    if (m_nKind == TANODE_COGM)
        return AccountCode() * 10 + 5;
    if (m_nKind == TANODE_TOTAL)
        return 999990;
    return 999970;
}

void CTATreeNode::SortChildren()
{
    for (size_t i = 0; i < m_children.size(); ++i)
        for (size_t j = i + 1; j < m_children.size(); ++j)
            if (m_children[i]->sortKey() > m_children[j]->sortKey())
                std::swap(m_children[i], m_children[j]);
}

void CTATreeNode::MoveTotalsBelowAccounts()
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_nKind != TANODE_TOTAL)
            continue;
        // The index moves along with the total, so total, 110, 120 becomes 110, 120, total. The
        // move stops at the first sibling that is not an account, a TANODE_COGM node included.
        while (i + 1 < m_children.size() && (m_children[i + 1]->m_nKind & kTANodeAccounts)) {
            std::swap(m_children[i], m_children[i + 1]);
            ++i;
        }
    }
}

int CTATreeNode::Collect(std::vector<CTATreeNode *> *out, int kindMask, bool includeSelf, int levels)
{
    // The test for a positive kind matters because an unset node has kind -1, whose bits match
    // every mask.
    if (includeSelf && m_nKind > 0 && (m_nKind & kindMask))
        out->push_back(this);
    // A negative count never reaches zero and so takes in the whole subtree; 0 stops at this node
    // and 1 at its children. Nodes come out in pre-order.
    if (levels != 0)
        for (const auto &c : m_children)
            c->Collect(out, kindMask, true, levels - 1);
    return 1;
}

void CTATreeNode::Delete()
{
    if (!m_pParent)
        return;
    auto &siblings = m_pParent->m_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto &c) { return c.get() == this; });
    // No member may be used after this, and callers must drop their pointers to the subtree.
    // Cash-flow items keep listing the node's reference unless SetCashFlowItem has emptied the
    // slots beforehand.
    if (it != siblings.end())
        siblings.erase(it); // frees this node
}

int CTATreeNode::referenceValue() const
{
    // The account code sits in the upper 16 bits and the sub-account code in the lower: account
    // 1234 is 80871424 and its sub-account 5 is 80871429. A lower half of 0 means the account
    // itself, which is how Build reads it back.
    if (m_nKind & kTANodeAccounts)
        return (AccountCode() & 0xFFFF) << 16;
    if (const HojoKamokuRecord *h = Hojo())
        return ((h->accountCode & 0xFFFF) << 16) + (h->hojoCode & 0xFFFF);
    return 0;
}

CCfItem *CTATreeNode::SetCashFlowItem(int method, int list, CCfItem *item)
{
    if (method < 0 || method > 1 || list < 0 || list > 5)
        return item;
    // The old entry is searched for by the node's present code. To renumber a record, take its
    // references out while it still has the old code and put them back afterwards.
    const int ref = referenceValue();
    if (CCfItem *old = m_pCfItems[method][list]) {
        auto &accounts = old->m_Accounts[size_t(list)];
        auto it = std::find(accounts.begin(), accounts.end(), ref);
        if (it != accounts.end())
            accounts.erase(it);
    }
    // The slot and the item's list must change together: the slot serves the editor, while the
    // list is what Build reads to fill the slots again.
    m_pCfItems[method][list] = item;
    if (item)
        item->m_Accounts[size_t(list)].push_back(ref);
    return item;
}

int CTATreeNode::SaveAll()
{
    // Only a root with a master and an open database can save. The break-even list and the
    // cash-flow mapping are optional and are skipped when null.
    if (m_pParent || !m_pMaster || !g_pDaoDatabase || !g_pDaoDatabase->IsOpen())
        return 0;
    // The savers report their own failure; this guard only keeps the ones
    // that succeeded from being written without the others.
    DaoTransaction tx(*g_pDaoDatabase);
    if (!m_pMaster->Save())
        return 0;
    if (m_pBreakEven && !m_pBreakEven->Save(*g_pDaoDatabase))
        return 0;
    if (m_pCashFlow && !m_pCashFlow->Save())
        return 0;
    tx.commit();
    return 1;
}

void CTATreeNode::buildGroups(const std::vector<std::unique_ptr<KanjouKubunNode>> &groups,
                              const std::vector<KamokuRecord *> &accounts)
{
    for (const auto &g : groups) {
        // An account belongs to a group only when the full paths are equal. The accounts arrive
        // sorted by code, so each group's share is in code order too.
        std::vector<KamokuRecord *> own;
        for (KamokuRecord *k : accounts)
            if (k->path == g->path)
                own.push_back(k);
        // A group without accounts of its own but with sub-groups becomes a branch, whether or not
        // it is edited here. Any other group is a leaf, kept only on an edited path, and its
        // sub-groups are not visited.
        if (own.empty() && !g->children.empty()) {
            CTATreeNode *n = AddChild(TANODE_GROUP, g.get());
            n->buildGroups(g->children, accounts);
            continue;
        }
        if (!IsEditedGroupPath(g->path))
            continue;
        CTATreeNode *leaf = AddChild(TANODE_LEAFGROUP, g.get());
        const int accountKind = StatementClass(g.get()) >= 2 ? TANODE_PL_ACCOUNT : TANODE_BS_ACCOUNT;
        for (KamokuRecord *k : own) {
            CTATreeNode *a = leaf->AddChild(accountKind, k);
            if (k->subFlag != -1) {
                std::vector<HojoKamokuRecord *> subs;
                // Only the company-wide rows, department 0, become nodes; otherwise a sub-account
                // would appear once for each department.
                for (const auto &[key, h] : m_pMaster->m_hojoMap)
                    if (h->accountCode == k->code() && h->bumonCode == 0)
                        subs.push_back(h.get());
                std::stable_sort(subs.begin(), subs.end(),
                                 [](const auto *x, const auto *y) { return x->hojoCode < y->hojoCode; });
                for (HojoKamokuRecord *h : subs)
                    a->AddChild(TANODE_HOJO, h);
            }
            // Placed right after its account, in the same order that sortKey gives.
            if (k->specialKind == 4)
                leaf->AddChild(TANODE_COGM, k);
        }
        leaf->AddChild(TANODE_TOTAL, g.get());
    }
}

int CTATreeNode::Build(CKanjouMas *master, CCfData *cashFlow, CBunsekiBunkitenList *breakEven)
{
    // This also clears the parent and all links, so the node becomes a root. The pointers below
    // must be set before buildGroups, because AddChild hands them down.
    Clear();
    m_pMaster = master;
    m_pCashFlow = cashFlow;
    m_pBreakEven = breakEven;
    m_pData = master;
    m_nKind = TANODE_ROOT;
    m_nDepth = 0;
    // Without a master the result is a bare root, which still counts as success.
    if (!master)
        return 1;

    // Department copies of a sub-account show the company-wide name and key.
    for (const auto &[key, common] : master->m_hojoMap) {
        if (common->bumonCode != 0)
            continue;
        // This writes into the master's own records, not into copies for the tree.
        for (auto &[otherKey, other] : master->m_hojoMap)
            if (other->bumonCode != 0 && other->accountCode == common->accountCode &&
                other->hojoCode == common->hojoCode) {
                other->name = common->name;
                other->searchKey = common->searchKey;
            }
    }

    std::vector<KamokuRecord *> accounts;
    accounts.reserve(master->m_kamokuList.size());
    for (const auto &k : master->m_kamokuList)
        accounts.push_back(k.get());
    // Only this list of pointers is sorted; the master keeps its own order.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const KamokuRecord *a, const KamokuRecord *b) { return a->code() < b->code(); });
    buildGroups(master->m_kubunTree, accounts);
    LinkSiblings(nullptr);

    std::vector<CTATreeNode *> accountNodes;
    std::vector<CTATreeNode *> hojoNodes;
    // TANODE_COGM nodes are left out, so they get neither cash-flow slots nor a break-even item.
    Collect(&accountNodes, kTANodeAccounts, true, -1);
    Collect(&hojoNodes, TANODE_HOJO, true, -1);
    if (cashFlow) {
        for (int m = 0; m < 2; ++m) {
            std::vector<CCfItem *> flat;
            FlattenCashFlowItems(&flat, cashFlow->m_Items[m]);
            for (CCfItem *item : flat)
                for (int c = 0; c < 6; ++c)
                    for (int e : item->m_Accounts[size_t(c)]) {
                        // The highest value let through is 655359999, account 9999 with sub code
                        // 65535.
                        if (e < 0 || e >= kFirstNonReference)
                            continue;
                        // The reverse of referenceValue: 80871429 gives account 1234 and
                        // sub-account 5.
                        const int code = e >> 16;
                        const int sub = e & 0xFFFF;
                        if (sub != 0) {
                            auto it = std::find_if(hojoNodes.begin(), hojoNodes.end(), [&](CTATreeNode *n) {
                                return n->Hojo()->accountCode == code && n->Hojo()->hojoCode == sub &&
                                       n->Hojo()->bumonCode == 0;
                            });
                            // A reference to an account outside the edited groups finds no node
                            // and simply stays in the item's list. If two items name the same
                            // account in the same list, the later one in pre-order takes the slot.
                            if (it != hojoNodes.end())
                                (*it)->m_pCfItems[m][c] = item;
                        } else {
                            auto it = std::find_if(accountNodes.begin(), accountNodes.end(),
                                                   [&](CTATreeNode *n) { return n->AccountCode() == code; });
                            if (it != accountNodes.end())
                                (*it)->m_pCfItems[m][c] = item;
                        }
                    }
        }
    }
    if (breakEven)
        for (CTATreeNode *n : accountNodes)
            n->m_pBreakEvenItem = breakEven->FindByCode(n->AccountCode());
    return 1;
}

void FlattenCashFlowItems(std::vector<CCfItem *> *out, const CCfItemList &items)
{
    for (const auto &item : items) {
        // Appends without clearing `out`. The pointers are borrowed from the item lists and last
        // only as long as those items do.
        out->push_back(item.get());
        FlattenCashFlowItems(out, item->m_Children);
    }
}
