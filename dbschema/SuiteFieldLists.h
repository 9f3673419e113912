// SPDX-License-Identifier: GPL-3.0-or-later
// The suite schema as data: every table that the suite's programs expect in a
// company file, as the field list it is created from and the groups of
// fields that later releases added, each with the ordinal base it was added
// at. The upgrade, the tests and the template generator all read these lists;
// nothing else repeats a field list.
#pragma once

#include <QList>
#include <QString>

#include "dbschema/DaoFieldDef.h"

struct SuiteFieldList {
    const char *table;        // null ends a group's array
    int base;                 // -1: the table's creation list; else the ordinal base of an added group
    const DaoFieldDef *fields;
};

// One array per group of tables, ended by an entry with a null table.
const SuiteFieldList *LedgerTableLists();
const SuiteFieldList *StatementTableLists();
const SuiteFieldList *SettingsTableLists();
const SuiteFieldList *TaxTableLists();
const SuiteFieldList *BillsTableLists();
const SuiteFieldList *ReceivablesTableLists();
const SuiteFieldList *CashFlowPlanTableLists();
const SuiteFieldList *BudgetTableLists();
const SuiteFieldList *ImportTableLists();

// Every list of every group, in group order.
const QList<SuiteFieldList> &AllSuiteFieldLists();
// The creation list (base -1) or the group added at base of a table; null
// when the schema has none.
const DaoFieldDef *FindSuiteFieldList(const QString &table, int base);
