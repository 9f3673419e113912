// SPDX-License-Identifier: GPL-3.0-or-later
// Interim (中間申告) recomputation: every asset as if the fiscal period were
// its first six months. 定額法, 旧定額法 and 定率法 take the year's rates
// times 6 / 12, rounded up at the third decimal (the 中間 columns of the rate
// tables; 定率法 judged and figured as assets/TeiritsuInterim.h says);
// 旧定率法 takes the rate of the life stretched to 耐用年数 × 12 / 6. The
// months of use are counted as the year counts them, to the last day of the
// six months, and a disposal after that day is not the six months' own. The
// formulas here replace those of the months, base, amounts and limits while
// the asset's interim flag is set.
#include "assets/SisanEngine.h"

#include <algorithm>

#include "session/DateHelpers.h"
#include "assets/SisanDataList.h"
#include "assets/SyougakuTokurei.h"
#include "assets/SyoukyakuRitsu.h"
#include "assets/TeiritsuInterim.h"

namespace SisanEngine {

namespace {

constexpr int kInterimMonths = 6;

double S(const Context &ctx, double x)
{
    return RoundSyoukyakugaku(ctx, x);
}

double interimPart(const CSisanData &a)
{
    return a.GetCalcCategory() <= 5 ? a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU) : 0;
}

bool writeInterimTwoAmounts(CSisanData &a, int field, double amount)
{
    bool changed = SetPartIfChanged(a, field, FloorYenNonNegative(interimPart(a)));
    return SetAmountIfChanged(a, field, FloorYenNonNegative(amount)) || changed;
}

// The last day of the six months deemed a fiscal year (民法 第143条第2項):
// the day before the same day six months after the period's start, or, when
// that month has no such day, its last day (a period from 31 August: the end
// of February).
int interimPeriodEnd(const Context &ctx)
{
    const int day = ctx.start % 100;
    const int t = ctx.start / 100 % 100 - 1 + kInterimMonths;
    const int year = ctx.start / 10000 + t / 12;
    const int month = t % 12 + 1;
    if (day > GetDaysInMonth(year, month))
        return (year * 100 + month) * 100 + GetDaysInMonth(year, month);
    if (day > 1)
        return (year * 100 + month) * 100 + day - 1;
    const int prevYear = month == 1 ? year - 1 : year;
    const int prevMonth = month == 1 ? 12 : month - 1;
    return (prevYear * 100 + prevMonth) * 100 + GetDaysInMonth(prevYear, prevMonth);
}

// The small-amount asset's cost when it was put to use within the six
// months: the allowance is taken in the (deemed) year that holds the day
// of first use (租税特別措置法 第67条の5), so one put to use after them has
// no part in the interim return.
double smallAssetCost(const CSisanData &a, const Context &ctx)
{
    const int date = SyougakuTokureiOwnDate(a);
    return date == -1 || (date >= ctx.start && date <= interimPeriodEnd(ctx)) ? a.GetAmount(SF_SYUTOKU_KAGAKU) : 0;
}

// The interim return is that of the six months deemed a fiscal year (法人税法
// 第72条): an asset disposed of after them is still held on their last day,
// and its disposal has no part in any figure of the six months. The copy
// recomputed for them forgets the disposal, as a cancelled disposal leaves
// an asset (it is never saved); the stored asset keeps it.
void setAsideLaterDisposal(CSisanData &a, int sixEnd, const Context &ctx)
{
    if (a.GetInt(SF_GENSYOU_DATE) == -1 || a.GetInt(SF_GENSYOU_DATE) <= sixEnd)
        return;
    a.SetInt(SF_GENSYOU_RIYUU, int(GensyouRiyuu::None));
    a.SetInt(SF_GENSYOU_DATE, -1);
    a.SetInt(SF_JOBAIKYAKU_MOTO_CODE, -1);
    a.SetAmount(SF_BAIKYAKU_KINGAKU, 0);
    a.SetInt(SF_GENSYOU_NENDO_SYOUKYAKU, 0);
    // 登録内容 says 売, 除 … of a disposal; the fields from 耐用年数 on are
    // recomputed for the six months next.
    RunFormula(a, SF_TOUROKU_NAIYOU, ctx);
}

// A lump-sum asset is written off over 36 months counted by the months of
// each period (法人税法施行令 第133条の2 第1項), whatever its disposal (the
// write-off does not stop on it). The interim period is the six months
// deemed a fiscal year, so a pool of an earlier year takes 6/36; but for
// the pool put to use within them 令第150条の2 第1項 reads the months as
// those of the fiscal year not so divided (12/36 of a year of 12 months).
// One put to use after the six months, or acquired after them, takes
// nothing yet.
int lumpSumInterimMonths(const CSisanData &a, const Context &ctx)
{
    const int sixEnd = interimPeriodEnd(ctx);
    const int acquired = a.GetInt(SF_SYUTOKU_DATE);
    const int service = a.GetInt(SF_KYOUYOU_DATE);
    const int firstUse = service != -1 ? service : acquired;
    if ((acquired != -1 && acquired > sixEnd) || (firstUse != -1 && firstUse > sixEnd))
        return 0;
    if (firstUse != -1 && firstUse >= ctx.start)
        return ctx.months;
    return kInterimMonths;
}

// An asset not yet in use on the six months' last day is not yet
// depreciable (法人税法施行令 第13条): as the year gives nothing to an asset
// acquired but put to use after its end, the six months give nothing to one
// put to use after them, whether it was acquired within the year or before.
bool notYetInUse(const CSisanData &a, const Context &ctx)
{
    const int service = a.GetInt(SF_KYOUYOU_DATE);
    return service != -1 && service > interimPeriodEnd(ctx);
}

// The 200% or 250% amount of the deemed year, on the revised cost once
// its amount falls under its guarantee amount.
double decliningInterimAmount(const CSisanData &a)
{
    const TeiritsuInterimFigures y = GetTeiritsuInterimFigures(a);
    return y.revised ? y.revisedAmount : y.prorated;
}

double interimAmount(const CSisanData &a, const Context &ctx)
{
    const int life = a.GetInt(SF_TAIYOUNENSUU);
    const double b = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
    const double cost = a.GetAmount(SF_SYUTOKU_KAGAKU);
    const int n = a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU);
    const int d = a.GetInt(SF_TOUKI_TSUKISUU);
    switch (a.GetCalcCategory()) {
    case 0: return d == 0 ? 0 : S(ctx, GetKyuuTeigakuRateTyuukan(life) * b * n / (double(d) * 1000));
    case 1: case 3: return S(ctx, (b - a.GetAmount(SF_BIBOU_KAGAKU)) * n / 60);
    case 2: {
        // 旧定率法: the annual rate of twice the life stands for six months.
        const int rate = GetKyuuTeiritsuRate(life * 2 > 100 ? life : life * 2);
        return d == 0 ? 0 : S(ctx, b * rate * n / (double(d) * 1000));
    }
    case 4: return d == 0 ? 0 : S(ctx, b * GetTeigakuRateTyuukan(life) * n / (double(d) * 1000));
    case 5: return decliningInterimAmount(a);
    case 6: return GetKyuuTeigakuRateTyuukan(life) * b / 1000;
    case 7: return GetTeigakuRateTyuukan(life) * b / 1000;
    case 8: return BookValue0(a, ctx);
    case 9: return S(ctx, n * cost / 36);
    case 11: return cost;
    case 12: case 13:
        return d == 0 || a.GetInt(SF_LEASE_TSUKISUU) == 0 ? 0 : S(ctx, n * b / a.GetInt(SF_LEASE_TSUKISUU));
    case 14: return b;
    case 15: return d == 0 ? 0 : S(ctx, n * b / d);
    default: return 0;
    }
}

