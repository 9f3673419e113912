// SPDX-License-Identifier: GPL-3.0-or-later
// The 定率法 figures of the six months an interim return deems a fiscal year
// (法人税法 第72条, 耐用年数省令 第4条第2項): the rate, revised rate and
// guarantee rate of the useful life stretched to that year (耐用年数 × 12 / 6),
// the amounts they give and whether the revised rate applies. The interim
// recomputation depreciates with them and Schedule 16 prints them, so the
// lines of the form and the amount it carries agree.
//
// Rounding: the amounts are rounded as depreciation amounts are (基本設定
// HasuuSyoukyakugaku), the guarantee amount too, and the switch is decided
// on the rounded amounts, as the form compares them.
#pragma once

class CSisanData;

struct TeiritsuInterimFigures {
    int life = 0;             // the life whose row of the rate table applies
    int rate = 0;             // 償却率, thousandths
    int revisedRate = 0;      // 改定償却率, thousandths
    int guaranteeRate = 0;    // 保証率, 1/100000
    double guarantee = 0;     // 償却保証額: 取得価額 × 保証率
    double adjusted = 0;      // 調整前償却額: 償却基礎価額 × 償却率, the whole year
    double prorated = 0;      // the same for the months of use
    bool revised = false;     // 調整前償却額 under 償却保証額
    double revisedCost = 0;   // 改定取得価額
    double revisedAmount = 0; // 改定償却額 for the months of use
};

// The figures of a 定率法 (200% or 250%) asset from its 耐用年数, 取得価額,
// 定率法改定取得価額, 償却基礎価額 and months of use (当期償却月数), as the
// interim recomputation leaves them. The months of use are counted against
// the deemed year's six months, or against twelve for a life over 50,
// whose stretched life the tables do not reach: its own row then applies.
TeiritsuInterimFigures GetTeiritsuInterimFigures(const CSisanData &asset);

// The life whose row gives a six-month deemed year's rates: twice the
// life, or the life itself beyond the tables (over 50 years).
int TeiritsuInterimLife(int life);
