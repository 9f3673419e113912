// SPDX-License-Identifier: GPL-3.0-or-later
// The asset field table: one row per field of CSisanData (the row number is
// the field number). Each row says how the record keeps the value (its kind
// and its columns in the asset tables) and how the record dialog shows it
// (kind of input, format, control id, column, page, design-unit geometry and
// texts). The record, its row format and the dialog all read this one table.
// Display-free: the dialog turns the rows into cells.
#pragma once

#include <array>

#include <QList>
#include <QString>

enum SisanFieldKind : int {
    SFK_CAPTION = 0,     // text drawn by the dialog, no editor
    SFK_TEXT = 1,        // single-byte text edit
    SFK_KANJI = 2,       // text edit with reading capture
    SFK_NUMBER = 3,      // number edit
    SFK_AMOUNT = 4,      // amount edit
    SFK_AMOUNT_CELL = 5, // amount with a second amount above it
    SFK_ACCOUNT = 6,     // account code combo
    SFK_DATE = 7,        // date control
    SFK_DEPARTMENT = 8,  // department tree combo
    SFK_LIST = 9,        // drop-down list
    SFK_COLOR_LIST = 10, // drop-down list that shows a manual-input colour
    SFK_KIND_PICKER = 11,
    SFK_BUTTON = 12, // push button, check box or radio button
    SFK_BOX = 13,    // grey frame
    SFK_SEPARATOR = 14,
};

// How the record keeps a field's value.
enum class SisanValueKind : unsigned char {
    None,      // heading, button, separator, spacer or display-only value
    Text,
    Date,      // int yyyymmdd, -1 none
    Rate,      // int thousandths
    Amount,    // double
    TwoAmount, // double amount and its 陳腐化償却額 part
    TaxEval,   // double, 0.5 not entered
    Int,       // int: codes, counts, years, percent and per-mille shares
};

