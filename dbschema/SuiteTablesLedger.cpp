// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's account and ledger tables: journal logs, queued entries,
// consolidation and offsetting data. The account master, classes, journal
// lines and automatic patterns come with the template company file and only
// receive additions.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// 勘定科目, added at 72
const DaoFieldDef kT00At72[] = {
    {"MainMenu", dbInteger, 1},
    {"", 0, 0},
};

// 勘定科目, added at 73
const DaoFieldDef kT00At73[] = {
    {"KeigenKasi", dbInteger, 1},
    {"KeigenKari", dbInteger, 1},
    {"", 0, 0},
};

// 補助科目, added at 52
const DaoFieldDef kT01At52[] = {
    {"KeigenKasi", dbInteger, 1},
    {"KeigenKari", dbInteger, 1},
    {"", 0, 0},
};

// 勘定区分, added at 8
const DaoFieldDef kT02At8[] = {
    {"利益ﾌﾗｸﾞ", dbInteger, 1},
    {"", 0, 0},
};

// Data, added at 41
const DaoFieldDef kT03At41[] = {
    {"FusenData", dbText, 10},
    {"", 0, 0},
};

// Data, added at 42
const DaoFieldDef kT03At42[] = {
    {"ZeiCheck", dbInteger, 1},
    {"Update", dbInteger, 1},
    {"", 0, 0},
};

// Data, added at 44
const DaoFieldDef kT03At44[] = {
    {"InputFlag", dbInteger, 1},
    {"", 0, 0},
};

// Data, added at 45
const DaoFieldDef kT03At45[] = {
    {"Keigen1", dbInteger, 1},
    {"Keigen2", dbInteger, 1},
    {"", 0, 0},
};

// 過年度データ, added at 19
const DaoFieldDef kT04At19[] = {
    {"TopFlag", dbInteger, 1},
    {"決算", dbDouble, 1},
    {"", 0, 0},
};

// 作成仕訳
const DaoFieldDef kT06Create[] = {
    {"ID", dbLong, -1},
    {"Code", dbLong, 1},
    {"Flag", dbInteger, 1},
    {"Taisyaku", dbInteger, 1},
    {"KanjouCode", dbInteger, 1},
    {"HojoCode", dbInteger, 1},
    {"Kingaku", dbDouble, 1},
    {"Goukei", dbDouble, 1},
    {"Date", dbLong, 1},
    {"適用", dbText, 255},
    {"", 0, 0},
};

// 自動仕訳データ, added at 7
const DaoFieldDef kT07At7[] = {
    {"SortCode", dbInteger, 1},
    {"", 0, 0},
};

// 自動仕訳データ, added at 8
const DaoFieldDef kT07At8[] = {
    {"Tab", dbInteger, 1},
    {"", 0, 0},
};

// 自動仕訳-TAB
const DaoFieldDef kT08Create[] = {
    {"ID", dbLong, -1},
    {"Code", dbInteger, 1},
    {"Name", dbText, 100},
    {"SortCode", dbInteger, 1},
    {"", 0, 0},
};

// 自動仕訳-TAB, added at 4
const DaoFieldDef kT08At4[] = {
    {"flag", dbInteger, 1},
    {"", 0, 0},
};

// DelData
const DaoFieldDef kT09Create[] = {
    {"AutoNo", dbLong, -1},
    {"HedAutoNo", dbLong, 1},
    {"日付", dbLong, 1},
    {"Code", dbLong, 1},
    {"DataFlg", dbInteger, 1},
    {"Kubun", dbInteger, 1},
    {"BumonCode", dbInteger, 1},
    {"SiwakeKubun", dbInteger, 1},
    {"Goukei1", dbDouble, 1},
    {"Goukei2", dbDouble, 1},
    {"BumonCode1", dbInteger, 1},
    {"KanjouCode1", dbInteger, 1},
    {"KanjouName1", dbText, 60},
    {"HojoCode1", dbInteger, 1},
    {"HojoName1", dbText, 60},
    {"ZeiKubun1", dbInteger, 1},
    {"Jigyou1", dbInteger, 1},
    {"Kingaku1", dbDouble, 1},
    {"Zei1", dbDouble, 1},
    {"BumonFlag1", dbInteger, 1},
    {"SubFlag1", dbInteger, 1},
    {"ZeiFlag1", dbInteger, 1},
    {"KasiKari1", dbInteger, 1},
    {"BumonCode2", dbInteger, 1},
    {"KanjouCode2", dbInteger, 1},
    {"KanjouName2", dbText, 60},
    {"HojoCode2", dbInteger, 1},
    {"HojoName2", dbText, 60},
    {"ZeiKubun2", dbInteger, 1},
    {"Jigyou2", dbInteger, 1},
    {"Kingaku2", dbDouble, 1},
    {"Zei2", dbDouble, 1},
    {"BumonFlag2", dbInteger, 1},
    {"SubFlag2", dbInteger, 1},
    {"ZeiFlag2", dbInteger, 1},
    {"KasiKari2", dbInteger, 1},
    {"BikouCode", dbInteger, 1},
    {"Bikou", dbText, 241},
    {"Fusen", dbInteger, 1},
    {"ToCode", dbInteger, 1},
    {"FusenData", dbText, 100},
    {"ZeiCheck", dbInteger, 1},
    {"Update", dbInteger, 1},
    {"InputFlag", dbInteger, 1},
    {"DeleteDate", dbDate, 1},
    {"DeleteName", dbText, 100},
    {"", 0, 0},
};

