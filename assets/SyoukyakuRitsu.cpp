// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SyoukyakuRitsu.h"

#include <array>

#include "assets/AssetEnums.h"

namespace
{

// Stored values are 1/100000; the rates are handed out in thousandths.
constexpr int kRawPerThousandth = 100;

// A stored 25000 comes out as 250. A life outside the table stays 0 through the division.
int thousandths(int life, int column)
{
    return GetSyoukyakuRitsuRaw(life, column) / kRawPerThousandth;
}

// Indexed by method code, so the order here must match the codes. These are the current names;
// GetSyoukyakuHouhouName adapts them to the date.
const std::array<const char16_t *, kSyoukyakuHouhouCount> kBaseNames = {
    u"非償却",       u"定額法",           u"定率法",           u"営業権定額法",
    u"任意償却",     u"リース期間定額法", u"一括償却",         u"定額法から定率法",
    u"少額特例償却", u"繰延（任意償却）", u"繰延（均等償却）",
};

// Methods offered per account class, in picker order; 7 is never offered.
constexpr std::array<int, 8> kTangibleMethods = {0, 1, 2, 3, 4, 5, 6, 8};
// The position in the list is not the code: index 1 gives code 9.
constexpr std::array<int, 3> kDeferredMethods = {0, 9, 10};

// Depreciation reform dates (平成19年度・平成20年度 税制改正).
constexpr int kLastDayOfOldRules = 20070331;
// Lease depreciation changes its name a year later than the other methods, hence a separate date.
constexpr int kLastDayOfOldLease = 20080331;
// Lies after both cut-off dates above, so pickers get the current names.
constexpr int kPickerReferenceDate = 20080401;

} // namespace

int GetSyoukyakuRitsuRaw(int life, int column)
{
    // Both indexes are checked before the table is read; the 0 returned here is what the rate
    // getters pass on.
    if (life < kMinTaiyounensuu || life > kMaxTaiyounensuu || column < 0 || column >= kSyoukyakuRitsuColumns)
        return 0;
    return g_SyoukyakuRitsuTable[life][column];
}

int GetKyuuTeigakuRate(int life)
{
    return thousandths(life, kColKyuuTeigaku);
}
int GetKyuuTeigakuRateTyuukan(int life)
{
    return thousandths(life, kColKyuuTeigakuTyuukan);
}
int GetTeigakuRate(int life)
{
    return thousandths(life, kColTeigaku);
}
int GetTeigakuRateTyuukan(int life)
{
    return thousandths(life, kColTeigakuTyuukan);
}
int GetKyuuTeiritsuRate(int life)
{
    return thousandths(life, kColKyuuTeiritsu);
}
int GetKyuuTeiritsuRateTyuukan(int life)
{
    return thousandths(life, kColKyuuTeiritsuTyuukan);
}
int GetTeiritsu250Rate(int life)
{
    return thousandths(life, kColTeiritsu250);
}
int GetTeiritsu250RateTyuukan(int life)
{
    return thousandths(life, kColTeiritsu250Tyuukan);
}
int GetTeiritsu250KaiteiRate(int life)
{
    return thousandths(life, kColTeiritsu250Kaitei);
}
int GetTeiritsu250KaiteiRateTyuukan(int life)
{
    return thousandths(life, kColTeiritsu250KaiteiTyuukan);
}
int GetTeiritsu200Rate(int life)
{
    return thousandths(life, kColTeiritsu200);
}
int GetTeiritsu200RateTyuukan(int life)
{
    return thousandths(life, kColTeiritsu200Tyuukan);
}
int GetTeiritsu200KaiteiRate(int life)
{
    return thousandths(life, kColTeiritsu200Kaitei);
}
int GetTeiritsu200KaiteiRateTyuukan(int life)
{
    return thousandths(life, kColTeiritsu200KaiteiTyuukan);
}
int GetTeiritsu250HosyouRate(int life)
{
    // Handed out undivided because a guarantee rate can need all five decimals: cut to
    // thousandths, a stored 1234 would become 12.
    return GetSyoukyakuRitsuRaw(life, kColTeiritsu250Hosyou);
}
int GetTeiritsu200HosyouRate(int life)
{
    return GetSyoukyakuRitsuRaw(life, kColTeiritsu200Hosyou);
}

int GetSZeiZanzonRitsuFirstYear(int life)
{
    if (life < kMinTaiyounensuu || life > kMaxTaiyounensuu)
        return 0;
    // Unlike the rate table, this one starts at life 2, so life 10 is row 8. Column 0 repeats the
    // life, and the ratios follow in columns 1 and 2.
    return g_SZeiZanzonRitsuTable[life - kMinTaiyounensuu][1];
}

int GetSZeiZanzonRitsuLaterYears(int life)
{
    if (life < kMinTaiyounensuu || life > kMaxTaiyounensuu)
        return 0;
    return g_SZeiZanzonRitsuTable[life - kMinTaiyounensuu][2];
}

QString GetSyoukyakuHouhouName(int houhou, int referenceDate, int teiritsuKind)
{
    // Guards the array index below, and also turns the -1 that GetSyoukyakuHouhouCode gives for a
    // bad index into an empty name.
    if (houhou < 0 || houhou >= kSyoukyakuHouhouCount)
        return QString();
    const QString base = QString::fromUtf16(kBaseNames[size_t(houhou)]);
    switch (SyoukyakuHouhou(houhou)) {
    case SyoukyakuHouhou::Teigaku:
    case SyoukyakuHouhou::EigyoukenTeigaku:
        // A date of 20070331 gives 旧定額法, and 20070401 gives 定額法.
        return referenceDate <= kLastDayOfOldRules ? QStringLiteral("旧") + base : base;
    case SyoukyakuHouhou::Teiritsu:
        // The date is tested before the kind, so an old-rules date gives 旧定率法 even when a kind of
        // 200 or 250 is passed.
        if (referenceDate <= kLastDayOfOldRules)
            return QStringLiteral("旧定率法");
        if (teiritsuKind == int(TeiritsuSyubetsu::Rate200))
            return QStringLiteral("200") + base;
        if (teiritsuKind == int(TeiritsuSyubetsu::Rate250))
            return QStringLiteral("250") + base;
        // Reached with another kind, such as the 0 that the pickers pass.
        return base;
    case SyoukyakuHouhou::LeaseTeigaku:
        return referenceDate <= kLastDayOfOldLease ? QStringLiteral("旧国外リース定額法") : base;
    default:
        return base;
    }
}

int GetSyoukyakuHouhouCount(int bunrui)
{
    switch (KamokuBunrui(bunrui)) {
    case KamokuBunrui::Mukei:
    case KamokuBunrui::Yuukei:
        return int(kTangibleMethods.size());
    case KamokuBunrui::Kurinobe:
        return int(kDeferredMethods.size());
    }
    // An unknown class has no methods, which makes GetSyoukyakuHouhouCode return -1 for each
    // index.
    return 0;
}

int GetSyoukyakuHouhouCode(int bunrui, int index)
{
    if (index < 0 || index >= GetSyoukyakuHouhouCount(bunrui))
        return -1;
    // The check above has already turned away unknown classes, so what is not Kurinobe here is
    // Mukei or Yuukei, and the two share one list.
    return bunrui == int(KamokuBunrui::Kurinobe) ? kDeferredMethods[size_t(index)]
                                                 : kTangibleMethods[size_t(index)];
}

QString GetSyoukyakuHouhouNameAt(int bunrui, int index)
{
    return GetSyoukyakuHouhouName(GetSyoukyakuHouhouCode(bunrui, index), kPickerReferenceDate, 0);
}
