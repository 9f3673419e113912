// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions the company open applies to data older releases of the suite
// stored in older layouts, and the repair of journal lines that lost their
// slip header. Each finds nothing to do on an up-to-date file.
#pragma once

#include <QByteArray>

class DaoDatabase;

constexpr int kOldPatternSize = 24232;
constexpr int kNewPatternSize = 29608;

// An automatic-journal pattern of the older layout in the current one (the
// head is carried over, the new byte of each side is 0); any other length
// comes back unchanged.
QByteArray ConvertPatternLayout(const QByteArray &older);
// Converts every older pattern of 自動仕訳データ; errors end it silently.
void ConvertAutoJournalPatterns(DaoDatabase &db);
// Widens the ledger's name columns to 60 characters when narrower; engine
// errors reach the caller.
void WidenJournalNameColumns(DaoDatabase &db);
// Department code -1 of older journal lines becomes 0.
void ResetMinusOneDepartments(DaoDatabase &db);
// Gives orphaned journal lines (whose HedAutoNo names no header) new slip
// headers, one per former HedAutoNo and 42 lines each. One transaction.
void RepairOrphanJournalLines(DaoDatabase &db);
