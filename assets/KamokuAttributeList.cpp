// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/KamokuAttributeList.h"

#include <algorithm>

#include "assets/TVRXchgultbl.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"

// Owns the account attribute rows, loads and saves them as a whole, and offers lookup, editing,
// copying and comparison. Load fills the list and, for the open company, drops rows whose account
// is not in use in the account master. Edits made through the list pass a modified mark to the
// owner document. The outcome of the last load stays in m_load, which Save asks before it deletes
// anything.
const QString CKamokuAttributeList::kTableName = QStringLiteral("科目属性");

namespace
{

// Upper bound of the account codes that are checked; it also sizes the lookup table in
// RemoveUnknownAccounts.
constexpr int kMaxAccountCode = 9999;

CKamokuAttributeList::AccountSource &accountSource()
{
    // A function-local static is built on first use, so a source can be installed during static
    // initialisation of another unit.
    static CKamokuAttributeList::AccountSource source;
    return source;
}

void showDaoError(const QString &text)
{
    TvrMessageBox(text);
}

} // namespace

void CKamokuAttributeList::SetAccountSource(AccountSource source)
{
    accountSource() = std::move(source);
}

CKamokuAttributeList::~CKamokuAttributeList()
{
    RemoveAll();
}

void CKamokuAttributeList::SetModifiedFlag(bool modified)
{
    if (m_pOwner)
        m_pOwner->SetModifiedFlag(modified);
}

// Frees the rows, so pointers handed out earlier become invalid. The owner is dropped too and is
// not told.
void CKamokuAttributeList::RemoveAll()
{
    m_rows.clear();
    m_pOwner = nullptr;
}

bool CKamokuAttributeList::Load(Owner *owner, const QString &path)
{
    RemoveAll();
    // Must follow RemoveAll, which clears the owner, and precede loadRows, which resets the
    // owner's mark.
    m_pOwner = owner;
    const bool loaded = loadRows(path);
    // Rows of accounts the master lacks are dropped only from a complete
    // load: a failed one must not make the next save lose rows.
    if (loaded && path.isEmpty())
        RemoveUnknownAccounts();
    return loaded;
}

bool CKamokuAttributeList::loadRows(const QString &path)
{
    m_load.Begin();
    try {
        CCompanyConnection connection(path, false);
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(kTableName));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto row = std::make_unique<CKamokuAttributeData>(this);
            QString error;
            row->ReadRow(error, rs);
            // ReadRow reports a failure as text and does not throw, so it has to be checked for
            // each row. The rows read before it stay in the list, but m_load now records the
            // failure.
            if (!error.isEmpty()) {
                m_load.Failed(CompanyFileName(path), error);
                m_load.Tell();
                return false;
            }
            m_rows.push_back(std::move(row));
        }
    } catch (const DaoException &e) {
        m_load.Failed(CompanyFileName(path), e);
        m_load.Tell();
        return false;
    }
    // Happens before Load drops unknown accounts, so a row removed there marks the document
    // modified again and the user can save the cleaned list.
    SetModifiedFlag(false);
    return true;
}

bool CKamokuAttributeList::Save(const QString &path)
{
    if (!m_load.MaySave())
        return false;
    try {
        CCompanyConnection connection(path, true);
        DaoTransaction transaction(connection.db());
        // The old rows go in the same transaction that adds the new ones, so a return or exception
        // before commit does not leave the table empty.
        connection.db().Execute(QStringLiteral("DELETE FROM [%1]").arg(kTableName));
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, kTableName, dbAppendOnly);
        for (const auto &row : m_rows) {
            rs.AddNew();
            QString error;
            row->WriteRow(error, rs, false);
            if (!error.isEmpty()) {
                showDaoError(error);
                return false; // rolled back: the table keeps its rows
            }
            rs.Update();
        }
        rs.Close();
        transaction.commit();
    } catch (const DaoException &e) {
        showDaoError(DaoErrorText(e));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

// The new row has every value at -1. The list owns it, and the pointer stays valid while other
// rows are added, removed or swapped.
CKamokuAttributeData *CKamokuAttributeList::Add()
{
    m_rows.push_back(std::make_unique<CKamokuAttributeData>(this));
    SetModifiedFlag();
    return m_rows.back().get();
}

CKamokuAttributeData *CKamokuAttributeList::Add(int seq, int status, int kamoku, int bunrui, int syurui,
                                                int houhou, int zanzon, int gendo, int bibou)
{
    auto row = std::make_unique<CKamokuAttributeData>(this);
    row->Seq = seq;
    row->Status = status;
    row->Kamoku = kamoku;
    row->Bunrui = bunrui;
    row->Syurui = syurui;
    row->Houhou = houhou;
    row->Zanzon = zanzon;
    row->Gendo = gendo;
    row->Bibou = bibou;
    m_rows.push_back(std::move(row));
    SetModifiedFlag();
    return m_rows.back().get();
}

CKamokuAttributeData *CKamokuAttributeList::AddNew(int kamoku, int bunrui, int syurui, int houhou, int zanzon,
                                                   int gendo, int bibou)
{
    // Starts one above the row count and steps down to a free number. Seq 1, 2 and 4 give a start
    // of 4, which is taken, so 3 is used. With n rows, one of the numbers 1 to n + 1 must be free,
    // so stopping at 1 is enough.
    int seq = GetCount() + 1;
    while (seq > 1 && FindBySeq(seq))
        --seq;
    return Add(seq, 0, kamoku, bunrui, syurui, houhou, zanzon, gendo, bibou);
}

// An index out of range is ignored. Otherwise the row is destroyed, so pointers to it must not be
// used afterwards.
void CKamokuAttributeList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_rows.erase(m_rows.begin() + index);
    SetModifiedFlag();
}

