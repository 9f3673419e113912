// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/KanjouMas.h"

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/OperationLog.h"
#include "session/TVRDatabase.h"
#include "ledger/BumonMas.h"
#include "ledger/LedgerHelpers.h"

namespace {

// Null stands for both a missing and a closed database, so Load needs one test before it starts
// the loaders.
DaoDatabase *sessionDb()
{
    return g_pDaoDatabase && g_pDaoDatabase->IsOpen() ? g_pDaoDatabase : nullptr;
}

// Reads the current row without moving on. The child count is handed out separately because the
// row states only how many direct children follow; a negative count is taken as 0, so the caller
// does not descend.
void readKubunColumns(const DaoRecordset &rs, KanjouKubunNode &n, int *childCount)
{
    n.name = sjis::truncate(RowText(rs, 1), 40);
    *childCount = std::max(0, RowInt(rs, 2));
    n.side = int(RowDouble(rs, 3));
    n.total = RowDouble(rs, 4);
    n.totalName = sjis::truncate(RowText(rs, 5), 40);
    for (int i = 0; i < 3; ++i)
        n.small[size_t(i)] = int16_t(RowInt(rs, 6 + i));
}

// Rebuilds a subtree from rows stored parent first, where a row tells only its number of direct
// children. Rows A(2), B(1), C(0), D(0) give the paths 1 / 1,1 / 1,1,1 / 1,2: B takes C before the
// loop goes on to D. The result counts all rows consumed below the parent, here 3 for A.
int readKubunChildren(DaoRecordset &rs, KanjouKubunNode *parent, int count, int depth, std::array<int, 10> &path)
{
    int read = 0;
    // A count larger than the rows left ends at EOF. The path has ten elements, so at depth 10
    // nothing is read and the next row is taken by an outer level.
    for (int j = 1; j <= count && !rs.IsEOF() && depth < 10; ++j) {
        auto node = std::make_unique<KanjouKubunNode>();
        int n = 0;
        readKubunColumns(rs, *node, &n);
        path[size_t(depth)] = j;
        node->path = path;
        node->parent = parent;
        // The step comes before the descent, because the first child is the row right after its
        // parent.
        rs.MoveNext();
        ++read;
        // The node lives on the heap, so this pointer, which its children keep as their parent,
        // stays good when the vector of siblings grows.
        KanjouKubunNode *raw = node.get();
        parent->children.push_back(std::move(node));
        if (n > 0)
            read += readKubunChildren(rs, raw, n, depth + 1, path);
    }
    // The path array is shared by all levels. Without this reset, the node after 1,1,1 would
    // become 1,2,1 instead of 1,2.
    if (depth < 10)
        path[size_t(depth)] = 0;
    return read;
}

} // namespace

// The fourth element must be 0, so 1,2,1,0 qualifies and 1,2,1,1 does not; likewise 1,3,0,0 does
// and 1,3,1,0 does not.
bool IsFixedAssetPath(const std::array<int, 10> &p)
{
    return p[0] == 1 && ((p[1] == 2 && (p[2] == 1 || p[2] == 2) && p[3] == 0) || (p[1] == 3 && p[2] == 0 && p[3] == 0));
}

int NextKanjouLogNumber()
{
    static int counter = 0;
    return counter++;
}

// Padding to four digits makes the map's text order the numeric order by account, department and
// sub-account for codes from 0 to 9999: 12, 3, 45 gives 001200030045. The department comes second
// here, unlike in FindHojoKamoku.
QString CKanjouMas::HojoKey(int account, int bumon, int hojo)
{
    return QString::asprintf("%04d%04d%04d", account, bumon, hojo);
}

// Destroys the records, so pointers obtained from FindKamoku, FindHojoKamoku or the tree are dead
// afterwards. The load check is not touched.
void CKanjouMas::Clear()
{
    m_kamokuList.clear();
    m_kubunTree.clear();
    m_hojoMap.clear();
    // An empty slot is -1, since 0 could come from a row.
    for (auto &kind : m_sisanSlots)
        kind.fill(-1);
    m_codeIndex.clear();
}

// The list is searched in order, so of two accounts with the same number the one earlier in class
// order is found. Texts are compared as numbers: 0101 and 101 match, and a text that is no number
// counts as 0.
KamokuRecord *CKanjouMas::FindKamoku(int code) const
{
    for (const auto &k : m_kamokuList)
        if (k->code() == code)
            return k.get();
    return nullptr;
}

