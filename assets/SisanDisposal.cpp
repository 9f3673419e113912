// SPDX-License-Identifier: GPL-3.0-or-later
// Operations on one asset beyond a field change: committing a pending
// disposal, disposing of part of an asset by quantity, the consistency
// check code, and the reset of the asset-tax evaluation.
#include "assets/SisanEngine.h"

#include <algorithm>

#include "session/DateHelpers.h"
#include "assets/AssetEnums.h"
#include "assets/SisanDataList.h"

namespace {

using namespace SisanEngine;

constexpr double kMaxAmount = 999999999999.0;

SisanAccountLookup &accountLookup()
{
    static SisanAccountLookup lookup;
    return lookup;
}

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
    const int from = InPeriod(a.GetInt(4), ctx) ? std::max(a.GetInt(5), ctx.start) : ctx.start;
    return std::max(CountMonthsInPeriod(from, disposalDate), 0);
}

void copyEngineState(const CSisanData &from, CSisanData &to)
{
    for (int f = 0; f <= 84; ++f)
        to.SetFieldFlag(f, from.GetFieldFlag(f));
    to.SetTeiritsuSyubetsu(from.GetTeiritsuSyubetsu());
}

// Fields of the disposed part that follow the quantity, besides the cost.
constexpr int kProratedLater[] = {53, 55, 56, 57, 58, 54};
constexpr int kProratedFirst[] = {7, 8, 20};

int firstFailure(const CSisanData &a, const Context &ctx);

} // namespace

void SetSisanAccountLookup(SisanAccountLookup lookup)
{
    accountLookup() = std::move(lookup);
}

void CSisanData::ApplyDisposal(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    const int reason = m_nPendingReason;
    SetInt(36, reason);
    RecalcAfterChange(36, attributes, lifeData);
    SetInt(37, reason != 0 ? m_nPendingMotoCode : 0);
    RecalcAfterChange(37, attributes, lifeData);
    SetInt(38, reason != 0 ? m_nPendingDate : -1);
    RecalcAfterChange(38, attributes, lifeData);
    SetAmount(73, 0);
    RecalcAfterChange(39, attributes, lifeData);
    m_nPendingReason = 0;
    m_nPendingMotoCode = 0;
    m_nPendingDate = -1;
    RecalcRange(*this, 0, kFieldCount - 1, MakeContext(attributes, lifeData));
}

CSisanData *CSisanData::SplitByQuantity(CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData,
                                        bool keepPending, bool split, int disposalDate, int disposalReason,
                                        bool depreciateInDisposalYear, int quantityBefore, int quantityDisposed,
                                        double saleAmount)
{
    const Context ctx = MakeContext(attributes, lifeData);
    if (keepPending) {
        m_nPendingReason = GetInt(36);
        m_nPendingMotoCode = GetInt(37);
        m_nPendingDate = GetInt(38);
    } else {
        m_nPendingReason = 0;
        m_nPendingMotoCode = -1;
        m_nPendingDate = -1;
    }
    CSisanData *part = nullptr;
    if (split && m_pOwner) {
        part = m_pOwner->AddCopy(*this);
        copyEngineState(*this, *part);
        RunFormula(*part, 0, ctx);
        part->SetInt(94, depreciateInDisposalYear ? 1 : 0);
        part->SetInt(1, m_pOwner->GetFreeCode());
        part->SetInt(6, quantityDisposed);
        const int whole = GetInt(6);
        // Each prorated amount rounded as depreciation amounts are.
        auto share = [&](int field) {
            return whole == 0 ? 0.0 : RoundSyoukyakugaku(ctx, GetAmount(field) * quantityDisposed / whole);
        };
        for (int f : kProratedFirst)
            part->SetAmount(f, share(f));
        part->RecalcAfterChange(7, attributes, lifeData);
        part->SetInt(28, GetInt(28));
        part->SetInt(27, monthsUntilDisposal(*this, ctx, disposalDate));
        part->SetInt(36, disposalReason);
        part->SetInt(38, disposalDate);
        part->SetInt(37, GetInt(1));
        part->SetAmount(73, saleAmount);
        for (int f : kProratedLater)
            part->SetAmount(f, share(f));
        SetInt(6, quantityBefore - quantityDisposed);
        for (int f : kProratedFirst)
            SetAmount(f, GetAmount(f) - part->GetAmount(f));
        for (int f : kProratedLater)
            SetAmount(f, GetAmount(f) - part->GetAmount(f));
    } else if (!split) {
        SetInt(27, monthsUntilDisposal(*this, ctx, disposalDate));
        SetInt(94, depreciateInDisposalYear ? 1 : 0);
        SetInt(38, disposalDate);
        SetInt(36, disposalReason);
        SetInt(37, GetInt(1));
        SetAmount(73, saleAmount);
    }
    RecalcRange(*this, 0, kFieldCount - 1, ctx);
    if (part)
        RecalcRange(*part, 0, kFieldCount - 1, ctx);
    return part;
}

int CSisanData::ComputeCheckCode() const
{
    return firstFailure(*this, MakeContext(nullptr, nullptr));
}

void CSisanDataList::RefreshCheckCodes()
{
    for (int i = 0; i < GetCount(); ++i)
        GetAt(i)->SetCheckCode(GetAt(i)->ComputeCheckCode());
}

