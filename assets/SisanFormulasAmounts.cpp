// SPDX-License-Identifier: GPL-3.0-or-later
// Formulas of the depreciation of one period: base, computed amount,
// ordinary limit, limit of the period, amount taken, excess and shortfall
// carried forward, disposal values and closing values, for corporations
// (法人税法施行令 第48条・第48条の2・第58条 etc.) and sole proprietors (所得税法
// 施行令 第120条・第120条の2), and the January-1 evaluation of the
// depreciable-asset tax (地方税法 第341条, 固定資産評価基準).
//
// Rounding: products are rounded by the basic settings' rounding (S) where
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
#include "assets/SyoukyakuRitsu.h"

namespace SisanEngine {

namespace {

bool isManual(const CSisanData &a, int field)
{
    return a.GetFieldFlag(field) != 0;
}

double S(const Context &ctx, double x)
{
    return RoundSyoukyakugaku(ctx, x);
}

// The small-amount asset's cost in the period it was put to use.
double syougakuCost(const CSisanData &a, const Context &ctx)
{
    const int date = OwnDate(a, ctx);
    return date == -1 || date >= ctx.start ? a.GetAmount(7) : 0;
}

// The 陳腐化償却額 part of 63, 67 and 68 for a corporation: the classes of
// the depreciating methods 1 to 6.
double corporationPart(const CSisanData &a, int cls)
{
    return cls >= 3 && cls <= 20 ? a.GetAmount(58) : 0;
}

bool writeTwoAmounts(CSisanData &a, int field, double part, bool hasAmount, double amount)
{
    bool changed = SetPartIfChanged(a, field, FloorYenNonNegative(part));
    if (hasAmount && !isManual(a, field))
        changed = SetAmountIfChanged(a, field, FloorYenNonNegative(amount)) || changed;
    return changed;
}

bool base(const CSisanData &a, const Context &ctx, double *out)
{
    const int cls = MethodClassOf(a, ctx);
    const double cost = a.GetAmount(7);
    const double bv0 = BookValue0(a, ctx);
    const double decliningBase = bv0 - a.GetAmount(58) + a.GetAmount(56) - a.GetAmount(57);
    switch (cls) {
    case 0: *out = 0; return true;
    case 3: case 18: case 30: *out = cost; return true;
    case 4: case 10: *out = cost - a.GetAmount(50); return true;
    case 5: case 8: *out = a.GetAmount(52); return true;
    case 6: case 7: *out = ctx.kojin ? BookValue1(a, ctx) : decliningBase; return true;
    case 9: *out = cost - a.GetAmount(53); return true;
    case 12: case 27: *out = ctx.kojin ? BookValue1(a, ctx) : bv0; return true;
    case 15: case 16: *out = cost - a.GetAmount(54); return true;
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
    return d == 0 ? 0 : x * n / (double(d) * 1000);
}

bool amountCorporation(const CSisanData &a, const Context &ctx, double *out)
{
    const int cls = MethodClassOf(a, ctx);
    const int n = a.GetInt(27);
    const int d = a.GetInt(28);
    const double b = a.GetAmount(59);
    const bool shortPeriod = ctx.months < 12;
    const int r = shortPeriod ? a.GetInt(26) : a.GetInt(19);
    const int rr = shortPeriod ? a.GetInt(26) : a.GetInt(21);
    switch (cls) {
    case 0: case 21: *out = 0; return true;
    case 3: case 4: *out = S(ctx, prorateThousandths(S(ctx, r * b), n, d)); return true;
    case 5: case 8: *out = S(ctx, (b - a.GetAmount(53)) * n / 60); return true;
    case 6: {
        // 法人税法施行令 第48条の2: the revised rate on the revised cost once
        // the rate on the book value falls under the guarantee amount.
        const double x = a.UsesKaiteiRate() ? S(ctx, prorate(double(rr) * a.GetAmount(20), n, d))
                                            : S(ctx, prorate(double(r) * b, n, d));
        *out = S(ctx, x / 1000);
        return true;
    }
    case 7: {
        double v = S(ctx, prorateThousandths(S(ctx, r * b), n, d));
        if (a.GetInt(25) > 100)
            v = S(ctx, v * ctx.months / 12);
        *out = v;
        return true;
    }
    case 9: case 10: *out = S(ctx, S(ctx, r * b) / 1000); return true;
    case 12: *out = BookValue0(a, ctx); return true;
    case 15: case 16: *out = a.GetInt(17) == 0 ? 0 : S(ctx, n * b / a.GetInt(17)); return true;
    case 18: *out = S(ctx, a.GetAmount(7) * ctx.months / 36); return true;
    case 24: *out = syougakuCost(a, ctx); return true;
    case 27: *out = b; return true;
    case 30: *out = prorate(b, n, d); return true;
    default: return false;
    }
}

double amountSoleProprietor(const CSisanData &a, const Context &ctx)
{
    if (StopsInDisposalYear(a))
        return 0;
    const int cls = MethodClassOf(a, ctx);
    const int n = a.GetInt(27);
    const int d = a.GetInt(28);
    const double b = a.GetAmount(59);
    const int r = a.GetInt(19);
    const int rr = a.GetInt(21);
    const double p = d == 0 ? 0 : S(ctx, S(ctx, prorate(double(r) * b, n, d)) / 1000);
    const double q = d == 0 ? 0 : S(ctx, S(ctx, prorate(double(rr) * a.GetAmount(20), n, d)) / 1000);
    switch (cls) {
    case 3: case 4: case 7: return p;
    case 5: case 8: return S(ctx, (b - a.GetAmount(53)) * n / 60);
    case 6: return a.UsesKaiteiRate() ? q : p;
    case 9: case 10: return S(ctx, r * b / 1000);
    case 12: return BookValue0(a, ctx);
    case 15: case 16: return a.GetInt(17) == 0 ? 0 : S(ctx, n * b / a.GetInt(17));
    case 18: return S(ctx, a.GetAmount(7) * 12 / 36);
    case 24: return syougakuCost(a, ctx);
    case 27: return b;
    case 30: return d == 0 ? 0 : S(ctx, n * b / d);
    default: return 0;
    }
}

// Ordinary limit (普通償却限度額) of a corporation; false: class not listed.
bool limit63Corporation(const CSisanData &a, const Context &ctx, int cls, double *out)
{
    const double bv0 = BookValue0(a, ctx);
    const double excess = a.GetAmount(56);
    const double obs = a.GetAmount(58);
    const double v = bv0 + excess - obs;
    const double a60 = a.GetAmount(60);
    const double dd = a60 + a.GetAmount(62);
    const double memo = a.GetAmount(53);
    const double floorValue = a.GetAmount(52);
    const double shortfall = a.GetAmount(57);
    const double estimate = a.GetAmount(54);
    switch (cls) {
    case 0: case 21: *out = 0; return true;
    case 3: case 5: *out = std::min(v - memo, dd); return true;
    case 4: *out = std::min(v - floorValue, dd); return true;
    case 6: case 8: *out = std::min(v - memo - shortfall, dd); return true;
    case 7: *out = std::min(v - shortfall - floorValue, dd); return true;
    case 9: *out = std::min(bv0 + excess - memo, a60); return true;
    case 10: *out = std::min(bv0 + excess - floorValue, obs + a60); return true;
    case 12: *out = bv0; return true;
    case 15: *out = std::min(bv0 + excess - estimate, obs + a60); return true;
    case 16: *out = std::min(bv0 + excess - estimate, a60); return true;
    case 18: case 30: *out = std::min(bv0 + excess, a60); return true;
    case 24: *out = syougakuCost(a, ctx); return true;
    case 27: *out = a.GetAmount(59); return true;
    default: return false;
    }
}

void limit63SoleProprietor(const CSisanData &a, const Context &ctx, int cls, double *part, double *out)
{
    const int method = a.GetInt(13);
    const double w = (method >= 1 && method <= 8) || method == 10 ? BookValue1(a, ctx) : BookValue0(a, ctx);
    const double obs = a.GetAmount(58);
    const double a60 = a.GetAmount(60);
    const double dd = a60 + a.GetAmount(62);
    const double memo = a.GetAmount(53);
    const double estimate = a.GetAmount(54);
    *part = 0;
    switch (cls) {
    case 3: case 6: *part = obs; *out = std::min(w - memo - obs, dd); return;
    case 4: case 7: *part = obs; *out = std::min(w - obs - a.GetAmount(52), dd); return;
    case 5: case 8: *part = obs; *out = std::min(w - memo, a60); return;
    case 9: case 10: case 18: *part = obs; *out = std::min(w, a60); return;
    case 12: *part = obs; *out = w; return;
    case 15: *out = std::min(w - estimate + a.GetAmount(56), obs + a60); return;
    case 16: *out = std::min(w - estimate, a60); return;
    case 24: *out = syougakuCost(a, ctx); return;
    case 27: *out = a.GetAmount(59); return;
    case 30: *out = std::min(w, a60); return;
    default: *out = 0; return;
    }
}

bool limit67Corporation(const CSisanData &a, const Context &ctx, int cls, double *out)
{
    const double bv0 = BookValue0(a, ctx);
    const double x = bv0 + a.GetAmount(56);
    const double obs = a.GetAmount(58);
    const double l = a.GetAmount(63) + a.GetAmount(65);
    const double l57 = l + a.GetAmount(57);
    const double memo = a.GetAmount(53);
    const double floorValue = a.GetAmount(52);
    const double estimate = a.GetAmount(54);
    switch (cls) {
    case 0: case 21: *out = 0; return true;
    case 3: case 5: case 6: case 8: *out = std::min(x - memo - obs, l57); return true;
    case 4: case 7: *out = std::min(x - floorValue - obs, l57); return true;
    case 9: *out = std::min(x - memo, l); return true;
    case 10: *out = std::min(x - floorValue, l); return true;
    case 12: *out = bv0; return true;
    case 15: *out = std::min(x - estimate, l); return true;
    case 16: *out = std::min(x - estimate, l57); return true;
    case 18: *out = std::min(x, l); return true;
    case 24: *out = syougakuCost(a, ctx); return true;
    case 27: *out = a.GetAmount(59); return true;
    case 30: *out = std::min(x, a.GetAmount(60)); return true;
    default: return false;
    }
}

void limit67SoleProprietor(const CSisanData &a, const Context &ctx, int cls, double *part, double *out)
{
    const int method = a.GetInt(13);
    const double y = method >= 1 && method <= 5 ? BookValue1(a, ctx) : BookValue0(a, ctx);
    const double obs = a.GetAmount(58);
    const double l = a.GetAmount(63) + a.GetAmount(65);
    const double memo = a.GetAmount(53);
    const double estimate = a.GetAmount(54);
    *part = 0;
    switch (cls) {
    case 3: case 6: case 8: *part = obs; *out = std::min(y - memo - obs, l); break;
    case 4: case 7: *part = obs; *out = std::min(y - obs - a.GetAmount(52), l); break;
    case 5: *part = obs; *out = std::min(y - memo, l); break;
    case 9: case 10: *part = obs; *out = std::min(y, l); break;
    case 12: *out = y; break;
    case 15: *out = std::min(y - estimate + a.GetAmount(56), l + a.GetAmount(57)); break;
    case 16: *out = std::min(y - estimate, l); break;
    case 18: *part = obs; *out = std::min(y, a.GetAmount(60)); break;
    case 24: *out = syougakuCost(a, ctx); break;
    case 27: *out = a.GetAmount(59); break;
    case 30: *out = std::min(y, a.GetAmount(63)); break;
    default: *out = 0; break;
    }
    if (StopsInDisposalYear(a))
        *out = 0;
}

bool amountTaken(const CSisanData &a, const Context &ctx, int cls, double *out)
{
    const double bv0 = BookValue0(a, ctx);
    const double lim = a.GetAmount(67);
    const double obs = a.GetAmount(58);
    const double memo = a.GetAmount(53);
    const double floorValue = a.GetAmount(52);
    switch (cls) {
    case 0: case 21: *out = 0; return true;
    case 3: case 6: *out = std::min(bv0 - memo - obs, lim); return true;
    case 4: case 7: *out = std::min(bv0 - floorValue - obs, lim); return true;
    case 5: case 8: *out = std::min(a.GetAmount(55) - obs - memo, lim); return true;
    case 9: *out = std::min(bv0 - memo, lim); return true;
    case 10: *out = std::min(bv0 - floorValue, lim); return true;
    case 12: *out = bv0; return true;
    case 15: case 16: *out = std::min(bv0 - a.GetAmount(54), lim); return true;
    case 18: case 30: *out = std::min(bv0, lim); return true;
    case 24: {
        const int date = OwnDate(a, ctx);
        *out = date != -1 && date < ctx.start ? 0 : a.GetAmount(7);
        return true;
    }
    case 27: *out = a.GetAmount(59); return true;
    default: return false;
    }
}

bool soldLumpSum(const CSisanData &a)
{
    return a.GetInt(13) == int(SyoukyakuHouhou::Ikkatsu) && a.GetInt(36) == int(GensyouRiyuu::Baikyaku);
}

int assessmentDate(const Context &ctx)
{
    return GetAssessmentDate(ctx.start, ctx.end);
}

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
    const int usable = a.GetInt(120);
    const int life = a.GetInt(125);
    const double first = zanzonFirst(life);
    const double later = zanzonLater(life);
    const double cost = FloorYen(a.GetAmount(123));
    const double deduction = FloorYen(a.GetAmount(131));
    const double minimum = FloorYen(cost * 5 / 100);
    if (usable > assessment)
        return CSisanData::kNotEntered;
    if (usable >= assessment - 9999)
        return std::max(FloorYen(cost * first / 1000) - deduction, minimum);
    const double previous = a.GetAmount(130);
    double m;
    if (previous != CSisanData::kNotEntered && previous > 0) {
        m = FloorYen(previous * later / 1000) - deduction;
    } else {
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

double BookValue0(const CSisanData &a, const Context &ctx)
{
    return InPeriod(a.GetInt(4), ctx) ? a.GetAmount(7) : a.GetAmount(55);
}

double BookValue1(const CSisanData &a, const Context &ctx)
{
    if (InPeriod(a.GetInt(4), ctx))
        return a.GetAmount(55) != 0 ? a.GetAmount(55) : a.GetAmount(7);
    return a.GetAmount(55);
}

bool IsDisposed(const CSisanData &a)
{
    return a.GetInt(36) != 0;
}

bool StopsInDisposalYear(const CSisanData &a)
{
    return IsDisposed(a) && a.GetInt(94) == 0;
}

bool Formula59(CSisanData &a, const Context &ctx)
{
    double value;
    if (isManual(a, 59) || !base(a, ctx, &value))
        return false;
    return SetAmountIfChanged(a, 59, FloorYenNonNegative(value));
}

bool Formula60(CSisanData &a, const Context &ctx)
{
    if (isManual(a, 60))
        return false;
    double value;
    if (ctx.kojin)
        value = amountSoleProprietor(a, ctx);
    else if (!amountCorporation(a, ctx, &value))
        return false;
    return SetAmountIfChanged(a, 60, FloorYenNonNegative(S(ctx, value)));
}

bool Formula62(CSisanData &a, const Context &ctx)
{
    if (isManual(a, 62))
        return false;
    return SetAmountIfChanged(a, 62, FloorYenNonNegative(S(ctx, a.GetInt(61) * a.GetAmount(60) / 100)));
}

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
    return writeTwoAmounts(a, 63, part, listed, amount);
}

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
    return writeTwoAmounts(a, 67, part, listed, amount);
}

bool Formula68(CSisanData &a, const Context &ctx)
{
    const int cls = MethodClassOf(a, ctx);
    double value = a.GetAmount(96);
    amountTaken(a, ctx, cls, &value);
    if (StopsInDisposalYear(a))
        value = 0;
    value = FloorYenNonNegative(value);
    bool changed = SetAmountIfChanged(a, 96, value);
    changed = writeTwoAmounts(a, 68, corporationPart(a, cls), true, value) || changed;
    return changed;
}

bool Formula69(CSisanData &a, const Context &)
{
    if (isManual(a, 69))
        return false;
    return SetAmountIfChanged(a, 69, FloorYenNonNegative(a.GetAmount(68) - a.GetAmount(67)));
}

bool Formula70(CSisanData &a, const Context &)
{
    if (isManual(a, 70))
        return false;
    return SetAmountIfChanged(a, 70, FloorYenNonNegative(a.GetAmount(67) - a.GetAmount(68)));
}

bool Formula71(CSisanData &a, const Context &)
{
    if (isManual(a, 71))
        return false;
    const double value = IsDisposed(a) ? a.GetAmount(69) + a.GetAmount(56)
                                       : std::min(a.GetAmount(56), a.GetAmount(70));
    return SetAmountIfChanged(a, 71, FloorYenNonNegative(value));
}

bool Formula72(CSisanData &a, const Context &ctx)
{
    if (isManual(a, 72))
        return false;
    double value = ctx.kojin ? BookValue1(a, ctx) - a.GetAmount(67) : BookValue0(a, ctx) - a.GetAmount(68);
    if (soldLumpSum(a))
        value = 0;
    return SetAmountIfChanged(a, 72, FloorYenNonNegative(value));
}

bool Formula74(CSisanData &a, const Context &)
{
    if (isManual(a, 74))
        return false;
    // A sale below the book value is a loss: the one amount that may be negative.
    const double value = IsDisposed(a) ? FloorYen(a.GetAmount(73) - a.GetAmount(72)) : 0;
    return SetAmountIfChanged(a, 74, value);
}

bool Formula75(CSisanData &a, const Context &)
{
    if (isManual(a, 75))
        return false;
    const double value = IsDisposed(a) ? 0 : a.GetAmount(69) + a.GetAmount(56) - a.GetAmount(71);
    return SetAmountIfChanged(a, 75, FloorYenNonNegative(value));
}

bool Formula76(CSisanData &a, const Context &)
{
    if (isManual(a, 76))
        return false;
    const double value = IsDisposed(a) ? 0
                                       : std::min(a.GetAmount(70) - a.GetAmount(71),
                                                  a.GetAmount(65) + a.GetAmount(57));
    return SetAmountIfChanged(a, 76, FloorYenNonNegative(value));
}

bool Formula77(CSisanData &a, const Context &)
{
    if (isManual(a, 77))
        return false;
    const double carried = a.GetAmount(76);
    const double special = a.GetAmount(65);
    const double value = IsDisposed(a) || carried < special ? 0 : carried - special;
    return SetAmountIfChanged(a, 77, FloorYenNonNegative(value));
}

bool Formula78(CSisanData &a, const Context &)
{
    if (isManual(a, 78))
        return false;
    const double value = IsDisposed(a) ? 0 : a.GetAmount(76) - a.GetAmount(77);
    return SetAmountIfChanged(a, 78, FloorYenNonNegative(value));
}

bool Formula79(CSisanData &a, const Context &ctx)
{
    if (isManual(a, 79))
        return false;
    double value;
    if (!IsDisposed(a) || soldLumpSum(a))
        value = ctx.kojin ? BookValue1(a, ctx) - a.GetAmount(67) : BookValue0(a, ctx) - a.GetAmount(68);
    else if (a.GetInt(36) == int(GensyouRiyuu::Yuushi))
        value = a.GetAmount(73);
    else
        value = 0;
    return SetAmountIfChanged(a, 79, FloorYenNonNegative(value));
}

bool Formula80(CSisanData &a, const Context &)
{
    if (isManual(a, 80))
        return false;
    const double closing = IsDisposed(a) && !soldLumpSum(a) ? a.GetAmount(72) : a.GetAmount(79);
    return SetAmountIfChanged(a, 80, FloorYen(a.GetAmount(7) - closing));
}

bool Formula133(CSisanData &a, const Context &ctx)
{
    const int assessment = assessmentDate(ctx);
    const int usable = a.GetInt(120);
    const int life = a.GetInt(125);
    const int ratio = usable >= assessment - 9999 && usable <= assessment ? zanzonFirst(life) : zanzonLater(life);
    return isManual(a, 133) ? false : SetIntIfChanged(a, 133, ratio);
}

bool Formula132(CSisanData &a, const Context &ctx)
{
    const double value = januaryValue(a, ctx);
    return isManual(a, 132) ? false : SetAmountIfChanged(a, 132, value);
}

bool Formula136(CSisanData &a, const Context &)
{
    const double january = a.GetAmount(132);
    const int numerator = a.GetInt(134);
    const int denominator = a.GetInt(135);
    double value = january;
    // No January value gives no value after the special rule either.
    if (numerator > 0 && denominator > 0 && january != CSisanData::kNotEntered)
        value = FloorYen(january * numerator / denominator);
    return isManual(a, 136) ? false : SetAmountIfChanged(a, 136, value);
}

} // namespace SisanEngine

namespace {

// Rows loaded in an older format get their evaluation from the formulas.
const bool kTaxRepairInstalled = [] {
    CSisanDataList::SetTaxEvaluationRecalc([](CSisanData &asset) {
        const SisanEngine::Context ctx = SisanEngine::MakeContext(nullptr, nullptr);
        SisanEngine::Formula132(asset, ctx);
        SisanEngine::Formula133(asset, ctx);
        SisanEngine::Formula136(asset, ctx);
    });
    return true;
}();

} // namespace
