// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/SisanFieldDefs.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "assets/SisanData.h"

using V = SisanValueKind;

// kind, format, id, column, height, label x/w, editor x/w, unit x/w, label, mask, unit, style, reserved, tab,
// value kind, stored value/part/flag column, value of a Null
constexpr SisanFieldDef g_SisanFieldDefs[kSisanFieldCount] = {
    {1, -100, 21000, 0, 20, 8, 108, 120, 120, 0, 0, "登録内容", "＊＊＊＊＊＊＊＊", "", 0, 0, 0, V::Text, 1, -1, 86, 0}, // 0
    {3, 90, 21010, 0, 20, 8, 108, 120, 120, 0, 0, "資産コード", "", "", 0x10000, 0, 0, V::Int, 49, -1, 87, 0}, // 1
    {2, 400, 21020, 0, 20, 8, 108, 120, 250, 0, 0, "資産名", "", "", 0, 0, 0, V::Text, 2, -1, 88, 0}, // 2
    {6, 0, 21030, 0, 20, 8, 108, 120, 240, 0, 0, "勘定科目", "", "", 0, 0, 0, V::Int, 50, -1, 89, 0}, // 3
    {7, 0, 21040, 0, 20, 8, 108, 120, 240, 0, 0, "取得年月日", "", "", 0, 0, 0, V::Date, 4, -1, 90, 0}, // 4
    {7, 0, 21050, 0, 20, 8, 108, 120, 240, 0, 0, "供用年月日", "", "", 0, 0, 0, V::Date, 5, -1, 91, 0}, // 5
    {4, 120, 21060, 0, 20, 8, 108, 120, 112, 0, 0, "数量", "", "", 7, 0, 0, V::Int, 51, -1, 92, 0}, // 6
    {4, 120, 21070, 0, 20, 8, 108, 120, 112, 0, 0, "取得価額", "", "", 12, 0, 0, V::Amount, 11, -1, 93, 0}, // 7
    {4, 120, 21080, 0, 20, 8, 108, 120, 112, 0, 0, "圧縮前取得価額", "", "", 12, 0, 0, V::Amount, 12, -1, 94, 0}, // 8
    {8, 0, 21090, 0, 28, 8, 108, 120, 200, 0, 0, "部門", "", "", 0, 0, 0, V::Int, 52, -1, 95, 0}, // 9
    {11, 12, 21100, 0, 20, 8, 108, 120, 292, 0, 0, "種類", "", "", 0, 0, 0, V::Int, 53, -1, 96, 0}, // 10
    {9, 0, 21110, 0, 20, 8, 108, 120, 292, 0, 0, "構造", "", "", 0, 0, 0, V::Int, 54, -1, 97, 0}, // 11
    {9, 0, 21120, 0, 20, 8, 108, 120, 292, 0, 0, "細目", "", "", 0, 0, 0, V::Int, 55, -1, 98, 0}, // 12
    {10, 0, 21130, 0, 20, 8, 108, 120, 144, 0, 0, "償却方法", "", "", 0, 0, 0, V::Int, 56, -1, 99, 0}, // 13
    {12, 0, 21140, 0, 20, 8, 108, 120, 76, 0, 0, "中古資産", "中古資産", "", 3, 0, 0, V::Int, 57, -1, 100, 0}, // 14
    {12, 0, 21150, 0, 20, 0, 0, 200, 96, 0, 0, "", "耐用年数見積", "", 0, 0, 0, V::None, -1, -1, 101, 0}, // 15
    {4, 10030, 21160, 0, 20, 8, 108, 120, 112, 234, 20, "耐用年数", "", "年", 3, 0, 0, V::Int, 58, -1, 102, 0}, // 16
    {4, 30, 21170, 0, 20, 8, 108, 120, 112, 234, 20, "リース期間の月数", "", "月", 3, 0, 0, V::Int, 59, -1, 103, 0}, // 17
    {4, 30, 21180, 0, 20, 8, 108, 120, 112, 234, 20, "支出期間", "", "年", 3, 0, 0, V::Int, 60, -1, 104, 0}, // 18
    {3, 10013, 21190, 0, 20, 8, 108, 120, 112, 0, 0, "償却率", "", "", 3, 0, 0, V::Rate, 8, -1, 105, 0}, // 19
    {4, 120, 21200, 0, 20, 8, 108, 120, 112, 0, 0, "定率法改定取得価額", "", "", 12, 0, 0, V::Amount, 13, -1, 106, 0}, // 20
    {4, -10013, 21210, 0, 20, 8, 108, 120, 112, 0, 0, "定率法改定償却率", "***％", "", 0, 0, 0, V::Rate, 9, -1, 107, 0}, // 21
    {12, 0, 21220, 0, 20, 0, 0, 120, 96, 0, 0, "", "定率法判定計算", "", 0, 0, 0, V::None, -1, -1, 108, 0}, // 22
    {13, 0, 21225, 0, 70, 256, 156, 0, 0, 0, 0, "", "", "", 0, 0, 0, V::None, -1, -1, 109, 0}, // 23
    {0, 1, 21230, 0, 20, 264, 146, 0, 0, 0, 0, "事業年度が１年未満の場合", "", "", 0, 0, 0, V::None, -1, -1, 110, 0}, // 24
    {4, -10030, 21240, 0, 20, 264, 76, 348, 56, 0, 0, "改定耐用年数", "***年", "", 0, 0, 0, V::Int, 61, -1, 111, 0}, // 25
    {3, 10013, 21250, 0, 20, 264, 76, 348, 56, 0, 0, "改定償却率", "", "", 3, 0, 0, V::Rate, 10, -1, 112, 0}, // 26
    {4, 10020, 21260, 0, 20, 8, 108, 120, 24, 146, 12, "当期償却月数", "**", "／", 0, 0, 0, V::Int, 62, -1, 113, 0}, // 27
    {4, -10020, 21261, 0, 20, 8, 108, 160, 24, 0, 0, "", "**", "", 0, 0, 0, V::Int, 63, -1, 114, 0}, // 28
    {0, 0, 21270, 0, 20, 8, 108, 0, 0, 0, 0, "費用配分割合", "", "", 0, 0, 0, V::None, -1, -1, 115, 0}, // 29
    {4, 30, 21280, 0, 20, 120, 40, 162, 28, 192, 14, "販管費", "", "％", 3, 0, 0, V::Int, 64, -1, 116, 0}, // 30
    {4, 30, 21290, 0, 20, 210, 48, 260, 28, 290, 14, "製造経費", "", "％", 3, 0, 0, V::Int, 65, -1, 117, 0}, // 31
    {4, 30, 21300, 0, 20, 308, 60, 370, 28, 400, 12, "営業外費用", "", "％", 3, 0, 0, V::Int, 66, -1, 118, 0}, // 32
    {14, 0, 21305, 0, 10, 8, 404, 0, 0, 0, 0, "", "", "", 0, 0, 0, V::None, -1, -1, 119, 0}, // 33
    {4, -10120, 21310, 0, 20, 8, 108, 120, 112, 0, 0, "損金算入可能額残高", "***,***,***,***", "", 2, 0, 0, V::Amount, 14, -1, 120, 0}, // 34
    {0, 0, 21315, 0, 20, 8, 108, 0, 0, 0, 0, "除売却", "", "", 0, 0, 0, V::None, -1, -1, 121, 0}, // 35
    {0, 0, 21330, 0, 20, 120, 108, 232, 180, 0, 0, "減少理由", "＊＊＊＊", "", 0, 0, 0, V::Int, 67, -1, 122, 0}, // 36
    {0, 0, 21318, 0, 20, 120, 108, 232, 180, 0, 0, "元資産コード", "", "", 0, 0, 0, V::Int, 82, -1, 123, 0}, // 37
    {0, 0, 21320, 0, 20, 120, 108, 232, 180, 0, 0, "減少年月日", "**年 **月 **日", "", 0, 0, 0, V::Date, 6, -1, 124, 0}, // 38
    {4, -120, 21340, 0, 20, 120, 108, 232, 112, 0, 0, "売却金額", "", "", 3, 0, 0, V::Amount, -1, -1, 125, 0}, // 39
    {0, 1, 21343, 0, 20, 120, 999, 0, 0, 0, 0, "※除売却に関する全ての情報が記載されています。", "", "", 0, 0, 0, V::None, -1, -1, 126, 0}, // 40
    {0, 0, 21345, 0, 20, 120, 108, 232, 180, 0, 0, "先資産コード", "＊＊＊＊", "", 0, 0, 0, V::Int, 83, -1, 127, 0}, // 41
    {0, 0, 21350, 0, 20, 120, 108, 232, 160, 0, 0, "先", "＊＊＊＊", "", 0, 0, 0, V::Int, 68, -1, 128, 0}, // 42
    {0, 0, 21360, 0, 20, 120, 108, 232, 180, 0, 0, "受入年月日", "**年 **月 **日", "", 0, 0, 0, V::Date, 7, -1, 129, 0}, // 43
    {0, 0, 21365, 0, 20, 120, 108, 232, 180, 0, 0, "元資産コード", "", "", 0, 0, 0, V::Int, 84, -1, 130, 0}, // 44
    {0, 0, 21370, 0, 20, 120, 108, 232, 160, 0, 0, "元", "＊＊＊＊", "", 0, 0, 0, V::Int, 69, -1, 131, 0}, // 45
    {14, 0, 21375, 0, 10, 8, 404, 0, 0, 0, 0, "", "", "", 0, 0, 0, V::None, -1, -1, 132, 0}, // 46
    {0, 0, 21380, 0, 20, 8, 108, 0, 0, 0, 0, "資本的支出", "", "", 0, 0, 0, V::None, -1, -1, 133, 0}, // 47
    {0, 0, 21385, 0, 20, 120, 108, 232, 180, 0, 0, "元資産コード", "", "", 0, 0, 0, V::Int, 85, -1, 134, 0}, // 48
    {4, 10020, 21420, 1, 20, 444, 164, 612, 112, 0, 0, "残存率", "", "", 0, 0, 0, V::Int, 70, -1, 135, 0}, // 49
    {4, 10120, 21430, 1, 20, 444, 164, 612, 112, 0, 0, "残存価額", "", "", 0, 0, 0, V::Amount, 15, -1, 136, 0}, // 50
    {4, 10020, 21440, 1, 20, 444, 164, 612, 112, 0, 0, "償却可能限度残存率", "", "", 0, 0, 0, V::Int, 71, -1, 137, 0}, // 51
    {4, 10120, 21450, 1, 20, 444, 164, 612, 112, 0, 0, "償却可能限度残存価額", "", "", 0, 0, 0, V::Amount, 16, -1, 138, 0}, // 52
    {4, 10120, 21460, 1, 20, 444, 164, 612, 112, 0, 0, "備忘価額", "", "", 0, 0, 0, V::Amount, 17, -1, 139, 0}, // 53
    {4, 120, 21520, 1, 20, 444, 164, 612, 112, 0, 0, "見積残存価額", "", "", 0, 0, 0, V::Amount, 23, -1, 140, 0}, // 54
    {4, 120, 21470, 1, 20, 444, 164, 612, 112, 0, 0, "期首帳簿価額", "", "", 0, 0, 0, V::Amount, 18, -1, 141, 0}, // 55
    {4, 120, 21480, 1, 20, 444, 164, 612, 112, 0, 0, "前期繰越償却超過額", "", "", 0, 0, 0, V::Amount, 19, -1, 142, 0}, // 56
    {4, 120, 21490, 1, 20, 444, 164, 612, 112, 0, 0, "前期繰越償却不足額", "", "", 0, 0, 0, V::Amount, 20, -1, 143, 0}, // 57
    {4, 120, 21500, 1, 20, 444, 164, 612, 112, 0, 0, "陳腐化償却額", "", "", 0, 0, 0, V::Amount, 21, -1, 144, 0}, // 58
    {4, 10120, 21510, 1, 20, 444, 164, 612, 112, 0, 0, "償却基礎価額", "", "", 0, 0, 0, V::Amount, 22, -1, 145, 0}, // 59
    {4, 10120, 21530, 1, 20, 444, 164, 612, 112, 0, 0, "算出償却額", "", "", 0, 0, 0, V::Amount, 24, -1, 146, 0}, // 60
    {4, 10030, 21540, 1, 20, 444, 112, 560, 30, 592, 16, "増加償却額", "", "％", 0, 0, 0, V::Int, 72, -1, 147, 0}, // 61
    {4, 10120, 21550, 1, 20, 0, 0, 612, 112, 0, 0, "", "", "", 0, 0, 0, V::Amount, 25, -1, 148, 0}, // 62
    {5, 10000, 21560, 1, 20, 444, 164, 612, 112, 0, 0, "普通償却限度額", "", "", 0, 0, 0, V::TwoAmount, 27, 26, 149, 0}, // 63
    {12, 0, 21570, 1, 20, 444, 112, 560, 48, 0, 0, "割増・特別償却額", "入 力", "", 0, 0, 0, V::None, -1, -1, 150, 0}, // 64
    {4, -120, 21580, 1, 20, 444, 164, 612, 112, 0, 0, "", "", "", 0, 0, 0, V::Amount, 28, -1, 151, 0}, // 65
    {4, -120, 21585, 1, 20, 444, 164, 612, 112, 0, 0, "前期繰越償却不足額", "", "", 0, 0, 0, V::Amount, -1, -1, 152, 0}, // 66
    {5, 10000, 21590, 1, 20, 444, 164, 612, 112, 0, 0, "当期償却限度額", "", "", 0, 0, 0, V::TwoAmount, 30, 29, 153, 0}, // 67
    {5, 10000, 21600, 1, 20, 444, 164, 612, 112, 0, 0, "当期償却額", "", "", 0, 0, 0, V::TwoAmount, 32, 31, 154, 0}, // 68
    {4, -10120, 21610, 1, 20, 444, 164, 612, 112, 0, 0, "当期償却超過額", "***,***,***,***", "", 2, 0, 0, V::Amount, 33, -1, 155, 0}, // 69
    {4, 10120, 21620, 1, 20, 444, 164, 612, 112, 0, 0, "当期償却不足額", "", "", 0, 0, 0, V::Amount, 34, -1, 156, 0}, // 70
    {4, 10120, 21630, 1, 20, 444, 164, 612, 112, 0, 0, "当期損金認容額", "", "", 0, 0, 0, V::Amount, 35, -1, 157, 0}, // 71
    {4, -10120, 21640, 1, 20, 444, 164, 612, 112, 0, 0, "処分帳簿価額", "***,***,***,***", "", 2, 0, 0, V::Amount, 36, -1, 158, 0}, // 72
    {4, -120, 21650, 1, 20, 444, 164, 612, 112, 0, 0, "売却金額", "***,***,***,***", "", 2, 0, 0, V::Amount, 37, -1, 159, 0}, // 73
    {4, -10120, 21660, 1, 20, 444, 164, 612, 112, 0, 0, "除売却損益", "***,***,***,***", "", 2, 0, 0, V::Amount, 38, -1, 160, 0}, // 74
    {4, -10120, 21670, 1, 20, 444, 164, 612, 112, 0, 0, "翌期繰越償却超過額", "***,***,***,***", "", 2, 0, 0, V::Amount, 39, -1, 161, 0}, // 75
    {4, 10120, 21680, 1, 20, 444, 168, 612, 112, 0, 0, "翌期に繰り越すべき償却不足額", "", "", 0, 0, 0, V::Amount, 41, -1, 162, 0}, // 76
    {4, 10120, 21690, 1, 20, 444, 164, 612, 112, 0, 0, "当期に切り捨てる償却不足額", "", "", 0, 0, 0, V::Amount, 42, -1, 163, 0}, // 77
    {4, -10120, 21700, 1, 20, 444, 164, 612, 112, 0, 0, "翌期繰越償却不足額", "***,***,***,***", "", 2, 0, 0, V::Amount, 40, -1, 164, 0}, // 78
    {4, -10120, 21710, 1, 20, 444, 164, 612, 112, 0, 0, "期末帳簿価額", "***,***,***,***", "", 2, 0, 0, V::Amount, 43, -1, 165, 0}, // 79
    {4, -10120, 21720, 1, 20, 444, 164, 612, 112, 0, 0, "期末償却累計額", "***,***,***,***", "", 2, 0, 0, V::Amount, 44, -1, 166, 0}, // 80
    {14, 0, 21725, 0, 10, 8, 404, 0, 0, 0, 0, "", "", "", 0, 0, 0, V::None, -1, -1, 167, 0}, // 81
    {0, 0, 21728, 0, 0, 0, 0, 0, 0, 0, 0, "", "", "", 0, 0, 0, V::None, -1, -1, 168, 0}, // 82
    {2, 3000, 21730, 0, 41, 8, 108, 120, 292, 0, 0, "備考", "", "", 0, 0, 0, V::Text, 3, -1, 169, 0}, // 83
    {0, 0, 21740, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 73, -1, -1, 0}, // 84
    {0, 0, 21750, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 74, -1, -1, 0}, // 85
    {0, 0, 21760, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Amount, 45, -1, -1, 0}, // 86
    {0, 0, 21770, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Amount, 46, -1, -1, 0}, // 87
    {0, 0, 21780, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 75, -1, -1, 0}, // 88
    {0, 0, 21790, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 76, -1, -1, 0}, // 89
    {0, 0, 21800, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 77, -1, -1, 0}, // 90
    {0, 0, 21810, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 78, -1, -1, 0}, // 91
    {0, 0, 21820, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Amount, 47, -1, -1, 0}, // 92
    {0, 0, 21830, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 79, -1, -1, 0}, // 93
    {0, 0, 21840, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 80, -1, -1, 0}, // 94
    {0, 0, 21850, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Int, 81, -1, -1, 0}, // 95
    {0, 0, 21860, -1, 0, 0, 0, 0, 0, 0, 0, "", "", "", 2, 0, 0, V::Amount, 48, -1, -1, 0}, // 96
    {2, 150, 21065, 0, 20, 240, 48, 292, 100, 0, 0, "単位", "", "", 0, 0, 0, V::Text, 1100, -1, 1108, 0}, // 97
    {0, 0, 21262, 0, 20, 8, 108, 0, 0, 0, 0, "必要経費割合", "", "", 0, 0, 0, V::None, -1, -1, 1109, 0}, // 98
    {4, 31, 21263, 0, 20, 20, 26, 46, 36, 82, 14, "営業", "", "％", 3, 0, 0, V::Int, 1101, -1, 1110, 0}, // 99
    {4, 31, 21264, 0, 20, 104, 39, 143, 36, 179, 14, "不動産", "", "％", 3, 0, 0, V::Int, 1102, -1, 1111, 0}, // 100
    {4, 31, 21265, 0, 20, 201, 26, 227, 36, 263, 14, "農業", "", "％", 3, 0, 0, V::Int, 1103, -1, 1112, 0}, // 101
    {4, -31, 21266, 0, 20, 285, 26, 311, 36, 347, 14, "家事", "", "％", 3, 0, 0, V::Int, 1104, -1, 1113, 100}, // 102
    {4, 10120, 21636, 1, 20, 444, 164, 612, 112, 0, 0, "必要経費算入額（営業）", "***,***,***,***", "", 2, 0, 0, V::Amount, 1105, -1, 1114, 0}, // 103
    {4, 10120, 21637, 1, 20, 444, 164, 612, 112, 0, 0, "必要経費算入額（不動産）", "***,***,***,***", "", 2, 0, 0, V::Amount, 1106, -1, 1115, 0}, // 104
    {4, 10120, 21638, 1, 20, 444, 164, 612, 112, 0, 0, "必要経費算入額（農業）", "***,***,***,***", "", 2, 0, 0, V::Amount, 1107, -1, -1, 0}, // 105
    {12, 0, 21267, 0, 20, 8, 108, 120, 64, 0, 0, "営業経費", "販管費", "", 4, 0, 0, V::Int, 1116, -1, -1, 0}, // 106
    {12, 0, 21268, 0, 20, 0, 0, 192, 76, 0, 0, "", "製造原価", "", 4, 0, 0, V::Int, -1, -1, -1, 0}, // 107
    {4, -10120, 21639, 1, 20, 444, 164, 612, 112, 0, 0, "家事消費額", "***,***,***,***", "", 2, 0, 0, V::None, -1, -1, -1, 0}, // 108
    {4, -10120, 21705, 1, 20, 444, 164, 612, 112, 0, 0, "除却損（営業）", "***,***,***,***", "", 2, 0, 0, V::None, -1, -1, -1, 0}, // 109
    {4, -10120, 21706, 1, 20, 444, 164, 612, 112, 0, 0, "除却損（不動産）", "***,***,***,***", "", 2, 0, 0, V::None, -1, -1, -1, 0}, // 110
    {4, -10120, 21707, 1, 20, 444, 164, 612, 112, 0, 0, "除却損（農業）", "***,***,***,***", "", 2, 0, 0, V::None, -1, -1, -1, 0}, // 111
    {4, -10120, 21708, 1, 20, 444, 164, 612, 112, 0, 0, "除却損（家事）", "***,***,***,***", "", 2, 0, 0, V::None, -1, -1, -1, 0}, // 112
    {4, -10120, 21709, 1, 20, 444, 164, 612, 112, 0, 0, "譲渡所得", "***,***,***,***", "", 2, 0, 0, V::None, -1, -1, -1, 0}, // 113
    {10, 0, 22000, 0, 20, 8, 108, 120, 408, 0, 0, "申告市町村", "", "", 0, 0, 1, V::Int, 1200, -1, 1218, -1}, // 114
    {10, 0, 22010, 0, 20, 8, 108, 120, 144, 0, 0, "資産の種類", "", "", 0, 0, 1, V::Int, 1201, -1, 1219, 0}, // 115
    {3, 80, 22020, 0, 20, 8, 108, 120, 72, 194, 12, "償却資産コード", "", "－", 0x10000, 0, 1, V::Text, 1206, -1, 1220, 0}, // 116
    {3, 80, 22030, 0, 20, 8, 108, 208, 72, 0, 0, "", "", "", 0x10000, 0, 1, V::Text, 1207, -1, 1221, 0}, // 117
    {3, 80, 22040, 0, 20, 8, 108, 120, 72, 194, 12, "抹消コード", "", "－", 0x10000, 0, 1, V::Text, 1208, -1, 1222, 0}, // 118
    {3, 80, 22050, 0, 20, 8, 108, 208, 72, 0, 0, "", "", "", 0x10000, 0, 1, V::Text, 1209, -1, 1223, 0}, // 119
    {7, 0, 22060, 0, 20, 8, 108, 120, 240, 0, 0, "供用可能年月日", "", "", 0, 0, 1, V::Date, 1214, -1, 1224, -1}, // 120
    {2, 400, 22070, 0, 20, 8, 108, 120, 250, 0, 0, "資産名フリガナ", "", "", 0, 0, 1, V::Text, 1210, -1, 1225, 0}, // 121
    {2, 10400, 22080, 0, 20, 8, 108, 120, 250, 0, 0, "資産名", "", "", 0, 0, 1, V::Text, 1211, -1, 1226, 0}, // 122
    {4, 10120, 22090, 0, 20, 8, 108, 120, 112, 0, 0, "取得価額", "", "", 12, 0, 1, V::Amount, 1216, -1, 1227, 0}, // 123
    {4, 10120, 22090, 0, 20, 8, 108, 120, 112, 0, 0, "減少後残り資産の取得価額", "", "", 12, 0, 1, V::Amount, 1217, -1, 1228, 0}, // 124
    {4, 10020, 22100, 0, 20, 8, 108, 120, 112, 234, 20, "耐用年数", "", "年", 3, 0, 1, V::Int, 1202, -1, 1229, 0}, // 125
    {10, 0, 22110, 0, 20, 8, 108, 120, 292, 0, 0, "増加事由", "", "", 0, 0, 1, V::Int, 1203, -1, 1230, 0}, // 126
    {10, 0, 22120, 0, 20, 8, 108, 120, 292, 0, 0, "減少事由", "", "", 0, 0, 1, V::Int, 1204, -1, 1231, 0}, // 127
    {7, 0, 22130, 0, 20, 8, 108, 120, 240, 0, 0, "移動年月日", "", "", 0, 0, 1, V::Date, 1215, -1, 1232, -1}, // 128
    {9, 0, 22140, 0, 20, 8, 108, 120, 292, 0, 0, "移動市町村", "", "", 0, 0, 1, V::Int, 1205, -1, 1233, -1}, // 129
    {4, 120, 22150, 1, 20, 8, 164, 120, 112, 0, 0, "前年1月1日の評価額", "***,***,***,***", "", 2, 0, 1, V::TaxEval, 1303, -1, 1307, 0.5}, // 130
    {4, 120, 22160, 1, 20, 8, 164, 120, 112, 0, 0, "控除額の加算", "***,***,***,***", "", 2, 0, 1, V::TaxEval, 1304, -1, 1308, 0.5}, // 131
    {4, 10120, 22170, 1, 20, 8, 164, 120, 112, 0, 0, "当年1月1日の評価額", "***,***,***,***", "", 2, 0, 1, V::TaxEval, 1305, -1, 1309, 0.5}, // 132
    {3, -10013, 22180, 0, 20, 8, 108, 120, 112, 0, 0, "残存率", "", "", 3, 0, 1, V::Rate, 1300, -1, 1310, -1}, // 133
    {3, 20, 22190, 0, 20, 8, 108, 120, 24, 146, 12, "課税標準の特例", "**", "／", 0, 0, 1, V::Int, 1301, -1, 1311, -1}, // 134
    {3, 20, 22191, 0, 20, 8, 108, 160, 24, 0, 0, "", "**", "", 0, 0, 1, V::Int, 1302, -1, 1312, -1}, // 135
    {4, -10120, 22200, 1, 20, 8, 164, 120, 112, 0, 0, "特例適用後の評価額", "***,***,***,***", "", 2, 0, 1, V::TaxEval, 1306, -1, 1313, 0.5}, // 136
    {2, 400, 22210, 0, 20, 8, 108, 120, 250, 0, 0, "摘要(増加資産)", "", "", 0, 0, 1, V::Text, 1212, -1, 1234, 0}, // 137
    {2, 400, 22220, 0, 20, 8, 108, 120, 250, 0, 0, "摘要(減少資産)", "", "", 0, 0, 1, V::Text, 1213, -1, 1235, 0}, // 138
};

