// SPDX-License-Identifier: GPL-3.0-or-later
// Small ledger calculations shared by the journal store and the posting:
// month lengths, the consumption-tax class tests, the rate on a date and
// the tax of an amount. Tax class codes come as a plain class (<= 100),
// class*10 + a one-digit rate, or class*100 + a two-digit rate.
#pragma once

#include <QString>
#include <QVariant>

class DaoRecordset;

// Days of month (1-12) of year; a year below 1900 is a 平成 era year. 31
// when year or month is 0.
int GetDaysInMonthEra(int year, int month);
// Days of month (1-12) within the open company's fiscal year.
int GetDaysInFiscalMonth(int month);

int NormaliseTaxClass(int taxClass);
// First set: the classes whose tax the company rounds by its first mode.
bool IsTaxClassInGroupA(int taxClass);
// Second set: the classes that carry consumption tax on a journal line.
bool IsTaxClassInGroupB(int taxClass);
// Rate in percent of a tax class on a date (yyyymmdd), from the session's
// rate history (AppData().m_taxRates).
int GetZeiritsu(int date, int taxClass);
// Consumption tax of amount: method 1 tax on top, 2 tax included, other 0.
double CalcSyouhizei(int date, int taxClass, int method, int roundingMode, double amount);

// Values of a recordset row by position, with Null and a missing column
// read as 0 or "" (tables of older files may lack trailing columns).
int RowInt(const DaoRecordset &rs, int column);
double RowDouble(const DaoRecordset &rs, int column);
QString RowText(const DaoRecordset &rs, int column);
