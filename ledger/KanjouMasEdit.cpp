// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the account master back and the editor's operations on the cache:
// deleting accounts, classes and sub-accounts, class totals, in-use flags.
#include "ledger/KanjouMas.h"

#include <algorithm>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoRowRewrite.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/OperationLog.h"
#include "session/TVRDatabase.h"
#include "ledger/BumonMas.h"

namespace {

// Shared by the three deletions. The literal is held as bytes, hence the fromUtf8 where it is
// shown.
const char *const kInUseRefusal = "期首残高または期中の入力済み仕訳があるので削除できません.";

// An empty text goes out as an invalid QVariant, not as a zero-length string.
void setTextOrNull(DaoRecordset &rs, int field, const QString &text)
{
    rs.SetFieldValue(field, text.isEmpty() ? QVariant() : QVariant(text));
}

// Counts nodes of all levels, the figure that loadKubun gets by counting rows, so the log entries
// of a load and a save can be compared.
int countNodes(const std::vector<std::unique_ptr<KanjouKubunNode>> &list)
{
    int n = 0;
    for (const auto &node : list)
        n += 1 + countNodes(node->children);
    return n;
}

// Writes a node and then its whole subtree before the next sibling. This row order and the child
// count in column 2 are all that keeps the tree's shape: path and parent are not stored, and the
// load derives them again from these two.
void writeKubun(DaoRecordset &rs, const std::vector<std::unique_ptr<KanjouKubunNode>> &list)
{
    for (const auto &node : list) {
        DaoEditOrAdd(rs);
        setTextOrNull(rs, 1, sjis::truncate(node->name, 40));
        rs.SetFieldInt(2, qint64(node->children.size()));
        rs.SetFieldDouble(3, node->side);
        rs.SetFieldDouble(4, node->total);
        setTextOrNull(rs, 5, sjis::truncate(node->totalName, 40));
        for (int i = 0; i < 3; ++i)
            rs.SetFieldInt(6 + i, int16_t(node->small[size_t(i)]));
        DaoFinishRow(rs);
        writeKubun(rs, node->children);
    }
}

// Fills 40 columns from the given one: the opening, then 13 times 3 amounts. From 14 it ends at 53
// for accounts, from 7 at 46 for department shares, and from 8 at 47 for sub-accounts, so the next
// field follows directly in each table.
void writeAmounts(DaoRecordset &rs, int first, double opening, const std::array<std::array<double, 3>, 13> &amounts)
{
    rs.SetFieldDouble(first, opening);
    for (int i = 0; i < 13; ++i)
        for (int j = 0; j < 3; ++j)
            rs.SetFieldDouble(first + 1 + 3 * i + j, amounts[size_t(i)][size_t(j)]);
}

// The column positions must stay equal to those in loadKamoku. The in-use flag and the fixed-asset
// class are not written, as they are worked out again in memory.
void writeKamoku(DaoRecordset &rs, const KamokuRecord &k)
{
    for (int i = 0; i < 10; ++i)
        rs.SetFieldInt(i, int16_t(k.path[size_t(i)]));
    rs.SetFieldInt(10, int16_t(k.specialKind));
    setTextOrNull(rs, 11, k.codeText.left(5));
    setTextOrNull(rs, 12, k.name);
    setTextOrNull(rs, 13, k.searchKey);
    writeAmounts(rs, 14, k.opening, k.amounts);
    rs.SetFieldInt(54, int16_t(k.side));
    rs.SetFieldInt(55, int16_t(k.creditTaxClass));
    rs.SetFieldInt(56, int16_t(k.debitTaxClass));
    rs.SetFieldInt(57, int16_t(k.businessClass));
    rs.SetFieldInt(58, int16_t(k.furtherTax));
    rs.SetFieldInt(59, uint8_t(k.bumonFlag));
    rs.SetFieldInt(60, int16_t(k.subFlag));
    for (int i = 0; i < 4; ++i)
        rs.SetFieldInt(61 + i, int16_t(k.smallCodes[size_t(i)]));
    rs.SetFieldInt(65, uint8_t(k.activeFlag));
    // Columns 66 to 71 are neither read into the record nor set here.
    rs.SetFieldInt(72, int16_t(k.column72));
    rs.SetFieldInt(73, int16_t(k.keigenKasi));
    rs.SetFieldInt(74, int16_t(k.keigenKari));
}

// A share row carries the share's own business class, the value the load
// reads back, so an account's shares round-trip unchanged.
void addShareRow(DaoRecordset &rs, const QString &codeText, const KamokuBumonShare &s)
{
    rs.AddNew();
    setTextOrNull(rs, 4, codeText);
    rs.SetFieldInt(5, int16_t(s.bumonCode));
    setTextOrNull(rs, 6, sjis::truncate(s.bumonName, 60));
    writeAmounts(rs, 7, s.opening, s.amounts);
    rs.SetFieldInt(47, int16_t(s.businessClass));
    rs.Update();
}

// Mirrors the columns loadHojo reads, and serves both the full save and the spreading at load, so
// rows from either have the same form. Leaving out sub-account code 0 is up to the caller.
void addHojoRow(DaoRecordset &rs, const HojoKamokuRecord &h)
{
    rs.AddNew();
    rs.SetFieldText(4, QString::number(h.accountCode));
    rs.SetFieldInt(5, int16_t(h.bumonCode));
    rs.SetFieldInt(6, int16_t(h.hojoCode));
    setTextOrNull(rs, 7, sjis::truncate(h.name, 60));
    writeAmounts(rs, 8, h.opening, h.amounts);
    rs.SetFieldInt(48, int16_t(h.creditTaxClass));
    rs.SetFieldInt(49, int16_t(h.debitTaxClass));
    rs.SetFieldInt(50, int16_t(h.small));
    setTextOrNull(rs, 51, sjis::truncate(h.searchKey, 8));
    rs.SetFieldInt(52, uint8_t(h.flags[0]));
    rs.SetFieldInt(53, uint8_t(h.flags[1]));
    rs.Update();
}

// One nonzero value is enough, even where amounts cancel out: 500, 500 and 0 in a period count as
// use. The thirteenth period is not looked at.
bool hasAmounts(double opening, const std::array<std::array<double, 3>, 13> &amounts)
{
    if (opening != 0)
        return true;
    for (int i = 0; i < 12; ++i)
        for (double v : amounts[size_t(i)])
            if (v != 0)
                return true;
    return false;
}

// With depth 2, the paths 1,2,1 and 1,2,5 match. The depth must not exceed 10, and 0 would match
// all accounts.
bool samePrefix(const std::array<int, 10> &a, const std::array<int, 10> &b, int depth)
{
    return std::equal(a.begin(), a.begin() + depth, b.begin());
}

void refuseInUse()
{
    TvrMessageBox(QString::fromUtf8(kInUseRefusal), QString(), MB_OK);
}

} // namespace

