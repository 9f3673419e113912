// SPDX-License-Identifier: GPL-3.0-or-later
// Dates, Japanese era years, amounts, rates and disposal kinds as text and
// back, exactly as screens, printed forms and exported files show them.
//
// A date is an int yyyymmdd (20230401 is 1 April 2023); -1 means no date.
// Eras are numbered two ways that must not be mixed: the era number 0-4
// (0 明治 … 4 令和) of GetEraName and GetEraLabel, and the era index 0-5
// (0 before 明治, 1 明治 … 5 令和) of GetEraIndexOfDate and
// EraYearToWesternYear. Two era look-ups exist: the start-only one (the era
// whose start is the last one not after the date; every date from 20190501
// on is 令和) and the bounded one (start ≤ date < next start, so dates from
// 21001231 on have no era). Amounts are doubles of whole yen; rates are ints
// in thousandths (FormatRate3) or hundred-thousandths (FormatRate5). Number
// texts use the C conventions whatever the user's locale. Nothing throws.
#pragma once

#include <QString>

class QDateTime;

// First days of 明治, 大正, 昭和, 平成, 令和, then 21001231 (end of the table)
// and -1; shared with the era arithmetic of the input controls.
extern const int EraStartTable[7];

// Era helpers.
QString GetEraName(unsigned era);
QString GetEraLabel(int era, bool letter);
QString GetEraNameOfDate(int date);
int GetEraIndexOfDate(int date);
int GetEraYearOfDate(int date);
int EraYearToWesternYear(int eraIndex, int eraYear);
QString GetEraLabelOfDate(int date, bool letter);

// Date helpers. The Japanese forms show the era name and the year within the
// era; a date before 明治 shows its Western year with no era name.
QString FormatYearMonth(int date, bool western);
QString FormatDate(int date, bool western);
QString FormatDateSlash(int date, bool western);
// The processing-date text of print headers, e.g. "令和 5年 4月 1日".
QString FormatEraDateText(int date);
QString FormatSystemTimeDate(const QDateTime &dateTime);
// -1 when a marker is missing or the text names no day of the calendar
// (2月30日, 2月29日 of a common year, month or day 0).
int ParseDateText(const QString &text);
bool IsValidDate(int date);
// A date as a user may type it: a day of the calendar within the era
// table, from the first day of 明治 (18680908) up to its end (21001231); no
// era names an earlier or a later day.
bool IsEnterableDate(int date);
// The date of an era (1 明治 … 5 令和) and era year, -1 when it is no day of
// the calendar or lies outside the era: era year 1 starts on the era's first
// day, and an era ends the day before the next one begins (平成31年4月30日
// is the last day of 平成, 平成31年5月1日 and 昭和64年1月8日 are refused);
// 令和 runs to the end of the era table.
int EraDateToWesternDate(int eraIndex, int eraYear, int month, int day);
// The one rule of every date field: the day that the parts typed into it
// name, as yyyymmdd, or -1 when they name none a user may enter. western:
// year is a Western year and eraIndex is not read; else eraIndex 1-5 and
// year the era year. A part not typed is -1. Refused: a part missing or 0,
// month 13, 2月30日, era year 0 or a day outside its era, Western year 0,
// a day before 明治 or after the end of the era table.
int TypedDate(bool western, int eraIndex, int year, int month, int day);
// The same for a field of a year and a month: yyyymm when some day of that
// month is a day TypedDate takes (昭和64年1月 and 平成1年1月 both are),
// else -1.
int TypedYearMonth(bool western, int eraIndex, int year, int month);
// Month must be 1-12; any other month gives 0.
int GetDaysInMonth(int year, int month);
int CountMonthsInPeriod(int start, int end);
// The last day of a period of one year that begins on start (民法 第143条
// 第2項): the day before the corresponding day a year later, or the last
// day of that month when it has no corresponding day (from 29 February
// 2024 to 28 February 2025). -1 when start is no day of the calendar.
int OneYearPeriodEnd(int start);
// Whether a fiscal period runs past one year from its start (beyond
// OneYearPeriodEnd): a business year the law does not have, as 法人税法
// 第13条 第1項 divides a longer period into years from its start.
bool PeriodLongerThanAYear(int start, int end);
int GetNextYearStart(int start, int end);
int CountYearStarts(int start, int end);
// A month and day completed to a date of the open company's fiscal period
// (day 99 is the closing day); 0 when the month or the day is 0.
int CompleteDateInPeriod(int month, int day);

// Number helpers.
double ParseAmountText(const QString &text);
void FormatAmount(QString &out, bool commas, double value);
// The empty text for the no-value marker 0.5, else FormatAmount.
void FormatAmountOrBlank(QString &out, bool commas, double value);
QString FormatIntText(int n, const QString &suffix = QString());
QString FormatRate3(int value);
QString FormatRate3Text(int value, const QString &suffix);
QString FormatRate5(int value);
QString FormatRate5Text(int value, const QString &suffix);

// Disposal kinds (除売却区分): 0 none (""), 1 除却, 2 売却, 3 移動, 4 有姿除却, 5 その他.
QString GetJobaikyakuKindName(unsigned kind);
int GetJobaikyakuKindFromName(const QString &text);
