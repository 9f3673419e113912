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
#include "assets/SyougakuTokurei.h"

namespace {

using namespace SisanEngine;

// Bounds the replay when the acquisition date is unset: against a date of -1, a reference date of
// 20240401 would ask for 2025 rolls and step back past year 0.
constexpr int kMaxReplayYears = 1000;

// Picks the getter and setter by the field's kind, so one loop can carry fields of mixed types.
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

// Takes the value only: the destination's flag is read first and put back after copyWithFlag has
// overwritten it.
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
    // From 20240401 to 20250331 the walk meets 20250101 and gives 1; from 20240401 to 20240930 it
    // reaches the end and gives 0.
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

// Runs first because the formulas started later by openingValues and periodAmounts work on the
// record filled here.
void carryInputs(const CSisanData &s, CSisanData &d, bool onSite, const Context &ctx)
{
    for (int f = SF_SISAN_CODE; f <= SF_SAIMOKU; ++f)
        copyWithFlag(s, d, f);
    copyValue(s, d, SF_TANI);
    copyWithFlag(s, d, SF_SYOUKYAKU_HOUHOU);
    d.SetTeiritsuSyubetsu(s.GetTeiritsuSyubetsu());
    // Retired on site: the asset no longer depreciates, so the method just copied is overridden
    // and flagged. carryDisposal clears the matching date and reason.
    if (onSite) {
        d.SetInt(SF_SYOUKYAKU_HOUHOU, int(SyoukyakuHouhou::Hisyoukyaku));
        d.SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    }
    copyWithFlag(s, d, SF_TYUUKO_SISAN);
    for (int f = SF_TYUUKO_KEIKA_TSUKISUU; f <= SF_TYUUKO_SAISYUTOKU_KAGAKU; ++f)
        copyValue(s, d, f);
    d.SetFieldFlag(SF_TYUUKO_KEIKA_TSUKISUU, s.GetFieldFlag(SF_TYUUKO_KEIKA_TSUKISUU));
    for (int f : {SF_TAIYOUNENSUU, SF_LEASE_TSUKISUU, SF_SISYUTSU_KIKAN, SF_SYOUKYAKU_RITSU,
                  SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU})
        copyWithFlag(s, d, f);
    // RollForward tests this cost for 0, so losing it here would let a later period fix it anew
    // from another base.
    copyValue(s, d, SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU);
    d.SetFieldFlag(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, 0);
    // A short period's revised life and rate.
    d.SetFieldFlag(SF_KAITEI_TAIYOUNENSUU, 0);
    d.SetFieldFlag(SF_KAITEI_SYOUKYAKU_RITSU, 0);
    // With ctx.kojin set, the revised life and rate are carried. Otherwise the period's length
    // decides: 12 months store 0 for both, 6 months run the formulas, life before rate.
    if (ctx.kojin) {
        copyValue(s, d, SF_KAITEI_TAIYOUNENSUU);
        copyValue(s, d, SF_KAITEI_SYOUKYAKU_RITSU);
    } else if (ctx.months > 11) {
        d.SetInt(SF_KAITEI_TAIYOUNENSUU, 0);
        d.SetInt(SF_KAITEI_SYOUKYAKU_RITSU, 0);
    } else {
        RunFormula(d, SF_KAITEI_TAIYOUNENSUU, ctx);
        RunFormula(d, SF_KAITEI_SYOUKYAKU_RITSU, ctx);
    }
    d.SetFieldFlag(SF_TOUKI_SYOUKYAKU_TSUKISUU, 0);
    d.SetFieldFlag(SF_TOUKI_TSUKISUU, 0);
    RunFormula(d, SF_TOUKI_SYOUKYAKU_TSUKISUU, ctx);
    for (int f : {SF_HANKANHI, SF_SEIZOU_KEIHI, SF_EIGYOUGAI_HIYOU, SF_WARIAI_EIGYOU, SF_WARIAI_FUDOUSAN,
                  SF_WARIAI_NOUGYOU, SF_WARIAI_KAJI})
        copyWithFlag(s, d, f);
    copyValue(s, d, SF_KEIHI_KUBUN_HANKANHI);
    d.SetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA, 0);
    d.SetFieldFlag(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA, s.GetFieldFlag(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA));
}