// The field numbers, one name per row of g_SisanFieldDefs (the value is
// the row number, which is also the field number of CSisanData and the
// number the stored rows and the change log use). Formulas, screens and
// tests name fields through these; SisanFieldDefs.cpp checks at compile time
// that each name still stands on its row.
enum SisanField : int {
    SF_TOUROKU_NAIYOU = 0,                    // 登録内容
    SF_SISAN_CODE = 1,                        // 資産コード
    SF_SISAN_MEI = 2,                         // 資産名
    SF_KANJOU_KAMOKU = 3,                     // 勘定科目
    SF_SYUTOKU_DATE = 4,                      // 取得年月日
    SF_KYOUYOU_DATE = 5,                      // 供用年月日
    SF_SUURYOU = 6,                           // 数量
    SF_SYUTOKU_KAGAKU = 7,                    // 取得価額
    SF_ASSYUKUMAE_SYUTOKU_KAGAKU = 8,         // 圧縮前取得価額
    SF_BUMON = 9,                             // 部門
    SF_SYURUI = 10,                           // 種類
    SF_KOUZOU = 11,                           // 構造
    SF_SAIMOKU = 12,                          // 細目
    SF_SYOUKYAKU_HOUHOU = 13,                 // 償却方法
    SF_TYUUKO_SISAN = 14,                     // 中古資産
    SF_TAIYOUNENSUU_MITSUMORI_BUTTON = 15,    // button "耐用年数見積"
    SF_TAIYOUNENSUU = 16,                     // 耐用年数
    SF_LEASE_TSUKISUU = 17,                   // リース期間の月数
    SF_SISYUTSU_KIKAN = 18,                   // 支出期間
    SF_SYOUKYAKU_RITSU = 19,                  // 償却率
    SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU = 20,   // 定率法改定取得価額
    SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU = 21,  // 定率法改定償却率
    SF_TEIRITSU_HANTEI_BUTTON = 22,           // button "定率法判定計算"
    SF_TANKI_BOX = 23,                        // frame around 24-26
    SF_TANKI_HEADING = 24,                    // heading "事業年度が１年未満の場合"
    SF_KAITEI_TAIYOUNENSUU = 25,              // 改定耐用年数
    SF_KAITEI_SYOUKYAKU_RITSU = 26,           // 改定償却率
    SF_TOUKI_SYOUKYAKU_TSUKISUU = 27,         // 当期償却月数
    SF_TOUKI_TSUKISUU = 28,                   // months of the period, shown after 27
    SF_HIYOU_HAIBUN_HEADING = 29,             // heading "費用配分割合"
    SF_HANKANHI = 30,                         // 販管費
    SF_SEIZOU_KEIHI = 31,                     // 製造経費
    SF_EIGYOUGAI_HIYOU = 32,                  // 営業外費用
    SF_HIYOU_HAIBUN_SEPARATOR = 33,           // separator
    SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA = 34, // 損金算入可能額残高
    SF_JOBAIKYAKU_HEADING = 35,               // heading "除売却"
    SF_GENSYOU_RIYUU = 36,                    // 減少理由
    SF_JOBAIKYAKU_MOTO_CODE = 37,             // 元資産コード: the asset this disposed part was split from
    SF_GENSYOU_DATE = 38,                     // 減少年月日
    SF_JOBAIKYAKU_BAIKYAKU_KINGAKU = 39,      // 売却金額 of the disposal block: the value of 73
    SF_JOBAIKYAKU_NOTE = 40,                  // note under the disposal block
    SF_SAKI_SISAN_CODE = 41,                  // 先資産コード
    SF_IDOU_SAKI = 42,                        // 先: transfer destination
    SF_UKEIRE_DATE = 43,                      // 受入年月日
    SF_UKEIRE_MOTO_CODE = 44,                 // 元資産コード of a received asset
    SF_IDOU_MOTO = 45,                        // 元: transfer source
    SF_UKEIRE_SEPARATOR = 46,                 // separator
    SF_SIHONTEKI_SISYUTSU_HEADING = 47,       // heading "資本的支出"
    SF_SIHONTEKI_SISYUTSU_MOTO_CODE = 48,     // 元資産コード of a capital expenditure
    SF_ZANZON_RITSU = 49,                     // 残存率
    SF_ZANZON_KAGAKU = 50,                    // 残存価額
    SF_GENDO_ZANZON_RITSU = 51,               // 償却可能限度残存率
    SF_GENDO_ZANZON_KAGAKU = 52,              // 償却可能限度残存価額
    SF_BIBOU_KAGAKU = 53,                     // 備忘価額
    SF_MITSUMORI_ZANZON_KAGAKU = 54,          // 見積残存価額
    SF_KISYU_BOKA = 55,                       // 期首帳簿価額
    SF_ZENKI_KURIKOSI_TYOUKAGAKU = 56,        // 前期繰越償却超過額
    SF_ZENKI_KURIKOSI_FUSOKUGAKU = 57,        // 前期繰越償却不足額
    SF_CHINPUKA_SYOUKYAKUGAKU = 58,           // 陳腐化償却額
    SF_SYOUKYAKU_KISO_KAGAKU = 59,            // 償却基礎価額
    SF_SANSYUTSU_SYOUKYAKUGAKU = 60,          // 算出償却額
    SF_ZOUKA_SYOUKYAKU_RITSU = 61,            // 増加償却 ratio, percent
    SF_ZOUKA_SYOUKYAKUGAKU = 62,              // the 増加償却 amount
    SF_FUTSUU_SYOUKYAKU_GENDOGAKU = 63,       // 普通償却限度額
    SF_WARIMASHI_TOKUBETSU_BUTTON = 64,       // button "入 力" of 割増・特別償却額
    SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU = 65,// the 割増・特別償却額 amount
    SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU = 66,  // 前期繰越償却不足額 of the limit block: the value of 57
    SF_TOUKI_SYOUKYAKU_GENDOGAKU = 67,        // 当期償却限度額
    SF_TOUKI_SYOUKYAKUGAKU = 68,              // 当期償却額
    SF_TOUKI_SYOUKYAKU_TYOUKAGAKU = 69,       // 当期償却超過額
    SF_TOUKI_SYOUKYAKU_FUSOKUGAKU = 70,       // 当期償却不足額
    SF_TOUKI_SONKIN_NINYOUGAKU = 71,          // 当期損金認容額
    SF_SYOBUN_BOKA = 72,                      // 処分帳簿価額
    SF_BAIKYAKU_KINGAKU = 73,                 // 売却金額
    SF_JOBAIKYAKU_SONEKI = 74,                // 除売却損益
    SF_YOKUKI_KURIKOSI_TYOUKAGAKU = 75,       // 翌期繰越償却超過額
    SF_YOKUKI_KURIKOSUBEKI_FUSOKUGAKU = 76,   // 翌期に繰り越すべき償却不足額
    SF_TOUKI_KIRISUTE_FUSOKUGAKU = 77,        // 当期に切り捨てる償却不足額
    SF_YOKUKI_KURIKOSI_FUSOKUGAKU = 78,       // 翌期繰越償却不足額
    SF_KIMATSU_BOKA = 79,                     // 期末帳簿価額
    SF_KIMATSU_SYOUKYAKU_RUIKEIGAKU = 80,     // 期末償却累計額
    SF_BIKOU_SEPARATOR = 81,                  // separator
    SF_BIKOU_SPACER = 82,                     // spacer
    SF_BIKOU = 83,                            // 備考
    SF_TYUUKO_KEIKA_TSUKISUU = 84,            // used asset: elapsed months (99999999: the whole legal life)
    SF_TYUUKO_SIHON_FLAG = 85,                // used asset: 1 when a capital expenditure was made
    SF_TYUUKO_SIHONTEKI_SISYUTSU = 86,        // used asset: the capital expenditure
    SF_TYUUKO_SAISYUTOKU_KAGAKU = 87,         // used asset: the reacquisition cost of a new asset
    SF_WARIMASHI_SYUBETSU = 88,               // 割増・特別償却 input: 1 割増償却, 0 特別償却
    SF_WARIMASHI_JOUKOU = 89,                 // 割増・特別償却 input: article and branch
    SF_WARIMASHI_KOU = 90,                    // 割増・特別償却 input: paragraph
    SF_WARIMASHI_RITSU = 91,                  // 割増・特別償却 input: rate
    SF_WARIMASHI_GENDOGAKU = 92,              // 割増・特別償却 input: limit amount
    SF_WARIMASHI_HIDDEN_1 = 93,               // a hidden cell of the 割増・特別償却 input
    SF_GENSYOU_NENDO_SYOUKYAKU = 94,          // while 減少理由 is set: 1 depreciates in the disposal year
    SF_WARIMASHI_HIDDEN_2 = 95,               // a hidden cell of the 割増・特別償却 input
    SF_TOUKI_SYOUKYAKUGAKU_KEISAN = 96,       // the computed 当期償却額, kept when 68 is typed
    SF_TANI = 97,                             // 単位
    SF_HITSUYOU_KEIHI_HEADING = 98,           // heading "必要経費割合"
    SF_WARIAI_EIGYOU = 99,                    // 必要経費割合 営業, per mille
    SF_WARIAI_FUDOUSAN = 100,                 // 必要経費割合 不動産, per mille
    SF_WARIAI_NOUGYOU = 101,                  // 必要経費割合 農業, per mille
    SF_WARIAI_KAJI = 102,                     // 必要経費割合 家事, per mille
    SF_SANNYUUGAKU_EIGYOU = 103,              // 必要経費算入額（営業）
    SF_SANNYUUGAKU_FUDOUSAN = 104,            // 必要経費算入額（不動産）
    SF_SANNYUUGAKU_NOUGYOU = 105,             // 必要経費算入額（農業）
    SF_KEIHI_KUBUN_HANKANHI = 106,            // "営業経費": 0 販管費, 1 製造原価
    SF_KEIHI_KUBUN_SEIZOU_GENKA = 107,        // the 製造原価 choice of 106
    SF_KAJI_SYOUHIGAKU = 108,                 // 家事消費額
    SF_JOKYAKUSON_EIGYOU = 109,               // 除却損（営業）
    SF_JOKYAKUSON_FUDOUSAN = 110,             // 除却損（不動産）
    SF_JOKYAKUSON_NOUGYOU = 111,              // 除却損（農業）
    SF_JOKYAKUSON_KAJI = 112,                 // 除却損（家事）
    SF_JOUTO_SYOTOKU = 113,                   // 譲渡所得
    SF_SHINKOKU_SHITYOUSON = 114,             // 申告市町村
    SF_SZEI_SISAN_SYURUI = 115,               // 資産の種類
    SF_SZEI_SISAN_CODE_1 = 116,               // 償却資産コード, first part
    SF_SZEI_SISAN_CODE_2 = 117,               // second part of 116
    SF_MASSYOU_CODE_1 = 118,                  // 抹消コード, first part
    SF_MASSYOU_CODE_2 = 119,                  // second part of 118
    SF_KYOUYOU_KANOU_DATE = 120,              // 供用可能年月日
    SF_SISAN_MEI_FURIGANA = 121,              // 資産名フリガナ
    SF_SZEI_SISAN_MEI = 122,                  // 資産名 of the return
    SF_SZEI_SYUTOKU_KAGAKU = 123,             // 取得価額 of the return
    SF_SZEI_NOKORI_SYUTOKU_KAGAKU = 124,      // 減少後残り資産の取得価額
    SF_SZEI_TAIYOUNENSUU = 125,               // 耐用年数 of the return
    SF_ZOUKA_JIYUU = 126,                     // 増加事由
    SF_GENSYOU_JIYUU = 127,                   // 減少事由
    SF_IDOU_DATE = 128,                       // 移動年月日
    SF_IDOU_SHITYOUSON = 129,                 // 移動市町村
    SF_ZENNEN_HYOUKAGAKU = 130,               // 前年1月1日の評価額
    SF_KOUJOGAKU_KASAN = 131,                 // 控除額の加算
    SF_TOUNEN_HYOUKAGAKU = 132,               // 当年1月1日の評価額
    SF_SZEI_ZANZON_RITSU = 133,               // 残存率 of the return
    SF_TOKUREI_BUNSI = 134,                   // 課税標準の特例, numerator
    SF_TOKUREI_BUNBO = 135,                   // 課税標準の特例, denominator
    SF_TOKUREI_HYOUKAGAKU = 136,              // 特例適用後の評価額
    SF_TEKIYOU_ZOUKA = 137,                   // 摘要(増加資産)
    SF_TEKIYOU_GENSYOU = 138,                 // 摘要(減少資産)
};

