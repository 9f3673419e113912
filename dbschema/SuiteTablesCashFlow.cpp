// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of the cash-flow planning model (資金繰表), prefix PLW.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// PLWヘッダー
const DaoFieldDef kCashFlowT00Create[] = {
    {"Data00", dbLong, 1},
    {"Data01", dbLong, 1},
    {"Data02", dbLong, 1},
    {"Data03", dbLong, 1},
    {"", 0, 0},
};

// PLWUID
const DaoFieldDef kCashFlowT01Create[] = {
    {"Data00", dbLong, 1},
    {"Data01", dbLong, 1},
    {"Data02", dbLong, 1},
    {"Data03", dbLong, 1},
    {"Data04", dbLong, 1},
    {"Data05", dbLong, 1},
    {"Data06", dbLong, 1},
    {"Data07", dbLong, 1},
    {"Data08", dbLong, 1},
    {"Data09", dbLong, 1},
    {"Data10", dbLong, 1},
    {"Data11", dbLong, 1},
    {"Data12", dbLong, 1},
    {"Data13", dbLong, 1},
    {"Data14", dbLong, 1},
    {"Data15", dbLong, 1},
    {"Data16", dbLong, 1},
    {"Data17", dbLong, 1},
    {"Data18", dbLong, 1},
    {"Data19", dbLong, 1},
    {"", 0, 0},
};

// PLW計科目
const DaoFieldDef kCashFlowT02Create[] = {
    {"UID", dbLong, 1},
    {"計科目", dbByte, 1},
    {"計科目名", dbText, 20},
    {"使用", dbByte, 1},
    {"", 0, 0},
};

// PLW科目
const DaoFieldDef kCashFlowT03Create[] = {
    {"UID", dbLong, 1},
    {"計科目", dbByte, 1},
    {"科目", dbInteger, 1},
    {"科目名", dbText, 20},
    {"サーチキー", dbText, 12},
    {"サーチキー２", dbText, 12},
    {"銀行休日処理", dbByte, 1},
    {"", 0, 0},
};

// PLW科目設定
const DaoFieldDef kCashFlowT04Create[] = {
    {"設定0", dbLong, 1},
    {"設定1", dbLong, 1},
    {"設定2", dbLong, 1},
    {"設定3", dbLong, 1},
    {"設定4", dbLong, 1},
    {"", 0, 0},
};

// PLW借入金
const DaoFieldDef kCashFlowT05Create[] = {
    {"UID", dbLong, 1},
    {"借入先", dbText, 20},
    {"借入金額", dbDouble, 1},
    {"借入年", dbInteger, 1},
    {"借入月", dbByte, 1},
    {"借入日", dbByte, 1},
    {"返済開始年", dbInteger, 1},
    {"返済開始月", dbByte, 1},
    {"返済日", dbByte, 1},
    {"返済方法", dbByte, 1},
    {"初回", dbDouble, 1},
    {"２回目", dbDouble, 1},
    {"利率（年利）", dbLong, 1},
    {"利息支払方法", dbByte, 1},
    {"利息計算方法", dbByte, 1},
    {"初回利息両端", dbByte, 1},
    {"利息日数決定", dbByte, 1},
    {"最終更新", dbLong, 1},
    {"", 0, 0},
};

// PLW借入金利息
const DaoFieldDef kCashFlowT06Create[] = {
    {"UID", dbLong, 1},
    {"借入金UID", dbLong, 1},
    {"年", dbInteger, 1},
    {"月", dbInteger, 1},
    {"日", dbInteger, 1},
    {"利率", dbInteger, 1},
    {"", 0, 0},
};

// PLW借入金詳細修正
const DaoFieldDef kCashFlowT07Create[] = {
    {"UID", dbLong, 1},
    {"借入金UID", dbLong, 1},
    {"回次", dbInteger, 1},
    {"元金返済額", dbDouble, 1},
    {"支払利息", dbDouble, 1},
    {"修正項目", dbByte, 1},
    {"最終更新", dbLong, 1},
    {"", 0, 0},
};

