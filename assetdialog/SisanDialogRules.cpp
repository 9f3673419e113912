// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanDialogRules.h"

#include <algorithm>
#include <cmath>

#include "controls/KanaConversions.h"

// Derives display values from plain numbers and names, without shared state, so the functions can
// be called in any order. The disposal split works on the absolute result, floors each business
// share, hands out or assigns the remainder, and restores the sign at the end.
SisanDisposalSplit SplitDisposalResult(const SisanBusinessShares &shares, double disposalBookValue,
                                       double saleAmount)
{
    SisanDisposalSplit out;
    // Floors toward minus infinity, so -100.5 becomes a loss of 101.
    const double g = std::floor(saleAmount - disposalBookValue); // gain > 0, loss < 0
    out.jouto = g;
    if (g == 0)
        return out;
    const double sign = g < 0 ? -1.0 : 1.0;
    const double base = std::fabs(g);
    // Index order of the hand-out: 営業, 農業, 不動産.
    const int share[3] = {shares.eigyou, shares.nougyou, shares.fudousan};
    double part[3];
    for (int i = 0; i < 3; ++i)
        part[i] = std::floor(base * share[i] / 1000);
    // A gain of 1001 with shares 500, 300 and 200 gives 500, 300 and 200, leaving 1, which goes to
    // 営業 as 501.
    double rest = base - (part[0] + part[1] + part[2]);
    // With private use the remainder is not handed out and ends up in kaji.
    if (shares.business() >= 1000 && shares.kaji == 0) {
        // Without a nonzero part the loop would never end; a gain of 1 shared 500/300/200 goes to
        // kaji.
        const bool anyPart = part[0] != 0 || part[1] != 0 || part[2] != 0;
        for (int i = 0; anyPart && rest > 0; i = (i + 1) % 3) {
            if (part[i] != 0) {
                part[i] += 1;
                rest -= 1;
            }
        }
    }
    // Back from hand-out order to 営業, 不動産, 農業.
    out.business = {sign * part[0], sign * part[2], sign * part[1]};
    out.kaji = g - (out.business[0] + out.business[1] + out.business[2]);
    return out;
}

double KajiSyouhigaku(double toukiGendoMain, double eigyou, double fudousan, double nougyou)
{
    return toukiGendoMain - (eigyou + fudousan + nougyou);
}

int GetSZeiSyurui(int kindCode)
{
    struct Range {
        int type, from, to;
    };
    static const Range ranges[] = {
        {1, 190, 360},         {1, 101030000, 101039999}, {1, 201030000, 201039999},
        {2, 628, 1793},        {2, 102000000, 102999999}, {2, 202000000, 202999999},
        {3, 361, 403},         {3, 101040000, 101049999}, {3, 201040000, 201049999},
        {4, 404, 412},         {4, 101050000, 101059999}, {4, 201050000, 201059999},
        {5, 413, 475},         {5, 101060000, 101069999}, {5, 201060000, 201069999},
        {6, 476, 626},         {6, 101070000, 101089999}, {6, 201070000, 201089999},
    };
    // Both ends count and the ranges do not overlap; 627 lies in none and gives 0.
    for (const Range &r : ranges) {
        if (kindCode >= r.from && kindCode <= r.to)
            return r.type;
    }
    return 0;
}

int GetSZeiGensyouJiyuu(int disposalKind, int movedDate)
{
    switch (disposalKind) {
    case 1: return 2; // 除却
    case 2: return 1; // 売却
    case 4: return 2; // 有姿除却
    case 5: return 4; // その他
    // The moved date matters only when the kind is none of those above.
    default: return movedDate > 0 ? 3 : 0;
    }
}

int GetSZeiAssessmentDate(int fiscalStart, int fiscalEnd)
{
    if (fiscalStart % 10000 == 101)
        return fiscalStart;
    // A period from 20240401 to 20250331 gives 20250101; one ending 20241231 gives -1.
    const int next = (fiscalStart / 10000 + 1) * 10000 + 101;
    return next > fiscalEnd ? -1 : next;
}

QString SZeiFuriganaOf(const QString &assetName)
{
    const QString reading = GetReadingByIme(assetName);
    // At most 30 characters, a surrogate pair counting as one.
    int chars = 0;
    for (int i = 0; i < reading.size(); ++i) {
        if (reading.at(i).isLowSurrogate())
            continue;
        // Cutting at the start of the 31st character keeps surrogate pairs whole.
        if (++chars > 30)
            return reading.left(i);
    }
    return reading;
}
