// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/DateHelpers.h"

#include <cmath>
#include <cstdlib>

#include <QDateTime>

#include "session/AppData.h"
#include "session/NumberText.h"

// First days of 明治, 大正, 昭和, 平成, 令和, the end of the last era, -1.
const int EraStartTable[7] = {18680908, 19120730, 19261225, 19890108, 20190501, 21001231, -1};

namespace {

// The number of eras and also the table index of the end day: entries 0 to 4 of EraStartTable are
// era starts, entry 5 closes the last era, and the -1 after it stops the loop in boundedEra. A
// further era must be added to this count, the table, kEraNames and kEraLetters together.
constexpr int kEraCount = 5;
// Must equal EraStartTable[0], because startOnlyEra starts counting at era 0 once a date has
// passed this test.
constexpr int kFirstEraStart = 18680908;

const char16_t *const kEraNames[kEraCount] = {u"明治", u"大正", u"昭和", u"平成", u"令和"};
const char16_t *const kEraLetters[kEraCount] = {u"M", u"T", u"S", u"H", u"R"};
const char16_t *const kJobaikyakuKinds[] = {u"", u"除却", u"売却", u"移動", u"有姿除却", u"その他"};
constexpr int kJobaikyakuKindCount = 6;

// Integer division truncates toward zero, so -1 has year 0 and month 0, and the month test of
// IsValidDate refuses it.
int yearOf(int date)
{
    return date / 10000;
}

int monthOf(int date)
{
    return date / 100 % 100;
}

int dayOf(int date)
{
    return date % 100;
}

// Takes the era number 0-4 without a range check; callers that hold an era index subtract 1 first.
int eraStartYear(int era)
{
    return EraStartTable[era] / 10000;
}

// Start-only look-up: the era number 0-4, or -1 before 明治.
int startOnlyEra(int date)
{
    if (date < kFirstEraStart)
        return -1;
    int era = 0;
    // Steps on while the next era has already begun: 20230401 passes four starts and stops at 4.
    // The kEraCount test keeps the table's end day from being taken for an era.
    while (era + 1 < kEraCount && EraStartTable[era + 1] <= date)
        ++era;
    return era;
}

// Bounded look-up: the era number 0-4 with start ≤ date < next start, or -1.
int boundedEra(int date)
{
    if (date < 18680000)
        return -1;
    // Neighbouring entries form the bounds: 20190430 is below 20190501 and gives 3, while 20190501
    // gives 4. The last pair tried is 20190501 and 21001231.
    for (int i = 0; EraStartTable[i + 1] != -1; ++i) {
        if (EraStartTable[i] <= date && date < EraStartTable[i + 1])
            return i < kEraCount ? i : -1;
    }
    return -1;
}

// Era name and year of the display forms; a date before 明治 keeps its
// Western year (its "era year" would be the whole date).
void eraNameAndYear(int date, QString &name, int &year)
{
    const int era = startOnlyEra(date);
    name = era < 0 ? QString() : QString::fromUtf16(kEraNames[era]);
    year = era < 0 ? yearOf(date) : GetEraYearOfDate(date);
}

// atoi: leading blanks and sign, then digits up to the first other character.
int readInt(const QString &text)
{
    return int(CAtol(text));
}

// Reads the number before marker; rest becomes the text after it.
bool readMarkedNumber(QString &rest, QChar marker, int &value)
{
    // Each call cuts rest down to the text after its marker, so markers must be asked for in the
    // order they stand in the text. When the marker is missing, rest and value stay unchanged.
    const qsizetype at = rest.indexOf(marker);
    if (at < 0)
        return false;
    value = readInt(rest.left(at));
    rest = rest.mid(at + 1);
    return true;
}

// The date with its day moved into 1..days of its month (month 1-12 only).
int clampDay(int date)
{
    if (date == -1)
        return date;
    const int month = monthOf(date);
    if (month < 1 || month > 12)
        return date;
    const int days = GetDaysInMonth(yearOf(date), month);
    const int day = dayOf(date);
    // Taking the day off and adding the wanted one leaves year and month alone: 20230200 becomes
    // 20230201, and below 20230231 becomes 20230228.
    if (day < 1)
        return date - day + 1;
    if (day > days)
        return date - day + days;
    return date;
}

// Splits a scaled integer at unit; width must be the number of zeros in unit, so that leading
// zeros of the fraction survive: 1005 with 1000 and 3 gives 1.005.
QString formatRate(int value, int unit, int width)
{
    const int whole = value / unit;
    const int fraction = std::abs(value % unit);
    // A whole part of 0 carries no sign, so -500 in thousandths would read 0.500 without this. For
    // -1500 the whole part -1 already shows it.
    const QString sign = (value < 0 && whole == 0) ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + QLatin1Char('.') +
           QStringLiteral("%1").arg(fraction, width, 10, QLatin1Char('0'));
}

} // namespace

