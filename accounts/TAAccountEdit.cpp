// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/TAAccountEdit.h"

#include <algorithm>
#include <set>

#include "accounts/BunsekiBunkitenList.h"
#include "accounts/TATreeNode.h"
#include "ledger/KanjouMas.h"
#include "platform/sjis/Sjis.h"

namespace {

struct EditMessage {
    int serial;
    const char *text;
};

// Looked up by serial and not by index, since the numbering has gaps: 5, 14 and 20 have no text.
constexpr EditMessage kMessages[] = {
    {1, "残高がありますので未使用設定にはできません。"},
    {2, "コードは必ず入力してください"},
    {3, "コードが重複しています"},
    {4, "使用できないコードです"},
    {6, "この場所には追加できません"},
    {7, "選択された階層に勘定科目が登録されているため作成できません"},
    {8, "失敗しました"},
    {9, "この場所には追加できません"},
    {10, "選択された階層に階層が登録されているため作成できません"},
    {11, "科目コードに空きがないため作成できません"},
    {12, "削除する対象が選択されていません"},
    {13, "ルートアイテムは削除できません"},
    {15, "期首残高または期中の入力済み仕訳があるので削除できません."},
    {16, "削除する対象が選択されていません"},
    {17, "そのリストアイテムを削除することはできません"},
    {18, "期首残高または期中の入力済み仕訳があるので削除できません."},
    {19, "データが更新されています。\r\n登録又は中止を行ってから終了してください。"},
    {21, "データが更新されています。\r\n登録又は中止を行ってから終了してください。"},
    {22, "編集する対象が選択されていません"},
    {23, "編集できないアイテムが選択されています"},
    {24, "過年度に残高のある科目です。\r\n変更しますか？"},
    {25, "使用できないコードです"},
};

// The lowest code of a group's own accounts that count (active, and with a
// code or a name), looking at the groups in front of it, then its parent,
// when it has none; -1 when the walk runs out of groups.
int LowestGroupCode(const CKanjouMas &master, const KanjouKubunNode *group)
{
    // Each round moves to the previous sibling or up to the parent, so the walk ends at the first
    // top-level group. A sibling's child groups are not searched, only accounts filed directly
    // under it.
    while (group) {
        int lowest = -1;
        for (const auto &k : master.m_kamokuList)
            if (k->activeFlag != 0 && (k->code() != 0 || !k->name.isEmpty()) && k->path == group->path)
                lowest = lowest < 0 ? k->code() : std::min(lowest, k->code());
        if (lowest >= 0)
            return lowest;
        // A group without a parent has its siblings in the master's top-level list.
        const auto &siblings = group->parent ? group->parent->children : master.m_kubunTree;
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [group](const auto &g) { return g.get() == group; });
        if (it != siblings.end() && it != siblings.begin())
            group = std::prev(it)->get();
        else
            group = group->parent;
    }
    return -1;
}

} // namespace

// Serial 3 gives its text, a line break and (10220-3); a serial without an entry, such as 5, gives
// the number alone.
QString TAEditMessage(int serial)
{
    for (const EditMessage &m : kMessages)
        if (m.serial == serial)
            return QString::fromUtf8(m.text) + QStringLiteral("\n(10220-%1)").arg(serial);
    return QStringLiteral("(10220-%1)").arg(serial);
}

// Returns a serial for TAEditMessage, or 0 when the code can be used. The order of the tests
// decides which message wins when several apply.
int CheckAccountCode(const CKanjouMas &master, const QString &text, int cogmCode)
{
    if (text.isEmpty())
        return 2;
    // Text that is not a number converts to 0, so letters or blanks are handled like the code 0: 3
    // if an account has that code, 4 if cogmCode is 0, otherwise 25.
    const int code = text.trimmed().toInt();
    if (master.FindKamoku(code))
        return 3;
    if (code == cogmCode)
        return 4;
    if (code == 0)
        return 25;
    return 0;
}

