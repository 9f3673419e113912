// SPDX-License-Identifier: GPL-3.0-or-later
// The open bills of the suite (bills receivable and payable) and the cash-flow
// model's copy of them in PLW手形 and PLW手形顛末: the copy is brought up to
// date from the suite's tables and rewritten only when a bill changed, so
// that the projection can tell a bill changed since a row was saved for it.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "platform/dao/DaoLoadCheck.h"

class DaoDatabase;
class CPLWKamokuDataMgr;

struct TegataOutcome {
    int status = 0;
    int date = 0;
    int dueDate = 0;
    QString billNumber;  // 10 characters at most
    int bankCode = 0;
    double discountCharge = 0;
    double stampDuty = 0;
    int account = 0;
    int subAccount = 0;
    QString endorsee;    // 30
    int journalMade = 0;
    bool operator==(const TegataOutcome &) const = default;
};

struct TegataRecord {
    TegataRecord(); // a cleared record: number -1, today's collection and presentation dates
    int number = -1;
    int collectionDate = 0;
    int billKind = 0;
    QString billNumber;     // 10
    double amount = 0;
    int presentationDate = 0;
    int counterAccount = 0;
    int subAccountCode = 0;
    QString drawer;         // 29
    int dueDate = 0;
    int bankCode = 0;
    QString payingBank;     // 16
    QString payingBranch;   // 16
    QString debtorName;     // 30
    QString debtorAddress;  // 40
    QString acceptorName;   // 30
    QString acceptorAddress; // 40
    QString description;    // 50
    int accommodation = 0;
    int department = 0;
    QString remarks;        // 50
    std::vector<TegataOutcome> outcomes;

    // Equal in every field but the number, outcomes included.
    bool SameAs(const TegataRecord &other) const;
    // Open: no outcome, or the last one's status is 0, 1 or 5 (receivable)
    // or 0 or 1 (payable).
    bool IsOpen(int type) const;
};

class CPLWTegataData {
public:
    virtual ~CPLWTegataData() = default;
    TegataRecord record;
    int type = -1;    // 0 receivable, 1 payable
    int changed = 0;  // added or changed by the last synchronisation
    int deleted = 0;  // no longer open in the suite
};

// One type of the suite's bills, read in table order.
class CTegataReader {
public:
    // db: the company connection (null: the application's open one).
    explicit CTegataReader(DaoDatabase *db = nullptr) : m_db(db) {}
    virtual ~CTegataReader() = default;
    void Load(int type);
    // Drops the bills that are no longer open.
    void KeepOpen();

    int type = 0;
    std::vector<TegataRecord> bills;

private:
    DaoDatabase *m_db;
};

class CPLWTegataDataList {
public:
    virtual ~CPLWTegataDataList() = default;
    bool Synchronise(const CTegataReader &receivable, const CTegataReader &payable, CPLWKamokuDataMgr *accounts);
    bool LoadTables();
    // Refused (false) after a LoadTables that failed: the bills and
    // outcomes it did not read would be deleted.
    bool SaveTables();
    CPLWTegataData *Find(int type, int number) const;
    int IndexOf(const CPLWTegataData *entry) const;
    void Clear();

    QString fileName; // the company file; empty: the open company's
    std::vector<std::unique_ptr<CPLWTegataData>> all;
    std::vector<CPLWTegataData *> byType[2];

private:
    DaoLoadCheck m_load;
};
