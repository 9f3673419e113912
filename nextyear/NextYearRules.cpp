// SPDX-License-Identifier: GPL-3.0-or-later
#include "nextyear/NextYearRules.h"

#include <QDate>
#include <QStringList>

#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanFieldDefs.h"
#include "platform/sjis/Sjis.h"
#include "session/CompanyInfo.h"
#include "session/DateHelpers.h"

namespace nextyear {

namespace {

// Works out the dates, file names, greeting and carry decisions of the next-year update from its
// arguments alone, keeping no state between calls. Dates travel as yyyymmdd integers, and only the
// step to the following day goes through QDate. The cutoff that AssessmentCutoff returns is the
// one IsCarried compares disposal dates with, and the check for overlong remarks applies that same
// test, so both agree on which assets count.
QDate toDate(int date)
{
    return QDate(date / 10000, date / 100 % 100, date % 100);
}

int fromDate(const QDate &d)
{
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// The era year shown with an era name; the Western year before the first era.
int eraYear(int date)
{
    return GetEraNameOfDate(date).isEmpty() ? date / 10000 : GetEraYearOfDate(date);
}

QString datePart(int date, bool western)
{
    // Month and day are padded to two digits, so 20270331 with Western years gives 2027年03月31日;
    // the file names below leave the month unpadded.
    return QStringLiteral("%1%2年%3月%4日")
        .arg(western ? QString() : GetEraNameOfDate(date))
        .arg(western ? date / 10000 : eraYear(date), 2, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

int DayAfter(int date)
{
    const QDate d = toDate(date);
    // A number that is no calendar date, such as 0, comes back unchanged.
    return d.isValid() ? fromDate(d.addDays(1)) : date;
}

int NextPeriodEnd(int currentStart, int currentEnd)
{
    const int year = currentEnd / 10000 + 1;
    const int month = currentEnd / 100 % 100;
    int day = currentEnd % 100;
    const int last = GetDaysInMonth(year, month);
    // A start on the 1st means whole months, so the end follows the month's length: 20220301 to
    // 20230228 gives 20240229, not 20240228. Otherwise the day is only cut back when the month is
    // too short for it.
    if (currentStart % 100 == 1 || day > last)
        day = last;
    return year * 10000 + month * 100 + day;
}

QString Greeting(const CompanyInfo &rec)
{
    const bool western = rec.westernCalendar == 1;
    return QStringLiteral("%1\n\n%2～%3 第%4期 の 次年度更新処理を行ないます。")
        .arg(sjis::decode(rec.companyName, int(sizeof rec.companyName)), datePart(rec.periodStart, western),
             datePart(rec.periodEnd, western))
        .arg(int(rec.termNumber));
}

QString NextFileName(const QString &folder, const QString &companyName, bool western, int nextEnd)
{
    const QString company = SafeFileComponent(companyName);
    const int month = nextEnd / 100 % 100;
    if (western)
        return QStringLiteral("%1%2%3年%4月期").arg(folder, company).arg(nextEnd / 10000).arg(month);
    return QStringLiteral("%1%2%3%4年%5月期")
        .arg(folder, company, GetEraLabelOfDate(nextEnd, true))
        .arg(eraYear(nextEnd))
        .arg(month);
}

QString OlderHeiseiFileName(const QString &folder, const QString &companyName, int nextEnd)
{
    return QStringLiteral("%1%2H%3年%4月期")
        .arg(folder, SafeFileComponent(companyName))
        .arg(nextEnd / 10000 - 1988)
        .arg(nextEnd / 100 % 100);
}

int AssessmentCutoff(int currentStart, int currentEnd)
{
    // The assessment date the register's own roll-forward uses.
    return GetNextYearStart(currentStart, currentEnd);
}

bool IsCarried(const CSisanData &asset, int cutoff)
{
    const int reason = asset.GetInt(SF_GENSYOU_RIYUU);
    if (reason != 0) {
        if (reason == 4) // 有姿除却: the asset is still there
            return true;
        // Strictly later: with a cutoff of 20250101, a disposal on that day drops the asset and
        // one on 20250102 keeps it. A cutoff of -1 keeps any disposal dated 0 or later.
        return asset.GetInt(SF_GENSYOU_DATE) > cutoff;
    }
    // A closing book value of zero does not drop an asset by itself; an excess or shortage brought
    // forward, or method 8, still carries it.
    if (asset.GetAmount(SF_KIMATSU_BOKA) != 0 || asset.GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU) != 0 ||
        asset.GetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU) != 0 || asset.GetInt(SF_SYOUKYAKU_HOUHOU) == 8)
        return true;
    // The division keeps the leading digits, so 203000000 to 203999999 all give 203.
    switch (asset.GetInt(SF_SYURUI) / 1000000) {
    case 203:
    case 204:
    case 207:
    case 208:
        return false;
    default:
        return true;
    }
}

QString OverlongCarriedRemarksMessage(const CSisanDataList &list, int cutoff)
{
    const int kept = SisanTextColumnCharacters(SF_BIKOU);
    constexpr int kShown = 10;
    QStringList named;
    int over = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CSisanData &asset = *list.GetAt(i);
        if (!IsCarried(asset, cutoff))
            continue;
        // Measured on the text as the carry would write it, not on the remarks as they stand now.
        const qsizetype length = CSisanData::CarriedRemarks(asset).size();
        if (length <= kept)
            continue;
        // Counting goes on past the tenth, so 13 overlong assets give ten names and a line for the
        // other 3.
        if (++over <= kShown)
            named << QStringLiteral("[%1] %2：備考をあと%3文字短くしてください")
                         .arg(asset.GetInt(SF_SISAN_CODE))
                         .arg(asset.GetText(SF_SISAN_MEI))
                         .arg(length - kept);
    }
    if (over == 0)
        return QString();
    if (over > kShown)
        named << QStringLiteral("ほか %1 件").arg(over - kShown);
    return QStringLiteral("次の資産は、備考に有姿除却の日付を書き足すと%1文字を超えるため、次年度更新を中止しました。\n"
                          "備考を短くしてから、もう一度次年度更新を行ってください。\n\n%2")
        .arg(kept)
        .arg(named.join(QLatin1Char('\n')));
}

int RevisionDate(int k, bool kojin)
{
    if (kojin)
        return k == 1 ? 20090101 : 20140101;
    return k == 1 ? 20080401 : 20130401;
}

bool RevisionCrossed(int k, bool kojin, int currentStart, int nextStart)
{
    const int date = RevisionDate(k, kojin);
    // An equal start counts only on the new side, so consecutive periods cross a revision once:
    // 20120401 to 20130401 crosses the second, 20130401 to 20140401 does not.
    return currentStart < date && nextStart >= date;
}

} // namespace nextyear
