// SPDX-License-Identifier: GPL-3.0-or-later
// Statutory depreciation rates by useful life (耐用年数省令 別表第七 旧定額法・
// 旧定率法, 別表第八 定額法, 別表第九 250% 定率法, 別表第十 200% 定率法), the
// remaining ratios of the depreciable-asset tax evaluation, and the names
// and choices of the depreciation methods.
//
// The tables hold 1/100000; rate lookups hand out thousandths (every stored
// rate is a multiple of 100), guarantee rates (保証率) 1/100000. A life
// outside 2-100 gives 0, which the formulas read as "no rate".
#pragma once

#include <QString>

constexpr int kSyoukyakuRitsuRows = 101; // indexed by life; 0 and 1 unused
constexpr int kSyoukyakuRitsuColumns = 16;
constexpr int kSZeiZanzonRitsuRows = 99; // lives 2-100
constexpr int kMinTaiyounensuu = 2;
constexpr int kMaxTaiyounensuu = 100;

// Columns of g_SyoukyakuRitsuTable; the Tyuukan columns are the 6-month rates.
enum SyoukyakuRitsuColumn : int {
    kColKyuuTeigaku = 0,
    kColKyuuTeigakuTyuukan = 1,
    kColTeigaku = 2,
    kColTeigakuTyuukan = 3,
    kColKyuuTeiritsu = 4,
    kColKyuuTeiritsuTyuukan = 5,
    kColTeiritsu250 = 6,
    kColTeiritsu250Tyuukan = 7,
    kColTeiritsu250Kaitei = 8,
    kColTeiritsu250KaiteiTyuukan = 9,
    kColTeiritsu250Hosyou = 10,
    kColTeiritsu200 = 11,
    kColTeiritsu200Tyuukan = 12,
    kColTeiritsu200Kaitei = 13,
    kColTeiritsu200KaiteiTyuukan = 14,
    kColTeiritsu200Hosyou = 15,
};

// Generated from data/src/statutory/rates.csv at build time.
extern const int g_SyoukyakuRitsuTable[kSyoukyakuRitsuRows][kSyoukyakuRitsuColumns];
// {life, first-year ratio, later-year ratio}, ratios in thousandths.
extern const int g_SZeiZanzonRitsuTable[kSZeiZanzonRitsuRows][3];

// The stored value (1/100000) of a column; 0 for a life outside 2-100.
int GetSyoukyakuRitsuRaw(int taiyounensuu, int column);

// Thousandths.
int GetKyuuTeigakuRate(int taiyounensuu);
int GetKyuuTeigakuRateTyuukan(int taiyounensuu);
int GetTeigakuRate(int taiyounensuu);
int GetTeigakuRateTyuukan(int taiyounensuu);
int GetKyuuTeiritsuRate(int taiyounensuu);
int GetKyuuTeiritsuRateTyuukan(int taiyounensuu);
int GetTeiritsu250Rate(int taiyounensuu);
int GetTeiritsu250RateTyuukan(int taiyounensuu);
int GetTeiritsu250KaiteiRate(int taiyounensuu);
int GetTeiritsu250KaiteiRateTyuukan(int taiyounensuu);
int GetTeiritsu200Rate(int taiyounensuu);
int GetTeiritsu200RateTyuukan(int taiyounensuu);
int GetTeiritsu200KaiteiRate(int taiyounensuu);
int GetTeiritsu200KaiteiRateTyuukan(int taiyounensuu);
// 1/100000.
int GetTeiritsu250HosyouRate(int taiyounensuu);
int GetTeiritsu200HosyouRate(int taiyounensuu);

// Remaining ratio of the tax evaluation in thousandths; 0 outside 2-100.
int GetSZeiZanzonRitsuFirstYear(int taiyounensuu);
int GetSZeiZanzonRitsuLaterYears(int taiyounensuu);

// The method's name as the law named it at the reference date (yyyymmdd);
// teiritsuKind 200 or 250 prefixes 定率法 after 2007-03-31. "" outside 0-10.
QString GetSyoukyakuHouhouName(int houhou, int referenceDate, int teiritsuKind);
// Methods an account class (Bunrui) may choose: 8 for classes 0 and 1, 3 for 2.
int GetSyoukyakuHouhouCount(int bunrui);
// The method code at index of the class's list; -1 outside the list.
int GetSyoukyakuHouhouCode(int bunrui, int index);
// The current-law name of that method, for pickers.
QString GetSyoukyakuHouhouNameAt(int bunrui, int index);
