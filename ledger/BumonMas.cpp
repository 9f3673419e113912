// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/BumonMas.h"

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "ledger/LedgerHelpers.h"

// Loads the open company's departments and their account amounts into memory, and reports DAO
// errors for the ledger code. Load builds the department tree by recursion over one recordset,
// collecting names by code on the way, and then labels the amount rows with those names.
// m_ownerList owns the top-level departments, while m_treeList points to the same objects. While a
// screen is loading, an error is handed to that screen and no box appears.
int ShowDaoError(const DaoException &e)
{
    // A screen that is loading says it once, naming its file.
    if (DaoScreenLoad *screen = DaoScreenLoad::Current()) {
        screen->Take(e);
        return IDOK;
    }
    return TvrMessageBox((DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description()).left(400), QString(), MB_OK);
}

namespace {

// Reads the current row only; moving on is left to the caller. A negative child count comes back
// as 0, so such a row is a leaf.
std::unique_ptr<CBumonData> readDepartment(const DaoRecordset &rs, int *childCount)
{
    auto d = std::make_unique<CBumonData>();
    d->code = int16_t(RowInt(rs, 0));
    d->name = sjis::truncate(RowText(rs, 1), 60);
    d->ratio = RowDouble(rs, 2);
    d->businessKind = int16_t(RowInt(rs, 3));
    *childCount = std::max(0, RowInt(rs, 4));
    return d;
}

// Reads count children of parent from the current row on. A child count
// beyond the rows left ends the reading there.
void readChildren(DaoRecordset &rs, CBumonData *parent, int count, int *total, QHash<int, QString> &names)
{
    // The recursive call moves the same recordset past a whole subtree, so the next pass stands on
    // the next sibling. With rows A(2), B(1), C(0), D(0), B takes C and D becomes A's second
    // child.
    for (int j = 0; j < count && !rs.IsEOF(); ++j) {
        int n = 0;
        std::unique_ptr<CBumonData> child = readDepartment(rs, &n);
        names.insert(child->code, child->name);
        ++*total;
        rs.MoveNext();
        // Taken before the move empties child; the department itself keeps its address.
        CBumonData *raw = child.get();
        parent->children.push_back(std::move(child));
        if (n > 0)
            readChildren(rs, raw, n, total, names);
    }
}

void flatten(const CBumonData *d, std::vector<const CBumonData *> &out)
{
    out.push_back(d);
    for (const auto &c : d->children)
        flatten(c.get(), out);
}

} // namespace

void CBumonMas::Clear(bool freeDepartments)
{
    // With false, departments of earlier loads stay allocated although the tree no longer lists
    // them, so pointers to them remain valid.
    if (freeDepartments)
        m_ownerList.clear();
    m_treeList.clear();
    m_amountMap.clear();
    m_count = 0;
}

std::vector<const CBumonData *> CBumonMas::Flatten() const
{
    std::vector<const CBumonData *> out;
    for (const CBumonData *d : m_treeList)
        flatten(d, out);
    return out;
}

int CBumonMas::Load()
{
    const CTavroAppData &app = AppData();
    m_load.Begin();
    DaoDatabase db;
    DaoRecordset names(&db), amounts(&db);
    try {
        db.Open(app.companyDbFile(), false, app.m_bReadOnly != 0, CompanyConnectString(), DaoPath::Chosen);
        names.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 部門名"));
        amounts.Open(dbOpenSnapshot,
                     QStringLiteral("SELECT * FROM 部門勘定科目 ORDER BY [部門ｺｰﾄﾞ] ASC,[勘定科目ｺｰﾄﾞ] ASC"));
    } catch (const DaoException &e) {
        ShowDaoError(e);
        m_load.Failed(app.companyDbFile(), e);
        return -1;
    }
    // Reached only once both queries are open: a failure before this keeps the previous cache, one
    // during the reading below leaves a partial one.
    Clear(false);
    QHash<int, QString> nameOf;
    try {
        while (!names.IsEOF()) {
            int n = 0;
            std::unique_ptr<CBumonData> d = readDepartment(names, &n);
            nameOf.insert(d->code, d->name);
            ++m_count;
            names.MoveNext();
            CBumonData *raw = d.get();
            m_treeList.push_back(raw);
            m_ownerList.push_back(std::move(d));
            if (n > 0)
                readChildren(names, raw, n, &m_count, nameOf);
        }
        for (; !amounts.IsEOF(); amounts.MoveNext()) {
            BumonKamokuRecord r;
            r.accountCode = RowInt(amounts, 4);
            r.bumonCode = int16_t(RowInt(amounts, 5));
            r.bumonName = nameOf.value(r.bumonCode);
            r.opening = RowDouble(amounts, 7);
            // Thirteen groups of three fill columns 8 to 46: i = 12 and k = 2 give 8 + 36 + 2 =
            // 46, just before column 47.
            for (int i = 0; i < 13; ++i)
                for (int k = 0; k < 3; ++k)
                    r.amounts[size_t(i)][size_t(k)] = RowDouble(amounts, 8 + 3 * i + k);
            r.businessClass = int16_t(RowInt(amounts, 47));
            const QString key = QStringLiteral("%1_%2").arg(r.bumonCode).arg(r.accountCode);
            // The first row of a department and account wins; later duplicates are dropped.
            if (!m_amountMap.contains(key))
                m_amountMap.insert(key, r);
        }
    } catch (const DaoException &e) {
        ShowDaoError(e);
        m_load.Failed(app.companyDbFile(), e);
        return -1;
    }
    return 0;
}