QString GetEraName(unsigned era)
{
    // As unsigned, a negative number turns into a huge one, so this single test covers both ends.
    return era < unsigned(kEraCount) ? QString::fromUtf16(kEraNames[era]) : QString();
}

QString GetEraLabel(int era, bool letter)
{
    if (era < 0 || era >= kEraCount)
        return QString();
    return QString::fromUtf16(letter ? kEraLetters[era] : kEraNames[era]);
}

QString GetEraNameOfDate(int date)
{
    const int era = startOnlyEra(date);
    return era < 0 ? QString() : GetEraName(unsigned(era));
}

int GetEraIndexOfDate(int date)
{
    // The shift turns the era number, -1 to 4, into the era index, 0 to 5.
    return startOnlyEra(date) + 1;
}

int GetEraYearOfDate(int date)
{
    const int era = startOnlyEra(date);
    // An era's first calendar year counts as year 1 however short it is: 20190501 gives 1,
    // 20200101 gives 2 and 20230401 gives 5. Before 明治 the whole date comes back, which
    // eraNameAndYear avoids by asking for the era first.
    return era < 0 ? date : yearOf(date) - eraStartYear(era) + 1;
}

int EraYearToWesternYear(int eraIndex, int eraYear)
{
    if (eraIndex < 0 || eraIndex > kEraCount)
        return -1;
    if (eraIndex == 0)
        return eraYear - 1;
    return eraStartYear(eraIndex - 1) + eraYear - 1;
}

QString GetEraLabelOfDate(int date, bool letter)
{
    // With the bounded look-up, dates from 21001231 on get an empty label, where GetEraNameOfDate
    // still answers 令和.
    return GetEraLabel(boundedEra(date), letter);
}

QString FormatYearMonth(int date, bool western)
{
    if (date == -1)
        return QString();
    if (western)
        return QString::asprintf("%d年%2d月", yearOf(date), monthOf(date));
    QString era;
    int year = 0;
    eraNameAndYear(date, era, year);
    // The month is padded to two places with a blank, so 20230401 gives 令和5年 4月.
    return era + QString::asprintf("%d年%2d月", year, monthOf(date));
}

QString FormatDate(int date, bool western)
{
    if (date == -1)
        return QString();
    if (western)
        return QString::asprintf("%d年%d月%d日", yearOf(date), monthOf(date), dayOf(date));
    QString era;
    int year = 0;
    eraNameAndYear(date, era, year);
    return era + QString::asprintf("%d年%d月%d日", year, monthOf(date), dayOf(date));
}

QString FormatDateSlash(int date, bool western)
{
    if (date == -1)
        return QString();
    if (western)
        return QString::asprintf("%d/%d/%d", yearOf(date), monthOf(date), dayOf(date));
    QString era;
    int year = 0;
    eraNameAndYear(date, era, year);
    return era + QString::asprintf("%d/%d/%d", year, monthOf(date), dayOf(date));
}

// A date of 401 has month 4 and day 1 and becomes 20230401 in a period from 20230401 to 20240331.
// With month or day 0 the completion gives 0, and the text shows zeros without an era name.
QString FormatEraDateText(int date)
{
    // A date stored without its year takes the year of the fiscal period.
    if (date == 0 || yearOf(date) < 1800)
        date = CompleteDateInPeriod(monthOf(date), dayOf(date));
    const int era = boundedEra(date);
    const int year = era < 0 ? yearOf(date) : yearOf(date) - (eraStartYear(era) - 1);
    return GetEraLabel(era, false) + QString::asprintf("%2d年%2d月%2d日", year, monthOf(date), dayOf(date));
}

QString FormatSystemTimeDate(const QDateTime &dateTime)
{
    const QDate d = dateTime.date();
    return FormatEraDateText(d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0);
}

