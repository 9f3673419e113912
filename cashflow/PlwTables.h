// SPDX-License-Identifier: GPL-3.0-or-later
// The check the company open makes on the cash-flow planning tables: an
// empty header table PLWヘッダー marks a model that was never initialised,
// and the tables with default rows are then built anew.
#pragma once

#include <QString>

// 1 when PLWヘッダー of dataPath + ".ma1" exists and holds no row; 0 when it
// has rows or cannot be read (errors are swallowed).
int IsPlwHeaderEmpty(const QString &dataPath);
// Rebuilds the cash-flow tables with their default rows. Errors are
// swallowed.
void RecreatePlwTables(const QString &dataPath);
void InitPlwTables(const QString &dataPath);
