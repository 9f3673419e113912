// SPDX-License-Identifier: GPL-3.0-or-later
// A small account master and cash-flow mapping in memory for the account
// items editor's tests: edited and other groups, an account followed by
// the 当期製品製造原価 line, sub-accounts of two departments, a hidden total.
#pragma once

#include <array>
#include <initializer_list>

#include "accounts/BunsekiBunkitenList.h"
#include "accounts/CfData.h"
#include "ledger/KanjouMas.h"

// A group path from its first levels, the rest 0.
std::array<int, 10> GroupPath(std::initializer_list<int> levels);
inline const auto P = GroupPath;

struct EditorTestMaster {
    EditorTestMaster();

    KanjouKubunNode *addGroup(KanjouKubunNode *parent, std::array<int, 10> path, const char *name,
                              int statementClass = 0, int showTotal = 1);
    KamokuRecord *addAccount(int code, const char *name, const std::array<int, 10> &path);
    HojoKamokuRecord *addHojo(int account, int bumon, int hojo, const char *name, const char *key = "");

    CKanjouMas master;
    CCfData cashFlow;
    CBunsekiBunkitenList breakEven;
    CCfItem *parent = nullptr;
    CCfItem *child = nullptr;
    CCfItem *indirect = nullptr;
};