// Each field name against its row: the control id and the label it was
// named after. A row moved or a name renumbered fails to compile.
namespace
{

// One expected pairing for the compile-time check: everyNameOnItsRow uses field as an index into
// g_SisanFieldDefs and compares id and label with the row it finds there. Only that check reads
// these entries, so they have no effect at run time.
struct NamedRow {
    SisanField field;
    int id;
    const char *label;
};

// The order of these entries does not matter, because each finds its row through the value of
// field; completeness does. A new row in g_SisanFieldDefs needs its entry here, and a changed id
// or label has to be changed in both places. Neither id nor label is enough alone: 22090 stands on
// two rows, 資産名 and 耐用年数 are labels of two rows each, and many labels are empty.
constexpr NamedRow kNamedRows[] = {
    {SF_TOUROKU_NAIYOU, 21000, "登録内容"},
    {SF_SISAN_CODE, 21010, "資産コード"},
    {SF_SISAN_MEI, 21020, "資産名"},
    {SF_KANJOU_KAMOKU, 21030, "勘定科目"},
    {SF_SYUTOKU_DATE, 21040, "取得年月日"},
    {SF_KYOUYOU_DATE, 21050, "供用年月日"},
    {SF_SUURYOU, 21060, "数量"},
    {SF_SYUTOKU_KAGAKU, 21070, "取得価額"},
    {SF_ASSYUKUMAE_SYUTOKU_KAGAKU, 21080, "圧縮前取得価額"},
    {SF_BUMON, 21090, "部門"},
    {SF_SYURUI, 21100, "種類"},
    {SF_KOUZOU, 21110, "構造"},
    {SF_SAIMOKU, 21120, "細目"},
    {SF_SYOUKYAKU_HOUHOU, 21130, "償却方法"},
    {SF_TYUUKO_SISAN, 21140, "中古資産"},
    {SF_TAIYOUNENSUU_MITSUMORI_BUTTON, 21150, ""},
    {SF_TAIYOUNENSUU, 21160, "耐用年数"},
    {SF_LEASE_TSUKISUU, 21170, "リース期間の月数"},
    {SF_SISYUTSU_KIKAN, 21180, "支出期間"},
    {SF_SYOUKYAKU_RITSU, 21190, "償却率"},
    {SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, 21200, "定率法改定取得価額"},
    {SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU, 21210, "定率法改定償却率"},
    {SF_TEIRITSU_HANTEI_BUTTON, 21220, ""},
    {SF_TANKI_BOX, 21225, ""},
    {SF_TANKI_HEADING, 21230, "事業年度が１年未満の場合"},
    {SF_KAITEI_TAIYOUNENSUU, 21240, "改定耐用年数"},
    {SF_KAITEI_SYOUKYAKU_RITSU, 21250, "改定償却率"},
    {SF_TOUKI_SYOUKYAKU_TSUKISUU, 21260, "当期償却月数"},
    {SF_TOUKI_TSUKISUU, 21261, ""},
    {SF_HIYOU_HAIBUN_HEADING, 21270, "費用配分割合"},
    {SF_HANKANHI, 21280, "販管費"},
    {SF_SEIZOU_KEIHI, 21290, "製造経費"},
    {SF_EIGYOUGAI_HIYOU, 21300, "営業外費用"},
    {SF_HIYOU_HAIBUN_SEPARATOR, 21305, ""},
    {SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA, 21310, "損金算入可能額残高"},
    {SF_JOBAIKYAKU_HEADING, 21315, "除売却"},
    {SF_GENSYOU_RIYUU, 21330, "減少理由"},
    {SF_JOBAIKYAKU_MOTO_CODE, 21318, "元資産コード"},
    {SF_GENSYOU_DATE, 21320, "減少年月日"},
    {SF_JOBAIKYAKU_BAIKYAKU_KINGAKU, 21340, "売却金額"},
    {SF_JOBAIKYAKU_NOTE, 21343, "※除売却に関する全ての情報が記載されています。"},
    {SF_SAKI_SISAN_CODE, 21345, "先資産コード"},
    {SF_IDOU_SAKI, 21350, "先"},
    {SF_UKEIRE_DATE, 21360, "受入年月日"},
    {SF_UKEIRE_MOTO_CODE, 21365, "元資産コード"},
    {SF_IDOU_MOTO, 21370, "元"},
    {SF_UKEIRE_SEPARATOR, 21375, ""},
    {SF_SIHONTEKI_SISYUTSU_HEADING, 21380, "資本的支出"},
    {SF_SIHONTEKI_SISYUTSU_MOTO_CODE, 21385, "元資産コード"},
    {SF_ZANZON_RITSU, 21420, "残存率"},
    {SF_ZANZON_KAGAKU, 21430, "残存価額"},
    {SF_GENDO_ZANZON_RITSU, 21440, "償却可能限度残存率"},
    {SF_GENDO_ZANZON_KAGAKU, 21450, "償却可能限度残存価額"},
    {SF_BIBOU_KAGAKU, 21460, "備忘価額"},
    {SF_MITSUMORI_ZANZON_KAGAKU, 21520, "見積残存価額"},
    {SF_KISYU_BOKA, 21470, "期首帳簿価額"},
    {SF_ZENKI_KURIKOSI_TYOUKAGAKU, 21480, "前期繰越償却超過額"},
    {SF_ZENKI_KURIKOSI_FUSOKUGAKU, 21490, "前期繰越償却不足額"},
    {SF_CHINPUKA_SYOUKYAKUGAKU, 21500, "陳腐化償却額"},
    {SF_SYOUKYAKU_KISO_KAGAKU, 21510, "償却基礎価額"},
    {SF_SANSYUTSU_SYOUKYAKUGAKU, 21530, "算出償却額"},
    {SF_ZOUKA_SYOUKYAKU_RITSU, 21540, "増加償却額"},
    {SF_ZOUKA_SYOUKYAKUGAKU, 21550, ""},
    {SF_FUTSUU_SYOUKYAKU_GENDOGAKU, 21560, "普通償却限度額"},
    {SF_WARIMASHI_TOKUBETSU_BUTTON, 21570, "割増・特別償却額"},
    {SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU, 21580, ""},
    {SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU, 21585, "前期繰越償却不足額"},
    {SF_TOUKI_SYOUKYAKU_GENDOGAKU, 21590, "当期償却限度額"},
    {SF_TOUKI_SYOUKYAKUGAKU, 21600, "当期償却額"},
    {SF_TOUKI_SYOUKYAKU_TYOUKAGAKU, 21610, "当期償却超過額"},
    {SF_TOUKI_SYOUKYAKU_FUSOKUGAKU, 21620, "当期償却不足額"},
    {SF_TOUKI_SONKIN_NINYOUGAKU, 21630, "当期損金認容額"},
    {SF_SYOBUN_BOKA, 21640, "処分帳簿価額"},
    {SF_BAIKYAKU_KINGAKU, 21650, "売却金額"},
    {SF_JOBAIKYAKU_SONEKI, 21660, "除売却損益"},
    {SF_YOKUKI_KURIKOSI_TYOUKAGAKU, 21670, "翌期繰越償却超過額"},
    {SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU, 21680, "翌期に繰り越すべき償却不足額"},
    {SF_TOUKI_KIRISUTE_FUSOKUGAKU, 21690, "当期に切り捨てる償却不足額"},
    {SF_YOKUKI_KURIKOSI_FUSOKUGAKU, 21700, "翌期繰越償却不足額"},
    {SF_KIMATSU_BOKA, 21710, "期末帳簿価額"},
    {SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU, 21720, "期末償却累計額"},
    {SF_BIKOU_SEPARATOR, 21725, ""},
    {SF_BIKOU_SPACER, 21728, ""},
    {SF_BIKOU, 21730, "備考"},
    {SF_TYUUKO_KEIKA_TSUKISUU, 21740, ""},
    {SF_TYUUKO_SIHON_FLAG, 21750, ""},
    {SF_TYUUKO_SIHONTEKI_SISYUTSU, 21760, ""},
    {SF_TYUUKO_SAISYUTOKU_KAGAKU, 21770, ""},
    {SF_WARIMASHI_SYUBETSU, 21780, ""},
    {SF_WARIMASHI_JOUKOU, 21790, ""},
    {SF_WARIMASHI_KOU, 21800, ""},
    {SF_WARIMASHI_RITSU, 21810, ""},
    {SF_WARIMASHI_GENDOGAKU, 21820, ""},
    {SF_WARIMASHI_HIDDEN_1, 21830, ""},
    {SF_GENSYOU_NENDO_SYOUKYAKU, 21840, ""},
    {SF_WARIMASHI_HIDDEN_2, 21850, ""},
    {SF_TOUKI_SYOUKYAKUGAKU_KEISAN, 21860, ""},
    {SF_TANI, 21065, "単位"},
    {SF_HITSUYOU_KEIHI_HEADING, 21262, "必要経費割合"},
    {SF_WARIAI_EIGYOU, 21263, "営業"},
    {SF_WARIAI_FUDOUSAN, 21264, "不動産"},
    {SF_WARIAI_NOUGYOU, 21265, "農業"},
    {SF_WARIAI_KAJI, 21266, "家事"},
    {SF_SANNYUUGAKU_EIGYOU, 21636, "必要経費算入額（営業）"},
    {SF_SANNYUUGAKU_FUDOUSAN, 21637, "必要経費算入額（不動産）"},
    {SF_SANNYUUGAKU_NOUGYOU, 21638, "必要経費算入額（農業）"},
    {SF_KEIHI_KUBUN_HANKANHI, 21267, "営業経費"},
    {SF_KEIHI_KUBUN_SEIZOU_GENKA, 21268, ""},
    {SF_KAJI_SYOUHIGAKU, 21639, "家事消費額"},
    {SF_JOKYAKUSON_EIGYOU, 21705, "除却損（営業）"},
    {SF_JOKYAKUSON_FUDOUSAN, 21706, "除却損（不動産）"},
    {SF_JOKYAKUSON_NOUGYOU, 21707, "除却損（農業）"},
    {SF_JOKYAKUSON_KAJI, 21708, "除却損（家事）"},
    {SF_JOUTO_SYOTOKU, 21709, "譲渡所得"},
    {SF_SHINKOKU_SHITYOUSON, 22000, "申告市町村"},
    {SF_SZEI_SISAN_SYURUI, 22010, "資産の種類"},
    {SF_SZEI_SISAN_CODE_1, 22020, "償却資産コード"},
    {SF_SZEI_SISAN_CODE_2, 22030, ""},
    {SF_MASSYOU_CODE_1, 22040, "抹消コード"},
    {SF_MASSYOU_CODE_2, 22050, ""},
    {SF_KYOUYOU_KANOU_DATE, 22060, "供用可能年月日"},
    {SF_SISAN_MEI_FURIGANA, 22070, "資産名フリガナ"},
    {SF_SZEI_SISAN_MEI, 22080, "資産名"},
    {SF_SZEI_SYUTOKU_KAGAKU, 22090, "取得価額"},
    {SF_SZEI_NOKORI_SYUTOKU_KAGAKU, 22090, "減少後残り資産の取得価額"},
    {SF_SZEI_TAIYOUNENSUU, 22100, "耐用年数"},
    {SF_ZOUKA_JIYUU, 22110, "増加事由"},
    {SF_GENSYOU_JIYUU, 22120, "減少事由"},
    {SF_IDOU_DATE, 22130, "移動年月日"},
    {SF_IDOU_SHITYOUSON, 22140, "移動市町村"},
    {SF_ZENNEN_HYOUKAGAKU, 22150, "前年1月1日の評価額"},
    {SF_KOUJOGAKU_KASAN, 22160, "控除額の加算"},
    {SF_TOUNEN_HYOUKAGAKU, 22170, "当年1月1日の評価額"},
    {SF_SZEI_ZANZON_RITSU, 22180, "残存率"},
    {SF_TOKUREI_BUNSI, 22190, "課税標準の特例"},
    {SF_TOKUREI_BUNBO, 22191, ""},
    {SF_TOKUREI_HYOUKAGAKU, 22200, "特例適用後の評価額"},
    {SF_TEKIYOU_ZOUKA, 22210, "摘要(増加資産)"},
    {SF_TEKIYOU_GENSYOU, 22220, "摘要(減少資産)"},
};

// Compares two zero-terminated strings byte by byte at compile time, where std::strcmp cannot be
// used. Both pointers must be non-null; an unlabelled row therefore has to carry "" and not a null
// pointer.
constexpr bool sameText(const char *a, const char *b)
{
    // The loop stops at the first difference or at the end of a. If b is the shorter one, its
    // terminator differs from the byte of a, so neither string is read past its end.
    while (*a && *a == *b)
        ++a, ++b;
    // Equal only when both stopped on their terminator. 資産名 against 資産名フリガナ stops with a at its
    // end and b at the first byte of フ, which gives false.
    return *a == *b;
}

// Proves a one-to-one match between names and rows in two steps: the loop rejects a field that is
// out of range, named twice or standing on a row with another id or label, and the count at the
// end rejects a row without a name.
constexpr bool everyNameOnItsRow()
{
    // Marks the rows that already have a name. Without it a field listed twice could hide a
    // missing one, since the total at the end would still be right.
    bool named[kSisanFieldCount] = {};
    for (const NamedRow &r : kNamedRows) {
        // The range tests come before named[r.field], so the array is not indexed with a bad
        // field.
        if (r.field < 0 || r.field >= kSisanFieldCount || named[r.field])
            return false;
        named[r.field] = true;
        const SisanFieldDef &d = g_SisanFieldDefs[r.field];
        // Both parts are needed. Exchanging rows 123 and 124 leaves the id 22090 in place and
        // shows only in the label; exchanging two rows with empty labels shows only in the id.
        if (d.id != r.id || !sameText(d.label, r.label))
            return false;
    }
    // With no field repeated and each within range, as many names as rows means that each row is
    // named.
    return std::size(kNamedRows) == size_t(kSisanFieldCount);
}
// Run by the compiler, so a mismatch between the SF_ names and the table stops the build instead
// of letting a formula read or write the wrong field.
static_assert(everyNameOnItsRow(), "every row has one name, and each name stands on its row");

} // namespace

