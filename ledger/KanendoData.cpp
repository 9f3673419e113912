// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/KanendoData.h"

#include <algorithm>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"

#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "ledger/LedgerHelpers.h"
#include "ledger/ZandakaSyuukei.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"

namespace {

// Builds a tree of accounts, departments and hojo entries from the account master and fills it
// with one term's amounts from the session database. The constructor builds the tree once; Load
// zeroes its amounts and calls Read, which adds each row to the node named by its codes and
// TopFlag. Before that, Read lets ConvertTopFlag create the department rows a term may still lack.
// m_taxIncluded chooses the table for both. Without an open session database the amounts stay
// zero.
DaoDatabase *kanendoSessionDb()
{
    return g_pDaoDatabase && g_pDaoDatabase->IsOpen() ? g_pDaoDatabase : nullptr;
}

// Adds instead of assigning, so several rows for one node are summed. Months fill columns 6 to 17;
// column 18 is the TopFlag, so the closing amount comes from 19.
void addRow(KanendoAmounts &a, const DaoRecordset &rs)
{
    a.opening += RowDouble(rs, 5);
    for (int m = 0; m < 12; ++m)
        a.months[size_t(m)] += RowDouble(rs, 6 + m);
    a.closing += RowDouble(rs, 19);
}

// A null list, meaning nothing is filed under the key, gives no entries. Entries with equal codes
// keep their order.
std::vector<KanendoHojo> hojoEntries(const std::vector<const HojoKamokuRecord *> *list)
{
    std::vector<KanendoHojo> out;
    if (!list)
        return out;
    for (const HojoKamokuRecord *h : *list) {
        KanendoHojo e;
        e.code = h->hojoCode;
        e.name = h->name;
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const KanendoHojo &a, const KanendoHojo &b) { return a.code < b.code; });
    return out;
}

KanendoHojo *findHojo(KanendoBumon &b, int code)
{
    for (KanendoHojo &h : b.hojo)
        if (h.code == code)
            return &h;
    return nullptr;
}

} // namespace

CKanendoData::CKanendoData(bool taxIncluded) : m_taxIncluded(taxIncluded)
{
    // Must run before BuildKamokuList, which looks up the hojo entries in this index. The index
    // holds plain pointers; the account master keeps ownership.
    for (const auto &[key, h] : AppData().kanjouMas().m_hojoMap)
        m_hojoByKamoku[SyuukeiHojoKey(h->accountCode, h->bumonCode)].push_back(h.get());
    BuildKamokuList();
}

QString CKanendoData::table() const
{
    return m_taxIncluded ? QStringLiteral("[過年度データ2]") : QStringLiteral("[過年度データ]");
}

void CKanendoData::BuildKamokuList()
{
    const bool departments = AppData().m_companyInfo.departments == 1;
    auto filed = [&](int account, int bumon) -> const std::vector<const HojoKamokuRecord *> * {
        const auto it = m_hojoByKamoku.find(SyuukeiHojoKey(account, bumon));
        return it == m_hojoByKamoku.end() ? nullptr : &it->second;
    };
    for (const auto &k : AppData().kanjouMas().m_kamokuList) {
        if (k->activeFlag != 1)
            continue;
        KanendoKamoku e;
        e.code = k->code();
        e.name = k->name;
        e.side = k->side;
        // An account without shares, or a company without departments, gets a single node with the
        // hojo entries filed under department 0. So bumon has at least one node for each listed
        // account.
        if (departments && !k->shares.empty()) {
            for (const auto &[code, share] : k->shares) {
                KanendoBumon b;
                b.code = code;
                b.name = share.bumonName;
                b.hojo = hojoEntries(filed(e.code, code));
                e.hasHojo = e.hasHojo || !b.hojo.empty();
                e.bumon.push_back(std::move(b));
            }
            e.hasBumon = 1;
        } else {
            KanendoBumon b;
            b.hojo = hojoEntries(filed(e.code, 0));
            e.hasHojo = !b.hojo.empty();
            e.bumon.push_back(std::move(b));
        }
        m_kamoku.push_back(std::move(e));
    }
}

KanendoKamoku *CKanendoData::find(int code)
{
    for (KanendoKamoku &k : m_kamoku)
        if (k.code == code)
            return &k;
    return nullptr;
}