// PLW継続
const DaoFieldDef kCashFlowT08Create[] = {
    {"UID", dbLong, 1},
    {"種別", dbByte, 1},
    {"週引数", dbByte, 1},
    {"月引数数", dbByte, 1},
    {"月引数０", dbByte, 1},
    {"月引数１", dbByte, 1},
    {"月引数２", dbByte, 1},
    {"月引数３", dbByte, 1},
    {"月引数４", dbByte, 1},
    {"開始年", dbInteger, 1},
    {"開始月", dbByte, 1},
    {"開始日", dbByte, 1},
    {"終了日付", dbByte, 1},
    {"終了年", dbInteger, 1},
    {"終了月", dbByte, 1},
    {"終了日", dbByte, 1},
    {"科目UID", dbLong, 1},
    {"金額", dbDouble, 1},
    {"摘要", dbText, 20},
    {"最終更新", dbLong, 1},
    {"", 0, 0},
};

// PLW入出金
const DaoFieldDef kCashFlowT09Create[] = {
    {"UID", dbLong, 1},
    {"年", dbInteger, 1},
    {"月", dbByte, 1},
    {"日", dbByte, 1},
    {"科目UID", dbLong, 1},
    {"摘要", dbText, 20},
    {"用途", dbByte, 1},
    {"金額I", dbDouble, 1},
    {"金額O", dbDouble, 1},
    {"金額Z", dbDouble, 1},
    {"種別", dbInteger, 1},
    {"種別識別子0", dbLong, 1},
    {"種別識別子1", dbLong, 1},
    {"チェック", dbByte, 1},
    {"保存最終更新0", dbLong, 1},
    {"保存最終更新1", dbLong, 1},
    {"", 0, 0},
};

// PLW手形
const DaoFieldDef kCashFlowT10Create[] = {
    {"オートナンバー", dbLong, 1},
    {"回収日", dbLong, 1},
    {"手形種類", dbLong, 1},
    {"手形番号", dbText, 11},
    {"金額", dbDouble, 1},
    {"提出日", dbLong, 1},
    {"相手勘定", dbLong, 1},
    {"補助コード", dbLong, 1},
    {"振出人", dbText, 30},
    {"手形期日", dbLong, 1},
    {"銀行名コード", dbLong, 1},
    {"支払場所銀行", dbText, 17},
    {"支払場所支店", dbText, 17},
    {"債務者氏名", dbText, 31},
    {"債務者住所", dbText, 41},
    {"引受人氏名", dbText, 31},
    {"引受人住所", dbText, 41},
    {"摘要", dbText, 51},
    {"融通手形", dbByte, 1},
    {"部門", dbLong, 1},
    {"備考", dbText, 51},
    {"タイプ", dbByte, 1},
    {"", 0, 0},
};

// PLW手形顛末
const DaoFieldDef kCashFlowT11Create[] = {
    {"手形オートナンバー", dbLong, 1},
    {"顛末", dbLong, 1},
    {"日付", dbLong, 1},
    {"手形期日", dbLong, 1},
    {"手形番号", dbText, 11},
    {"銀行名コード", dbLong, 1},
    {"割引料", dbDouble, 1},
    {"印紙代", dbDouble, 1},
    {"勘定科目", dbLong, 1},
    {"補助科目", dbLong, 1},
    {"裏書先", dbText, 31},
    {"仕訳データ作成", dbByte, 1},
    {"", 0, 0},
};

// PLW手形合算親
const DaoFieldDef kCashFlowT12Create[] = {
    {"UID", dbLong, 1},
    {"", 0, 0},
};

// PLW手形合算子
const DaoFieldDef kCashFlowT13Create[] = {
    {"親UID", dbLong, 1},
    {"UID", dbLong, 1},
    {"", 0, 0},
};

