// SPDX-License-Identifier: GPL-3.0-or-later
// Look-ups over the open company's cached master data that screens,
// reports and the recalculation share: the department tree, the account
// master and its class tree, an account's default asset kind, whether an
// asset is on the books in a month of the fiscal period, and a keyed table
// of integer triples. They keep no state and never throw.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "ledger/BumonComboItems.h"

struct CBumonData;
struct KanjouKubunNode;
struct KamokuRecord;
class CPtrVector;
class CKamokuAttributeList;
class CTaiyounensuuData;
class CSisanData;

using BumonList = std::vector<CBumonData *>;

// First department with the code, depth-first in list order; null when none.
CBumonData *FindBumon(const BumonList &list, int code);
// Appends four values per department in tree order (the department, its
// depth, 0, 0) and raises *levels to at least depth + 1.
void FlattenBumonTree(const BumonList &list, CPtrVector *out, int depth, int *levels);
// True when ancestor is dept itself or one of its parents in the tree.
bool IsBumonWithin(const BumonList &list, const CBumonData *dept, const CBumonData *ancestor);

// First node of the class tree whose ten-level code equals code; null when none.
KanjouKubunNode *FindKamokuTreeNode(const int code[10],
                                    const std::vector<std::unique_ptr<KanjouKubunNode>> &list);
// First account in use whose code is the given one; null when none.
KamokuRecord *FindKamokuRecord(int code, const std::vector<std::unique_ptr<KamokuRecord>> &list);
// The name of an account of the open company; empty when none.
QString GetKamokuName(int code);

// Sets *kind to the account's default asset kind unless it already is that
// kind and exists in the useful-life table in force; true when changed.
bool ApplyKamokuDefaultSyurui(int *kind, int accountCode, const CKamokuAttributeList &attributes,
                              const CTaiyounensuuData &lifeTables);

// Two flat lists of (key, value 1, value 2) triples: the first for
// three-digit, the second for four-digit account codes.
struct IntTripleTable {
    std::vector<int> threeDigit;
    std::vector<int> fourDigit;
};
// Looks the key up in the list of the open company's code length; a key
// of -1 ends the list. out holds the last triple read.
bool FindIntTriple(const IntTripleTable &table, int key, int out[3]);
