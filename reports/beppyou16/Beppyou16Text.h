// SPDX-License-Identifier: GPL-3.0-or-later
// The text rules the Schedule 16 forms share: names of kinds, structures,
// details and accounts, dates, rates, article numbers and amounts, and the
// cell conventions (period dates, company name, column cells).
#pragma once

#include <QString>

#include "reports/beppyou16/Beppyou16Report.h"

class CSisanData;

namespace Beppyou16Text
{

QString Amount(double value);
// K1 (kind of the asset), K2 (kind of a group key), K3 (account name),
// K4 (structure), K5 (detail).
QString KindName(const CBeppyou16Report &r, const CSisanData &a);
QString KindNameOfKey(const CBeppyou16Report &r, int key);
QString AccountName(const CBeppyou16Report &r, int code);
QString StructureName(const CBeppyou16Report &r, const CSisanData &a);
QString DetailName(const CBeppyou16Report &r, const CSisanData &a);
// Slot 0 of a column: the name by the mode (asset columns by kind or
// account, group columns by the key).
QString ColumnName(const CBeppyou16Report &r, int mode, const CSisanData *a, int key);
// D1 and D2.
QString YearText(const CBeppyou16Report &r, int date);
QString YearMonthText(const CBeppyou16Report &r, int date);
// "令和7年11月" (Western "2025年11月"): a date as era, year and month in words.
QString EraYearMonthText(const CBeppyou16Report &r, int date);
// The era's first character and the era year, "%s%d".
QString EraYear(int date);
// R1 (with the interim rate of an interim return), R2 (増加償却 percentage).
QString RateText(const CBeppyou16Report &r, const CSisanData &a);
QString IncreaseRateText(const CSisanData &a);
// A1, A2 and A3 of the special-depreciation article (fields 89 and 90).
QString ArticleNumber(const CSisanData &a);
QString ArticleSub(const CSisanData &a, bool withDai);
// The useful life: 改定耐用年数 when set, else 耐用年数.
QString LifeText(const CSisanData &a);

// The cells every form has: the six period-date cells (first cell given;
// the period the return covers) and the company name. True when the cell
// was one of them.
bool PeriodDateCell(const CBeppyou16Report &r, int cell, int firstCell, Beppyou16Cell &answer);
void CompanyNameCell(const CBeppyou16Report &r, Beppyou16Cell &answer);
// Column cell (column c, slot k) of a page of a form with R columns per
// page and C texts per column; twoLine for slots 0-2.
void ColumnCell(const CBeppyou16Report &r, int form, int page, int c, int k, bool twoLineNames, Beppyou16Cell &answer);
// The months of the period the return covers, bottom-aligned at height 16.
void MonthsCell(const CBeppyou16Report &r, Beppyou16Cell &answer);

} // namespace Beppyou16Text
