// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/TAEditor.h"

#include <algorithm>
#include <functional>

#include <QStringList>

#include "accounts/TARegistration.h"
#include "controls/KanaConversions.h"
#include "ledger/KanjouMas.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/OperationLog.h"

namespace {

constexpr int kEditorCommand = 32780;

int Refuse(int serial)
{
    TvrMessageBox(TAEditMessage(serial), QString(), MB_OK);
    return serial;
}

bool AskDelete(const CTATreeNode *node)
{
    return TvrMessageBox(QStringLiteral("'%1' を削除してもよろしいですか？").arg(node->GetText()), QString(),
                         MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The group record of a group node, also of one that took a sub-group in
// this run (kind 0 keeps its record).
KanjouKubunNode *GroupRecord(const CTATreeNode *node)
{
    // static_cast makes no check at run time, so the kind test before it is what keeps another
    // kind of node's data from being read as a group record.
    if (!node || !(node->m_nKind == 0 || (node->m_nKind & kTANodeGroups)))
        return nullptr;
    return static_cast<KanjouKubunNode *>(node->m_pData);
}

// All ten levels are written, unused ones included: a path of 1 and 2 followed by zeros gives
// "1,2,0,0,0,0,0,0,0,0".
QString PathText(const std::array<int, 10> &path)
{
    QStringList parts;
    for (int v : path)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// The number in the closing parentheses counts the direct child groups only, not the groups
// further down.
QString GroupLogText(const char *prefix, const KanjouKubunNode &g)
{
    return QStringLiteral("%1[%2],%3,%4,%5,%6,%7,%8,(%9)")
        .arg(QString::fromUtf8(prefix), PathText(g.path), g.name)
        .arg(g.side)
        .arg(g.totalName)
        .arg(g.small[0])
        .arg(g.small[1])
        .arg(g.small[2])
        .arg(g.children.size());
}

QString AccountLogText(const char *prefix, const KamokuRecord &k)
{
    return QStringLiteral("%1%2,%3,[%4],%5,%6,%7)")
        .arg(QString::fromUtf8(prefix))
        .arg(k.activeFlag)
        .arg(k.specialKind)
        .arg(PathText(k.path), k.codeText, k.name, k.searchKey);
}

// The group's place among all groups in tree order (1-based), 0 for none:
// how the group-edit rows name a group's parent.
int GroupOrdinal(const CKanjouMas &master, const KanjouKubunNode *group)
{
    if (!group)
        return 0;
    int n = 0;
    int found = 0;
    // Counts a group before its children: with top groups A (child B) and C, A is 1, B is 2 and C
    // is 3. A nonzero `found` also stops the outer levels, which would otherwise go on counting
    // after the recursion returns. The lambda calls itself, hence the std::function.
    std::function<void(const std::vector<std::unique_ptr<KanjouKubunNode>> &)> walk =
        [&](const std::vector<std::unique_ptr<KanjouKubunNode>> &level) {
            for (const auto &g : level) {
                if (found)
                    return;
                ++n;
                if (g.get() == group) {
                    found = n;
                    return;
                }
                walk(g->children);
            }
        };
    walk(master.m_kubunTree);
    return found;
}

// The rows before and after an edit share this layout, so they can be compared field by field. The
// last number is the parent's place, not the group's own; a group without a parent gets 0.
QString GroupEditLogText(const char *prefix, const CKanjouMas &master, const KanjouKubunNode &g, int filterMode)
{
    return QStringLiteral("%1%2,%3,%4,%5,%6,%7,%8")
        .arg(QString::fromUtf8(prefix))
        .arg(filterMode)
        .arg(g.name)
        .arg(g.side)
        .arg(g.small[1])
        .arg(g.totalName)
        .arg(g.small[2])
        .arg(GroupOrdinal(master, g.parent));
}

// The cash-flow slots of an account and its sub-accounts, taken out of
// their items while the records still stand; put back when the delete is
// refused after all.
struct DetachedSlot {
    CTATreeNode *node;
    // First index into the node's m_pCfItems, 0 or 1.
    int method;
    // Second index into m_pCfItems, 0 to 5.
    int list;
    CCfItem *item;
};

// Appends to `out` without emptying it, so DeleteGroup can gather the slots of many accounts in
// one list and restore them together. Empty slots are left out; a node gives at most twelve
// entries.
void DetachCashFlowSlots(CTATreeNode *account, std::vector<DetachedSlot> *out)
{
    std::vector<CTATreeNode *> nodes{account};
    account->Collect(&nodes, TANODE_HOJO, false, -1);
    for (CTATreeNode *n : nodes)
        for (int m = 0; m < 2; ++m)
            for (int c = 0; c < 6; ++c)
                if (CCfItem *item = n->m_pCfItems[m][c]) {
                    // The item must be noted before the slot is cleared, because the node's
                    // pointer is what ReattachCashFlowSlots needs to undo this.
                    out->push_back({n, m, c, item});
                    n->SetCashFlowItem(m, c, nullptr);
                }
}

void ReattachCashFlowSlots(const std::vector<DetachedSlot> &detached)
{
    for (const DetachedSlot &s : detached)
        s.node->SetCashFlowItem(s.method, s.list, s.item);
}

// A deleted account's entries still in items whose slot another item won:
// left there, they would name whatever account takes the code next.
void DropStaleReferences(CCfData *cashFlow, int code)
{
    if (!cashFlow)
        return;
    // An entry carries the account code in its upper 16 bits. For code 101 all entries from
    // 6619136 (101 × 65536) to 6684671 go, whatever their lower half holds. Negative entries and
    // those from 10000 × 65536 up are not read as account codes and stay.
    code &= 0xFFFF;
    for (const CCfItemList &method : cashFlow->m_Items) {
        std::vector<CCfItem *> items;
        FlattenCashFlowItems(&items, method);
        for (CCfItem *item : items)
            for (auto &list : item->m_Accounts)
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [code](int e) { return e >= 0 && e < 10000 * 65536 && (e >> 16) == code; }),
                           list.end());
    }
}

} // namespace

CTAEditor::CTAEditor(CKanjouMas *master) : m_pMaster(master) {}

CTAEditor::~CTAEditor()
{
    // Rows point at tree nodes, so they go before the tree does. The same order holds wherever
    // nodes are destroyed.
    DeleteAllRows(&m_rows);
    m_root.Destroy();
}

void CTAEditor::Log(int kind, const QString &text)
{
    AppData().operationLog().Write(kEditorCommand, kind, NextKanjouLogNumber(), 0, text);
}

void CTAEditor::Build()
{
    // The order matters: rows point at nodes, and nodes point at break-even and cash-flow items.
    // So rows go first, then the tree, and only then are the two lists emptied. The tree is built
    // last, over the refilled lists.
    DeleteAllRows(&m_rows);
    m_pRowsBase = nullptr;
    m_root.Destroy();
    m_breakEven.RemoveAll();
    if (m_pMaster)
        m_breakEven.Rebuild(*m_pMaster);
    m_cashFlow.Clear();
    // Without an open company the mapping stays empty and the tree is built over that.
    if (AppData().isCompanyOpen())
        m_cashFlow.Load();
    BuildTree();
}

void CTAEditor::BuildTree()
{
    DeleteAllRows(&m_rows);
    // The old base may not outlive the rebuild, so it is forgotten. The row list stays empty until
    // FillRows is called with a node of the new tree.
    m_pRowsBase = nullptr;
    m_root.Build(m_pMaster, &m_cashFlow, &m_breakEven);
}

void CTAEditor::RefreshUsedCodes()
{
    if (m_pMaster)
        m_pMaster->UpdateUsedFlags();
}

// Also the way to bring the list up to date after nodes were added or removed: callers pass
// m_pRowsBase again. A null base leaves the list empty.
void CTAEditor::FillRows(CTATreeNode *base)
{
    DeleteAllRows(&m_rows);
    m_pRowsBase = base;
    if (base)
        BuildAccountRows(&m_rows, base);
}

// Gives the first matching row, or -1. A null node matches nothing, not even a row that has no
// node itself.
int CTAEditor::RowOfNode(const CTATreeNode *node) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (node && m_rows[i]->m_pNode == node)
            return int(i);
    return -1;
}