void carryDisposal(const CSisanData &s, CSisanData &d, bool onSite)
{
    copyWithFlag(s, d, SF_GENSYOU_DATE);
    copyWithFlag(s, d, SF_GENSYOU_RIYUU);
    copyWithFlag(s, d, SF_JOBAIKYAKU_MOTO_CODE);
    if (onSite) {
        // If the reason stayed, the next roll would take the asset for a new on-site retirement
        // and add the remark again. The source keeps its date, where CarriedRemarks reads it.
        d.SetInt(SF_GENSYOU_DATE, -1);
        d.SetInt(SF_GENSYOU_RIYUU, 0);
        d.SetInt(SF_JOBAIKYAKU_MOTO_CODE, 0);
    }
    d.SetAmount(SF_BAIKYAKU_KINGAKU, 0);
    d.SetFieldFlag(SF_JOBAIKYAKU_BAIKYAKU_KINGAKU, 0);
    d.SetFieldFlag(SF_SAKI_SISAN_CODE, s.GetFieldFlag(SF_SAKI_SISAN_CODE));
    d.SetFieldFlag(SF_UKEIRE_MOTO_CODE, s.GetFieldFlag(SF_UKEIRE_MOTO_CODE));
    for (int f : {SF_IDOU_SAKI, SF_UKEIRE_DATE, SF_IDOU_MOTO, SF_ZANZON_RITSU, SF_ZANZON_KAGAKU,
                  SF_GENDO_ZANZON_RITSU})
        copyWithFlag(s, d, f);
}

// Turns closing figures into opening ones: a closing book value of 700,000 opens the new period at
// 700,000, and the excess and shortfall to carry become those brought forward.
void openingValues(const CSisanData &s, CSisanData &d, bool earlySmall, const Context &ctx)
{
    if (s.GetFieldFlag(SF_GENDO_ZANZON_KAGAKU) != 0)
        copyWithFlag(s, d, SF_GENDO_ZANZON_KAGAKU);
    else
        engineFresh(d, SF_GENDO_ZANZON_KAGAKU, ctx);
    copyWithFlag(s, d, SF_BIBOU_KAGAKU);
    d.SetAmount(SF_KISYU_BOKA, s.GetAmount(SF_KIMATSU_BOKA));
    d.SetFieldFlag(SF_KISYU_BOKA, s.GetFieldFlag(SF_KISYU_BOKA));
    d.SetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU, s.GetAmount(SF_YOKUKI_KURIKOSI_TYOUKAGAKU));
    d.SetFieldFlag(SF_ZENKI_KURIKOSI_TYOUKAGAKU, s.GetFieldFlag(SF_ZENKI_KURIKOSI_TYOUKAGAKU));
    d.SetAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU, s.GetAmount(SF_YOKUKI_KURIKOSI_FUSOKUGAKU));
    d.SetFieldFlag(SF_ZENKI_KURIKOSI_FUSOKUGAKU, s.GetFieldFlag(SF_ZENKI_KURIKOSI_FUSOKUGAKU));
    // Must follow the copy of the closing value: a small-amount asset from an earlier period opens
    // at 0 whatever its record closed with.
    if (earlySmall) {
        d.SetAmount(SF_KISYU_BOKA, 0);
        d.SetFieldFlag(SF_KISYU_BOKA, 0);
    }
}