HojoKamokuRecord *CKanjouMas::FindHojoKamoku(int accountCode, int hojoCode, int bumonCode) const
{
    const auto it = m_hojoMap.find(HojoKey(accountCode, bumonCode, hojoCode));
    return it == m_hojoMap.end() ? nullptr : it->second.get();
}

QString CKanjouMas::GetKamokuName(int code) const
{
    // These two codes are answered before the list is searched, so an account bearing one of them
    // does not show its own name here.
    if (code == 999 || code == 9999)
        return QStringLiteral("諸口");
    const KamokuRecord *k = FindKamoku(code);
    return k ? k->name : QString();
}

// The top level has no stored count: a row not claimed as a descendant starts a new root. After a
// database error the nodes read so far stay, and the failure recorded in m_load makes Save refuse.
int CKanjouMas::loadKubun()
{
    int nodes = 0;
    try {
        DaoRecordset rs(sessionDb());
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 勘定区分 ORDER BY [AutoNo] ASC"));
        std::array<int, 10> path{};
        int top = 0;
        while (!rs.IsEOF()) {
            auto node = std::make_unique<KanjouKubunNode>();
            int n = 0;
            readKubunColumns(rs, *node, &n);
            path[0] = ++top;
            node->path = path;
            rs.MoveNext();
            ++nodes;
            KanjouKubunNode *raw = node.get();
            m_kubunTree.push_back(std::move(node));
            if (n > 0)
                nodes += readKubunChildren(rs, raw, n, 1, path);
        }
    } catch (const DaoException &e) {
        m_load.Failed(AppData().companyDbFile(), e);
        m_load.Tell();
    }
    return nodes;
}

// Sorting by the ten path columns and then the code puts the accounts in class order. The
// department amounts must already be in memory, as the shares are copied from them.
void CKanjouMas::loadKamoku()
{
    const CompanyInfo &rec = AppData().m_companyInfo;
    const CBumonMas &bumon = AppData().bumonMas();
    try {
        DaoRecordset rs(sessionDb());
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [勘定科目] ORDER BY [ｺｰﾄﾞ1] ASC,[ｺｰﾄﾞ2] ASC,[ｺｰﾄﾞ3] ASC,"
                                               "[ｺｰﾄﾞ4] ASC,[ｺｰﾄﾞ5] ASC,[ｺｰﾄﾞ6] ASC,[ｺｰﾄﾞ7] ASC,[ｺｰﾄﾞ8] ASC,"
                                               "[ｺｰﾄﾞ9] ASC,[ｺｰﾄﾞ10] ASC,[ｺｰﾄﾞ] ASC"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto k = std::make_unique<KamokuRecord>();
            for (int i = 0; i < 10; ++i)
                k->path[size_t(i)] = RowInt(rs, i);
            k->specialKind = RowInt(rs, 10);
            k->codeText = RowText(rs, 11).left(5);
            k->name = sjis::truncate(RowText(rs, 12), 30);
            k->searchKey = sjis::truncate(RowText(rs, 13), 8);
            k->opening = RowDouble(rs, 14);
            // Thirteen periods of three amounts fill columns 15 to 53: the last one, i = 12 and j
            // = 2, is 15 + 36 + 2 = 53, just before the side in 54.
            for (int i = 0; i < 13; ++i)
                for (int j = 0; j < 3; ++j)
                    k->amounts[size_t(i)][size_t(j)] = RowDouble(rs, 15 + 3 * i + j);
            k->side = RowInt(rs, 54);
            k->creditTaxClass = RowInt(rs, 55);
            k->debitTaxClass = RowInt(rs, 56);
            k->businessClass = RowInt(rs, 57);
            k->furtherTax = RowInt(rs, 58);
            k->bumonFlag = uint8_t(RowInt(rs, 59));
            // The signed 8-bit cast turns a stored 255 into -1, the value ResetKamokuRecord also
            // uses.
            k->subFlag = int8_t(RowInt(rs, 60));
            for (int i = 0; i < 4; ++i)
                k->smallCodes[size_t(i)] = int8_t(RowInt(rs, 61 + i));
            const int flags = uint8_t(RowInt(rs, 65));
            k->activeFlag = flags;
            // With bit 8 set, the account system picks the bit that decides. For system 13 the
            // mask is 1, so flags 9 give 1; for system 14 the mask is 2 and the same flags give 0.
            if (rec.kojinFlag != 0 && (flags & 8))
                k->activeFlag = (flags & (int(rec.accountSystem) - 12)) ? 1 : 0;
            k->column72 = RowInt(rs, 72);
            k->keigenKasi = RowInt(rs, 73);
            k->keigenKari = RowInt(rs, 74);
            if (rec.departments == 1)
                k->bumonFlag = 0;
            // An account without a valid top class is put under 1,1,1. This has to precede the
            // fixed-asset test, which reads the path; Save applies the same rule.
            if (k->path[0] < 1 || k->path[0] > 10)
                k->path = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
            k->fixedAssetClass = IsFixedAssetPath(k->path) ? 1 : 0;
            const int code = k->code();
            // Department rows are matched to the account by code; a second row for the same
            // department overwrites the first one's values.
            for (const BumonKamokuRecord &r : bumon.m_amountMap) {
                if (r.accountCode != code)
                    continue;
                KamokuBumonShare &s = k->shares[r.bumonCode];
                s.bumonCode = r.bumonCode;
                s.bumonName = r.bumonName;
                s.opening = r.opening;
                s.amounts = r.amounts;
                s.businessClass = r.businessClass;
            }
            // The key is cut to 16 bits, so code 40000 is stored as -25536 and a lookup needs the
            // same cast. A repeated code keeps the side of the later account.
            m_codeIndex.insert(int16_t(code), k->side);
            m_kamokuList.push_back(std::move(k));
        }
    } catch (const DaoException &e) {
        m_load.Failed(AppData().companyDbFile(), e);
        m_load.Tell();
    }
}

