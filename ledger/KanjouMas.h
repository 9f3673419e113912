// SPDX-License-Identifier: GPL-3.0-or-later
// The account master of the open company held in memory: the class tree
// (勘定区分), the accounts (勘定科目) with their department shares, the
// sub-accounts (補助科目) and the trial-balance slots (勘定試算). The suite's
// tables are read by column position. Loaded at every company open right
// after the departments.
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>

struct KanjouKubunNode {
    std::array<int, 10> path{};
    QString name;
    int side = 0;
    double total = 0;
    QString totalName;
    std::array<int, 3> small{};
    std::vector<std::unique_ptr<KanjouKubunNode>> children;
    KanjouKubunNode *parent = nullptr;
};

struct KamokuBumonShare {
    int bumonCode = 0;
    QString bumonName;
    double opening = 0;
    std::array<std::array<double, 3>, 13> amounts{};
    int businessClass = 0;
};

struct KamokuRecord {
    int activeFlag = 0;
    int specialKind = 0;
    std::array<int, 10> path{};
    QString codeText;
    QString name;      // first 30 bytes
    QString searchKey; // first 8 bytes
    double opening = 0;
    std::array<std::array<double, 3>, 13> amounts{};
    int side = 0;            // 54: 0 debit, 1 credit
    int creditTaxClass = 0;  // 55
    int debitTaxClass = 0;   // 56
    int businessClass = 0;   // 57
    int furtherTax = 0;      // 58
    int bumonFlag = 0;       // 59
    int subFlag = 0;         // 60
    std::array<int, 4> smallCodes{}; // 61-64
    int column72 = 0;
    int inUse = 0;
    int fixedAssetClass = 0;
    int keigenKasi = 0; // 73
    int keigenKari = 0; // 74
    std::map<int, KamokuBumonShare> shares;

    int code() const { return codeText.toInt(); }
};

struct HojoKamokuRecord {
    int accountCode = 0;
    int bumonCode = 0;
    int hojoCode = 0;
    QString name;
    double opening = 0;
    std::array<std::array<double, 3>, 13> amounts{};
    int creditTaxClass = 0; // 48
    int debitTaxClass = 0;  // 49
    int small = 0;          // 50
    QString searchKey;      // 51
    int inUse = 0;
    std::array<int, 2> flags{}; // 52, 53
};

class CKanjouMas {
public:
    void Load();
    void Clear();

    // Writes the whole master back in one transaction (a savepoint inside a
    // caller's). A database error shows "DAO Error %d %s", rolls everything
    // back and gives false; the tables are then as they were. After a Load
    // that did not read every table (or a department cache that was not
    // read) nothing is written: the rows not read would be deleted.
    bool Save();
    // Remove from the cache only (the tables follow at the next Save). They
    // refuse, with a message, what the last UpdateUsedFlags found in use.
    bool DeleteKamoku(int code);
    bool DeleteTreeNode(KanjouKubunNode *node);
    bool DeleteHojo(HojoKamokuRecord *record);
    // Total of a class from its accounts' first-period balances, then of its
    // ancestors from their children.
    void CalcKubunTotal(KanjouKubunNode *node);
    // In-use flags from the amounts and the journal's lines; false when the
    // journal could not be read (the flags from the amounts stay).
    bool UpdateUsedFlags();

    // First account whose code text has that value; null when none.
    KamokuRecord *FindKamoku(int code) const;
    // The sub-account of (account, department, sub-account code); null when none.
    HojoKamokuRecord *FindHojoKamoku(int accountCode, int hojoCode, int bumonCode = 0) const;
    QString GetKamokuName(int code) const;

    static QString HojoKey(int account, int bumon, int hojo);

    std::vector<std::unique_ptr<KanjouKubunNode>> m_kubunTree;
    std::vector<std::unique_ptr<KamokuRecord>> m_kamokuList;
    std::map<QString, std::unique_ptr<HojoKamokuRecord>> m_hojoMap;
    QHash<int, int> m_codeIndex; // 16-bit code -> side
    std::array<std::array<int, 40>, 5> m_sisanSlots{};

private:
    int loadKubun();
    void loadKamoku();
    void loadSisan();
    void loadHojo();
    // The code of the account of special kind 3 into the record's 176.
    static void StoreSpecialAccount(int code);
    // Copies every company-wide sub-account (department 0) to each
    // department; the keys of the copies added or corrected come back.
    std::vector<QString> spreadCommonHojo();
    // Stores those copies at once (added rows, corrected names) in one
    // transaction; nothing on a read-only file.
    void writeSpreadHojo(const std::vector<QString> &keys);
    void removeAccount(const KamokuRecord *k);
    void balanceShares();

    DaoLoadCheck m_load;
};

// Clears a record for a new account of the editor: active, department flag
// 1, sub-account flag -1, everything else zero; its department shares and
// fixed-asset class flag are left alone.
void ResetKamokuRecord(KamokuRecord *record);
// An account under 1,2,1 / 1,2,2 / 1,3 (first four path elements only).
bool IsFixedAssetPath(const std::array<int, 10> &path);

// Process-wide running number of the account master's log rows.
int NextKanjouLogNumber();
