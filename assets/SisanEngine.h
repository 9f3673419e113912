// SPDX-License-Identifier: GPL-3.0-or-later
// Inside of the depreciation engine: the state every formula reads (the
// open company's fiscal period, entity kind and basic settings, the account
// attributes and useful-life tables passed in), the field formulas by
// number, and the statutory roundings they share. Only the engine's own
// sources include this header; callers use the members of CSisanData and
// CSisanDataList.
//
// Rounding points, each a named function below: FloorYen (amounts are whole
// yen, fractions dropped), FloorYenNonNegative (the stored amounts that may
// not go below 0), RoundSyoukyakugaku / RoundZanzonkagaku of the basic
// settings (切り捨て, 切り上げ or 四捨五入 of depreciation amounts and of
// residual values), and CeilRateThousandths (a short period's prorated rate,
// 減価償却資産の耐用年数等に関する省令 第4条第2項: rounded up to the thousandth).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include "assets/AssetEnums.h"
#include "assets/SisanData.h"

class CBaseSettingData;
class CKamokuAttributeData;
class CKamokuAttributeList;
class CTaiyounensuuData;

// The open company's basic settings, as the session holds them.
const CBaseSettingData &SisanEngineBaseSetting();

// Whether an account code exists in the open company's account master (the
// check code -10060). Until the account master installs its lookup the
// check is not made.
using SisanAccountLookup = std::function<bool(int accountCode)>;
void SetSisanAccountLookup(SisanAccountLookup lookup);

