// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanFieldVisibility.h"

#include <QStringList>

#include "assets/SisanData.h"

namespace {

// Rows of equal values, written as field lists and one character per
// column: B both input modes, D detailed input only, '.' never.
struct Group {
    // Comma-separated field numbers and inclusive ranges; blanks around a part are trimmed, so
    // "0-7, 9" names fields 0 to 7 and 9.
    const char *fields;
    // build() reads exactly kSisanVisibilityColumns characters without checking the length, so
    // each string must hold 22, one for each column from 0 to 21.
    const char *columns;
};

// In field 18's row fifteen dots come before "BB", so the field shows only in columns 15 and 16,
// in both input modes.
const Group kCorporation[] = {
    {"0-7, 9, 10, 13, 55, 79, 82, 83", "BBBBBBBBBBBBBBBBB....."},
    {"8", "DDDDDDDDDDDDDDD......."},
    {"11, 12", "BBBBBBBBBBBBBBB......."},
    {"14", "BBBBBBBBBBBBB.B......."},
    {"15, 16, 19, 23-26", ".BBBBBBBB............."},
    {"17, 54", "..........BB.........."},
    {"18", "...............BB....."},
    {"20-22", "....D................."},
    {"27, 28", ".BBBBBBBB.BBB...B....."},
    {"29-32, 67, 68", ".BBBBBBBBBBBBBBBB....."},
    {"33, 35-38, 40, 72, 74", ".................DDDD."},
    {"34", ".............DD......."},
    {"39", "..................D..."},
    {"41-46, 58, 84-113", "......................"},
    {"47, 48", ".....................D"},
    {"49-52", "..BB.BB..............."},
    {"53", ".BBBBBBBBB............"},
    {"56, 69-71, 75", ".DDDDDDDDDDDD..DD....."},
    {"57, 64-66, 76-78", ".DDDDDDDDDDD.........."},
    {"59, 60, 63, 80", ".DDDDDDDDDDDDDDDD....."},
    {"61, 62", ".DDDDDDDDD............"},
    {"73", "..................DD.."},
    {"81", "DDDDDDDDDDDDDDDDD....."},
    {"114-138", "BBBBBBBBBBBBBBBBBBBBBB"},
};

// Field 113 shows the difference from the corporation table: hidden there throughout, here B in
// columns 18 and 21. For fields 97 to 108 ComputeSisanFieldStates() switches both states on
// afterwards, whatever these rows say.
const Group kSoleProprietor[] = {
    {"0-7, 9, 10, 13", "BBBBBBBBBBBBB.BBB....."},
    {"23-26, 29-32, 41-46, 56-58, 66, 68-71, 74-78, 84-96, 107, 108", "......................"},
    {"8", "DDDDDDDDDDDDD.D......."},
    {"11, 12, 14", "BBBBBBBBBBBBB.B......."},
    {"15, 16, 19, 53", ".BBBBBBBB............."},
    {"17", "..........BB.........."},
    {"18", "...............BB....."},
    {"20-22", "....D................."},
    {"27, 28", ".BBBBBBBB..BB...B....."},
    {"33, 35-38, 40, 72", ".................DDDD."},
    {"34", ".............DD......."},
    {"39", "..................D..."},
    {"47, 48", ".....................D"},
    {"49-52", "..BB.BB..............."},
    {"54", "..........DD.........."},
    {"55, 79, 82, 83, 97", "BBBBBBBBBBBBBBBBB....."},
    {"59, 60, 63, 80", ".DDDDDDDDDDDDDDDD....."},
    {"61, 62", ".DDDDDDDDD............"},
    {"64, 65", ".DDDDDDDDDDD.........."},
    {"67", ".BBBBBBBBBBBBBBBB....."},
    {"73", "..................DD.."},
    {"81", "DDDDDDDDDDDDDDDDD....."},
    {"98-106", ".BBBBBBBBBBBB.BBB....."},
    {"109-112", ".................B.BB."},
    {"113", "..................B..B"},
    {"114-138", "BBBBBBBBBBBBBBBBBBBBBB"},
};

using Table = std::array<std::array<signed char, kSisanVisibilityColumns>, kSisanFieldCount>;

// N is deduced from the array, so a group can be added or removed without keeping a count in step.
template<size_t N>
Table build(const Group (&groups)[N])
{
    Table t{};
    // -1 has all bits set, so a field left out of the groups passes either mode mask and shows up
    // in every column.
    for (auto &row : t)
        row.fill(-1); // a field no group names is a transcription fault
    for (const Group &g : groups) {
        for (const QString &part : QString::fromLatin1(g.fields).split(QLatin1Char(','))) {
            // A part without a dash splits into a single element, so front and back are the same:
            // "8" runs from 8 to 8, "23-26" from 23 to 26.
            const QStringList ends = part.trimmed().split(QLatin1Char('-'));
            const int first = ends.front().toInt();
            const int last = ends.back().toInt();
            for (int f = first; f <= last; ++f)
                for (int c = 0; c < kSisanVisibilityColumns; ++c) {
                    const char ch = g.columns[c];
                    // The values are the kVisible bits: 3 is detailed plus simple, 1 detailed
                    // only. If two groups name the same field, the later one overwrites the
                    // earlier.
                    t[size_t(f)][size_t(c)] = ch == 'B' ? 3 : ch == 'D' ? 1 : 0;
                }
        }
    }
    return t;
}

const Table &table(bool sole)
{
    // Both tables are built on the first call, whichever is asked for, and then live until the
    // program ends, so the returned reference stays valid.
    static const Table corporation = build(kCorporation);
    static const Table soleProprietor = build(kSoleProprietor);
    return sole ? soleProprietor : corporation;
}

} // namespace