// ---- The record's layout, derived from the table ----

namespace SisanDataLayout
{
namespace
{

// Copies the value kind of each row into an array indexed by field, so that the record can look up
// a kind without the full row of screen and column data.
constexpr std::array<Kind, kFieldCount> makeKinds()
{
    std::array<Kind, kFieldCount> k{};
    for (int f = 0; f < kFieldCount; ++f)
        k[size_t(f)] = g_SisanFieldDefs[f].value;
    return k;
}

// The kinds that take an integer slot in the record. Rates are among them, although valueStore
// gives the rate columns numbered below 1100 a Single: the form in the record and the form in the
// table are decided separately.
constexpr bool isIntKind(Kind k)
{
    return k == Kind::Int || k == Kind::Date || k == Kind::Rate;
}

// The kinds that take an amount slot. No kind satisfies both this and isIntKind, and Text and None
// satisfy neither, so a field has at most one of the two slots.
constexpr bool isAmountKind(Kind k)
{
    return k == Kind::Amount || k == Kind::TwoAmount || k == Kind::TaxEval;
}

// Builds the slot array for the kinds that pred accepts; a field of another kind gets kNoSlot,
// which a reader of the array has to test for before using the value as an index.
template <typename Pred>
constexpr std::array<unsigned char, kFieldCount> makeSlots(Pred pred)
{
    std::array<unsigned char, kFieldCount> s{};
    // The slot is canonical(f) and not f itself, so fields for which canonical returns the same
    // number share one slot. The cast to unsigned char drops higher bits without a warning: slot
    // numbers have to fit in a byte and differ from kNoSlot.
    for (int f = 0; f < kFieldCount; ++f)
        s[size_t(f)] = pred(g_SisanFieldDefs[f].value) ? (unsigned char)canonical(f) : kNoSlot;
    return s;
}

// Numbers the text fields one after another in field order, unlike makeSlots, which takes the slot
// from canonical. Field 0 gets 0, field 2 gets 1, field 83 gets 2, field 97 gets 3, and so on up
// to field 138 with 11. A text field inserted in the table shifts the slots after it, so a slot is
// an index within the record and must not be stored as a lasting number.
constexpr std::array<unsigned char, kFieldCount> makeTextSlots()
{
    std::array<unsigned char, kFieldCount> s{};
    unsigned char next = 0;
    // next advances only on a text field, which leaves no gaps: the slots run from 0 to
    // countTexts() - 1.
    for (int f = 0; f < kFieldCount; ++f)
        s[size_t(f)] = g_SisanFieldDefs[f].value == Kind::Text ? next++ : kNoSlot;
    return s;
}

// Counts the text rows with the same test makeTextSlots uses, so the result is also one more than
// the highest text slot.
constexpr int countTexts()
{
    int n = 0;
    for (const SisanFieldDef &d : g_SisanFieldDefs)
        n += d.value == Kind::Text ? 1 : 0;
    return n;
}
// The table has 12 text rows, giving slots 0 to 11. If a text field is added or removed without
// changing kTextCount, the build stops here, before a slot could point past the texts the record
// keeps.
static_assert(countTexts() == kTextCount, "the record keeps kTextCount texts");

} // namespace

// constinit makes the compiler compute these four arrays, so they are ready before any dynamic
// initialization runs. A static object in another source may therefore use them while it is being
// constructed, whatever the order of initialization.
constinit const std::array<Kind, kFieldCount> kFieldKinds = makeKinds();
constinit const std::array<unsigned char, kFieldCount> kIntSlot = makeSlots(isIntKind);
constinit const std::array<unsigned char, kFieldCount> kAmountSlot = makeSlots(isAmountKind);
constinit const std::array<unsigned char, kFieldCount> kTextSlot = makeTextSlots();

} // namespace SisanDataLayout