// The rule letters of the interim limits: a b c d e f g h i j k, 'V' for
// BV0, 'B' for the base, '0' for nothing.
char rule63(int category)
{
    static const char rules[] = "abcdedfgVh0ijjBh";
    return rules[category];
}
char rule67(int category)
{
    static const char rules[] = "ababbbfgVh0ijjBk";
    return rules[category];
}
char rule68(int category)
{
    // 'c' here is b' of the table: the book value of the period's start.
    static const char rules[] = "ababccfgVh0ijjBh";
    return rules[category];
}

} // namespace

bool InterimFormula27(CSisanData &a, const Context &ctx)
{
    int n = 0;
    int d = 0;
    const int category = a.GetCalcCategory();
    switch (category) {
    case 0: case 1: case 2: case 3: case 4: case 5:
        n = a.m_nTyuukanMonthCount;
        d = kInterimMonths;
        break;
    case 12: case 13:
        // リース期間定額法 counts from 取得年月日 (its lease's start), once
        // the asset is in use.
        if (!notYetInUse(a, ctx)) {
            n = a.m_nTyuukanMonthCount;
            d = kInterimMonths;
        }
        break;
    case 6: case 7: n = d = kInterimMonths; break;
    case 9:
        n = lumpSumInterimMonths(a, ctx);
        d = 36;
        break;
    case 15:
        n = a.m_nTyuukanMonthCount;
        d = a.GetInt(SF_SISYUTSU_KIKAN) * 12;
        break;
    default: break;
    }
    if ((category == 2 || category == 3) && a.GetInt(SF_TAIYOUNENSUU) > 50) {
        n = 6;
        d = 12;
    }
    const bool changed = SetIntIfChanged(a, SF_TOUKI_SYOUKYAKU_TSUKISUU, n);
    return SetIntIfChanged(a, SF_TOUKI_TSUKISUU, d) || changed;
}

