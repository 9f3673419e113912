// SPDX-License-Identifier: GPL-3.0-or-later
// The six forms: for each, the values an asset brings to its column, the
// texts of an asset, group and 合計 column, the slots' format flags and
// zero forms, and where each cell of the layout takes its text from.
#include <algorithm>
#include <cmath>

#include "assets/BaseSettingData.h"
#include "assets/SisanData.h"
#include "assets/SyoukyakuRitsu.h"
#include "assets/TeiritsuInterim.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "reports/beppyou16/Beppyou16Text.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

using namespace Beppyou16Text;

namespace {

// Turns assets into the columns of the six forms. For each form a Values function fills numbered
// slots with an asset's amounts, a Column function writes one column's texts from those amounts
// or, for a group, from the sums s, a Totals function handles the 合計 column, and a CellText
// function maps a layout cell to its text. Slot numbers are shared by the amounts, the texts, the
// flag tables and the cell arithmetic, so they have to change together. The table at the end ties
// the functions to a form index, which the functions also use as a fixed number.
bool disposed(const CSisanData &a)
{
    return a.GetInt(SF_GENSYOU_RIYUU) != 0;
}

bool oldRules(const CSisanData &a)
{
    // A method class divisible by 3 is a new-rule one: 3 and 6 give false, while 1, 2, 4 and 5
    // give true.
    return a.GetMethodClass() % 3 != 0;
}

// 取得価額 for an asset acquired in the period, else 期首帳簿価額.
double baseAmount(const CBeppyou16Report &r, const CSisanData &a)
{
    // Dates are yyyymmdd numbers, so plain comparison orders them, and both ends of the period
    // count. For a period from 20240401, an asset acquired on 20240401 brings its cost, one
    // acquired on 20240331 its opening book value.
    const int acquired = a.GetInt(SF_SYUTOKU_DATE);
    return acquired >= r.FiscalStart() && acquired <= r.FiscalEnd() ? a.GetAmount(SF_SYUTOKU_KAGAKU)
                                                                    : a.GetAmount(SF_KISYU_BOKA);
}

// The 陳腐化償却額 part (first) and the amount (second) of 63, 67 and 68.
double first(const CSisanData &a, int field)
{
    return a.GetChinpuka(field);
}
double second(const CSisanData &a, int field)
{
    return a.GetAmount(field);
}

// The texts of one column, appended to the form's list when complete.
struct Column {
    // The list starts with count empty strings, so a slot nobody fills still holds its place and
    // the slots after it keep their numbers.
    explicit Column(int count) : t(count) {}
    QStringList t;
    void amount(int k, double value) { t[k] = Amount(value); }
    void amounts(int from, int to, const double *v)
    {
        // Both ends are included, and a slot number is the index into v as well as into the texts:
        // amounts(38, 46, v) fills nine slots.
        for (int k = from; k <= to; ++k)
            amount(k, v[k]);
    }
    void appendTo(QStringList &texts) const { texts.append(t); }
};

// The 合計 column of (一) and (二): the summed slots, and in a detail
// layout also the slots only asset columns show.
template <size_t N, size_t M>
void totalsColumn(CBeppyou16Report &r, int form, int mode, const double *s, const int (&summed)[N],
                  const int (&detailOnly)[M])
{
    // The slot count comes from the form table, so form has to be the index whose slot lists are
    // passed in.
    Column col(Beppyou16Form(form).slotCount);
    col.t[0] = QStringLiteral("合計");
    for (int k : summed)
        col.amount(k, s[k]);
    // Below mode 2 the columns stand for single assets and show these slots, so their total is
    // shown too; in a group layout they stay blank.
    if (mode < 2) {
        for (int k : detailOnly)
            col.amount(k, s[k]);
    }
    col.appendTo(r.Texts(form));
}

// The name and date slots 0-7 of (一) and (二).
void nameAndDates(const CBeppyou16Report &r, int mode, const Beppyou16Keys &keys, Column &col)
{
    const CSisanData *a = keys.asset[0];
    col.t[0] = ColumnName(r, mode, a, keys.key[0]);
    // A group column, or one without an asset, has a name but no dates or life.
    if (mode >= 2 || !a)
        return;
    if (mode == 0) {
        col.t[1] = StructureName(r, *a);
        col.t[2] = DetailName(r, *a);
    }
    const int acquired = a->GetInt(SF_SYUTOKU_DATE);
    col.t[3] = YearText(r, acquired);
    // Month and day are cut out of the yyyymmdd number: 20240915 / 100 % 100 is 9 and 20240915 %
    // 100 is 15.
    col.t[4] = QString::number(acquired / 100 % 100);
    col.t[5] = QString::number(acquired % 100);
    col.t[6] = YearMonthText(r, a->GetInt(SF_KYOUYOU_DATE));
    col.t[7] = LifeText(*a);
}

// ---- (一) ----------------------------------------------------------------

constexpr signed char kFlags1[55] = {
    5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 6, 5, 6, 6, 6,
    6, 5, 6, 5, 6, 6, 6, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 5, 6, 6,
};
// Indexed by slot like kFlags1, so a slot added or moved in (一) has to be carried through both
// tables, the slot lists, the slot numbers in the functions and the count in kForms.
constexpr signed char kZero1[55] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0,
    0, 0, 0, 2, 1, 0, 0, 1, 1, 2, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

void Form1Values(const CBeppyou16Report &r, double *v, int mode, const Beppyou16Keys &keys)
{
    // Cleared first because the branches below fill only the slots that apply; a column that is
    // not an asset leaves with zeros throughout. v has to have room for 55 values.
    std::fill(v, v + 55, 0.0);
    const CSisanData *pa = keys.asset[0];
    if (mode >= 2 || !pa)
        return;
    const CSisanData &a = *pa;
    const double B = baseAmount(r, a);
    v[8] = v[10] = a.GetAmount(SF_SYUTOKU_KAGAKU);
    // A disposed asset counts as 0 here so that it adds nothing to a sum; Form1Column blanks the
    // same two slots in its own column.
    v[11] = v[14] = disposed(a) ? 0 : a.GetAmount(SF_KIMATSU_BOKA);
    v[15] = first(a, SF_TOUKI_SYOUKYAKUGAKU);
    v[16] = second(a, SF_TOUKI_SYOUKYAKUGAKU);
    v[17] = v[45] = a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    // The base less the 陳腐化償却額 plus the excess carried in: 1,000,000 - 50,000 + 20,000 gives
    // 970,000.
    v[18] = B - a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU) + a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    if (oldRules(a)) {
        v[19] = a.GetAmount(SF_ZANZON_KAGAKU);
        v[20] = a.GetAmount(SF_GENDO_ZANZON_KAGAKU);
        // Regular depreciation applies while the amount in slot 18 is above the limit in slot 20.
        // With a limit of 50,000, an amount of 200,000 fills slots 21 to 26, while 50,000 leaves
        // them at 0.
        if (v[18] > v[20]) {
            v[21] = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
            v[23] = a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU);
            v[25] = a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU);
            v[26] = second(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU);
        }
        // Line 24, the 60 months of equal depreciation after the 5 % limit
        // (法人税法施行令 第61条第2項), gives no more than the book value
        // above the 1-yen memorandum value: the engine's limit, as (二)
        // prints it. An asset at its memorandum value is given nothing.
        if (r.FiscalStart() >= 20070401 &&
            a.GetAmount(SF_GENDO_ZANZON_KAGAKU) >= a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU) + B)
            v[27] = std::min(a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU), second(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU));
    } else {
        // The new rules have their own slots; 19 to 27 stay 0, as 28 to 33 do for an old-rule
        // asset.
        v[28] = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
        v[30] = a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU);
        v[32] = a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU);
        v[33] = second(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU);
    }
    // The slots of the branches not taken are still 0 from the fill at the top, so adding all
    // three gives the ordinary limit without asking again which rule applied.
    v[34] = v[27] + v[26] + v[33];
    v[38] = a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU);
    v[39] = a.GetAmount(SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU);
    v[40] = first(a, SF_TOUKI_SYOUKYAKUGAKU);
    v[41] = second(a, SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    // Puts the two parts together again that slots 15 and 16 show separately.
    v[42] = first(a, SF_TOUKI_SYOUKYAKUGAKU) + second(a, SF_TOUKI_SYOUKYAKUGAKU);
    v[43] = a.GetAmount(SF_TOUKI_SYOUKYAKU_FUSOKUGAKU);
    v[44] = a.GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU);
    v[46] = a.GetAmount(SF_TOUKI_SONKIN_NINYOUGAKU);
    v[48] = a.GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU);
    // An asset disposed of carries no shortfall forward, so it adds 0 to the sums; Form1Column
    // leaves the slot blank for it.
    v[49] = disposed(a) ? 0 : a.GetAmount(SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU);
    v[50] = a.GetAmount(SF_TOUKI_KIRISUTE_FUSOKUGAKU);
    v[51] = v[53] = a.GetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU);
}

