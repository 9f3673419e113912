// SPDX-License-Identifier: GPL-3.0-or-later
// Whether an asset is on the books in a month of the fiscal period, as the
// monthly tables show it. (Months of use for depreciation are counted by the
// calendar instead: MonthsOfUse of the engine.)
#pragma once

class CSisanData;

// True when the asset is on the books in month index n (0 = the first
// month of the open company's fiscal period): in service by the month's
// last day and not disposed before its first day.
bool IsAssetHeldInMonth(const CSisanData &asset, int n);
// The same for the fiscal period periodStart-periodEnd (yyyymmdd).
bool IsAssetHeldInMonth(const CSisanData &asset, int n, int periodStart, int periodEnd);