void CKanendoData::Load(int term)
{
    m_term = term;
    // The zeroing must come before Read: as rows are added up, loading a term twice would
    // otherwise double its amounts.
    for (KanendoKamoku &k : m_kamoku) {
        k.KanendoAmounts::clear();
        for (KanendoBumon &b : k.bumon) {
            b.KanendoAmounts::clear();
            for (KanendoHojo &h : b.hojo)
                h.KanendoAmounts::clear();
        }
    }
    Read();
}

// Returns 1 after converting, 0 when there was nothing to do and -1 after an error. A single
// flagged row marks the term as converted, so the copies are not made twice.
int CKanendoData::ConvertTopFlag()
{
    DaoDatabase *db = kanendoSessionDb();
    if (!db || AppData().m_companyInfo.departments != 1)
        return 0;
    try {
        if (db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE [TopFlag]<>0 AND [年度]=?").arg(table()),
                           {m_term})
                .toInt() > 0)
            return 0;
        DaoTransaction tx(*db);
        // The rows are held in memory and the snapshot is closed before the copies are appended to
        // the same table.
        std::vector<QVariantList> rows;
        {
            DaoRecordset rs(db);
            rs.OpenQuery(dbOpenSnapshot,
                         QStringLiteral("SELECT * FROM %1 WHERE [補助ｺｰﾄﾞ]=0 AND [年度]=?").arg(table()), {m_term});
            for (; !rs.IsEOF(); rs.MoveNext()) {
                QVariantList v;
                // Column 0 is not copied, so column i sits at v[i - 1]. Column 18, the TopFlag,
                // becomes 1 in the copy, while the source row keeps 0.
                for (int i = 1; i <= 19; ++i)
                    v << (i == 18 ? QVariant(1) : rs.GetFieldValue(i));
                rows.push_back(v);
            }
        }
        {
            DaoRecordset rs(db);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM %1").arg(table()), dbAppendOnly);
            for (const QVariantList &v : rows) {
                rs.AddNew();
                for (int i = 1; i <= 19; ++i)
                    rs.SetFieldValue(i, v[i - 1]);
                rs.Update();
            }
        }
        // Hojo rows are flagged in place, not copied, so each still counts once.
        db->Execute(QStringLiteral("UPDATE %1 SET [TopFlag]=1 WHERE [補助ｺｰﾄﾞ]<>0 AND [年度]=?").arg(table()), {m_term});
        tx.commit();
    } catch (const DaoException &e) {
        ShowDaoError(e);
        return -1;
    }
    return 1;
}

bool CKanendoData::Read()
{
    DaoDatabase *db = kanendoSessionDb();
    if (!db)
        return false;
    // The result is not checked: if the conversion fails, its transaction is undone and the rows
    // are read as they stand.
    ConvertTopFlag();
    const bool departments = AppData().m_companyInfo.departments == 1;
    try {
        DaoRecordset rs(db);
        rs.OpenQuery(dbOpenSnapshot, QStringLiteral("SELECT * FROM %1 WHERE [年度]=? ORDER BY [TopFlag] ASC").arg(table()),
                     {m_term});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            KanendoKamoku *k = find(RowInt(rs, 2));
            if (!k)
                continue;
            const int bumon = RowInt(rs, 3);
            const int hojo = RowInt(rs, 4);
            const int top = RowInt(rs, 18);
            // Unflagged rows without department and hojo are the account's own amounts. Flagged
            // rows belong to a department or its hojo entry. An unflagged row with a department
            // but no hojo matches no branch; its flagged copy carries the amount.
            if (bumon == 0 && hojo == 0 && top == 0) {
                addRow(*k, rs);
            } else if (top == 1) {
                if (!departments || k->bumon.empty())
                    continue;
                // A department code that the account does not list falls back to the first
                // department.
                KanendoBumon *b = &k->bumon.front();
                for (KanendoBumon &c : k->bumon)
                    if (c.code == bumon) {
                        b = &c;
                        break;
                    }
                if (hojo != 0) {
                    if (KanendoHojo *h = findHojo(*b, hojo))
                        addRow(*h, rs);
                } else {
                    addRow(*b, rs);
                }
            } else if (top == 0 && hojo != 0 && !k->bumon.empty()) {
                // Unflagged hojo rows go to the first department; a hojo code missing there is
                // skipped.
                if (KanendoHojo *h = findHojo(k->bumon.front(), hojo))
                    addRow(*h, rs);
            }
        }
    } catch (const DaoException &e) {
        ShowDaoError(e);
        return false;
    }
    return true;
}
