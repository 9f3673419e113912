// SPDX-License-Identifier: GPL-3.0-or-later
// Operations on one asset beyond a field change: committing a pending
// disposal, disposing of part of an asset by quantity, the consistency
// check code, and the reset of the asset-tax evaluation.
#include "assets/SisanEngine.h"

#include <algorithm>

#include "session/DateHelpers.h"
#include "assets/AssetEnums.h"
#include "assets/MethodFamily.h"
#include "assets/SisanDataList.h"
#include "assets/SyougakuTokurei.h"

namespace {

using namespace SisanEngine;

// The largest amount checkValues accepts: it reports only values above this one, so
// 999,999,999,999 itself passes.
constexpr double kMaxAmount = 999999999999.0;

// Holds the installed lookup in a function-local static, built at the first call, so it can be set
// or read however early that happens. It is returned by reference so that SetSisanAccountLookup
// can assign to it.
SisanAccountLookup &accountLookup()
{
    static SisanAccountLookup lookup;
    return lookup;
}

// Splits a yyyymmdd number by division: 20240229 gives year 2024, month 2, day 29. An empty date
// (-1) and 0 both fail. The month is tested before GetDaysInMonth is asked, so that call gets only
// months 1 to 12.
bool isValidYmd(int date)
{
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    if (date < 0 || year < 0 || month < 1 || month > 12)
        return false;
    return day >= 1 && day <= GetDaysInMonth(year, month);
}

// The months depreciated until the disposal date, from the service date in
// the period of acquisition or from the period start.
int monthsUntilDisposal(const CSisanData &a, const Context &ctx, int disposalDate)
{
    // The later of service date and period start counts for an asset acquired in the period. For
    // one acquired earlier the service date no longer matters and counting starts with the period.
    const int from =
        InPeriod(a.GetInt(SF_SYUTOKU_DATE), ctx) ? std::max(a.GetInt(SF_KYOUYOU_DATE), ctx.start) : ctx.start;
    return std::max(CountMonthsInPeriod(from, disposalDate), 0);
}

// Copies the flag of each field up to and including SF_TYUUKO_KEIKA_TSUKISUU. The flags tell set
// amounts from computed ones, so the new part must carry them before it is recalculated.
void copyEngineState(const CSisanData &from, CSisanData &to)
{
    for (int f = 0; f <= SF_TYUUKO_KEIKA_TSUKISUU; ++f)
        to.SetFieldFlag(f, from.GetFieldFlag(f));
    to.SetTeiritsuSyubetsu(from.GetTeiritsuSyubetsu());
}

// Fields of the disposed part that follow the quantity, besides the cost.
constexpr int kProratedLater[] = {SF_BIBOU_KAGAKU,
                                  SF_KISYU_BOKA,
                                  SF_ZENKI_KURIKOSI_TYOUKAGAKU,
                                  SF_ZENKI_KURIKOSI_FUSOKUGAKU,
                                  SF_CHINPUKA_SYOUKYAKUGAKU,
                                  SF_MITSUMORI_ZANZON_KAGAKU};
// The costs. SplitByQuantity writes them to the part before recalculating it from
// SF_SYUTOKU_KAGAKU, and writes kProratedLater after that, so the later shares replace whatever
// the recalculation left.
constexpr int kProratedFirst[] = {SF_SYUTOKU_KAGAKU, SF_ASSYUKUMAE_SYUTOKU_KAGAKU,
                                  SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU};

// Amounts of the whole quantity that the engine leaves as they are: typed
// over what it computes (manual), or entered where it computes nothing
// (the special depreciation and its limit, the used-asset inputs, the
// asset-tax cost and January values). A split divides each between the
// parts by units, as it divides the cost, so the parts together never
// take more than the whole had. Computed amounts are simply recomputed.
constexpr int kSetAmounts[] = {SF_ZANZON_KAGAKU,
                               SF_GENDO_ZANZON_KAGAKU,
                               SF_SYOUKYAKU_KISO_KAGAKU,
                               SF_SANSYUTSU_SYOUKYAKUGAKU,
                               SF_ZOUKA_SYOUKYAKUGAKU,
                               SF_FUTSUU_SYOUKYAKU_GENDOGAKU,
                               SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU,
                               SF_TOUKI_SYOUKYAKU_GENDOGAKU,
                               SF_TOUKI_SYOUKYAKUGAKU,
                               SF_TOUKI_SYOUKYAKU_FUSOKUGAKU,
                               SF_TOUKI_SONKIN_NINYOUGAKU,
                               SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU,
                               SF_TOUKI_KIRISUTE_FUSOKUGAKU,
                               SF_TYUUKO_SIHONTEKI_SISYUTSU,
                               SF_TYUUKO_SAISYUTOKU_KAGAKU,
                               SF_WARIMASHI_GENDOGAKU,
                               SF_SANNYUUGAKU_EIGYOU,
                               SF_SANNYUUGAKU_FUDOUSAN,
                               SF_SANNYUUGAKU_NOUGYOU,
                               SF_SZEI_SYUTOKU_KAGAKU,
                               SF_ZENNEN_HYOUKAGAKU,
                               SF_KOUJOGAKU_KASAN,
                               SF_TOUNEN_HYOUKAGAKU};

// True for an amount with a manual flag or without a formula. A tax evaluation field that was not
// entered is ruled out first: kNotEntered is a marker, and dividing it by units would turn it into
// an amount.
bool isSetAmount(const CSisanData &a, int field)
{
    if (CSisanData::GetFieldKind(field) == CSisanData::FieldKind::TaxEval &&
        a.GetAmount(field) == CSisanData::kNotEntered)
        return false;
    return a.GetFieldFlag(field) != 0 || !GetFormula(a, field);
}

// A disposed record that is not depreciated in the year of its disposal
// takes no depreciation, whatever amount was set for the year. The set
// 当期償却額 is held, not lost: a cancellation of the disposal puts it back
// (Formula68). The other amounts the stop sets to 0 are computed again.
void stopSetDepreciation(CSisanData &disposed, const Context &ctx)
{
    if (disposed.GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU) != 0) {
        // The amount is put aside before the flag changes, because the caller recalculates the
        // record afterwards.
        disposed.SetAmount(SF_TOUKI_SYOUKYAKUGAKU_KEISAN, disposed.GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
        disposed.SetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU, kSetAmountHeldByDisposal);
    }
    if (ctx.kojin)
        disposed.SetFieldFlag(SF_SANSYUTSU_SYOUKYAKUGAKU, 0);
}

