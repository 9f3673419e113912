// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/CfData.h"

#include <QHash>
#include <QVariant>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "dbschema/TableCopier.h"
#include "ledger/BumonMas.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

namespace {

const QString kCode = QStringLiteral("CF-CODE");

QString MasTable(int m)
{
    return QStringLiteral("CF-MAS%1").arg(m + 1);
}

// One stored row of an item table.
struct ItemRow {
    // The sub field counts direct children only; each child's row carries a count of its own.
    int tree, code, taisyaku, disp, sub, top, bottom;
    QString name, key;
};

// A value that does not convert to a number, such as null, becomes 0.
int IntOf(const DaoRecordset &rs, const char *field)
{
    return int(rs.GetFieldValue(QString::fromUtf8(field)).toLongLong());
}

// The assignments of both methods keyed by (method, item code), in stored
// order; identical rows collapse into the first, rows without a method or
// value and positions outside 0-5 are dropped.
using Assignments = QHash<QPair<int, int>, std::vector<std::pair<int, int>>>;

// Fills the map that BuildItems looks up by method and item code. After an error, the map keeps
// whatever was added before it.
bool ReadAssignments(DaoDatabase &db, Assignments *out)
{
    try {
        DaoRecordset rs(&db);
        // Grouping folds identical rows together, and MIN([ID]) puts each group where its first
        // row stood, so the account order within a position is kept.
        rs.Open(dbOpenSnapshot,
                QStringLiteral("SELECT [POS],[CODE],[KPOS],[KCODE] FROM [CF-CODE] "
                               "WHERE [POS] IS NOT NULL AND [KCODE] IS NOT NULL "
                               "GROUP BY [POS],[CODE],[KPOS],[KCODE] ORDER BY MIN([ID])"),
                dbReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int kpos = int(rs.GetFieldValue(2).toLongLong());
            // The position later indexes an array of six lists in BuildItems, so a value outside
            // it must not get through.
            if (kpos < 0 || kpos > 5)
                continue;
            (*out)[{int(rs.GetFieldValue(0).toLongLong()), int(rs.GetFieldValue(1).toLongLong())}].push_back(
                {kpos, int(rs.GetFieldValue(3).toLongLong())});
        }
        return true;
    } catch (const DaoException &) {
        return false;
    }
}

// Builds count items (each with its subtree) from rows[*next...]; false
// when a child count runs past the last row.
bool BuildItems(const std::vector<ItemRow> &rows, size_t *next, int count, int m, const Assignments &assigned,
                CCfItemList *target, int depth = 0)
{
    // Statements nest a few levels; a deeper chain is a damaged table.
    if (depth > 64)
        return false;
    // The stored child counts alone rebuild the nesting. Rows with counts 2, 0, 1, 0 become one
    // item with two children, the second of which holds the fourth row, and *next ends at 4.
    for (int i = 0; i < count; ++i) {
        // Items attached before the rows ran out stay in the target list, so the caller has to
        // treat the tree as incomplete.
        if (*next >= rows.size())
            return false;
        const ItemRow &r = rows[(*next)++];
        auto item = std::make_unique<CCfItem>();
        item->m_Tree = r.tree;
        item->m_Code = r.code;
        item->m_Taisyaku = r.taisyaku;
        item->m_Name = r.name;
        item->m_Key = r.key;
        item->m_Disp = r.disp;
        item->m_TopLabel = r.top;
        item->m_BottomLabel = r.bottom;
        // The lookup goes by item code, so two items with the same code in one method receive the
        // same accounts.
        if (const auto it = assigned.find({m, r.code}); it != assigned.end())
            for (const auto &[kpos, value] : *it)
                item->m_Accounts[size_t(kpos)].push_back(value);
        // The pointer is taken before the move; it stays valid because the list moves the owning
        // pointer and not the item.
        CCfItem *raw = item.get();
        target->push_back(std::move(item));
        if (r.sub > 0 && !BuildItems(rows, next, r.sub, m, assigned, &raw->m_Children, depth + 1))
            return false;
    }
    return true;
}

// The search of one method's tree for a sub-account: true when it is
// assigned already; otherwise the holder of each position is the last
// item that assigns its account as a whole there.
bool FindSubAccount(const CCfItemList &list, int account, int sub, std::array<CCfItem *, 6> *holders)
{
    // Children are searched before their parent, so a parent that assigns the account at the same
    // position replaces its child as holder, as a later sibling replaces an earlier one.
    for (const auto &item : list) {
        if (FindSubAccount(item->m_Children, account, sub, holders))
            return true;
        for (size_t k = 0; k < 6; ++k) {
            for (int v : item->m_Accounts[k]) {
                // The unsigned shift keeps account codes from 32768 up positive; a signed shift
                // would turn them negative and they would not match.
                if (int(quint32(v) >> 16) != account)
                    continue;
                const int low = v & 0xFFFF;
                if (low == sub)
                    return true;
                if (low == 0)
                    (*holders)[k] = item.get();
            }
        }
    }
    return false;
}

void SaveItems(DaoRecordset &mas, DaoRecordset &code, const CCfItemList &list, int m)
{
    // A row is written before its children, which gives the pre-order that BuildItems expects when
    // it reads the rows back by ID. Sub must be the number of children written directly beneath
    // it.
    for (const auto &item : list) {
        mas.AddNew();
        mas.SetFieldValue(QStringLiteral("Tree"), item->m_Tree);
        mas.SetFieldValue(QStringLiteral("Code"), item->m_Code);
        mas.SetFieldValue(QStringLiteral("Taisyaku"), item->m_Taisyaku);
        mas.SetFieldValue(QStringLiteral("Name"), item->m_Name.isEmpty() ? QVariant() : QVariant(item->m_Name));
        mas.SetFieldValue(QStringLiteral("Disp"), item->m_Disp);
        mas.SetFieldValue(QStringLiteral("Sub"), int(item->m_Children.size()));
        mas.SetFieldValue(QStringLiteral("TopLabel"), item->m_TopLabel);
        mas.SetFieldValue(QStringLiteral("BottomLabel"), item->m_BottomLabel);
        mas.SetFieldValue(QStringLiteral("Key"), item->m_Key.isEmpty() ? QVariant() : QVariant(item->m_Key));
        mas.Update();
        for (size_t k = 0; k < 6; ++k) {
            for (int v : item->m_Accounts[k]) {
                code.AddNew();
                code.SetFieldValue(QStringLiteral("POS"), m);
                code.SetFieldValue(QStringLiteral("CODE"), item->m_Code);
                code.SetFieldValue(QStringLiteral("KPOS"), int(k));
                code.SetFieldValue(QStringLiteral("KCODE"), v);
                code.Update();
            }
        }
        SaveItems(mas, code, item->m_Children, m);
    }
}

} // namespace

