// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly depreciation table's arithmetic on figures the engine made:
// a period amount spread over the months an asset is held, and an amount
// split by the asset's expense shares.
#pragma once

#include <array>

class CSisanData;

namespace Getugaku {

constexpr double kNotHeld = -1;

// Spreads amount over the fiscal months (0-11) in which the asset is held
// during periodStart-periodEnd: each held month floor(amount / n), the rest
// to the last held month; months not held get kNotHeld. With cumulative,
// every month shows the running sum of the held months so far instead (0
// before the first one).
std::array<double, 12> SpreadOverHeldMonths(const CSisanData &asset, double amount, int periodStart, int periodEnd,
                                            bool cumulative);

// out[i] = floor(shares[i] × amount / 100); the remainder goes to the share
// strictly larger than both others, else to the first share that is not 0,
// else to the third part.
void SplitByExpenseShares(double out[3], const int shares[3], double amount);

} // namespace Getugaku
