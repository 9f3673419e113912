// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's receivables tables (売掛): settings, customers, goods, staff and
// the four document kinds as header and line tables. Column Code of the goods
// and document tables is created Integer and made Long by the upgrade.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// 売掛-基本
const DaoFieldDef kReceivablesT00Create[] = {
    {"PrintStr1", dbText, 80},
    {"PrintStr2", dbText, 80},
    {"PrintStr3", dbText, 80},
    {"PrintStr4", dbText, 80},
    {"PrintStr5", dbText, 80},
    {"DateFlag", dbInteger, 1},
    {"Bangou", dbInteger, 1},
    {"UrikakeCode", dbInteger, 1},
    {"Tensou", dbInteger, 1},
    {"TensouFlag", dbInteger, 1},
    {"TensouKamokuCode1", dbInteger, 1},
    {"TensouKamokuCode2", dbInteger, 1},
    {"TensouKamokuCode3", dbInteger, 1},
    {"PNFormat", dbText, 255},
    {"PSFormat", dbText, 255},
    {"", 0, 0},
};

// 売掛-基本, added at 15
const DaoFieldDef kReceivablesT00At15[] = {
    {"PMFormat", dbText, 255},
    {"PJFormat", dbText, 255},
    {"CheckName1", dbText, 80},
    {"CheckName2", dbText, 80},
    {"CheckName3", dbText, 80},
    {"CheckName4", dbText, 80},
    {"CheckName5", dbText, 80},
    {"SSyousuuten", dbInteger, 1},
    {"SHasuu", dbInteger, 1},
    {"PrintCheck1", dbInteger, 1},
    {"PrintCheck2", dbInteger, 1},
    {"PrintCheck3", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-基本, added at 27
const DaoFieldDef kReceivablesT00At27[] = {
    {"Service", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-基本, added at 28
const DaoFieldDef kReceivablesT00At28[] = {
    {"ZeiHouhou", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-基本, added at 29
const DaoFieldDef kReceivablesT00At29[] = {
    {"ZeiHouhou2", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-基本, added at 30
const DaoFieldDef kReceivablesT00At30[] = {
    {"SeiNo", dbText, 80},
    {"", 0, 0},
};

// 売掛-基本, added at 31
const DaoFieldDef kReceivablesT00At31[] = {
    {"SeikyuuCheck1", dbInteger, 1},
    {"SeikyuuCheck2", dbInteger, 1},
    {"SeikyuuCheck3", dbInteger, 1},
    {"SeikyuuName1", dbText, 80},
    {"SeikyuuName2", dbText, 80},
    {"SeikyuuName3", dbText, 80},
    {"", 0, 0},
};

// 売掛-基本, added at 37
const DaoFieldDef kReceivablesT00At37[] = {
    {"SeikyuuGoukei", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-基本, added at 38
const DaoFieldDef kReceivablesT00At38[] = {
    {"Zeihouhou3", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-基本, added at 39
const DaoFieldDef kReceivablesT00At39[] = {
    {"ZeroFormat", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-得意先
const DaoFieldDef kReceivablesT01Create[] = {
    {"Code", dbInteger, 1},
    {"Name", dbText, 80},
    {"Kana", dbText, 80},
    {"Yuubin", dbText, 10},
    {"Add1", dbText, 80},
    {"Add2", dbText, 80},
    {"Tel", dbText, 13},
    {"Fax", dbText, 13},
    {"Mail", dbText, 80},
    {"Url", dbText, 80},
    {"Sime", dbInteger, 1},
    {"Busyo", dbText, 80},
    {"Tantou", dbText, 80},
    {"Keisyou", dbText, 5},
    {"Yakusyoku", dbText, 80},
    {"Syouhin", dbInteger, 1},
    {"MyTantou", dbInteger, 1},
    {"PNFormat", dbText, 255},
    {"PSFormat", dbText, 255},
    {"", 0, 0},
};

// 売掛-得意先, added at 19
const DaoFieldDef kReceivablesT01At19[] = {
    {"HojoCode", dbInteger, 1},
    {"KisyuSeikyuu", dbDouble, 1},
    {"Key", dbText, 10},
    {"Check1", dbInteger, 1},
    {"Check2", dbInteger, 1},
    {"Check3", dbInteger, 1},
    {"Check4", dbInteger, 1},
    {"Check5", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-得意先, added at 27
const DaoFieldDef kReceivablesT01At27[] = {
    {"KanjouCode", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-商品
const DaoFieldDef kReceivablesT02Create[] = {
    {"Code", dbInteger, 1},
    {"Name", dbText, 80},
    {"Jan", dbText, 30},
    {"Key", dbText, 10},
    {"Tani", dbText, 7},
    {"Tanka1", dbDouble, 1},
    {"Tanka2", dbDouble, 1},
    {"Tanka3", dbDouble, 1},
    {"KisyuZaiko", dbDouble, 1},
    {"Zaiko", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-商品, added at 10
const DaoFieldDef kReceivablesT02At10[] = {
    {"AutoNo", dbLong, -1},
    {"Dum1", dbDouble, 1},
    {"Dum2", dbDouble, 1},
    {"Dum3", dbDouble, 1},
    {"Genka", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-商品, added at 15
const DaoFieldDef kReceivablesT02At15[] = {
    {"Gensen", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-商品, added at 16
const DaoFieldDef kReceivablesT02At16[] = {
    {"Keigen", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-担当
const DaoFieldDef kReceivablesT03Create[] = {
    {"Code", dbInteger, 1},
    {"Name", dbText, 80},
    {"Key", dbText, 10},
    {"", 0, 0},
};

// 売掛-担当, added at 3
const DaoFieldDef kReceivablesT03At3[] = {
    {"BumonCode", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-担当, added at 4
const DaoFieldDef kReceivablesT03At4[] = {
    {"AutoNo", dbLong, -1},
    {"", 0, 0},
};

// 売掛-過年度入金
const DaoFieldDef kReceivablesT04Create[] = {
    {"Code", dbInteger, 1},
    {"Date", dbLong, 1},
    {"Kingaku", dbDouble, 1},
    {"Flag", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-見積HEARD
const DaoFieldDef kReceivablesT05Create[] = {
    {"AutoNo", dbLong, -1},
    {"Code", dbInteger, 1},
    {"Date", dbLong, 1},
    {"TokuiCode", dbInteger, 1},
    {"TantouCode", dbInteger, 1},
    {"Tekiyou", dbText, 80},
    {"NounyuuDate", dbLong, 1},
    {"YuukouDate", dbLong, 1},
    {"Ukewatasi", dbText, 80},
    {"Houhu", dbText, 80},
    {"Flag1", dbInteger, 1},
    {"Flag2", dbInteger, 1},
    {"Flag3", dbInteger, 1},
    {"Flag4", dbInteger, 1},
    {"Flag5", dbInteger, 1},
    {"Goukei", dbDouble, 1},
    {"Zei", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-見積HEARD, added at 17
const DaoFieldDef kReceivablesT05At17[] = {
    {"Gensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-見積HEARD, added at 18
const DaoFieldDef kReceivablesT05At18[] = {
    {"Goukei1", dbDouble, 1},
    {"Zei1", dbDouble, 1},
    {"Goukei2", dbDouble, 1},
    {"Zei2", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-見積DATA
const DaoFieldDef kReceivablesT06Create[] = {
    {"AutoNo", dbLong, -1},
    {"HeardAutoNo", dbLong, 1},
    {"Flag", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Name", dbText, 80},
    {"Tani", dbText, 6},
    {"Bikou", dbText, 80},
    {"Tanka", dbDouble, 1},
    {"Suuryou", dbDouble, 1},
    {"Kingaku", dbDouble, 1},
    {"ZeiFlag", dbInteger, 1},
    {"DateFlag", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-見積DATA, added at 12
const DaoFieldDef kReceivablesT06At12[] = {
    {"Line", dbInteger, 1},
    {"Zei", dbDouble, 1},
    {"Genka", dbDouble, 1},
    {"GKingaku", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-見積DATA, added at 16
const DaoFieldDef kReceivablesT06At16[] = {
    {"Gensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-見積DATA, added at 17
const DaoFieldDef kReceivablesT06At17[] = {
    {"Keigen", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-受注HEARD
const DaoFieldDef kReceivablesT07Create[] = {
    {"AutoNo", dbLong, -1},
    {"Code", dbInteger, 1},
    {"Date", dbLong, 1},
    {"TokuiCode", dbInteger, 1},
    {"TantouCode", dbInteger, 1},
    {"Tekiyou", dbText, 80},
    {"Flag1", dbInteger, 1},
    {"Flag2", dbInteger, 1},
    {"Flag3", dbInteger, 1},
    {"Flag4", dbInteger, 1},
    {"Flag5", dbInteger, 1},
    {"Goukei", dbDouble, 1},
    {"Zei", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-受注HEARD, added at 13
const DaoFieldDef kReceivablesT07At13[] = {
    {"NKeisan1", dbDouble, 1},
    {"NKeisan2", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-受注HEARD, added at 15
const DaoFieldDef kReceivablesT07At15[] = {
    {"Gensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-受注HEARD, added at 16
const DaoFieldDef kReceivablesT07At16[] = {
    {"Goukei1", dbDouble, 1},
    {"Zei1", dbDouble, 1},
    {"Goukei2", dbDouble, 1},
    {"Zei2", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-受注DATA
const DaoFieldDef kReceivablesT08Create[] = {
    {"AutoNo", dbLong, -1},
    {"HeardAutoNo", dbLong, 1},
    {"Flag", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Name", dbText, 80},
    {"Tani", dbText, 6},
    {"Bikou", dbText, 80},
    {"Tanka", dbDouble, 1},
    {"Suuryou", dbDouble, 1},
    {"Kingaku", dbDouble, 1},
    {"ZeiFlag", dbInteger, 1},
    {"DateFlag", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-受注DATA, added at 12
const DaoFieldDef kReceivablesT08At12[] = {
    {"NouhinSuu", dbDouble, 1},
    {"jCode", dbInteger, 1},
    {"Line", dbInteger, 1},
    {"Zei", dbDouble, 1},
    {"Genka", dbDouble, 1},
    {"GKingaku", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-受注DATA, added at 18
const DaoFieldDef kReceivablesT08At18[] = {
    {"Gensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-受注DATA, added at 19
const DaoFieldDef kReceivablesT08At19[] = {
    {"Keigen", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-納品HEARD
const DaoFieldDef kReceivablesT09Create[] = {
    {"AutoNo", dbLong, -1},
    {"Code", dbInteger, 1},
    {"Date", dbLong, 1},
    {"TokuiCode", dbInteger, 1},
    {"TantouCode", dbInteger, 1},
    {"Tekiyou", dbText, 80},
    {"Flag1", dbInteger, 1},
    {"Flag2", dbInteger, 1},
    {"Flag3", dbInteger, 1},
    {"Flag4", dbInteger, 1},
    {"Flag5", dbInteger, 1},
    {"Goukei", dbDouble, 1},
    {"Zei", dbDouble, 1},
    {"Kubun", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-納品HEARD, added at 14
const DaoFieldDef kReceivablesT09At14[] = {
    {"SiwakeAutoNo", dbLong, 1},
    {"", 0, 0},
};

// 売掛-納品HEARD, added at 15
const DaoFieldDef kReceivablesT09At15[] = {
    {"Gensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-納品HEARD, added at 16
const DaoFieldDef kReceivablesT09At16[] = {
    {"PrintCount", dbLong, 1},
    {"", 0, 0},
};

// 売掛-納品HEARD, added at 17
const DaoFieldDef kReceivablesT09At17[] = {
    {"Tekiyou2", dbText, 80},
    {"Tekiyou3", dbText, 80},
    {"Tekiyou4", dbText, 80},
    {"Tekiyou5", dbText, 80},
    {"", 0, 0},
};

// 売掛-納品HEARD, added at 21
const DaoFieldDef kReceivablesT09At21[] = {
    {"Goukei1", dbDouble, 1},
    {"Zei1", dbDouble, 1},
    {"Goukei2", dbDouble, 1},
    {"Zei2", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-納品DATA
const DaoFieldDef kReceivablesT10Create[] = {
    {"AutoNo", dbLong, -1},
    {"HeardAutoNo", dbLong, 1},
    {"Flag", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Name", dbText, 80},
    {"Tani", dbText, 6},
    {"Bikou", dbText, 80},
    {"Tanka", dbDouble, 1},
    {"Suuryou", dbDouble, 1},
    {"Kingaku", dbDouble, 1},
    {"ZeiFlag", dbInteger, 1},
    {"DateFlag", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-納品DATA, added at 12
const DaoFieldDef kReceivablesT10At12[] = {
    {"jCode", dbInteger, 1},
    {"jLine", dbInteger, 1},
    {"Line", dbInteger, 1},
    {"Zei", dbDouble, 1},
    {"Genka", dbDouble, 1},
    {"GKingaku", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-納品DATA, added at 18
const DaoFieldDef kReceivablesT10At18[] = {
    {"Gensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-納品DATA, added at 19
const DaoFieldDef kReceivablesT10At19[] = {
    {"Keigen", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-請求HEARD
const DaoFieldDef kReceivablesT11Create[] = {
    {"AutoNo", dbLong, -1},
    {"Code", dbInteger, 1},
    {"Date", dbLong, 1},
    {"sDate", dbLong, 1},
    {"eDate", dbLong, 1},
    {"TokuiCode", dbInteger, 1},
    {"TantouCode", dbInteger, 1},
    {"Tekiyou", dbText, 80},
    {"Flag1", dbInteger, 1},
    {"Flag2", dbInteger, 1},
    {"Flag3", dbInteger, 1},
    {"Flag4", dbInteger, 1},
    {"Flag5", dbInteger, 1},
    {"ZenkaiSeikyuu", dbDouble, 1},
    {"Nyuukin", dbDouble, 1},
    {"Kurikosi", dbDouble, 1},
    {"Uriage", dbDouble, 1},
    {"Zei", dbDouble, 1},
    {"Seikyuu", dbDouble, 1},
    {"NyuukinMainasuFlag", dbInteger, 1},
    {"Sime", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-請求HEARD, added at 21
const DaoFieldDef kReceivablesT11At21[] = {
    {"SiwakeAutoNo", dbLong, 1},
    {"", 0, 0},
};

// 売掛-請求HEARD, added at 22
const DaoFieldDef kReceivablesT11At22[] = {
    {"Gensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-請求HEARD, added at 23
const DaoFieldDef kReceivablesT11At23[] = {
    {"Goukei1", dbDouble, 1},
    {"Zei1", dbDouble, 1},
    {"Goukei2", dbDouble, 1},
    {"Zei2", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-請求DATA
const DaoFieldDef kReceivablesT12Create[] = {
    {"AutoNo", dbLong, -1},
    {"HeardAutoNo", dbLong, 1},
    {"DenAutoNo", dbLong, 1},
    {"gKubun", dbInteger, 1},
    {"gCode", dbInteger, 1},
    {"gDate", dbLong, 1},
    {"gTokuiCode", dbInteger, 1},
    {"gTantouCode", dbInteger, 1},
    {"gTekiyou", dbText, 80},
    {"gGoukei", dbDouble, 1},
    {"gZei", dbDouble, 1},
    {"Flag", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Name", dbText, 80},
    {"Tani", dbText, 6},
    {"Bikou", dbText, 80},
    {"Tanka", dbDouble, 1},
    {"Suuryou", dbDouble, 1},
    {"Kingaku", dbDouble, 1},
    {"Zei", dbDouble, 1},
    {"ZeiFlag", dbInteger, 1},
    {"DataFlag", dbInteger, 1},
    {"Line", dbInteger, 1},
    {"List", dbInteger, 1},
    {"", 0, 0},
};

// 売掛-請求DATA, added at 24
const DaoFieldDef kReceivablesT12At24[] = {
    {"Gensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-請求DATA, added at 25
const DaoFieldDef kReceivablesT12At25[] = {
    {"lGensen", dbDouble, 1},
    {"", 0, 0},
};

// 売掛-請求DATA, added at 26
const DaoFieldDef kReceivablesT12At26[] = {
    {"Keigen", dbInteger, 1},
    {"", 0, 0},
};

// Flat index over the field lists above, one row per creation list or added group, with rows of
// one table kept together and its bases ascending. Base -1 marks a creation list; it is unrelated
// to the -1 in the size column of the AutoNo fields. Elsewhere the base equals the number of
// columns listed before it. For 売掛-基本 the creation list has 15 columns, so the next group has base
// 15; its 12 fields take positions 16 to 27, and the group after it has base 27. Inserting a field
// into an earlier group would push it into positions that later bases already claim.
const SuiteFieldList kReceivablesLists[] = {
    {"売掛-基本", -1, kReceivablesT00Create},
    {"売掛-基本", 15, kReceivablesT00At15},
    {"売掛-基本", 27, kReceivablesT00At27},
    {"売掛-基本", 28, kReceivablesT00At28},
    {"売掛-基本", 29, kReceivablesT00At29},
    {"売掛-基本", 30, kReceivablesT00At30},
    {"売掛-基本", 31, kReceivablesT00At31},
    {"売掛-基本", 37, kReceivablesT00At37},
    {"売掛-基本", 38, kReceivablesT00At38},
    {"売掛-基本", 39, kReceivablesT00At39},
    {"売掛-得意先", -1, kReceivablesT01Create},
    {"売掛-得意先", 19, kReceivablesT01At19},
    {"売掛-得意先", 27, kReceivablesT01At27},
    {"売掛-商品", -1, kReceivablesT02Create},
    {"売掛-商品", 10, kReceivablesT02At10},
    {"売掛-商品", 15, kReceivablesT02At15},
    {"売掛-商品", 16, kReceivablesT02At16},
    {"売掛-担当", -1, kReceivablesT03Create},
    {"売掛-担当", 3, kReceivablesT03At3},
    {"売掛-担当", 4, kReceivablesT03At4},
    {"売掛-過年度入金", -1, kReceivablesT04Create},
    {"売掛-見積HEARD", -1, kReceivablesT05Create},
    {"売掛-見積HEARD", 17, kReceivablesT05At17},
    {"売掛-見積HEARD", 18, kReceivablesT05At18},
    {"売掛-見積DATA", -1, kReceivablesT06Create},
    {"売掛-見積DATA", 12, kReceivablesT06At12},
    {"売掛-見積DATA", 16, kReceivablesT06At16},
    {"売掛-見積DATA", 17, kReceivablesT06At17},
    {"売掛-受注HEARD", -1, kReceivablesT07Create},
    {"売掛-受注HEARD", 13, kReceivablesT07At13},
    {"売掛-受注HEARD", 15, kReceivablesT07At15},
    {"売掛-受注HEARD", 16, kReceivablesT07At16},
    {"売掛-受注DATA", -1, kReceivablesT08Create},
    {"売掛-受注DATA", 12, kReceivablesT08At12},
    {"売掛-受注DATA", 18, kReceivablesT08At18},
    {"売掛-受注DATA", 19, kReceivablesT08At19},
    {"売掛-納品HEARD", -1, kReceivablesT09Create},
    {"売掛-納品HEARD", 14, kReceivablesT09At14},
    {"売掛-納品HEARD", 15, kReceivablesT09At15},
    {"売掛-納品HEARD", 16, kReceivablesT09At16},
    {"売掛-納品HEARD", 17, kReceivablesT09At17},
    {"売掛-納品HEARD", 21, kReceivablesT09At21},
    {"売掛-納品DATA", -1, kReceivablesT10Create},
    {"売掛-納品DATA", 12, kReceivablesT10At12},
    {"売掛-納品DATA", 18, kReceivablesT10At18},
    {"売掛-納品DATA", 19, kReceivablesT10At19},
    {"売掛-請求HEARD", -1, kReceivablesT11Create},
    {"売掛-請求HEARD", 21, kReceivablesT11At21},
    {"売掛-請求HEARD", 22, kReceivablesT11At22},
    {"売掛-請求HEARD", 23, kReceivablesT11At23},
    {"売掛-請求DATA", -1, kReceivablesT12Create},
    {"売掛-請求DATA", 24, kReceivablesT12At24},
    {"売掛-請求DATA", 25, kReceivablesT12At25},
    {"売掛-請求DATA", 26, kReceivablesT12At26},
    {nullptr, 0, nullptr},
};

} // namespace

// Hands out the index as a bare pointer to its first row, with no count, so a caller walks forward
// until the row whose table name is null; a row placed after that one would not be reached. A
// table with added groups spans several consecutive rows, so a change of name, not a new row,
// marks the next table. To add a column, append a group whose base is the last position in use:
// ZeroFormat stands at 40 in 売掛-基本, so the next group there would have base 40, and 売掛-請求DATA,
// ending with Keigen at 27, would continue at base 27.
const SuiteFieldList *ReceivablesTableLists()
{
    // The array decays to a pointer here and its length is lost, which is why the closing null row
    // must stay last. The array has static storage, so the pointer stays valid while the program
    // runs and the caller must not free it. The rows refer to the field lists rather than holding
    // their fields, so an edit to a list shows up through this pointer without touching the index,
    // but a new list has no effect until it gets a row. Nothing ties the number in a list's name
    // to the base in its row: kReceivablesT00At15 and 15 must be kept equal by hand.
    return kReceivablesLists;
}
