// SPDX-License-Identifier: GPL-3.0-or-later
// The assets of one asset table (償却資産, the current register, or
// 過去償却資産, the past periods'), loaded and saved whole. A save replaces
// every row of the table inside one transaction: when any row fails, the
// table keeps the rows it had and the failure is shown and returned.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "assets/SisanData.h"

class CBaseSettingData;

class CSisanDataList {
public:
    static const QString kTableSisan;     // 償却資産
    static const QString kTableKakoSisan; // 過去償却資産

    CSisanDataList() = default;
    ~CSisanDataList();
    CSisanDataList(const CSisanDataList &) = delete;
    CSisanDataList &operator=(const CSisanDataList &) = delete;

    // Only the two asset tables can be named; false for any other name.
    bool SetTableName(const QString &table);
    const QString &GetTableName() const { return m_strTableName; }

    void RemoveAll();
    // path: a company file, or empty for the open company.
    bool Load(const QString &path = QString());
    bool Save(const QString &path = QString());

    CSisanData *AddNew(int seq);
    CSisanData *AddNewWithFreeSeq();
    // A new record with every value CopyFrom copies, except owner and seq.
    CSisanData *AddCopy(const CSisanData &src);
    void RemoveAt(int index);

    int GetCount() const { return int(m_records.size()); }
    // Moves on with every record added, removed or loaded and every value
    // or manual flag set in a record of the list (copies made of them do
    // not count); no two lists ever have the same count. Lets a reader keep
    // a figure over the whole list until the list changes.
    unsigned long long GetChangeCount() const { return m_nChanges; }
    CSisanData *GetAt(int index) const;
    int IndexOf(const CSisanData *record) const;
    CSisanData *FindByCode(int sisanCode) const;
    int GetFreeCode() const;
    int GetFreeSeq() const;
    int GetCodeVersion() const;
    // What is left of the 少額減価償却資産 allowance (3,000,000 yen a year,
    // pro rata by the period's months) after the other method-8 assets put
    // to use in the open company's fiscal period (acquired, for a sole
    // proprietor): assets/SyougakuTokurei.h. Negative by as much as the
    // total goes over the limit.
    double GetSyougakuTokureiRemaining(const CSisanData *skip, const CBaseSettingData &settings) const;

    // Recomputes fields 132, 133 and 136 of a repaired old-format row whose
    // asset has a 申告市町村; installed by the recalculation engine.
    using TaxEvaluationRecalc = std::function<void(CSisanData &)>;
    static void SetTaxEvaluationRecalc(TaxEvaluationRecalc recalc);

    // Engine (assets/SisanRecalc.cpp, SisanInterim.cpp, SisanDisposal.cpp).
    bool RecalcAll(class CKamokuAttributeList *attributes, class CTaiyounensuuData *lifeData, int firstField);
    bool RecalcAllForInterim(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);
    void RefreshCheckCodes();

private:
    friend class CSisanData; // moves m_nChanges on
    static unsigned long long firstChangeCount();

    bool loadRows(const QString &path, std::vector<CSisanData *> *needsRepair);
    static void repairTaxEvaluation(CSisanData &record);

    QString m_strTableName;
    std::vector<std::unique_ptr<CSisanData>> m_records;
    unsigned long long m_nChanges = firstChangeCount();
};