// The 40 slots of a kind are two halves of 20 filled in step: the third row of kind 2 goes to
// [2][2] and [2][22]. The accounts must be loaded first, because the end of this method searches
// them for special kind 3.
void CKanjouMas::loadSisan()
{
    try {
        DaoRecordset rs(sessionDb());
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [勘定試算]"));
        std::array<int, 5> next{};
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int kind = RowInt(rs, 0);
            // The range of the kind is tested first, as it then indexes the counters. Rows beyond
            // the twentieth of a kind are skipped.
            if (kind < 0 || kind > 4 || next[size_t(kind)] >= 20)
                continue;
            const int n = next[size_t(kind)]++;
            m_sisanSlots[size_t(kind)][size_t(n)] = int16_t(RowInt(rs, 1));
            m_sisanSlots[size_t(kind)][size_t(20 + n)] = int16_t(RowInt(rs, 2));
        }
    } catch (const DaoException &e) {
        m_load.Failed(AppData().companyDbFile(), e);
        m_load.Tell();
    }
    // If several accounts are marked, the last in list order wins.
    int special = 0;
    for (const auto &k : m_kamokuList)
        if (k->specialKind == 3)
            special = k->code();
    StoreSpecialAccount(special);
}

void CKanjouMas::StoreSpecialAccount(int code)
{
    // A chart that marks no account leaves the record's account as the
    // account assignments gave it: writing 0 would leave the session's
    // record out of step with the file it was read from.
    if (code != 0)
        AppData().m_companyInfo.assignedAccount1 = code;
}