// Slots every column kind of (一) fills from its amounts (V, S or T).
constexpr int kSummed1[] = {8, 10, 14, 18, 21, 23, 25, 26, 27, 28, 30, 32, 33, 34,
                            38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51};
// Slots only asset columns and the 合計 column of a detail layout show.
constexpr int kDetailOnly1[] = {11, 15, 16, 17, 19, 20, 53};

// An asset column prints its own amounts from v, a group column the sums in s. The tests on the
// rules, the limit and the period start repeat those of Form1Values and have to stay in step with
// them: otherwise a filled amount would go unprinted, or a zero would be printed on a line that
// does not apply.
void Form1Column(CBeppyou16Report &r, int mode, const Beppyou16Keys &keys, const double *v, const double *s)
{
    Column col(55);
    nameAndDates(r, mode, keys, col);
    const CSisanData *pa = keys.asset[0];
    // A group has no single rate, life or article, so those slots stay empty and only the summable
    // ones are written.
    if (mode >= 2 || !pa) {
        for (int k : kSummed1)
            col.amount(k, s[k]);
        col.appendTo(r.Texts(0));
        return;
    }
    const CSisanData &a = *pa;
    for (int k : {8, 10, 11, 14, 15, 16, 17, 18, 34})
        col.amount(k, v[k]);
    // A disposed asset has no closing book value to show.
    if (disposed(a))
        col.t[11] = col.t[14] = QString();
    if (oldRules(a)) {
        col.amount(19, v[19]);
        col.amount(20, v[20]);
        if (v[18] > v[20]) {
            col.amount(21, v[21]);
            col.t[22] = RateText(r, a);
            col.amount(23, v[23]);
            col.t[24] = IncreaseRateText(a);
            col.amount(25, v[25]);
            col.amount(26, v[26]);
        }
        // The same test as for slot 27 in Form1Values. When it fails the slot stays an empty text
        // rather than a printed zero.
        if (r.FiscalStart() >= 20070401 && a.GetAmount(SF_GENDO_ZANZON_KAGAKU) >=
                                               a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU) + baseAmount(r, a))
            col.amount(27, v[27]);
    } else {
        col.amount(28, v[28]);
        col.t[29] = RateText(r, a);
        col.amount(30, v[30]);
        col.t[31] = IncreaseRateText(a);
        col.amount(32, v[32]);
        col.amount(33, v[33]);
    }
    col.t[35] = ArticleNumber(a);
    col.t[36] = ArticleSub(a, false);
    // FormatRate3 gets thousandths for the depreciation rates, which decliningLines divides by
    // 1000. The factor 10 brings this rate to the same unit: a stored 30 goes in as 300.
    col.t[37] = FormatRate3(a.GetInt(SF_WARIMASHI_RITSU) * 10);
    // Slot 47 is skipped between this range and 48. Like 9, 12, 13, 52 and 54 it gets no text in
    // any column of (一), but it keeps its place in the numbering.
    col.amounts(38, 46, v);
    col.amount(48, v[48]);
    if (!disposed(a))
        col.amount(49, v[49]);
    col.amount(50, v[50]);
    col.amount(51, v[51]);
    col.amount(53, v[53]);
    col.appendTo(r.Texts(0));
}