// Steps 14 to 25: the period's amounts, from the base to the closing value.
void periodAmounts(const CSisanData &s, CSisanData &d, bool earlySmall, const Context &ctx)
{
    engineFresh(d, SF_CHINPUKA_SYOUKYAKUGAKU, ctx);
    copyWithFlag(s, d, SF_MITSUMORI_ZANZON_KAGAKU);
    engineFresh(d, SF_SYOUKYAKU_KISO_KAGAKU, ctx);
    // Each zero is written right after its own formula and before the next one, so the later
    // formulas run on 0 for an asset already written off.
    if (earlySmall)
        d.SetAmount(SF_SYOUKYAKU_KISO_KAGAKU, 0);
    RunFollowUpAfterBase(d, ctx);
    engineFresh(d, SF_SANSYUTSU_SYOUKYAKUGAKU, ctx);
    if (earlySmall)
        d.SetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU, 0);
    // Zeroed before the amount's formula runs, so the old period's rate does not feed the new
    // amount.
    d.SetInt(SF_ZOUKA_SYOUKYAKU_RITSU, 0);
    d.SetFieldFlag(SF_ZOUKA_SYOUKYAKU_RITSU, 0);
    engineFresh(d, SF_ZOUKA_SYOUKYAKUGAKU, ctx);
    engineFresh(d, SF_FUTSUU_SYOUKYAKU_GENDOGAKU, ctx);
    if (earlySmall)
        d.SetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU, 0);
    d.SetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU, 0);
    d.SetFieldFlag(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU, 0);
    engineFresh(d, SF_TOUKI_SYOUKYAKU_GENDOGAKU, ctx);
    if (earlySmall)
        d.SetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU, 0);
    for (int f : {SF_TOUKI_SYOUKYAKUGAKU, SF_TOUKI_SYOUKYAKU_TYOUKAGAKU, SF_TOUKI_SYOUKYAKU_FUSOKUGAKU,
                  SF_TOUKI_SONKIN_NINYOUGAKU})
        engineFresh(d, f, ctx);
    d.SetAmount(SF_SYOBUN_BOKA, 0);
    d.SetFieldFlag(SF_SYOBUN_BOKA, 0);
    d.SetAmount(SF_JOBAIKYAKU_SONEKI, 0);
    d.SetFieldFlag(SF_JOBAIKYAKU_SONEKI, s.GetFieldFlag(SF_JOBAIKYAKU_SONEKI));
    for (int f : {SF_YOKUKI_KURIKOSI_TYOUKAGAKU, SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU,
                  SF_TOUKI_KIRISUTE_FUSOKUGAKU, SF_YOKUKI_KURIKOSI_FUSOKUGAKU, SF_SANNYUUGAKU_EIGYOU,
                  SF_SANNYUUGAKU_NOUGYOU, SF_SANNYUUGAKU_FUDOUSAN})
        engineFresh(d, f, ctx);
    // Follows the charge, excess and shortfall; the early small-amount zero must be in place
    // before the accumulated depreciation is computed.
    engineFresh(d, SF_KIMATSU_BOKA, ctx);
    if (earlySmall)
        d.SetAmount(SF_KIMATSU_BOKA, 0);
    engineFresh(d, SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU, ctx);
    d.SetFieldFlag(SF_KIMATSU_BOKA, 0);
}

void carryRemarks(const CSisanData &s, CSisanData &d, bool onSite)
{
    copyWithFlag(s, d, SF_BIKOU);
    if (!onSite)
        return;
    // Built from the source because carryDisposal has already cleared the date in the new record.
    d.SetText(SF_BIKOU, CSisanData::CarriedRemarks(s));
    d.SetFieldFlag(SF_BIKOU, 1);
}