// Declared ahead because ComputeCheckCode uses it, while the definition follows the checks at the
// end.
int firstFailure(const CSisanData &a, const Context &ctx);

} // namespace

// Installs the test for a known account. While none is installed, or after an empty one is passed,
// checkIdentity skips the test behind -10060.
void SetSisanAccountLookup(SisanAccountLookup lookup)
{
    accountLookup() = std::move(lookup);
}

// Writes the pending reason, source code and date into the record. Each write is followed by its
// own recalculation, so the next step starts from up-to-date values. A pending reason of 0 means
// no disposal: code and date are then emptied to -1 whatever the pending members hold.
void CSisanData::ApplyDisposal(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    const int reason = m_nPendingReason;
    SetInt(SF_GENSYOU_RIYUU, reason);
    RecalcAfterChange(SF_GENSYOU_RIYUU, attributes, lifeData);
    // No pending disposal: the code is empty again, as before the disposal.
    SetInt(SF_JOBAIKYAKU_MOTO_CODE, reason != 0 ? m_nPendingMotoCode : -1);
    RecalcAfterChange(SF_JOBAIKYAKU_MOTO_CODE, attributes, lifeData);
    SetInt(SF_GENSYOU_DATE, reason != 0 ? m_nPendingDate : -1);
    RecalcAfterChange(SF_GENSYOU_DATE, attributes, lifeData);
    SetAmount(SF_BAIKYAKU_KINGAKU, 0);
    RecalcAfterChange(SF_JOBAIKYAKU_BAIKYAKU_KINGAKU, attributes, lifeData);
    // The pending values are used up here. Calling this again without setting new ones takes the
    // path for reason 0 and clears the record's disposal fields.
    m_nPendingReason = 0;
    m_nPendingMotoCode = 0;
    m_nPendingDate = -1;
    RecalcRange(*this, SF_TOUROKU_NAIYOU, kFieldCount - 1, MakeContext(attributes, lifeData));
}