// Splits the packed format number of a row into its parts. The last digit is the number of
// decimals, the digits above it up to the ten-thousands are the width, a 1 in the ten-thousands
// marks a computed field and a negative rest marks a read-only one. 10013 gives computed, width 1
// and 3 decimals; 120 gives width 12 and no decimals; -100 gives read-only and width 10.
SisanFieldFormat GetSisanFieldFormat(int field)
{
    SisanFieldFormat f{};
    // A field outside the table gets the initial values of f, so a caller can ask about any number
    // without a range check of its own.
    if (field < 0 || field >= kSisanFieldCount)
        return f;
    const int format = g_SisanFieldDefs[field].format;
    // Integer division truncates toward zero, which keeps the sign in the remainder: -10120 gives
    // q = -1 and r = -10120 + 10000 = -120. The tests below rely on this.
    const int q = format / 10000;
    const int r = format - 10000 * q;
    const int a = std::abs(r);
    f.readOnly = r < 0;
    // Only a positive ten-thousands part counts. -10120 has q = -1, so it comes out as read-only
    // with width 12 and computed stays false, while 10120 comes out as computed and not read-only.
    f.computed = q == 1;
    // The rest 1 is a special value and stands on rows 24 and 40, the heading of the short-period
    // box and the note on disposals. For them the split below still yields width 0 and 1 decimal,
    // which carries no meaning for a text without a value.
    f.labelBand = r != 1;
    f.width = a / 10;
    f.decimals = a % 10;
    return f;
}

