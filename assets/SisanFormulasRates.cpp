// SPDX-License-Identifier: GPL-3.0-or-later
// Formulas that classify an asset and prepare the inputs of its
// depreciation: status text, dates, kind and method, useful life (with the
// used-asset estimate of 耐用年数省令 第3条), statutory rates and their
// short-period forms, months, the 少額減価償却資産 allowance (租税特別措置法
// 第67条の5), residual values and limits, and the sole proprietor's
// business-use shares (所得税法施行令 第131条 etc.).
#include "assets/SisanEngine.h"

#include <algorithm>
#include <cstdint>

#include "session/DateHelpers.h"
#include "assets/AssetEnums.h"
#include "assets/MethodFamily.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/SyougakuTokurei.h"
#include "assets/SyoukyakuRitsu.h"
#include "assets/TaiyounensuuData.h"

namespace SisanEngine {

namespace {

// A nonzero flag marks the field's value as fixed. The formulas that test it return false and
// leave the stored value as it is.
bool isManual(const CSisanData &a, int field)
{
    return a.GetFieldFlag(field) != 0;
}

QString statusAcquired(const CSisanData &a, bool before)
{
    const bool used = a.GetInt(SF_TYUUKO_SISAN) != 0;
    if (a.GetInt(SF_SYOUKYAKU_HOUHOU) == int(SyoukyakuHouhou::Ikkatsu)) {
        if (before)
            return used ? QStringLiteral("前一中") : QStringLiteral("前一");
        return used ? QStringLiteral("一中") : QStringLiteral("一");
    }
    if (before)
        return used ? QStringLiteral("前中") : QStringLiteral("前");
    return used ? QStringLiteral("中") : QStringLiteral("当");
}

// The tests run in order of precedence and the first match wins: disposal, then transfer in, then
// capital expenditure, then plain acquisition. A date of -1 means none is entered, and without an
// acquisition date the text stays empty unless an earlier test has matched.
QString statusText(const CSisanData &a, const Context &ctx)
{
    const int reason = a.GetInt(SF_GENSYOU_RIYUU);
    const int disposed = a.GetInt(SF_GENSYOU_DATE);
    // Within the period only reasons 1, 2, 4 and 5 have a text of their own. Any other reason
    // falls out of the switch and the asset is classified by its receipt or acquisition date.
    if (disposed != -1 && InPeriod(disposed, ctx)) {
        switch (reason) {
        case 1: return QStringLiteral("除");
        case 2: return QStringLiteral("売");
        case 4: return QStringLiteral("有");
        case 5: return QStringLiteral("他");
        default: break;
        }
    } else if (disposed != -1 && reason == 4) {
        return QStringLiteral("前有");
    }
    const int received = a.GetInt(SF_UKEIRE_DATE);
    // Reason 3 is tested here against the receipt date, not the disposal date. A receipt before
    // the period start gives the 前 form, and one after the period end is passed over.
    if (received != -1 && received <= ctx.end && reason == 3)
        return received < ctx.start ? QStringLiteral("前移") : QStringLiteral("移");
    const int acquired = a.GetInt(SF_SYUTOKU_DATE);
    if (acquired == -1)
        return QString();
    const bool capex = a.GetInt(SF_SIHONTEKI_SISYUTSU_MOTO_CODE) != -1;
    if (InPeriod(acquired, ctx))
        return capex ? QStringLiteral("資") : statusAcquired(a, false);
    if (acquired < ctx.start && capex)
        return QStringLiteral("前資");
    return statusAcquired(a, true);
}

// The list serves the TeigakuForceSet branch of Formula13 only. Code 203100000 is tested there
// separately because it has its own setting and a later start date.
bool isForcedTeigakuKind(int code)
{
    switch (code) {
    case 201020000: // 建物附属設備
    case 201030000: // 構築物
    case 205010000:
    case 206010000:
    case 206020000:
        return true;
    default:
        return false;
    }
}

// Gives the kind's code only if the current version of the life table holds it. Formula13 takes -1
// as an unknown kind and then assigns no method.
int kindCodeInTables(const CSisanData &a, const Context &ctx)
{
    if (!ctx.lifeData)
        return -1;
    const CTaiyounensuuItem *item =
        ctx.lifeData->FindByCode(ctx.lifeData->GetCurrentVersion(), a.GetInt(SF_SYURUI));
    return item ? item->GetCode() : -1;
}

// Rates are whole thousandths, so 200 stands for 0.200. Methods 1 and 3 share the 定額法 tables,
// method 2 chooses between the old, 250 and 200 tables, and every other method gets 0.
int rateForMethod(const CSisanData &a, const Context &ctx, int life)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    const bool old = IsOldRules(MethodClassOf(a, ctx));
    if (method == 1 || method == 3)
        return old ? GetKyuuTeigakuRate(life) : GetTeigakuRate(life);
    if (method == 2) {
        if (old)
            return GetKyuuTeiritsuRate(life);
        return a.GetTeiritsuSyubetsu() == 250 ? GetTeiritsu250Rate(life) : GetTeiritsu200Rate(life);
    }
    return 0;
}

// Residual rate of the kind's attributes (残存率 or 償却可能限度残存率) for the
// old 定額法 and 定率法; 0 for every other method.
int oldRuleRatio(const CSisanData &a, const Context &ctx, bool gendo)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    if ((method != 1 && method != 2) || !IsOldRules(MethodClassOf(a, ctx)))
        return 0;
    const CKamokuAttributeData *attr = KindAttributes(a, ctx);
    if (!attr)
        return 0;
    return gendo ? attr->Gendo : attr->Zanzon;
}