void carryTaxTab(const CSisanData &s, CSisanData &d, int start, int end, const Context &ctx)
{
    const int firstJanuary = GetNextYearStart(start, end);
    const int moveDate = s.GetInt(SF_IDOU_DATE);
    // A move takes effect once a 1 January on or after its date is reached. With firstJanuary at
    // 20250101, a move of 20241001 makes the destination the declared municipality, while one of
    // 20250201 is carried unchanged to a later roll. An unset date of -1 fails the test.
    const bool moved =
        s.GetInt(SF_IDOU_SHITYOUSON) != -1 && moveDate >= 1 && firstJanuary != -1 && firstJanuary >= moveDate;
    if (moved) {
        d.SetInt(SF_SHINKOKU_SHITYOUSON, s.GetInt(SF_IDOU_SHITYOUSON));
        d.SetFieldFlag(SF_SHINKOKU_SHITYOUSON, 0);
        d.SetInt(SF_ZOUKA_JIYUU, 3);
        d.SetFieldFlag(SF_ZOUKA_JIYUU, 1);
        // Cleared once applied, so the next roll does not apply the same move again.
        d.SetInt(SF_IDOU_SHITYOUSON, -1);
        d.SetInt(SF_IDOU_DATE, -1);
        d.SetInt(SF_GENSYOU_JIYUU, 0);
        for (int f : {SF_IDOU_SHITYOUSON, SF_IDOU_DATE, SF_GENSYOU_JIYUU})
            d.SetFieldFlag(f, 0);
    } else {
        for (int f :
             {SF_SHINKOKU_SHITYOUSON, SF_ZOUKA_JIYUU, SF_IDOU_SHITYOUSON, SF_IDOU_DATE, SF_GENSYOU_JIYUU})
            copyWithFlag(s, d, f);
    }
    for (int f : {SF_KYOUYOU_KANOU_DATE, SF_SZEI_SISAN_SYURUI, SF_SZEI_TAIYOUNENSUU, SF_SZEI_SISAN_CODE_1,
                  SF_SZEI_SISAN_CODE_2, SF_MASSYOU_CODE_1, SF_MASSYOU_CODE_2, SF_SISAN_MEI_FURIGANA,
                  SF_SZEI_SISAN_MEI, SF_TEKIYOU_ZOUKA, SF_TEKIYOU_GENSYOU, SF_SZEI_SYUTOKU_KAGAKU,
                  SF_SZEI_NOKORI_SYUTOKU_KAGAKU})
        copyWithFlag(s, d, f);
    // Without a declared municipality in the source there is no evaluation to continue. The flag
    // loop below relies on these fields being adjacent in the enum.
    if (s.GetInt(SF_SHINKOKU_SHITYOUSON) == -1) {
        for (int f : {SF_ZENNEN_HYOUKAGAKU, SF_KOUJOGAKU_KASAN, SF_TOUNEN_HYOUKAGAKU, SF_TOKUREI_HYOUKAGAKU})
            d.SetAmount(f, CSisanData::kNotEntered);
        d.SetInt(SF_SZEI_ZANZON_RITSU, -1);
        d.SetInt(SF_TOKUREI_BUNSI, 0);
        d.SetInt(SF_TOKUREI_BUNBO, 0);
        for (int f = SF_ZENNEN_HYOUKAGAKU; f <= SF_TOKUREI_BUNBO; ++f)
            d.SetFieldFlag(f, 0);
    } else {
        // When the old period held a 1 January, its evaluation becomes last year's. A period of
        // 20240401 to 20240930 holds none, so last year's figure stays. This is set before the new
        // evaluation's formula runs.
        d.SetAmount(SF_ZENNEN_HYOUKAGAKU, januaryTest(start, end) ? s.GetAmount(SF_TOUNEN_HYOUKAGAKU)
                                                                  : s.GetAmount(SF_ZENNEN_HYOUKAGAKU));
        d.SetAmount(SF_KOUJOGAKU_KASAN, CSisanData::kNotEntered);
        d.SetFieldFlag(SF_ZENNEN_HYOUKAGAKU, 0);
        d.SetFieldFlag(SF_KOUJOGAKU_KASAN, 0);
        engineFresh(d, SF_TOUNEN_HYOUKAGAKU, ctx);
        engineFresh(d, SF_SZEI_ZANZON_RITSU, ctx);
        for (int f : {SF_TOKUREI_BUNSI, SF_TOKUREI_BUNBO}) {
            d.SetInt(f, s.GetInt(f));
            d.SetFieldFlag(f, 0);
        }
        RunFormula(d, SF_TOKUREI_HYOUKAGAKU, ctx);
    }
    d.SetFieldFlag(SF_TOKUREI_HYOUKAGAKU, 0);
}

