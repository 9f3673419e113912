// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwCalendar.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include <QDateTime>

// Answers calendar questions by pure arithmetic plus a rule table that is rebuilt for each date
// asked. Holiday rules give the named holidays of a year, and GetHolidayCode derives the
// substitute and in-between holidays from their neighbours. The business-day functions combine
// that with weekends, remember each answer per thread, and step one day at a time until they meet
// a business day. Arguments are taken by value, so callers may pass the same variables as input
// and output.
QDate PlwToday()
{
    static qint64 lookedUpAt = -1;
    static QDate today;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != lookedUpAt) {
        today = QDate::currentDate();
        lookedUpAt = now;
    }
    return today;
}

int DayOfWeek(int year, int month, int day)
{
    // The table holds month offsets for a year that starts in March, so January and February count
    // with the year before. 1 January 2024: 2023 + 505 - 20 + 5 + 0 + 1 = 2514, and 2514 % 7 = 1,
    // a Monday.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

int IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0) ? 1 : 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2)
        return 28 + IsLeapYear(year);
    return days[month - 1];
}

void NextMonth(int year, int month, int *outYear, int *outMonth)
{
    *outYear = month == 12 ? year + 1 : year;
    *outMonth = month == 12 ? 1 : month + 1;
}

void NextDay(int year, int month, int day, int *outYear, int *outMonth, int *outDay)
{
    // A day beyond the end of the month also rolls over to the 1st of the next.
    if (day >= DaysInMonth(year, month)) {
        NextMonth(year, month, outYear, outMonth);
        *outDay = 1;
    } else {
        *outYear = year;
        *outMonth = month;
        *outDay = day + 1;
    }
}

namespace {

void previousDay(int year, int month, int day, int *outYear, int *outMonth, int *outDay)
{
    // The month is settled before its length is asked: 1 March 2024 goes back to 29 February.
    if (day <= 1) {
        *outYear = month == 1 ? year - 1 : year;
        *outMonth = month == 1 ? 12 : month - 1;
        *outDay = DaysInMonth(*outYear, *outMonth);
    } else {
        *outYear = year;
        *outMonth = month;
        *outDay = day - 1;
    }
}

void setRule(HolidayRule &r, const char *name, int kind, int month, int day, int weekday = 0)
{
    // strncpy leaves no terminator when it fills the space, so the last byte is set by hand.
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.name[sizeof r.name - 1] = '\0';
    r.kind = kind;
    r.month = month;
    r.day = day;
    r.weekday = weekday;
}

bool computeBusinessDay(int y, int m, int d)
{
    const int w = DayOfWeek(y, m, d);
    // The weekend test comes first and spares building a rule table. The last argument 1 makes
    // derived holidays count as well.
    return w != 0 && w != 6 && CHolidayCalendar().GetHolidayCode(y, m, d, 1) == 0;
}

// A date's answer never changes, and a projection asks for the same days
// again and again: each day of a calendar month is worked out once.
bool isBusinessDay(int y, int m, int d)
{
    // Only dates in these ranges get a key of their own: 33 January would share one with 1
    // February.
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return computeBusinessDay(y, m, d);
    thread_local std::unordered_map<qint64, bool> known;
    const qint64 key = (qint64(y) * 16 + m) * 32 + d;
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    const bool business = computeBusinessDay(y, m, d);
    known.emplace(key, business);
    return business;
}

} // namespace

