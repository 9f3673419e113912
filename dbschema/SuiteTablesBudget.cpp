// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's budget-versus-actual (予算実績), annual summary (年計表),
// business-plan (経営計画) and cash-flow statement (CF-) tables. The version
// in a budget table's name is that of its layout.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// 予算実績-CBRDataItem002
const DaoFieldDef kBudgetT00Create[] = {
    {"grand", dbLong, 1},
    {"parent", dbLong, 1},
    {"uid", dbLong, 1},
    {"code", dbLong, 1},
    {"intermn", dbLong, 1},
    {"total", dbDouble, 1},
    {"per", dbLong, 1},
    {"data00", dbDouble, 1},
    {"data01", dbDouble, 1},
    {"data02", dbDouble, 1},
    {"data03", dbDouble, 1},
    {"data04", dbDouble, 1},
    {"data05", dbDouble, 1},
    {"data06", dbDouble, 1},
    {"data07", dbDouble, 1},
    {"data08", dbDouble, 1},
    {"data09", dbDouble, 1},
    {"data10", dbDouble, 1},
    {"data11", dbDouble, 1},
    {"data12", dbDouble, 1},
    {"", 0, 0},
};

// 予算実績-CBRDataBumon000
const DaoFieldDef kBudgetT01Create[] = {
    {"parent", dbLong, 1},
    {"uid", dbLong, 1},
    {"bumon", dbLong, 1},
    {"", 0, 0},
};

// 予算実績-CBRData002
const DaoFieldDef kBudgetT02Create[] = {
    {"uid", dbLong, 1},
    {"name", dbText, 80},
    {"tax", dbLong, 1},
    {"editmode", dbLong, 1},
    {"", 0, 0},
};

// 予算実績-CBRCEDDataItem000
const DaoFieldDef kBudgetT03Create[] = {
    {"uid", dbLong, 1},
    {"code", dbLong, 1},
    {"weight", dbLong, 1},
    {"", 0, 0},
};

// 予算実績-CBRCEDData000
const DaoFieldDef kBudgetT04Create[] = {
    {"uid", dbLong, 1},
    {"name", dbText, 80},
    {"", 0, 0},
};

// 予算実績-CBRCEDAssignData000
const DaoFieldDef kBudgetT05Create[] = {
    {"code", dbLong, 1},
    {"assign", dbLong, 1},
    {"", 0, 0},
};

// 予算実績-CBRViewSettingv084
const DaoFieldDef kBudgetT06Create[] = {
    {"BRSettingBudget", dbLong, 1},
    {"BRSettingInput", dbLong, 1},
    {"BRSettingKessan", dbLong, 1},
    {"BRSetting0Disp", dbLong, 1},
    {"BRSettingDispMode", dbLong, 1},
    {"BRSettingIkkatsu", dbLong, 1},
    {"BRSettingKamoku0", dbLongBinary, 1},
    {"BRSettingKamoku1", dbLongBinary, 1},
    {"BRSettingKamoku2", dbLongBinary, 1},
    {"BRSettingKamoku3", dbLongBinary, 1},
    {"BRSettingKamoku4", dbLongBinary, 1},
    {"BRSettingKamoku5", dbLongBinary, 1},
    {"BRSettingWariaiU", dbLongBinary, 1},
    {"BRSettingWariaiS", dbLongBinary, 1},
    {"BRComparisonZeroDisp", dbLong, 1},
    {"BRComparisonKouseiDisp", dbLong, 1},
    {"BRComparisonDispMode", dbLong, 1},
    {"BRComparisonZangetsuYosoku", dbLong, 1},
    {"BRComparisonZenkiJisseki", dbLong, 1},
    {"BRComparisonSyousaiHyouji", dbLong, 1},
    {"BRComparisonKeisanHouhou", dbLong, 1},
    {"BRComparisonSansyouBudget", dbLong, 1},
    {"BRCEDStandardSettingBudget", dbLong, 1},
    {"BRCEDStandardSettingBumon", dbLong, 1},
    {"BRCEDStandardSettingCommon", dbLong, 1},
    {"BRCEDStandardSettingMonthS", dbLong, 1},
    {"BRCEDStandardSettingMonthE", dbLong, 1},
    {"BRCEDStandardSettingKessan", dbLong, 1},
    {"BRCEDStandardSettingTax", dbLong, 1},
    {"BRCEDStandardSettingTab", dbLong, 1},
    {"TransitionBudget", dbLong, 1},
    {"TransitionBumon", dbLong, 1},
    {"TransitionCommon", dbLong, 1},
    {"TransitionSMonth", dbLong, 1},
    {"TransitionEMonth", dbLong, 1},
    {"TransitionKessan", dbLong, 1},
    {"TransitionHZ", dbLong, 1},
    {"TransitionTS", dbLong, 1},
    {"Transition0Disp", dbLong, 1},
    {"SectionBudget", dbLong, 1},
    {"SectionBumon", dbLong, 1},
    {"SectionCommon", dbLong, 1},
    {"SectionSMonth", dbLong, 1},
    {"SectionEMonth", dbLong, 1},
    {"Section0Disp", dbLong, 1},
    {"BRSaikenZougenX", dbLong, 1},
    {"BRSaikenZougenY", dbLong, 1},
    {"BRSaikenZougenW", dbLong, 1},
    {"BRSaikenZougenH", dbLong, 1},
    {"", 0, 0},
};