// The ratio is a percentage read from the asset's field, not from the kind's attributes, so a
// ratio entered by hand is respected. The ratio formula must therefore run first. A ratio of 10 on
// a cost of 1,000,000 gives 100,000 before rounding.
double oldRuleValue(const CSisanData &a, const Context &ctx, int ratioField)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    if ((method != 1 && method != 2) || !IsOldRules(MethodClassOf(a, ctx)))
        return 0;
    return FloorYenNonNegative(
        RoundZanzonkagaku(ctx, a.GetInt(ratioField) * a.GetAmount(SF_SYUTOKU_KAGAKU) / 100));
}

// 必要経費算入額 of one share with the yen lost by flooring handed back.
double deductibleAmount(const CSisanData &a, int shareField)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    if (method < 1 || method > 10 || method == 7)
        return 0;
    const double total =
        a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU) + a.GetChinpuka(SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    const int shares[3] = {a.GetInt(SF_WARIAI_EIGYOU), a.GetInt(SF_WARIAI_FUDOUSAN),
                           a.GetInt(SF_WARIAI_NOUGYOU)};
    double parts[3];
    // Shares are in thousandths. Each part is floored by itself, so the three can add up to less
    // than the total: 101 yen at 333, 333 and 334 gives 33 three times, leaving 2 yen.
    for (int i = 0; i < 3; ++i)
        parts[i] = FloorYen(total * shares[i] / 1000);
    // Turns the field number into an index of shares and parts. This holds only while the three
    // amount fields are numbered from 103 in the same order as the shares array.
    const int self = shareField - 103;
    // The lost yen are handed back only if the business shares cover the whole asset and none was
    // fixed by hand. Below 1000 a part of the total belongs to the private share, so the
    // difference is not just rounding.
    bool adjust = shares[0] + shares[1] + shares[2] >= 1000 && total != 0 && parts[self] != 0;
    for (int f : {SF_WARIAI_EIGYOU, SF_WARIAI_FUDOUSAN, SF_WARIAI_NOUGYOU})
        adjust = adjust && !isManual(a, f);
    if (!adjust)
        return parts[self];
    // One yen at a time, at most one per share, largest floored part first;
    // ties go to 営業, then 農業, then 不動産.
    double remainder = total - parts[0] - parts[1] - parts[2];
    // Indexes into parts in tie order: 営業, 農業, 不動産. The sort has to be stable, or equal parts
    // would lose this order.
    int order[3] = {0, 2, 1};
    std::stable_sort(order, order + 3, [&](int x, int y) { return parts[x] > parts[y]; });
    // Each call works out one share but replays the whole distribution, so the three separate
    // formulas agree. With 2 yen left over three parts of 33, 営業 and 農業 become 34, 不動産 stays 33,
    // and the sum is 101 again.
    for (int i : order) {
        if (remainder < 1)
            break;
        // A share that came to nothing takes no yen and uses up none of the remainder.
        if (parts[i] == 0)
            continue;
        if (i == self)
            return parts[self] + 1;
        remainder -= 1;
    }
    return parts[self];
}