void CTAEditor::RefreshNodeRows(CTATreeNode *node) { RefreshRowsOfNode(&m_rows, m_pRowsBase, node); }

int CTAEditor::CommitCell(CTATreeNode *node, int field, const QString &oldText, const QString &newText,
                          const QString &reading, int cogmCode, bool kanaKeys)
{
    KamokuRecord *record = node ? node->Account() : nullptr;
    if (!record || !(node->m_nKind & kTANodeAccounts))
        return 1;
    // Unchanged text counts as taken but returns here, so it adds no pending change and does not
    // set the changed flag.
    if (newText == oldText)
        return 0;
    switch (field) {
    case FieldCode: {
        if (const int refusal = m_pMaster ? CheckAccountCode(*m_pMaster, newText, cogmCode) : 0) {
            Refuse(refusal);
            return 1;
        }
        ApplyAccountCodeChange(node, newText, &m_pending);
        break;
    }
    case FieldName: {
        // The reading's first 8 bytes, in the company's key style.
        const QString cut = sjis::truncate(reading, 8);
        // The cut comes before the conversion, so it counts the Shift-JIS bytes of the reading and
        // not those of the romaji: four full-width characters, or eight half-width kana.
        const QString key = kanaKeys ? cut : KanaToRomaji(cut);
        ApplyAccountNameChange(node, newText, key, &m_pending);
        break;
    }
    case FieldKey:
        // A key goes straight into the record and leaves no entry in m_pending, so an empty
        // m_pending does not mean that nothing was changed; m_bChanged tells that.
        record->searchKey = sjis::truncate(newText, 8);
        break;
    default:
        return 1;
    }
    RefreshNodeRows(node);
    m_bChanged = true;
    return 0;
}