bool InterimFormula59(CSisanData &a, const Context &ctx)
{
    const double cost = a.GetAmount(SF_SYUTOKU_KAGAKU);
    const double bv0 = BookValue0(a, ctx);
    double value = 0;
    switch (a.GetCalcCategory()) {
    case 0: case 6: value = cost - a.GetAmount(SF_ZANZON_KAGAKU); break;
    case 1: case 3: value = a.GetAmount(SF_GENDO_ZANZON_KAGAKU); break;
    case 2:
    case 5:
        value = bv0 - a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU) + a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU) -
                a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU);
        break;
    case 4: case 9: case 11: case 15: value = cost; break;
    case 7: value = cost - a.GetAmount(SF_BIBOU_KAGAKU); break;
    case 8: case 14: value = bv0; break;
    case 12: case 13: value = cost - a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU); break;
    default: value = 0; break;
    }
    return SetAmountIfChanged(a, SF_SYOUKYAKU_KISO_KAGAKU, FloorYenNonNegative(value));
}

bool InterimFormula60(CSisanData &a, const Context &ctx)
{
    return SetAmountIfChanged(a, SF_SANSYUTSU_SYOUKYAKUGAKU, FloorYenNonNegative(interimAmount(a, ctx)));
}

bool InterimFormula62(CSisanData &a, const Context &ctx)
{
    const int category = a.GetCalcCategory();
    if ((category != 0 && category != 2 && category != 4 && category != 5) ||
        a.GetFieldFlag(SF_ZOUKA_SYOUKYAKUGAKU) != 0)
        return false;
    return SetAmountIfChanged(a, SF_ZOUKA_SYOUKYAKUGAKU,
                              FloorYenNonNegative(S(ctx, a.GetInt(SF_ZOUKA_SYOUKYAKU_RITSU) *
                                                             a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU) / 100)));
}

bool InterimFormula63(CSisanData &a, const Context &ctx)
{
    const double bv0 = BookValue0(a, ctx);
    const double obs = a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU);
    const double excess = a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    const double a60 = a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU);
    const double d63 = a60 + a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU);
    const double v = bv0 + excess - obs;
    double value = 0;
    switch (rule63(a.GetCalcCategory())) {
    case 'a': value = std::min(v - OldRuleFloor(a), d63); break;
    case 'b': case 'e': value = std::min(v - a.GetAmount(SF_BIBOU_KAGAKU), d63); break;
    case 'c':
        value = std::min(v - a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU) - OldRuleFloor(a), d63);
        break;
    case 'd':
        value = std::min(v - a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU) - a.GetAmount(SF_BIBOU_KAGAKU), d63);
        break;
    case 'f': value = std::min(bv0 + excess - OldRuleFloor(a), a60 + obs); break;
    case 'g': value = std::min(bv0 + excess - a.GetAmount(SF_BIBOU_KAGAKU), a60 + obs); break;
    case 'h': value = std::min(a60, bv0 + excess); break;
    case 'i': value = smallAssetCost(a, ctx); break;
    case 'j': value = std::min(bv0 + excess - a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU), a60); break;
    case 'V': value = bv0; break;
    case 'B': value = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU); break;
    default: value = 0; break;
    }
    return writeInterimTwoAmounts(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU, value);
}

bool InterimFormula67(CSisanData &a, const Context &ctx)
{
    const double bv0 = BookValue0(a, ctx);
    const double obs = a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU);
    const double x = bv0 + a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    const double l =
        a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU) + a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU);
    const double l57 = l + a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU);
    double value = 0;
    switch (rule67(a.GetCalcCategory())) {
    case 'a': value = std::min(x - obs - OldRuleFloor(a), l57); break;
    case 'b': value = std::min(x - obs - a.GetAmount(SF_BIBOU_KAGAKU), l57); break;
    case 'f': value = std::min(x - OldRuleFloor(a), l); break;
    case 'g': value = std::min(x - a.GetAmount(SF_BIBOU_KAGAKU), l); break;
    case 'h': value = std::min(x, l); break;
    case 'i': value = smallAssetCost(a, ctx); break;
    case 'j': value = std::min(x - a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU), l57); break;
    case 'k': value = std::min(x, a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU)); break;
    case 'V': value = bv0; break;
    case 'B': value = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU); break;
    default: value = 0; break;
    }
    return writeInterimTwoAmounts(a, SF_TOUKI_SYOUKYAKU_GENDOGAKU, value);
}

