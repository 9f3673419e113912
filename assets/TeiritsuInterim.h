// SPDX-License-Identifier: GPL-3.0-or-later
// The 定率法 (200 % and 250 %) figures of the six months an interim return
// deems a fiscal year (法人税法 第72条). A year shorter than twelve months
// takes the asset's own rates times its months over twelve, a fraction
// below the third decimal rounded up (耐用年数省令 第5条第2項, 耐用年数の
// 適用等に関する取扱通達 5-1-1); the guarantee rate is the year's own and
// is not prorated, and whether the revised rate applies is judged on the
// opening book value times the year's own (annual) rate (5-1-1 (注)).
// The interim recomputation depreciates with these figures and Schedule 16
// prints them, so the lines of the form and the amount it carries agree.
// (旧定率法 is different: the rate of the life stretched to 耐用年数 × 12 / 6,
// 耐用年数省令 第4条第2項; see assets/SisanInterim.cpp.)
//
// Rounding: the amounts are rounded as depreciation amounts are (基本設定
// HasuuSyoukyakugaku), the guarantee amount too, and the switch is decided
// on the rounded amounts, as the form compares them.
#pragma once

class CSisanData;

struct TeiritsuInterimFigures {
    int annualRate = 0;       // the year's own 償却率, thousandths: the switch test
    int rate = 0;             // 償却率 of the six months, thousandths
    int revisedRate = 0;      // 改定償却率 of the six months, thousandths
    int guaranteeRate = 0;    // 保証率 of the year, 1/100000
    double guarantee = 0;     // 償却保証額: 取得価額 × 保証率
    double judged = 0;        // 償却基礎価額 × the annual rate, judged against 償却保証額
    double prorated = 0;      // 調整前償却額: 償却基礎価額 × the six months' rate × months of use / 6
    bool revised = false;     // judged under 償却保証額
    double revisedCost = 0;   // 改定取得価額
    double revisedAmount = 0; // 改定償却額 for the months of use
};

// The figures of a 定率法 (200% or 250%) asset from its 耐用年数, 取得価額,
// 定率法改定取得価額, 償却基礎価額 and months of use of the six (当期償却月数
// over 当期月数), as the interim recomputation leaves them.
TeiritsuInterimFigures GetTeiritsuInterimFigures(const CSisanData &asset);