// PLW設定
const DaoFieldDef kCashFlowT14Create[] = {
    {"Window0000_0", dbLong, 1},
    {"Window0000_1", dbLong, 1},
    {"Window0000_2", dbLong, 1},
    {"Window0000_3", dbLong, 1},
    {"Window0000_4", dbLong, 1},
    {"Window0000_5", dbLong, 1},
    {"Window0000_6", dbLong, 1},
    {"Window0000_7", dbLong, 1},
    {"Window0000_8", dbLong, 1},
    {"Window0000_9", dbLong, 1},
    {"Window0001_0", dbLong, 1},
    {"Window0001_1", dbLong, 1},
    {"Window0001_2", dbLong, 1},
    {"Window0001_3", dbLong, 1},
    {"Window0001_4", dbLong, 1},
    {"Window0001_5", dbLong, 1},
    {"Window0001_6", dbLong, 1},
    {"Window0001_7", dbLong, 1},
    {"Window0001_8", dbLong, 1},
    {"Window0001_9", dbLong, 1},
    {"Window0002_0", dbLong, 1},
    {"Window0002_1", dbLong, 1},
    {"Window0002_2", dbLong, 1},
    {"Window0002_3", dbLong, 1},
    {"Window0002_4", dbLong, 1},
    {"Window0002_5", dbLong, 1},
    {"Window0002_6", dbLong, 1},
    {"Window0002_7", dbLong, 1},
    {"Window0002_8", dbLong, 1},
    {"Window0002_9", dbLong, 1},
    {"Window0003_0", dbLong, 1},
    {"Window0003_1", dbLong, 1},
    {"Window0003_2", dbLong, 1},
    {"Window0003_3", dbLong, 1},
    {"Window0003_4", dbLong, 1},
    {"Window0003_5", dbLong, 1},
    {"Window0003_6", dbLong, 1},
    {"Window0003_7", dbLong, 1},
    {"Window0003_8", dbLong, 1},
    {"Window0003_9", dbLong, 1},
    {"Window0004_0", dbLong, 1},
    {"Window0004_1", dbLong, 1},
    {"Window0004_2", dbLong, 1},
    {"Window0004_3", dbLong, 1},
    {"Window0004_4", dbLong, 1},
    {"Window0004_5", dbLong, 1},
    {"Window0004_6", dbLong, 1},
    {"Window0004_7", dbLong, 1},
    {"Window0004_8", dbLong, 1},
    {"Window0004_9", dbLong, 1},
    {"Window0005_0", dbLong, 1},
    {"Window0005_1", dbLong, 1},
    {"Window0005_2", dbLong, 1},
    {"Window0005_3", dbLong, 1},
    {"Window0005_4", dbLong, 1},
    {"Window0005_5", dbLong, 1},
    {"Window0005_6", dbLong, 1},
    {"Window0005_7", dbLong, 1},
    {"Window0005_8", dbLong, 1},
    {"Window0005_9", dbLong, 1},
    {"Window0006_0", dbLong, 1},
    {"Window0006_1", dbLong, 1},
    {"Window0006_2", dbLong, 1},
    {"Window0006_3", dbLong, 1},
    {"Window0006_4", dbLong, 1},
    {"Window0006_5", dbLong, 1},
    {"Window0006_6", dbLong, 1},
    {"Window0006_7", dbLong, 1},
    {"Window0006_8", dbLong, 1},
    {"Window0006_9", dbLong, 1},
    {"Window0007_0", dbLong, 1},
    {"Window0007_1", dbLong, 1},
    {"Window0007_2", dbLong, 1},
    {"Window0007_3", dbLong, 1},
    {"Window0007_4", dbLong, 1},
    {"Window0007_5", dbLong, 1},
    {"Window0007_6", dbLong, 1},
    {"Window0007_7", dbLong, 1},
    {"Window0007_8", dbLong, 1},
    {"Window0007_9", dbLong, 1},
    {"Window0008_0", dbLong, 1},
    {"Window0008_1", dbLong, 1},
    {"Window0008_2", dbLong, 1},
    {"Window0008_3", dbLong, 1},
    {"Window0008_4", dbLong, 1},
    {"Window0008_5", dbLong, 1},
    {"Window0008_6", dbLong, 1},
    {"Window0008_7", dbLong, 1},
    {"Window0008_8", dbLong, 1},
    {"Window0008_9", dbLong, 1},
    {"PLWPLWType", dbLong, 1},
    {"PLWPLWMStartYear", dbLong, 1},
    {"PLWPLWMStartMonth", dbLong, 1},
    {"PLWPLWMEndYear", dbLong, 1},
    {"PLWPLWMEndMonth", dbLong, 1},
    {"PLWPLWWStartYear", dbLong, 1},
    {"PLWPLWWStartMonth", dbLong, 1},
    {"PLWPLWWStartDay", dbLong, 1},
    {"PLWPLWWeek", dbLong, 1},
    {"PLWPLWWeekTop", dbLong, 1},
    {"PLWPLWCPMonth", dbLong, 1},
    {"PLWPLWDStartYear", dbLong, 1},
    {"PLWPLWDStartMonth", dbLong, 1},
    {"PLWPLWDStartDay", dbLong, 1},
    {"PLWPLWDEndYear", dbLong, 1},
    {"PLWPLWDEndMonth", dbLong, 1},
    {"PLWPLWDEndDay", dbLong, 1},
    {"PLWPLWUnit", dbLong, 1},
    {"PLWPLWFract", dbLong, 1},
    {"PLWPLWZero", dbLong, 1},
    {"PLWPLWColMax", dbLong, 1},
    {"PLWPLWPage", dbLong, 1},
    {"PLWPLWPageMax", dbLong, 1},
    {"Window0002L", dbLong, 1},
    {"Window0002R", dbLong, 1},
    {"ImportFromTegata", dbLong, 1},
    {"AlertFlag", dbLong, 1},
    {"AlertMinimum", dbDouble, 1},
    {"AlertPeriod", dbLong, 1},
    {"StartYear", dbLong, 1},
    {"StartMonth", dbLong, 1},
    {"StartDay", dbLong, 1},
    {"StartZandaka", dbDouble, 1},
    {"NSKinEditMode", dbLong, 1},
    {"", 0, 0},
};

