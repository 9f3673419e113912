// SPDX-License-Identifier: GPL-3.0-or-later
// Formulas of the depreciation of one period: base, computed amount,
// ordinary limit, limit of the period, amount taken, excess and shortfall
// carried forward, disposal values and closing values, for corporations
// (法人税法施行令 第48条・第48条の2・第58条 etc.) and sole proprietors (所得税法
// 施行令 第120条・第120条の2), and the January-1 evaluation of the
// depreciable-asset tax (地方税法 第341条, 固定資産評価基準).
//
// Rounding: products are rounded by the basic settings' rounding (roundS) where
// the law rounds them, and every stored amount is floored to the yen and
// kept at 0 or above, except 除売却損益 and 期末償却累計額. Where an amount is
// prorated by months (N of D) the multiplication by N comes before the
// division, so no fraction of a yen is lost or gained in binary arithmetic.
#include "assets/SisanEngine.h"

#include <algorithm>

#include "session/DateHelpers.h"
#include "assets/AssessmentDate.h"
#include "assets/AssetEnums.h"
#include "assets/SisanDataList.h"
#include "assets/SyougakuTokurei.h"
#include "assets/SyoukyakuRitsu.h"

namespace SisanEngine {

namespace {

// Tests for any nonzero flag, not just 1, so the held state that Formula68 compares against counts
// as manual too if its value is nonzero.
bool amountIsManual(const CSisanData &a, int field)
{
    return a.GetFieldFlag(field) != 0;
}

double roundS(const Context &ctx, double x)
{
    return RoundSyoukyakugaku(ctx, x);
}

// The small-amount asset's cost in the period it was put to use, and in
// no other: one put to use after the period's end is the next period's.
double syougakuCost(const CSisanData &a, const Context &ctx)
{
    // An asset whose own date is -1 counts as inside whichever period is being computed, and both
    // ends of the period are inclusive. Outside it the cost is 0, which the base, computed amount,
    // limits and amount taken of class 24 all share.
    const int date = SyougakuTokureiOwnDate(a);
    return date == -1 || (date >= ctx.start && date <= ctx.end) ? a.GetAmount(SF_SYUTOKU_KAGAKU) : 0;
}

// Whether the asset's first use lies after the period's end: the period
// of its acquisition, before the one it was put to use in.
bool firstUsedAfter(const CSisanData &a, const Context &ctx)
{
    // A missing date (-1) does not count as later, so an undated asset is depreciated.
    const int service = a.GetInt(SF_KYOUYOU_DATE);
    return service != -1 && service > ctx.end;
}

// The 陳腐化償却額 part of 63, 67 and 68 for a corporation: the classes of
// the depreciating methods 1 to 6.
double corporationPart(const CSisanData &a, int cls)
{
    return cls >= 3 && cls <= 20 ? a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU) : 0;
}

// The part is written whatever the flag says. Only the amount gives way to a typed value, or to
// hasAmount being false, which leaves the stored amount as it was. The amount's setter stands
// before the || so that a changed part cannot short-circuit it away.
bool writeTwoAmounts(CSisanData &a, int field, double part, bool hasAmount, double amount)
{
    bool changed = SetPartIfChanged(a, field, FloorYenNonNegative(part));
    if (hasAmount && !amountIsManual(a, field))
        changed = SetAmountIfChanged(a, field, FloorYenNonNegative(amount)) || changed;
    return changed;
}

// Chooses the depreciation base by method class. It returns false with *out untouched for a class
// it does not list, so the caller must not read the value then.
bool base(const CSisanData &a, const Context &ctx, double *out)
{
    const int cls = MethodClassOf(a, ctx);
    const double cost = a.GetAmount(SF_SYUTOKU_KAGAKU);
    const double bv0 = BookValue0(a, ctx);
    // Obsolescence and the shortfall brought forward lower the declining base, and the excess
    // brought forward raises it: 1,000,000 - 50,000 + 30,000 - 20,000 gives 960,000.
    const double decliningBase = bv0 - a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU) +
                                 a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU) -
                                 a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU);
    switch (cls) {
    case 0: *out = 0; return true;
    case 3: case 18: case 30: *out = cost; return true;
    case 4: case 10: *out = cost - a.GetAmount(SF_ZANZON_KAGAKU); return true;
    // The base here is the residual value at the depreciation limit. The amount formulas take the
    // memorandum value off it and spread the rest over 60 months.
    case 5: case 8: *out = a.GetAmount(SF_GENDO_ZANZON_KAGAKU); return true;
    case 6: case 7: *out = ctx.kojin ? BookValue1(a, ctx) : decliningBase; return true;
    case 9: *out = cost - a.GetAmount(SF_BIBOU_KAGAKU); return true;
    case 12: case 27: *out = ctx.kojin ? BookValue1(a, ctx) : bv0; return true;
    case 15: case 16: *out = cost - a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU); return true;
    case 21: *out = ctx.kojin ? 0 : decliningBase; return true;
    case 24: *out = syougakuCost(a, ctx); return true;
    default: return false;
    }
}