// With split and an owning list, adds a record for the disposed units, leaves the rest here and
// returns the new record, which the list owns. Without split, this whole record becomes the
// disposed one and nullptr is returned. With split but no owner, only the pending values change
// before the recalculation, and nullptr is returned.
CSisanData *CSisanData::SplitByQuantity(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData,
                                        bool keepPending, bool split, int disposalDate, int disposalReason,
                                        bool depreciateInDisposalYear, int quantityBefore, int quantityDisposed,
                                        double saleAmount)
{
    const Context ctx = MakeContext(attributes, lifeData);
    // Saves the record's present reason, code and date before the branch for a whole disposal can
    // overwrite them. ApplyDisposal later writes the saved values back.
    if (keepPending) {
        m_nPendingReason = GetInt(SF_GENSYOU_RIYUU);
        m_nPendingMotoCode = GetInt(SF_JOBAIKYAKU_MOTO_CODE);
        m_nPendingDate = GetInt(SF_GENSYOU_DATE);
    } else {
        m_nPendingReason = 0;
        m_nPendingMotoCode = -1;
        m_nPendingDate = -1;
    }
    CSisanData *part = nullptr;
    if (split && m_pOwner) {
        // The list holds its records by unique_ptr, so growing it does not move this record.
        part = m_pOwner->AddCopy(*this);
        copyEngineState(*this, *part);
        RunFormula(*part, SF_TOUROKU_NAIYOU, ctx);
        part->SetInt(SF_GENSYOU_NENDO_SYOUKYAKU, depreciateInDisposalYear ? 1 : 0);
        // The part needs a code of its own, since checkIdentity reports -10040 for a record whose
        // code leads to another one.
        part->SetInt(SF_SISAN_CODE, m_pOwner->GetFreeCode());
        part->SetInt(SF_SUURYOU, quantityDisposed);
        // Read before the quantity is reduced below, because share is still used for kSetAmounts
        // after that and must divide by the original units.
        const int whole = GetInt(SF_SUURYOU);
        // Each prorated amount rounded as depreciation amounts are.
        auto share = [&](int field) {
            // A stored quantity of 0 gives shares of 0, so this record keeps its amounts. The
            // product is computed in double, so nothing is truncated before the rounding.
            return whole == 0 ? 0.0 : RoundSyoukyakugaku(ctx, GetAmount(field) * quantityDisposed / whole);
        };
        for (int f : kProratedFirst)
            part->SetAmount(f, share(f));
        part->RecalcAfterChange(SF_SYUTOKU_KAGAKU, attributes, lifeData);
        part->SetInt(SF_TOUKI_TSUKISUU, GetInt(SF_TOUKI_TSUKISUU));
        part->SetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU, monthsUntilDisposal(*this, ctx, disposalDate));
        part->SetInt(SF_GENSYOU_RIYUU, disposalReason);
        part->SetInt(SF_GENSYOU_DATE, disposalDate);
        // Links the part to the record it was split from.
        part->SetInt(SF_JOBAIKYAKU_MOTO_CODE, GetInt(SF_SISAN_CODE));
        part->SetAmount(SF_BAIKYAKU_KINGAKU, saleAmount);
        for (int f : kProratedLater)
            part->SetAmount(f, share(f));
        // The units left come from the argument, while the shares use the stored quantity. The
        // caller must pass the stored quantity for units and amounts to agree.
        SetInt(SF_SUURYOU, quantityBefore - quantityDisposed);
        // The rest is what the part did not take, not a second rounded share, so both add up to
        // the former amount. For 100 over 3 units with 1 disposed, a share rounded to 33 leaves
        // 67.
        for (int f : kProratedFirst)
            SetAmount(f, GetAmount(f) - part->GetAmount(f));
        for (int f : kProratedLater)
            SetAmount(f, GetAmount(f) - part->GetAmount(f));
        for (int f : kSetAmounts) {
            if (!isSetAmount(*this, f))
                continue;
            // Computed once, before this record's amount is reduced, so both records use the same
            // figure.
            const double s = share(f);
            part->SetAmount(f, s);
            SetAmount(f, GetAmount(f) - s);
        }
        // Must follow the division above: the amount put aside is then the part's share, not that
        // of the whole quantity.
        if (!depreciateInDisposalYear)
            stopSetDepreciation(*part, ctx);
    } else if (!split) {
        SetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU, monthsUntilDisposal(*this, ctx, disposalDate));
        SetInt(SF_GENSYOU_NENDO_SYOUKYAKU, depreciateInDisposalYear ? 1 : 0);
        SetInt(SF_GENSYOU_DATE, disposalDate);
        SetInt(SF_GENSYOU_RIYUU, disposalReason);
        // A record disposed of whole names itself as its source, unlike a split part.
        SetInt(SF_JOBAIKYAKU_MOTO_CODE, GetInt(SF_SISAN_CODE));
        SetAmount(SF_BAIKYAKU_KINGAKU, saleAmount);
        if (!depreciateInDisposalYear)
            stopSetDepreciation(*this, ctx);
    }
    // Nothing above has recalculated this record, so its computed fields catch up only here.
    RecalcRange(*this, SF_TOUROKU_NAIYOU, kFieldCount - 1, ctx);
    if (part)
        RecalcRange(*part, SF_TOUROKU_NAIYOU, kFieldCount - 1, ctx);
    return part;
}