// Fills order with all field numbers sorted by control id, the order of the form, which differs
// from the order of the table where fields were appended later: 単位 is field 97 but its id 21065
// puts it between 数量 (21060) and 取得価額 (21070). The array must have room for kSisanFieldCount
// entries; what it held before is ignored.
void SortSisanFieldOrder(int order[kSisanFieldCount], int category, bool simpleMode)
{
    // Both conditions are needed: category 10 or 11 outside the simple mode keeps the plain id
    // order.
    const bool leaseFirst = (category == 10 || category == 11) && simpleMode;
    auto key = [leaseFirst](int field) {
        // 見積残存価額 has the id 21520 and normally follows 償却基礎価額 (21510). The key 21419 is one below
        // 残存率 (21420), the lowest id of the rows with column 1, so the field moves to the head of
        // that column. Only the sort key changes; the id in the table stays as it is.
        return leaseFirst && field == SF_MITSUMORI_ZANZON_KAGAKU ? 21419 : g_SisanFieldDefs[field].id;
    };
    for (int i = 0; i < kSisanFieldCount; ++i)
        order[i] = i;
    // An exchange sort, quadratic but run over a small fixed table. Equal keys are not exchanged,
    // and the only tie, 22090 of fields 123 and 124, keeps its table order because no larger id
    // stands before those two rows.
    for (int j = 0; j < kSisanFieldCount; ++j)
        for (int k = j + 1; k < kSisanFieldCount; ++k)
            if (key(order[k]) < key(order[j]))
                std::swap(order[j], order[k]);
}

