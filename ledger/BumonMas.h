// SPDX-License-Identifier: GPL-3.0-or-later
// The departments of the open company (table 部門名, a tree stored in
// pre-order with each department's child count) and the department amounts
// of the accounts (部門勘定科目), read-only. Loaded at every company open
// before the account master, which copies the amounts from here.
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <array>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>

class DaoException;

struct CBumonData {
    int code = 0;
    QString name;          // at most 60 bytes
    double ratio = 0;      // 配分率
    int businessKind = 0;  // 事業種
    int spare = 0;
    std::vector<std::unique_ptr<CBumonData>> children;
};

struct BumonKamokuRecord {
    int accountCode = 0;
    int bumonCode = 0;
    QString bumonName;
    double opening = 0;
    std::array<std::array<double, 3>, 13> amounts{};
    int businessClass = 0;
};

class CBumonMas {
public:
    // 0 when both tables were read, -1 when the file or a read failed (the
    // error is shown).
    int Load();
    void Clear(bool freeDepartments);

    // Top-level departments (the tree everybody walks).
    std::vector<CBumonData *> m_treeList;
    // Key "%d_%d" of department code and account code.
    QHash<QString, BumonKamokuRecord> m_amountMap;
    int m_count = 0;

    // Departments in tree order, parents before their children.
    std::vector<const CBumonData *> Flatten() const;
    // How the last Load ended: whoever writes the department amounts back
    // from this cache must not after a failed one.
    const DaoLoadCheck &LoadCheck() const { return m_load; }

private:
    std::vector<std::unique_ptr<CBumonData>> m_ownerList;
    DaoLoadCheck m_load;
};

// "DAO Error %s" with the engine's description, OK button.
int ShowDaoError(const DaoException &e);
