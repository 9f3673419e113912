// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in account assignments, used when neither the company file nor
// its template holds any.
#include "accounts/TAInitData.h"

#include <initializer_list>

namespace {

using List = std::initializer_list<int>;

// Builds the default arrays from constant lists, one set per chart width. SetDefaults picks the
// lists by position and adds them through Append; the break-even lists first pass through Triples,
// which widens each code to three numbers. Append adds at the end and never clears, so running
// SetDefaults on filled arrays would double their contents.
void Append(CTAInitData::IntArray &array, List values)
{
    array.insert(array.end(), values.begin(), values.end());
}

// The break-even classes of the defaults: (class, fixed-cost percentage).
struct Pair {
    // The same numbers that BreakEvenClassText turns into labels: 0 no class, 1 sales, 2 cost.
    // Variable and fixed cost share class 2 and differ only in the percentage.
    int kubun;
    int koteihi;
};
constexpr Pair A{1, 0};   // sales
constexpr Pair B{2, 0};   // variable cost
constexpr Pair C{2, 100}; // fixed cost
constexpr Pair D{0, 0};   // outside the analysis

// Flattens a list into consecutive groups of code, class and percentage. C with {662, 664} appends
// 662, 2, 100, 664, 2, 100, so the array length stays a multiple of three.
void Triples(CTAInitData::IntArray &array, Pair p, List codes)
{
    for (int code : codes)
        Append(array, {code, p.kubun, p.koteihi});
}

// A new call starts wherever the class changes, which keeps the codes in their listed order. The
// list as a whole is not ascending: the 600 codes come after the 900 codes, so a search must not
// assume sorted triples.
void Bunkiten3(CTAInitData::IntArray &a)
{
    Triples(a, A, {500, 530, 534, 538, 540});
    Triples(a, B, {550, 552, 560, 580, 582, 584, 590, 592});
    Triples(a, C, {700, 702, 704, 706, 708, 710, 712, 714});
    Triples(a, B, {720});
    Triples(a, C, {722});
    Triples(a, B, {730});
    Triples(a, C, {732, 734, 736, 740, 742, 750, 752, 754, 756, 758, 760, 762, 764, 766});
    Triples(a, B, {770});
    Triples(a, C, {772, 774, 780, 784, 786, 790});
    Triples(a, B, {792});
    Triples(a, C, {798, 800, 810, 820, 830, 840, 848, 850, 852, 854, 860, 870, 880, 898});
    Triples(a, D, {900, 910, 920, 922, 924, 940, 950, 952, 970, 975});
    Triples(a, B, {600, 610, 612, 614, 620});
    Triples(a, C, {630, 632, 634, 636, 638, 640});
    Triples(a, B, {650, 660});
    Triples(a, C, {662, 664});
    Triples(a, B, {666, 668});
    Triples(a, C, {670, 672, 674});
    Triples(a, B, {676});
    Triples(a, C, {678, 680, 688});
    Triples(a, B, {690, 692, 694});
}

// The four-digit counterpart, again not sorted: the 5000 codes follow the 9000 ones, and 5964
// stands before 4987.
void Bunkiten4(CTAInitData::IntArray &a)
{
    Triples(a, A, {4011, 4217, 4248, 4413, 4420, 4444, 4451, 4499});
    Triples(a, B, {4523, 4925, 4932, 4949, 4956, 4970, 5964, 4987, 5995});
    Triples(a, C, {6013, 6020, 6037, 6044, 6051, 6068, 6082, 6099, 6123, 6130, 6147});
    Triples(a, B, {6154});
    Triples(a, C, {6178, 6219, 6226, 6233, 6240, 6257, 6264, 6271});
    Triples(a, B, {6305});
    Triples(a, C, {6312, 6329, 6336, 6343, 6350, 6367, 6374});
    Triples(a, B, {6381, 6398});
    Triples(a, C, {6439, 6484, 6491, 6886, 6893, 6941, 9023, 9030, 9054, 9061, 9078, 9281, 9298, 9511, 9528, 9530,
                   9566, 9683, 9690});
    Triples(a, D, {9133, 9171, 9315, 9322, 9339, 9456, 9470, 9700, 9717, 9724, 9731, 9748, 9786, 9810, 9820});
    Triples(a, B, {5012, 5036, 5043, 5081, 5098});
    Triples(a, C, {5115, 5122, 5139, 5146, 5177, 5184, 5191});
    Triples(a, B, {5218});
    Triples(a, C, {5311});
    Triples(a, B, {5328, 5335});
    Triples(a, C, {5342});
    Triples(a, B, {5359});
    Triples(a, C, {5366});
    Triples(a, B, {5397});
    Triples(a, C, {5414, 5421, 5445});
    Triples(a, B, {5531});
    Triples(a, C, {5548, 5593});
    Triples(a, B, {5933, 5940, 5957, 5971, 5988});
}

// The position in this table is the group number, so the empty list at 9 must stay: removing it
// would shift groups 10 to 14 down by one. An empty group is still stored, as a row with count 0.
// A List only refers to its numbers, but at namespace scope those live as long as the List itself.
const List kKamokuGroup3[15] = {
    {100, 106, 110, 120, 130, 136, 140, 146},
    {150, 154},
    {160},
    {170, 172, 174, 176, 178, 179},
    {186, 256},
    {200, 202, 204, 206, 208, 210, 212, 214, 216, 220, 222, 224, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,
     240, 242, 244, 248},
    {250},
    {252, 254, 258, 260, 262, 264, 266, 268, 270, 280, 281, 282, 283, 284, 285, 286, 287, 298},
    {166, 168, 180, 182, 184, 188, 190, 192, 194, 196, 198},
    {},
    {300, 302},
    {304},
    {376},
    {306, 308, 310, 312, 314, 316, 318, 320, 322, 324, 330, 332, 340, 342, 350, 352, 354, 360, 362, 368, 370, 380, 390,
     392, 398},
    {400, 410, 412, 413, 414, 430, 440, 470, 490, 401, 980, 491, 492, 493, 494},
};

// Group numbers must match kKamokuGroup3, because SetDefaults copies position g of both tables
// into the two widths of the same group. The number of codes per group may differ, as in group 0
// with 8 codes there and 10 here.
const List kKamokuGroup4[15] = {
    {1018, 1025, 1087, 1111, 1317, 1379, 1393, 1410, 1434, 1489},
    {1513, 1520},
    {1599},
    {1623, 1630, 1647, 1654, 1678, 1685, 1692},
    {1867, 2655},
    {2019, 2033, 2057, 2071, 2095, 2129, 2143, 2174, 2198, 2277, 2284, 2291, 2318, 2387, 2411, 2428, 2497, 2507, 2514,
     2521, 2538, 2545, 2552, 2569, 2576, 2583, 2590},
    {2624},
    {2617, 2631, 2648, 2727, 2734, 2741, 2758, 2765, 2772, 2789, 2796, 2813, 2909, 2916, 2923, 2930, 2947, 2954, 2961,
     2978, 2985, 2992},
    {1537, 1551, 1575, 1582, 1805, 1812, 1829, 1836, 1843, 1850, 1898, 1922, 1977, 1984, 1991},
    {},
    {3010, 3034},
    {3113},
    {3711},
    {3041, 3058, 3065, 3089, 3223, 3278, 3319, 3326, 3333, 3357, 3364, 3371, 3388, 3395, 3412, 3429, 3436, 3443, 3618,
     3625, 3632, 3656, 3687, 3694, 3704, 3728, 3759, 3780, 3797, 3814},
    {3917, 3924, 3930, 3931, 3932, 3292, 3963, 4701, 4801, 4901, 3920, 9865, 4902, 4903, 4904, 4905},
};

// One table serves both widths, as these item codes do not change with the chart. It has 15
// positions like the account groups, with 9 empty here too.
const List kItemGroup[15] = {
    {1001},
    {113},
    {107, 200, 201},
    {114},
    {208, 209},
    {101, 109, 110, 111, 202, 203, 204, 205},
    {108, 112, 206, 207},
    {210, 211},
    {102, 105, 117, 119, 130, 150},
    {},
    {115},
    {300, 301},
    {302, 303},
    {103, 104, 106, 116, 118, 120, 304, 305, 131, 151},
    {100, 306, 307, 308, 309, 310, 311, 152},
};

// Seven settings, matched by position with kBRSetting4. A setting may hold several codes: position
// 3 has eight here and nine in the four-digit table.
const List kBRSetting3[7] = {{154}, {302}, {5402}, {560, 580, 582, 584, 610, 612, 614, 650}, {780, 678}, {970, 975}, {850}};
const List kBRSetting4[7] = {{1520},
                             {3034},
                             {44992},
                             {4523, 4925, 4932, 4949, 4956, 5012, 5036, 5043, 5218},
                             {6343, 5548},
                             {9810, 9820},
                             {9511}};

} // namespace