// x * n / d, 0 when d is 0.
double prorate(double x, int n, int d)
{
    return d == 0 ? 0 : x * n / d;
}

// x * n / d / 1000 (a rate in thousandths applied), in one division.
double prorateThousandths(double x, int n, int d)
{
    // The rate is already multiplied into x: a base of 1,000,000 at 83 thousandths arrives as
    // 83,000,000, and 6 of 12 months gives 83,000,000 * 6 / 12,000 = 41,500.
    return d == 0 ? 0 : x * n / (double(d) * 1000);
}

// Works from the stored base (59), so Formula59 has to run first. False means the class is not
// listed, and Formula60 then leaves the stored amount alone.
bool amountCorporation(const CSisanData &a, const Context &ctx, double *out)
{
    const int cls = MethodClassOf(a, ctx);
    const int n = a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU);
    const int d = a.GetInt(SF_TOUKI_TSUKISUU);
    const double b = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
    // In a period shorter than 12 months both the ordinary and the revised declining rate are
    // replaced by the same short-period rate (26).
    const bool shortPeriod = ctx.months < 12;
    const int r = shortPeriod ? a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU) : a.GetInt(SF_SYOUKYAKU_RITSU);
    const int rr =
        shortPeriod ? a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU) : a.GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU);
    switch (cls) {
    case 0: case 21: *out = 0; return true;
    // Rate times base is rounded while still in thousandths of a yen, then prorated, scaled down
    // and rounded again. Merging the steps could move the result by a yen.
    case 3: case 4: *out = roundS(ctx, prorateThousandths(roundS(ctx, r * b), n, d)); return true;
    // Equal instalments over 60 months: a base of 50,000 with a memorandum value of 1 gives
    // (50,000 - 1) * 12 / 60 = 9,999.8 for twelve months, before rounding.
    case 5: case 8: *out = roundS(ctx, (b - a.GetAmount(SF_BIBOU_KAGAKU)) * n / 60); return true;
    // Unlike classes 3 and 4, the months are applied before the first rounding, and the division
    // by 1000 comes last: 200 * 1,000,000 * 6 / 12 = 100,000,000, then 100,000.
    case 6: {
        // 法人税法施行令 第48条の2: the revised rate on the revised cost once
        // the rate on the book value falls under the guarantee amount.
        const double x =
            a.UsesKaiteiRate()
                ? roundS(ctx, prorate(double(rr) * a.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU), n, d))
                : roundS(ctx, prorate(double(r) * b, n, d));
        *out = roundS(ctx, x / 1000);
        return true;
    }
    case 7: {
        double v = roundS(ctx, prorateThousandths(roundS(ctx, r * b), n, d));
        // A revised life above 100 switches on a second scaling by the length of the period:
        // 60,000 in a 6-month period becomes 30,000, while 12 months leave it unchanged.
        if (a.GetInt(SF_KAITEI_TAIYOUNENSUU) > 100)
            v = roundS(ctx, v * ctx.months / 12);
        *out = v;
        return true;
    }
    // The months in use play no part for these two classes; the full rate applies.
    case 9: case 10: *out = roundS(ctx, roundS(ctx, r * b) / 1000); return true;
    case 12: *out = BookValue0(a, ctx); return true;
    // Lease classes spread the base over the lease months: 1,200,000 over 60 months with 12 in
    // this period gives 240,000. A lease of 0 months yields 0 instead of a division by zero.
    case 15:
    case 16:
        *out = a.GetInt(SF_LEASE_TSUKISUU) == 0 ? 0 : roundS(ctx, n * b / a.GetInt(SF_LEASE_TSUKISUU));
        return true;
    // A third of the cost for a full year, scaled by the length of the period and not by the
    // months in use: 180,000 gives 60,000 over 12 months and 30,000 over 6.
    case 18: *out = roundS(ctx, a.GetAmount(SF_SYUTOKU_KAGAKU) * ctx.months / 36); return true;
    case 24: *out = syougakuCost(a, ctx); return true;
    case 27: *out = b; return true;
    case 30: *out = prorate(b, n, d); return true;
    default: return false;
    }
}

