// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/LedgerHelpers.h"

#include <cmath>

#include <QDate>
#include <QSet>

#include "platform/dao/DaoRecordset.h"

#include "session/AppData.h"
#include "controls/DateNumberFunctions.h"

namespace {

// The classes 51-56 with their codes class*10 + 3, 5 and 8.
QSet<int> withRateCodes(std::initializer_list<int> classes)
{
    // Each class adds four entries: 51 puts 51, 513, 515 and 518 in the set.
    QSet<int> set;
    for (int c : classes) {
        set << c << c * 10 + 3 << c * 10 + 5 << c * 10 + 8;
    }
    return set;
}

const QSet<int> &groupA()
{
    static const QSet<int> set = withRateCodes({51, 52, 53, 54, 55, 56});
    return set;
}

const QSet<int> &groupB()
{
    static const QSet<int> set = withRateCodes({11, 12, 13, 14, 51, 52, 53, 54, 55, 56, 61, 62, 63, 68});
    return set;
}

// 消費税法 took effect on 平成元年4月1日: no consumption tax before it.
constexpr int kConsumptionTaxStart = 19890401;

} // namespace

int GetDaysInMonthEra(int year, int month)
{
    // Zero is tested before the era shift, because 0 + 1988 would otherwise pass as a real year.
    if (year == 0 || month == 0)
        return 31;
    // Year 31 becomes 2019, while a year from 1900 up is taken as it stands.
    if (year < 1900)
        year += 1988;
    if (month < 1 || month > 12)
        return 31;
    return QDate(year, month, 1).daysInMonth();
}

int GetDaysInFiscalMonth(int month)
{
    const int start = AppData().m_companyInfo.periodStart;
    if (start == 0 || month == 0)
        return 31;
    // The period start is read as yyyymmdd. With 20230401, month 3 lies before the starting month
    // 4, so it falls in 2024 and has 29 days; month 4 stays in 2023.
    int year = start / 10000;
    if (month < (start / 100) % 100)
        ++year;
    return GetDaysInMonthEra(year, month);
}

int NormaliseTaxClass(int taxClass)
{
    // The larger range must be tested first, since a code above 1000 is above 100 too. 5110 gives
    // 51 here, 518 gives 51 below, and 100 or less passes unchanged.
    if (taxClass > 1000)
        return taxClass / 100;
    if (taxClass > 100)
        return taxClass / 10;
    return taxClass;
}

bool IsTaxClassInGroupA(int taxClass)
{
    return groupA().contains(NormaliseTaxClass(taxClass));
}

bool IsTaxClassInGroupB(int taxClass)
{
    return groupB().contains(NormaliseTaxClass(taxClass));
}

int GetZeiritsu(int date, int taxClass)
{
    // A rate carried in the code wins over the date: 5110 gives 10 and 518 gives 8, whatever the
    // history says.
    if (taxClass > 1000)
        return taxClass % 100;
    if (taxClass > 100)
        return taxClass % 10;
    // The first entry not later than the date decides, so the history has to run from newest to
    // oldest for the rate in force to be found.
    for (const TaxRateEntry &e : AppData().m_taxRates) {
        if (e.date <= date)
            return e.rate;
    }
    // No period of the history applies: before the tax existed there is
    // none; otherwise (an empty or partial history) the long-standing 8 %.
    if (date > 0 && date < kConsumptionTaxStart)
        return 0;
    return 8;
}

double CalcSyouhizei(int date, int taxClass, int method, int roundingMode, double amount)
{
    const int cls = NormaliseTaxClass(taxClass);
    // These four classes belong to the second set, yet their tax is always 0.
    if (cls == 61 || cls == 62 || cls == 63 || cls == 68)
        return 0;
    // The rate needs the full code, not cls, which has already lost its rate digits. At 10 %, an
    // amount of 1100 gives 110 by method 1 and 100 by method 2.
    const int rate = GetZeiritsu(date, taxClass);
    double tax;
    if (method == 1)
        tax = amount * rate / 100.0;
    else if (method == 2)
        tax = amount * rate / (100.0 + rate);
    else
        return 0;
    return RoundByMode(roundingMode, tax);
}

int RowInt(const DaoRecordset &rs, int column)
{
    // The field count is checked before the read, so a column the table lacks never reaches
    // GetFieldValue.
    if (column >= rs.GetFieldCount())
        return 0;
    const QVariant v = rs.GetFieldValue(column);
    return IsNull(v) ? 0 : int(v.toLongLong());
}

double RowDouble(const DaoRecordset &rs, int column)
{
    if (column >= rs.GetFieldCount())
        return 0;
    const QVariant v = rs.GetFieldValue(column);
    return IsNull(v) ? 0 : v.toDouble();
}

QString RowText(const DaoRecordset &rs, int column)
{
    if (column >= rs.GetFieldCount())
        return QString();
    const QVariant v = rs.GetFieldValue(column);
    return IsNull(v) ? QString() : v.toString();
}
