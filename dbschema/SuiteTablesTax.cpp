// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's consumption-tax, income-tax return and electronic-filing tables.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// 消費税コード
const DaoFieldDef kTaxT00Create[] = {
    {"Code1", dbInteger, 1},
    {"Code2", dbInteger, 1},
    {"Code3", dbInteger, 1},
    {"Code4", dbInteger, 1},
    {"Code5", dbInteger, 1},
    {"Code6", dbInteger, 1},
    {"Code7", dbInteger, 1},
    {"Code8", dbInteger, 1},
    {"Code9", dbInteger, 1},
    {"", 0, 0},
};

// 消費税コード, added at 9
const DaoFieldDef kTaxT00At9[] = {
    {"Sub1", dbInteger, 1},
    {"Sub2", dbInteger, 1},
    {"Sub3", dbInteger, 1},
    {"Sub4", dbInteger, 1},
    {"Sub5", dbInteger, 1},
    {"Sub6", dbInteger, 1},
    {"Sub7", dbInteger, 1},
    {"Sub8", dbInteger, 1},
    {"Sub9", dbInteger, 1},
    {"", 0, 0},
};

// 消費税申告データ
const DaoFieldDef kTaxT01Create[] = {
    {"ID", dbLong, -1},
    {"日付1", dbLong, 1},
    {"日付2", dbLong, 1},
    {"Kingaku", dbLongBinary, 1},
    {"Input", dbLongBinary, 1},
    {"Data", dbLongBinary, 1},
    {"Wariai", dbLongBinary, 1},
    {"Kubun", dbInteger, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 9
const DaoFieldDef kTaxT01At9[] = {
    {"Sinkoku", dbInteger, 1},
    {"Kessanki", dbInteger, 1},
    {"Hantei", dbInteger, 1},
    {"Comment", dbText, 255},
    {"", 0, 0},
};

// 消費税申告データ, added at 12
const DaoFieldDef kTaxT01At12[] = {
    {"SiireMeisai", dbLongBinary, 1},
    {"SiireEtc", dbLongBinary, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 14
const DaoFieldDef kTaxT01At14[] = {
    {"GaibuFlag", dbInteger, 1},
    {"GaibuData", dbLongBinary, 1},
    {"GaibuJData", dbLongBinary, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 17
const DaoFieldDef kTaxT01At17[] = {
    {"AutoCreateFlag", dbInteger, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 18
const DaoFieldDef kTaxT01At18[] = {
    {"Kanpu", dbLongBinary, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 19
const DaoFieldDef kTaxT01At19[] = {
    {"Jigyou", dbLongBinary, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 20
const DaoFieldDef kTaxT01At20[] = {
    {"Version", dbInteger, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 21
const DaoFieldDef kTaxT01At21[] = {
    {"Youshi", dbInteger, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 22
const DaoFieldDef kTaxT01At22[] = {
    {"TumiageKubun", dbInteger, 1},
    {"", 0, 0},
};

// 消費税申告データ, added at 23
const DaoFieldDef kTaxT01At23[] = {
    {"Noufu", dbLongBinary, 1},
    {"", 0, 0},
};

// 消費税予定, added at 10
const DaoFieldDef kTaxT02At10[] = {
    {"Flag1", dbByte, 1},
    {"Flag2", dbByte, 1},
    {"Flag3", dbByte, 1},
    {"Flag4", dbByte, 1},
    {"Flag5", dbByte, 1},
    {"Flag6", dbByte, 1},
    {"Flag7", dbByte, 1},
    {"Flag8", dbByte, 1},
    {"", 0, 0},
};

// 消費税設定, added at 52
const DaoFieldDef kTaxT03At52[] = {
    {"納税地郵便番号", dbText, 8},
    {"役職フリ", dbText, 80},
    {"役職住所カナ", dbText, 160},
    {"会社名カナ", dbText, 80},
    {"住所カナ", dbText, 160},
    {"", 0, 0},
};

// 消費税設定, added at 57
const DaoFieldDef kTaxT03At57[] = {
    {"会社電話1", dbText, 8},
    {"会社電話2", dbText, 8},
    {"会社電話3", dbText, 8},
    {"", 0, 0},
};

// 消費税設定, added at 60
const DaoFieldDef kTaxT03At60[] = {
    {"DUMMY1", dbInteger, 1},
    {"DUMMY2", dbInteger, 1},
    {"DUMMY3", dbInteger, 1},
    {"DUMMY4", dbInteger, 1},
    {"DUMMY5", dbInteger, 1},
    {"", 0, 0},
};

// 消費税設定, added at 65
const DaoFieldDef kTaxT03At65[] = {
    {"e-Tax1", dbText, 4},
    {"e-Tax2", dbText, 4},
    {"e-Tax3", dbText, 4},
    {"e-Tax4", dbText, 4},
    {"", 0, 0},
};

// 消費税設定, added at 69
const DaoFieldDef kTaxT03At69[] = {
    {"様式1-10", dbInteger, 1},
    {"様式1-11", dbInteger, 1},
    {"様式1-12", dbInteger, 1},
    {"", 0, 0},
};

// 消費税仕入控除設定
const DaoFieldDef kTaxT04Create[] = {
    {"POS", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"", 0, 0},
};

// 消費税届出書
const DaoFieldDef kTaxT05Create[] = {
    {"ID", dbLong, -1},
    {"Data", dbLongBinary, 1},
    {"", 0, 0},
};

// 消費税繰越
const DaoFieldDef kTaxT06Create[] = {
    {"AutoNo", dbLong, -1},
    {"Kessanki", dbInteger, 1},
    {"Zeikubun", dbInteger, 1},
    {"", 0, 0},
};

// 申告書Flag
const DaoFieldDef kTaxT07Create[] = {
    {"ID", dbLong, -1},
    {"Ver", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Flag", dbInteger, 1},
    {"", 0, 0},
};

// 申告書内訳
const DaoFieldDef kTaxT08Create[] = {
    {"ID", dbLong, -1},
    {"Ver", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Data", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ
const DaoFieldDef kTaxT09Create[] = {
    {"ID", dbLong, -1},
    {"Ver", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Pos", dbInteger, 1},
    {"Data", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-医療費明細書v2
const DaoFieldDef kTaxT10Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-医療費明細書v3
const DaoFieldDef kTaxT11Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-送信票
const DaoFieldDef kTaxT12Create[] = {
    {"data", dbLongBinary, 1},
    {"data2", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-財産債務
const DaoFieldDef kTaxT13Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-住宅借入金
const DaoFieldDef kTaxT14Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-住宅借入金0
const DaoFieldDef kTaxT15Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-住宅借入金1
const DaoFieldDef kTaxT16Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-譲渡土地
const DaoFieldDef kTaxT17Create[] = {
    {"ID", dbLong, -1},
    {"c1", dbInteger, 1},
    {"c2", dbInteger, 1},
    {"c3", dbInteger, 1},
    {"Data1", dbText, 255},
    {"Data2", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-株式譲渡
const DaoFieldDef kTaxT18Create[] = {
    {"ID", dbLong, -1},
    {"c1", dbInteger, 1},
    {"c2", dbInteger, 1},
    {"Data2", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-財産債務調書
const DaoFieldDef kTaxT19Create[] = {
    {"ID", dbLong, -1},
    {"Data1", dbLongBinary, 1},
    {"Data2", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-財産債務調書, added at 3
const DaoFieldDef kTaxT19At3[] = {
    {"Data3", dbLongBinary, 1},
    {"", 0, 0},
};

// 申告書データ-総合譲渡
const DaoFieldDef kTaxT20Create[] = {
    {"ID", dbLong, -1},
    {"c1", dbInteger, 1},
    {"c2", dbInteger, 1},
    {"Data1", dbLongBinary, 1},
    {"", 0, 0},
};

// 税務代理
const DaoFieldDef kTaxT21Create[] = {
    {"ID", dbLong, -1},
    {"Data", dbLongBinary, 1},
    {"", 0, 0},
};

// 税務代理2
const DaoFieldDef kTaxT22Create[] = {
    {"ID", dbLong, -1},
    {"Data", dbLongBinary, 1},
    {"", 0, 0},
};

// 税務代理3
const DaoFieldDef kTaxT23Create[] = {
    {"ID", dbLong, -1},
    {"Data", dbLongBinary, 1},
    {"", 0, 0},
};

// 電子申告-CTyuukihyouData001
const DaoFieldDef kTaxT24Create[] = {
    {"parent", dbLong, 1},
    {"no", dbLong, 1},
    {"ki", dbLong, 1},
    {"code", dbLong, 1},
    {"nest", dbLong, 1},
    {"name", dbLongBinary, 1},
    {"label", dbLongBinary, 1},
    {"abstract", dbLongBinary, 1},
    {"type", dbLongBinary, 1},
    {"type2", dbLongBinary, 1},
    {"datatype", dbLongBinary, 1},
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// Each row ties a table name to one field list and its ordinal base; -1 in the base column marks a
// creation list. A table's rows stand together, creation list first and then its groups by rising
// base. 消費税コード shows the count: its nine creation fields take positions 1 to 9, so the group at
// base 9 puts Sub1 at 10 and Sub9 at 18. 消費税設定 goes on the same way: five fields at base 52 reach
// 57, the next base, and three more reach 60. 消費税予定 and 消費税設定 have no -1 row, so these rows alone
// cannot create them.
const SuiteFieldList kTaxLists[] = {
    {"消費税コード", -1, kTaxT00Create},
    {"消費税コード", 9, kTaxT00At9},
    {"消費税申告データ", -1, kTaxT01Create},
    {"消費税申告データ", 9, kTaxT01At9},
    {"消費税申告データ", 12, kTaxT01At12},
    {"消費税申告データ", 14, kTaxT01At14},
    {"消費税申告データ", 17, kTaxT01At17},
    {"消費税申告データ", 18, kTaxT01At18},
    {"消費税申告データ", 19, kTaxT01At19},
    {"消費税申告データ", 20, kTaxT01At20},
    {"消費税申告データ", 21, kTaxT01At21},
    {"消費税申告データ", 22, kTaxT01At22},
    {"消費税申告データ", 23, kTaxT01At23},
    {"消費税予定", 10, kTaxT02At10},
    {"消費税設定", 52, kTaxT03At52},
    {"消費税設定", 57, kTaxT03At57},
    {"消費税設定", 60, kTaxT03At60},
    {"消費税設定", 65, kTaxT03At65},
    {"消費税設定", 69, kTaxT03At69},
    {"消費税仕入控除設定", -1, kTaxT04Create},
    {"消費税届出書", -1, kTaxT05Create},
    {"消費税繰越", -1, kTaxT06Create},
    {"申告書Flag", -1, kTaxT07Create},
    {"申告書内訳", -1, kTaxT08Create},
    {"申告書データ", -1, kTaxT09Create},
    {"申告書データ-医療費明細書v2", -1, kTaxT10Create},
    {"申告書データ-医療費明細書v3", -1, kTaxT11Create},
    {"申告書データ-送信票", -1, kTaxT12Create},
    {"申告書データ-財産債務", -1, kTaxT13Create},
    {"申告書データ-住宅借入金", -1, kTaxT14Create},
    {"申告書データ-住宅借入金0", -1, kTaxT15Create},
    {"申告書データ-住宅借入金1", -1, kTaxT16Create},
    {"申告書データ-譲渡土地", -1, kTaxT17Create},
    {"申告書データ-株式譲渡", -1, kTaxT18Create},
    {"申告書データ-財産債務調書", -1, kTaxT19Create},
    {"申告書データ-財産債務調書", 3, kTaxT19At3},
    {"申告書データ-総合譲渡", -1, kTaxT20Create},
    {"税務代理", -1, kTaxT21Create},
    {"税務代理2", -1, kTaxT22Create},
    {"税務代理3", -1, kTaxT23Create},
    {"電子申告-CTyuukihyouData001", -1, kTaxT24Create},
    {nullptr, 0, nullptr},
};

} // namespace

// The array has internal linkage, so this function is the way other source files reach it. What
// comes back points at constant data that lasts for the whole run: the caller neither frees nor
// changes it, and may keep the pointer or ask again at no cost. A new group needs both its field
// list and a row in the array; a list without a row compiles but is not reached from here.
const SuiteFieldList *TaxTableLists()
{
    // The array decays to a pointer to its first row, so its length is lost on the way out. A
    // caller finds the end by the row whose table name and list are null. That row has to stay
    // last, because rows placed behind it would be skipped by a walk that stops there, and without
    // it the walk would run past the array. The field lists end in the same manner, with an entry
    // that has an empty name and zero type and size.
    return kTaxLists;
}