// Same inputs as amountCorporation, with two differences to keep in mind: the short-period rate
// (26) is never used, and an unlisted class gives 0, which overwrites the stored amount instead of
// preserving it.
double amountSoleProprietor(const CSisanData &a, const Context &ctx)
{
    if (StopsInDisposalYear(a))
        return 0;
    const int cls = MethodClassOf(a, ctx);
    const int n = a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU);
    const int d = a.GetInt(SF_TOUKI_TSUKISUU);
    const double b = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
    const int r = a.GetInt(SF_SYOUKYAKU_RITSU);
    const int rr = a.GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU);
    // p applies the ordinary rate to the base and q the revised rate to the revised cost. Both are
    // worked out before the class is known, so the guard against d being 0 has to sit here.
    const double p = d == 0 ? 0 : roundS(ctx, roundS(ctx, prorate(double(r) * b, n, d)) / 1000);
    const double q =
        d == 0 ? 0
               : roundS(ctx,
                   roundS(ctx, prorate(double(rr) * a.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU), n, d)) / 1000);
    switch (cls) {
    case 3: case 4: case 7: return p;
    case 5: case 8: return roundS(ctx, (b - a.GetAmount(SF_BIBOU_KAGAKU)) * n / 60);
    case 6: return a.UsesKaiteiRate() ? q : p;
    case 9: case 10: return roundS(ctx, r * b / 1000);
    case 12: return BookValue0(a, ctx);
    case 15:
    case 16:
        // As for corporations, a lease of 0 months gives 0 instead of dividing by zero.
        return a.GetInt(SF_LEASE_TSUKISUU) == 0 ? 0 : roundS(ctx, n * b / a.GetInt(SF_LEASE_TSUKISUU));
    // 一括償却資産: a third of the cost in each of the three years from the
    // year of first use (所得税法施行令 第139条 第1項), none before it.
    case 18: return firstUsedAfter(a, ctx) ? 0 : roundS(ctx, a.GetAmount(SF_SYUTOKU_KAGAKU) * 12 / 36);
    case 24: return syougakuCost(a, ctx);
    case 27: return b;
    case 30: return d == 0 ? 0 : roundS(ctx, n * b / d);
    default: return 0;
    }
}

// Ordinary limit (普通償却限度額) of a corporation; false: class not listed.
bool limit63Corporation(const CSisanData &a, const Context &ctx, int cls, double *out)
{
    // Each depreciating class takes the smaller of what may still be written off and what the
    // period computed. With a book value of 100,000, a memorandum value of 1 and a computed
    // 120,000, class 3 gives 99,999. A negative remainder is not caught here; writeTwoAmounts
    // raises it to 0.
    const double bv0 = BookValue0(a, ctx);
    const double excess = a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    const double obs = a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU);
    const double v = bv0 + excess - obs;
    const double a60 = a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU);
    // Includes the increased depreciation (62), so Formula62 has to run between Formula60 and this
    // limit.
    const double dd = a60 + a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU);
    const double memo = a.GetAmount(SF_BIBOU_KAGAKU);
    const double oldFloor = OldRuleFloor(a);
    const double shortfall = a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU);
    const double estimate = a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU);
    switch (cls) {
    case 0: case 21: *out = 0; return true;
    case 3: case 5: *out = std::min(v - memo, dd); return true;
    case 4: *out = std::min(v - oldFloor, dd); return true;
    // The declining classes also take off the shortfall brought forward, as decliningBase does,
    // because limit67Corporation adds that shortfall back to its cap.
    case 6: case 8: *out = std::min(v - memo - shortfall, dd); return true;
    case 7: *out = std::min(v - shortfall - oldFloor, dd); return true;
    case 9: *out = std::min(bv0 + excess - memo, a60); return true;
    case 10: *out = std::min(bv0 + excess - oldFloor, obs + a60); return true;
    case 12: *out = bv0; return true;
    // The obsolescence amount widens the cap here and is not taken off the remaining value, in
    // contrast to classes 3 to 8, where v already has it deducted.
    case 15: *out = std::min(bv0 + excess - estimate, obs + a60); return true;
    case 16: *out = std::min(bv0 + excess - estimate, a60); return true;
    case 18: case 30: *out = std::min(bv0 + excess, a60); return true;
    case 24: *out = syougakuCost(a, ctx); return true;
    case 27: *out = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU); return true;
    default: return false;
    }
}