// 予算実績-CBRComparisonItem001
const DaoFieldDef kBudgetT07Create[] = {
    {"datauid", dbLong, 1},
    {"bumonuid", dbLong, 1},
    {"code", dbLong, 1},
    {"section", dbLong, 1},
    {"value0", dbDouble, 1},
    {"value1", dbDouble, 1},
    {"", 0, 0},
};

// 予算実績-ComparisonTax001
const DaoFieldDef kBudgetT08Create[] = {
    {"data0000", dbDouble, 1},
    {"data0001", dbDouble, 1},
    {"data0002", dbDouble, 1},
    {"data0003", dbDouble, 1},
    {"data0004", dbDouble, 1},
    {"data0005", dbDouble, 1},
    {"data0006", dbDouble, 1},
    {"data0007", dbDouble, 1},
    {"data0008", dbDouble, 1},
    {"data0009", dbDouble, 1},
    {"data0010", dbDouble, 1},
    {"data0011", dbDouble, 1},
    {"data0012", dbDouble, 1},
    {"data0013", dbDouble, 1},
    {"data0014", dbDouble, 1},
    {"data0015", dbDouble, 1},
    {"data0016", dbDouble, 1},
    {"data0017", dbDouble, 1},
    {"data0018", dbDouble, 1},
    {"data0019", dbDouble, 1},
    {"data0020", dbDouble, 1},
    {"data0021", dbDouble, 1},
    {"data0022", dbDouble, 1},
    {"data0023", dbDouble, 1},
    {"data0024", dbDouble, 1},
    {"data0025", dbDouble, 1},
    {"data0026", dbDouble, 1},
    {"data0027", dbDouble, 1},
    {"data0028", dbDouble, 1},
    {"data0029", dbDouble, 1},
    {"data0030", dbDouble, 1},
    {"data0031", dbDouble, 1},
    {"data0032", dbDouble, 1},
    {"data0033", dbDouble, 1},
    {"data0034", dbDouble, 1},
    {"data0035", dbDouble, 1},
    {"data0036", dbDouble, 1},
    {"data0037", dbDouble, 1},
    {"data0038", dbDouble, 1},
    {"data0039", dbDouble, 1},
    {"data0040", dbDouble, 1},
    {"data0041", dbDouble, 1},
    {"data1000", dbDouble, 1},
    {"data1001", dbDouble, 1},
    {"data1002", dbDouble, 1},
    {"data1003", dbDouble, 1},
    {"data1004", dbDouble, 1},
    {"data1005", dbDouble, 1},
    {"data1006", dbDouble, 1},
    {"data1007", dbDouble, 1},
    {"data1008", dbDouble, 1},
    {"data1009", dbDouble, 1},
    {"data1010", dbDouble, 1},
    {"data1011", dbDouble, 1},
    {"data1012", dbDouble, 1},
    {"data1013", dbDouble, 1},
    {"data1014", dbDouble, 1},
    {"data1015", dbDouble, 1},
    {"data1016", dbDouble, 1},
    {"data1017", dbDouble, 1},
    {"data1018", dbDouble, 1},
    {"data1019", dbDouble, 1},
    {"data1020", dbDouble, 1},
    {"data1021", dbDouble, 1},
    {"data1022", dbDouble, 1},
    {"data1023", dbDouble, 1},
    {"data1024", dbDouble, 1},
    {"data1025", dbDouble, 1},
    {"data1026", dbDouble, 1},
    {"data1027", dbDouble, 1},
    {"data1028", dbDouble, 1},
    {"data1029", dbDouble, 1},
    {"data1030", dbDouble, 1},
    {"data1031", dbDouble, 1},
    {"data1032", dbDouble, 1},
    {"data1033", dbDouble, 1},
    {"data1034", dbDouble, 1},
    {"data1035", dbDouble, 1},
    {"data1036", dbDouble, 1},
    {"data1037", dbDouble, 1},
    {"data1038", dbDouble, 1},
    {"data1039", dbDouble, 1},
    {"data1040", dbDouble, 1},
    {"data1041", dbDouble, 1},
    {"data1042", dbDouble, 1},
    {"data1043", dbDouble, 1},
    {"data1044", dbDouble, 1},
    {"data1045", dbDouble, 1},
    {"data1046", dbDouble, 1},
    {"data1047", dbDouble, 1},
    {"data1048", dbDouble, 1},
    {"data1049", dbDouble, 1},
    {"data1050", dbDouble, 1},
    {"data1051", dbDouble, 1},
    {"data1052", dbDouble, 1},
    {"data1053", dbDouble, 1},
    {"data1054", dbDouble, 1},
    {"data1055", dbDouble, 1},
    {"data1056", dbDouble, 1},
    {"data1057", dbDouble, 1},
    {"data1058", dbDouble, 1},
    {"data1059", dbDouble, 1},
    {"data1060", dbDouble, 1},
    {"data1061", dbDouble, 1},
    {"data1062", dbDouble, 1},
    {"data1063", dbDouble, 1},
    {"data1064", dbDouble, 1},
    {"data1065", dbDouble, 1},
    {"data1066", dbDouble, 1},
    {"data1067", dbDouble, 1},
    {"data1068", dbDouble, 1},
    {"data1069", dbDouble, 1},
    {"data2000", dbText, 40},
    {"data2001", dbText, 40},
    {"data2002", dbText, 40},
    {"data2003", dbText, 40},
    {"data2004", dbText, 40},
    {"data2005", dbText, 40},
    {"data2006", dbText, 40},
    {"data2007", dbText, 40},
    {"data2008", dbText, 40},
    {"data2009", dbText, 40},
    {"data2010", dbText, 40},
    {"data2011", dbText, 40},
    {"data2012", dbText, 40},
    {"data2013", dbText, 40},
    {"data2014", dbText, 40},
    {"data2015", dbText, 40},
    {"data2016", dbText, 40},
    {"data2017", dbText, 40},
    {"data2018", dbText, 40},
    {"data2019", dbText, 40},
    {"data2020", dbText, 40},
    {"data2021", dbText, 40},
    {"data2022", dbText, 40},
    {"data2023", dbText, 40},
    {"data2024", dbText, 40},
    {"data2025", dbText, 40},
    {"data2026", dbText, 40},
    {"data2027", dbText, 40},
    {"data2028", dbText, 40},
    {"data2029", dbText, 40},
    {"data2030", dbText, 40},
    {"data2031", dbText, 40},
    {"data2032", dbText, 40},
    {"data2033", dbText, 40},
    {"data2034", dbText, 40},
    {"data2035", dbText, 40},
    {"data2036", dbText, 40},
    {"data2037", dbText, 40},
    {"data2038", dbText, 40},
    {"data2039", dbText, 40},
    {"data2040", dbText, 40},
    {"data2041", dbText, 40},
    {"data2042", dbText, 40},
    {"data2043", dbText, 40},
    {"data2044", dbText, 40},
    {"data2045", dbText, 40},
    {"data2046", dbText, 40},
    {"data2047", dbText, 40},
    {"data2048", dbText, 40},
    {"data2049", dbText, 40},
    {"data2050", dbText, 40},
    {"data2051", dbText, 40},
    {"data2052", dbText, 40},
    {"data2053", dbText, 40},
    {"data2054", dbText, 40},
    {"data2055", dbText, 40},
    {"data2056", dbText, 40},
    {"data2057", dbText, 40},
    {"data2058", dbText, 40},
    {"data2059", dbText, 40},
    {"data2060", dbText, 40},
    {"data2061", dbText, 40},
    {"data2062", dbText, 40},
    {"data2063", dbText, 40},
    {"data2064", dbText, 40},
    {"data2065", dbText, 40},
    {"data2066", dbText, 40},
    {"data2067", dbText, 40},
    {"data2068", dbText, 40},
    {"data2069", dbText, 40},
    {"dbDataK", dbLongBinary, 1},
    {"dbEditK", dbLongBinary, 1},
    {"switch00", dbLong, 1},
    {"switch01", dbLong, 1},
    {"", 0, 0},
};