// DelData, added at 47
const DaoFieldDef kT09At47[] = {
    {"Keigen1", dbInteger, 1},
    {"Keigen2", dbInteger, 1},
    {"", 0, 0},
};

// ALLLOGDATA
const DaoFieldDef kT10Create[] = {
    {"AutoNo", dbLong, -1},
    {"HedAutoNo", dbLong, 1},
    {"日付", dbLong, 1},
    {"Code", dbLong, 1},
    {"DataFlg", dbInteger, 1},
    {"Kubun", dbInteger, 1},
    {"BumonCode", dbInteger, 1},
    {"SiwakeKubun", dbInteger, 1},
    {"Goukei1", dbDouble, 1},
    {"Goukei2", dbDouble, 1},
    {"BumonCode1", dbInteger, 1},
    {"KanjouCode1", dbInteger, 1},
    {"KanjouName1", dbText, 60},
    {"HojoCode1", dbInteger, 1},
    {"HojoName1", dbText, 60},
    {"ZeiKubun1", dbInteger, 1},
    {"Jigyou1", dbInteger, 1},
    {"Kingaku1", dbDouble, 1},
    {"Zei1", dbDouble, 1},
    {"BumonFlag1", dbInteger, 1},
    {"SubFlag1", dbInteger, 1},
    {"ZeiFlag1", dbInteger, 1},
    {"KasiKari1", dbInteger, 1},
    {"BumonCode2", dbInteger, 1},
    {"KanjouCode2", dbInteger, 1},
    {"KanjouName2", dbText, 60},
    {"HojoCode2", dbInteger, 1},
    {"HojoName2", dbText, 60},
    {"ZeiKubun2", dbInteger, 1},
    {"Jigyou2", dbInteger, 1},
    {"Kingaku2", dbDouble, 1},
    {"Zei2", dbDouble, 1},
    {"BumonFlag2", dbInteger, 1},
    {"SubFlag2", dbInteger, 1},
    {"ZeiFlag2", dbInteger, 1},
    {"KasiKari2", dbInteger, 1},
    {"BikouCode", dbInteger, 1},
    {"Bikou", dbText, 241},
    {"Fusen", dbInteger, 1},
    {"ToCode", dbInteger, 1},
    {"FusenData", dbText, 100},
    {"ZeiCheck", dbInteger, 1},
    {"Update", dbInteger, 1},
    {"InputFlag", dbInteger, 1},
    {"Keigen1", dbInteger, 1},
    {"Keigen2", dbInteger, 1},
    {"WriteDate", dbDouble, 1},
    {"WriteName", dbText, 100},
    {"Action", dbInteger, 1},
    {"", 0, 0},
};

// ALLLOGKAMOKU
const DaoFieldDef kT11Create[] = {
    {"AutoNo", dbLong, -1},
    {"DataKubun", dbInteger, 1},
    {"Action", dbInteger, 1},
    {"DataFlag", dbLong, 1},
    {"data1", dbLongBinary, 1},
    {"data2", dbLongBinary, 1},
    {"data3", dbLongBinary, 1},
    {"size1", dbLong, 1},
    {"size2", dbLong, 1},
    {"size3", dbLong, 1},
    {"Code1", dbInteger, 1},
    {"Code2", dbInteger, 1},
    {"WriteDate", dbDouble, 1},
    {"WriteName", dbText, 100},
    {"", 0, 0},
};

