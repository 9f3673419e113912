// SPDX-License-Identifier: GPL-3.0-or-later
// The 70 columns of the asset list, in order: the titles the list lays out
// and the column settings dialog offers. Whether a column is shown is kept
// per user in section "WindowPostion" under "TVRSisanPropertyView_ListColumn"
// followed by its two-digit number ("0" hides it; missing counts as shown).
#pragma once

#include <QString>

constexpr int kAssetListColumnCount = 70;

// The title of column 0-69; empty beyond.
QString AssetListColumnTitle(int column);
// The profile key of a column: prefix followed by column + offset as "%02d".
QString AssetListColumnKey(int column, const QString &prefix = QStringLiteral("TVRSisanPropertyView_ListColumn"),
                           int offset = 0);