void CKanjouMas::writeSpreadHojo(const std::vector<QString> &keys)
{
    // Only the department copies change: added rows and corrected names.
    // Rows the full save would not write (sub-account code 0) are left out.
    std::vector<const HojoKamokuRecord *> copies;
    // The lookup throws for an unknown key, so the keys have to come from spreadCommonHojo with no
    // deletion in between.
    for (const QString &key : keys)
        if (const HojoKamokuRecord *h = m_hojoMap.at(key).get(); h->hojoCode != 0)
            copies.push_back(h);
    DaoDatabase *db = g_pDaoDatabase && g_pDaoDatabase->IsOpen() ? g_pDaoDatabase : nullptr;
    // On a read-only file the copies exist in the cache alone, and the next load makes them again.
    if (!db || !db->CanUpdate() || copies.empty())
        return;
    // The account code is a text column. Comparing it as a number lets 0101 match account 101, in
    // line with the conversion done at load.
    const QString match = QStringLiteral("WHERE CAST([勘定科目ｺｰﾄﾞ] AS INTEGER)=? AND [部門ｺｰﾄﾞ]=? AND [補助ｺｰﾄﾞ]=?");
    try {
        DaoTransaction tx(*db);
        DaoRecordset rs(db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 補助科目"), dbAppendOnly);
        for (const HojoKamokuRecord *h : copies) {
            const QVariantList where{h->accountCode, h->bumonCode, h->hojoCode};
            // The count in the table, not the state of the cache, decides between adding and
            // correcting, so a row already present is not doubled.
            if (db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM 補助科目 ") + match, where).toInt() == 0) {
                addHojoRow(rs, *h);
                continue;
            }
            const QString name = sjis::truncate(h->name, 60);
            // For an existing row the name alone is changed; its amounts in the table stay. The
            // values must follow the order of the question marks: name, account, department,
            // sub-account.
            db->Execute(QStringLiteral("UPDATE 補助科目 SET [補助名]=? ") + match,
                        QVariantList{name.isEmpty() ? QVariant() : QVariant(name)} + where);
        }
        rs.Close();
        tx.commit();
    } catch (const DaoException &e) {
        // The error is shown, but the load check is left as it is, so a later Save is still
        // allowed and writes the copies with everything else.
        ShowDaoErrorCode(e);
    }
}

bool CKanjouMas::Save()
{
    DaoDatabase *db = g_pDaoDatabase && g_pDaoDatabase->IsOpen() ? g_pDaoDatabase : nullptr;
    if (!db || !m_load.MaySave())
        return false;
    const CompanyInfo &rec = AppData().m_companyInfo;
    const auto departments = AppData().bumonMas().Flatten();
    // The zero shares given at this save reach the cache only once the
    // tables hold them. Their rows follow the department tree (a parent
    // before its children), not the codes.
    std::vector<std::pair<KamokuRecord *, std::map<int, KamokuBumonShare>>> zeroShares;
    // Sub-accounts added in the editor since the load get their department copies here. The
    // returned keys are not needed, because the whole table is rewritten below. The copies stay in
    // the cache even if the save then fails.
    spreadCommonHojo();
    try {
        DaoTransaction tx(*db);
        {
            DaoRecordset rs(db);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 勘定区分 ORDER BY [AutoNo] ASC"));
            // The rows are written over the existing ones in AutoNo order, the order the load
            // reads them in. Rows left over from a formerly larger tree are removed after that.
            writeKubun(rs, m_kubunTree);
            DaoDeleteRest(rs);
        }
        {
            DaoRecordset rs(db);
            // No sorting is needed here, because the load orders the accounts by path and code
            // itself.
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 勘定科目"));
            DaoRecordset shares(db);
            shares.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 部門勘定科目 ORDER BY [部門ｺｰﾄﾞ] ASC,"
                                                      "[勘定科目ｺｰﾄﾞ] ASC"));
            // No share row has been written yet, so the rest is the whole table. The shares are
            // then added afresh, account by account.
            DaoDeleteRest(shares);
            for (const auto &k : m_kamokuList) {
                std::vector<const KamokuBumonShare *> list;
                for (const auto &[code, s] : k->shares)
                    list.push_back(&s);
                // Repairs are made on a copy, so a failed save leaves the cached account
                // unchanged. The list above points into the cached shares, not into this copy,
                // which is why the copy's shares can be dropped.
                KamokuRecord row = *k;
                row.shares.clear();
                if (rec.departments == 1 && k->shares.empty()) {
                    // This reference is good until the next element is appended to the vector,
                    // which happens at a later account at the earliest. The list pointing into the
                    // map is used up within this pass as well.
                    std::map<int, KamokuBumonShare> &made =
                        zeroShares.emplace_back(k.get(), std::map<int, KamokuBumonShare>{}).second;
                    for (const CBumonData *d : departments) {
                        // A department code met twice in the tree gets one share, from its first
                        // occurrence.
                        const auto [at, added] = made.try_emplace(d->code);
                        if (!added)
                            continue;
                        KamokuBumonShare &s = at->second;
                        s.bumonCode = d->code;
                        s.bumonName = d->name;
                        s.businessClass = d->businessKind;
                        list.push_back(&s);
                    }
                    row.bumonFlag = 0;
                }
                if (row.path[0] < 1 || row.path[0] > 10)
                    row.path = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
                DaoEditOrAdd(rs);
                writeKamoku(rs, row);
                DaoFinishRow(rs);
                // The share rows carry the same shortened code text as the account row.
                for (const KamokuBumonShare *s : list)
                    addShareRow(shares, row.codeText.left(5), *s);
            }
            DaoDeleteRest(rs);
        }
        {
            DaoRecordset rs(db);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 補助科目"));
            // The table is emptied and filled again from the map. Records with sub-account code 0
            // stay in the cache but are not stored.
            DaoDeleteRest(rs);
            for (const auto &[key, h] : m_hojoMap)
                if (h->hojoCode != 0)
                    addHojoRow(rs, *h);
        }
        tx.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }

    // Reached after the commit only, since a database error has returned above. The cache now
    // takes over what the tables hold.
    for (auto &[k, made] : zeroShares) {
        k->shares = std::move(made);
        k->bumonFlag = 0;
    }
    // The editor may have changed codes, paths, sides or the special kind, so the values derived
    // at load are derived again by the same rules, including the last marked account winning.
    int special = 0;
    for (const auto &k : m_kamokuList) {
        if (k->path[0] < 1 || k->path[0] > 10)
            k->path = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        k->fixedAssetClass = IsFixedAssetPath(k->path) ? 1 : 0;
        m_codeIndex.insert(int16_t(k->code()), k->side);
        if (k->specialKind == 3)
            special = k->code();
    }
    StoreSpecialAccount(special);
    AppData().operationLog().Write(100000000, 0, NextKanjouLogNumber(), 1,
                                   QStringLiteral("勘定科目－書き込み (%1,%2,%3)")
                                       .arg(countNodes(m_kubunTree))
                                       .arg(m_kamokuList.size())
                                       .arg(m_hojoMap.size()));
    return true;
}