int CTAEditor::CheckNewGroup(const CTATreeNode *selected) const
{
    if (!selected || !(selected->m_nKind & kTANodeGroups))
        return 6;
    // A group holds either sub-groups or accounts, not both. AddAccount keeps the other half of
    // this rule with its refusal 10.
    for (const auto &c : selected->Children())
        if (c->m_nKind & (kTANodeAccounts | TANODE_COGM | TANODE_HOJO))
            return 7;
    if (const KanjouKubunNode *g = GroupRecord(selected)) {
        std::array<int, 10> path{};
        // Only asks whether a level is free below this group; the path itself is thrown away, and
        // AddGroup works out the real one.
        if (!ChildGroupPath(*g, 1, &path))
            return 6;
    }
    return 0;
}

CTATreeNode *CTAEditor::AddGroup(CTATreeNode *selected, const TAGroupValues &values)
{
    KanjouKubunNode *parent = GroupRecord(selected);
    if (CheckNewGroup(selected) != 0 || !parent) {
        Refuse(6);
        return nullptr;
    }
    // Counted before a leaf group gives up its total line.
    const int n = selected->ChildCount();
    std::array<int, 10> path{};
    if (!ChildGroupPath(*parent, n + 1, &path)) {
        Refuse(6);
        return nullptr;
    }
    // Resetting a leaf group's children removes nodes that rows may still point at, so the rows go
    // first; FillRows below makes them again.
    DeleteAllRows(&m_rows);
    if (selected->m_nKind == TANODE_LEAFGROUP)
        selected->ResetChildren();
    auto group = std::make_unique<KanjouKubunNode>();
    group->path = path;
    group->name = values.name;
    group->side = values.side;
    group->totalName = values.totalName;
    // The first value is inherited, not taken from the dialog: AddAccount reads it to tell
    // profit-and-loss groups (2 and up) from balance-sheet ones.
    group->small = {parent->small[0], values.showTotal, values.netDisplay};
    group->total = 0.0;
    group->parent = parent;
    // Taken before the move below, which leaves `group` empty. The record itself does not move in
    // memory, so the tree node can keep this pointer.
    KanjouKubunNode *g = group.get();
    parent->children.push_back(std::move(group));

    CTATreeNode *node = selected->AddChild(TANODE_LEAFGROUP, g);
    node->AddChild(TANODE_TOTAL, g);
    selected->MoveTotalsBelowAccounts();
    FillRows(m_pRowsBase);
    m_bChanged = true;
    Log(0, GroupLogText("新規ツリー", *g));
    return node;
}