// Turns a rate typed or stored as text into an integer by removing the decimal point, which avoids
// the rounding of a floating-point conversion. With three decimals the result is in thousandths:
// "0.250" becomes "0250" and gives 250, and "1.000" gives 1000. Empty text, or text that does not
// start with a number, gives 0 through atoi.
int GetRate(const QString &text)
{
    const QString t = text.trimmed();
    const int point = t.indexOf(QLatin1Char('.'));
    // Without a point the text is taken as a whole number and not scaled, so "250" gives 250.
    if (point < 0)
        return std::atoi(t.toLatin1().constData());
    // At most three characters after the point are kept, so further decimals are cut off and not
    // rounded: "0.1259" gives "0125" and then 125. A text that begins with the point works as
    // well, since the left part is then empty: ".250" gives 250.
    const QString digits = t.left(point) + t.mid(point + 1, 3);
    return std::atoi(digits.toLatin1().constData());
}

// Reads the declining-balance type from the beginning of a method name: 200 for a text starting
// with "200", and 250 for all others, including an empty one.
int GetTeiritsuSyubetu(const QString &methodText)
{
    if (methodText.startsWith(QStringLiteral("旧")))
        return 250;
    if (methodText.startsWith(QStringLiteral("200")))
        return 200;
    // The fallback is the same 250 as for 旧, so a text this function does not recognise is treated
    // as the 250 type and not reported.
    return 250;
}