// Sub-accounts go by account code, in all departments; the account itself goes by address. The
// code is taken first, because the erase at the end destroys the record and leaves the caller's
// pointer dead. Class totals are not recalculated here.
void CKanjouMas::removeAccount(const KamokuRecord *k)
{
    const int code = k->code();
    for (auto it = m_hojoMap.begin(); it != m_hojoMap.end();)
        it = it->second->accountCode == code ? m_hojoMap.erase(it) : std::next(it);
    const auto it = std::find_if(m_kamokuList.begin(), m_kamokuList.end(),
                                 [k](const std::unique_ptr<KamokuRecord> &p) { return p.get() == k; });
    if (it != m_kamokuList.end())
        m_kamokuList.erase(it);
}

// The in-use flag is 0 until UpdateUsedFlags has run, so that call has to come first for the
// refusal to work. False means either an unknown code, without a message, or a refusal, with one.
bool CKanjouMas::DeleteKamoku(int code)
{
    const KamokuRecord *k = FindKamoku(code);
    if (!k)
        return false;
    if (k->inUse == 1) {
        refuseInUse();
        return false;
    }
    removeAccount(k);
    return true;
}

bool CKanjouMas::DeleteTreeNode(KanjouKubunNode *node)
{
    if (!node)
        return false;
    const auto &p = node->path;
    std::vector<std::unique_ptr<KanjouKubunNode>> *list = &m_kubunTree;
    // Walks down to the list that owns the node. For path 1,2,3 it enters the children of the
    // first root, then those of its second child, and stops because the fourth element is 0; the
    // node is then sought in that list.
    for (int i = 0; i < 9 && p[size_t(i) + 1] != 0; ++i) {
        const int index = p[size_t(i)] - 1;
        if (index < 0 || index >= int(list->size()))
            return false;
        list = &(*list)[size_t(index)]->children;
    }
    // The node is matched by address rather than by its position number, so nothing is deleted
    // when the path does not lead to it.
    const auto it = std::find_if(list->begin(), list->end(),
                                 [node](const std::unique_ptr<KanjouKubunNode> &n) { return n.get() == node; });
    if (it == list->end())
        return false;
    // The depth is the number of elements before the first 0, or 10 if there is none. For path 1,2
    // it is 2, so accounts at 1,2 and anywhere below it are covered.
    const int depth = int(std::find(p.begin(), p.end(), 0) - p.begin());
    // All accounts are checked before the first is removed, so a refusal leaves the class and its
    // accounts complete.
    std::vector<const KamokuRecord *> under;
    for (const auto &k : m_kamokuList) {
        if (!samePrefix(k->path, p, depth))
            continue;
        if (k->inUse == 1) {
            refuseInUse();
            return false;
        }
        under.push_back(k.get());
    }
    // The accounts go first; this does not touch the tree, so the iterator stays valid. Erasing
    // the node destroys its subclasses too, along with the path that p refers to.
    for (const KamokuRecord *k : under)
        removeAccount(k);
    list->erase(it);
    return true;
}

