// SPDX-License-Identifier: GPL-3.0-or-later
// The assets of one asset table (償却資産, the current register, or
// 過去償却資産, the past periods'), loaded whole.
//
// Several screens may hold a list of the same table at once, each loaded at
// its own time. So that no screen's save undoes another's, the list
// remembers each row as it read or last wrote it, and a save to the file and
// table it was loaded from writes only the records added, changed or removed
// since: before writing it checks that each of those rows is still as it was
// read. When one is not (another screen or program changed it), nothing is
// written, the user is told, and the list is marked stale: the screen reads
// it again. A list that was not loaded from that file and table (built in
// memory, or saved to another file) replaces every row of the table.
// Each save is one transaction: when any row fails, the table keeps the rows
// it had and the failure is shown and returned.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/dao/DaoChangeMark.h"
#include "assets/SisanData.h"

class CBaseSettingData;
class DaoDatabase;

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
    // A save found rows changed in the file since this list read them and
    // wrote nothing: the list is out of date until it is loaded again.
    bool IsStale() const { return m_bStale; }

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

    bool loadRows(const QString &path, std::vector<CSisanData *> *needsRepair, bool *defaultsOnly);
    static void repairTaxEvaluation(CSisanData &record);

    // A row of the table as this list last read or wrote it (row 0: none).
    struct StoredRow {
        qint64 row = 0;
        CSisanData::RowDigest digest;
    };
    struct SavePlan;
    struct SaveUndo;
    bool writeChanges(DaoDatabase &db, const QString &table, SavePlan &plan);
    void applySave(DaoDatabase &db, const QString &file, const QString &table, SavePlan &plan);
    void undoSave(const SaveUndo &undo);

    QString m_strTableName;
    std::vector<std::unique_ptr<CSisanData>> m_records;
    // The file (canonical path) and table the stored rows are of; empty
    // when the list was neither loaded nor saved.
    QString m_storedFile;
    QString m_storedTable;
    std::vector<StoredRow> m_stored;  // one per record, in step with m_records
    std::vector<StoredRow> m_dropped; // rows of the records removed since
    // The file's rows as they were when m_stored was last true of them: a
    // save that finds the same mark inside its transaction knows that no
    // row changed since, and writes without checking each.
    DaoChangeMark m_rowsMark;
    // The stored and dropped rows are every row of the table, and each
    // column the records do not write holds in every row what a new row
    // gets: the table written anew from the records loses nothing.
    bool m_mayWriteAnew = false;
    bool m_bStale = false;
    // Held by the list alone: a rollback that comes after the list is gone
    // finds it expired.
    std::shared_ptr<CSisanDataList *> m_self = std::make_shared<CSisanDataList *>(this);
    unsigned long long m_nChanges = firstChangeCount();
};
