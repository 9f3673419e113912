// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/GetugakuRows.h"

#include <cmath>

#include "assets/HeldInMonth.h"

namespace Getugaku {

std::array<double, 12> SpreadOverHeldMonths(const CSisanData &asset, double amount, int periodStart, int periodEnd,
                                            bool cumulative)
{
    std::array<double, 12> months{};
    int held = 0;
    int last = -1;
    for (int m = 0; m < 12; ++m) {
        if (IsAssetHeldInMonth(asset, m, periodStart, periodEnd)) {
            ++held;
            last = m;
        } else {
            months[size_t(m)] = kNotHeld;
        }
    }
    if (held > 0) {
        const double each = std::floor(amount / held);
        for (double &v : months) {
            if (v != kNotHeld)
                v = each;
        }
        months[size_t(last)] += amount - each * held;
    }
    if (cumulative) {
        double sum = 0;
        for (double &v : months) {
            if (v != kNotHeld)
                sum += v;
            v = sum;
        }
    }
    return months;
}

void SplitByExpenseShares(double out[3], const int shares[3], double amount)
{
    for (int i = 0; i < 3; ++i)
        out[i] = std::floor(shares[i] * amount / 100);
    const double rest = amount - out[0] - out[1] - out[2];
    int to = 2;
    if (shares[0] > shares[1] && shares[0] > shares[2])
        to = 0;
    else if (shares[1] > shares[0] && shares[1] > shares[2])
        to = 1;
    else if (shares[2] > shares[0] && shares[2] > shares[1])
        to = 2;
    else if (shares[0] != 0)
        to = 0;
    else if (shares[1] != 0)
        to = 1;
    out[to] += rest;
}

} // namespace Getugaku
