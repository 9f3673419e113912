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

TeiritsuInterimFigures GetTeiritsuInterimFigures(const CSisanData &a)
{
    TeiritsuInterimFigures y;
    const int life = a.GetInt(SF_TAIYOUNENSUU);
    const bool r250 = a.GetTeiritsuSyubetsu() == 250;
    y.annualRate = r250 ? GetTeiritsu250Rate(life) : GetTeiritsu200Rate(life);
    y.rate = r250 ? GetTeiritsu250RateTyuukan(life) : GetTeiritsu200RateTyuukan(life);
    y.revisedRate = r250 ? GetTeiritsu250KaiteiRateTyuukan(life) : GetTeiritsu200KaiteiRateTyuukan(life);
    y.guaranteeRate = r250 ? GetTeiritsu250HosyouRate(life) : GetTeiritsu200HosyouRate(life);
    const double base = a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU);
    const int n = a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU);
    const int d = a.GetInt(SF_TOUKI_TSUKISUU);
    y.guarantee = rounded(a.GetAmount(SF_SYUTOKU_KAGAKU) * y.guaranteeRate / 100000);
    y.judged = rounded(double(y.annualRate) * base / 1000);
    y.prorated = prorated(y.rate, base, n, d);
    // 法人税法施行令 第48条の2: the revised rate once the year's amount falls
    // under the guarantee amount, on the cost fixed in the first such year
    // (this one, when no earlier year fixed it). The year's amount is the
    // annual one even in a shorter year: the test does not shrink with it.
    y.revised = y.judged < y.guarantee;
    const double fixedCost = a.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU);
    y.revisedCost = fixedCost > 0 ? fixedCost : base;
    y.revisedAmount = prorated(y.revisedRate, y.revisedCost, n, d);
    return y;
}