// Deletes the sub-account in all departments together, and one copy in use is enough to refuse. If
// department 0 kept its record, the next spreading would bring the removed copies back.
bool CKanjouMas::DeleteHojo(HojoKamokuRecord *record)
{
    if (!record)
        return false;
    // The codes are copied because the loop below destroys the record itself while they are still
    // being compared.
    const int account = record->accountCode;
    const int hojo = record->hojoCode;
    bool used = record->inUse == 1;
    for (const auto &[key, h] : m_hojoMap)
        used = used || (h->accountCode == account && h->hojoCode == hojo && h->inUse == 1);
    if (used) {
        refuseInUse();
        return false;
    }
    bool removed = false;
    for (auto it = m_hojoMap.begin(); it != m_hojoMap.end();) {
        if (it->second->accountCode == account && it->second->hojoCode == hojo) {
            it = m_hojoMap.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

void CKanjouMas::CalcKubunTotal(KanjouKubunNode *node)
{
    if (!node)
        return;
    double total = 0;
    for (const auto &k : m_kamokuList) {
        // The full path must be equal, so accounts of subclasses are not counted. Accounts with a
        // side other than 0 or 1 are left out.
        if (k->path != node->path || (k->side != 0 && k->side != 1))
            continue;
        // An account on the node's own side adds, one on the other side subtracts: in a debit
        // class, a debit balance of 300 and a credit balance of 100 give 200.
        const bool agree = (node->side == 0) == (k->side == 0);
        total += agree ? k->amounts[0][2] : -k->amounts[0][2];
    }
    node->total = total;
    // Going upward, an ancestor finds its child's total already renewed. Its own total is replaced
    // by that of its children: side 0 with 500 and side 1 with 200 give 300.
    for (KanjouKubunNode *a = node->parent; a; a = a->parent) {
        double sum = 0;
        for (const auto &c : a->children)
            sum += c->side == 0 ? c->total : -c->total;
        a->total = sum;
    }
}

// The flags are first set anew from the amounts, which also clears old ones; the journal can then
// only add to them. Without an open database the result is false, but the flags from the amounts
// are in place.
bool CKanjouMas::UpdateUsedFlags()
{
    for (const auto &k : m_kamokuList)
        k->inUse = hasAmounts(k->opening, k->amounts) ? 1 : 0;
    for (const auto &[key, h] : m_hojoMap)
        h->inUse = hasAmounts(h->opening, h->amounts) ? 1 : 0;
    DaoDatabase *db = g_pDaoDatabase && g_pDaoDatabase->IsOpen() ? g_pDaoDatabase : nullptr;
    if (!db)
        return false;
    try {
        DaoRecordset rs(db);
        // The UNION puts both sides of the entries into one list and drops repeated combinations,
        // so a code triple is handled once however many lines use it.
        rs.Open(dbOpenForwardOnly, QStringLiteral("SELECT Data.KanjouCode1,Data.HojoCode1,Data.BumonCode1 FROM Data "
                                                  "UNION SELECT Data.KanjouCode2,Data.HojoCode2,Data.BumonCode2 FROM Data"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int account = int(rs.GetFieldInt(0));
            const int hojo = int(rs.GetFieldInt(1));
            const int bumon = int(rs.GetFieldInt(2));
            for (const auto &k : m_kamokuList)
                if (k->code() == account)
                    k->inUse = 1;
            // Sub-account 0 means the line names none. The flag is set on the record of the line's
            // department alone; DeleteHojo looks at the other departments itself.
            if (hojo != 0)
                if (HojoKamokuRecord *h = FindHojoKamoku(account, hojo, bumon))
                    h->inUse = 1;
        }
    } catch (const DaoException &e) {
        TvrMessageBox(e.description(), QString(), MB_OK);
        return false;
    }
    return true;
}

void ResetKamokuRecord(KamokuRecord *k)
{
    // The assignment below replaces the whole record, so what must survive is taken out first and
    // put back afterwards. The in-use flag is not kept and returns to 0.
    auto shares = std::move(k->shares);
    const int fixed = k->fixedAssetClass;
    *k = KamokuRecord();
    k->activeFlag = 1;
    k->bumonFlag = 1;
    k->subFlag = -1;
    k->shares = std::move(shares);
    k->fixedAssetClass = fixed;
}
