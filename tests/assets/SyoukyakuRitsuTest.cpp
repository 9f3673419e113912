// SPDX-License-Identifier: GPL-3.0-or-later
#include <map>

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "assets/SyoukyakuRitsu.h"

namespace
{

// "0.334" -> 33400 (1/100000), read as decimal digits so nothing is lost to binary fractions.
int units(const QString &text)
{
    // An empty cell counts as 0, which matches what the lookups return where a life has no rate.
    if (text.isEmpty())
        return 0;
    // The fraction is padded to five digits before it is read, so "0.334" gives "33400", and "1"
    // or "1.000" gives 100000. Padding does not cut, so a sixth decimal would make the result too
    // large.
    const QStringList parts = text.split(u'.');
    QString frac = parts.value(1).leftJustified(5, u'0');
    return parts[0].toInt() * 100000 + frac.toInt();
}

// Rates in 1/100000. The fields are filled by position from cells 1 to 9 of a CSV line, so their
// order must stay that of the file's columns.
struct CsvRow {
    int kyuuTeigaku, kyuuTeiritsu, teigaku, t250, t250Kaitei, t250Hosyou, t200, t200Kaitei, t200Hosyou;
};

// Keyed by legal life in years. A file that can't be opened gives an empty map, which the caller
// must catch by checking the size.
std::map<int, CsvRow> readStatutoryCsv()
{
    std::map<int, CsvRow> rows;
    QFile f(QStringLiteral(TAVRO_SOURCE_DIR "/data/src/statutory/rates.csv"));
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    f.readLine(); // header
    while (!f.atEnd()) {
        const QStringList c = QString::fromUtf8(f.readLine()).trimmed().split(u',');
        // A line without exactly ten cells is dropped silently and shows up only as a missing
        // life. Empty cells are kept by split, so a row that ends in blanks still has ten.
        if (c.size() != 10)
            continue;
        rows[c[0].toInt()] = {units(c[1]), units(c[2]), units(c[3]), units(c[4]), units(c[5]),
                              units(c[6]), units(c[7]), units(c[8]), units(c[9])};
    }
    return rows;
}

// Half of a yearly rate, rounded up to a whole thousandth: 33300 / 2 = 16650, plus 99 is 16749,
// cut to 167 and scaled back to 16700. An exact half such as 12500 stays as it is.
int halfUp(int raw)
{
    return (raw / 2 + 99) / 100 * 100;
}

} // namespace

// Every column of every life equals the ordinance as compiled in rates.csv;
// the 6-month columns follow their rules.
TEST(SyoukyakuRitsu, EveryLifeEqualsTheStatutoryTable)
{
    const auto csv = readStatutoryCsv();
    // Lives 2 to 100 make 99 rows. Without this check an unreadable file would leave the loop
    // below with nothing to compare, and the test would pass.
    ASSERT_EQ(csv.size(), 99u);
    for (const auto &[life, r] : csv) {
        SCOPED_TRACE(life);
        // Rate getters answer in thousandths and are scaled by 100 to meet the CSV units (334
        // becomes 33400). The two Hosyou getters already answer in 1/100000, so they are compared
        // unscaled.
        EXPECT_EQ(GetKyuuTeigakuRate(life) * 100, r.kyuuTeigaku);
        EXPECT_EQ(GetTeigakuRate(life) * 100, r.teigaku);
        EXPECT_EQ(GetKyuuTeiritsuRate(life) * 100, r.kyuuTeiritsu);
        EXPECT_EQ(GetTeiritsu250Rate(life) * 100, r.t250);
        EXPECT_EQ(GetTeiritsu250KaiteiRate(life) * 100, r.t250Kaitei);
        EXPECT_EQ(GetTeiritsu250HosyouRate(life), r.t250Hosyou);
        EXPECT_EQ(GetTeiritsu200Rate(life) * 100, r.t200);
        EXPECT_EQ(GetTeiritsu200KaiteiRate(life) * 100, r.t200Kaitei);
        EXPECT_EQ(GetTeiritsu200HosyouRate(life), r.t200Hosyou);

        // The CSV has no six-month columns, so they are derived here. The old declining-balance
        // one is left out because it is not half the yearly rate; it has its own list in
        // OldDecliningBalanceSixMonthRates.
        EXPECT_EQ(GetKyuuTeigakuRateTyuukan(life) * 100, halfUp(r.kyuuTeigaku));
        EXPECT_EQ(GetTeigakuRateTyuukan(life) * 100, halfUp(r.teigaku));
        EXPECT_EQ(GetTeiritsu250RateTyuukan(life) * 100, halfUp(r.t250));
        EXPECT_EQ(GetTeiritsu250KaiteiRateTyuukan(life) * 100, halfUp(r.t250Kaitei));
        EXPECT_EQ(GetTeiritsu200RateTyuukan(life) * 100, halfUp(r.t200));
        EXPECT_EQ(GetTeiritsu200KaiteiRateTyuukan(life) * 100, halfUp(r.t200Kaitei));

        // The first year loses half the old declining-balance rate, an odd rate rounding the loss
        // up: 369 for life 5 gives 370 / 2 = 185, so 815 remains.
        const int first = 1000 - (GetKyuuTeiritsuRate(life) + 1) / 2;
        EXPECT_EQ(GetSZeiZanzonRitsuFirstYear(life), first);
        EXPECT_EQ(GetSZeiZanzonRitsuLaterYears(life), 1000 - GetKyuuTeiritsuRate(life));
        // Rows start at life 2 without gaps, so a row's index is its life less 2.
        EXPECT_EQ(g_SZeiZanzonRitsuTable[life - 2][0], life);
    }
}

