// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the next-year update that need neither a database nor a
// window: the next period, the next year's file names, the assessment
// cutoff, which assets are carried into the next year and which
// useful-life table revisions the new period crosses.
#pragma once

#include <QString>

class CSisanData;
class CSisanDataList;
struct CompanyInfo;

namespace nextyear {

// The calendar day after date (yyyymmdd).
int DayAfter(int date);
// The end of the next period: one year after the current end, in the same
// month; the last day of that month when the current period starts on the
// 1st, else the current end's day (20240229 after 20230301 -> 20250228).
int NextPeriodEnd(int currentStart, int currentEnd);

// The greeting of the start page for a company record.
QString Greeting(const CompanyInfo &rec);

// The next year's file name (base path, no extension) in folder (with its
// trailing separator): "<company>R9年3月期" with era years, "<company>2027年3月期"
// with Western years. The company name is made safe as one file-name part.
QString NextFileName(const QString &folder, const QString &companyName, bool western, int nextEnd);
// The older era-years name "<company>H39年3月期" (Western year − 1988).
QString OlderHeiseiFileName(const QString &folder, const QString &companyName, int nextEnd);

// The January 1 on which the current period's assets are assessed for the
// asset tax: the period's start when it is a January 1, else the January 1
// after it; -1 when that lies after the period's end.
int AssessmentCutoff(int currentStart, int currentEnd);
// Whether an asset of the closing register is carried into the next year.
bool IsCarried(const CSisanData &asset, int cutoff);
// The carried assets of the closing register whose 備考, with the day of an
// on-site disposal added as the carry adds it, would be longer than its
// column keeps, named for the user in a message that stops the update
// (each asset's code and name and how many characters to take out, ten at
// most and how many more); empty when every one fits.
QString OverlongCarriedRemarksMessage(const CSisanDataList &list, int cutoff);

// The first days of the two useful-life table revisions (corporation or
// sole proprietor), and whether moving from currentStart to nextStart
// crosses revision k (1 or 2).
int RevisionDate(int k, bool kojin);
bool RevisionCrossed(int k, bool kojin, int currentStart, int nextStart);

} // namespace nextyear