// The amount is rewritten whatever the flag of the amount field itself; only the flags of the
// share fields influence the result.
bool deductibleFormula(CSisanData &a, int field)
{
    return SetAmountIfChanged(a, field, FloorYenNonNegative(deductibleAmount(a, field)));
}

} // namespace

// Null means no attribute table, no kind, or no entry found for the kind. Callers have to handle
// it, and those here fall back to 0 or to no method.
const CKamokuAttributeData *KindAttributes(const CSisanData &a, const Context &ctx)
{
    const int kind = a.GetInt(SF_SYURUI);
    if (!ctx.attributes || kind == -1)
        return nullptr;
    return ctx.attributes->FindBySyurui(kind);
}

// Goes from the most specific code to the most general, and the first one found in the current
// table version decides. If 細目 is -1 and 構造 is found with 22 years, the result is 22 and the kind
// is not looked at. 0 means no life was found.
int LegalLifeOfCodes(const CSisanData &a, const Context &ctx)
{
    if (!ctx.lifeData)
        return 0;
    const int version = ctx.lifeData->GetCurrentVersion();
    for (int field : {SF_SAIMOKU, SF_KOUZOU, SF_SYURUI}) {
        const int code = a.GetInt(field);
        if (code == -1)
            continue; // no code: the table has no item for it
        if (const CTaiyounensuuItem *item = ctx.lifeData->FindByCode(version, code))
            return item->GetTaiyounensuu();
    }
    return 0;
}

int EstimateUsedLife(const CSisanData &a, int legalLife)
{
    return int(EstimateTyuukoTaiyounensuu(legalLife, a.GetInt(SF_TYUUKO_KEIKA_TSUKISUU), a.GetAmount(SF_SYUTOKU_KAGAKU),
                                          a.GetInt(SF_TYUUKO_SIHON_FLAG), a.GetAmount(SF_TYUUKO_SIHONTEKI_SISYUTSU),
                                          a.GetAmount(SF_TYUUKO_SAISYUTOKU_KAGAKU)));
}

bool SyougakuCounts(const CSisanData &a, const Context &ctx)
{
    return SyougakuTokureiCountsIn(a, ctx.start, ctx.end);
}

double SyougakuOthersInList(const CSisanData &a, const Context &ctx)
{
    // A total supplied by the context replaces the scan; otherwise each call walks the owner's
    // whole list.
    if (ctx.syougakuOthers)
        return *ctx.syougakuOthers;
    double used = 0;
    if (const CSisanDataList *list = a.GetOwner()) {
        for (int i = 0; i < list->GetCount(); ++i) {
            const CSisanData *other = list->GetAt(i);
            if (SyougakuCounts(*other, ctx))
                used += other->GetAmount(SF_SYUTOKU_KAGAKU);
        }
        // The loop does not skip the asset itself, so its own entry is taken out afterwards.
        // Without this Formula34 would count its cost twice.
        used -= SyougakuTokureiOwnEntryCost(*list, a, ctx.start, ctx.end);
    }
    return used;
}

