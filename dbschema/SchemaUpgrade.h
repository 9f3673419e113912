// SPDX-License-Identifier: GPL-3.0-or-later
// The suite schema upgrade run on every open of a company file: creates
// the suite's missing tables, adds fields older files lack, widens or
// retypes a few columns and seeds the rows new tables need. Works on the
// session database, which must be open for writing.
#pragma once

void UpgradeCompanySchema();

// Run once per open after the queued journal entries are posted.
void MigrateBudgetTables();
void DropObsoleteSuiteTables();
// Adds the fields of the current view-settings layout to
// 予算実績-CBRViewSettingv084 of the open company's file.
void EnsureBudgetViewSettingFields();