// Sets the obsolescence part along with the limit, since only some classes carry one; the rest
// keep the 0 assigned below. An unlisted class yields 0 for both, so the caller always has an
// amount to write.
void limit63SoleProprietor(const CSisanData &a, const Context &ctx, int cls, double *part, double *out)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    // The opening value depends on the stored method number, not on the class passed in: methods 1
    // to 8 and 10 start from BookValue1, the others from BookValue0.
    const double w = (method >= 1 && method <= 8) || method == 10 ? BookValue1(a, ctx) : BookValue0(a, ctx);
    const double obs = a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU);
    const double a60 = a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU);
    const double dd = a60 + a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU);
    const double memo = a.GetAmount(SF_BIBOU_KAGAKU);
    const double estimate = a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU);
    *part = 0;
    switch (cls) {
    case 3: case 6: *part = obs; *out = std::min(w - memo - obs, dd); return;
    case 4: case 7: *part = obs; *out = std::min(w - obs - OldRuleFloor(a), dd); return;
    case 5: case 8: *part = obs; *out = std::min(w - memo, a60); return;
    case 9: case 10: case 18: *part = obs; *out = std::min(w, a60); return;
    case 12: *part = obs; *out = w; return;
    case 15: *out = std::min(w - estimate + a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU), obs + a60); return;
    case 16: *out = std::min(w - estimate, a60); return;
    case 24: *out = syougakuCost(a, ctx); return;
    case 27: *out = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU); return;
    case 30: *out = std::min(w, a60); return;
    default: *out = 0; return;
    }
}

bool limit67Corporation(const CSisanData &a, const Context &ctx, int cls, double *out)
{
    const double bv0 = BookValue0(a, ctx);
    const double x = bv0 + a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU);
    const double obs = a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU);
    // The cap is built from the stored ordinary limit (63) plus special depreciation (65), so
    // Formula63 must have run. Only classes that use l57 may also catch up the shortfall brought
    // forward: 100,000 + 20,000 + 5,000 allows 125,000.
    const double l =
        a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU) + a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU);
    const double l57 = l + a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU);
    const double memo = a.GetAmount(SF_BIBOU_KAGAKU);
    const double oldFloor = OldRuleFloor(a);
    const double estimate = a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU);
    switch (cls) {
    case 0: case 21: *out = 0; return true;
    case 3: case 5: case 6: case 8: *out = std::min(x - memo - obs, l57); return true;
    case 4: case 7: *out = std::min(x - oldFloor - obs, l57); return true;
    case 9: *out = std::min(x - memo, l); return true;
    case 10: *out = std::min(x - oldFloor, l); return true;
    case 12: *out = bv0; return true;
    case 15: *out = std::min(x - estimate, l); return true;
    case 16: *out = std::min(x - estimate, l57); return true;
    case 18: *out = std::min(x, l); return true;
    case 24: *out = syougakuCost(a, ctx); return true;
    case 27: *out = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU); return true;
    // Class 30 is capped by the computed amount (60) directly, so special depreciation does not
    // raise its limit.
    case 30: *out = std::min(x, a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU)); return true;
    default: return false;
    }
}

void limit67SoleProprietor(const CSisanData &a, const Context &ctx, int cls, double *part, double *out)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    // The methods that start from BookValue1 are 1 to 5 here, a narrower range than in
    // limit63SoleProprietor, so the opening value cannot be shared between the two.
    const double y = method >= 1 && method <= 5 ? BookValue1(a, ctx) : BookValue0(a, ctx);
    const double obs = a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU);
    const double l =
        a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU) + a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU);
    const double memo = a.GetAmount(SF_BIBOU_KAGAKU);
    const double estimate = a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU);
    *part = 0;
    switch (cls) {
    case 3: case 6: case 8: *part = obs; *out = std::min(y - memo - obs, l); break;
    case 4: case 7: *part = obs; *out = std::min(y - obs - OldRuleFloor(a), l); break;
    case 5: *part = obs; *out = std::min(y - memo, l); break;
    case 9: case 10: *part = obs; *out = std::min(y, l); break;
    case 12: *out = y; break;
    case 15:
        *out = std::min(y - estimate + a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU),
                        l + a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU));
        break;
    case 16: *out = std::min(y - estimate, l); break;
    case 18: *part = obs; *out = std::min(y, a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU)); break;
    case 24: *out = syougakuCost(a, ctx); break;
    case 27: *out = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU); break;
    case 30: *out = std::min(y, a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU)); break;
    default: *out = 0; break;
    }
    // Only the amount is cleared; the obsolescence part chosen above is still returned and stored.
    if (StopsInDisposalYear(a))
        *out = 0;
}