CTATreeNode *CTAEditor::AddAccount(CTATreeNode *treeNode, CTATreeNode *anchor, bool fourDigitCodes)
{
    if (!treeNode || !m_pMaster) {
        Refuse(9);
        return nullptr;
    }
    // The anchor's parent wins over the selected tree node, so with a row of a sub-group selected
    // the account goes into that sub-group. An anchor without a parent is treated as no anchor.
    CTATreeNode *target = anchor && anchor->m_pParent ? anchor->m_pParent : treeNode;
    if (!anchor || !anchor->m_pParent)
        anchor = nullptr;
    if (target->m_nKind == TANODE_ROOT) {
        Refuse(9);
        return nullptr;
    }
    if (target->m_nKind == TANODE_GROUP)
        for (const auto &c : target->Children())
            if (c->m_nKind & kTANodeGroups) {
                Refuse(10);
                return nullptr;
            }
    // Null when the target is not a group, for example when the anchor is a sub-account row and
    // its parent is therefore an account.
    KanjouKubunNode *group = GroupRecord(target);
    if (!group) {
        Refuse(9);
        return nullptr;
    }
    const int code = ProposeAccountCode(*m_pMaster, group, anchor, fourDigitCodes);
    if (code == 0) {
        Refuse(11);
        return nullptr;
    }

    // The reset must come before the assignments, or it would undo them. Side and path are copied
    // from the group, which places the account there.
    auto record = std::make_unique<KamokuRecord>();
    ResetKamokuRecord(record.get());
    record->subFlag = -1;
    record->side = group->side;
    record->path = group->path;
    record->codeText = QString::number(code);
    KamokuRecord *k = record.get();
    m_pMaster->m_kamokuList.push_back(std::move(record));
    // The list and the code index are separate, so an account added to one must be entered in the
    // other too. The index is keyed by the low 16 bits of the code.
    m_pMaster->m_codeIndex.insert(code & 0xFFFF, k->side);

    const bool profitAndLoss = group->small[0] >= 2;
    CTATreeNode *node = target->AddChild(profitAndLoss ? TANODE_PL_ACCOUNT : TANODE_BS_ACCOUNT, k, anchor);
    if (profitAndLoss) {
        // An item already listed under this code is reused, so the code does not get a second one.
        // A new item gets 2 when the account's side is 0, otherwise 1.
        BunkitenItem *item = m_breakEven.FindByCode(code);
        if (!item)
            item = m_breakEven.Add(code, QString(), k->side == 0 ? 2 : 1, k->side);
        node->m_pBreakEvenItem = item;
    }
    target->SortChildren();
    Log(0, AccountLogText("新規リスト", *k));
    FillRows(m_pRowsBase);
    m_bChanged = true;
    return node;
}

int CTAEditor::CheckEditGroup(const CTATreeNode *node)
{
    if (!node)
        return 22;
    if (!(node->m_nKind & kTANodeGroups) || !node->Group())
        return 23;
    return 0;
}

// The counterpart of ApplyGroupEdit: a value added here must be written back there. small[0] is
// left out because the dialog does not change it.
TAGroupValues CTAEditor::GroupValues(const KanjouKubunNode &group)
{
    TAGroupValues v;
    v.name = group.name;
    v.side = group.side;
    v.showTotal = group.small[1];
    v.netDisplay = group.small[2];
    v.totalName = group.totalName;
    return v;
}

void CTAEditor::LogGroupBefore(const CTATreeNode *node, int filterMode)
{
    if (const KanjouKubunNode *g = node ? node->Group() : nullptr)
        Log(0, GroupEditLogText("修正前：", *m_pMaster, *g, filterMode));
}

void CTAEditor::ApplyGroupEdit(CTATreeNode *node, const TAGroupValues &values, int filterMode)
{
    KanjouKubunNode *g = node ? node->Group() : nullptr;
    if (!g)
        return;
    m_bChanged = true;
    g->name = values.name;
    // Of the edited values only the side calls for a new total, and the new side must be in the
    // record before the calculation.
    if (values.side != g->side) {
        g->side = values.side;
        if (m_pMaster)
            m_pMaster->CalcKubunTotal(g);
    }
    g->small[1] = values.showTotal;
    g->totalName = values.totalName;
    g->small[2] = values.netDisplay;
    // The total line is a node of its own that shows the same group record, so refreshing the
    // group's node alone would leave its rows with the old values.
    for (const auto &c : node->Children())
        if (c->m_nKind == TANODE_TOTAL)
            RefreshNodeRows(c.get());
    RefreshNodeRows(node);
    Log(0, GroupEditLogText("修正後：", *m_pMaster, *g, filterMode));
}

