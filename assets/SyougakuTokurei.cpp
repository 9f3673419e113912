// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SyougakuTokurei.h"

#include <algorithm>
#include <cstdint>

#include "assets/AssetEnums.h"
#include "assets/SisanDataList.h"
#include "session/DateHelpers.h"

namespace {

// Yen for a full twelve months; SyougakuTokureiLimit scales it down for shorter periods.
constexpr int64_t kYearlyLimit = 3000000;
// The day the limit of one unit rose from 300,000 to 400,000 yen.
constexpr int kRaisedUnitLimitFrom = 20260401;

bool raisedUnitLimitApplies(int acquired)
{
    return acquired >= kRaisedUnitLimitFrom;
}

QString yen(double amount)
{
    QString text;
    FormatAmount(text, true, amount);
    return text + QStringLiteral("円");
}

} // namespace

double SyougakuTokureiUnitLimit(int acquired)
{
    return raisedUnitLimitApplies(acquired) ? 400000 : 300000;
}

QString SyougakuTokureiUnitLimitText(int acquired)
{
    return raisedUnitLimitApplies(acquired) ? QStringLiteral("４０万円") : QStringLiteral("３０万円");
}

bool SyougakuTokureiUnitOverLimit(double cost, int quantity, int acquired)
{
    // The quantity test comes first to avoid dividing by 0. A cost of 900,000 for 3 units is
    // 300,000 each: over the limit when acquired on 20260331, under it on 20260401.
    return quantity != 0 && cost / quantity >= SyougakuTokureiUnitLimit(acquired);
}

double SyougakuTokureiLimit(int months)
{
    // Multiplies before dividing, so 5 months give 1,250,000. Months outside 0 to 12 are clamped:
    // 13 counts as 12, and a negative number gives 0.
    return double(int64_t(std::clamp(months, 0, 12)) * kYearlyLimit / 12);
}

int SyougakuTokureiOwnDate(const CSisanData &asset)
{
    // An asset without a 供用年月日 yet is taken as put to use when
    // acquired, as the engine fills the date in.
    const int service = asset.GetInt(SF_KYOUYOU_DATE);
    return service != -1 ? service : asset.GetInt(SF_SYUTOKU_DATE);
}

bool SyougakuTokureiCountsIn(const CSisanData &asset, int start, int end)
{
    if (asset.GetInt(SF_SYOUKYAKU_HOUHOU) != int(SyoukyakuHouhou::SyougakuTokurei))
        return false;
    const int date = SyougakuTokureiOwnDate(asset);
    return date != -1 && date >= start && date <= end;
}

double SyougakuTokureiOwnEntryCost(const CSisanDataList &list, const CSisanData &asset, int start, int end)
{
    // An asset outside the period or under another method contributes 0, so callers can subtract
    // the result without testing first.
    auto cost = [&](const CSisanData &a) {
        return SyougakuTokureiCountsIn(a, start, end) ? a.GetAmount(SF_SYUTOKU_KAGAKU) : 0.0;
    };
    double sameNumber = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CSisanData *entry = list.GetAt(i);
        // Identity wins over the number: once the asset itself is found in the list, whatever was
        // summed so far is dropped.
        if (entry == &asset)
            return cost(asset);
        // A number of -1 matches nothing; otherwise unnumbered entries would be taken for copies
        // of one another.
        if (asset.GetSeq() != -1 && entry->GetSeq() == asset.GetSeq())
            sameNumber += cost(*entry);
    }
    return sameNumber;
}

SyougakuTokureiUse SyougakuTokureiUseIn(const CSisanDataList &list, int start, int end, int months,
                                        const CSisanData *skip)
{
    SyougakuTokureiUse use;
    use.limit = SyougakuTokureiLimit(months);
    for (int i = 0; i < list.GetCount(); ++i) {
        const CSisanData *a = list.GetAt(i);
        // The skip goes by address, so a working copy passed here does not leave out the entry it
        // was copied from; SyougakuTokureiOwnEntryCost handles that case.
        if (a != skip && SyougakuTokureiCountsIn(*a, start, end))
            use.total += a->GetAmount(SF_SYUTOKU_KAGAKU);
    }
    return use;
}

QString SyougakuTokureiOverText(const SyougakuTokureiUse &use, const QString &period, int months)
{
    const QString share = months < 12 ? QStringLiteral("（%1か月分）").arg(months) : QString();
    return QStringLiteral("少額減価償却資産の取得価額の合計額 %1 は、%2の限度額 %3%4 を %5 超えます。")
        .arg(yen(use.total), period, yen(use.limit), share, yen(use.Excess()));
}