// Like the other formulas here, returns true only if a stored value changed, which lets the caller
// tell whether dependent fields need another look.
bool Formula0(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_TOUROKU_NAIYOU))
        return false;
    return SetTextIfChanged(a, SF_TOUROKU_NAIYOU, statusText(a, ctx));
}

bool Formula5(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_KYOUYOU_DATE))
        return false;
    const int acquired = a.GetInt(SF_SYUTOKU_DATE);
    // For a sole proprietor the service date follows the acquisition date until it is fixed by
    // hand. Otherwise the date is filled in only while it is empty.
    if (acquired == -1 || (!ctx.kojin && a.GetInt(SF_KYOUYOU_DATE) != -1))
        return false;
    return SetIntIfChanged(a, SF_KYOUYOU_DATE, std::max(acquired, 0));
}

// Fills the field once, while it is still 0. A later change of the cost does not carry over.
bool Formula8(CSisanData &a, const Context &)
{
    if (isManual(a, SF_ASSYUKUMAE_SYUTOKU_KAGAKU) || a.GetAmount(SF_SYUTOKU_KAGAKU) == 0 ||
        a.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU) != 0)
        return false;
    return SetAmountIfChanged(a, SF_ASSYUKUMAE_SYUTOKU_KAGAKU,
                              FloorYenNonNegative(a.GetAmount(SF_SYUTOKU_KAGAKU)));
}

bool Formula10(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_SYURUI) || !ctx.attributes)
        return false;
    const CKamokuAttributeData *attr = ctx.attributes->FindByKamoku(a.GetInt(SF_KANJOU_KAMOKU));
    // An account without attributes leaves the current kind in place instead of clearing it.
    return attr ? SetIntIfChanged(a, SF_SYURUI, attr->Syurui) : false;
}

// Kind, structure and detail form a chain: a cleared kind clears the structure, and Formula12 then
// clears the detail. Formula12 must run after this one for a single pass to clear both.
bool Formula11(CSisanData &a, const Context &)
{
    return a.GetInt(SF_SYURUI) == -1 ? SetIntIfChanged(a, SF_KOUZOU, -1) : false;
}

bool Formula12(CSisanData &a, const Context &)
{
    return a.GetInt(SF_KOUZOU) == -1 ? SetIntIfChanged(a, SF_SAIMOKU, -1) : false;
}

// Chooses the method and the 250 or 200 rate type together, since rateForMethod, Formula21 and
// GetHosyouRitsu depend on the rate type. Needs ctx.settings.
bool Formula13(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_SYOUKYAKU_HOUHOU))
        return false;
    const int kind = kindCodeInTables(a, ctx);
    const int acquired = a.GetInt(SF_SYUTOKU_DATE);
    int method = -1;
    int rateKind = a.GetTeiritsuSyubetsu();
    // Dates are compared as yyyymmdd numbers. With TeigakuForceSet on, kind 201020000 acquired on
    // 20160401 is forced to 定額法, while 20160331 goes on to the kind's own attributes.
    if ((ctx.settings->TeigakuForceSet && acquired >= 20160401 && isForcedTeigakuKind(kind)) ||
        (ctx.settings->EigyoukenForceSet && acquired >= 20170401 && kind == 203100000)) {
        // 平成28年度・29年度改正: 建物附属設備, 構築物, 鉱業用減価償却資産 and
        // the like acquired from then on are depreciated by 定額法 only.
        method = int(SyoukyakuHouhou::Teigaku);
        rateKind = 250;
    } else if (const CKamokuAttributeData *attr = kind != -1 ? KindAttributes(a, ctx) : nullptr) {
        method = attr->Houhou;
        rateKind = acquired < ctx.settings->GetTeiritsu200StartDate() ? 250 : 200;
        // The kind's 定率法 where the statute leaves the kind to 定額法 from
        // its acquisition date on: TeigakuForceSet decides what is shown
        // first, never a method the statute does not allow.
        if (method == int(SyoukyakuHouhou::Teiritsu) && !IsDecliningAllowed(kind, acquired)) {
            method = int(SyoukyakuHouhou::Teigaku);
            rateKind = 250;
        }
    }
    bool changed = SetIntIfChanged(a, SF_SYOUKYAKU_HOUHOU, method);
    // The rate type is no numbered field, so its change is reported separately. The method can
    // stay the same while the rate tables to be used differ.
    if (rateKind != a.GetTeiritsuSyubetsu()) {
        a.SetTeiritsuSyubetsu(rateKind);
        changed = true;
    }
    return changed;
}

