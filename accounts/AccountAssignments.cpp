// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/AccountAssignments.h"

#include <map>

#include <QByteArray>
#include <QString>

#include "accounts/TAInitData.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"

namespace {

// Both parts of the session's record into the file of the session's base
// path; nothing without a company.
void WriteRecord()
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return;
    // The writers are handed only the record, so the target path must be in the global before the
    // first of them runs.
    g_szCompanyBasePath = app.m_strDataPath;
    WriteCompanyInfoH(&app.m_companyInfo);
    WriteCompanyInfoD(&app.m_companyInfo);
}

void CollectClasses(const std::vector<std::unique_ptr<KanjouKubunNode>> &level,
                    std::map<std::array<int, 10>, int> *classOfPath)
{
    // Descends through the tree parent first; emplace keeps the first class stored should a path
    // turn up twice.
    for (const auto &node : level) {
        classOfPath->emplace(node->path, node->small[0]);
        CollectClasses(node->children, classOfPath);
    }
}

} // namespace

int SpecialAccount(const CTAInitData &data, int index)
{
    return data.GetTokusyuKamoku(CTAInitData::CompanyWidth(), index);
}

// Special accounts 0, 2 and 3 into 188, 176 and the session's position;
// the record is written.
static void TakeSpecialAccounts(const CTAInitData &data)
{
    CTavroAppData &app = AppData();
    app.m_companyInfo.assignedAccount2 = SpecialAccount(data, 0);
    app.m_companyInfo.assignedAccount1 = SpecialAccount(data, 2);
    app.m_nSeizouGenkaPos = SpecialAccount(data, 3);
    WriteRecord();
}

bool CompleteSpecialAccountsAtOpen(const CTAInitData &data)
{
    CTavroAppData &app = AppData();
    const CompanyInfo &rec = app.m_companyInfo;
    // Set ahead of the early return, so the session gets its position even when both stored fields
    // already match and no file is written.
    app.m_nSeizouGenkaPos = SpecialAccount(data, 3);
    // The position lives in the session only; the file is written when a
    // stored field changes, so an unchanged file stays untouched.
    if (rec.assignedAccount2 == SpecialAccount(data, 0) && rec.assignedAccount1 == SpecialAccount(data, 2))
        return false;
    TakeSpecialAccounts(data);
    return true;
}

bool CompleteSpecialAccountsAtOpen()
{
    return CompleteSpecialAccountsAtOpen(CTAInitData());
}

void CheckManufacturingCostPosition(const CTAInitData &data)
{
    AppData().m_nSeizouGenkaPos = SpecialAccount(data, 3);
}

void CheckManufacturingCostPosition()
{
    CheckManufacturingCostPosition(CTAInitData());
}

bool CompleteSpecialAccountsForUpdate(const CTAInitData &data)
{
    const CTavroAppData &app = AppData();
    const CompanyInfo &rec = app.m_companyInfo;
    // One non-zero field is enough to keep the record as it is; this update never replaces an
    // assignment already made.
    if (rec.assignedAccount2 != 0 || rec.assignedAccount1 != 0)
        return false;
    // A differing position alone lets the update go on: with 0, 0 and 650 from the data and a
    // session position of 0, the record is written although both stored fields stay 0.
    if (SpecialAccount(data, 0) == 0 && SpecialAccount(data, 2) == 0 &&
        SpecialAccount(data, 3) == app.m_nSeizouGenkaPos)
        return false;
    TakeSpecialAccounts(data);
    return true;
}

bool CompleteSpecialAccountsForUpdate()
{
    return CompleteSpecialAccountsForUpdate(CTAInitData());
}

bool CompleteOwnerAccounts(const CTAInitData &data)
{
    CompanyInfo &rec = AppData().m_companyInfo;
    bool changed = false;
    // Only an empty field is filled, and a 0 from the data does not count as a change, so calling
    // this again after a successful fill writes nothing.
    if (rec.ownerDrawings == 0 && SpecialAccount(data, 4) != 0) {
        rec.ownerDrawings = SpecialAccount(data, 4);
        changed = true;
    }
    if (rec.ownerContrib == 0 && SpecialAccount(data, 5) != 0) {
        rec.ownerContrib = SpecialAccount(data, 5);
        changed = true;
    }
    if (changed)
        WriteRecord();
    return changed;
}

bool CompleteOwnerAccounts()
{
    return CompleteOwnerAccounts(CTAInitData());
}

void TakeAssignmentsFromCompany(const QString &sourceBase)
{
    CompanyInfo &rec = AppData().m_companyInfo;
    const QByteArray before = rec.toBytes();
    {
        // Nothing is read from the object; it is built for what its construction does to the
        // session. The inner scope ends its life before the bytes are compared.
        const CTAInitData data(sourceBase + QStringLiteral("."));
    }
    if (rec.toBytes() != before)
        WriteRecord();
}

bool UpdateManufacturingAccounts()
{
    CTavroAppData &app = AppData();
    CKanjouMas &master = app.kanjouMas();
    std::map<std::array<int, 10>, int> classOfPath;
    CollectClasses(master.m_kubunTree, &classOfPath);
    // The record's value is copied as it stands into the accounts whose own group has class 3;
    // accounts whose path is not in the tree keep their flag.
    const int flag = app.m_companyInfo.costReport;
    for (const auto &k : master.m_kamokuList) {
        const auto it = classOfPath.find(k->path);
        if (it != classOfPath.end() && it->second == 3)
            k->activeFlag = flag;
    }
    return master.Save();
}
