// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's financial-statement and analysis tables: statement classes and
// titles, the financial analysis, account detail statements, the business
// overview and a sole proprietor's settlement data.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// 決算区分, added at 8
const DaoFieldDef kStatementsT00At8[] = {
    {"Mainasu", dbInteger, 1},
    {"Taisyaku", dbInteger, 1},
    {"PrintName", dbText, 50},
    {"Position", dbInteger, 1},
    {"Kakko", dbInteger, 1},
    {"", 0, 0},
};

// 決算区分, added at 9
const DaoFieldDef kStatementsT00At9[] = {
    {"Sort", dbLong, -1},
    {"", 0, 0},
};

// 決算表題
const DaoFieldDef kStatementsT01Create[] = {
    {"No", dbInteger, 1},
    {"Name", dbText, 60},
    {"", 0, 0},
};

// 決算比較表題
const DaoFieldDef kStatementsT02Create[] = {
    {"No", dbInteger, 1},
    {"Name", dbText, 60},
    {"", 0, 0},
};

// 分析項目
const DaoFieldDef kStatementsT03Create[] = {
    {"Bunrui", dbInteger, 1},
    {"Code", dbLong, 1},
    {"Name", dbText, 40},
    {"Siki", dbText, 128},
    {"Check", dbBoolean, 1},
    {"SikiName", dbText, 255},
    {"", 0, 0},
};

// 分析項目, added at 7
const DaoFieldDef kStatementsT03At7[] = {
    {"Tani", dbText, 6},
    {"", 0, 0},
};

// 分析項目, added at 6
const DaoFieldDef kStatementsT03At6[] = {
    {"SikiName", dbText, 255},
    {"", 0, 0},
};

// 分析科目
const DaoFieldDef kStatementsT04Create[] = {
    {"Code", dbLong, 1},
    {"Name", dbText, 20},
    {"Key", dbText, 8},
    {"TCode1", dbLong, 1},
    {"TCode2", dbLong, 1},
    {"TCode3", dbLong, 1},
    {"TCode4", dbLong, 1},
    {"TCode5", dbLong, 1},
    {"TCode6", dbLong, 1},
    {"TCode7", dbLong, 1},
    {"TCode8", dbLong, 1},
    {"TCode9", dbLong, 1},
    {"TCode10", dbLong, 1},
    {"TCode11", dbLong, 1},
    {"TCode12", dbLong, 1},
    {"TCode13", dbLong, 1},
    {"TCode14", dbLong, 1},
    {"TCode15", dbLong, 1},
    {"TCode16", dbLong, 1},
    {"TCode17", dbLong, 1},
    {"TCode18", dbLong, 1},
    {"TCode19", dbLong, 1},
    {"TCode20", dbLong, 1},
    {"TCode21", dbLong, 1},
    {"TCode22", dbLong, 1},
    {"TCode23", dbLong, 1},
    {"TCode24", dbLong, 1},
    {"TCode25", dbLong, 1},
    {"TCode26", dbLong, 1},
    {"TCode27", dbLong, 1},
    {"TCode28", dbLong, 1},
    {"TCode29", dbLong, 1},
    {"TCode30", dbLong, 1},
    {"TCode31", dbLong, 1},
    {"TCode32", dbLong, 1},
    {"TCode33", dbLong, 1},
    {"TCode34", dbLong, 1},
    {"TCode35", dbLong, 1},
    {"TCode36", dbLong, 1},
    {"TCode37", dbLong, 1},
    {"TCode38", dbLong, 1},
    {"TCode39", dbLong, 1},
    {"TCode40", dbLong, 1},
    {"TCode41", dbLong, 1},
    {"TCode42", dbLong, 1},
    {"TCode43", dbLong, 1},
    {"TCode44", dbLong, 1},
    {"TCode45", dbLong, 1},
    {"TCode46", dbLong, 1},
    {"TCode47", dbLong, 1},
    {"TCode48", dbLong, 1},
    {"TCode49", dbLong, 1},
    {"TCode50", dbLong, 1},
    {"", 0, 0},
};

// 分析科目, added at 54
const DaoFieldDef kStatementsT04At54[] = {
    {"Flag", dbInteger, 1},
    {"", 0, 0},
};

