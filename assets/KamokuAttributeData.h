// SPDX-License-Identifier: GPL-3.0-or-later
// One row of 科目属性: the depreciation defaults of one asset account and
// asset kind (method, residual rate, limit rate, memo value per unit). Every
// value is -1 when not set.
#pragma once

#include <QString>

class CKamokuAttributeList;
class DaoRecordset;

class CKamokuAttributeData
{
public:
    int Seq = -1;
    int Status = -1;
    int Kamoku = -1;
    int Bunrui = -1;
    int Syurui = -1;
    int Houhou = -1;
    int Zanzon = -1;
    int Gendo = -1;
    int Bibou = -1;

    CKamokuAttributeData() = default;
    explicit CKamokuAttributeData(CKamokuAttributeList *owner) : m_pOwner(owner) {}

    CKamokuAttributeList *GetOwner() const { return m_pOwner; }
    void SetOwner(CKamokuAttributeList *owner) { m_pOwner = owner; }
    void Clear();
    // Sets the kind; a change marks the owner's document modified.
    void SetSyurui(int kindCode);
    void CopyValuesFrom(const CKamokuAttributeData &src);
    int Compare(const CKamokuAttributeData &other) const;

    // The nine columns "Seq" … "Bibou", or as a log image "data086" … "data094".
    void WriteRow(QString &error, DaoRecordset &rs, bool asLog) const;
    // Status always reads back as 0.
    void ReadRow(QString &error, const DaoRecordset &rs);

private:
    CKamokuAttributeList *m_pOwner = nullptr;
};
