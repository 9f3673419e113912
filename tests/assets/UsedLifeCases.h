// SPDX-License-Identifier: GPL-3.0-or-later
// The life of a used asset (耐用年数省令 第3条第1項第2号), worked by hand:
// partly elapsed, (L × 12 − m) + m × 20 / 100 months, in whole years; the
// whole legal life elapsed (m ≥ L × 12, however many months more), L × 20
// / 100 years; a fraction of a year dropped and never under 2 years.
#pragma once

namespace UsedLife {

struct Case {
    int life;    // legal life L, years
    int elapsed; // months elapsed m
    int years;
};

inline constexpr Case kCases[] = {
    // L = 2: 20 % of 2 is 0.4; every estimate is the floor of 2.
    {2, 0, 2}, {2, 23, 2}, {2, 24, 2}, {2, 25, 2}, {2, 200, 2}, {2, 1200, 2},
    // L = 9: 107 months: 1 + 21 = 22 months → 1 → 2; from 108 on, 9 × 20 %
    // = 1.8 → 1 → 2 (16 years 8 months is 200, not (40 + 0) / 12 = 3).
    {9, 0, 9}, {9, 107, 2}, {9, 108, 2}, {9, 109, 2}, {9, 200, 2}, {9, 1200, 2},
    // L = 15: 179 months: 1 + 35 = 36 months → 3; from 180 on 15 × 20 % = 3
    // (1,200 months is not 240 / 12 = 20).
    {15, 0, 15}, {15, 179, 3}, {15, 180, 3}, {15, 181, 3}, {15, 200, 3}, {15, 1200, 3},
    // The tax office's published examples: 10 years, 7 elapsed: 3 + 1.4 →
    // 4; 6 years, 2 years 6 months elapsed: (72 − 30) + 6 = 48 months → 4;
    // 10 years, all elapsed: 2.
    {10, 84, 4}, {6, 30, 4}, {10, 120, 2},
};

} // namespace UsedLife