// Returns 0 when there is no free code in the range or the starting code lies outside it. No code
// is reserved, so two calls without an insertion between them give the same answer.
int ProposeAccountCode(const CKanjouMas &master, const KanjouKubunNode *group, const CTATreeNode *anchor,
                       bool fourDigitCodes)
{
    const int lo = fourDigitCodes ? 1000 : 100;
    const int hi = fourDigitCodes ? 9999 : 999;
    std::set<int> used;
    for (const auto &k : master.m_kamokuList)
        used.insert(k->code());
    // The sign of step selects the end test. 0 can stand for nothing found because both ranges
    // start at 100 or above; a start already past the end also gives 0.
    const auto firstFree = [&](int from, int to, int step) {
        for (int c = from; step < 0 ? c >= to : c <= to; c += step)
            if (!used.count(c))
                return c;
        return 0;
    };

    // An account row (or its 当期製品製造原価 line) as anchor searches
    // below its code first; any other start, a total line included, above
    // the group's lowest code.
    const KamokuRecord *anchorAccount = anchor ? anchor->Account() : nullptr;
    if (anchorAccount) {
        // From account 520 with 519 and 518 taken the proposal is 517; only when 100 to 519 are
        // all in use does the search go up from 521.
        const int base = anchorAccount->code();
        if (base < lo || base > hi)
            return 0;
        const int down = firstFree(base - 1, lo, -1);
        return down ? down : firstFree(base + 1, hi, 1);
    }
    // From a lowest code of 500 with 501 taken the proposal is 502; codes below 500 are tried once
    // 501 to 999 are full.
    int base = LowestGroupCode(master, group);
    // With no usable account in the groups walked, the first account of the master is the start;
    // an empty master leaves -1, which the range test turns into 0.
    if (base < 0)
        base = master.m_kamokuList.empty() ? -1 : master.m_kamokuList.front()->code();
    if (base < lo || base > hi)
        return 0;
    const int up = firstFree(base + 1, hi, 1);
    return up ? up : firstFree(base - 1, lo, -1);
}

bool ChildGroupPath(const KanjouKubunNode &parent, int n, std::array<int, 10> *path)
{
    *path = parent.path;
    // The first zero marks the end of the parent's path: {3, 2, 0, ...} with n = 4 becomes {3, 2,
    // 4, 0, ...}. A path with ten levels in use has no room for a child and gives false. n must
    // not be 0, which would leave the parent's own path.
    const auto zero = std::find(path->begin(), path->end(), 0);
    if (zero == path->end())
        return false;
    *zero = n;
    return true;
}

void TAPendingChanges::RecordCode(int oldCode, int newCode)
{
    auto it = m_currentToOriginal.find(oldCode);
    // Follows a chain back to its start: after 100 to 200 and 200 to 300 the map holds just 300
    // with original 100. Going back to 100 leaves the pair 100 and 100, which ResolvedCodes drops.
    const int original = it == m_currentToOriginal.end() ? oldCode : it->second;
    if (it != m_currentToOriginal.end())
        m_currentToOriginal.erase(it);
    m_currentToOriginal[newCode] = original;
    // A pending name is filed under the current code, so it has to move along with it.
    auto name = m_names.find(oldCode);
    if (name != m_names.end()) {
        // Copied before the erase, which invalidates the iterator.
        QString text = name->second;
        m_names.erase(name);
        m_names[newCode] = text;
    }
}

void TAPendingChanges::RecordName(int code, const QString &name) { m_names[code] = name; }

void TAPendingChanges::Clear()
{
    m_currentToOriginal.clear();
    m_names.clear();
}

bool TAPendingChanges::HasCodeChanges() const { return !ResolvedCodes().empty(); }

std::vector<std::pair<int, int>> TAPendingChanges::ResolvedCodes() const
{
    std::vector<std::pair<int, int>> out;
    for (const auto &[current, original] : m_currentToOriginal)
        if (current != original)
            out.emplace_back(original, current);
    // The map is ordered by current code; the sort puts the pairs in order of the original code.
    std::sort(out.begin(), out.end());
    return out;
}

