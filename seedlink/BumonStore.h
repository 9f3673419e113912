// SPDX-License-Identifier: GPL-3.0-or-later
// The departments of one company read straight from its files: the
// department tree (部門名) and, for the accounting and depreciation hosts,
// one department-account entry per department and account (部門勘定科目).
// Save writes everything back in one transaction per file, so a failed save
// leaves the files as they were.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "ledger/BumonMas.h"
#include "platform/dao/DaoLoadCheck.h"

class DaoDatabase;

class CBumonStore {
public:
    // path: the company without extension; hostMode 0 accounting and other
    // programs (.mk1/.md1), 1 payroll (.mp1 only), 2 depreciation (.ma1).
    CBumonStore(const QString &path, int hostMode);
    ~CBumonStore();
    CBumonStore(const CBumonStore &) = delete;
    CBumonStore &operator=(const CBumonStore &) = delete;

    // 0 when read, -1 when the files could not be opened or a read failed
    // (the error is shown unless report is false; what was read stays, and
    // the store is not saved until a load reads it whole).
    int Load(bool report = true);
    // 0 when written, -1 when nothing was written (the error is shown and
    // both files are left as they were). A store whose last load failed is
    // never written: the save would delete the departments it did not read.
    int Save();
    const DaoLoadCheck &LoadCheck() const { return m_load; }
    void Clear();
    bool HasEntry(int bumonCode, int kamokuCode) const;
    static QString EntryKey(int bumonCode, int kamokuCode);
    bool UsesAccounts() const { return m_nHostMode != 1; }

    QString m_strBumonFile;
    QString m_strKamokuFile; // empty for the payroll host
    int m_nHostMode = 0;
    // Top-level departments; in practice the one root "全社".
    std::vector<std::unique_ptr<CBumonData>> m_list;
    // Entries by "%d_%d" (department code, account code).
    std::map<QString, BumonKamokuRecord> m_entries;
    // The connect string of the suite's company files.
    QString m_strConnect;

private:
    DaoLoadCheck m_load;
    void saveAccounts(DaoDatabase &db, const std::vector<int> &written);
};

// Every department of the tree in pre-order.
void ForEachBumon(const std::vector<std::unique_ptr<CBumonData>> &list, const std::function<void(CBumonData *)> &fn);