bool CTAEditor::DeleteGroup(CTATreeNode *node)
{
    if (const int refusal = CheckGroupDeletable(node)) {
        Refuse(refusal);
        return false;
    }
    KanjouKubunNode *g = GroupRecord(node);
    if (!g || !m_pMaster) {
        Refuse(12);
        return false;
    }
    // The text is made while the record still exists but is written only after the delete has
    // succeeded, so a declined or failed delete leaves no row.
    const QString log = GroupLogText("削除ツリー", *g);
    if (!AskDelete(node))
        return false;
    std::vector<CTATreeNode *> accounts;
    node->Collect(&accounts, kTANodeAccounts, false, -1);
    // Codes are noted now because the accounts' records cannot be read once DeleteTreeNode has
    // succeeded.
    std::vector<int> codes;
    std::vector<DetachedSlot> detached;
    for (CTATreeNode *a : accounts) {
        codes.push_back(a->AccountCode());
        DetachCashFlowSlots(a, &detached);
    }
    // The master's records go first and the tree node only after success. On failure the slots are
    // put back, and tree and mapping stand as before.
    if (!m_pMaster->DeleteTreeNode(g)) {
        ReattachCashFlowSlots(detached);
        return false;
    }
    for (int code : codes)
        DropStaleReferences(&m_cashFlow, code);
    // When the deleted group is the one whose rows are shown, its pointer must not be used again,
    // so the list ends up empty.
    CTATreeNode *base = m_pRowsBase == node ? nullptr : m_pRowsBase;
    DeleteAllRows(&m_rows);
    node->Delete();
    FillRows(base);
    Log(0, log);
    m_bChanged = true;
    return true;
}

bool CTAEditor::DeleteAccount(CTATreeNode *node)
{
    if (!node) {
        Refuse(16);
        return false;
    }
    if (!(node->m_nKind & kTANodeAccounts) || !node->Account()) {
        Refuse(17);
        return false;
    }
    // A reference into the record that DeleteKamoku removes: the log text and the code are copied
    // out of it beforehand, and `k` must not be used after that call.
    const KamokuRecord &k = *node->Account();
    const QString log = AccountLogText("削除リスト", k);
    if (const int refusal = CheckAccountDeletable(node)) {
        Refuse(refusal);
        return false;
    }
    if (!AskDelete(node))
        return false;
    const int code = k.code();
    std::vector<DetachedSlot> detached;
    DetachCashFlowSlots(node, &detached);
    if (!m_pMaster || !m_pMaster->DeleteKamoku(code)) {
        ReattachCashFlowSlots(detached);
        return false;
    }
    DropStaleReferences(&m_cashFlow, code);
    Log(0, log);
    DeleteAllRows(&m_rows);
    node->Delete();
    FillRows(m_pRowsBase);
    m_bChanged = true;
    return true;
}

bool CTAEditor::SetUsable(CTATreeNode *node, int usable)
{
    KamokuRecord *k = node && (node->m_nKind & kTANodeAccounts) ? node->Account() : nullptr;
    if (!k || k->activeFlag == usable)
        return false;
    // Only switching off is blocked, and by any nonzero amount, negative ones included. Switching
    // an account on skips this check.
    if (k->activeFlag == 1 && usable == 0 && k->amounts[0][2] != 0.0) {
        TvrMessageBox(TAEditMessage(1), QString(), MB_OK | MB_ICONERROR);
        return false;
    }
    // The question comes at most once, even when both tables hold a balance, and it is asked for
    // switching on as well as off. Any answer but Yes leaves the flag alone.
    for (int table = 0; table < 2; ++table)
        if (HasPastYearBalance(table, k->code())) {
            if (TvrMessageBox(TAEditMessage(24), QString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
            break;
        }
    k->activeFlag = usable;
    RefreshNodeRows(node);
    m_bChanged = true;
    return true;
}

bool CTAEditor::Register()
{
    if (RegisterAccountChanges(&m_root, &m_pending) != TARegisterResult::Registered)
        return false;
    // Pending changes are measured from the last registration, so they start afresh here; kept,
    // they would be applied again at the next one.
    m_pending.Clear();
    RefreshUsedCodes();
    m_bChanged = false;
    return true;
}

void CTAEditor::Cancel()
{
    m_pending.Clear();
    // The master must be loaded before Build, which derives the break-even list and the tree from
    // it. Build also reads the cash-flow mapping again when a company is open, so unregistered
    // changes to it are dropped too.
    if (m_pMaster)
        m_pMaster->Load();
    m_bChanged = false;
    Build();
}

void CTAEditor::Reload()
{
    if (m_bChanged)
        TvrMessageBox(TAEditMessage(21), QString(), MB_OK);
}

bool CTAEditor::CanClose() const
{
    // Tests the flag and not m_pending, since new groups, deletes, usable flags and key edits set
    // only the flag.
    if (!m_bChanged)
        return true;
    TvrMessageBox(TAEditMessage(19), QString(), MB_OK);
    return false;
}