void Form1Totals(CBeppyou16Report &r, int mode, const double *s)
{
    totalsColumn(r, 0, mode, s, kSummed1, kDetailOnly1);
}

void Form1CellText(const CBeppyou16Report &r, int page, int cell, Beppyou16Cell &c)
{
    // The period's date cells are tried first; true means that the cell has been dealt with.
    if (PeriodDateCell(r, cell, 0, c))
        return;
    // Cells 8 to 282 are five columns of 55 slots, numbered column by column after an offset of 8:
    // cell 70 is (70 - 8) / 55 = column 1, slot 62 % 55 = 7.
    if (cell == 6)
        CompanyNameCell(r, c);
    else if (cell >= 8 && cell <= 282)
        ColumnCell(r, 0, page, (cell - 8) / 55, (cell - 8) % 55, true, c);
    else if (cell == 283) {
        c.text = r.options.remarks[0];
        c.flags = 0x10;
    } else if (cell == 284)
        MonthsCell(r, c);
}

// ---- (二) ----------------------------------------------------------------

constexpr signed char kFlags2[61] = {
    5, 5, 5, 5, 5, 5, 5, 5, 6, 5, 6, 6, 5, 5, 6, 2, 10, 6, 6, 6, 6, 6, 5, 6, 1, 10, 6, 6, 1, 9, 0,
    10, 5, 6, 6, 5, 6, 5, 6, 6, 6, 5, 5, 5, 6, 6, 2, 10, 6, 6, 6, 6, 6, 5, 6, 6, 6, 6, 5, 6, 5,
};
constexpr signed char kZero2[61] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, 4, 0, 3,
    0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 1, 1, 2, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0,
};

// The 定率法 lines 25-31 of (二): the rates, the amount before the
// guarantee test for the year (L) and for the months of use (M), the
// guarantee amount and the revised cost.
struct DecliningLines {
    int ordinaryRate = 0; // printed in parentheses above a short year's rate; 0: none
    int rate = 0;
    int guaranteeRate = 0; // 1/100000
    int revisedRate = 0;
    double L = 0, M = 0, guarantee = 0, revisedCost = 0;
};

// Called by Form2Values for the sums and again by Form2Column for the texts, so that both work
// from the same figures. An interim return takes all its lines from the interim figures and leaves
// early; what follows the branch is for a full return.
DecliningLines decliningLines(const CBeppyou16Report &r, const CSisanData &a)
{
    DecliningLines d;
    if (r.options.interim) {
        // The six months are deemed a fiscal year of their own: every line
        // takes that year's figures, as the engine's interim amount does.
        // The parentheses of lines 25 and 26 show what the switch is judged
        // on: the annual rate and the opening book value times it.
        const TeiritsuInterimFigures y = GetTeiritsuInterimFigures(a);
        d.ordinaryRate = y.annualRate;
        d.rate = y.rate;
        d.guaranteeRate = y.guaranteeRate;
        d.revisedRate = y.revisedRate;
        d.L = y.judged;
        d.M = y.prorated;
        d.guarantee = y.guarantee;
        d.revisedCost = y.revisedCost;
        return d;
    }
    const int ordinary = a.GetInt(SF_SYOUKYAKU_RITSU);
    const int shortYear = a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU);
    // A short-year rate above 0 replaces the ordinary one, which then moves into the parentheses:
    // 200 and 100 print as the ordinary rate in parentheses over the rate 100. Without one, the
    // ordinary rate stands alone and ordinaryRate is 0.
    d.ordinaryRate = shortYear > 0 ? ordinary : 0;
    d.rate = shortYear > 0 ? shortYear : ordinary;
    d.guaranteeRate = a.GetHosyouRitsu();
    d.revisedRate = a.GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU);
    // The rate times the base, and the same prorated by the period's months.
    const double base = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
    // Rates are in thousandths: 200 on a base of 1,000,000 gives 200,000. This takes the ordinary
    // rate even in a short year, since it is the amount for a whole year.
    d.L = r.RoundAmount(ordinary * base / 1000);
    const int denominator = a.GetInt(SF_TOUKI_TSUKISUU);
    // Rate 200 on 1,000,000 for 6 of 12 months gives 100,000. An asset without a month count gets
    // 0 instead of a division by zero.
    d.M = denominator == 0
              ? 0
              : r.RoundAmount(d.rate * base * a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU) / denominator / 1000);
    // The engine's guarantee amount (取得価額 × 保証率), rounded as amounts are.
    d.guarantee = r.RoundAmount(a.GetSyoukyakuHosyougaku());
    d.revisedCost = a.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU);
    return d;
}