// 元帳指定科目
const DaoFieldDef kT12Create[] = {
    {"Flag", dbInteger, 1},
    {"Data", dbInteger, 1},
    {"", 0, 0},
};

// 相殺Data
const DaoFieldDef kT13Create[] = {
    {"ID", dbLong, -1},
    {"Flag", dbInteger, 1},
    {"KCode", dbInteger, 1},
    {"HCode", dbInteger, 1},
    {"", 0, 0},
};

// 相殺Data, added at 4
const DaoFieldDef kT13At4[] = {
    {"Name", dbText, 255},
    {"", 0, 0},
};

// 合算File
const DaoFieldDef kT14Create[] = {
    {"ID", dbLong, -1},
    {"Base", dbInteger, 1},
    {"Flag", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Name", dbText, 255},
    {"Dir", dbText, 255},
    {"FileName", dbText, 255},
    {"", 0, 0},
};

// 合算Mas
const DaoFieldDef kT15Create[] = {
    {"ID", dbLong, -1},
    {"Code", dbInteger, 1},
    {"KCode1", dbInteger, 1},
    {"HCode1", dbInteger, 1},
    {"KCode2", dbInteger, 1},
    {"HCode2", dbInteger, 1},
    {"", 0, 0},
};

// 科目別年齢調
const DaoFieldDef kT16Create[] = {
    {"AutoNo", dbLong, -1},
    {"Code", dbDouble, 1},
    {"", 0, 0},
};

// EDIT_INPUT
const DaoFieldDef kT17Create[] = {
    {"key", dbText, 30},
    {"Data", dbText, 255},
    {"pos", dbInteger, 1},
    {"", 0, 0},
};

// その他
const DaoFieldDef kT18Create[] = {
    {"伝票現金Code", dbInteger, 1},
    {"", 0, 0},
};

// A table can have several rows here, so the name alone doesn't identify one; name and base
// together do. Where a table has more than one added group, the rows go by rising base, and each
// base follows from the group before. Data shows it: base 41 adds one field at position 42, base
// 42 adds two at 43 and 44, base 44 adds one at 45, and base 45 adds two at 46 and 47. Putting
// another field into the group at 42 would make it overlap the group at 44, so a new field belongs
// in a new group at the end.
const SuiteFieldList kLists[] = {
    {"勘定科目", 72, kT00At72},
    {"勘定科目", 73, kT00At73},
    {"補助科目", 52, kT01At52},
    {"勘定区分", 8, kT02At8},
    {"Data", 41, kT03At41},
    {"Data", 42, kT03At42},
    {"Data", 44, kT03At44},
    {"Data", 45, kT03At45},
    {"過年度データ", 19, kT04At19},
    // 過年度データ2: no list; made as a copy of another table
    {"作成仕訳", -1, kT06Create},
    {"自動仕訳データ", 7, kT07At7},
    {"自動仕訳データ", 8, kT07At8},
    {"自動仕訳-TAB", -1, kT08Create},
    {"自動仕訳-TAB", 4, kT08At4},
    {"DelData", -1, kT09Create},
    {"DelData", 47, kT09At47},
    {"ALLLOGDATA", -1, kT10Create},
    {"ALLLOGKAMOKU", -1, kT11Create},
    {"元帳指定科目", -1, kT12Create},
    {"相殺Data", -1, kT13Create},
    {"相殺Data", 4, kT13At4},
    {"合算File", -1, kT14Create},
    {"合算Mas", -1, kT15Create},
    {"科目別年齢調", -1, kT16Create},
    {"EDIT_INPUT", -1, kT17Create},
    {"その他", -1, kT18Create},
    {nullptr, 0, nullptr},
};

} // namespace

// Unlike the budget and cash-flow groups, this one mixes creation lists with added groups, so a
// caller has to look at the base of each row before it uses the fields. A table such as 勘定科目 or
// Data has no row with base -1, and its fields here are just the additions, not the full layout;
// creating the table from them would leave out the columns they build on. 自動仕訳-TAB has both kinds:
// four fields in its creation list, then flag at base 4, which is position 5.
const SuiteFieldList *LedgerTableLists()
{
    // Rows come out in the order written above, and a table's creation list, where it has one,
    // stands before its added groups: 相殺Data is listed at -1 and then at 4. A caller that works
    // from top to bottom thus meets the four base fields before Name, the fifth. Keep that order
    // when adding rows. The short name kLists can't clash with another source file's array, since
    // it has internal linkage, and the pointer returned here stays valid for the whole run.
    return kLists;
}
