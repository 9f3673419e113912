// SPDX-License-Identifier: GPL-3.0-or-later
// The cash-flow statement mapping of the open company: the item trees of
// the direct (0, table [CF-MAS1]) and indirect (1, [CF-MAS2]) methods,
// stored in pre-order with each row's child count, and the accounts
// assigned to each item ([CF-CODE]) by list position 0-5. An assigned
// value packs the account code in the high 16 bits and the sub-account
// code in the low 16 bits (0: the account as a whole).
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <array>
#include <memory>
#include <vector>

#include <QString>

class CCfItem {
public:
    int m_Tree = 0; // 1 heading row, 0 item row
    int m_Code = 0;
    int m_Taisyaku = 0;
    QString m_Name; // at most 80 bytes
    QString m_Key;  // at most 20 bytes
    int m_Disp = 0;
    int m_TopLabel = 0;
    int m_BottomLabel = 0;
    std::vector<std::unique_ptr<CCfItem>> m_Children;
    std::array<std::vector<int>, 6> m_Accounts;
};

using CCfItemList = std::vector<std::unique_ptr<CCfItem>>;

class CCfData {
public:
    CCfData() = default;
    ~CCfData();
    CCfData(const CCfData &) = delete;
    CCfData &operator=(const CCfData &) = delete;

    // ReadTables; when both methods are then empty, the three tables are
    // taken from the template company file and read again. Callers Clear
    // first when the object holds items.
    void Load();
    // Both trees from the session's database, then MergeSubAccounts. False
    // (message shown) when a method's table could not be read whole; that
    // method keeps what was read.
    bool ReadTables();
    // Every sub-account of the session's master not yet assigned in a
    // method takes the positions its account holds there.
    void MergeSubAccounts();
    // Rewrites the three tables in one transaction. False, the tables as
    // they were, after a database error (message shown), and without
    // writing anything when the last read was incomplete (message shown): a
    // partial mapping never replaces the stored one.
    bool Save();
    void Clear();

    // False when the last ReadTables did not read everything.
    bool IsComplete() const { return m_load.ReadWhole(); }

    CCfItemList m_Items[2];

private:
    DaoLoadCheck m_load;
};