// 分析基礎データ
const DaoFieldDef kStatementsT05Create[] = {
    {"Kessanki", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Bumon", dbInteger, 1},
    {"Name", dbText, 70},
    {"Suuryou", dbDouble, 1},
    {"", 0, 0},
};

// 分析分類
const DaoFieldDef kStatementsT06Create[] = {
    {"Code", dbInteger, 1},
    {"Name", dbText, 20},
    {"", 0, 0},
};

// 分析その他
const DaoFieldDef kStatementsT07Create[] = {
    {"業種", dbInteger, 1},
    {"集計方法", dbInteger, 1},
    {"", 0, 0},
};

// 分析基礎
const DaoFieldDef kStatementsT08Create[] = {
    {"年度", dbInteger, 1},
    {"従業員数", dbInteger, 1},
    {"売場面積", dbDouble, 1},
    {"原価償却", dbDouble, 1},
    {"部門", dbInteger, 1},
    {"", 0, 0},
};

// 分析分岐点
const DaoFieldDef kStatementsT09Create[] = {
    {"KanjouCode", dbInteger, 1},
    {"HojoCode", dbInteger, 1},
    {"Kubun", dbInteger, 1},
    {"Koteihi", dbInteger, 1},
    {"", 0, 0},
};

// 内訳書-表題
const DaoFieldDef kStatementsT10Create[] = {
    {"AutoNo", dbLong, -1},
    {"Pos", dbInteger, 1},
    {"Name1", dbText, 80},
    {"Name2", dbText, 80},
    {"Goukei1", dbDouble, 1},
    {"Goukei2", dbDouble, 1},
    {"Goukei3", dbDouble, 1},
    {"Goukei4", dbDouble, 1},
    {"Goukei5", dbDouble, 1},
    {"Goukei6", dbDouble, 1},
    {"", 0, 0},
};

// 内訳書-データ
const DaoFieldDef kStatementsT11Create[] = {
    {"AutoNo", dbLong, -1},
    {"Pos1", dbInteger, 1},
    {"Pos2", dbInteger, 1},
    {"Line", dbInteger, 1},
    {"Flag", dbInteger, 1},
    {"Page", dbInteger, 1},
    {"NaibuFlag", dbInteger, 1},
    {"NaibuKanjouCode", dbInteger, 1},
    {"NaibuHojoCode", dbInteger, 1},
    {"NaibuCode", dbText, 40},
    {"Name1", dbText, 60},
    {"Name2", dbText, 60},
    {"Name3", dbText, 60},
    {"Name4", dbText, 60},
    {"Name5", dbText, 60},
    {"Name6", dbText, 60},
    {"Tekiyou", dbText, 60},
    {"Date1", dbLong, 1},
    {"Date2", dbLong, 1},
    {"Kingaku1", dbDouble, 1},
    {"Kingaku2", dbDouble, 1},
    {"Kingaku3", dbDouble, 1},
    {"Kingaku4", dbDouble, 1},
    {"Kingaku5", dbDouble, 1},
    {"Kingaku6", dbDouble, 1},
    {"", 0, 0},
};

// 内訳書-データ, added at 26
const DaoFieldDef kStatementsT11At26[] = {
    {"Date3", dbLong, 1},
    {"Date4", dbLong, 1},
    {"Date5", dbLong, 1},
    {"Date6", dbLong, 1},
    {"", 0, 0},
};

// 内訳書-設定
const DaoFieldDef kStatementsT12Create[] = {
    {"AutoNo", dbLong, -1},
    {"Code", dbInteger, 1},
    {"", 0, 0},
};

// 事業概況-MAS
const DaoFieldDef kStatementsT13Create[] = {
    {"AutoNo", dbLong, -1},
    {"Flag", dbInteger, 1},
    {"Pos", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"", 0, 0},
};

// 事業概況-DATA
const DaoFieldDef kStatementsT14Create[] = {
    {"AutoNo", dbLong, -1},
    {"Date", dbLong, 1},
    {"Data", dbLongBinary, 1},
    {"", 0, 0},
};

// 事業概況-MAS2
const DaoFieldDef kStatementsT15Create[] = {
    {"AutoNo", dbLong, -1},
    {"Flag", dbInteger, 1},
    {"Pos", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"", 0, 0},
};

// 事業概況-DATA2
const DaoFieldDef kStatementsT16Create[] = {
    {"AutoNo", dbLong, -1},
    {"Date", dbLong, 1},
    {"Data", dbLongBinary, 1},
    {"", 0, 0},
};

// 事業概況-DATA2, added at 4
const DaoFieldDef kStatementsT16At4[] = {
    {"Ver", dbInteger, 1},
    {"", 0, 0},
};

// 決算データ-個人
const DaoFieldDef kStatementsT17Create[] = {
    {"AutoNo", dbLong, -1},
    {"Kihon", dbLongBinary, 1},
    {"AoIppan", dbLongBinary, 1},
    {"AoFudousan", dbLongBinary, 1},
    {"AoNougyou", dbLongBinary, 1},
    {"ShiroIppan", dbLongBinary, 1},
    {"ShiroFudousan", dbLongBinary, 1},
    {"ShiroNougyou", dbLongBinary, 1},
    {"", 0, 0},
};

// 決算データ-設定
const DaoFieldDef kStatementsT18Create[] = {
    {"ID", dbLong, -1},
    {"PrintFlag1", dbInteger, 1},
    {"PrintFlag2", dbInteger, 1},
    {"PrintFlag3", dbInteger, 1},
    {"PrintFlag4", dbInteger, 1},
    {"PrintFlag5", dbInteger, 1},
    {"PrintFlag6", dbInteger, 1},
    {"PrintFlag7", dbInteger, 1},
    {"PrintFlag8", dbInteger, 1},
    {"PrintFlag9", dbInteger, 1},
    {"PrintFlag10", dbInteger, 1},
    {"PrintFlag11", dbInteger, 1},
    {"PrintFlag12", dbInteger, 1},
    {"PrintFlag13", dbInteger, 1},
    {"PrintFlag14", dbInteger, 1},
    {"PrintFlag15", dbInteger, 1},
    {"PrintFlag16", dbInteger, 1},
    {"PrintFlag17", dbInteger, 1},
    {"PrintFlag18", dbInteger, 1},
    {"", 0, 0},
};

// Index of the statement and analysis lists, where -1 again marks a creation list and another
// number is the position a group follows. Take each base as written instead of deriving it from
// list lengths: 内訳書-データ has its group at 26, which puts Date3 to Date6 at positions 27 to 30. 決算区分
// has rows for added groups but none with -1, so code that walks the index cannot expect a table's
// first row to be its creation list. 事業概況-DATA and 事業概況-DATA2 start with the same three columns,
// but only the second has a later group, which adds Ver.
const SuiteFieldList kStatementsLists[] = {
    {"決算区分", 8, kStatementsT00At8},
    {"決算区分", 9, kStatementsT00At9},
    {"決算表題", -1, kStatementsT01Create},
    {"決算比較表題", -1, kStatementsT02Create},
    {"分析項目", -1, kStatementsT03Create},
    {"分析項目", 7, kStatementsT03At7},
    {"分析項目", 6, kStatementsT03At6},
    {"分析科目", -1, kStatementsT04Create},
    {"分析科目", 54, kStatementsT04At54},
    {"分析基礎データ", -1, kStatementsT05Create},
    {"分析分類", -1, kStatementsT06Create},
    {"分析その他", -1, kStatementsT07Create},
    {"分析基礎", -1, kStatementsT08Create},
    {"分析分岐点", -1, kStatementsT09Create},
    {"内訳書-表題", -1, kStatementsT10Create},
    {"内訳書-データ", -1, kStatementsT11Create},
    {"内訳書-データ", 26, kStatementsT11At26},
    {"内訳書-設定", -1, kStatementsT12Create},
    {"事業概況-MAS", -1, kStatementsT13Create},
    {"事業概況-DATA", -1, kStatementsT14Create},
    {"事業概況-MAS2", -1, kStatementsT15Create},
    {"事業概況-DATA2", -1, kStatementsT16Create},
    {"事業概況-DATA2", 4, kStatementsT16At4},
    {"決算データ-個人", -1, kStatementsT17Create},
    {"決算データ-設定", -1, kStatementsT18Create},
    {nullptr, 0, nullptr},
};

} // namespace

// Returns the first row of the statement index; the caller advances row by row and ends at the
// null table name, then reads each row's own field list up to its closing row with type 0. The two
// levels end differently, so a new list needs its zero row and the index needs its null row, or a
// walk runs past the array. Columns that share a name need not share a type: Code is dbLong in
// 分析項目 and 分析科目 but dbInteger in 分析基礎データ, so a code above 32767 fits the first two and not the
// third.
const SuiteFieldList *StatementTableLists()
{
    // Only the address leaves this function, so sizeof on the result gives the size of a pointer
    // and not of the index. The rows are const and live as long as the program, so callers may
    // keep the pointer but must not free or modify what it refers to. Each row points at an array
    // declared earlier in the file, so a new list has to stand above the index to be named in it.
    // Lists are not shared even where the columns match, as with 事業概況-MAS and 事業概況-MAS2, so a
    // change to one leaves the other as it was.
    return kStatementsLists;
}
