// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/TeiritsuInterim.h"

#include "assets/BaseSettingData.h"
#include "assets/SisanData.h"
#include "assets/SisanEngine.h"
#include "assets/SyoukyakuRitsu.h"

namespace {

double rounded(double amount)
{
    return SisanEngineBaseSetting().RoundSyoukyakugaku(amount);
}

// rate (thousandths) × amount × n / d, rounded; 0 without months.
double prorated(int rate, double amount, int n, int d)
{
    return d == 0 ? 0 : rounded(double(rate) * amount * n / (double(d) * 1000));
}

} // namespace

int TeiritsuInterimLife(int life)
{
    return life * 2 > kMaxTaiyounensuu ? life : life * 2;
}

TeiritsuInterimFigures GetTeiritsuInterimFigures(const CSisanData &a)
{
    TeiritsuInterimFigures y;
    y.life = TeiritsuInterimLife(a.GetInt(SF_TAIYOUNENSUU));
    const bool r250 = a.GetTeiritsuSyubetsu() == 250;
    y.rate = r250 ? GetTeiritsu250Rate(y.life) : GetTeiritsu200Rate(y.life);
    y.revisedRate = r250 ? GetTeiritsu250KaiteiRate(y.life) : GetTeiritsu200KaiteiRate(y.life);
    y.guaranteeRate = r250 ? GetTeiritsu250HosyouRate(y.life) : GetTeiritsu200HosyouRate(y.life);
    const double base = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
    const int n = a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU);
    const int d = a.GetInt(SF_TOUKI_TSUKISUU);
    y.guarantee = rounded(a.GetAmount(SF_SYUTOKU_KAGAKU) * y.guaranteeRate / 100000);
    y.adjusted = rounded(double(y.rate) * base / 1000);
    y.prorated = prorated(y.rate, base, n, d);
    // 法人税法施行令 第48条の2: the revised rate once the year's amount falls
    // under the guarantee amount, on the cost fixed in the first such year
    // (this one, when no earlier year fixed it).
    y.revised = y.adjusted < y.guarantee;
    const double fixedCost = a.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU);
    y.revisedCost = fixedCost > 0 ? fixedCost : base;
    y.revisedAmount = prorated(y.revisedRate, y.revisedCost, n, d);
    return y;
}