void CSisanData::ResetTaxEvaluation()
{
    const Context ctx = MakeContext(nullptr, nullptr);
    for (int f : {130, 131, 132})
        SetFieldFlag(f, 0);
    SetAmount(130, kNotEntered);
    SetAmount(131, kNotEntered);
    if (GetInt(114) == -1) {
        SetAmount(132, kNotEntered);
        SetInt(133, -1);
        SetInt(134, 0);
        SetInt(135, 0);
        SetAmount(136, kNotEntered);
        for (int f = 133; f <= 136; ++f)
            SetFieldFlag(f, 0);
        return;
    }
    Formula132(*this, ctx);
    SetFieldFlag(133, 0);
    Formula133(*this, ctx);
    SetInt(134, 0);
    SetInt(135, 0);
    SetFieldFlag(134, 0);
    SetFieldFlag(135, 0);
    SetFieldFlag(136, 0);
    Formula136(*this, ctx);
}

namespace {

int checkIdentity(const CSisanData &a, const Context &ctx)
{
    const int code = a.GetInt(1);
    if (code == -1)
        return -10010;
    const CSisanDataList *list = a.GetOwner();
    if (!list)
        return -10020;
    const CSisanData *first = list->FindByCode(code);
    if (!first)
        return -10030;
    if (first != &a)
        return -10040;
    if (a.GetInt(3) == -1)
        return -10050;
    if (accountLookup() && !accountLookup()(a.GetInt(3)))
        return -10060;
    if (!isValidYmd(a.GetInt(4)))
        return -10070;
    if (!isValidYmd(a.GetInt(5)))
        return -10080;
    if (a.GetInt(4) > ctx.end)
        return -10100;
    if (a.GetInt(5) > ctx.end && !InPeriod(a.GetInt(4), ctx))
        return -10110;
    if (a.GetInt(6) < 1)
        return -10120;
    if (a.GetInt(13) == int(SyoukyakuHouhou::SyougakuTokurei) && a.GetAmount(7) / a.GetInt(6) >= 300000)
        return -10140;
    if (a.GetInt(13) == -1)
        return -10150;
    return 0;
}

int checkRates(const CSisanData &a, const Context &ctx)
{
    const int method = a.GetInt(13);
    const int index = a.GetMethodIndex();
    const bool rated = index >= 1 && index <= 8;
    if (method != 0 && rated && a.GetInt(16) < 1)
        return -10170;
    if ((index == 10 || index == 11) && a.GetInt(17) < 1)
        return -10180;
    if ((index == 15 || index == 16) && a.GetInt(18) < 0)
        return -10190;
    if (rated && a.GetInt(19) < 0)
        return -10200;
    if (index == 4 && !IsDisposed(a)) {
        const bool revised = a.UsesKaiteiRate();
        const double revisedCost = a.GetAmount(20);
        if (ctx.kojin) {
            if (revised ? revisedCost <= 0 : revisedCost != 0)
                return -10210;
        } else {
            const bool mustBeSet = revised && a.GetAmount(55) != 0;
            const bool mustBeZero = !revised || a.GetInt(4) >= ctx.start;
            if ((mustBeSet && revisedCost <= 0) || (mustBeZero && revisedCost != 0))
                return -10210;
        }
    }
    const bool oldDeclining = method == 2 && IsOldRules(a.GetMethodClass()) && ctx.months < 12;
    if (oldDeclining && a.GetInt(25) < 1)
        return -10220;
    if (oldDeclining && a.GetInt(26) < 0)
        return -10230;
    return 0;
}

int checkPeriodAndShares(const CSisanData &a, const Context &ctx)
{
    const int method = a.GetInt(13);
    if (method != 0 && method != 4 && method != 8 && method != 9 && !IsDisposed(a)) {
        const bool notYetInService = InPeriod(a.GetInt(4), ctx) && a.GetInt(5) > ctx.end;
        for (int f : {27, 28}) {
            const int months = a.GetInt(f);
            if (notYetInService ? months < 0 : months <= 0)
                return f == 27 ? -10240 : -10250;
        }
    }
    if (a.GetInt(30) + a.GetInt(31) + a.GetInt(32) != 100)
        return -10260;
    if (ctx.kojin && a.GetInt(99) + a.GetInt(100) + a.GetInt(101) > 1000)
        return -10270;
    return 0;
}

int checkValues(const CSisanData &a, const Context &ctx)
{
    const int index = a.GetMethodIndex();
    if (index == 2 || index == 3 || index == 5 || index == 6) {
        if (a.GetInt(49) < 0)
            return -10280;
        if (a.GetAmount(50) < 0 || a.GetAmount(50) > kMaxAmount)
            return -10290;
        if (a.GetInt(51) < 0)
            return -10300;
        if (a.GetAmount(52) < 0)
            return -10310;
        if (a.GetAmount(52) > kMaxAmount)
            return -10320;
    }
    const double memo = a.GetAmount(53);
    if (memo == CSisanData::kNotEntered && (a.GetInt(13) != 0 || a.GetInt(10) != 0))
        return -10330;
    if (memo < 0)
        return -10340;
    if (memo > kMaxAmount)
        return -10350;
    if (a.GetInt(4) < ctx.start && a.GetAmount(55) < 0)
        return -10360;
    if (a.GetInt(4) < ctx.start && a.GetAmount(55) > kMaxAmount)
        return -10370;
    if (a.GetInt(61) < 0)
        return -10380;
    if (a.GetInt(61) > 100)
        return -10390;
    // An on-site disposal (有姿除却, 法人税基本通達 7-7-2) keeps its disposal
    // value on the books as its closing book value, so a value above 0 there
    // is no inconsistency.
    return 0;
}

int firstFailure(const CSisanData &a, const Context &ctx)
{
    for (auto check : {checkIdentity, checkRates, checkPeriodAndShares, checkValues}) {
        if (const int code = check(a, ctx))
            return code;
    }
    return 0;
}

} // namespace
