// SPDX-License-Identifier: GPL-3.0-or-later
// The accounts of the cash-flow model (PLW科目), their groups (PLW計科目)
// and the five account roles (PLW科目設定), loaded for one use; and the
// in-memory UID counters that number the rows the projection makes.
#pragma once

#include <memory>
#include <vector>

#include <QString>

class DaoDatabase;
class DaoRecordset;
class CPLWKamokuDataList;
class CPLWKeiKamokuDataList;
class CPLWKamokuDataMgr;

class CPLWKamokuData {
public:
    virtual ~CPLWKamokuData() = default;
    int ReadRow(CPLWKamokuDataList *ownerList, DaoRecordset &rs);

    CPLWKamokuDataList *owner = nullptr;
    int uid = 0;
    int group = 0;       // 計科目: even receipt groups, odd payment groups
    int code = 0;        // 科目
    QString name;
    QString searchKey;
    QString searchKey2;
    int holidayRule = 0; // 0 previous business day, 2 next, else no move
    int reserved = 0;
};

class CPLWKamokuDataList {
public:
    virtual ~CPLWKamokuDataList() = default;
    int Load(DaoDatabase &db);
    CPLWKamokuData *AddFromRow(DaoRecordset &rs);
    CPLWKamokuData *FindByUid(int uid) const;
    CPLWKamokuData *FindByCode(int code) const;
    void RemoveAll() { m_items.clear(); }
    int GetCount() const { return int(m_items.size()); }
    CPLWKamokuData *GetAt(int i) const { return m_items[size_t(i)].get(); }

    CPLWKamokuDataMgr *owner = nullptr;

private:
    std::vector<std::unique_ptr<CPLWKamokuData>> m_items;
};

class CPLWKeiKamokuData {
public:
    virtual ~CPLWKeiKamokuData() = default;
    int ReadRow(CPLWKeiKamokuDataList *ownerList, DaoRecordset &rs);

    CPLWKeiKamokuDataList *owner = nullptr;
    int uid = 0;
    int group = 0;
    QString name;
    int inUse = 0;
    int reserved = 0;
};

class CPLWKeiKamokuDataList {
public:
    virtual ~CPLWKeiKamokuDataList() = default;
    int Load(DaoDatabase &db);
    void RemoveAll() { m_items.clear(); }
    int GetCount() const { return int(m_items.size()); }
    CPLWKeiKamokuData *GetAt(int i) const { return m_items[size_t(i)].get(); }

    CPLWKamokuDataMgr *owner = nullptr;

private:
    std::vector<std::unique_ptr<CPLWKeiKamokuData>> m_items;
};

// The account roles: 0 bills receivable due, 1 bills payable due, 2 loan
// repayments, 3 loan interest, 4 loan borrowings (account UIDs).
class CPLWKamokuSettei {
public:
    virtual ~CPLWKamokuSettei() = default;
    int Load(DaoDatabase &db);

    CPLWKamokuDataMgr *owner = nullptr;
    int role[5] = {};
};

class CPLWKamokuDataMgr {
public:
    virtual ~CPLWKamokuDataMgr() = default;
    int Load(int mode);
    int LoadTables();
    void Clear();

    // The company file read; empty: the open company's.
    QString fileName;

    int mode = 0;
    CPLWKamokuDataList accounts;
    CPLWKeiKamokuDataList groups;
    CPLWKamokuSettei roles;
};

// The twenty UID counters of the cash-flow model. Counter 2 numbers the
// rows of loan schedules, counter 7 the projected stand-alone rows; both
// only in memory.
class CPLWUIDMgr {
public:
    virtual ~CPLWUIDMgr() = default;
    // Advances counter index (-1 becomes 1, else +1) until taken(value) is
    // false, and answers that value.
    template<typename Taken>
    int Next(int index, Taken taken)
    {
        do {
            m_counter[index] = m_counter[index] == -1 ? 1 : m_counter[index] + 1;
        } while (taken(m_counter[index]));
        return m_counter[index];
    }
    // Hands the counters back at shut-down. The stored row (PLWUID) is left
    // as it is: the in-memory counters start at 0 and number only rows that
    // live in memory, so writing them could only lower the values the
    // suite's programs number from.
    int Save()
    {
        ++m_saves;
        return 1;
    }
    int counter(int index) const { return m_counter[index]; }
    // How many times the counters were handed back.
    int saves() const { return m_saves; }

private:
    int m_counter[20] = {};
    int m_saves = 0;
};
// The program's counters (the application's for the whole run).
CPLWUIDMgr &PlwUidMgr();

// The company database file the cash-flow loaders read: fileName when set,
// else the open company's; empty when none is open.
QString PlwCompanyFile(const QString &fileName = QString());
