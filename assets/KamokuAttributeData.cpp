// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/KamokuAttributeData.h"

#include <array>

#include "assets/KamokuAttributeList.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoErrorBox.h"

namespace
{

using KamokuMember = int CKamokuAttributeData::*;
// Holds one row of account attributes and moves it between its members and a recordset. Clearing,
// copying, comparing, reading and writing all loop over one member table, so its order fixes both
// the column pairing and the order of comparison. The row keeps a plain pointer to its list and
// reports a changed kind through it.
constexpr std::array<KamokuMember, 9> kKamokuMembers = {
    &CKamokuAttributeData::Seq,    &CKamokuAttributeData::Status, &CKamokuAttributeData::Kamoku,
    &CKamokuAttributeData::Bunrui, &CKamokuAttributeData::Syurui, &CKamokuAttributeData::Houhou,
    &CKamokuAttributeData::Zanzon, &CKamokuAttributeData::Gendo,  &CKamokuAttributeData::Bibou,
};
// Matched to kKamokuMembers by index, so both must change together. The position also sets the log
// column: index 0 goes to data086 and index 8 to data094.
const std::array<const char *, 9> kKamokuColumns = {"Seq",    "Status", "Kamoku", "Bunrui", "Syurui",
                                              "Houhou", "Zanzon", "Gendo",  "Bibou"};
// The log keeps an attribute's image in the asset image's first flag columns.
constexpr int kKamokuFirstLogColumn = 86;

} // namespace

// Also detaches the row from its list, so later changes are no longer reported.
void CKamokuAttributeData::Clear()
{
    m_pOwner = nullptr;
    for (KamokuMember m : kKamokuMembers)
        this->*m = -1;
}

// Setting the same kind again, or changing a row without an owner, marks nothing.
void CKamokuAttributeData::SetSyurui(int kindCode)
{
    if (kindCode != Syurui && m_pOwner)
        m_pOwner->SetModifiedFlag();
    Syurui = kindCode;
}

// The owner stays as it was, and the list is not told of the change.
void CKamokuAttributeData::CopyValuesFrom(const CKamokuAttributeData &src)
{
    for (KamokuMember m : kKamokuMembers)
        this->*m = src.*m;
}

int CKamokuAttributeData::Compare(const CKamokuAttributeData &other) const
{
    // Only having an owner or not is compared, not which list it is.
    if ((m_pOwner != nullptr) != (other.m_pOwner != nullptr))
        return 1;
    for (KamokuMember m : kKamokuMembers) {
        if (this->*m != other.*m)
            return this->*m - other.*m;
    }
    return 0;
}

// Fills fields only: the caller must call AddNew before and Update after, and must check error,
// because a DaoException is caught here and turned into text.
void CKamokuAttributeData::WriteRow(QString &error, DaoRecordset &rs, bool asLog) const
{
    error.clear();
    try {
        for (size_t i = 0; i < kKamokuMembers.size(); ++i) {
            const QString column =
                asLog ? QStringLiteral("data%1").arg(kKamokuFirstLogColumn + int(i), 3, 10, QLatin1Char('0'))
                      : QString::fromLatin1(kKamokuColumns[i]);
            rs.SetFieldValue(column, this->*kKamokuMembers[i]);
        }
    } catch (const DaoException &e) {
        error = DaoErrorText(e);
    }
}

void CKamokuAttributeData::ReadRow(QString &error, const DaoRecordset &rs)
{
    error.clear();
    try {
        for (size_t i = 0; i < kKamokuMembers.size(); ++i)
            this->*kKamokuMembers[i] = rs.GetFieldValue(QString::fromLatin1(kKamokuColumns[i])).toInt();
        // Replaces the stored value just read, so loaded rows do not differ by Status.
        Status = 0;
    } catch (const DaoException &e) {
        error = DaoErrorText(e);
    }
}
