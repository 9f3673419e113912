// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping the company record's special accounts in step with the account
// assignments (CTAInitData): the 当期未処分損益 position (record offset
// 188), 前期繰越損益 (176) and the session's 当期製品製造原価 position at
// every open; 事業主貸 (224) and 事業主借 (228) when they are still 0; and
// the usable flag of the manufacturing-cost accounts from the record's
// cost-report flag. The record is written (both parts) only when a stored
// field changed.
#pragma once

class CTAInitData;
class QString;

// Special account index (0-6) of the open company's width.
int SpecialAccount(const CTAInitData &data, int index);

// At every open, before the caches load: 188, 176 and the session's
// position take special accounts 0, 2 and 3. True when the record was written.
bool CompleteSpecialAccountsAtOpen(const CTAInitData &data);
bool CompleteSpecialAccountsAtOpen();
// After the login: the session's position takes special account 3.
void CheckManufacturingCostPosition(const CTAInitData &data);
void CheckManufacturingCostPosition();
// The command-line next-year update: only when 188 and 176 are both 0 and
// the data has something to give, the three take the data's values and the
// record is written. True when written.
bool CompleteSpecialAccountsForUpdate(const CTAInitData &data);
bool CompleteSpecialAccountsForUpdate();
// Main-frame creation and new company: 224 and 228 take special accounts
// 4 and 5 where they are 0. True when the record was written.
bool CompleteOwnerAccounts(const CTAInitData &data);
bool CompleteOwnerAccounts();

// A new company file made from another company's accounts (sourceBase:
// that company's path without extension): the assignments, the chart-
// dependent suite tables and the record fields that go with the chart are
// taken from it; the record is written when it changed.
void TakeAssignmentsFromCompany(const QString &sourceBase);

// Every account filed under a manufacturing-cost class (statement class 3)
// becomes usable when the record's cost-report flag is set and unusable
// when not; the account master is then saved. False when the save failed.
bool UpdateManufacturingAccounts();
