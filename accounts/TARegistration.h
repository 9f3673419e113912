// SPDX-License-Identifier: GPL-3.0-or-later
// 登録 of the account items editor: the changed codes and names go into
// the journal lines, the changed codes into the assets and their account
// attributes, then the master and the cash-flow mapping are saved, all in
// one transaction on the session's connection. A failure leaves the file
// as it was and the pending changes in place.
#pragma once

class CTATreeNode;
class TAPendingChanges;

enum class TARegisterResult { Declined, Registered, Failed };

// Asks about code and name changes first (a No registers nothing). After
// a success the pending changes are empty.
TARegisterResult RegisterAccountChanges(CTATreeNode *root, TAPendingChanges *pending);

// True when an asset of the register or of past years names the account.
bool AccountNamedByAssets(int code);
// True when the past-year table (0 [過年度データ], 1 [過年度データ2]) holds
// an amount for the account; a database error is shown and counts as one.
bool HasPastYearBalance(int table, int code);
// 0 when the account of an account node may be deleted, else the serial
// of the refusal: 17 not an account, 18 balances, journal lines or assets.
int CheckAccountDeletable(const CTATreeNode *node);
// 0 when a group node may be deleted, else 12 nothing, 13 the root, 15 an
// account below it is in use or named by assets.
int CheckGroupDeletable(CTATreeNode *node);