// ---- The asset tables' columns ----

constexpr SisanOtherColumn g_SisanOtherColumns[7] = {
    {0, nullptr, SisanColumnRole::Seq, 0},
    {170, nullptr, SisanColumnRole::Unused, 0}, // where 84's manual flag would be: that flag stays in memory
    {1000, nullptr, SisanColumnRole::Pending, 0},
    {1001, nullptr, SisanColumnRole::Pending, 1},
    {1002, nullptr, SisanColumnRole::Pending, 2},
    {1116, "定率法種別", SisanColumnRole::Teiritsu, 0},
    {1400, nullptr, SisanColumnRole::Marker, 0},
};

namespace
{

// Columns numbered from here on came with later versions of the row.
constexpr int kLaterColumns = 1100;
// Text columns are 100 wide, the unit of the quantity (単位) 16.
constexpr int kTextSize = 100;
constexpr int kUnitTextSize = 16;

// Numbers below 1000 are padded to three digits and the rest have four: 8 gives data008, 170 gives
// data170 and 1100 gives data1100. These are the names of the columns in the asset tables, so a
// change of the padding would no longer match tables that already exist.
QString columnName(int n)
{
    return n < 1000 ? QStringLiteral("data%1").arg(n, 3, 10, QLatin1Char('0'))
                    : QStringLiteral("data%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Chooses the type of a field's value column from its kind. It is meant for rows that have a value
// column; part and flag columns get their fixed types in SisanTableColumns.
SisanColumnStore valueStore(const SisanFieldDef &d)
{
    switch (d.value) {
    case SisanValueKind::Text: return SisanColumnStore::Text;
    // The first rates are kept as floats; the later 133 as its thousandths.
    case SisanValueKind::Rate:
        // Columns 8, 9 and 10 (fields 19, 21 and 26) are below 1100 and become Single; column 1300
        // of field 133 becomes Long.
        return d.dataColumn < kLaterColumns ? SisanColumnStore::Single : SisanColumnStore::Long;
    case SisanValueKind::Amount:
    case SisanValueKind::TwoAmount:
    case SisanValueKind::TaxEval: return SisanColumnStore::Double;
    // Int and Date end here, dates being whole numbers of the form yyyymmdd. None would too, but
    // each None row has -1 as its value column and is not asked about.
    default: return SisanColumnStore::Long;
    }
}

} // namespace

// Builds the full column list of the asset tables in three steps: up to three columns for each
// field from g_SisanFieldDefs, then the seven columns that belong to no field, then a sort by
// column number. The table is the single source, so a column added to a row there appears here
// without further changes.
QList<SisanTableColumn> SisanTableColumns()
{
    QList<SisanTableColumn> c;
    // The rows and the extra columns together give 243 entries, so the list is filled without
    // being reallocated.
    c.reserve(250);
    for (int f = 0; f < kSisanFieldCount; ++f) {
        const SisanFieldDef &d = g_SisanFieldDefs[f];
        // The three column numbers of a row are tested separately, because -1 in one says nothing
        // about the others. 当期償却額 (68) has all three: value data032, part data031 and flag
        // data154. A button such as field 15 has only a flag, data101, and field 107 has no column
        // at all.
        if (d.dataColumn >= 0) {
            const SisanColumnStore store = valueStore(d);
            // The size applies to text columns only; 0 marks a column whose type has no length. 単位
            // is the one text field with the shorter size.
            const int size = store != SisanColumnStore::Text ? 0 : f == SF_TANI ? kUnitTextSize : kTextSize;
            c.append({columnName(d.dataColumn), store, size, SisanColumnRole::Value, f, d.dataColumn});
        }
        // Only the TwoAmount rows 63, 67 and 68 have a part column (26, 29 and 31). It has the
        // same type as the amount itself and refers to the same field, so the role is what tells
        // the two apart.
        if (d.partColumn >= 0)
            c.append({columnName(d.partColumn), SisanColumnStore::Double, 0, SisanColumnRole::Part, f,
                      d.partColumn});
        if (d.flagColumn >= 0)
            c.append({columnName(d.flagColumn), SisanColumnStore::Long, 0, SisanColumnRole::Flag, f,
                      d.flagColumn});
    }
    for (const SisanOtherColumn &o : g_SisanOtherColumns) {
        const bool pending = o.role == SisanColumnRole::Pending;
        // For a Pending column the field member carries the slot 0, 1 or 2 and not an asset field;
        // the other extra columns get -1. Code that walks the list therefore has to look at role
        // before it uses field as an index. The name goes through fromUtf8 because 定率法種別 is not
        // ASCII.
        c.append({o.name ? QString::fromUtf8(o.name) : columnName(o.number), SisanColumnStore::Long, 0,
                  o.role, pending ? o.slot : -1, o.number});
    }
    // By number; a named column after the numbered one it follows (the
    // fields' columns were added first, and the sort keeps that order).
    std::stable_sort(c.begin(), c.end(), [](const SisanTableColumn &x, const SisanTableColumn &y) {
        // The sort is needed even within one field, since the value is added before its part:
        // data032 of field 68 comes first in the loop but belongs after data031. The only equal
        // numbers are the two of 1116, data1116 of field 106 and 定率法種別.
        return x.number < y.number;
    });
    return c;
}

// The greatest length of a text field as its column can hold it: 16 for 単位, 100 for the other text
// fields, and 0 for a field that is not text or not in the table. A caller must not take 0 as a
// length limit.
int SisanTextColumnCharacters(int field)
{
    // Built on the first call and kept, so that later calls do not assemble and sort the whole
    // column list again. The initialization of a local static runs once even when several threads
    // arrive together, and the vector is const afterwards.
    static const std::vector<int> sizes = [] {
        std::vector<int> out(size_t(kSisanFieldCount), 0);
        // The role test comes first because field means something else in a Pending column, where
        // it is a slot number. Part and flag columns are skipped for the same reason: they name a
        // field but do not hold its text.
        for (const SisanTableColumn &c : SisanTableColumns())
            if (c.role == SisanColumnRole::Value && c.store == SisanColumnStore::Text && c.field >= 0 &&
                c.field < kSisanFieldCount)
                out[size_t(c.field)] = c.textSize;
        return out;
    }();
    return field >= 0 && field < kSisanFieldCount ? sizes[size_t(field)] : 0;
}