// 予算実績-CBRTanaorosiData000
const DaoFieldDef kBudgetT09Create[] = {
    {"code", dbLong, 1},
    {"kisyu_code", dbLong, 1},
    {"kimatu_code", dbLong, 1},
    {"", 0, 0},
};

// 予算実績-CBRSaikenOWData001
const DaoFieldDef kBudgetT10Create[] = {
    {"BROWValue0", dbLongBinary, 1},
    {"BROWValue1", dbLongBinary, 1},
    {"BROWValue2", dbLongBinary, 1},
    {"BROWValue3", dbLongBinary, 1},
    {"", 0, 0},
};

// 予算実績-CBRSettingCFOWData001
const DaoFieldDef kBudgetT11Create[] = {
    {"parent", dbLong, 1},
    {"grand", dbLong, 1},
    {"id", dbLong, 1},
    {"target", dbLong, 1},
    {"value00", dbDouble, 1},
    {"value01", dbDouble, 1},
    {"value02", dbDouble, 1},
    {"value03", dbDouble, 1},
    {"value04", dbDouble, 1},
    {"value05", dbDouble, 1},
    {"value06", dbDouble, 1},
    {"value07", dbDouble, 1},
    {"value08", dbDouble, 1},
    {"value09", dbDouble, 1},
    {"value10", dbDouble, 1},
    {"value11", dbDouble, 1},
    {"value12", dbDouble, 1},
    {"value13", dbDouble, 1},
    {"value14", dbDouble, 1},
    {"", 0, 0},
};