TEST(SyoukyakuRitsu, TellingRows)
{
    // The 16 raw values follow the column index of GetSyoukyakuRitsuRaw, all in 1/100000. Each
    // yearly rate is followed by its six-month rate, while the two guarantee rates, at indexes 10
    // and 15, stand alone.
    struct Case {
        int life;
        std::array<int, 16> raw;
    };
    const Case cases[] = {
        {2, {50000, 25000, 50000, 25000, 68400, 43800, 100000, 50000, 0, 0, 0, 100000, 50000, 0, 0, 0}},
        {3,
         {33300, 16700, 33400, 16700, 53600, 31900, 83300, 41700, 100000, 50000, 2789, 66700, 33400, 100000,
          50000, 11089}},
        {10,
         {10000, 5000, 10000, 5000, 20600, 10900, 25000, 12500, 33400, 16700, 4448, 20000, 10000, 25000,
          12500, 6552}},
        {50,
         {2000, 1000, 2000, 1000, 4500, 2300, 5000, 2500, 5300, 2700, 1072, 4000, 2000, 4200, 2100, 1440}},
        {100, {1000, 500, 1000, 500, 2300, 0, 2500, 1300, 2600, 1300, 546, 2000, 1000, 2000, 1000, 742}},
        // Lives where the law departs from any rounding formula.
        {24,
         {4200, 2100, 4200, 2100, 9200, 4700, 10400, 5200, 11200, 5600, 2157, 8300, 4200, 8400, 4200, 2969}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.life);
        for (int col = 0; col < kSyoukyakuRitsuColumns; ++col) {
            SCOPED_TRACE(col);
            EXPECT_EQ(GetSyoukyakuRitsuRaw(c.life, col), c.raw[size_t(col)]);
        }
    }
}

// Two half-years compound to one full year: for life 2, 1 − 0.438 = 0.562, and 0.562 × 0.562 is
// about 0.316, what the yearly 0.684 leaves. Plain halving would give 342 instead of 438.
TEST(SyoukyakuRitsu, OldDecliningBalanceSixMonthRates)
{
    // 旧定率法 6-month rates, in thousandths, for lives 2-50.
    const int expected[] = {438, 319, 250, 206, 175, 152, 134, 120, 109, 99, 92, 85, 79, 74, 69, 66, 62,
                            59,  56,  53,  51,  49,  47,  45,  43,  42,  40, 39, 38, 36, 35, 34, 33, 32,
                            32,  31,  30,  29,  28,  28,  27,  26,  26,  25, 25, 24, 24, 23, 23};
    for (int life = 2; life <= 50; ++life) {
        SCOPED_TRACE(life);
        EXPECT_EQ(GetKyuuTeiritsuRateTyuukan(life), expected[life - 2]);
    }
    // Above 50 years the yearly rate exists but the six-month one is 0, so a caller must not take
    // 0 for a usable rate.
    for (int life = 51; life <= 100; ++life)
        EXPECT_EQ(GetKyuuTeiritsuRateTyuukan(life), 0) << life;
}

TEST(SyoukyakuRitsu, IrregularLawValues)
{
    struct Case {
        int life, kyuuTeiritsu;
    };
    // The usual formula 1 − 0.1^(1/L) gives 0.684 for life 2, but about 0.0915 for 24, listed as
    // 92, and about 0.0267 for 85, listed as 26. The values have to come from a table.
    for (const Case &c :
         {Case{24, 92}, Case{34, 66}, Case{72, 32}, Case{77, 30}, Case{85, 26}, Case{93, 25}}) {
        SCOPED_TRACE(c.life);
        EXPECT_EQ(GetKyuuTeiritsuRate(c.life), c.kyuuTeiritsu);
    }
    EXPECT_EQ(GetKyuuTeigakuRate(3), 333);
    EXPECT_EQ(GetTeigakuRate(3), 334);
    // No single rounding of 1/L yields the old straight-line rates: rounding up would make life 27
    // 38, and rounding to nearest would make life 33 30.
    EXPECT_EQ(GetKyuuTeigakuRate(21), 48);
    EXPECT_EQ(GetKyuuTeigakuRate(27), 37);
    EXPECT_EQ(GetKyuuTeigakuRate(33), 31);
    EXPECT_EQ(GetSZeiZanzonRitsuFirstYear(2), 658);
    EXPECT_EQ(GetSZeiZanzonRitsuLaterYears(2), 316);
    EXPECT_EQ(GetSZeiZanzonRitsuFirstYear(5), 815);
    EXPECT_EQ(GetSZeiZanzonRitsuLaterYears(5), 631);
    EXPECT_EQ(GetSZeiZanzonRitsuFirstYear(100), 988);
    EXPECT_EQ(GetSZeiZanzonRitsuLaterYears(100), 977);
}