// Covers assets not marked as used; CalcTyuukoTaiyounensuu has the opposite condition, so the two
// never write the same asset's life.
bool Formula16(CSisanData &a, const Context &ctx)
{
    if (a.GetInt(SF_TYUUKO_SISAN) != 0 || isManual(a, SF_TAIYOUNENSUU))
        return false;
    return SetIntIfChanged(a, SF_TAIYOUNENSUU, EstimateUsedLife(a, LegalLifeOfCodes(a, ctx)));
}

// Reads method, rate type and useful life, so the formulas that set these must run first.
bool Formula19(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_SYOUKYAKU_RITSU))
        return false;
    return SetIntIfChanged(a, SF_SYOUKYAKU_RITSU, rateForMethod(a, ctx, a.GetInt(SF_TAIYOUNENSUU)));
}

// A life above 100 skips the revised-rate tables and takes the ordinary rate, which Formula19 must
// have set by then. Negative results are stored as 0.
bool Formula21(CSisanData &a, const Context &)
{
    if (isManual(a, SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU))
        return false;
    const int life = a.GetInt(SF_TAIYOUNENSUU);
    int rate;
    if (life > 100)
        rate = a.GetInt(SF_SYOUKYAKU_RITSU);
    else
        rate = a.GetTeiritsuSyubetsu() == 250 ? GetTeiritsu250KaiteiRate(life) : GetTeiritsu200KaiteiRate(life);
    return SetIntIfChanged(a, SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU, std::max(rate, 0));
}

bool Formula25(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_KAITEI_TAIYOUNENSUU))
        return false;
    int life = 0;
    // Stretches the life for a short period, dropping fractions: 10 years over 6 months gives 20,
    // and 5 years over 7 months gives 60 / 7 = 8. The lower bound on months also keeps the
    // division from dividing by zero.
    if (a.GetInt(SF_SYOUKYAKU_HOUHOU) == 2 && IsOldRules(MethodClassOf(a, ctx)) && ctx.months >= 1 &&
        ctx.months <= 11)
        life = std::max(a.GetInt(SF_TAIYOUNENSUU) * 12 / ctx.months, 0);
    return SetIntIfChanged(a, SF_KAITEI_TAIYOUNENSUU, life);
}

// Applies to methods 1 to 3 in periods under 12 months and stores 0 otherwise. Formula25 must run
// first, as the old 定率法 looks up its rate by the stretched life.
bool Formula26(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_KAITEI_SYOUKYAKU_RITSU))
        return false;
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    int rate = 0;
    if (method >= 1 && method <= 3 && ctx.months < 12) {
        if (method == 2 && IsOldRules(MethodClassOf(a, ctx))) {
            // 旧定率法: the rate of the life stretched to the short period.
            const int revisedLife = a.GetInt(SF_KAITEI_TAIYOUNENSUU);
            // A stretched life above 100 falls back to the unstretched one: 60 years over 6 months
            // becomes 120, so the rate for 60 years is used.
            rate = GetKyuuTeiritsuRate(revisedLife > 100 ? a.GetInt(SF_TAIYOUNENSUU) : revisedLife);
        } else {
            // UsesKaiteiRate compares amounts built from the cost, the depreciation base and the
            // ordinary rate, so those must be current before this choice is made.
            const int annual = method == 2 && a.UsesKaiteiRate()
                                   ? a.GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU)
                                   : a.GetInt(SF_SYOUKYAKU_RITSU);
            rate = CeilRateThousandths(ctx.months, annual);
        }
    }
    return SetIntIfChanged(a, SF_KAITEI_SYOUKYAKU_RITSU, std::max(rate, 0));
}

