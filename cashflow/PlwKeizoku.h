// SPDX-License-Identifier: GPL-3.0-or-later
// The recurring items (PLW継続) and the dated rows (PLW入出金) of the
// cash-flow model, and the rules by which a recurring item occurs.
#pragma once

#include <memory>
#include <vector>

#include <QString>

class CPLWKeizokuDataMgr;
class CPLWNSKinDataMgr;

class CPLWKeizokuData {
public:
    virtual ~CPLWKeizokuData() = default;
    void *owner = nullptr;
    int uid = 0;
    int type = -1;       // 0 daily, 1 weekly, 2 monthly
    int weekdays = 0;    // weekly: bit 1 << w
    int dayCount = 0;    // monthly: day fields used (above 5 counts as 5)
    int days[5] = {};
    int startYear = 0, startMonth = 0, startDay = 0;
    int hasEnd = 0;
    int endYear = 0, endMonth = 0, endDay = 0;
    int account = 0;
    double amount = 0;
    QString text;
    int stamp = 0;
};

class CPLWKeizokuDataList {
public:
    virtual ~CPLWKeizokuDataList() = default;
    CPLWKeizokuData *FindByUID(int uid) const;
    int IndexOfUID(int uid) const;

    CPLWKeizokuDataMgr *owner = nullptr;
    std::vector<std::unique_ptr<CPLWKeizokuData>> items;
};

class CPLWKeizokuDataMgr {
public:
    CPLWKeizokuDataMgr() { list.owner = this; }
    virtual ~CPLWKeizokuDataMgr() = default;
    bool Load();

    CPLWKeizokuDataList list;
    QString fileName; // empty: the open company's
};

class CPLWNSKinData {
public:
    CPLWNSKinData();
    virtual ~CPLWNSKinData() = default;
    void *owner = nullptr;
    int uid = 0;
    int year = 0, month = 0, day = 0;
    int account = 0;
    QString text;
    int use = 0;
    double receipt = 0;
    double payment = 0;
    double balance = 0;
    int kind = 0;
    int key0 = 0;
    int key1 = 0;
    int check = 0;
    int savedStamp0 = 0;
    int savedStamp1 = 0;
};

class CPLWNSKinDataMgr {
public:
    virtual ~CPLWNSKinDataMgr() = default;
    // Adds 摘要２ to PLW入出金 when missing, then reads every row.
    bool Load();

    std::vector<std::unique_ptr<CPLWNSKinData>> list;
    QString fileName; // empty: the open company's
};

// One occurrence of a recurring item: its date, row kind (3 daily, 4
// weekly, 5 monthly) and sub-index.
struct PlwOccurrence {
    int year, month, day;
    int kind;
    int subIndex;
};
// The occurrences of item up to the end of month (endYear, endMonth), year
// by year and month by month.
std::vector<PlwOccurrence> RecurringOccurrences(const CPLWKeizokuData &item, int endYear, int endMonth);