CCfData::~CCfData()
{
    Clear();
}

void CCfData::Clear()
{
    m_Items[0].clear();
    m_Items[1].clear();
}

void CCfData::Load()
{
    ReadTables();
    // The template's mapping fills a missing or empty one, never one that
    // could not be read.
    if (!m_load.ReadWhole() || !m_Items[0].empty() || !m_Items[1].empty())
        return;
    CTableCopier copier;
    // When the template does not open, nothing is copied and the tables are simply read once more.
    if (copier.OpenTemplate()) {
        copier.CopyTable(MasTable(0));
        copier.CopyTable(MasTable(1));
        copier.CopyTable(kCode);
    }
    copier.Close();
    // ReadTables appends to the lists, so they must be empty before the second pass.
    Clear();
    // This pass starts the load state afresh, so IsComplete and Save go by it and not by the first
    // one.
    ReadTables();
}

bool CCfData::ReadTables()
{
    m_load.Begin();
    // Recorded as a failed load, so that Load does not go on to the template copy and a later Save
    // is refused.
    if (!g_pDaoDatabase || !g_pDaoDatabase->IsOpen()) {
        m_load.Failed(AppData().companyDbFile(), QStringLiteral("会社データが開かれていません。"));
        return false;
    }
    DaoDatabase &db = *g_pDaoDatabase;
    Assignments assigned;
    // Has to come before the item tables, because BuildItems attaches the accounts while it
    // creates the items.
    ReadAssignments(db, &assigned);
    bool ok = true;
    // The methods are read independently: an error in one still lets the other load, while the
    // result stays false.
    for (int m = 0; m < 2; ++m) {
        std::vector<ItemRow> rows;
        try {
            DaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, QStringLiteral("Select * From [%1] ORDER BY [ID] ASC").arg(MasTable(m)),
                    dbReadOnly);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                // Texts longer than their fields are cut at a character boundary.
                rows.push_back({IntOf(rs, "Tree"), IntOf(rs, "Code"), IntOf(rs, "Taisyaku"), IntOf(rs, "Disp"),
                                IntOf(rs, "Sub"), IntOf(rs, "TopLabel"), IntOf(rs, "BottomLabel"),
                                sjis::truncate(rs.GetFieldValue(QStringLiteral("Name")).toString(), 80),
                                sjis::truncate(rs.GetFieldValue(QStringLiteral("Key")).toString(), 20)});
            }
        } catch (const DaoException &e) {
            // A missing table holds nothing to lose: the template's comes.
            if (e.code() == DaoError::TableNotFound) {
                // Not recorded as a failed load, unlike the other errors, which is what lets Load
                // fetch the template's tables when both lists are empty.
                ShowDaoError(e);
            } else {
                m_load.Failed(db.GetName(), e);
                m_load.Tell();
            }
            ok = false;
            continue;
        }
        size_t next = 0;
        // The number of top-level items is not stored, so one tree at a time is built until the
        // rows are used up.
        while (next < rows.size()) {
            if (!BuildItems(rows, &next, 1, m, assigned, &m_Items[m])) {
                const QString cause = QStringLiteral("[%1] の子項目数が行数を超えています。").arg(MasTable(m));
                m_load.Failed(db.GetName(), cause);
                m_load.Tell();
                ok = false;
                break;
            }
        }
    }
    MergeSubAccounts();
    return ok;
}