// Counts from the later of the period start and the method's own starting date up to the disposal
// date, or up to end if there is none. A missing starting date of -1 simply yields the period
// start, and a negative count becomes 0.
int MonthsOfUse(const CSisanData &a, int start, int end)
{
    int from = -1;
    switch (a.GetInt(SF_SYOUKYAKU_HOUHOU)) {
    case 1: case 2: case 10: from = a.GetInt(SF_KYOUYOU_DATE); break;
    case 5: from = a.GetInt(SF_SYUTOKU_DATE); break;
    default: return 0;
    }
    const int disposed = a.GetInt(SF_GENSYOU_DATE);
    return std::max(CountMonthsInPeriod(std::max(start, from), disposed != -1 ? disposed : end), 0);
}

bool Formula27(CSisanData &a, const Context &ctx)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    int numerator = 0;
    int denominator = 0;
    const int service = a.GetInt(SF_KYOUYOU_DATE);
    // An asset acquired in this period but put into service only after its end keeps 0 for both
    // months, so nothing is apportioned to it yet.
    if (!(InPeriod(a.GetInt(SF_SYUTOKU_DATE), ctx) && service != -1 && service > ctx.end)) {
        numerator = method == 3 || method == 6 ? ctx.months : MonthsOfUse(a, ctx.start, ctx.end);
        // The denominator depends on the method: a year for a sole proprietor or the period's
        // months otherwise, a fixed 36, a term in years turned into months (5 becomes 60), or the
        // lease months as entered.
        switch (method) {
        case 1: case 2: case 3: denominator = ctx.kojin ? 12 : ctx.months; break;
        case 6: denominator = 36; break;
        case 10: denominator = a.GetInt(SF_SISYUTSU_KIKAN) * 12; break;
        case 5: denominator = a.GetInt(SF_LEASE_TSUKISUU); break;
        default: break;
        }
    }
    bool changed = false;
    if (!isManual(a, SF_TOUKI_SYOUKYAKU_TSUKISUU))
        changed = SetIntIfChanged(a, SF_TOUKI_SYOUKYAKU_TSUKISUU, numerator);
    // The setter stands before the || on purpose: the other way round, a changed numerator would
    // short-circuit and the denominator would not be stored.
    return SetIntIfChanged(a, SF_TOUKI_TSUKISUU, denominator) || changed;
}

bool Formula34(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA))
        return false;
    // Below 0 by as much as the period's total goes over its limit: the
    // user moves assets out of the allowance, the engine never does.
    double remaining = 0;
    // FloorYen keeps the sign, which the non-negative variant would lose. With a limit of
    // 3,000,000, others at 2,800,000 and an own cost of 300,000 the field shows -100,000. Assets
    // outside the allowance show 0.
    if (SyougakuCounts(a, ctx))
        remaining = FloorYen(SyougakuTokureiLimit(ctx.months) - SyougakuOthersInList(a, ctx) -
                             a.GetAmount(SF_SYUTOKU_KAGAKU));
    return SetAmountIfChanged(a, SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA, remaining);
}

// Formulas 49 and 51 store the percentages that 50 and 52 multiply by the cost, so each ratio must
// be settled before its value.
bool Formula49(CSisanData &a, const Context &ctx)
{
    return isManual(a, SF_ZANZON_RITSU) ? false
                                        : SetIntIfChanged(a, SF_ZANZON_RITSU, oldRuleRatio(a, ctx, false));
}