void Form2Values(const CBeppyou16Report &r, double *v, int mode, const Beppyou16Keys &keys)
{
    std::fill(v, v + 61, 0.0);
    const CSisanData *pa = keys.asset[0];
    // Only the low two bits count here: 2 and 3 mean a group or period key, whatever higher bits
    // are set. Such columns get zeros.
    if ((mode & 3) >= 2 || !pa)
        return;
    const CSisanData &a = *pa;
    v[8] = v[10] = a.GetAmount(SF_SYUTOKU_KAGAKU);
    v[11] = v[14] = disposed(a) ? 0 : a.GetAmount(SF_KIMATSU_BOKA);
    v[15] = first(a, SF_TOUKI_SYOUKYAKUGAKU);
    v[16] = second(a, SF_TOUKI_SYOUKYAKUGAKU);
    v[17] = v[51] = a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    // The opening amount is worked out backwards from the closing book value: 800,000 left after
    // 200,000 of depreciation, with no excess carried in, gives 1,000,000. A disposed asset has no
    // closing value to start from, so its base amount less the 陳腐化償却額 is used.
    v[18] = !disposed(a) ? a.GetAmount(SF_KIMATSU_BOKA) + second(a, SF_TOUKI_SYOUKYAKUGAKU) +
                               a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU)
                         : baseAmount(r, a) - first(a, SF_TOUKI_SYOUKYAKUGAKU) +
                               a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    v[19] = v[45] = a.GetAmount(SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU);
    // Line 18 is (16) − (17), as the form defines it. While the book value
    // is depreciated that is the engine's base; in the 60 months of equal
    // depreciation after the 5 % limit (法人税法施行令 第61条第2項) the
    // engine's base is the 5 % amount of line 19, which line 24 multiplies,
    // and an asset at its 1-yen memorandum value has 1 here.
    v[20] = v[18] - v[19];
    if (oldRules(a)) {
        v[21] = a.GetAmount(SF_GENDO_ZANZON_KAGAKU);
        // Above the 5 % limit the regular lines are filled, at or below it the one line for equal
        // depreciation. Exactly one of slots 26 and 27 is assigned, which the sum in slot 40
        // builds on.
        if (v[18] > v[21]) {
            v[23] = a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU);
            v[25] = a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU);
            v[26] = second(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU);
        } else {
            v[27] = second(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU);
        }
    } else {
        const DecliningLines d = decliningLines(r, a);
        // The whole-year amount is kept apart only when it differs from the prorated one. For a
        // full year both are equal, slot 30 stays 0 and slot 31 alone holds the amount.
        v[30] = d.L != d.M ? d.L : 0;
        v[31] = d.M;
        v[33] = d.guarantee;
        // The guarantee is compared with the whole-year amount when there is one. With 90,000 for
        // the year, 45,000 for the months and a guarantee of 60,000 nothing switches, although the
        // 45,000 taken alone would be below the guarantee.
        const double P = v[30] != 0 ? v[30] : v[31];
        // Once the guarantee is the larger, depreciation goes by the revised cost and rate, and
        // slots 34 and 36 are filled. On a tie the ordinary calculation stays.
        if (v[33] > P) {
            v[34] = d.revisedCost;
            v[36] = a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU);
        }
        v[38] = a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU);
        v[39] = second(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU);
    }
    // One of the three terms is filled per asset; the other two are still 0.
    v[40] = v[27] + v[26] + v[39];
    v[44] = a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU);
    v[46] = first(a, SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    v[47] = second(a, SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    v[48] = first(a, SF_TOUKI_SYOUKYAKUGAKU) + second(a, SF_TOUKI_SYOUKYAKUGAKU);
    v[49] = a.GetAmount(SF_TOUKI_SYOUKYAKU_FUSOKUGAKU);
    v[50] = a.GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU);
    v[52] = a.GetAmount(SF_TOUKI_SONKIN_NINYOUGAKU);
    v[54] = a.GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU);
    v[55] = a.GetAmount(SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU);
    v[56] = a.GetAmount(SF_TOUKI_KIRISUTE_FUSOKUGAKU);
    v[57] = v[59] = a.GetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU);
}

constexpr int kSummed2[] = {8,  10, 14, 18, 20, 23, 25, 26, 27, 31, 33, 34, 36, 38, 39, 40, 44,
                            45, 46, 47, 48, 49, 50, 51, 52, 54, 55, 56, 57};
constexpr int kDetailOnly2[] = {11, 15, 16, 17, 19, 21, 59};

