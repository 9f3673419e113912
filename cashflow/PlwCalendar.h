// SPDX-License-Identifier: GPL-3.0-or-later
// The business-day calendar of the cash-flow model: Japanese public
// holidays from rules held in code (no table, no cache), bank holidays
// (Saturday, Sunday, public holiday) and the small date functions the
// schedules use. Dates are (year, month 1-12, day 1-31); weekdays 0 =
// Sunday … 6 = Saturday.
#pragma once

#include <QDate>

// The local date, for the defaults of new records. Looked up at most once a
// second: the local date costs a look at the time zone each time, and the
// loaders make thousands of records whose defaults they overwrite.
QDate PlwToday();
int DayOfWeek(int year, int month, int day);
int IsLeapYear(int year);
int DaysInMonth(int year, int month);
void NextMonth(int year, int month, int *outYear, int *outMonth);
void NextDay(int year, int month, int day, int *outYear, int *outMonth, int *outDay);
int IsBankHoliday(int year, int month, int day);
void PreviousBusinessDay(int year, int month, int day, int *outYear, int *outMonth, int *outDay);
void NextBusinessDay(int year, int month, int day, int *outYear, int *outMonth, int *outDay);
// Calendar days from the first date to the second, both counted. When the
// second lies before the first (or either is no real date) the answer is 0.
int DaysInclusive(int y1, int m1, int d1, int y2, int m2, int d2);

// One rule of the holiday table. month 0 ends the list; 13 marks a rule
// that does not apply in the year asked.
struct HolidayRule {
    char name[40]; // UTF-8
    int kind;      // 0 fixed day, 1 n-th weekday of the month
    int month;
    int day;       // kind 0: day of month; kind 1: n
    int weekday;   // kind 1
};

// Holiday codes: 0 none, 1-18 the named holidays, 29 国民の休日, 30 振替休日.
class CHolidayCalendar {
public:
    CHolidayCalendar() { Init(); }
    void Init();
    int GetHolidayCode(int year, int month, int day, int withDerived);
    const char *Name(int code) const { return code > 0 && code <= 30 ? m_rules[code].name : ""; }

private:
    void adjustForYear(int year, int month);
    int namedCode(int year, int month, int day);

    HolidayRule m_rules[31] = {}; // position 0 unused
};