// Returns 0 when all checks pass, otherwise the negative code of the first that fails. It does not
// store the result; RefreshCheckCodes does.
int CSisanData::ComputeCheckCode() const
{
    return firstFailure(*this, MakeContext(nullptr, nullptr));
}

// Goes through the whole list because the duplicate-code test depends on the other records:
// removing or renumbering one asset can change the result of another.
void CSisanDataList::RefreshCheckCodes()
{
    for (int i = 0; i < GetCount(); ++i)
        GetAt(i)->SetCheckCode(GetAt(i)->ComputeCheckCode());
}

// Clears the manual flags, empties the earlier evaluation values, then recomputes the evaluation
// if the asset has a 申告市町村.
void CSisanData::ResetTaxEvaluation()
{
    const Context ctx = MakeContext(nullptr, nullptr);
    for (int f : {SF_ZENNEN_HYOUKAGAKU, SF_KOUJOGAKU_KASAN, SF_TOUNEN_HYOUKAGAKU})
        SetFieldFlag(f, 0);
    SetAmount(SF_ZENNEN_HYOUKAGAKU, kNotEntered);
    SetAmount(SF_KOUJOGAKU_KASAN, kNotEntered);
    // Without a 申告市町村 there is nothing to compute, so the fields are emptied and no formula runs.
    if (GetInt(SF_SHINKOKU_SHITYOUSON) == -1) {
        SetAmount(SF_TOUNEN_HYOUKAGAKU, kNotEntered);
        SetInt(SF_SZEI_ZANZON_RITSU, -1);
        SetInt(SF_TOKUREI_BUNSI, 0);
        SetInt(SF_TOKUREI_BUNBO, 0);
        SetAmount(SF_TOKUREI_HYOUKAGAKU, kNotEntered);
        // Relies on the order of the field numbers: a field inserted between these two would lose
        // its flag as well.
        for (int f = SF_SZEI_ZANZON_RITSU; f <= SF_TOKUREI_HYOUKAGAKU; ++f)
            SetFieldFlag(f, 0);
        return;
    }
    // The formulas run in rising field order, and the flags cleared between them must be gone
    // before the next one runs. The special-rate fraction is back to 0 and 0 before Formula136.
    Formula132(*this, ctx);
    SetFieldFlag(SF_SZEI_ZANZON_RITSU, 0);
    Formula133(*this, ctx);
    SetInt(SF_TOKUREI_BUNSI, 0);
    SetInt(SF_TOKUREI_BUNBO, 0);
    SetFieldFlag(SF_TOKUREI_BUNSI, 0);
    SetFieldFlag(SF_TOKUREI_BUNBO, 0);
    SetFieldFlag(SF_TOKUREI_HYOUKAGAKU, 0);
    Formula136(*this, ctx);
}

