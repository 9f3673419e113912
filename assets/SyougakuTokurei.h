// SPDX-License-Identifier: GPL-3.0-or-later
// The 少額減価償却資産 allowance of a period (租税特別措置法 第67条の5 第1項,
// 第28条の2 第1項 for a sole proprietor): the costs of the method-8 assets
// of the period are deducted up to 3,000,000 yen, or for a period shorter
// than a year 3,000,000 ÷ 12 × its months (a part of a month counts whole,
// 第2項). An asset belongs to the period that holds the day it was first
// used for the business (供用年月日), a corporation's and a sole
// proprietor's alike: both articles deduct the cost in the year (事業年度)
// of first use and count the 3,000,000 over the assets first used in it.
// The limit of one unit goes by the acquisition date. The interim return by
// 仮決算 is that of the six months deemed a fiscal year (法人税法 第72条
// 第1項), and nothing reads 第67条の5 otherwise for it: its limit is that
// of six months.
//
// The program never chooses which assets leave the allowance: the user
// moves them to 一括償却 or to depreciation. It tells how far the total
// goes over the limit.
#pragma once

#include <QString>

class CSisanData;
class CSisanDataList;

struct SyougakuTokureiUse {
    double limit = 0; // of the period's months
    double total = 0; // the costs of the period's method-8 assets
    double Excess() const { return total - limit; }
};

// The cost of one unit a method-8 asset stays under (租税特別措置法 第67条の5
// 第1項, 第28条の2 第1項): 400,000 yen for an asset acquired on or after
// 2026-04-01, 300,000 for one acquired before, which keeps the rule of its
// day (令和8年法律第12号 附則 第65条, 第35条). The yearly 3,000,000 stays.
double SyougakuTokureiUnitLimit(int acquired);
// That limit as the dialog names it: 「３０万円」 or 「４０万円」.
QString SyougakuTokureiUnitLimitText(int acquired);
// Whether one unit of the asset costs the limit of its acquisition date
// or more.
bool SyougakuTokureiUnitOverLimit(double cost, int quantity, int acquired);

// 3,000,000 yen, or its share of a period shorter than a year (whole yen,
// fractions dropped).
double SyougakuTokureiLimit(int months);

// The asset's own date of the small-amount rules, a corporation's and a
// sole proprietor's alike: the day it was first used for the business
// (租税特別措置法 第67条の5 第1項, 第28条の2 第1項 「その業務の用に供した
// 年分」), its 供用年月日, or while it has none its 取得年月日 (the engine
// fills the one from the other).
int SyougakuTokureiOwnDate(const CSisanData &asset);

// Whether the asset is a method-8 asset whose own date lies within start
// to end (both included): the one rule of what a period's allowance holds,
// the engine's included.
bool SyougakuTokureiCountsIn(const CSisanData &asset, int start, int end);

// The small-amount cost the list already holds for the asset itself: its
// own when it is one of the list's entries; for a working copy of an entry
// (the asset dialog's, a disposal's or its cancellation's, which keeps the
// entry's number) that of the entry it was copied from, which is the same
// asset. The period's other assets are the list's total less this, so
// that no path counts an asset as another one of its own period.
double SyougakuTokureiOwnEntryCost(const CSisanDataList &list, const CSisanData &asset, int start, int end);

// The limit and total of a period over a list, an asset to skip (null for
// none) left out.
SyougakuTokureiUse SyougakuTokureiUseIn(const CSisanDataList &list, int start, int end, int months,
                                        const CSisanData *skip = nullptr);

// 「少額減価償却資産の取得価額の合計額 3,190,000円 は、当期の限度額
// 3,000,000円 を 190,000円 超えます。」: the period named as given
// (当期, 中間期間 …), its months beside the limit when under 12.
QString SyougakuTokureiOverText(const SyougakuTokureiUse &use, const QString &period, int months);
