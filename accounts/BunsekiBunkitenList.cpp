// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/BunsekiBunkitenList.h"

#include <algorithm>
#include <functional>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "accounts/TAInitData.h"
#include "ledger/LookupHelpers.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

namespace {

// The code addresses the columns by number, 0 to 3, so it relies on the table's column order.
const QString kSelect = QStringLiteral("SELECT * FROM [分析分岐点]");

void ShowError(const char *site, const DaoException &e)
{
    TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error %1 %2 ").arg(QLatin1String(site)).arg(e.code())) +
                      e.description(),
                  QString(), MB_OK);
}

// Values are narrowed to 16 bits, so 40000 would be stored as -25536. Name, side and variable
// percentage are not stored; ReadTable gets them back from the account tree and the fixed
// percentage.
void SetRow(DaoRecordset &rs, const BunkitenItem &item)
{
    rs.SetFieldValue(0, int16_t(item.KanjouCode));
    rs.SetFieldValue(1, int16_t(item.HojoCode));
    rs.SetFieldValue(2, int16_t(item.Kubun));
    rs.SetFieldValue(3, int16_t(item.Koteihi));
}

} // namespace

void CollectBunkitenItems(const CKanjouMas &master, BunkitenItems *out)
{
    const IntTripleTable defaults = CTAInitData().BunkitenTriples();
    // A std::function because the lambda has to call itself for the child groups.
    std::function<void(const std::vector<std::unique_ptr<KanjouKubunNode>> &)> walk =
        [&](const std::vector<std::unique_ptr<KanjouKubunNode>> &level) {
            for (const auto &group : level) {
                // Skips the whole subtree, since the children are reached only through the walk
                // below.
                if (group->small[0] == 0 || group->small[0] == 1)
                    continue;
                // A group with children yields no heading, and accounts filed directly under it
                // are not listed.
                if (!group->children.empty()) {
                    walk(group->children);
                    continue;
                }
                auto heading = std::make_unique<BunkitenItem>();
                heading->name = sjis::truncate(group->name, 39);
                out->push_back(std::move(heading));
                for (const auto &k : master.m_kamokuList) {
                    if (k->path != group->path || k->activeFlag == 2)
                        continue;
                    auto item = std::make_unique<BunkitenItem>();
                    item->kind = 1;
                    item->KanjouCode = k->code();
                    item->name = sjis::truncate(k->name, 39);
                    item->flag = k->side;
                    int triple[3];
                    // Without a default the account keeps class 0 and a fixed share of 0, which
                    // makes the variable share 100; a default of 30 makes it 70.
                    if (FindIntTriple(defaults, item->KanjouCode, triple)) {
                        item->Kubun = triple[1];
                        item->Koteihi = triple[2];
                    }
                    item->Hendouhi = 100 - item->Koteihi;
                    out->push_back(std::move(item));
                }
            }
        };
    walk(master.m_kubunTree);
}

void WriteBunkitenDefaults(const BunkitenItems &items)
{
    if (!g_pDaoDatabase)
        return;
    try {
        DaoTransaction tx(*g_pDaoDatabase);
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenDynaset, kSelect);
        for (const auto &item : items) {
            // Existing rows are overwritten in place before new ones are added: five rows and
            // three items give three edits and two deletions, three rows and five items give three
            // edits and two additions.
            if (!rs.IsEOF())
                rs.Edit();
            else
                rs.AddNew();
            SetRow(rs, *item);
            rs.Update();
            // MoveNext at the end of a recordset is an error in DAO, hence the test.
            if (!rs.IsEOF())
                rs.MoveNext();
        }
        while (!rs.IsEOF()) {
            // A deleted row stays current in DAO until the recordset moves on, so MoveNext must
            // follow.
            rs.Delete();
            rs.MoveNext();
        }
        rs.Close();
        tx.commit();
    } catch (const DaoException &e) {
        TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description(), QString(), MB_OK);
    }
}

// Appends to m_items without clearing it, so a caller that wants a fresh list calls RemoveAll
// first. The tree supplies name, kind and side; the table supplies codes, class and percentages.
int CBunsekiBunkitenList::ReadTable(const CKanjouMas &master, DaoDatabase &db)
{
    BunkitenItems candidates;
    CollectBunkitenItems(master, &candidates);
    try {
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, kSelect, dbReadOnly);
        // Counts the headings already used up; the next heading row takes the tree's heading with
        // this index.
        int h = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int code = int16_t(rs.GetFieldValue(0).toInt());
            const int hojo = int16_t(rs.GetFieldValue(1).toInt());
            const int kubun = int16_t(rs.GetFieldValue(2).toInt());
            const int koteihi = int16_t(rs.GetFieldValue(3).toInt());
            auto item = std::make_unique<BunkitenItem>();
            // A row that matches nothing keeps this value as its number and so sorts behind the
            // matched ones.
            size_t matched = candidates.size();
            int j = 0;
            // The scan starts at the top for each row. With candidates H0, 501, 502, H1, 601, the
            // first row takes H0; row 501 then passes H0 and matches by code; the next heading row
            // finds no account and stops at H1. An account beyond the next unused heading is not
            // reached, so rows must be stored in tree order.
            for (size_t c = 0; c < candidates.size(); ++c) {
                const BunkitenItem &cand = *candidates[c];
                if (cand.kind == 0) {
                    if (j == h) {
                        *item = cand;
                        ++h;
                        matched = c;
                        break;
                    }
                    ++j;
                } else if (cand.KanjouCode == code && cand.HojoCode == hojo) {
                    *item = cand;
                    matched = c;
                    break;
                }
            }
            item->number = int(matched);
            item->KanjouCode = code;
            item->HojoCode = hojo;
            item->Kubun = kubun;
            // With class 0 the stored percentage is ignored and the one from the tree's defaults
            // stays.
            if (kubun != 0) {
                item->Koteihi = koteihi;
                item->Hendouhi = 100 - koteihi;
            }
            m_items.push_back(std::move(item));
        }
    } catch (const DaoException &e) {
        // Rows read before the error remain in m_items, unsorted; the recorded failure makes Save
        // refuse to write this partial list.
        m_load.Failed(db.GetName(), e);
        m_load.Tell();
        return 0;
    }
    // Stable, so that unmatched rows, which share one number, keep their stored order.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto &a, const auto &b) { return a->number < b->number; });
    return 1;
}