int ParseDateText(const QString &text)
{
    QString rest = text;
    int eraIndex = 0;
    for (int era = 0; era < kEraCount; ++era) {
        const QString name = QString::fromUtf16(kEraNames[era]);
        if (rest.contains(name)) {
            // The name must go before the year is read, as readInt stops at the first character
            // that is no digit.
            rest.remove(name);
            eraIndex = era + 1;
        }
    }
    int year = 0;
    int month = 0;
    int day = 0;
    if (!readMarkedNumber(rest, QChar(u'年'), year))
        return -1;
    if (eraIndex > 0)
        year = eraStartYear(eraIndex - 1) + year - 1;
    if (!readMarkedNumber(rest, QChar(u'月'), month) || !readMarkedNumber(rest, QChar(u'日'), day))
        return -1;
    const int date = (year * 100 + month) * 100 + day;
    return IsValidDate(date) ? date : -1;
}

int EraDateToWesternDate(int eraIndex, int eraYear, int month, int day)
{
    if (eraIndex < 1 || eraIndex > kEraCount || eraYear < 1 || month < 1 || month > 12 || day < 1)
        return -1;
    const int first = EraStartTable[eraIndex - 1];
    const int next = EraStartTable[eraIndex];
    // Counts the first and the last calendar year of the era: 平成 has 2019 - 1989 + 1 = 31 years.
    const int length = yearOf(next) - yearOf(first) + 1;
    const int md = month * 100 + day;
    // The next era's first day is no longer this era's; the last era runs to
    // the table's end day, which is still a day of it.
    const int lastMd = eraIndex == kEraCount ? next % 10000 : next % 10000 - 1;
    // Only the first and last era years need a month and day test. For 平成 lastMd is 501 - 1 = 500,
    // which is no day itself but still parts 430 from 501.
    if (eraYear > length || (eraYear == 1 && md < first % 10000) || (eraYear == length && md > lastMd))
        return -1;
    const int date = ((yearOf(first) + eraYear - 1) * 100 + month) * 100 + day;
    return IsValidDate(date) ? date : -1;
}

int TypedDate(bool western, int eraIndex, int year, int month, int day)
{
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31)
        return -1;
    if (!western)
        return EraDateToWesternDate(eraIndex, year, month, day);
    // Keeps the year to four digits, so the product below stays within an int.
    if (year > 9999)
        return -1;
    const int date = (year * 100 + month) * 100 + day;
    return IsEnterableDate(date) ? date : -1;
}

int TypedYearMonth(bool western, int eraIndex, int year, int month)
{
    if (year < 1 || month < 1 || month > 12)
        return -1;
    // A month an era begins or ends in is a month of it for the days it has.
    const int western1 = western ? year : EraYearToWesternYear(eraIndex, year);
    // The first and last day are enough to try, since no era of the table begins and ends inside
    // one month. 平成1年1月 fails on day 1 but passes on day 31. With a bad era index TypedDate
    // refuses both days, whatever western1 holds.
    const int last = GetDaysInMonth(western1, month);
    if (TypedDate(western, eraIndex, year, month, 1) < 0 && TypedDate(western, eraIndex, year, month, last) < 0)
        return -1;
    return western1 * 100 + month;
}

bool IsValidDate(int date)
{
    const int year = yearOf(date);
    const int month = monthOf(date);
    const int day = dayOf(date);
    return year >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= GetDaysInMonth(year, month);
}

bool IsEnterableDate(int date)
{
    // The era years name no day before 明治 began: a Western year typed
    // before it (「21」 for 0021) is no day a company's books hold.
    return IsValidDate(date) && date >= kFirstEraStart && date <= EraStartTable[kEraCount];
}

int GetDaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // 2000 and 2024 are leap years, 1900 is not.
    if (month == 2 && year % 4 == 0 && (year % 400 == 0 || year % 100 != 0))
        return 29;
    return kDays[month - 1];
}

int CountMonthsInPeriod(int start, int end)
{
    // A day outside its month is moved into it, so an end of 20230431 counts as 20230430; a month
    // outside 1-12 stays as it is and leads to -1.
    start = clampDay(start);
    end = clampDay(end);
    if (!IsValidDate(start) || !IsValidDate(end) || end < start)
        return -1;
    // A month counts once it has begun: 20230401 to 20240331 gives 12 - 1 + 1 = 12, and 20230415
    // to 20230510 gives 1 + 0 = 1.
    return (yearOf(end) - yearOf(start)) * 12 + (monthOf(end) - monthOf(start)) +
           (dayOf(end) >= dayOf(start) ? 1 : 0);
}