// The amount actually taken is held to the book value without the excess brought forward, which
// the limit (67) does include. With a book value of 100,000, a memorandum value of 1 and a limit
// of 120,000 it takes 99,999, and the gap of 20,001 becomes the shortfall in Formula70. An
// unlisted class leaves *out as the caller set it.
bool amountTaken(const CSisanData &a, const Context &ctx, int cls, double *out)
{
    const double bv0 = BookValue0(a, ctx);
    const double lim = a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    const double obs = a.GetAmount(SF_CHINPUKA_SYOUKYAKUGAKU);
    const double memo = a.GetAmount(SF_BIBOU_KAGAKU);
    const double oldFloor = OldRuleFloor(a);
    switch (cls) {
    case 0: case 21: *out = 0; return true;
    case 3: case 6: *out = std::min(bv0 - memo - obs, lim); return true;
    case 4: case 7: *out = std::min(bv0 - oldFloor - obs, lim); return true;
    case 5: case 8: *out = std::min(a.GetAmount(SF_KISYU_BOKA) - obs - memo, lim); return true;
    case 9: *out = std::min(bv0 - memo, lim); return true;
    case 10: *out = std::min(bv0 - oldFloor, lim); return true;
    case 12: *out = bv0; return true;
    case 15: case 16: *out = std::min(bv0 - a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU), lim); return true;
    case 18: case 30: *out = std::min(bv0, lim); return true;
    // Taken whole in the period that holds its own date, as its limits:
    // one first used after the period's end is the next period's alone.
    case 24: *out = syougakuCost(a, ctx); return true;
    case 27: *out = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU); return true;
    default: return false;
    }
}

// Such an asset is disposed of, yet Formula72 gives it no disposal book value, while Formula79 and
// Formula80 go on closing it like one still held. The three must keep using the same test.
bool soldLumpSum(const CSisanData &a)
{
    return a.GetInt(SF_SYOUKYAKU_HOUHOU) == int(SyoukyakuHouhou::Ikkatsu) &&
           a.GetInt(SF_GENSYOU_RIYUU) == int(GensyouRiyuu::Baikyaku);
}

int assessmentDate(const Context &ctx)
{
    return GetAssessmentDate(ctx.start, ctx.end);
}

// The range check keeps an invalid life away from the ratio lookup. Formula133 stores the
// resulting -1 as the ratio, unless that field is manual.
int zanzonFirst(int life)
{
    return life < kMinTaiyounensuu || life > kMaxTaiyounensuu ? -1 : GetSZeiZanzonRitsuFirstYear(life);
}

int zanzonLater(int life)
{
    return life < kMinTaiyounensuu || life > kMaxTaiyounensuu ? -1 : GetSZeiZanzonRitsuLaterYears(life);
}

// 当年1月1日の評価額: the first year at half a year's wear, later years from
// the previous value, never under 5% of the cost (固定資産評価基準 第3章).
double januaryValue(const CSisanData &a, const Context &ctx)
{
    const int assessment = assessmentDate(ctx);
    const int usable = a.GetInt(SF_KYOUYOU_KANOU_DATE);
    const int life = a.GetInt(SF_SZEI_TAIYOUNENSUU);
    const double first = zanzonFirst(life);
    const double later = zanzonLater(life);
    const double cost = FloorYen(a.GetAmount(SF_SZEI_SYUTOKU_KAGAKU));
    const double deduction = FloorYen(a.GetAmount(SF_KOUJOGAKU_KASAN));
    const double minimum = FloorYen(cost * 5 / 100);
    // Not yet usable on the assessment date, so there is no value at all, which is different from
    // a value of 0.
    if (usable > assessment)
        return CSisanData::kNotEntered;
    // Dates are yyyymmdd integers, so subtracting 9999 steps back to the day after the same date a
    // year earlier: 20240101 - 9999 = 20230102. The first-year ratio therefore covers 2 January
    // 2023 to 1 January 2024, both included.
    if (usable >= assessment - 9999)
        return std::max(FloorYen(cost * first / 1000) - deduction, minimum);
    const double previous = a.GetAmount(SF_ZENNEN_HYOUKAGAKU);
    double m;
    // The not-entered marker is itself a positive number (0.5), so testing for > 0 alone would
    // take it for a real previous value.
    if (previous != CSisanData::kNotEntered && previous > 0) {
        m = FloorYen(previous * later / 1000) - deduction;
    } else {
        // With no previous value the history is rebuilt from the cost: the first-year ratio once,
        // then the later ratio n - 1 times, floored each year. For n = 3 and ratios 900 and 800, a
        // cost of 1,000,000 goes to 900,000, 720,000 and 576,000. The deduction comes off once, at
        // the end.
        const int n = CountYearStarts(usable, assessment);
        if (n == -1)
            return CSisanData::kNotEntered;
        m = FloorYen(cost * first / 1000);
        for (int i = 1; i < n; ++i)
            m = FloorYen(m * later / 1000);
        m -= deduction;
    }
    return m == CSisanData::kNotEntered ? m : std::max(m, minimum);
}

} // namespace