int GetSisanFieldVisibility(bool sole, int field, int column)
{
    // An index outside the table reads as 0, hidden in both modes, so callers need no range check
    // of their own.
    if (field < 0 || field >= kSisanFieldCount || column < 0 || column >= kSisanVisibilityColumns)
        return 0;
    return table(sole)[size_t(field)][size_t(column)];
}

int GetFormulaCategory(const CSisanData &record)
{
    // Each entry is the first category of a method, and the method class selects within it: method
    // 2 with class 1 gives 4 + 1 = 5.
    static constexpr int kBase[] = {0, 1, 4, 7, 9, 10, 12, 13, 14, 15, 16};
    const int method = record.GetInt(SF_SYOUKYAKU_HOUHOU);
    if (method < 0 || method > 10)
        return -1;
    return kBase[method] + record.GetMethodClass() % 3;
}

SisanFieldStates ComputeSisanFieldStates(const SisanLayoutInputs &in)
{
    SisanFieldStates s;
    const int b = in.category < 0 ? 0 : in.category;
    // Categories 15 and 16 use the detailed mask even in simple mode. With the simple mask a B
    // field passes (3 & 2) and a D field does not (1 & 2 is 0).
    const int mask = b <= 14 && in.simpleMode ? kVisibleSimple : kVisibleDetailed;
    for (int i = 0; i < kSisanFieldCount; ++i)
        s.shown[size_t(i)] = s.enabled[size_t(i)] = (GetSisanFieldVisibility(in.sole, i, b) & mask) != 0;

    // Adds a column on top of what is already shown: it switches fields on but leaves the others
    // as they are, so the base category must be applied first.
    auto addColumn = [&](int column) {
        for (int i = 0; i < kSisanFieldCount; ++i)
            if (GetSisanFieldVisibility(in.sole, i, column) & mask)
                s.shown[size_t(i)] = s.enabled[size_t(i)] = true;
    };
    const int k = in.disposalKind;
    if (k != 0)
        addColumn(k == 1 ? 17 : k == 2 ? 18 : k == 3 || k == 4 ? 19 : 20);
    if (in.capitalExpenditure)
        addColumn(21);
    if (in.sole)
        for (int i = 97; i <= 108; ++i)
            s.shown[size_t(i)] = s.enabled[size_t(i)] = true;

    // Enabled states that follow the record, not the tables.
    auto &e = s.enabled;
    // From here on mostly the enabled state alone is replaced, so a field can be enabled and still
    // hidden by its table row.
    const int m = in.method;
    const bool kindIsLife104 = in.assetKind >= 103000000 && in.assetKind <= 104999999;
    e[15] = in.usedAsset && !kindIsLife104;
    e[19] = m == 1 || m == 2 || m == 3;
    e[26] = e[19] && in.periodMonths < 12;
    e[25] = m == 2 && in.oldRuleClass != 0 && in.periodMonths < 12;
    // An acquisition date of -1 fails the first test and counts as outside the period, which
    // leaves fields 20 and 21 enabled.
    const bool acquiredInPeriod = in.acquired >= 0 && in.acquired >= in.fiscalStart && in.acquired <= in.fiscalEnd;
    e[20] = e[21] = !acquiredInPeriod;
    e[34] = m == 8;
    e[55] = in.acquired > 0 && in.acquired < in.fiscalStart;
    e[58] = e[61] = e[62] = b == 1 || b == 2 || b == 4 || b == 5;
    for (int f : {SF_SYOUKYAKU_KISO_KAGAKU, SF_SANSYUTSU_SYOUKYAKUGAKU, SF_FUTSUU_SYOUKYAKU_GENDOGAKU,
                  SF_TOUKI_SYOUKYAKU_GENDOGAKU, SF_TOUKI_SYOUKYAKUGAKU})
        e[size_t(f)] = b != 0;
    const bool h = in.municipalitySelected;
    e[114] = true;
    for (int f : {SF_SZEI_SISAN_SYURUI, SF_SZEI_SISAN_CODE_1, SF_MASSYOU_CODE_1, SF_KYOUYOU_KANOU_DATE,
                  SF_SZEI_SISAN_MEI, SF_SZEI_SYUTOKU_KAGAKU, SF_SZEI_TAIYOUNENSUU, SF_ZOUKA_JIYUU})
        e[size_t(f)] = h;
    for (int f = SF_ZENNEN_HYOUKAGAKU; f <= SF_TEKIYOU_GENSYOU; ++f)
        e[size_t(f)] = h;
    // These single fields come after the loops above so that their narrower conditions replace the
    // plain municipality rule.
    e[117] = e[119] = false;
    e[121] = h && (in.returnMunicipalityHasFurigana || (in.movedMunicipalityHasFurigana && in.movedDate > 0));
    e[124] = h && in.originalAssetInList;
    e[127] = h && k != 0;
    e[128] = e[129] = h && k == 0;
    s.shown[SF_SZEI_SISAN_CODE_2] = s.shown[SF_MASSYOU_CODE_2] = s.shown[SF_SZEI_NOKORI_SYUTOKU_KAGAKU] =
        false;

    // A corporation ticks 中古資産 only for a kind of category 1, 2, 5 or 6.
    if (!in.sole && e[14]) {
        // The digits above the lowest six, modulo 100, are the category: 103000000 gives 3, which
        // clears the field, and 102000000 gives 2, which keeps it. The block can only take the
        // table's permission away.
        const int cat = in.assetKind < 0 ? -1 : (in.assetKind % 100000000) / 1000000;
        if (!(cat == 1 || cat == 2 || cat == 5 || cat == 6))
            e[14] = false;
    }
    return s;
}

const std::array<int, kSisanFieldCount> &SisanFieldOrder(int category, bool simpleMode)
{
    // The order differs only where a lease's simple input brings 見積残存価額
    // forward: two orders in all.
    static const auto sorted = [](int c, bool simple) {
        std::array<int, kSisanFieldCount> order{};
        SortSisanFieldOrder(order.data(), c, simple);
        return order;
    };
    // Category 0 stands for all the combinations that share the plain order, and category 10 in
    // simple mode for both lease categories.
    static const std::array<int, kSisanFieldCount> plain = sorted(0, false);
    static const std::array<int, kSisanFieldCount> lease = sorted(10, true);
    return (category == 10 || category == 11) && simpleMode ? lease : plain;
}