void CHolidayCalendar::Init()
{
    // Positions 19-28 stay zero and so end the scan in namedCode. The equinoxes have day 0 until
    // adjustForYear works them out, and 29 and 30 hold names only.
    std::memset(m_rules, 0, sizeof m_rules);
    setRule(m_rules[1], "正月", 0, 1, 1);
    setRule(m_rules[2], "成人の日", 1, 1, 2, 1);
    setRule(m_rules[3], "建国記念日", 0, 2, 11);
    setRule(m_rules[4], "昭和の日", 0, 4, 29);
    setRule(m_rules[5], "憲法記念日", 0, 5, 3);
    setRule(m_rules[6], "みどりの日", 0, 5, 4);
    setRule(m_rules[7], "こどもの日", 0, 5, 5);
    setRule(m_rules[8], "海の日", 1, 7, 3, 1);
    setRule(m_rules[9], "敬老の日", 1, 9, 3, 1);
    setRule(m_rules[10], "体育の日", 1, 10, 2, 1);
    setRule(m_rules[11], "文化の日", 0, 11, 3);
    setRule(m_rules[12], "勤労感謝の日", 0, 11, 23);
    setRule(m_rules[13], "天皇誕生日", 0, 12, 23);
    setRule(m_rules[14], "春分の日", 0, 3, 0);
    setRule(m_rules[15], "秋分の日", 0, 9, 0);
    setRule(m_rules[16], "山の日", 0, 8, 11);
    setRule(m_rules[17], "即位の日", 0, 5, 1);
    setRule(m_rules[18], "即位礼正殿の儀", 0, 10, 22);
    setRule(m_rules[29], "国民の休日", 0, 0, 0);
    setRule(m_rules[30], "振替休日", 0, 0, 0);
}

void CHolidayCalendar::adjustForYear(int y, int month)
{
    // The equinoxes by the usual approximation; q truncates toward zero.
    const double x = 0.242194 * (y - 1980);
    // Worked out only for the month asked. March 2024: x = 10.6565 and q = 11, so 20.8431 +
    // 10.6565 - 11 = 20.4996, the 20th.
    if (month == 3 || month == 9) {
        double spring, autumn;
        int q;
        if (y <= 1979) {
            q = (y - 1983) / 4;
            spring = 20.8357;
            autumn = 23.2588;
        } else if (y <= 2099) {
            q = (y - 1980) / 4;
            spring = 20.8431;
            autumn = 23.2488;
        } else {
            q = (y - 1980) / 4;
            spring = 21.851;
            autumn = 24.2488;
        }
        if (month == 3)
            m_rules[14].day = int(std::trunc(spring + x - q));
        else
            m_rules[15].day = int(std::trunc(autumn + x - q));
    }
    // The enthronement holidays of 2019; emptied otherwise, which ends the
    // list before them.
    if (y != 2019) {
        std::memset(&m_rules[17], 0, sizeof(HolidayRule) * 2);
    }
    // None before 1996, 20 July up to 2002, then the third Monday that Init set.
    HolidayRule &umi = m_rules[8];
    if (y < 1996)
        umi.month = 13;
    else if (y <= 2002)
        umi.kind = 0, umi.day = 20;
    // The Olympic years moved three holidays: 2020 and, after the
    // postponement, 2021.
    if (y == 2020)
        umi.kind = 0, umi.day = 23;
    if (y == 2021)
        umi.kind = 0, umi.day = 22;
    HolidayRule &yama = m_rules[16];
    if (y < 2016)
        yama.month = 13;
    if (y == 2020)
        yama.day = 10;
    if (y == 2021)
        yama.day = 8;
    // None before 1966, 10 October up to 1999, then the second Monday. The renaming resets month
    // and day, so it must stay ahead of the 2020 and 2021 moves.
    HolidayRule &sports = m_rules[10];
    if (y >= 2020)
        setRule(sports, "スポーツの日", 1, 10, 2, 1);
    if (y < 1966)
        sports.month = 13;
    else if (y <= 1999)
        sports.kind = 0, sports.day = 10;
    if (y == 2020)
        sports.kind = 0, sports.month = 7, sports.day = 24;
    if (y == 2021)
        sports.kind = 0, sports.month = 7, sports.day = 23;
    // 2019 has no such day; from 2020 it is 23 February.
    HolidayRule &emperor = m_rules[13];
    if (y == 2019)
        emperor.month = 13;
    else if (y >= 2020)
        emperor.month = 2, emperor.day = 23;
}