bool Formula59(CSisanData &a, const Context &ctx)
{
    double value;
    // The order of the two tests matters: base() fills value only when it returns true, and for a
    // manual field it is not called at all.
    if (amountIsManual(a, SF_SYOUKYAKU_KISO_KAGAKU) || !base(a, ctx, &value))
        return false;
    return SetAmountIfChanged(a, SF_SYOUKYAKU_KISO_KAGAKU, FloorYenNonNegative(value));
}

bool Formula60(CSisanData &a, const Context &ctx)
{
    if (amountIsManual(a, SF_SANSYUTSU_SYOUKYAKUGAKU))
        return false;
    double value;
    if (ctx.kojin)
        value = amountSoleProprietor(a, ctx);
    else if (!amountCorporation(a, ctx, &value))
        return false;
    // Rounding by the settings comes before the floor; flooring first would leave the configured
    // rounding nothing to act on.
    return SetAmountIfChanged(a, SF_SANSYUTSU_SYOUKYAKUGAKU, FloorYenNonNegative(roundS(ctx, value)));
}

// The ratio is in percent of the computed amount (60): 18 on 100,000 adds 18,000.
bool Formula62(CSisanData &a, const Context &ctx)
{
    if (amountIsManual(a, SF_ZOUKA_SYOUKYAKUGAKU))
        return false;
    return SetAmountIfChanged(a, SF_ZOUKA_SYOUKYAKUGAKU,
                              FloorYenNonNegative(roundS(ctx, a.GetInt(SF_ZOUKA_SYOUKYAKU_RITSU) *
                                                             a.GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU) / 100)));
}

// For a corporation with an unlisted class the part is still refreshed while the amount keeps its
// stored value. Needs the amounts of Formula60 and Formula62.
bool Formula63(CSisanData &a, const Context &ctx)
{
    const int cls = MethodClassOf(a, ctx);
    double part = 0;
    double amount = 0;
    bool listed = true;
    if (ctx.kojin) {
        limit63SoleProprietor(a, ctx, cls, &part, &amount);
    } else {
        part = corporationPart(a, cls);
        listed = limit63Corporation(a, ctx, cls, &amount);
    }
    return writeTwoAmounts(a, SF_FUTSUU_SYOUKYAKU_GENDOGAKU, part, listed, amount);
}

// Takes the limit of Formula63 as input, and its own result feeds Formula68 to Formula70, so it
// belongs between them.
bool Formula67(CSisanData &a, const Context &ctx)
{
    const int cls = MethodClassOf(a, ctx);
    double part = 0;
    double amount = 0;
    bool listed = true;
    if (ctx.kojin) {
        limit67SoleProprietor(a, ctx, cls, &part, &amount);
    } else {
        part = corporationPart(a, cls);
        listed = limit67Corporation(a, ctx, cls, &amount);
    }
    return writeTwoAmounts(a, SF_TOUKI_SYOUKYAKU_GENDOGAKU, part, listed, amount);
}

bool Formula68(CSisanData &a, const Context &ctx)
{
    const int cls = MethodClassOf(a, ctx);
    // In this state the user's own amount is parked in field 96 while the disposal forces 68 to 0.
    // The early return below matters: going on would overwrite 96 with a computed value and lose
    // the user's figure.
    if (a.GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU) == kSetAmountHeldByDisposal) {
        if (StopsInDisposalYear(a)) {
            // Nothing for the year; the held amount stays where it is.
            bool changed = SetPartIfChanged(a, SF_TOUKI_SYOUKYAKUGAKU, FloorYenNonNegative(corporationPart(a, cls)));
            return SetAmountIfChanged(a, SF_TOUKI_SYOUKYAKUGAKU, 0) || changed;
        }
        // The disposal is gone: the amount the user set is back.
        a.SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, 1);
        // The parked amount has to be copied back before the code below stores the newly computed
        // value in 96. With the flag now 1, writeTwoAmounts leaves the restored amount alone.
        a.SetAmount(SF_TOUKI_SYOUKYAKUGAKU, a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU_KEISAN));
    }
    // Preloaded with the last computed amount because amountTaken does not touch value for an
    // unlisted class; its return value can then be ignored.
    double value = a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU_KEISAN);
    amountTaken(a, ctx, cls, &value);
    if (StopsInDisposalYear(a))
        value = 0;
    value = FloorYenNonNegative(value);
    // Field 96 is updated even when 68 was typed by the user, so the computed figure stays
    // available beside the manual one.
    bool changed = SetAmountIfChanged(a, SF_TOUKI_SYOUKYAKUGAKU_KEISAN, value);
    changed = writeTwoAmounts(a, SF_TOUKI_SYOUKYAKUGAKU, corporationPart(a, cls), true, value) || changed;
    return changed;
}