// Works in memory; the additions reach the tables with the next Save.
void CCfData::MergeSubAccounts()
{
    for (const auto &[key, hojo] : AppData().kanjouMas().m_hojoMap) {
        for (int m = 0; m < 2; ++m) {
            std::array<CCfItem *, 6> holders{};
            // One assignment anywhere in the method is enough to leave the sub-account alone, at
            // the other positions too. This also stops a second record with the same account and
            // sub-account code from adding a value twice.
            if (FindSubAccount(m_Items[m], hojo->accountCode, hojo->hojoCode, &holders))
                continue;
            // Account 500 with sub-account 2 becomes 500 * 65536 + 2 = 32768002.
            const int packed = int(quint32(hojo->accountCode) << 16) + hojo->hojoCode;
            for (size_t k = 0; k < 6; ++k)
                if (holders[k])
                    holders[k]->m_Accounts[k].push_back(packed);
        }
    }
}

bool CCfData::Save()
{
    // Tested before the first DELETE, so a refused save leaves the tables untouched.
    if (!g_pDaoDatabase || !g_pDaoDatabase->IsOpen() || !m_load.MaySave())
        return false;
    DaoDatabase &db = *g_pDaoDatabase;
    try {
        DaoTransaction tx(db);
        // Emptied once ahead of the loop, because it holds the rows of both methods; inside the
        // loop the second pass would delete what the first had written.
        db.Execute(QStringLiteral("DELETE * FROM [CF-CODE]"));
        DaoRecordset code(&db);
        code.Open(dbOpenDynaset, QStringLiteral("Select * From [CF-CODE] ORDER BY [ID] ASC"), dbAppendOnly);
        for (int m = 0; m < 2; ++m) {
            db.Execute(QStringLiteral("DELETE * FROM [%1]").arg(MasTable(m)));
            DaoRecordset mas(&db);
            mas.Open(dbOpenDynaset, QStringLiteral("Select * From [%1] ORDER BY [ID] ASC").arg(MasTable(m)),
                     dbAppendOnly);
            SaveItems(mas, code, m_Items[m], m);
            mas.Close();
        }
        code.Close();
        tx.commit();
    } catch (const DaoException &e) {
        ShowDaoError(e);
        return false;
    }
    return true;
}