// 年計表-CBunNENSetting
const DaoFieldDef kBudgetT12Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 経営計画-CMPSetting
const DaoFieldDef kBudgetT13Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 経営計画-CMPData
const DaoFieldDef kBudgetT14Create[] = {
    {"data", dbLongBinary, 1},
    {"data1", dbLongBinary, 1},
    {"", 0, 0},
};

// 経営計画-CMPCommentData
const DaoFieldDef kBudgetT15Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 経営計画-CMPInv
const DaoFieldDef kBudgetT16Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 経営計画-CMPBor
const DaoFieldDef kBudgetT17Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 経営計画-CMPBSKamoku
const DaoFieldDef kBudgetT18Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// CF-CODE
const DaoFieldDef kBudgetT19Create[] = {
    {"ID", dbLong, -1},
    {"POS", dbInteger, 1},
    {"CODE", dbLong, 1},
    {"KPOS", dbLong, 1},
    {"KCODE", dbLong, 1},
    {"", 0, 0},
};

// CF-INPUT
const DaoFieldDef kBudgetT20Create[] = {
    {"ID", dbLong, -1},
    {"Ki", dbInteger, 1},
    {"POS", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Kingaku", dbDouble, 1},
    {"", 0, 0},
};

// CF-SIWAKE
const DaoFieldDef kBudgetT21Create[] = {
    {"ID", dbLong, -1},
    {"POS", dbInteger, 1},
    {"Line", dbInteger, 1},
    {"DenAutoNo", dbLong, 1},
    {"DenDate", dbLong, 1},
    {"DenCode", dbLong, 1},
    {"Kessan", dbInteger, 1},
    {"SikinFlag", dbInteger, 1},
    {"SiwakeCode1", dbInteger, 1},
    {"Kingaku1", dbDouble, 1},
    {"SiwakeCode2", dbInteger, 1},
    {"Kingaku2", dbDouble, 1},
    {"Bikou", dbText, 255},
    {"", 0, 0},
};

// CF-MAS1
const DaoFieldDef kBudgetT22Create[] = {
    {"ID", dbLong, -1},
    {"Tree", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Taisyaku", dbInteger, 1},
    {"Name", dbText, 255},
    {"Disp", dbInteger, 1},
    {"Sub", dbInteger, 1},
    {"TopLabel", dbInteger, 1},
    {"BottomLabel", dbInteger, 1},
    {"Key", dbText, 255},
    {"", 0, 0},
};

// CF-MAS2
const DaoFieldDef kBudgetT23Create[] = {
    {"ID", dbLong, -1},
    {"Tree", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"Taisyaku", dbInteger, 1},
    {"Name", dbText, 255},
    {"Disp", dbInteger, 1},
    {"Sub", dbInteger, 1},
    {"TopLabel", dbInteger, 1},
    {"BottomLabel", dbInteger, 1},
    {"Key", dbText, 255},
    {"", 0, 0},
};

// CF-過年度データ
const DaoFieldDef kBudgetT24Create[] = {
    {"ID", dbLong, -1},
    {"年度", dbInteger, 1},
    {"POS", dbInteger, 1},
    {"Code", dbInteger, 1},
    {"ZeiFlag", dbInteger, 1},
    {"Kingaku1", dbDouble, 1},
    {"Kingaku2", dbDouble, 1},
    {"Kingaku3", dbDouble, 1},
    {"Kingaku4", dbDouble, 1},
    {"Kingaku5", dbDouble, 1},
    {"Kingaku6", dbDouble, 1},
    {"Kingaku7", dbDouble, 1},
    {"Kingaku8", dbDouble, 1},
    {"Kingaku9", dbDouble, 1},
    {"Kingaku10", dbDouble, 1},
    {"Kingaku11", dbDouble, 1},
    {"Kingaku12", dbDouble, 1},
    {"Kingaku13", dbDouble, 1},
    {"", 0, 0},
};

// CF-SIWAKE-SETTING
const DaoFieldDef kBudgetT25Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// Rows pair a table name with its field array, and row n, counted from 0, uses the array numbered
// n: row 19 is CF-CODE with kBudgetT19Create. The compiler can't check that pairing, as the arrays
// share one type; several here even hold the same single blob field, so a swapped pointer may show
// no difference until one of the lists changes. All real rows have base -1, so this group has
// creation lists and no added groups. A later addition would be a further row with the same table
// name: CF-CODE has five fields, so a group at base 5 would start at position 6.
const SuiteFieldList kBudgetLists[] = {
    {"予算実績-CBRDataItem002", -1, kBudgetT00Create},
    {"予算実績-CBRDataBumon000", -1, kBudgetT01Create},
    {"予算実績-CBRData002", -1, kBudgetT02Create},
    {"予算実績-CBRCEDDataItem000", -1, kBudgetT03Create},
    {"予算実績-CBRCEDData000", -1, kBudgetT04Create},
    {"予算実績-CBRCEDAssignData000", -1, kBudgetT05Create},
    {"予算実績-CBRViewSettingv084", -1, kBudgetT06Create},
    {"予算実績-CBRComparisonItem001", -1, kBudgetT07Create},
    {"予算実績-ComparisonTax001", -1, kBudgetT08Create},
    {"予算実績-CBRTanaorosiData000", -1, kBudgetT09Create},
    {"予算実績-CBRSaikenOWData001", -1, kBudgetT10Create},
    {"予算実績-CBRSettingCFOWData001", -1, kBudgetT11Create},
    {"年計表-CBunNENSetting", -1, kBudgetT12Create},
    {"経営計画-CMPSetting", -1, kBudgetT13Create},
    {"経営計画-CMPData", -1, kBudgetT14Create},
    {"経営計画-CMPCommentData", -1, kBudgetT15Create},
    {"経営計画-CMPInv", -1, kBudgetT16Create},
    {"経営計画-CMPBor", -1, kBudgetT17Create},
    {"経営計画-CMPBSKamoku", -1, kBudgetT18Create},
    {"CF-CODE", -1, kBudgetT19Create},
    {"CF-INPUT", -1, kBudgetT20Create},
    {"CF-SIWAKE", -1, kBudgetT21Create},
    {"CF-MAS1", -1, kBudgetT22Create},
    {"CF-MAS2", -1, kBudgetT23Create},
    {"CF-過年度データ", -1, kBudgetT24Create},
    {"CF-SIWAKE-SETTING", -1, kBudgetT25Create},
    {nullptr, 0, nullptr},
};

} // namespace

// The sole way into this group from other source files, because the rows and the field arrays sit
// in an unnamed namespace and have internal linkage. The function takes no arguments, opens no
// database and builds nothing; each call gives the same address. The result is never null, so a
// caller can read the first row without a check, and must then go on row by row. Two loops are
// needed to see the fields: the outer one over rows until the table pointer is null, the inner one
// over a row's fields until the entry with the empty name.
const SuiteFieldList *BudgetTableLists()
{
    // The array decays to a pointer to its first row, so its length is lost here and sizeof on the
    // result gives the size of a pointer. The closing row is therefore the one thing that stops a
    // caller's loop; without it the loop would read past the array. Test the table pointer for the
    // end, not the base: the closing row has base 0, while the rows before it have -1. The array
    // has static storage duration, so the pointer stays valid while the program runs and must not
    // be freed.
    return kBudgetLists;
}