void CKanjouMas::loadHojo()
{
    try {
        DaoRecordset rs(sessionDb());
        rs.Open(dbOpenSnapshot,
                QStringLiteral("SELECT * FROM 補助科目 ORDER BY [勘定科目ｺｰﾄﾞ] ASC,[部門ｺｰﾄﾞ] ASC,[補助ｺｰﾄﾞ] ASC"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto h = std::make_unique<HojoKamokuRecord>();
            h->accountCode = RowText(rs, 4).toInt();
            h->bumonCode = RowInt(rs, 5);
            h->hojoCode = RowInt(rs, 6);
            h->name = sjis::truncate(RowText(rs, 7), 60);
            h->opening = RowDouble(rs, 8);
            for (int i = 0; i < 13; ++i)
                for (int j = 0; j < 3; ++j)
                    h->amounts[size_t(i)][size_t(j)] = RowDouble(rs, 9 + 3 * i + j);
            h->creditTaxClass = RowInt(rs, 48);
            h->debitTaxClass = RowInt(rs, 49);
            h->small = uint8_t(RowInt(rs, 50));
            h->searchKey = sjis::truncate(RowText(rs, 51), 8);
            h->flags = {uint8_t(RowInt(rs, 52)), uint8_t(RowInt(rs, 53))};
            // The key is built before the record is moved into the map. Rows with equal codes
            // collapse into one entry, the later replacing the earlier.
            const QString key = HojoKey(h->accountCode, h->bumonCode, h->hojoCode);
            m_hojoMap[key] = std::move(h);
        }
    } catch (const DaoException &e) {
        // Not shown here (the master is read without its sub-accounts), but
        // the master is then not saved over them.
        m_load.Failed(AppData().companyDbFile(), e);
    }
}

// A sub-account common to all departments (department 0) is present once
// more under every department.
std::vector<QString> CKanjouMas::spreadCommonHojo()
{
    std::vector<QString> changed;
    const auto departments = AppData().bumonMas().Flatten();
    // The common records are gathered first, so that the map is not extended while it is being
    // walked; later insertions do not move the records pointed to.
    std::vector<HojoKamokuRecord *> common;
    for (const auto &[key, h] : m_hojoMap)
        if (h->bumonCode == 0)
            common.push_back(h.get());
    for (const HojoKamokuRecord *c : common) {
        for (const CBumonData *d : departments) {
            if (d->code == 0)
                continue;
            const QString key = HojoKey(c->accountCode, d->code, c->hojoCode);
            // The lookup creates an empty entry for a missing key, so a null pointer means the
            // department has no copy yet. A new copy starts with all values of the common record;
            // an existing one keeps its own amounts and gets codes and name corrected.
            auto &slot = m_hojoMap[key];
            if (!slot) {
                slot = std::make_unique<HojoKamokuRecord>(*c);
                slot->bumonCode = d->code;
                changed.push_back(key);
            } else if (slot->accountCode != c->accountCode || slot->hojoCode != c->hojoCode ||
                       slot->bumonCode != d->code || slot->name != c->name) {
                changed.push_back(key);
                slot->accountCode = c->accountCode;
                slot->hojoCode = c->hojoCode;
                slot->bumonCode = d->code;
                slot->name = c->name;
            }
        }
    }
    return changed;
}

// The department shares of an account add up to the account: the share of
// department 0 takes the difference.
void CKanjouMas::balanceShares()
{
    for (const auto &k : m_kamokuList) {
        if (k->shares.empty())
            continue;
        // The thirteenth period is left out of the whole comparison. An account whose opening and
        // twelve third amounts add up to 0 is skipped.
        double total = k->opening;
        for (int i = 0; i < 12; ++i)
            total += k->amounts[size_t(i)][2];
        if (total == 0)
            continue;
        double opening = 0;
        std::array<std::array<double, 3>, 12> sums{};
        for (const auto &[code, s] : k->shares) {
            opening += s.opening;
            for (int i = 0; i < 12; ++i)
                for (int j = 0; j < 3; ++j)
                    sums[size_t(i)][size_t(j)] += s.amounts[size_t(i)][size_t(j)];
        }
        const auto zero = k->shares.find(0);
        if (zero == k->shares.end())
            continue;
        // The opening and the third amounts decide whether anything is corrected; a difference in
        // the first two amounts alone changes nothing.
        bool equal = opening == k->opening;
        for (int i = 0; i < 12 && equal; ++i)
            equal = sums[size_t(i)][2] == k->amounts[size_t(i)][2];
        if (equal)
            continue;
        KamokuBumonShare &s = zero->second;
        // The sums include department 0 itself, so adding the gap closes it exactly: account 1000
        // with shares 100, 300 and 500 has a gap of 100, and department 0 goes from 100 to 200.
        s.opening += k->opening - opening;
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 3; ++j)
                s.amounts[size_t(i)][size_t(j)] += k->amounts[size_t(i)][size_t(j)] - sums[size_t(i)][size_t(j)];
    }
}

// The order matters: accounts take the department amounts loaded beforehand, the slots step looks
// through the accounts, and spreading needs the sub-accounts. Without an open database the master
// stays empty and no log row is written.
void CKanjouMas::Load()
{
    Clear();
    m_load.Begin();
    // The department amounts are the shares of the accounts.
    if (!AppData().bumonMas().LoadCheck().ReadWhole())
        m_load = AppData().bumonMas().LoadCheck();
    if (!sessionDb())
        return;
    const int nodes = loadKubun();
    loadKamoku();
    loadSisan();
    loadHojo();
    // The spreading completes the cache first; the keys it returns are then looked up there for
    // writing. When the copies already agree, the list is empty and the table is left alone.
    writeSpreadHojo(spreadCommonHojo());
    balanceShares();
    AppData().operationLog().Write(100000000, 0, NextKanjouLogNumber(), 1,
                                   QStringLiteral("勘定科目－読み込み (%1,%2,%3)")
                                       .arg(nodes)
                                       .arg(m_kamokuList.size())
                                       .arg(m_hojoMap.size()));
}