bool Formula50(CSisanData &a, const Context &ctx)
{
    return isManual(a, SF_ZANZON_KAGAKU)
               ? false
               : SetAmountIfChanged(a, SF_ZANZON_KAGAKU, oldRuleValue(a, ctx, SF_ZANZON_RITSU));
}

bool Formula51(CSisanData &a, const Context &ctx)
{
    return isManual(a, SF_GENDO_ZANZON_RITSU)
               ? false
               : SetIntIfChanged(a, SF_GENDO_ZANZON_RITSU, oldRuleRatio(a, ctx, true));
}

bool Formula52(CSisanData &a, const Context &ctx)
{
    return isManual(a, SF_GENDO_ZANZON_KAGAKU)
               ? false
               : SetAmountIfChanged(a, SF_GENDO_ZANZON_KAGAKU, oldRuleValue(a, ctx, SF_GENDO_ZANZON_RITSU));
}

bool Formula53(CSisanData &a, const Context &ctx)
{
    if (isManual(a, SF_BIBOU_KAGAKU))
        return false;
    const CKamokuAttributeData *attr = KindAttributes(a, ctx);
    // The memorandum value is per unit, so 3 units at 1 yen keep 3 yen. The quantity is converted
    // to double first so that the product cannot overflow an int.
    const double memo = attr ? FloorYenNonNegative(double(a.GetInt(SF_SUURYOU)) * attr->Bibou) : 0;
    return SetAmountIfChanged(a, SF_BIBOU_KAGAKU, memo);
}

// Only clears the amount, and only for method class 0. For any other class the stored amount is
// left alone.
bool Formula58(CSisanData &a, const Context &ctx)
{
    if (MethodClassOf(a, ctx) != 0 || isManual(a, SF_CHINPUKA_SYOUKYAKUGAKU))
        return false;
    return SetAmountIfChanged(a, SF_CHINPUKA_SYOUKYAKUGAKU, 0);
}

bool Formula61(CSisanData &a, const Context &)
{
    return isManual(a, SF_ZOUKA_SYOUKYAKU_RITSU) ? false : SetIntIfChanged(a, SF_ZOUKA_SYOUKYAKU_RITSU, 0);
}

// The private share is what the three business shares leave of 1000: 500, 200 and 100 leave 200.
// Shares adding up to more than 1000 give 0, not a negative share.
bool Formula102(CSisanData &a, const Context &)
{
    return SetIntIfChanged(a, SF_WARIAI_KAJI,
                           std::max(1000 - a.GetInt(SF_WARIAI_EIGYOU) - a.GetInt(SF_WARIAI_FUDOUSAN) -
                                        a.GetInt(SF_WARIAI_NOUGYOU),
                                    0));
}

bool Formula103(CSisanData &a, const Context &)
{
    return deductibleFormula(a, SF_SANNYUUGAKU_EIGYOU);
}

bool Formula104(CSisanData &a, const Context &)
{
    return deductibleFormula(a, SF_SANNYUUGAKU_FUDOUSAN);
}

bool Formula105(CSisanData &a, const Context &)
{
    return deductibleFormula(a, SF_SANNYUUGAKU_NOUGYOU);
}

} // namespace SisanEngine

using namespace SisanEngine;

// The guarantee rate is in hundred-thousandths, unlike the thousandths of the depreciation rates.
// The range check comes before the table lookup, and a life outside it gives 0, which makes the
// guarantee amount 0 as well.
int CSisanData::GetHosyouRitsu() const
{
    const int life = GetInt(SF_TAIYOUNENSUU);
    if (life < kMinTaiyounensuu || life > kMaxTaiyounensuu)
        return 0;
    return GetTeiritsuSyubetsu() == 250 ? GetTeiritsu250HosyouRate(life) : GetTeiritsu200HosyouRate(life);
}