int OneYearPeriodEnd(int start)
{
    if (!IsValidDate(start))
        return -1;
    const int year = yearOf(start) + 1;
    const int month = monthOf(start);
    const int day = dayOf(start);
    if (day > GetDaysInMonth(year, month))
        return year * 10000 + month * 100 + GetDaysInMonth(year, month);
    // The day before the corresponding day.
    if (day > 1)
        return year * 10000 + month * 100 + day - 1;
    // Day 1 steps back into the month before, whose length depends on the year reached: 20230301
    // gives 20240229.
    if (month > 1)
        return year * 10000 + (month - 1) * 100 + GetDaysInMonth(year, month - 1);
    // A start of 20230101 set year to 2024, so the end falls back to 20231231.
    return (year - 1) * 10000 + 1231;
}

bool PeriodLongerThanAYear(int start, int end)
{
    const int yearEnd = OneYearPeriodEnd(start);
    // Without the -1 test, an invalid start would make every valid end look too late.
    return yearEnd != -1 && IsValidDate(end) && end > yearEnd;
}

int GetNextYearStart(int start, int end)
{
    // A start on 1 January is itself the answer; 20230401 moves on to 20240101, which is dropped
    // if it lies after end.
    const int next = start % 10000 == 101 ? start : (yearOf(start) + 1) * 10000 + 101;
    return next > end ? -1 : next;
}

int CountYearStarts(int start, int end)
{
    if (end < start)
        return -1;
    if (end == start)
        return 1;
    // Each change of year passes one 1 January, and a start on that day adds its own: 20230401 to
    // 20240331 gives 1.
    return yearOf(end) - yearOf(start) + (start % 10000 == 101 ? 1 : 0);
}

int CompleteDateInPeriod(int month, int day)
{
    if (month == 0 || day == 0)
        return 0;
    const CompanyInfo &info = AppData().m_companyInfo;
    const int start = info.periodStart;
    const int end = info.periodEnd;
    if (day == 99)
        day = dayOf(end);
    int candidate = yearOf(start) * 10000 + month * 100 + day;
    // In a period from 20230401 to 20240331, month 2 and day 10 first give 20230210, then
    // 20240210. If the later year overshoots the end, the date returns to the start year and lies
    // before the period.
    if (candidate < start) {
        candidate += 10000;
        if (candidate > end)
            candidate -= 10000;
    }
    return candidate;
}

double ParseAmountText(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return CAtof(plain);
}

void FormatAmount(QString &out, bool commas, double value)
{
    QString digits = FormatFixed(std::fabs(value), 0);
    if (commas) {
        // pos counts digits and commas from the right, hence steps of 4: 1234567 becomes 1234,567
        // and then 1,234,567. The sign is added afterwards, so -123 does not gain a comma.
        for (qsizetype pos = 3; pos < digits.size(); pos += 4)
            digits.insert(digits.size() - pos, QLatin1Char(','));
    }
    out = value < 0 ? QLatin1Char('-') + digits : digits;
}

void FormatAmountOrBlank(QString &out, bool commas, double value)
{
    // 0.5 is exact in a double and is no whole-yen amount, so plain equality is enough.
    if (value == 0.5)
        out.clear();
    else
        FormatAmount(out, commas, value);
}

QString FormatIntText(int n, const QString &suffix)
{
    // For -1 the suffix is left out too, so no lone unit appears.
    if (n == -1)
        return QString();
    return QString::number(n) + suffix;
}

QString FormatRate3(int value)
{
    return formatRate(value, 1000, 3);
}

QString FormatRate3Text(int value, const QString &suffix)
{
    return FormatRate3(value) + suffix;
}

QString FormatRate5(int value)
{
    return formatRate(value, 100000, 5);
}

QString FormatRate5Text(int value, const QString &suffix)
{
    return FormatRate5(value) + suffix;
}

QString GetJobaikyakuKindName(unsigned kind)
{
    return kind < unsigned(kJobaikyakuKindCount) ? QString::fromUtf16(kJobaikyakuKinds[kind]) : QString();
}

int GetJobaikyakuKindFromName(const QString &text)
{
    for (int kind = 0; kind < kJobaikyakuKindCount; ++kind) {
        // The whole text must match; surrounding blanks or a partial name give -1.
        if (text == QString::fromUtf16(kJobaikyakuKinds[kind]))
            return kind;
    }
    return -1;
}
