// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestMaster.h"

// Builds the small master that the editor's tests change in place. The add helpers create a record
// on the heap, move it into its owning list or map and return a plain pointer, which stays good
// while the owner keeps that record. The constructor runs them from groups down to sub-accounts,
// then adds cash-flow items and a break-even entry naming the same account codes. GroupPath copies
// its levels over ten zeros without a bounds check, so it takes at most ten.
std::array<int, 10> GroupPath(std::initializer_list<int> levels)
{
    std::array<int, 10> p{};
    std::copy(levels.begin(), levels.end(), p.begin());
    return p;
}

namespace {

CCfItem *AddItem(CCfItemList &list, int code, const char *name)
{
    auto item = std::make_unique<CCfItem>();
    item->m_Code = code;
    item->m_Name = QString::fromUtf8(name);
    list.push_back(std::move(item));
    return list.back().get();
}

} // namespace

KanjouKubunNode *EditorTestMaster::addGroup(KanjouKubunNode *parentGroup, std::array<int, 10> path,
                                            const char *name, int statementClass, int showTotal)
{
    auto g = std::make_unique<KanjouKubunNode>();
    g->path = path;
    g->name = QString::fromUtf8(name);
    // The default total name keeps two characters of the group name: 流動資産 gives 流動合計.
    g->totalName = g->name.left(2) + QStringLiteral("合計");
    g->small = {statementClass, showTotal, 0};
    g->parent = parentGroup;
    auto &list = parentGroup ? parentGroup->children : master.m_kubunTree;
    list.push_back(std::move(g));
    return list.back().get();
}

KamokuRecord *EditorTestMaster::addAccount(int code, const char *name, const std::array<int, 10> &path)
{
    auto k = std::make_unique<KamokuRecord>();
    k->activeFlag = 1;
    k->codeText = QString::number(code);
    k->name = QString::fromUtf8(name);
    k->path = path;
    k->subFlag = -1;
    master.m_kamokuList.push_back(std::move(k));
    return master.m_kamokuList.back().get();
}

HojoKamokuRecord *EditorTestMaster::addHojo(int account, int bumon, int hojo, const char *name, const char *key)
{
    auto h = std::make_unique<HojoKamokuRecord>();
    h->accountCode = account;
    h->bumonCode = bumon;
    h->hojoCode = hojo;
    h->name = QString::fromUtf8(name);
    h->searchKey = QString::fromUtf8(key);
    // Taken before the move below, which leaves h empty.
    HojoKamokuRecord *raw = h.get();
    // Adding the same three numbers again would destroy the earlier record and leave its pointer
    // dangling.
    master.m_hojoMap[CKanjouMas::HojoKey(account, bumon, hojo)] = std::move(h);
    return raw;
}

EditorTestMaster::EditorTestMaster()
{
    KanjouKubunNode *assets = addGroup(nullptr, P({1}), "資産");
    addGroup(assets, P({1, 1}), "流動資産");
    KanjouKubunNode *fixed = addGroup(assets, P({1, 2}), "固定資産");
    addGroup(fixed, P({1, 2, 1}), "有形固定資産")->totalName = QStringLiteral("有形合計");
    addGroup(fixed, P({1, 2, 2}), "無形固定資産")->totalName = QStringLiteral("無形合計");
    addGroup(assets, P({1, 3}), "繰延資産", 2, 0)->totalName = QStringLiteral("繰延合計");
    KanjouKubunNode *debts = addGroup(nullptr, P({2}), "負債");
    addGroup(debts, P({2, 1}), "流動負債");

    // 103 goes in before 101, so list order differs from the code order the tree tests expect.
    addAccount(103, "車両", P({1, 2, 1}));
    KamokuRecord *building = addAccount(101, "建物", P({1, 2, 1}));
    building->subFlag = 0;
    building->searchKey = QStringLiteral("TATEMONO");
    building->side = 1;
    building->debitTaxClass = 1;
    building->keigenKari = 1;
    building->creditTaxClass = 12;
    building->businessClass = 3;
    addAccount(102, "機械", P({1, 2, 1}))->specialKind = 4;
    addAccount(111, "現金", P({1, 1}));
    addAccount(201, "買掛金", P({2, 1}));
    addAccount(301, "開業費", P({1, 3}));

    addHojo(101, 0, 2, "工場");
    addHojo(101, 0, 1, "本社", "HONSYA");
    addHojo(101, 2, 1, "旧名", "OLD");
    addHojo(103, 0, 1, "営業車");

    parent = AddItem(cashFlow.m_Items[0], 10, "営業");
    child = AddItem(parent->m_Children, 11, "減価償却費");
    indirect = AddItem(cashFlow.m_Items[1], 20, "間接");
    // The account code sits in the upper 16 bits and the sub-account in the lower: 101 << 16 is
    // 6619136, and adding 1 names sub-account 1.
    parent->m_Accounts[0] = {101 << 16};
    parent->m_Accounts[1] = {(101 << 16) + 1};
    parent->m_Accounts[2] = {10000 * 65536};
    // Parent and child both claim account 101 in slot 0, so a code change has to reach both
    // entries.
    child->m_Accounts[0] = {101 << 16};
    indirect->m_Accounts[5] = {101 << 16};

    BunkitenItem *opening = breakEven.Add(301, QStringLiteral("開業費"), 2, 0);
    opening->Koteihi = 30;
    opening->Hendouhi = 70;
}
