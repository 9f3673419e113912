// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwKamoku.h"

#include "cashflow/PlwFields.h"
#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

namespace {

using plw::forEachRow;
using plw::intField;
using plw::textField;

// Loads the accounts, their groups and the account roles from one company file into memory.
// CPLWKamokuDataMgr empties its three parts, links them to itself, finds the file and passes one
// open database to each part's loader. Errors are caught close to where they arise and reported
// under a site number, so callers see only 1 or 0. A row that cannot be read is left out, while an
// error in the table itself ends that table's load. This helper turns the stored marker for a
// missing text into an empty string.
QString noNullString(const QString &s)
{
    return s == QStringLiteral("$NULLSTRING$") ? QString() : s;
}

} // namespace

CPLWUIDMgr &PlwUidMgr()
{
    // One instance for the whole run, so numbers keep rising from one projection to the next.
    static CPLWUIDMgr mgr;
    return mgr;
}

QString PlwCompanyFile(const QString &fileName)
{
    if (!fileName.isEmpty())
        return fileName;
    const CTavroAppData &app = AppData();
    return app.isCompanyOpen() ? app.companyDbFile() : QString();
}

int CPLWKamokuData::ReadRow(CPLWKamokuDataList *ownerList, DaoRecordset &rs)
{
    *this = CPLWKamokuData();
    owner = ownerList;
    try {
        uid = intField(rs, "UID");
        group = intField(rs, "計科目") & 0xFF;
        code = qint16(intField(rs, "科目"));
        name = noNullString(textField(rs, "科目名"));
        searchKey = noNullString(textField(rs, "サーチキー"));
        searchKey2 = noNullString(textField(rs, "サーチキー２"));
        holidayRule = intField(rs, "銀行休日処理") & 0xFF;
    } catch (const DaoException &e) {
        // The fields read so far stay set; the 0 tells AddFromRow to drop the item.
        ReportPlwError(e, 6);
        return 0;
    }
    return 1;
}

CPLWKamokuData *CPLWKamokuDataList::AddFromRow(DaoRecordset &rs)
{
    auto item = std::make_unique<CPLWKamokuData>();
    if (!item->ReadRow(this, rs))
        return nullptr;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

int CPLWKamokuDataList::Load(DaoDatabase &db)
{
    RemoveAll();
    try {
        // A row that fails is skipped and the load still answers 1. When the table itself fails
        // the answer is 0, and rows added before that stay in the list.
        forEachRow(db, "PLW科目", [&](DaoRecordset &rs) { AddFromRow(rs); });
    } catch (const DaoException &e) {
        ReportPlwError(e, 8);
        return 0;
    }
    return 1;
}

CPLWKamokuData *CPLWKamokuDataList::FindByUid(int uid) const
{
    // Table order decides: with duplicates the first one is found.
    for (const auto &a : m_items)
        if (a->uid == uid)
            return a.get();
    return nullptr;
}

CPLWKamokuData *CPLWKamokuDataList::FindByCode(int code) const
{
    for (const auto &a : m_items)
        if (a->code == code)
            return a.get();
    return nullptr;
}

int CPLWKeiKamokuData::ReadRow(CPLWKeiKamokuDataList *ownerList, DaoRecordset &rs)
{
    *this = CPLWKeiKamokuData();
    owner = ownerList;
    try {
        uid = intField(rs, "UID");
        group = intField(rs, "計科目") & 0xFF;
        name = textField(rs, "計科目名");
        inUse = intField(rs, "使用") & 0xFF;
    } catch (const DaoException &e) {
        ReportPlwError(e, 9);
        return 0;
    }
    return 1;
}

int CPLWKeiKamokuDataList::Load(DaoDatabase &db)
{
    RemoveAll();
    try {
        forEachRow(db, "PLW計科目", [&](DaoRecordset &rs) {
            auto item = std::make_unique<CPLWKeiKamokuData>();
            if (item->ReadRow(this, rs))
                m_items.push_back(std::move(item));
        });
    } catch (const DaoException &e) {
        ReportPlwError(e, 12);
        return 0;
    }
    return 1;
}

int CPLWKamokuSettei::Load(DaoDatabase &db)
{
    try {
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from PLW科目設定"));
        rs.MoveFirst();
        // Read into a local array first, so that a failure halfway leaves the roles as they were
        // instead of a mix.
        int read[5];
        for (int i = 0; i < 5; ++i)
            read[i] = intField(rs, QStringLiteral("設定%1").arg(i).toUtf8().constData());
        std::copy(std::begin(read), std::end(read), role);
    } catch (const DaoException &e) {
        ReportPlwError(e, 16);
        return 0;
    }
    return 1;
}

void CPLWKamokuDataMgr::Clear()
{
    accounts.RemoveAll();
    groups.RemoveAll();
    std::fill(std::begin(roles.role), std::end(roles.role), 0);
}

int CPLWKamokuDataMgr::Load(int newMode)
{
    Clear();
    mode = newMode;
    accounts.owner = this;
    groups.owner = this;
    roles.owner = this;
    return LoadTables();
}

int CPLWKamokuDataMgr::LoadTables()
{
    const QString file = PlwCompanyFile(fileName);
    // No open company is no error: the lists stay empty and the load succeeds.
    if (file.isEmpty())
        return 1;
    // Declared outside the try block because db may refer to it until the last table is read.
    DaoDatabase own;
    DaoDatabase *db = nullptr;
    try {
        db = &PlwReadDatabase(file, own);
    } catch (const DaoException &e) {
        ReportPlwError(e, 14);
        return 0;
    }
    // Each loader reports its own failure and the others still run. The answer is 1 once the
    // database is open, even if a table failed.
    accounts.Load(*db);
    groups.Load(*db);
    roles.Load(*db);
    return 1;
}