// A date one year earlier; 29 February becomes 28 February.
int yearBefore(int date)
{
    // Subtracting 10000 from a yyyymmdd date steps one year back but can land on a day that does
    // not exist: 20240229 gives 20230229, cut to 20230228.
    const int moved = date - 10000;
    const int year = moved / 10000;
    const int month = moved / 100 % 100;
    const int last = GetDaysInMonth(year, month);
    return moved % 100 > last ? year * 10000 + month * 100 + last : moved;
}

void copyWhole(const CSisanData &from, CSisanData &to)
{
    to.CopyFrom(from);
    for (int f = 0; f <= SF_TYUUKO_KEIKA_TSUKISUU; ++f)
        to.SetFieldFlag(f, from.GetFieldFlag(f));
    to.SetTeiritsuSyubetsu(from.GetTeiritsuSyubetsu());
}

} // namespace

QString CSisanData::CarriedRemarks(const CSisanData &src)
{
    QString text = src.GetText(SF_BIKOU);
    if (src.GetInt(SF_GENSYOU_RIYUU) != int(GensyouRiyuu::Yuushi))
        return text;
    // The line break goes in only after existing text, so an empty remark becomes just the date
    // and 有姿除却.
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    return text + FormatDate(src.GetInt(SF_GENSYOU_DATE), IsWesternCalendar()) + QStringLiteral(" 有姿除却");
}

// start and end bound the period of src, the one being closed, whereas the context belongs to the
// period being opened. The steps build on one another and must keep their order: inputs, disposal,
// opening values, amounts, remarks, revised cost, tax tab.
void CSisanData::RollForward(const CSisanData *src, CSisanData *dst, CKamokuAttributeList *attributes,
                             CTaiyounensuuData *lifeData, int start, int end)
{
    const CSisanData &s = *src;
    CSisanData &d = *dst;
    const Context ctx = MakeContext(attributes, lifeData);
    const bool onSite = s.GetInt(SF_GENSYOU_RIYUU) == int(GensyouRiyuu::Yuushi);
    // -1 means the asset has neither date, and is excluded below because it would compare as
    // earlier than the period's start. An own date of 20240510 in a period starting 20250401 makes
    // the asset an early one.
    const int ownDate = SyougakuTokureiOwnDate(s);
    // A 少額減価償却資産 is written off whole in its first period.
    const bool earlySmall = s.GetInt(SF_SYOUKYAKU_HOUHOU) == int(SyoukyakuHouhou::SyougakuTokurei) &&
                            ownDate != -1 && ownDate < ctx.start;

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
    if (d.GetMethodClass() == 6 && d.GetInt(SF_SYOUKYAKU_HOUHOU) == 2 &&
        d.GetSyoukyakuHosyougaku() >
            d.GetInt(SF_SYOUKYAKU_RITSU) * d.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU) / 1000 &&
        d.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU) == 0) {
        // The rate is in thousandths: 250 on a base of 400,000 gives 100,000, so a guarantee
        // amount of 108,000 fixes the revised cost at 400,000. The test for 0 leaves a cost fixed
        // in an earlier period alone.
        d.SetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, d.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU));
        d.RecalcAfterChange(SF_SYOUKYAKU_RITSU, attributes, lifeData);
    }
    engineFresh(d, SF_TOUROKU_NAIYOU, ctx);
    // Written again after the recalculation, so the source's values stand whatever it left in
    // these fields; the business-use amounts are then computed from the restored shares.
    copyValue(s, d, SF_TANI);
    for (int f :
         {SF_WARIAI_EIGYOU, SF_WARIAI_FUDOUSAN, SF_WARIAI_NOUGYOU, SF_WARIAI_KAJI, SF_KEIHI_KUBUN_HANKANHI})
        copyValue(s, d, f);
    for (int f : {SF_SANNYUUGAKU_EIGYOU, SF_SANNYUUGAKU_FUDOUSAN, SF_SANNYUUGAKU_NOUGYOU})
        RunFormula(d, f, ctx);
    carryTaxTab(s, d, start, end, ctx);
}