// Swaps the two rows and does not shift those between them. Null or a row of another list gives
// index -1 and changes nothing.
void CKamokuAttributeList::MoveTo(CKamokuAttributeData *row, CKamokuAttributeData *target)
{
    const int a = IndexOf(row), b = IndexOf(target);
    if (a < 0 || b < 0)
        return;
    // Reordering is no change of the rows (the grid sorts with it).
    std::swap(m_rows[size_t(a)], m_rows[size_t(b)]);
}

int CKamokuAttributeList::IndexOf(const CKamokuAttributeData *row) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_rows[size_t(i)].get() == row)
            return i;
    }
    return -1;
}

CKamokuAttributeData *CKamokuAttributeList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_rows[size_t(index)].get() : nullptr;
}

// Returns the first match in the current order, which MoveTo can change.
CKamokuAttributeData *CKamokuAttributeList::FindByKamoku(int kamoku) const
{
    for (const auto &r : m_rows) {
        if (r->Kamoku == kamoku)
            return r.get();
    }
    return nullptr;
}

CKamokuAttributeData *CKamokuAttributeList::FindBySyurui(int syurui) const
{
    for (const auto &r : m_rows) {
        if (r->Syurui == syurui)
            return r.get();
    }
    return nullptr;
}

CKamokuAttributeData *CKamokuAttributeList::FindBySeq(int seq) const
{
    for (const auto &r : m_rows) {
        if (r->Seq == seq)
            return r.get();
    }
    return nullptr;
}

// The first row with a kind set decides for the whole list; -1 means that no row has one.
int CKamokuAttributeList::GetCodeVersion() const
{
    for (const auto &r : m_rows) {
        if (r->Syurui != -1)
            return KindCodeVersion(r->Syurui);
    }
    return -1;
}

// src must be a different list, because the rows here are removed before src is read. The load
// state comes along, so a copy of a failed load cannot be saved either. The shared owner is not
// marked modified.
void CKamokuAttributeList::Copy(const CKamokuAttributeList &src)
{
    RemoveAll();
    m_pOwner = src.m_pOwner;
    m_load = src.m_load;
    for (const auto &r : src.m_rows) {
        auto row = std::make_unique<CKamokuAttributeData>(this);
        row->CopyValuesFrom(*r);
        m_rows.push_back(std::move(row));
    }
}

// Rows are paired by Seq and not by position, so a list that was only reordered compares equal.
// The sign of a difference gives no useful order, as -1 also stands for a missing row or list.
int CKamokuAttributeList::Compare(const CKamokuAttributeList *other) const
{
    if (!other)
        return -1;
    if (GetCount() != other->GetCount())
        return GetCount() - other->GetCount();
    for (const auto &r : m_rows) {
        const CKamokuAttributeData *match = other->FindBySeq(r->Seq);
        if (!match)
            return -1;
        if (const int diff = r->Compare(*match))
            return diff;
    }
    return 0;
}

bool CKamokuAttributeList::RemoveUnknownAccounts()
{
    // With no source installed an empty list is passed on, and nothing is removed.
    return RemoveUnknownAccounts(accountSource() ? accountSource()() : QList<Account>());
}

// Returns true when no row had to go and false when at least one was removed.
bool CKamokuAttributeList::RemoveUnknownAccounts(const QList<Account> &accounts)
{
    // An empty master would make every account unknown and wipe the list, so it is taken as no
    // information.
    if (accounts.isEmpty())
        return true;
    std::vector<bool> known(kMaxAccountCode + 1, false);
    for (const Account &a : accounts) {
        bool ok = false;
        const int code = a.codeText.trimmed().toInt(&ok);
        // Text that is not a number, codes out of range and accounts not in use stay unknown. Text
        // such as " 0123 " counts as code 123.
        if (a.inUse && ok && code >= 0 && code <= kMaxAccountCode)
            known[size_t(code)] = true;
    }
    bool removedAny = false;
    // Runs from the end because RemoveAt shifts the later rows down; going forward would skip the
    // row after each removal.
    for (int i = GetCount() - 1; i >= 0; --i) {
        const int kamoku = m_rows[size_t(i)]->Kamoku;
        // A Kamoku outside 0 to 9999, such as the unset -1, cannot be looked up and is kept.
        if (kamoku >= 0 && kamoku <= kMaxAccountCode && !known[size_t(kamoku)]) {
            RemoveAt(i);
            removedAny = true;
        }
    }
    return !removedAny;
}
