// SPDX-License-Identifier: GPL-3.0-or-later
// Codes of the asset data model, each equal to the number the company file
// stores, so a value read from a table can be cast and compared directly.
#pragma once

// 償却方法: field 13 of an asset and Houhou of the account attributes.
enum class SyoukyakuHouhou : int {
    None = -1,
    Hisyoukyaku = 0,         // 非償却
    Teigaku = 1,             // 定額法
    Teiritsu = 2,            // 定率法
    EigyoukenTeigaku = 3,    // 営業権定額法
    Nini = 4,                // 任意償却
    LeaseTeigaku = 5,        // リース期間定額法
    Ikkatsu = 6,             // 一括償却
    TeigakuKaraTeiritsu = 7, // 定額法から定率法
    SyougakuTokurei = 8,     // 少額特例償却
    KurinobeNini = 9,        // 繰延（任意償却）
    KurinobeKintou = 10,     // 繰延（均等償却）
};
constexpr int kSyoukyakuHouhouCount = 11;

// 定率法種別: which declining-balance table applies to 定率法.
enum class TeiritsuSyubetsu : int {
    Rate250 = 250,
    Rate200 = 200,
};

// 減少理由: field 36.
enum class GensyouRiyuu : int {
    None = 0,
    Jyokyaku = 1, // 除却
    Baikyaku = 2, // 売却
    Idou = 3,     // 移動
    Yuushi = 4,   // 有姿除却
    Sonota = 5,   // その他
};

// Bunrui of the account attributes.
enum class KamokuBunrui : int {
    Mukei = 0,    // 無形固定資産
    Yuukei = 1,   // 有形固定資産
    Kurinobe = 2, // 繰延資産
};

// HasuuSyoukyakugaku / HasuuZanzonkagaku of the basic settings.
enum class HasuuSyori : int {
    Kirisute = 0,     // 切り捨て
    Kiriage = 1,      // 切り上げ
    Shisyagonyuu = 2, // 四捨五入
};

// Type and action of a 償却資産ログ row.
enum class SisanLogType : int {
    None = -1,
    Sisan = 0,
    KamokuAttribute = 1,
};
enum class SisanLogAction : int {
    None = -1,
    Added = 0,
    Changed = 1,
    Deleted = 2,
    BeforeFirstChange = 4,
    BeforeDeletion = 5,
};

// Field 106: the expense class of a sole proprietor's 営業 share.
enum class EigyouKeihiKubun : int {
    Hankanhi = 0,    // 販管費
    Seizougenka = 1, // 製造原価
};
