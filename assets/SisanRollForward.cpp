// SPDX-License-Identifier: GPL-3.0-or-later
// An asset at the end of one fiscal period becomes the same asset at the
// start of the next: inputs carried, closing values turned into opening
// values, per-period values reset and recomputed by the formulas. The
// replay from acquisition rolls an asset through every past period.
#include "assets/SisanEngine.h"

#include <algorithm>

#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "assets/AssetEnums.h"
#include "assets/SisanDataList.h"

namespace {

using namespace SisanEngine;

constexpr int kMaxReplayYears = 1000;

void copyWithFlag(const CSisanData &s, CSisanData &d, int field)
{
    switch (CSisanData::GetFieldKind(field)) {
    case CSisanData::FieldKind::Text: d.SetText(field, s.GetText(field)); break;
    case CSisanData::FieldKind::Amount:
    case CSisanData::FieldKind::TaxEval: d.SetAmount(field, s.GetAmount(field)); break;
    default: d.SetInt(field, s.GetInt(field)); break;
    }
    d.SetFieldFlag(field, s.GetFieldFlag(field));
}

void copyValue(const CSisanData &s, CSisanData &d, int field)
{
    const int flag = d.GetFieldFlag(field);
    copyWithFlag(s, d, field);
    d.SetFieldFlag(field, flag);
}

// Runs a field's formula on a record whose flag of that field is cleared.
void engineFresh(CSisanData &d, int field, const Context &ctx)
{
    d.SetFieldFlag(field, 0);
    RunFormula(d, field, ctx);
}

// 1 when a 1 January lies on or after start and before end.
int januaryTest(int start, int end)
{
    int year = start / 10000;
    int month = start / 100 % 100;
    int day = start % 100;
    for (int i = 0; i < 365; ++i) {
        const int date = year * 10000 + month * 100 + day;
        if (date >= end)
            return 0;
        if (month == 1 && day == 1)
            return 1;
        if (++day > GetDaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return 0;
}

void carryInputs(const CSisanData &s, CSisanData &d, bool onSite, const Context &ctx)
{
    for (int f = 1; f <= 12; ++f)
        copyWithFlag(s, d, f);
    copyValue(s, d, 97);
    copyWithFlag(s, d, 13);
    d.SetTeiritsuSyubetsu(s.GetTeiritsuSyubetsu());
    if (onSite) {
        d.SetInt(13, int(SyoukyakuHouhou::Hisyoukyaku));
        d.SetFieldFlag(13, 1);
    }
    copyWithFlag(s, d, 14);
    for (int f = 84; f <= 87; ++f)
        copyValue(s, d, f);
    d.SetFieldFlag(84, s.GetFieldFlag(84));
    for (int f : {16, 17, 18, 19, 21})
        copyWithFlag(s, d, f);
    copyValue(s, d, 20);
    d.SetFieldFlag(20, 0);
    // A short period's revised life and rate.
    d.SetFieldFlag(25, 0);
    d.SetFieldFlag(26, 0);
    if (ctx.kojin) {
        copyValue(s, d, 25);
        copyValue(s, d, 26);
    } else if (ctx.months > 11) {
        d.SetInt(25, 0);
        d.SetInt(26, 0);
    } else {
        RunFormula(d, 25, ctx);
        RunFormula(d, 26, ctx);
    }
    d.SetFieldFlag(27, 0);
    d.SetFieldFlag(28, 0);
    RunFormula(d, 27, ctx);
    for (int f : {30, 31, 32, 99, 100, 101, 102})
        copyWithFlag(s, d, f);
    copyValue(s, d, 106);
    d.SetAmount(34, 0);
    d.SetFieldFlag(34, s.GetFieldFlag(34));
}

void carryDisposal(const CSisanData &s, CSisanData &d, bool onSite)
{
    copyWithFlag(s, d, 38);
    copyWithFlag(s, d, 36);
    copyWithFlag(s, d, 37);
    if (onSite) {
        d.SetInt(38, -1);
        d.SetInt(36, 0);
        d.SetInt(37, 0);
    }
    d.SetAmount(73, 0);
    d.SetFieldFlag(39, 0);
    d.SetFieldFlag(41, s.GetFieldFlag(41));
    d.SetFieldFlag(44, s.GetFieldFlag(44));
    for (int f : {42, 43, 45, 49, 50, 51})
        copyWithFlag(s, d, f);
}

void openingValues(const CSisanData &s, CSisanData &d, bool earlySmall, const Context &ctx)
{
    if (s.GetFieldFlag(52) != 0)
        copyWithFlag(s, d, 52);
    else
        engineFresh(d, 52, ctx);
    copyWithFlag(s, d, 53);
    d.SetAmount(55, s.GetAmount(79));
    d.SetFieldFlag(55, s.GetFieldFlag(55));
    d.SetAmount(56, s.GetAmount(75));
    d.SetFieldFlag(56, s.GetFieldFlag(56));
    d.SetAmount(57, s.GetAmount(78));
    d.SetFieldFlag(57, s.GetFieldFlag(57));
    if (earlySmall) {
        d.SetAmount(55, 0);
        d.SetFieldFlag(55, 0);
    }
}

// Steps 14 to 25: the period's amounts, from the base to the closing value.
void periodAmounts(const CSisanData &s, CSisanData &d, bool earlySmall, const Context &ctx)
{
    engineFresh(d, 58, ctx);
    copyWithFlag(s, d, 54);
    engineFresh(d, 59, ctx);
    if (earlySmall)
        d.SetAmount(59, 0);
    RunFollowUpAfterBase(d, ctx);
    engineFresh(d, 60, ctx);
    if (earlySmall)
        d.SetAmount(60, 0);
    d.SetInt(61, 0);
    d.SetFieldFlag(61, 0);
    engineFresh(d, 62, ctx);
    engineFresh(d, 63, ctx);
    if (earlySmall)
        d.SetAmount(63, 0);
    d.SetAmount(65, 0);
    d.SetFieldFlag(65, 0);
    engineFresh(d, 67, ctx);
    if (earlySmall)
        d.SetAmount(67, 0);
    for (int f : {68, 69, 70, 71})
        engineFresh(d, f, ctx);
    d.SetAmount(72, 0);
    d.SetFieldFlag(72, 0);
    d.SetAmount(74, 0);
    d.SetFieldFlag(74, s.GetFieldFlag(74));
    for (int f : {75, 76, 77, 78, 103, 105, 104})
        engineFresh(d, f, ctx);
    engineFresh(d, 79, ctx);
    if (earlySmall)
        d.SetAmount(79, 0);
    engineFresh(d, 80, ctx);
    d.SetFieldFlag(79, 0);
}

void carryRemarks(const CSisanData &s, CSisanData &d, bool onSite)
{
    copyWithFlag(s, d, 83);
    if (!onSite)
        return;
    QString text = d.GetText(83);
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    text += FormatDate(s.GetInt(38), IsWesternCalendar()) + QStringLiteral(" 有姿除却");
    d.SetText(83, text);
    d.SetFieldFlag(83, 1);
}

void carryTaxTab(const CSisanData &s, CSisanData &d, int start, int end, const Context &ctx)
{
    const int firstJanuary = GetNextYearStart(start, end);
    const int moveDate = s.GetInt(128);
    const bool moved = s.GetInt(129) != -1 && moveDate >= 1 && firstJanuary != -1 && firstJanuary >= moveDate;
    if (moved) {
        d.SetInt(114, s.GetInt(129));
        d.SetFieldFlag(114, 0);
        d.SetInt(126, 3);
        d.SetFieldFlag(126, 1);
        d.SetInt(129, -1);
        d.SetInt(128, -1);
        d.SetInt(127, 0);
        for (int f : {129, 128, 127})
            d.SetFieldFlag(f, 0);
    } else {
        for (int f : {114, 126, 129, 128, 127})
            copyWithFlag(s, d, f);
    }
    for (int f : {120, 115, 125, 116, 117, 118, 119, 121, 122, 137, 138, 123, 124})
        copyWithFlag(s, d, f);
    if (s.GetInt(114) == -1) {
        for (int f : {130, 131, 132, 136})
            d.SetAmount(f, CSisanData::kNotEntered);
        d.SetInt(133, -1);
        d.SetInt(134, 0);
        d.SetInt(135, 0);
        for (int f = 130; f <= 135; ++f)
            d.SetFieldFlag(f, 0);
    } else {
        d.SetAmount(130, januaryTest(start, end) ? s.GetAmount(132) : s.GetAmount(130));
        d.SetAmount(131, CSisanData::kNotEntered);
        d.SetFieldFlag(130, 0);
        d.SetFieldFlag(131, 0);
        engineFresh(d, 132, ctx);
        engineFresh(d, 133, ctx);
        for (int f : {134, 135}) {
            d.SetInt(f, s.GetInt(f));
            d.SetFieldFlag(f, 0);
        }
        RunFormula(d, 136, ctx);
    }
    d.SetFieldFlag(136, 0);
}

// A date one year earlier; 29 February becomes 28 February.
int yearBefore(int date)
{
    const int moved = date - 10000;
    const int year = moved / 10000;
    const int month = moved / 100 % 100;
    const int last = GetDaysInMonth(year, month);
    return moved % 100 > last ? year * 10000 + month * 100 + last : moved;
}

void copyWhole(const CSisanData &from, CSisanData &to)
{
    to.CopyFrom(from);
    for (int f = 0; f <= 84; ++f)
        to.SetFieldFlag(f, from.GetFieldFlag(f));
    to.SetTeiritsuSyubetsu(from.GetTeiritsuSyubetsu());
}

} // namespace

void CSisanData::RollForward(const CSisanData *src, CSisanData *dst, CKamokuAttributeList *attributes,
                             CTaiyounensuuData *lifeData, int start, int end)
{
    const CSisanData &s = *src;
    CSisanData &d = *dst;
    const Context ctx = MakeContext(attributes, lifeData);
    const bool onSite = s.GetInt(36) == int(GensyouRiyuu::Yuushi);
    const int ownDate = ctx.kojin ? s.GetInt(4) : s.GetInt(5);
    // A 少額減価償却資産 is written off whole in its first period.
    const bool earlySmall =
        s.GetInt(13) == int(SyoukyakuHouhou::SyougakuTokurei) && ownDate != -1 && ownDate < ctx.start;

    carryInputs(s, d, onSite, ctx);
    carryDisposal(s, d, onSite);
    openingValues(s, d, earlySmall, ctx);
    periodAmounts(s, d, earlySmall, ctx);
    carryRemarks(s, d, onSite);
    d.m_nPendingReason = 0;
    d.m_nPendingMotoCode = 0;
    d.m_nPendingDate = 0;
    // The first period in which the rate on the book value falls under the
    // guarantee amount fixes the revised cost (法人税法施行令 第48条の2 第1項第2号ロ).
    if (d.GetMethodClass() == 6 && d.GetInt(13) == 2 && d.GetSyoukyakuHosyougaku() > d.GetInt(19) * d.GetAmount(59) / 1000 &&
        d.GetAmount(20) == 0) {
        d.SetAmount(20, d.GetAmount(59));
        d.RecalcAfterChange(19, attributes, lifeData);
    }
    engineFresh(d, 0, ctx);
    copyValue(s, d, 97);
    for (int f : {99, 100, 101, 102, 106})
        copyValue(s, d, f);
    for (int f : {103, 104, 105})
        RunFormula(d, f, ctx);
    carryTaxTab(s, d, start, end, ctx);
}

double CSisanData::ReplayFromAcquisition(int referenceDate, CKamokuAttributeList *attributes,
                                         CTaiyounensuuData *lifeData) const
{
    const int acquired = GetInt(4);
    int years = 0;
    if (referenceDate >= acquired)
        years = std::min((referenceDate - acquired) / 10000 + 1, kMaxReplayYears);
    CompanyInfo &info = AppData().m_companyInfo;
    const int savedStart = info.periodStart;
    const int savedEnd = info.periodEnd;
    std::vector<std::pair<int, int>> periods(size_t(years) + 1);
    periods[size_t(years)] = {savedStart, savedEnd};
    for (int j = years - 1; j >= 0; --j)
        periods[size_t(j)] = {yearBefore(periods[size_t(j) + 1].first), yearBefore(periods[size_t(j) + 1].second)};

    info.periodStart = periods[0].first;
    info.periodEnd = periods[0].second;
    CSisanData work;
    work.InitNew(nullptr, -1);
    for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 54}) {
        copyValue(*this, work, f);
        if (f == 13)
            work.SetTeiritsuSyubetsu(GetTeiritsuSyubetsu());
        work.RecalcAfterChange(f, attributes, lifeData);
    }
    for (int j = 0; j < years; ++j) {
        info.periodStart = periods[size_t(j) + 1].first;
        info.periodEnd = periods[size_t(j) + 1].second;
        CSisanData next;
        next.InitNew(nullptr, -1);
        RollForward(&work, &next, attributes, lifeData, periods[size_t(j)].first, periods[size_t(j)].second);
        copyWhole(next, work);
    }
    info.periodStart = savedStart;
    info.periodEnd = savedEnd;
    return work.GetAmount(55);
}