TEST(SyoukyakuRitsu, LivesOutsideTheTableHaveNoRate)
{
    int (*const lookups[])(int) = {
        GetKyuuTeigakuRate,
        GetKyuuTeigakuRateTyuukan,
        GetTeigakuRate,
        GetTeigakuRateTyuukan,
        GetKyuuTeiritsuRate,
        GetKyuuTeiritsuRateTyuukan,
        GetTeiritsu250Rate,
        GetTeiritsu250RateTyuukan,
        GetTeiritsu250KaiteiRate,
        GetTeiritsu250KaiteiRateTyuukan,
        GetTeiritsu250HosyouRate,
        GetTeiritsu200Rate,
        GetTeiritsu200RateTyuukan,
        GetTeiritsu200KaiteiRate,
        GetTeiritsu200KaiteiRateTyuukan,
        GetTeiritsu200HosyouRate,
        GetSZeiZanzonRitsuFirstYear,
        GetSZeiZanzonRitsuLaterYears,
    };
    // 1 and 101 lie just outside the table's ends. The two residual lookups must give 0 here as
    // well; working them out from a missing rate of 0 would give 1000.
    for (int life : {-5, 0, 1, 101}) {
        for (auto lookup : lookups)
            EXPECT_EQ(lookup(life), 0) << life;
    }
    // Life 2 is in the table, but its declining-balance rate is already 1.000, so it has no
    // revised or guarantee rate.
    EXPECT_EQ(GetTeiritsu250KaiteiRate(2), 0);
    EXPECT_EQ(GetTeiritsu200HosyouRate(2), 0);
}

TEST(SyoukyakuRitsu, MethodNames)
{
    struct Case {
        int houhou, date, kind;
        const char16_t *name;
    };
    // The date decides between old and new names, and kind adds 200 or 250 only to the new
    // declining-balance name: with 2007-03-31 a kind of 200 is ignored. Code 5 changes its name a
    // year later, on 2008-04-01. Unknown codes give an empty name.
    const Case cases[] = {
        {2, 20120401, 200, u"200定率法"},
        {2, 20120401, 250, u"250定率法"},
        {2, 20120401, 0, u"定率法"},
        {2, 20070331, 200, u"旧定率法"},
        {1, 20070331, 0, u"旧定額法"},
        {1, 20070401, 0, u"定額法"},
        {3, 20070331, 0, u"旧営業権定額法"},
        {5, 20080331, 0, u"旧国外リース定額法"},
        {5, 20080401, 0, u"リース期間定額法"},
        {0, 20000101, 0, u"非償却"},
        {10, 20200101, 0, u"繰延（均等償却）"},
        {11, 20200101, 0, u""},
        {-1, 20200101, 0, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.houhou);
        EXPECT_EQ(GetSyoukyakuHouhouName(c.houhou, c.date, c.kind), QString::fromUtf16(c.name));
    }
}

TEST(SyoukyakuRitsu, MethodListsByAccountClass)
{
    EXPECT_EQ(GetSyoukyakuHouhouCount(0), 8);
    EXPECT_EQ(GetSyoukyakuHouhouCount(1), 8);
    EXPECT_EQ(GetSyoukyakuHouhouCount(2), 3);
    EXPECT_EQ(GetSyoukyakuHouhouCount(3), 0);
    // Code 7 is not offered, so from position 7 on a list position is no longer the method code.
    const int tangible[] = {0, 1, 2, 3, 4, 5, 6, 8};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetSyoukyakuHouhouCode(1, i), tangible[i]);
    EXPECT_EQ(GetSyoukyakuHouhouCode(2, 1), 9);
    // Class 2 has three entries, so index 3 is the first one past its end. A bad index or class
    // gives -1, not 0, because 0 is a real method code.
    EXPECT_EQ(GetSyoukyakuHouhouCode(2, 3), -1);
    EXPECT_EQ(GetSyoukyakuHouhouCode(1, -1), -1);
    EXPECT_EQ(GetSyoukyakuHouhouCode(5, 0), -1);
    // No date is passed here, and the names are those in force after the reforms, without the 旧
    // prefix.
    EXPECT_EQ(GetSyoukyakuHouhouNameAt(1, 2), QStringLiteral("定率法"));
    EXPECT_EQ(GetSyoukyakuHouhouNameAt(1, 5), QStringLiteral("リース期間定額法"));
    EXPECT_EQ(GetSyoukyakuHouhouNameAt(1, 1), QStringLiteral("定額法"));
}