// Mirror image of Formula70: the difference between 68 and 67 goes to one of the two and the other
// floors to 0. Taking 120,000 against a limit of 100,000 gives an excess of 20,000 and no
// shortfall.
bool Formula69(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_TOUKI_SYOUKYAKU_TYOUKAGAKU))
        return false;
    return SetAmountIfChanged(
        a, SF_TOUKI_SYOUKYAKU_TYOUKAGAKU,
        FloorYenNonNegative(a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU) - a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU)));
}

bool Formula70(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_TOUKI_SYOUKYAKU_FUSOKUGAKU))
        return false;
    return SetAmountIfChanged(
        a, SF_TOUKI_SYOUKYAKU_FUSOKUGAKU,
        FloorYenNonNegative(a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU) - a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU)));
}

// While the asset is held, earlier excess is allowed only as far as this period's shortfall has
// room: 30,000 brought forward against a shortfall of 20,000 allows 20,000. On disposal all of it,
// including this period's excess, is released at once.
bool Formula71(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_TOUKI_SONKIN_NINYOUGAKU))
        return false;
    const double value =
        IsDisposed(a)
            ? a.GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU) + a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU)
            : std::min(a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU), a.GetAmount(SF_TOUKI_SYOUKYAKU_FUSOKUGAKU));
    return SetAmountIfChanged(a, SF_TOUKI_SONKIN_NINYOUGAKU, FloorYenNonNegative(value));
}

bool Formula72(CSisanData &a, const Context &ctx)
{
    if (amountIsManual(a, SF_SYOBUN_BOKA))
        return false;
    // A sole proprietor's book value falls by the limit (67), a corporation's by the amount
    // actually taken (68). Formula79 makes the same distinction, so change both together.
    double value = ctx.kojin ? BookValue1(a, ctx) - a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU)
                             : BookValue0(a, ctx) - a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    if (soldLumpSum(a))
        value = 0;
    return SetAmountIfChanged(a, SF_SYOBUN_BOKA, FloorYenNonNegative(value));
}

bool Formula74(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_JOBAIKYAKU_SONEKI))
        return false;
    // A sale below the book value is a loss: the one amount that may be negative.
    const double value =
        IsDisposed(a) ? FloorYen(a.GetAmount(SF_BAIKYAKU_KINGAKU) - a.GetAmount(SF_SYOBUN_BOKA)) : 0;
    return SetAmountIfChanged(a, SF_JOBAIKYAKU_SONEKI, value);
}

bool Formula75(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_YOKUKI_KURIKOSI_TYOUKAGAKU))
        return false;
    // Excess of this period plus excess brought forward, less what Formula71 allowed: 0 + 30,000 -
    // 20,000 carries 10,000. A disposed asset carries nothing, Formula71 having released it all.
    const double value = IsDisposed(a) ? 0
                                       : a.GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU) +
                                             a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU) -
                                             a.GetAmount(SF_TOUKI_SONKIN_NINYOUGAKU);
    return SetAmountIfChanged(a, SF_YOKUKI_KURIKOSI_TYOUKAGAKU, FloorYenNonNegative(value));
}

bool Formula76(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU))
        return false;
    // What remains of the shortfall can be carried only up to special depreciation plus the
    // shortfall brought forward. With a shortfall of 50,000, 10,000 allowed, 30,000 special and
    // 5,000 brought forward, the result is min(40,000, 35,000) = 35,000.
    const double value =
        IsDisposed(a)
            ? 0
            : std::min(a.GetAmount(SF_TOUKI_SYOUKYAKU_FUSOKUGAKU) - a.GetAmount(SF_TOUKI_SONKIN_NINYOUGAKU),
                       a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU) +
                           a.GetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU));
    return SetAmountIfChanged(a, SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU, FloorYenNonNegative(value));
}

bool Formula77(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_TOUKI_KIRISUTE_FUSOKUGAKU))
        return false;
    const double carried = a.GetAmount(SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU);
    const double special = a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU);
    // Whatever exceeds this period's special depreciation lapses: 35,000 carried against 30,000
    // special drops 5,000, and Formula78 passes on the remaining 30,000. An old shortfall thus
    // never travels on beyond that amount.
    const double value = IsDisposed(a) || carried < special ? 0 : carried - special;
    return SetAmountIfChanged(a, SF_TOUKI_KIRISUTE_FUSOKUGAKU, FloorYenNonNegative(value));
}