int CBunsekiBunkitenList::Load(const CKanjouMas &master)
{
    m_load.Begin();
    DaoDatabase db;
    try {
        db.Open(AppData().companyDbFile(), false, true, CompanyConnectString(), DaoPath::Chosen);
    } catch (const DaoException &e) {
        m_load.Failed(AppData().companyDbFile(), e);
        m_load.Tell();
        return 0;
    }
    const int result = ReadTable(master, db);
    // The rows are already in memory, so a failing close does not change the result.
    try {
        db.Close();
    } catch (const DaoException &) {
    }
    return result;
}

int CBunsekiBunkitenList::Rebuild(const CKanjouMas &master)
{
    RemoveAll();
    int result = Load(master);
    // An empty list after a failed read must not lead to seeding, which would overwrite rows that
    // merely could not be read.
    if (m_items.empty() && m_load.ReadWhole()) {
        BunkitenItems seed;
        CollectBunkitenItems(master, &seed);
        WriteBunkitenDefaults(seed);
        RemoveAll();
        // Seeding reports no result, so the second load shows what really reached the table.
        result = Load(master);
    }
    // One mark for each code from 0 to 9999. Heading rows stored with code 0 mark that code too,
    // and a code occurring twice in the master is appended once.
    std::vector<bool> marked(10000, false);
    for (const auto &item : m_items)
        if (item->KanjouCode >= 0 && item->KanjouCode <= 9999)
            marked[size_t(item->KanjouCode)] = true;
    for (const auto &k : master.m_kamokuList) {
        const int code = k->code();
        if (k->path[0] <= 2 || code < 0 || code > 9999 || marked[size_t(code)])
            continue;
        marked[size_t(code)] = true;
        // Appended accounts have an empty name and exist in memory until Save; a non-zero side
        // gives class 1, a zero side class 2.
        Add(code, QString(), k->side != 0 ? 1 : 2, k->side);
    }
    return result;
}

int CBunsekiBunkitenList::Save()
{
    try {
        DaoDatabase db;
        db.Open(AppData().companyDbFile(), false, false, CompanyConnectString(), DaoPath::Chosen);
        const int result = Save(db);
        db.Close();
        return result;
    } catch (const DaoException &e) {
        ShowError("A0009", e);
        return 0;
    }
}

int CBunsekiBunkitenList::Save(DaoDatabase &db)
{
    if (!m_load.MaySave())
        return 0;
    try {
        // All rows or none: a failed save keeps the table as it was. Inside
        // a caller's transaction this is a savepoint of it.
        DaoTransaction tx(db);
        db.Execute(QStringLiteral("DELETE * FROM [分析分岐点]"));
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, kSelect, dbAppendOnly);
        // Rows go in list order, which ReadTable depends on to pair headings with the tree.
        for (const auto &item : m_items) {
            rs.AddNew();
            SetRow(rs, *item);
            rs.Update();
        }
        rs.Close();
        tx.commit();
    } catch (const DaoException &e) {
        ShowError("A0009", e);
        return 0;
    }
    return 1;
}

// The first match wins, and a search for 0 can return a heading. The list owns the item; the
// pointer survives further Add calls but not RemoveAll.
BunkitenItem *CBunsekiBunkitenList::FindByCode(int code) const
{
    for (const auto &item : m_items)
        if (item->KanjouCode == code)
            return item.get();
    return nullptr;
}

BunkitenItem *CBunsekiBunkitenList::Add(int code, const QString &name, int kubun, int flag)
{
    int number = -1;
    for (const auto &item : m_items)
        number = std::max(number, item->number);
    auto item = std::make_unique<BunkitenItem>();
    item->kind = 1;
    // The first item of an empty list gets -1, the following ones 0, 1 and so on, so an added item
    // sorts last.
    item->number = m_items.empty() ? -1 : number + 1;
    item->KanjouCode = code;
    item->name = sjis::truncate(name, 39);
    item->Kubun = kubun;
    item->Hendouhi = 100;
    item->flag = flag;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}