void Form2Column(CBeppyou16Report &r, int mode, const Beppyou16Keys &keys, const double *v, const double *s)
{
    Column col(61);
    nameAndDates(r, mode, keys, col);
    const CSisanData *pa = keys.asset[0];
    if (mode >= 2 || !pa) {
        for (int k : kSummed2)
            col.amount(k, s[k]);
        // Slot 30 is missing from kSummed2 because it is printed in parentheses. It is written
        // here only for a sum other than 0, and the 合計 column leaves it blank.
        if (s[30] != 0)
            col.t[30] = QStringLiteral("(%1)").arg(Amount(s[30]));
        col.appendTo(r.Texts(1));
        return;
    }
    const CSisanData &a = *pa;
    for (int k : {8, 10, 11, 14, 15, 16, 17, 18, 19, 20, 40})
        col.amount(k, v[k]);
    if (disposed(a))
        col.t[11] = col.t[14] = QString();
    // The branches mirror those of Form2Values: whatever is filled there under a condition has to
    // be printed here under the same one.
    if (oldRules(a)) {
        col.amount(21, v[21]);
        if (v[18] > v[21]) {
            // An interim return's rate of the six months (the annual one of
            // a final return), so that line 21 is line 18 times it.
            col.t[22] = RateText(r, a);
            col.amount(23, v[23]);
            col.t[24] = IncreaseRateText(a);
            col.amount(25, v[25]);
            col.amount(26, v[26]);
        } else {
            col.amount(27, v[27]);
        }
    } else {
        const DecliningLines d = decliningLines(r, a);
        // 0 means there is no second rate to show, so the slot above the rate stays empty.
        if (d.ordinaryRate > 0)
            col.t[28] = QStringLiteral("(%1)").arg(FormatRate3(d.ordinaryRate));
        col.t[29] = FormatRate3(d.rate);
        col.t[30] = QStringLiteral("(%1)").arg(Amount(v[30]));
        col.amount(31, v[31]);
        // Lives whose table has no guarantee rate (2 years) leave 27 and 28 blank.
        if (const int g = d.guaranteeRate; g > 0) {
            // The rate is in hundred-thousandths, and its fraction is padded to five digits: 6249
            // prints as 0.06249. Without the padding it would read 0.6249.
            col.t[32] = QStringLiteral("%1.%2").arg(g / 100000).arg(g % 100000, 5, 10, QLatin1Char('0'));
            col.amount(33, v[33]);
        }
        // Repeats the guarantee test of Form2Values, so the revised cost, rate and amount appear
        // exactly when they were filled.
        const double P = v[30] != 0 ? v[30] : v[31];
        if (v[33] > P) {
            col.amount(34, v[34]);
            col.t[35] = FormatRate3(d.revisedRate);
            col.amount(36, v[36]);
        }
        col.t[37] = IncreaseRateText(a);
        col.amount(38, v[38]);
        col.amount(39, v[39]);
    }
    col.t[41] = ArticleNumber(a);
    col.t[42] = ArticleSub(a, true);
    col.t[43] = FormatRate3(a.GetInt(SF_WARIMASHI_RITSU) * 10);
    // Slots 53 and 58 get no text, hence the two ranges and the single slot 59 after them.
    col.amounts(44, 52, v);
    col.amounts(54, 57, v);
    col.amount(59, v[59]);
    col.appendTo(r.Texts(1));
}

void Form2Totals(CBeppyou16Report &r, int mode, const double *s)
{
    totalsColumn(r, 1, mode, s, kSummed2, kDetailOnly2);
}

void Form2CellText(const CBeppyou16Report &r, int page, int cell, Beppyou16Cell &c)
{
    // Set before the date cells are tried, so it is the starting height for them as well; slot 30,
    // the amount in parentheses, gets a smaller one below.
    c.height = 22;
    if (PeriodDateCell(r, cell, 305, c))
        return;
    // Five columns of 61 slots without an offset: cell 150 is column 2, slot 28.
    if (cell >= 0 && cell <= 304) {
        ColumnCell(r, 1, page, cell / 61, cell % 61, true, c);
        if (cell % 61 == 30)
            c.height = 16;
    } else if (cell == 311) {
        CompanyNameCell(r, c);
    } else if (cell == 313) {
        c.text = r.options.remarks[1];
        c.flags = 0x10;
    } else if (cell == 314) {
        MonthsCell(r, c);
    }
}

// ---- (四) ----------------------------------------------------------------

constexpr signed char kFlags4[52] = {
    5, 5, 5, 5, 5, 5, 5, 6, 5, 6, 6, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6,
    6, 5, 5, 6, 5, 5, 6, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 5, 6, 6, 6, 6, 5, 6, 5,
};
constexpr signed char kZero4[52] = {
    1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0,
    0, 1, 1, 0, 0, 0, 0, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

void Form4Values(const CBeppyou16Report &, double *v, int mode, const Beppyou16Keys &keys)
{
    std::fill(v, v + 52, 0.0);
    const CSisanData *pa = keys.asset[0];
    // Group and period keys are not assets (bit of value 2 of the mode).
    if ((mode & 2) || !pa)
        return;
    const CSisanData &a = *pa;
    // The cost, the estimated residual value and the base go into one of two sets of lines. The
    // other set stays 0, so old-rule and new-rule leases are summed separately.
    if (oldRules(a)) {
        v[7] = v[9] = a.GetAmount(SF_SYUTOKU_KAGAKU);
        v[10] = a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU);
        v[11] = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
    } else {
        v[23] = a.GetAmount(SF_SYUTOKU_KAGAKU);
        v[24] = a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU);
        v[25] = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
    }
    v[26] = v[29] = a.GetAmount(SF_KIMATSU_BOKA);
    v[32] = second(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU);
    v[36] = a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU);
    v[37] = a.GetAmount(SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU);
    // This form has no slot for the 陳腐化償却額, so just the second part of these amounts is taken.
    v[38] = second(a, SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    v[39] = second(a, SF_TOUKI_SYOUKYAKUGAKU);
    v[40] = a.GetAmount(SF_TOUKI_SYOUKYAKU_FUSOKUGAKU);
    v[41] = a.GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU);
    v[42] = a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    v[43] = a.GetAmount(SF_TOUKI_SONKIN_NINYOUGAKU);
    v[45] = a.GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU);
    v[46] = a.GetAmount(SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU);
    v[47] = a.GetAmount(SF_TOUKI_KIRISUTE_FUSOKUGAKU);
    v[48] = v[50] = a.GetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU);
}

// Slot 10 is left out on purpose of this list: the asset and 合計 columns write it themselves, while
// a group column leaves it blank.
constexpr int kAmounts4[] = {7,  9,  11, 23, 24, 25, 26, 29, 32, 36, 37, 38, 39,
                             40, 41, 42, 43, 45, 46, 47, 48, 50};

