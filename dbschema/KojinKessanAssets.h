// SPDX-License-Identifier: GPL-3.0-or-later
// The one-time migration of a sole proprietor's depreciation rows that the
// suite's settlement-statement function kept in its own tables into assets
// of the register 償却資産. The field flag_kkconvert01 of 各種設定_v0 marks a
// file as migrated; it is added in the same transaction as the new assets,
// so a migration that fails half-way leaves neither and runs again.
#pragma once

#include <QString>

// basePath: the company file without its extension.
void MigrateKojinKessanAssets(const QString &basePath);
// "３台" → 3 and "台"; "台" → 1 and "台"; "12" → 12 and the unit left as it was.
void SplitQuantityText(const QString &text, int *quantity, QString *unit);