namespace SisanEngine {

struct Context {
    int start = -1; // fiscal period of the open company, yyyymmdd
    int end = -1;
    bool kojin = false;         // sole proprietor
    int months = 12;            // Kaikeikikan of the basic settings
    const CBaseSettingData *settings = nullptr;
    CKamokuAttributeList *attributes = nullptr;
    CTaiyounensuuData *lifeData = nullptr;
    // While the whole list is recalculated: the 取得価額 of the list's
    // 少額特例 assets of the period (SyougakuCounts), without the asset in
    // hand.
    const double *syougakuOthers = nullptr;
    // While a range of fields is recalculated: the asset's method class,
    // valid until a formula changes the record. (A flag of its own: an
    // asset without a method has a negative class.)
    bool cacheClass = false;
    mutable bool classKnown = false;
    mutable int cachedClass = 0;
};

// The asset's method class, from the context's cache when it holds one.
inline int MethodClassOf(const CSisanData &a, const Context &ctx)
{
    if (!ctx.cacheClass)
        return a.GetMethodClass();
    if (!ctx.classKnown) {
        ctx.cachedClass = a.GetMethodClass();
        ctx.classKnown = true;
    }
    return ctx.cachedClass;
}

// Reads the open company's period, entity kind and settings now.
Context MakeContext(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData);

using Formula = bool (*)(CSisanData &, const Context &);
// The formula of a field (interim variant while the asset's interim flag
// is set); null for a field without one.
Formula GetFormula(const CSisanData &asset, int field);
// Runs the formula of a field; false when it has none or nothing changed.
bool RunFormula(CSisanData &asset, int field, const Context &ctx);
// The step after 償却基礎価額 for 定率法 in a short period.
void RunFollowUpAfterBase(CSisanData &asset, const Context &ctx);

// Recalculates the asset after a change of each field from first to last
// in turn, as RecalcAfterChange would one call after another, but without
// rerunning a formula on a record that has not changed since it last ran
// (every formula is a function of the record alone and gives the same
// values again).
bool RecalcRange(CSisanData &asset, int first, int last, const Context &ctx);

// ---- Roundings ----
inline double FloorYen(double amount)
{
    return std::floor(amount);
}
inline double FloorYenNonNegative(double amount)
{
    const double y = std::floor(amount);
    return y < 0 ? 0.0 : y;
}
double RoundSyoukyakugaku(const Context &ctx, double amount); // S()
double RoundZanzonkagaku(const Context &ctx, double amount);  // Z()
// (months x rate + 11) / 12 in whole thousandths.
inline int CeilRateThousandths(int months, int rate)
{
    return (months * rate + 11) / 12;
}

// ---- Shared terms ----
inline bool InPeriod(int date, const Context &ctx)
{
    return date != -1 && date >= ctx.start && date <= ctx.end;
}
inline bool IsOldRules(int methodClass)
{
    return methodClass % 3 != 0;
}
// (The shared terms below are inline: every formula of a pass reads some.)
// BV0
inline double BookValue0(const CSisanData &a, const Context &ctx)
{
    return InPeriod(a.GetInt(SF_SYUTOKU_DATE), ctx) ? a.GetAmount(SF_SYUTOKU_KAGAKU) : a.GetAmount(SF_KISYU_BOKA);
}
// BV1
inline double BookValue1(const CSisanData &a, const Context &ctx)
{
    if (InPeriod(a.GetInt(SF_SYUTOKU_DATE), ctx))
        return a.GetAmount(SF_KISYU_BOKA) != 0 ? a.GetAmount(SF_KISYU_BOKA) : a.GetAmount(SF_SYUTOKU_KAGAKU);
    return a.GetAmount(SF_KISYU_BOKA);
}
// The book value an old-rule asset depreciates down to before the limit
// year: its 5% limit (償却可能限度残存価額), but never under its memo value
// (備忘価額), whatever residual rates were typed (法人税法施行令 第61条).
inline double OldRuleFloor(const CSisanData &a)
{
    return std::max(a.GetAmount(SF_GENDO_ZANZON_KAGAKU), a.GetAmount(SF_BIBOU_KAGAKU));
}
inline bool IsDisposed(const CSisanData &a)
{
    return a.GetInt(SF_GENSYOU_RIYUU) != 0;
}
// Disposed without depreciation in the disposal year (field 94 off).
inline bool StopsInDisposalYear(const CSisanData &a)
{
    return IsDisposed(a) && a.GetInt(SF_GENSYOU_NENDO_SYOUKYAKU) == 0;
}
// The manual flag of 当期償却額 of a record disposed of without depreciation
// in the year whose amount the user had set: the year takes 0 while
// SF_TOUKI_SYOUKYAKUGAKU_KEISAN keeps the set amount, which comes back
// (flag 1) when the disposal is cancelled.
constexpr int kSetAmountHeldByDisposal = 2;
// The months of use (当期償却月数) of 定額法, 定率法, 繰延（均等償却） and
// リース期間定額法 in the period start..end (yyyymmdd): from 供用年月日 (a
// lease from 取得年月日), or the start for an asset of an earlier period, to
// the disposal date or the end; 0 for every other method. The months are
// counted by the calendar and a part of a month is a whole one (法人税法施行令
// 第59条第2項): a month from the 31st of May ends on 30 June, the month having
// no 31st (民法 第143条第2項), so May 31 to September 30 is four months. The
// year and the six months of an interim return both count this way.
int MonthsOfUse(const CSisanData &a, int start, int end);
const CKamokuAttributeData *KindAttributes(const CSisanData &a, const Context &ctx);
int LegalLifeOfCodes(const CSisanData &a, const Context &ctx);
// The used-asset life (耐用年数省令 第3条, 簡便法) from the legal life and
// fields 84 to 87; the legal life itself for a new asset.
int EstimateUsedLife(const CSisanData &a, int legalLife);
double SyougakuOthersInList(const CSisanData &a, const Context &ctx);
// A 少額特例 asset of the period: its own date lies within it (the
// allowance is the period's that holds the day of first use).
bool SyougakuCounts(const CSisanData &a, const Context &ctx);

// Writers that report a change of the stored value (the first two inline:
// every formula ends in one).
inline bool SetIntIfChanged(CSisanData &a, int field, int value)
{
    if (a.GetInt(field) == value)
        return false;
    a.SetInt(field, value);
    return true;
}
inline bool SetAmountIfChanged(CSisanData &a, int field, double value)
{
    if (a.GetAmount(field) == value)
        return false;
    a.SetAmount(field, value);
    return true;
}
bool SetPartIfChanged(CSisanData &a, int field, double value);
bool SetTextIfChanged(CSisanData &a, int field, const QString &value);

// ---- Formulas, by field ----
bool Formula0(CSisanData &, const Context &);
bool Formula5(CSisanData &, const Context &);
bool Formula8(CSisanData &, const Context &);
bool Formula10(CSisanData &, const Context &);
bool Formula11(CSisanData &, const Context &);
bool Formula12(CSisanData &, const Context &);
bool Formula13(CSisanData &, const Context &);
bool Formula16(CSisanData &, const Context &);
bool Formula19(CSisanData &, const Context &);
bool Formula21(CSisanData &, const Context &);
bool Formula25(CSisanData &, const Context &);
bool Formula26(CSisanData &, const Context &);
bool Formula27(CSisanData &, const Context &);
bool Formula34(CSisanData &, const Context &);
bool Formula49(CSisanData &, const Context &);
bool Formula50(CSisanData &, const Context &);
bool Formula51(CSisanData &, const Context &);
bool Formula52(CSisanData &, const Context &);
bool Formula53(CSisanData &, const Context &);
bool Formula58(CSisanData &, const Context &);
bool Formula61(CSisanData &, const Context &);
bool Formula102(CSisanData &, const Context &);
bool Formula103(CSisanData &, const Context &);
bool Formula104(CSisanData &, const Context &);
bool Formula105(CSisanData &, const Context &);

bool Formula59(CSisanData &, const Context &);
bool Formula60(CSisanData &, const Context &);
bool Formula62(CSisanData &, const Context &);
bool Formula63(CSisanData &, const Context &);
bool Formula67(CSisanData &, const Context &);
bool Formula68(CSisanData &, const Context &);
bool Formula69(CSisanData &, const Context &);
bool Formula70(CSisanData &, const Context &);
bool Formula71(CSisanData &, const Context &);
bool Formula72(CSisanData &, const Context &);
bool Formula74(CSisanData &, const Context &);
bool Formula75(CSisanData &, const Context &);
bool Formula76(CSisanData &, const Context &);
bool Formula77(CSisanData &, const Context &);
bool Formula78(CSisanData &, const Context &);
bool Formula79(CSisanData &, const Context &);
bool Formula80(CSisanData &, const Context &);
bool Formula132(CSisanData &, const Context &);
bool Formula133(CSisanData &, const Context &);
bool Formula136(CSisanData &, const Context &);

// Interim (first six months) variants.
bool InterimFormula27(CSisanData &, const Context &);
bool InterimFormula59(CSisanData &, const Context &);
bool InterimFormula60(CSisanData &, const Context &);
bool InterimFormula62(CSisanData &, const Context &);
bool InterimFormula63(CSisanData &, const Context &);
bool InterimFormula67(CSisanData &, const Context &);
bool InterimFormula68(CSisanData &, const Context &);

} // namespace SisanEngine