// The order of steps matters: detach from the cash-flow items, change the record and its
// sub-accounts, then attach again. The new text is not validated here, and text that is not a
// number counts as code 0.
void ApplyAccountCodeChange(CTATreeNode *node, const QString &newText, TAPendingChanges *pending)
{
    KamokuRecord *record = node ? node->Account() : nullptr;
    if (!record || !(node->m_nKind & kTANodeAccounts))
        return;
    const int oldCode = record->code();
    const int newCode = newText.trimmed().toInt();

    // The account and its sub-accounts leave every item that lists them
    // under the old code and come back under the new one.
    std::vector<CTATreeNode *> nodes{node};
    node->Collect(&nodes, TANODE_HOJO, false, 1);
    // Indexed by node, method and position; it remembers the item of each slot, since clearing the
    // slot loses it.
    std::vector<std::array<std::array<CCfItem *, 6>, 2>> kept(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int m = 0; m < 2; ++m)
            for (int c = 0; c < 6; ++c) {
                kept[i][size_t(m)][size_t(c)] = nodes[i]->m_pCfItems[m][c];
                nodes[i]->SetCashFlowItem(m, c, nullptr);
            }

    if (pending)
        pending->RecordCode(oldCode, newCode);
    record->codeText = newText;
    if (node->m_pBreakEvenItem)
        node->m_pBreakEvenItem->KanjouCode = newCode;

    if (CKanjouMas *master = node->m_pMaster) {
        if (master->m_codeIndex.contains(oldCode & 0xFFFF)) {
            master->m_codeIndex.insert(newCode & 0xFFFF, master->m_codeIndex.value(oldCode & 0xFFFF));
            master->m_codeIndex.remove(oldCode & 0xFFFF);
        }
        // The records are taken out first and filed again afterwards, so the loop over the map
        // cannot meet an entry it has just inserted under the new key.
        std::vector<std::unique_ptr<HojoKamokuRecord>> moved;
        for (auto it = master->m_hojoMap.begin(); it != master->m_hojoMap.end();) {
            if (it->second->accountCode == oldCode) {
                moved.push_back(std::move(it->second));
                it = master->m_hojoMap.erase(it);
            } else {
                ++it;
            }
        }
        for (auto &h : moved) {
            h->accountCode = newCode;
            const QString key = CKanjouMas::HojoKey(newCode, h->bumonCode, h->hojoCode);
            // A stray record already filed under the new key keeps its place;
            // the moved one stays reachable under its old key.
            const QString freeKey = master->m_hojoMap.count(key)
                                        ? CKanjouMas::HojoKey(oldCode, h->bumonCode, h->hojoCode)
                                        : key;
            master->m_hojoMap[freeKey] = std::move(h);
        }
    }

    // Must come after both the record and the sub-accounts carry the new code, or the items would
    // list the old one again.
    for (size_t i = 0; i < nodes.size(); ++i)
        for (int m = 0; m < 2; ++m)
            for (int c = 0; c < 6; ++c)
                nodes[i]->SetCashFlowItem(m, c, kept[i][size_t(m)][size_t(c)]);

    // An item whose slot another item won still lists the old code; left
    // so, it would name whatever account takes that code next.
    if (CCfData *cashFlow = node->m_pCashFlow)
        for (const CCfItemList &method : cashFlow->m_Items) {
            std::vector<CCfItem *> items;
            FlattenCashFlowItems(&items, method);
            // The upper half is exchanged and the sub-account in the lower half kept: going from
            // 500 to 510, 32768002 becomes 33423362. Entries that are negative or whose account
            // code is above 9999 are left alone.
            for (CCfItem *item : items)
                for (auto &list : item->m_Accounts)
                    for (int &e : list)
                        if (e >= 0 && e < 10000 * 65536 && (e >> 16) == (oldCode & 0xFFFF))
                            e = ((newCode & 0xFFFF) << 16) | (e & 0xFFFF);
        }
}

// Returns the search key when one was made here, so a caller can show it; an account that already
// had a key keeps it and the result is empty.
QString ApplyAccountNameChange(CTATreeNode *node, const QString &name, const QString &keyFromReading,
                               TAPendingChanges *pending)
{
    KamokuRecord *record = node ? node->Account() : nullptr;
    if (!record || !(node->m_nKind & kTANodeAccounts))
        return {};
    record->name = name;
    // Filed under the account's current code; a later RecordCode carries the name over to the new
    // one.
    if (pending)
        pending->RecordName(record->code(), name);
    if (!record->searchKey.isEmpty())
        return {};
    record->searchKey = sjis::truncate(keyFromReading, 8);
    return record->searchKey;
}