namespace {

// The order matters: the list is searched only once an owner is known, and dates are compared only
// once both are valid.
int checkIdentity(const CSisanData &a, const Context &ctx)
{
    const int code = a.GetInt(SF_SISAN_CODE);
    if (code == -1)
        return -10010;
    const CSisanDataList *list = a.GetOwner();
    if (!list)
        return -10020;
    const CSisanData *first = list->FindByCode(code);
    if (!first)
        return -10030;
    // Of several records with the same code, the one FindByCode returns passes and the others fail
    // here.
    if (first != &a)
        return -10040;
    if (a.GetInt(SF_KANJOU_KAMOKU) == -1)
        return -10050;
    if (accountLookup() && !accountLookup()(a.GetInt(SF_KANJOU_KAMOKU)))
        return -10060;
    if (!isValidYmd(a.GetInt(SF_SYUTOKU_DATE)))
        return -10070;
    if (!isValidYmd(a.GetInt(SF_KYOUYOU_DATE)))
        return -10080;
    // Valid yyyymmdd numbers compare in calendar order, as 20240331 < 20240401.
    if (a.GetInt(SF_SYUTOKU_DATE) > ctx.end)
        return -10100;
    // A service date after the period end is accepted for an asset acquired within the period;
    // checkPeriodAndShares then lets its months be 0.
    if (a.GetInt(SF_KYOUYOU_DATE) > ctx.end && !InPeriod(a.GetInt(SF_SYUTOKU_DATE), ctx))
        return -10110;
    if (a.GetInt(SF_SUURYOU) < 1)
        return -10120;
    // The per-unit limit is tested last among these because it needs the valid date and the
    // quantity of at least 1 established above.
    if (a.GetInt(SF_SYOUKYAKU_HOUHOU) == int(SyoukyakuHouhou::SyougakuTokurei) &&
        SyougakuTokureiUnitOverLimit(a.GetAmount(SF_SYUTOKU_KAGAKU), a.GetInt(SF_SUURYOU), a.GetInt(SF_SYUTOKU_DATE)))
        return -10140;
    if (a.GetInt(SF_SYOUKYAKU_HOUHOU) == -1)
        return -10150;
    // A method the kind and the acquisition date do not allow (定率法 of a
    // kind left to 定額法, 250 % 定率法 acquired after its period).
    if (!IsMethodAllowedByDate(a))
        return -10160;
    return 0;
}

// Tests only the inputs the asset's method uses, choosing by method index.
int checkRates(const CSisanData &a, const Context &ctx)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    const int index = a.GetMethodIndex();
    const bool rated = index >= 1 && index <= 8;
    if (method != 0 && rated && a.GetInt(SF_TAIYOUNENSUU) < 1)
        return -10170;
    if ((index == 10 || index == 11) && a.GetInt(SF_LEASE_TSUKISUU) < 1)
        return -10180;
    // A term of 0 passes here, whereas the lease months above must be at least 1.
    if ((index == 15 || index == 16) && a.GetInt(SF_SISYUTSU_KIKAN) < 0)
        return -10190;
    if (rated && a.GetInt(SF_SYOUKYAKU_RITSU) < 0)
        return -10200;
    // The revised cost must agree with the rate in use. With ctx.kojin it must be above 0 under
    // the revised rate and exactly 0 otherwise.
    if (index == 4 && !IsDisposed(a)) {
        const bool revised = a.UsesKaiteiRate();
        const double revisedCost = a.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU);
        if (ctx.kojin) {
            if (revised ? revisedCost <= 0 : revisedCost != 0)
                return -10210;
        } else {
            // Under the revised rate an opening book value of 0 needs no revised cost. For an
            // asset acquired before the period both conditions are then false, and any amount
            // passes.
            const bool mustBeSet = revised && a.GetAmount(SF_KISYU_BOKA) != 0;
            const bool mustBeZero = !revised || a.GetInt(SF_SYUTOKU_DATE) >= ctx.start;
            if ((mustBeSet && revisedCost <= 0) || (mustBeZero && revisedCost != 0))
                return -10210;
        }
    }
    // Only a period shorter than 12 months needs the adjusted life and rate; in a full period
    // neither is looked at.
    const bool oldDeclining = method == 2 && IsOldRules(a.GetMethodClass()) && ctx.months < 12;
    if (oldDeclining && a.GetInt(SF_KAITEI_TAIYOUNENSUU) < 1)
        return -10220;
    if (oldDeclining && a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU) < 0)
        return -10230;
    return 0;
}