void Form4Column(CBeppyou16Report &r, int mode, const Beppyou16Keys &keys, const double *v, const double *s)
{
    Column col(52);
    const CSisanData *pa = keys.asset[0];
    col.t[0] = ColumnName(r, mode, pa, keys.key[0]);
    if (mode >= 2 || !pa) {
        for (int k : kAmounts4)
            col.amount(k, s[k]);
        // Sum 44, which no asset fills: "0" as the column always printed.
        for (int k : {33, 34, 35})
            col.amount(k, s[44]);
        col.appendTo(r.Texts(2));
        return;
    }
    const CSisanData &a = *pa;
    if (mode == 0) {
        col.t[1] = StructureName(r, a);
        col.t[2] = DetailName(r, a);
    }
    // Written for single assets in modes 0 and 1 alike; the structure and detail names above are
    // for mode 0 only.
    const int acquired = a.GetInt(SF_SYUTOKU_DATE);
    col.t[3] = YearText(r, acquired);
    col.t[4] = QString::number(acquired / 100 % 100);
    col.t[5] = QString::number(acquired % 100);
    col.t[6] = YearMonthText(r, a.GetInt(SF_KYOUYOU_DATE));
    for (int k : kAmounts4)
        col.amount(k, v[k]);
    col.amount(10, v[10]);
    // An old-rule lease fills lines 7-11, a new-rule one lines 23-25.
    static constexpr int kOldLines[] = {7, 9, 10, 11};
    static constexpr int kNewLines[] = {23, 24, 25};
    // The loop above wrote a text for both sets of lines. The set that does not apply is emptied
    // again, so that it shows nothing instead of a zero amount.
    if (oldRules(a)) {
        for (int k : kNewLines)
            col.t[k].clear();
    } else {
        for (int k : kOldLines)
            col.t[k].clear();
    }
    col.t[30] = FormatIntText(a.GetInt(SF_LEASE_TSUKISUU));
    col.t[31] = FormatIntText(a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU));
    col.t[33] = ArticleNumber(a);
    col.t[34] = ArticleSub(a, true);
    col.t[35] = FormatRate3(a.GetInt(SF_WARIMASHI_RITSU) * 10);
    col.appendTo(r.Texts(2));
}

// The mode is not looked at: the total has the same slots in a detail and in a group layout.
void Form4Totals(CBeppyou16Report &r, int, const double *s)
{
    Column col(52);
    col.t[0] = QStringLiteral("合計");
    for (int k : kAmounts4)
        col.amount(k, s[k]);
    col.amount(10, s[10]);
    col.appendTo(r.Texts(2));
}

void Form4CellText(const CBeppyou16Report &r, int page, int cell, Beppyou16Cell &c)
{
    if (PeriodDateCell(r, cell, 261, c))
        return;
    // Five columns of 52 slots, cells 0 to 259: cell 111 is column 2, slot 7.
    if (cell >= 0 && cell <= 259) {
        ColumnCell(r, 2, page, cell / 52, cell % 52, true, c);
    } else if (cell == 260) {
        c.text = r.options.remarks[2];
        c.flags = 0x10;
    } else if (cell == 267) {
        CompanyNameCell(r, c);
    }
}

// ---- (六) ----------------------------------------------------------------

constexpr signed char kFlags6[20] = {5, 5, 5, 5, 5, 6, 5, 5, 6, 6, 6, 6, 6, 6, 6, 5, 6, 6, 6, 6};
constexpr signed char kZero6[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};

// A column of (六) holds two independent parts: slots 0 to 14 for the first key and 15 to 19 for
// the second. Either asset may be missing, and its slots then stay 0.
void Form6Values(const CBeppyou16Report &r, double *v, int mode, const Beppyou16Keys &keys)
{
    std::fill(v, v + 20, 0.0);
    if (mode & 2)
        return;
    if (const CSisanData *a = keys.asset[0]) {
        v[5] = a->GetAmount(SF_SYUTOKU_KAGAKU);
        v[8] = second(*a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU);
        v[9] = second(*a, SF_TOUKI_SYOUKYAKUGAKU);
        v[10] = a->GetAmount(SF_TOUKI_SYOUKYAKU_FUSOKUGAKU);
        v[11] = a->GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU);
        v[12] = a->GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
        v[13] = a->GetAmount(SF_TOUKI_SONKIN_NINYOUGAKU);
        v[14] = a->GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU);
    }
    if (const CSisanData *a = keys.asset[1]) {
        v[16] = a->GetAmount(SF_SYUTOKU_KAGAKU);
        const int acquired = a->GetInt(SF_SYUTOKU_DATE);
        const bool inPeriod = acquired >= r.FiscalStart() && acquired <= r.FiscalEnd();
        // What had been written off before the period: a cost of 1,000,000 with an opening book
        // value of 700,000 gives 300,000. An asset acquired within the period has nothing written
        // off before it.
        v[17] = inPeriod ? 0 : a->GetAmount(SF_SYUTOKU_KAGAKU) - a->GetAmount(SF_KISYU_BOKA);
        v[18] = second(*a, SF_TOUKI_SYOUKYAKUGAKU);
        v[19] = a->GetAmount(SF_KIMATSU_BOKA);
    }
}

