// SPDX-License-Identifier: GPL-3.0-or-later
// Typed date fields hold no day beyond the month's end.
#include <gtest/gtest.h>

#include "controls/EditExModel.h"

namespace {

// Feeds digit strings key by key into a CEditExModel and compares the date text that comes out
// with the expected one. Each table row gives a format, a starting text and the keys. The loop
// passes the Edit returned by one ApplyChar to the next, so text and selection carry over between
// keys.
struct Case {
    const char *name;
    unsigned format;
    const char16_t *start; // the text before typing, its first field selected
    const char *keys;
    const char16_t *shown;
};

// EF_MD holds no year, so nothing rules out a leap year and February keeps 29 days: 0230 ends as
// 02月29日.
const Case kCases[] = {
    {"30 February", EF_YMD, u"", "20240230", u"2024年02月29日"},
    {"29 February of a common year", EF_YMD, u"", "20230229", u"2023年02月28日"},
    {"29 February of a leap year", EF_YMD, u"", "20240229", u"2024年02月29日"},
    {"2000 is a leap year", EF_YMD, u"", "20000229", u"2000年02月29日"},
    {"2100 is not", EF_YMD, u"", "21000229", u"2100年02月28日"},
    {"31 April", EF_YMD, u"", "20240431", u"2024年04月30日"},
    {"31 May stays", EF_YMD, u"", "20240531", u"2024年05月31日"},
    {"a common year typed over a leap day", EF_YMD, u"2024年02月29日", "2023", u"2023年02月28日"},
    {"era year: 29 February stays open", EF_ERA_YMD, u"", "060229", u"06年02月29日"},
    {"era year: 30 February", EF_ERA_YMD, u"", "060230", u"06年02月29日"},
    {"era year: 31 June", EF_ERA_YMD, u"", "060631", u"06年06月30日"},
    {"month and day: 31 April", EF_MD, u"01月01日", "0431", u"04月30日"},
    {"month and day: 30 February", EF_MD, u"01月01日", "0230", u"02月29日"},
};

TEST(DateEntry, NoDayBeyondTheMonthsEnd)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        CEditExModel m;
        m.SetFormat(c.format, 8, 0);
        CEditExModel::Edit e;
        e.text = QString::fromUtf16(c.start);
        e.selStart = 0;
        // Typed digits replace the selected field, so "2023" overwrites just the year and the day
        // drops from 29 to 28. An empty start has nothing to select.
        e.selEnd = c.start[0] ? m.FieldWidth() : 0;
        for (const char *k = c.keys; *k; ++k)
            e = m.ApplyChar(*k, e);
        EXPECT_EQ(e.text, QString::fromUtf16(c.shown));
    }
}

} // namespace
