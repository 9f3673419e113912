// SPDX-License-Identifier: GPL-3.0-or-later
// The loans of the cash-flow model (PLW借入金, their rate changes in
// PLW借入金利息 and the corrected instalments in PLW借入金詳細修正) and the
// repayment schedule built for each loan. Only read here.
#pragma once

#include <memory>
#include <vector>

#include <QString>

class CPLWKamokuDataMgr;
class CPLWKariDataMgr;
class CPLWKariData;
class DaoRecordset;

class CPLWKariCorrect {
public:
    virtual ~CPLWKariCorrect() = default;
    void *owner = nullptr;
    int uid = 0;
    int loanUid = 0;
    int instalment = 0;   // 回次, from 0
    double principal = 0; // 元金返済額, with flag 2
    double interest = 0;  // 支払利息, with flag 1
    int flags = 0;        // 修正項目
    int stamp = 0;
};

class CPLWKariCorrectList {
public:
    virtual ~CPLWKariCorrectList() = default;
    // Every row of PLW借入金詳細修正; TRUE at once with no company open.
    bool Load();
    void RemoveAll() { items.clear(); }

    CPLWKariDataMgr *owner = nullptr;
    std::vector<std::unique_ptr<CPLWKariCorrect>> items;
};

struct PlwRateEntry {
    int uid = 0;
    int year = 0, month = 0, day = 0; // first day the rate applies
    int rate = 0;                     // annual, in 1/100000 (1500 = 1.5 %)
};

class CPLWKariDetail {
public:
    virtual ~CPLWKariDetail() = default;
    void *owner = nullptr;
    int id = 0;
    int loanUid = 0;
    int flags = 0;
    int instalment = 0;
    int year = 0, month = 0, day = 0; // as set, not moved to a business day
    double principal = 0;
    double interest = 0;
    double remaining = 0;
    int stamp = 0;
    int interestDays = 0;
};

class CPLWKariDetailList {
public:
    virtual ~CPLWKariDetailList() = default;
    // Empties and builds the schedule: 0 paid off; -1 12000 instalments and
    // a balance left; -2 an instalment did not exceed its interest.
    int Build(CPLWKariData *loan, CPLWKariCorrectList *corrections);
    int GetCount() const { return int(items.size()); }
    const CPLWKariDetail &at(int i) const { return *items[size_t(i)]; }

    CPLWKariData *owner = nullptr;
    std::vector<std::unique_ptr<CPLWKariDetail>> items;
};

class CPLWKariData {
public:
    virtual ~CPLWKariData() = default;
    void *owner = nullptr;
    int uid = 0;
    QString lender;
    int year = 0, month = 0, day = 0; // borrowing
    double amount = 0;
    int repayYear = 0, repayMonth = 0; // first instalment's month
    int repayDay = 0;
    int repayMethod = 0;     // 0 principal amounts; else totals with interest
    double first = 0;        // 初回
    double later = 0;        // ２回目
    std::vector<PlwRateEntry> rates;
    int interestPayment = 0; // with method 0: 0 in advance, else in arrears
    int interestCalc = 0;    // 0 by days, else monthly
    int bothEnds = 0;
    int interestDaysRule = 0; // not 0: periods between business-day dates
    int annualRate = 0;       // 利率（年利）, read and not used
    CPLWKariDetailList schedule;
    int stamp = 0;

    // The business-day rule of the schedule (the interest account's).
    CPLWKamokuDataMgr *accounts = nullptr;
};

class CPLWKariDataList {
public:
    virtual ~CPLWKariDataList() = default;
    bool Load();
    CPLWKariData *FindByUID(int uid) const;
    void RemoveAll() { items.clear(); }

    CPLWKariDataMgr *owner = nullptr;
    std::vector<std::unique_ptr<CPLWKariData>> items;
};

class CPLWKariDataMgr {
public:
    CPLWKariDataMgr();
    virtual ~CPLWKariDataMgr() = default;

    void *ownerDoc = nullptr;
    CPLWKariCorrectList corrections;
    CPLWKariDataList loans;
    CPLWKamokuDataMgr *accounts = nullptr; // not owned
    QString fileName; // empty: the open company's
};