int CHolidayCalendar::namedCode(int year, int month, int day)
{
    // adjustForYear overwrites rules in place, so each call starts from a fresh table. The table
    // is left as adjusted for the last date looked up, which is what Name then reads.
    Init();
    adjustForYear(year, month);
    for (int i = 1; i <= 28 && m_rules[i].month != 0; ++i) {
        const HolidayRule &r = m_rules[i];
        if (r.month != month)
            continue;
        if (r.kind == 0) {
            if (r.day == day)
                return i;
            continue;
        }
        int seen = 0;
        // The n-th weekday falls no later than day 7n. For the second Monday of January 2024, the
        // 1st counts as one and the 8th as two, so only the 8th matches.
        for (int d = 1; d <= 7 * r.day && d <= DaysInMonth(year, month); ++d) {
            if (DayOfWeek(year, month, d) == r.weekday && ++seen == r.day) {
                if (d == day)
                    return i;
                break;
            }
        }
    }
    return 0;
}

int CHolidayCalendar::GetHolidayCode(int year, int month, int day, int withDerived)
{
    const int named = namedCode(year, month, day);
    if (named != 0 || !withDerived)
        return named;
    // Walks back through the unbroken run of named holidays before the day; a Sunday among them
    // makes this day the substitute. 6 May 2020 passes the 5th and 4th and meets Sunday the 3rd,
    // so it is 30. A Sunday is never a substitute itself.
    if (DayOfWeek(year, month, day) != 0) {
        int y = year, m = month, d = day;
        for (;;) {
            previousDay(y, m, d, &y, &m, &d);
            if (namedCode(y, m, d) == 0)
                break;
            if (DayOfWeek(y, m, d) == 0)
                return 30;
        }
    }
    // A plain day between two named holidays: 30 April 2019 lies between 29 April and 1 May. The
    // substitute test comes first, so 30 wins over 29.
    int py, pm, pd, ny, nm, nd;
    previousDay(year, month, day, &py, &pm, &pd);
    NextDay(year, month, day, &ny, &nm, &nd);
    if (namedCode(py, pm, pd) != 0 && namedCode(ny, nm, nd) != 0)
        return 29;
    return 0;
}

int IsBankHoliday(int year, int month, int day)
{
    return isBusinessDay(year, month, day) ? 0 : 1;
}

void PreviousBusinessDay(int year, int month, int day, int *outYear, int *outMonth, int *outDay)
{
    // A business day is its own answer. Monday 6 May 2024, a substitute holiday, goes back over
    // the weekend and the 3rd to Thursday 2 May.
    int y = year, m = month, d = day;
    while (!isBusinessDay(y, m, d))
        previousDay(y, m, d, &y, &m, &d);
    *outYear = y;
    *outMonth = m;
    *outDay = d;
}

void NextBusinessDay(int year, int month, int day, int *outYear, int *outMonth, int *outDay)
{
    // The forward counterpart: 3 May 2024 moves on to Tuesday the 7th.
    int y = year, m = month, d = day;
    while (!isBusinessDay(y, m, d))
        NextDay(y, m, d, &y, &m, &d);
    *outYear = y;
    *outMonth = m;
    *outDay = d;
}

int DaysInclusive(int y1, int m1, int d1, int y2, int m2, int d2)
{
    auto valid = [](int y, int m, int d) { return m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m); };
    // Weights of 31 per month and 372 per year keep dates in order, which is all the comparison
    // needs; the difference is not a day count.
    if (!valid(y1, m1, d1) || !valid(y2, m2, d2) || y1 * 372 + m1 * 31 + d1 > y2 * 372 + m2 * 31 + d2)
        return 0;
    // Starts at 1 because the first day counts: 28 February to 1 March 2024 is 3. The validity and
    // order checks above are what guarantee that the walk ends.
    int n = 1;
    while (y1 != y2 || m1 != m2 || d1 != d2) {
        NextDay(y1, m1, d1, &y1, &m1, &d1);
        ++n;
    }
    return n;
}