int checkPeriodAndShares(const CSisanData &a, const Context &ctx)
{
    const int method = a.GetInt(SF_SYOUKYAKU_HOUHOU);
    // Disposed assets and methods 0, 4, 8 and 9 are exempt. Others need at least 1 month, except
    // before service starts: in a period ending 20240331, an asset acquired 20240320 and in
    // service from 20240405 passes with 0.
    if (method != 0 && method != 4 && method != 8 && method != 9 && !IsDisposed(a)) {
        const bool notYetInService =
            InPeriod(a.GetInt(SF_SYUTOKU_DATE), ctx) && a.GetInt(SF_KYOUYOU_DATE) > ctx.end;
        for (int f : {SF_TOUKI_SYOUKYAKU_TSUKISUU, SF_TOUKI_TSUKISUU}) {
            const int months = a.GetInt(f);
            if (notYetInService ? months < 0 : months <= 0)
                return f == SF_TOUKI_SYOUKYAKU_TSUKISUU ? -10240 : -10250;
        }
    }
    // These shares must make exactly 100. The three below are on a scale of 1000 and may stay
    // under it: 400 + 300 + 200 passes.
    if (a.GetInt(SF_HANKANHI) + a.GetInt(SF_SEIZOU_KEIHI) + a.GetInt(SF_EIGYOUGAI_HIYOU) != 100)
        return -10260;
    if (ctx.kojin &&
        a.GetInt(SF_WARIAI_EIGYOU) + a.GetInt(SF_WARIAI_FUDOUSAN) + a.GetInt(SF_WARIAI_NOUGYOU) > 1000)
        return -10270;
    return 0;
}

int checkValues(const CSisanData &a, const Context &ctx)
{
    const int index = a.GetMethodIndex();
    // Residual and limit values are tested for these method indexes alone; other methods may hold
    // anything there.
    if (index == 2 || index == 3 || index == 5 || index == 6) {
        if (a.GetInt(SF_ZANZON_RITSU) < 0)
            return -10280;
        if (a.GetAmount(SF_ZANZON_KAGAKU) < 0 || a.GetAmount(SF_ZANZON_KAGAKU) > kMaxAmount)
            return -10290;
        if (a.GetInt(SF_GENDO_ZANZON_RITSU) < 0)
            return -10300;
        if (a.GetAmount(SF_GENDO_ZANZON_KAGAKU) < 0)
            return -10310;
        if (a.GetAmount(SF_GENDO_ZANZON_KAGAKU) > kMaxAmount)
            return -10320;
    }
    const double memo = a.GetAmount(SF_BIBOU_KAGAKU);
    if (memo == CSisanData::kNotEntered && (a.GetInt(SF_SYOUKYAKU_HOUHOU) != 0 || a.GetInt(SF_SYURUI) != 0))
        return -10330;
    if (memo < 0)
        return -10340;
    if (memo > kMaxAmount)
        return -10350;
    // The opening book value is tested only for assets acquired before the period; one acquired on
    // its first day is already exempt.
    if (a.GetInt(SF_SYUTOKU_DATE) < ctx.start && a.GetAmount(SF_KISYU_BOKA) < 0)
        return -10360;
    if (a.GetInt(SF_SYUTOKU_DATE) < ctx.start && a.GetAmount(SF_KISYU_BOKA) > kMaxAmount)
        return -10370;
    if (a.GetInt(SF_ZOUKA_SYOUKYAKU_RITSU) < 0)
        return -10380;
    if (a.GetInt(SF_ZOUKA_SYOUKYAKU_RITSU) > 100)
        return -10390;
    // An on-site disposal (有姿除却, 法人税基本通達 7-7-2) keeps its disposal
    // value on the books as its closing book value, so a value above 0 there
    // is no inconsistency.
    return 0;
}

// Runs the checks in this order and stops at the first code other than 0, so later checks can
// count on valid dates. A new check must have the same signature as the others, because the list
// deduces one function pointer type.
int firstFailure(const CSisanData &a, const Context &ctx)
{
    for (auto check : {checkIdentity, checkRates, checkPeriodAndShares, checkValues}) {
        if (const int code = check(a, ctx))
            return code;
    }
    return 0;
}

} // namespace