// Rebuilds the asset from its acquisition data in a working record and rolls that forward year by
// year to the current period, whose opening book value it returns. The shared company period is
// changed meanwhile and put back at the end.
double CSisanData::ReplayFromAcquisition(int referenceDate, CKamokuAttributeList *attributes,
                                         CTaiyounensuuData *lifeData) const
{
    const int acquired = GetInt(SF_SYUTOKU_DATE);
    int years = 0;
    // The difference of two yyyymmdd dates divided by 10000 gives the whole years between them:
    // 20240401 less 20210715 is 29686, so 2, and 1 more makes 3 rolls. An acquisition after the
    // reference date gives none.
    if (referenceDate >= acquired)
        years = std::min((referenceDate - acquired) / 10000 + 1, kMaxReplayYears);
    CompanyInfo &info = AppData().m_companyInfo;
    const int savedStart = info.periodStart;
    const int savedEnd = info.periodEnd;
    std::vector<std::pair<int, int>> periods(size_t(years) + 1);
    // The current period sits last and the earlier ones are derived backwards from it: with 3
    // rolls and a current start of 20240401, periods[0] starts at 20210401.
    periods[size_t(years)] = {savedStart, savedEnd};
    for (int j = years - 1; j >= 0; --j)
        periods[size_t(j)] = {yearBefore(periods[size_t(j) + 1].first), yearBefore(periods[size_t(j) + 1].second)};

    // The calculations take no period as an argument, so the first one must stand in the shared
    // company info before a field is entered.
    info.periodStart = periods[0].first;
    info.periodEnd = periods[0].second;
    CSisanData work;
    work.InitNew(nullptr, -1);
    for (int f : {SF_SISAN_CODE, SF_SISAN_MEI, SF_KANJOU_KAMOKU, SF_SYUTOKU_DATE, SF_KYOUYOU_DATE, SF_SUURYOU,
                  SF_SYUTOKU_KAGAKU, SF_ASSYUKUMAE_SYUTOKU_KAGAKU, SF_BUMON, SF_SYURUI, SF_KOUZOU, SF_SAIMOKU,
                  SF_SYOUKYAKU_HOUHOU, SF_TYUUKO_SISAN, SF_TAIYOUNENSUU, SF_LEASE_TSUKISUU, SF_SISYUTSU_KIKAN,
                  SF_SYOUKYAKU_RITSU, SF_MITSUMORI_ZANZON_KAGAKU}) {
        copyValue(*this, work, f);
        // The kind must be in place before the method's recalculation runs.
        if (f == SF_SYOUKYAKU_HOUHOU)
            work.SetTeiritsuSyubetsu(GetTeiritsuSyubetsu());
        work.RecalcAfterChange(f, attributes, lifeData);
    }
    for (int j = 0; j < years; ++j) {
        // The shared period is the one being opened, j + 1, while the arguments to RollForward
        // describe the one being closed, j.
        info.periodStart = periods[size_t(j) + 1].first;
        info.periodEnd = periods[size_t(j) + 1].second;
        CSisanData next;
        next.InitNew(nullptr, -1);
        RollForward(&work, &next, attributes, lifeData, periods[size_t(j)].first, periods[size_t(j)].second);
        copyWhole(next, work);
    }
    // A return added above this point would leave the program on a past period.
    info.periodStart = savedStart;
    info.periodEnd = savedEnd;
    return work.GetAmount(SF_KISYU_BOKA);
}