void Form6Column(CBeppyou16Report &r, int mode, const Beppyou16Keys &keys, const double *v, const double *s)
{
    QStringList &texts = r.Texts(3);
    const bool totals = mode >= 2;
    // A group is present when its key is not -1, an asset when its pointer is set. A part that is
    // absent appends nothing at all, so one call adds 20, 15, 5 or no texts.
    if (totals ? keys.key[0] != -1 : keys.asset[0] != nullptr) {
        Column col(15);
        col.t[0] = ColumnName(r, mode, keys.asset[0], keys.key[0]);
        const double *x = totals ? s : v;
        col.amount(5, x[5]);
        col.amounts(8, 14, x);
        if (!totals) {
            const CSisanData &a = *keys.asset[0];
            const int acquired = a.GetInt(SF_SYUTOKU_DATE);
            // Always in the era style.
            col.t[3] = QStringLiteral("%1　%2").arg(GetEraNameOfDate(acquired).left(1)).arg(GetEraYearOfDate(acquired));
            col.t[4] = QString::number(acquired / 100 % 100);
            col.t[6] = FormatIntText(a.GetInt(SF_TOUKI_TSUKISUU));
            col.t[7] = FormatIntText(a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU));
        }
        col.appendTo(texts);
    }
    if (totals ? keys.key[1] != -1 : keys.asset[1] != nullptr) {
        Column col(5);
        col.t[0] = ColumnName(r, mode, keys.asset[1], keys.key[1]);
        const double *x = totals ? s : v;
        // The second part is a column of its own with five texts, so amount slot 16 becomes text 1
        // and slot 19 becomes text 4.
        for (int k = 16; k <= 19; ++k)
            col.amount(k - 15, x[k]);
        col.appendTo(texts);
    }
}

void Form6Totals(CBeppyou16Report &r, int, const double *s)
{
    QStringList &texts = r.Texts(3);
    // Slots 0 and 15 hold a name and never an amount, which leaves s[0] and s[15] free as markers:
    // kBeppyou16OtherPart in one of them means that this part gets no 合計 column here.
    if (s[0] != kBeppyou16OtherPart) {
        Column col(15);
        col.t[0] = QStringLiteral("合計");
        col.amount(5, s[5]);
        col.amounts(8, 14, s);
        col.appendTo(texts);
    }
    if (s[15] != kBeppyou16OtherPart) {
        Column col(5);
        col.t[0] = QStringLiteral("合計");
        for (int k = 16; k <= 19; ++k)
            col.amount(k - 15, s[k]);
        col.appendTo(texts);
    }
}

void Form6CellText(const CBeppyou16Report &r, int page, int cell, Beppyou16Cell &c)
{
    if (PeriodDateCell(r, cell, 100, c))
        return;
    // Five columns of 20 slots, the first 15 for one part and the last 5 for the other. Slots 1
    // and 2 get a height of their own.
    if (cell >= 0 && cell <= 99) {
        const int k = cell % 20;
        ColumnCell(r, 3, page, cell / 20, k, true, c);
        if (k == 1 || k == 2)
            c.height = 38;
    } else if (cell >= 113 && cell <= 161 && (cell - 113) % 12 == 0) {
        // The cells 113, 125, 137, 149 and 161 lie 12 apart and show slot 8 of columns 0 to 4 a
        // second time.
        ColumnCell(r, 3, page, (cell - 113) / 12, 8, false, c);
    } else if (cell == 106) {
        CompanyNameCell(r, c);
    }
}

// ---- (七) ----------------------------------------------------------------

constexpr signed char kFlags7[7] = {5, 5, 5, 5, 6, 5, 6};

void Form7Values(const CBeppyou16Report &, double *v, int mode, const Beppyou16Keys &keys)
{
    std::fill(v, v + 7, 0.0);
    if ((mode & 2) || !keys.asset[0])
        return;
    // The cost is both the single amount and the column's total, as each column stands for one
    // asset.
    v[4] = v[6] = keys.asset[0]->GetAmount(SF_SYUTOKU_KAGAKU);
}

// The sums are not used. Without an asset seven empty texts are still appended, because the total
// in Form7CellText walks the list in steps of seven.
void Form7Column(CBeppyou16Report &r, int mode, const Beppyou16Keys &keys, const double *v, const double *)
{
    Column col(7);
    if (const CSisanData *a = keys.asset[0]) {
        col.t[0] = ColumnName(r, mode, a, -1);
        if (mode == 0) {
            col.t[1] = StructureName(r, *a);
            col.t[2] = DetailName(r, *a);
        }
        // Line 4 asks the era, year and month of 事業の用に供した年月.
        col.t[3] = EraYearMonthText(r, a->GetInt(SF_KYOUYOU_DATE));
        col.amount(4, v[4]);
        col.amount(6, v[6]);
    }
    col.appendTo(r.Texts(4));
}

// Empty because (七) has no 合計 column; its total goes into cell 105, which Form7CellText adds up.
void Form7Totals(CBeppyou16Report &, int, const double *)
{
}

void Form7CellText(const CBeppyou16Report &r, int page, int cell, Beppyou16Cell &c)
{
    if (PeriodDateCell(r, cell, 106, c))
        return;
    if (cell >= 0 && cell <= 104) {
        ColumnCell(r, 4, page, cell / 7, cell % 7, true, c);
    } else if (cell == 105) {
        // The total of every column, on the form's last page only.
        const auto &pages = r.Pages();
        const int q = r.CurrentPage();
        // q counts from 1, so pages[q] is the page after the current one. The page is the form's
        // last when nothing follows or the next page belongs to another form: with the forms 4, 4,
        // 5 page 2 is the last one of form 4. The size test comes first and keeps the index in
        // range.
        const bool last = q >= 1 && q <= int(pages.size()) && (q == int(pages.size()) || pages[size_t(q)].first != 4);
        c.flags = 6;
        c.rect.setRight(c.rect.right() - 16);
        if (!last)
            return;
        double total = 0;
        const QStringList &texts = r.Texts(4);
        // Slot 6 of each column is at 6, 13, 20 and so on. The amounts are read back from their
        // printed texts, so the thousands commas have to go first; an empty text counts as 0.
        for (int i = 6; i < texts.size(); i += 7)
            total += QString(texts[i]).remove(QLatin1Char(',')).toDouble();
        c.text = Amount(total);
    } else if (cell == 112) {
        CompanyNameCell(r, c);
    }
}