bool InterimFormula68(CSisanData &a, const Context &ctx)
{
    const int category = a.GetCalcCategory();
    double part = interimPart(a);
    double value = 0;
    if (StopsInDisposalYear(a)) {
        part = 0;
    } else {
        const double bv0 = BookValue0(a, ctx);
        const double obs = a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU);
        const double lim = a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU);
        switch (rule68(category)) {
        case 'a': value = std::min(bv0 - obs - OldRuleFloor(a), lim); break;
        case 'b':
            value = std::min(a.GetAmount(SF_KISYU_BOKA) - obs - a.GetAmount(SF_BIBOU_KAGAKU), lim);
            break;
        case 'c': value = std::min(bv0 - obs - a.GetAmount(SF_BIBOU_KAGAKU), lim); break;
        case 'f': value = std::min(bv0 - OldRuleFloor(a), lim); break;
        case 'g': value = std::min(bv0 - a.GetAmount(SF_BIBOU_KAGAKU), lim); break;
        case 'h': value = std::min(bv0, lim); break;
        case 'i': value = smallAssetCost(a, ctx); break;
        case 'j': value = std::min(bv0 - a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU), lim); break;
        case 'V': value = bv0; break;
        case 'B': value = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU); break;
        default: value = 0; break;
        }
    }
    bool changed = SetPartIfChanged(a, SF_TOUKI_SYOUKYAKUGAKU, FloorYenNonNegative(part));
    if (a.GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU) == 0) {
        changed = SetAmountIfChanged(a, SF_TOUKI_SYOUKYAKUGAKU, FloorYenNonNegative(value)) || changed;
        changed = SetAmountIfChanged(a, SF_TOUKI_SYOUKYAKUGAKU_KEISAN, FloorYenNonNegative(value)) || changed;
    }
    return changed;
}

} // namespace SisanEngine

using namespace SisanEngine;

bool CSisanData::RecalcForInterim(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    const Context ctx = MakeContext(attributes, lifeData);
    const int sixEnd = interimPeriodEnd(ctx);
    setAsideLaterDisposal(*this, sixEnd, ctx);
    m_bTyuukan = true;
    m_nTyuukanMonths = kInterimMonths;
    // The months of use of the six, counted as the year counts its own.
    m_nTyuukanMonthCount = MonthsOfUse(*this, ctx.start, sixEnd);
    for (int f = SF_TOUKI_SYOUKYAKU_TSUKISUU; f < kFieldCount; ++f) {
        const bool kept = f == SF_ZOUKA_SYOUKYAKU_RITSU || f == SF_ZOUKA_SYOUKYAKUGAKU ||
                          f == SF_TOUKI_SYOUKYAKUGAKU ||
                          (f >= SF_TYUUKO_SIHONTEKI_SISYUTSU && f <= SF_TOUKI_SYOUKYAKUGAKU_KEISAN) ||
                          (f >= SF_KEIHI_KUBUN_HANKANHI && f <= SF_JOUTO_SYOTOKU);
        if (!kept)
            SetFieldFlag(f, 0);
    }
    RecalcRange(*this, SF_TAIYOUNENSUU, kFieldCount - 1, ctx);
    m_bTyuukan = false;
    return true;
}

bool CSisanDataList::RecalcAllForInterim(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    for (int i = 0; i < GetCount(); ++i)
        GetAt(i)->RecalcForInterim(attributes, lifeData);
    return true;
}

int CSisanData::GetInterimRate() const
{
    const int life = GetInt(SF_TAIYOUNENSUU);
    switch (GetCalcCategory()) {
    case 0: case 6: return GetKyuuTeigakuRateTyuukan(life);
    case 2: return life > 50 ? GetKyuuTeiritsuRate(life) : GetKyuuTeiritsuRateTyuukan(life);
    case 4: case 7: return GetTeigakuRateTyuukan(life);
    case 5: {
        const TeiritsuInterimFigures y = GetTeiritsuInterimFigures(*this);
        return y.revised ? y.revisedRate : y.rate;
    }
    default: return -1;
    }
}