struct SisanFieldDef {
    int kind; // kind of input (SisanFieldKind)
    int format;
    int id;     // control id; fields are shown in ascending id order
    int column; // 0 left, 1 right, -1 never laid out
    int height;
    int labelX, labelW;
    int editorX, editorW;
    int unitX, unitW;
    const char *label;
    const char *mask; // kind 0: placeholder text; kind 12: button caption
    const char *unit;
    int style;
    int reserved;
    int tab; // 0 page "基本情報", 1 page "償却資産税"
    SisanValueKind value;
    // Stored columns (the number of the table column "dataNNN"), -1 none:
    // the value, the 陳腐化償却額 part of 63, 67 and 68, and the manual flag.
    // Fields showing another field's value (39, 66, 107) store nothing.
    short dataColumn, partColumn, flagColumn;
    // What a Null in the value column reads as. Columns from 1100 up came
    // with later versions of the row, so older rows hold Null there (and a
    // rate there is stored as its thousandths, not as the float of the
    // first rate columns).
    double nullValue;
};

constexpr int kSisanFieldCount = 139;
extern const SisanFieldDef g_SisanFieldDefs[kSisanFieldCount];

// The format word: q = format / 10000, r = format - 10000 q.
struct SisanFieldFormat {
    bool readOnly;  // r < 0
    bool computed;  // q == 1: recalculated, a typed value is marked manual
    bool labelBand; // r != 1: label drawn on the highlight band
    int width;      // |r| / 10
    int decimals;   // |r| % 10
};
SisanFieldFormat GetSisanFieldFormat(int field);