// Index 0 of each member gets the three-digit codes and index 1 the four-digit ones. m_Version is
// left alone, so Reset has to supply it where it matters.
void CTAInitData::SetDefaults()
{
    // Codes are found by position, so the repeated 298 keeps both of its places and must not be
    // merged.
    Append(m_SyouhizeiCode[0], {194, 312, 188, 840, 880, 298, 298, 790});
    Append(m_SyouhizeiCode[1], {1812, 3333, 1922, 9054, 9566, 2992, 2992, 6312});
    Append(m_TanaorosiCode[0], {170, 550, 590, 172, 552, 592, 176, 600, 620, 178, 690, 692});
    Append(m_TanaorosiCode[1], {1623, 4970, 4987, 1630, 5964, 5995, 1647, 5940, 5971, 1654, 5081, 5098, 1678, 5957, 5988});
    // The constant tables are indexed by setting alone, while the member has width first and
    // setting second.
    for (int j = 0; j < 7; ++j) {
        Append(m_BRSettingKamoku[0][j], kBRSetting3[j]);
        Append(m_BRSettingKamoku[1][j], kBRSetting4[j]);
    }
    Bunkiten3(m_BunkitenCode[0]);
    Bunkiten4(m_BunkitenCode[1]);
    for (int g = 0; g < 15; ++g) {
        Append(m_KamokuGroup[0][g], kKamokuGroup3[g]);
        Append(m_KamokuGroup[1][g], kKamokuGroup4[g]);
        Append(m_ItemGroup[0][g], kItemGroup[g]);
        Append(m_ItemGroup[1][g], kItemGroup[g]);
    }
    Append(m_KamokuPair[0], {780, 850});
    Append(m_KamokuPair[1], {6343, 9511});
    // These values do not depend on the code width, so both widths receive the same ones.
    for (int w = 0; w < 2; ++w) {
        Append(m_ItemTriple[w], {202, 301, 300});
        Append(m_Reserved[w], {-1, -1, -1});
    }
    Append(m_NENSetting[0], {500, 8985});
    Append(m_NENSetting[1], {4011, 96905});
    // GetTokusyuKamoku reads this list by index: 0 gives 302, 4 gives 324. The first element also
    // answers for an index past the end, so it should remain a usable account. The 999 at index 3
    // is a position, not an account, and is exempt from the check against the chart.
    Append(m_TokusyuKamoku[0], {302, 450, 980, 999, 324, 196, 589});
    // Keeps the same index order as the three-digit list, so index 4 gives 3371 here and 9999 is
    // the position at index 3.
    Append(m_TokusyuKamoku[1], {3034, 3999, 9865, 9999, 3371, 1805, 4960});
}