// The row order matches the numbers in the array names, from row 0 for PLWヘッダー to row 14 for
// PLW設定, which makes a misplaced pointer easy to spot. Names must be kept character for character,
// since PLW科目, PLW計科目 and PLW科目設定 are three different tables, and so are PLW手形, PLW手形顛末 and the
// two 手形合算 tables. The base is -1 throughout, so each table appears once, with its whole field
// list. An addition to PLW計科目, which has four fields, would be a second row for that name at base
// 4, and its first field would take position 5.
const SuiteFieldList kCashFlowLists[] = {
    {"PLWヘッダー", -1, kCashFlowT00Create},
    {"PLWUID", -1, kCashFlowT01Create},
    {"PLW計科目", -1, kCashFlowT02Create},
    {"PLW科目", -1, kCashFlowT03Create},
    {"PLW科目設定", -1, kCashFlowT04Create},
    {"PLW借入金", -1, kCashFlowT05Create},
    {"PLW借入金利息", -1, kCashFlowT06Create},
    {"PLW借入金詳細修正", -1, kCashFlowT07Create},
    {"PLW継続", -1, kCashFlowT08Create},
    {"PLW入出金", -1, kCashFlowT09Create},
    {"PLW手形", -1, kCashFlowT10Create},
    {"PLW手形顛末", -1, kCashFlowT11Create},
    {"PLW手形合算親", -1, kCashFlowT12Create},
    {"PLW手形合算子", -1, kCashFlowT13Create},
    {"PLW設定", -1, kCashFlowT14Create},
    {nullptr, 0, nullptr},
};

} // namespace

// Gives other source files the planning tables as plain data: the caller gets rows, each of which
// leads to a field array, and decides itself what to do with them. Nothing is created or checked
// here, so calling it has no side effects and needs no earlier call. The data is const at both
// levels, rows and fields, so one caller can't alter what another reads. A new planning table
// needs a field array and a row in the list above; this function and its declaration stay as they
// are.
const SuiteFieldList *CashFlowPlanTableLists()
{
    // Only the address of row 0 goes out, with no count beside it. A caller steps on until it
    // meets the row whose table is null, which here comes after 15 real rows, and must not read
    // that row's fields pointer, as it is null too. A new row has to go in before that closing
    // row: placed after it, the row would still compile but a loop that stops at the null table
    // would never reach it. The storage is static, so the caller doesn't own it.
    return kCashFlowLists;
}