// Field numbers sorted by ascending control id (a stable exchange sort).
// With a lease category (10, 11) in simple input, 見積残存価額 (54) moves to
// the top of the right column.
void SortSisanFieldOrder(int order[kSisanFieldCount], int category, bool simpleMode);

// A rate text in thousandths: "0.083" → 83, "0.125" → 125, "" → 0; at most
// three digits after the point are kept.
int GetRate(const QString &text);

// The 定率法 kind named by a method text: "200…" → 200, anything else
// (including "旧…") → 250.
int GetTeiritsuSyubetu(const QString &methodText);

// ---- The columns of the asset tables (償却資産, 過去償却資産, 償却資産ログ) ----

// Columns that belong to no field, listed once: the record's row format and
// the schema both read them from here.
enum class SisanColumnRole : unsigned char {
    Value,    // a field's value (SisanFieldDef::dataColumn)
    Part,     // the 陳腐化償却額 part of 63, 67, 68 (partColumn)
    Flag,     // a field's manual flag (flagColumn)
    Seq,      // the record's sequence number
    Pending,  // the disposal waiting to be committed: slot 0 code, 1 date, 2 reason
    Teiritsu, // the 定率法種別 of the 定率法 methods
    Marker,   // always 0; Null in rows of an older format
    Unused,   // made by the schema, read and written by nothing
};
struct SisanOtherColumn {
    short number;     // the "dataNNN" number; a named column follows the column of this number
    const char *name; // a column with a name instead of a number, else null
    SisanColumnRole role;
    short slot;
};
extern const SisanOtherColumn g_SisanOtherColumns[7];

// How a column is stored.
enum class SisanColumnStore : unsigned char { Long, Text, Single, Double };

struct SisanTableColumn {
    QString name;
    SisanColumnStore store;
    int textSize; // for Text
    SisanColumnRole role;
    int field; // Value, Part, Flag: the field; Pending: the slot; else -1
    int number;
};
// Every column of the asset tables in table order, from the field table
// and the columns beside it.
QList<SisanTableColumn> SisanTableColumns();
// How many characters the record's column keeps for a text field (0: the
// field has no text column).
int SisanTextColumnCharacters(int field);