double CSisanData::GetSyoukyakuHosyougaku() const
{
    return GetAmount(SF_SYUTOKU_KAGAKU) * GetHosyouRitsu() / 100000;
}

// Left unfloored, so UsesKaiteiRate compares exact amounts. A rate of 200 on a base of 262,144
// gives 52,428.8.
double CSisanData::GetTyouseimaeSyoukyakugaku() const
{
    return double(GetInt(SF_SYOUKYAKU_RITSU)) * GetAmount(SF_SYOUKYAKU_KISO_KAGAKU) / 1000;
}

// Switches once the ordinary amount drops below the guarantee; an equal amount does not switch.
// With a cost of 1,000,000 and a guarantee rate of 6552 the guarantee is 65,520: a base of 327,680
// at rate 200 gives 65,536 and stays, while 262,144 gives 52,428.8 and switches.
bool CSisanData::UsesKaiteiRate() const
{
    return GetInt(SF_SYOUKYAKU_HOUHOU) == 2 && GetTyouseimaeSyoukyakugaku() < GetSyoukyakuHosyougaku();
}

// Works only on assets marked as used whose life was not fixed by hand. Returns whether the stored
// life changed.
bool CSisanData::CalcTyuukoTaiyounensuu(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    if (GetInt(SF_TYUUKO_SISAN) == 0 || GetFieldFlag(SF_TAIYOUNENSUU) != 0)
        return false;
    const Context ctx = MakeContext(attributes, lifeData);
    return SetIntIfChanged(*this, SF_TAIYOUNENSUU, EstimateUsedLife(*this, LegalLifeOfCodes(*this, ctx)));
}

double EstimateTyuukoTaiyounensuu(double legalLife, double elapsedMonths, double cost, double capexFlag,
                                  double capex, double newCost)
{
    // 9999 is the life of what is never depreciated: no estimate.
    const int g = int(legalLife);
    if (g <= 0 || g == 9999)
        return 0;
    const int64_t elapsed = int64_t(std::trunc(elapsedMonths));
    // The whole legal life elapsed: 20% of it; partly elapsed: the rest
    // plus 20% of the elapsed months; never under 2 years. More months
    // than the legal life holds are the whole life elapsed, however many
    // (耐用年数省令 第3条第1項第2号).
    const int whole = std::max(g * 20 / 100, 2);
    // Stays at the full legal life when no months have elapsed. Otherwise, with 6 years and 36
    // months elapsed, 36 * 20 / 100 = 7 plus the remaining 36 makes 43 months, or 3 years.
    int part = g;
    if (elapsed > 0 && elapsed < int64_t(g) * 12) {
        const int64_t months = elapsed * 20 / 100 + (int64_t(g) * 12 - elapsed);
        part = std::max(int(months / 12), 2);
    }
    const int simple = elapsed == kTyuukoWholeLifeElapsed || elapsed >= int64_t(g) * 12 ? whole : part;
    if (capexFlag == 0)
        return simple;
    // Capital expenditure on the used asset (耐用年数の適用等に関する取扱通達
    // 1-5-2, 1-5-6): above half the re-acquisition cost the legal life
    // holds; above half the price paid the lives are weighted by amount.
    if (capex > newCost * 50 / 100)
        return g;
    // The cost includes the capital expenditure, hence the subtraction. For a cost of 6,000,000
    // with 2,400,000 of it capital expenditure, lives of 3 and 6 years give 1,200,000 + 400,000 =
    // 1,600,000 a year, and 6,000,000 / 1,600,000 is floored to 3 years.
    if (capex > (cost - capex) * 50 / 100) {
        const double perYear = SisanEngine::FloorYen((cost - capex) / simple + capex / g);
        // Tiny amounts can floor to 0 a year, so the test prevents a division by zero.
        return perYear > 0 ? SisanEngine::FloorYen(cost / perYear) : 0;
    }
    return simple;
}