bool Formula78(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_YOKUKI_KURIKOSI_FUSOKUGAKU))
        return false;
    const double value = IsDisposed(a) ? 0
                                       : a.GetAmount(SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU) -
                                             a.GetAmount(SF_TOUKI_KIRISUTE_FUSOKUGAKU);
    return SetAmountIfChanged(a, SF_YOKUKI_KURIKOSI_FUSOKUGAKU, FloorYenNonNegative(value));
}

bool Formula79(CSisanData &a, const Context &ctx)
{
    if (amountIsManual(a, SF_KIMATSU_BOKA))
        return false;
    double value;
    // Three outcomes: an asset still held, or a lump-sum asset sold, closes at its running
    // balance; a disposal for the Yuushi reason closes at the amount in 73; any other disposal
    // closes at 0.
    if (!IsDisposed(a) || soldLumpSum(a))
        value = ctx.kojin ? BookValue1(a, ctx) - a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU)
                          : BookValue0(a, ctx) - a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    else if (a.GetInt(SF_GENSYOU_RIYUU) == int(GensyouRiyuu::Yuushi))
        value = a.GetAmount(SF_BAIKYAKU_KINGAKU);
    else
        value = 0;
    return SetAmountIfChanged(a, SF_KIMATSU_BOKA, FloorYenNonNegative(value));
}

bool Formula80(CSisanData &a, const Context &)
{
    if (amountIsManual(a, SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU))
        return false;
    // A disposed asset's closing value may already be 0, so the accumulated total is measured
    // against the disposal book value instead: a cost of 1,000,000 with 400,000 left gives
    // 600,000. Both Formula72 and Formula79 must have run.
    const double closing =
        IsDisposed(a) && !soldLumpSum(a) ? a.GetAmount(SF_SYOBUN_BOKA) : a.GetAmount(SF_KIMATSU_BOKA);
    return SetAmountIfChanged(a, SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU,
                              FloorYen(a.GetAmount(SF_SYUTOKU_KAGAKU) - closing));
}

bool Formula133(CSisanData &a, const Context &ctx)
{
    const int assessment = assessmentDate(ctx);
    const int usable = a.GetInt(SF_KYOUYOU_KANOU_DATE);
    const int life = a.GetInt(SF_SZEI_TAIYOUNENSUU);
    // Uses the same one-year window as januaryValue, so the ratio shown matches the one applied
    // there. Any date outside it, including a later one, shows the later-years ratio.
    const int ratio = usable >= assessment - 9999 && usable <= assessment ? zanzonFirst(life) : zanzonLater(life);
    return amountIsManual(a, SF_SZEI_ZANZON_RITSU) ? false : SetIntIfChanged(a, SF_SZEI_ZANZON_RITSU, ratio);
}

bool Formula132(CSisanData &a, const Context &ctx)
{
    const double value = januaryValue(a, ctx);
    // The not-entered marker is stored like any other result, which clears an earlier value when
    // the asset no longer has one.
    return amountIsManual(a, SF_TOUNEN_HYOUKAGAKU) ? false : SetAmountIfChanged(a, SF_TOUNEN_HYOUKAGAKU, value);
}

bool Formula136(CSisanData &a, const Context &)
{
    const double january = a.GetAmount(SF_TOUNEN_HYOUKAGAKU);
    const int numerator = a.GetInt(SF_TOKUREI_BUNSI);
    const int denominator = a.GetInt(SF_TOKUREI_BUNBO);
    double value = january;
    // No January value gives no value after the special rule either.
    if (numerator > 0 && denominator > 0 && january != CSisanData::kNotEntered)
        value = FloorYen(january * numerator / denominator);
    return amountIsManual(a, SF_TOKUREI_HYOUKAGAKU) ? false : SetAmountIfChanged(a, SF_TOKUREI_HYOUKAGAKU, value);
}

} // namespace SisanEngine

namespace {

// Rows loaded in an older format get their evaluation from the formulas.
const bool kTaxRepairInstalled = [] {
    // Registered while this unit's static objects are initialised, and run later for each asset
    // handed to it. The context is made inside the callback, so it is fresh on each call and not
    // fixed at start-up.
    CSisanDataList::SetTaxEvaluationRecalc([](CSisanData &asset) {
        const SisanEngine::Context ctx = SisanEngine::MakeContext(nullptr, nullptr);
        SisanEngine::Formula132(asset, ctx);
        SisanEngine::Formula133(asset, ctx);
        // Has to come after Formula132, whose stored January value it reads.
        SisanEngine::Formula136(asset, ctx);
    });
    return true;
}();

} // namespace