// ---- (八) ----------------------------------------------------------------

constexpr signed char kFlags8[15] = {5, 5, 5, 5, 5, 5, 6, 5, 6, 6, 6, 6, 6, 6, 6};
constexpr signed char kZero8[15] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1};

void Form8Values(const CBeppyou16Report &, double *v, int mode, const Beppyou16Keys &keys)
{
    std::fill(v, v + 15, 0.0);
    const CSisanData *a = keys.asset[0];
    // Group and period keys bring no amounts of their own; Form8Column prints the sums alone.
    if ((mode & 2) || !a)
        return;
    v[6] = a->GetAmount(SF_SYUTOKU_KAGAKU);
    v[8] = second(*a, SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    v[9] = second(*a, SF_TOUKI_SYOUKYAKUGAKU);
    v[10] = a->GetAmount(SF_TOUKI_SYOUKYAKU_FUSOKUGAKU);
    v[11] = a->GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU);
    v[12] = a->GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    v[13] = a->GetAmount(SF_TOUKI_SONKIN_NINYOUGAKU);
    v[14] = a->GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU);
}

void Form8Column(CBeppyou16Report &r, int, const Beppyou16Keys &keys, const double *, const double *s)
{
    Column col(15);
    const int K = keys.key[0];
    // Keys 0 and 7 stand for the current period. Any other key is used as an index into the five
    // earlier periods and so has to be from 1 to 5.
    const bool past = K % 7 != 0;
    if (past) {
        const CBaseSettingData &set = AppData().kihonSettei();
        const int periods[5][2] = {
            {set.KanendoKaikeikikan00, set.KanendoKaikeikikan01}, {set.KanendoKaikeikikan10, set.KanendoKaikeikikan11},
            {set.KanendoKaikeikikan20, set.KanendoKaikeikikan21}, {set.KanendoKaikeikikan30, set.KanendoKaikeikikan31},
            {set.KanendoKaikeikikan40, set.KanendoKaikeikikan41},
        };
        // Half 0 puts the start of the period into slots 0 to 2, half 1 its end into slots 3 to 5,
        // each as year, month and day. A current-period column leaves all six empty.
        for (int half = 0; half < 2; ++half) {
            const int date = periods[K - 1][half];
            col.t[half * 3] = EraYear(date);
            col.t[half * 3 + 1] = QString::number(date / 100 % 100);
            col.t[half * 3 + 2] = QString::number(date % 100);
        }
    }
    col.amount(6, s[6]);
    // 当期の月数 of every column is the months of the return's own period, by
    // which each year's total is written off (法人税法施行令 第133条の2): an
    // interim return's six months deemed a fiscal year; but the pool put to
    // use within them takes the months of the fiscal year not so divided
    // (令第150条の2 第1項).
    col.t[7] = QString::number(past ? r.ReturnMonths() : r.Months());
    col.amounts(8, 14, s);
    col.appendTo(r.Texts(5));
}

void Form8Totals(CBeppyou16Report &r, int, const double *)
{
    // Nothing is printed as a total, but the fifteen empty texts take up one column, so a column
    // after it keeps its position.
    r.Texts(5).append(QStringList(15));
}

void Form8CellText(const CBeppyou16Report &r, int page, int cell, Beppyou16Cell &c)
{
    if (PeriodDateCell(r, cell, 90, c))
        return;
    // Six columns of 15 slots, cells 0 to 89: cell 37 is column 2, slot 7.
    if (cell >= 0 && cell <= 89)
        ColumnCell(r, 5, page, cell / 15, cell % 15, false, c);
    else if (cell == 96)
        CompanyNameCell(r, c);
}

// The order is fixed: the functions above name their own form by its index, as in r.Texts(3) or
// ColumnCell(r, 3, ...), so moving an entry would mix up the texts of two forms. Each entry starts
// with the columns on a page and the slots per column, which have to match the cell arithmetic and
// the length of the flag tables. Form (七) has no zero table, so its pointer is null and has to be
// tested before use.
const Beppyou16FormDef kForms[kBeppyou16FormCount] = {
    {5, 55, 1, true, "TVRBP16010.bin", "TVRBP16011.bin", Form1Values, Form1Column, Form1Totals, Form1CellText,
     kFlags1, kZero1},
    {5, 61, 1, true, "TVRBP16020.bin", "TVRBP16021.bin", Form2Values, Form2Column, Form2Totals, Form2CellText,
     kFlags2, kZero2},
    {5, 52, 1, true, "TVRBP16041.bin", "TVRBP16042.bin", Form4Values, Form4Column, Form4Totals, Form4CellText,
     kFlags4, kZero4},
    {5, 20, 2, true, "TVRBP16061.bin", "TVRBP16061.bin", Form6Values, Form6Column, Form6Totals, Form6CellText,
     kFlags6, kZero6},
    {15, 7, 1, false, "TVRBP16070.bin", "TVRBP16070.bin", Form7Values, Form7Column, Form7Totals, Form7CellText,
     kFlags7, nullptr},
    {6, 15, 1, false, "TVRBP16080.bin", "TVRBP16080.bin", Form8Values, Form8Column, Form8Totals, Form8CellText,
     kFlags8, kZero8},
};

} // namespace

const Beppyou16FormDef &Beppyou16Form(int form)
{
    // An index outside the table gives the first form instead of reading past the array, so the
    // reference is valid for any number.
    return kForms[form < 0 || form >= kBeppyou16FormCount ? 0 : form];
}
