// SPDX-License-Identifier: GPL-3.0-or-later
// The day-by-day projection of the cash balance: the planned rows of the
// loans and recurring items, the dated rows of PLW入出金 (a saved row takes
// the place of the planned row it was saved for), in date order with the
// balance carried from the opening balance of the settings row; and the
// start-up shortage check built on it.
#pragma once

#include <memory>
#include <vector>

#include <QDate>
#include <QString>

#include "cashflow/PlwSettei.h"
#include "cashflow/PlwTegata.h"

class CPLWKamokuDataMgr;
class CPLWKariDataMgr;
class CPLWKeizokuDataMgr;
class CPLWNSKinDataMgr;
class CPLWNSKinData;

class CPLWNSKinViewData {
public:
    virtual ~CPLWNSKinViewData() = default;
    int kind = -1;
    const void *source = nullptr; // loan or recurring item
    qint64 sourceNumber = 0;      // kinds 200 and above
    int subIndex = 0;
    int year = 0, month = 0, day = 0;
    int account = 0;
    QString text;
    double amount = 0;
    double receipt = 0;
    double payment = 0;
    double balance = 0;
    int check = 0;
    unsigned stamp1 = 0, stamp2 = 0;
};

class CPLWNSKinViewDataList {
public:
    // fileName: the company file of the settings row (empty: the open one).
    explicit CPLWNSKinViewDataList(const QString &fileName = QString());
    virtual ~CPLWNSKinViewDataList();

    int Build(int endYear, int endMonth, CPLWKamokuDataMgr *accounts, CPLWKariDataMgr *loans,
              CPLWKeizokuDataMgr *recurring, CPLWNSKinDataMgr *dated);
    int GetCount() const { return int(m_rows.size()); }
    const CPLWTegataDataList &bills() const { return m_bills; }
    CPLWNSKinViewData *GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_rows[size_t(index)] : nullptr;
    }

private:
    // Brings the model's copy of the open bills up to date and moves their
    // due dates to business days.
    void LoadBills();
    void addPlanned(int kind, const void *source, int subIndex, int y, int m, int d, int code, const QString &text,
                    unsigned stamp1, unsigned stamp2, double amount);
    void addOwn(const CPLWNSKinData &row);
    void replace(CPLWNSKinViewData &c, const CPLWNSKinData &row);
    // The planned rows by what a saved row names (kind, loan or item or
    // none, instalment or occurrence), looked up once per saved row.
    struct PlannedKey {
        int kind;
        const void *source;
        qint64 sub;
        bool operator==(const PlannedKey &) const = default;
    };
    struct PlannedEntry {
        PlannedKey key;
        CPLWNSKinViewData *row;
    };
    static size_t keyHash(const PlannedKey &k);
    // The slot of key in m_slots: the one holding it or the empty one
    // where it belongs.
    size_t slotOf(const PlannedKey &key) const;
    static PlannedKey keyOf(const CPLWNSKinViewData &row);
    // A new row at the end of the list, from the list's own blocks; the
    // first block is made for the rows the sources can give at most.
    CPLWNSKinViewData *newRow();
    void reserveRows(size_t count);
    void indexPlanned();
    CPLWNSKinViewData *findMatch(const CPLWNSKinData &row) const;
    void order();
    void carry();

    CPLWSettei m_settei;
    int m_endYear = 0, m_endMonth = 0;
    CPLWKamokuDataMgr *m_accounts = nullptr;
    CPLWKariDataMgr *m_loans = nullptr;
    CPLWKeizokuDataMgr *m_recurring = nullptr;
    CPLWNSKinDataMgr *m_dated = nullptr;
    int m_billsFlag = 0;
    QString m_fileName;
    CPLWTegataDataList m_bills;
    // The rows live in blocks of the list (a projection holds thousands of
    // them; one allocation each was a good part of a check's time), listed
    // in projection order by m_rows.
    std::vector<std::unique_ptr<CPLWNSKinViewData[]>> m_blocks;
    size_t m_blockSize = 0, m_blockUsed = 0;
    std::vector<CPLWNSKinViewData *> m_rows;
    // The first planned row of each key, found through an open-addressed
    // table of positions in m_planned (0: empty slot).
    std::vector<PlannedEntry> m_planned;
    std::vector<quint32> m_slots;
};

// The start-up shortage check: with the alert on, the first row inside the
// window from today to AlertPeriod months on (moved to a business day)
// whose balance is at or below AlertMinimum. fileName: the company file
// (empty: the open one); today stands for the local date.
bool FindPlwShortageDate(int *year, int *month, int *day, const QString &fileName = QString(),
                         const QDate &today = QDate::currentDate());
