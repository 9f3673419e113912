// SPDX-License-Identifier: GPL-3.0-or-later
// The suite's settings, memo, security and log tables.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// 共通設定D
const DaoFieldDef kSettingsT00Create[] = {
    {"ID", dbLong, -1},
    {"Flag", dbInteger, 1},
    {"Pos", dbInteger, 1},
    {"Name", dbText, 100},
    {"", 0, 0},
};

// レジストリ
const DaoFieldDef kSettingsT01Create[] = {
    {"ID", dbLong, -1},
    {"SECTION", dbText, 255},
    {"ENTRY", dbText, 255},
    {"VALUE", dbInteger, 1},
    {"", 0, 0},
};

// レジストリ, added at 4
const DaoFieldDef kSettingsT01At4[] = {
    {"STRING", dbText, 255},
    {"", 0, 0},
};

// その他の設定
const DaoFieldDef kSettingsT02Create[] = {
    {"Data1", dbInteger, 1},
    {"Data2", dbInteger, 1},
    {"Data3", dbInteger, 1},
    {"Data4", dbInteger, 1},
    {"Data5", dbInteger, 1},
    {"Data6", dbInteger, 1},
    {"Data7", dbInteger, 1},
    {"Data8", dbInteger, 1},
    {"Data9", dbInteger, 1},
    {"Data10", dbInteger, 1},
    {"", 0, 0},
};

// メモ帳
const DaoFieldDef kSettingsT03Create[] = {
    {"日付", dbDate, 1},
    {"メモ", dbText, 255},
    {"Flag", dbInteger, 1},
    {"", 0, 0},
};

// 一括メモ
const DaoFieldDef kSettingsT04Create[] = {
    {"日付1", dbDate, 1},
    {"日付2", dbDate, 1},
    {"Msg", dbText, 255},
    {"Kan", dbInteger, 1},
    {"KanFlag", dbInteger, 1},
    {"Kikan", dbInteger, 1},
    {"KikanFlag", dbInteger, 1},
    {"DispFlag", dbInteger, 1},
    {"", 0, 0},
};

// DUVODB
const DaoFieldDef kSettingsT05Create[] = {
    {"uid", dbInteger, 1},
    {"", 0, 0},
};

// Sec-Group
const DaoFieldDef kSettingsT06Create[] = {
    {"AutoNo", dbLong, -1},
    {"GroupCode", dbInteger, 1},
    {"GroupName", dbText, 21},
    {"", 0, 0},
};

// Sec-User
const DaoFieldDef kSettingsT07Create[] = {
    {"AutoNo", dbLong, -1},
    {"UserCode", dbInteger, 1},
    {"UserName", dbText, 21},
    {"UserPassword", dbText, 21},
    {"", 0, 0},
};

// Sec-User, added at 4
const DaoFieldDef kSettingsT07At4[] = {
    {"Last1", dbDouble, 1},
    {"Last2", dbDouble, 1},
    {"Last3", dbDouble, 1},
    {"Last4", dbDouble, 1},
    {"Last5", dbDouble, 1},
    {"", 0, 0},
};

// Sec-User, added at 9
const DaoFieldDef kSettingsT07At9[] = {
    {"Last6", dbDouble, 1},
    {"Last7", dbDouble, 1},
    {"Last8", dbDouble, 1},
    {"Last9", dbDouble, 1},
    {"Last10", dbDouble, 1},
    {"Last11", dbDouble, 1},
    {"Last12", dbDouble, 1},
    {"Last13", dbDouble, 1},
    {"Last14", dbDouble, 1},
    {"Last15", dbDouble, 1},
    {"Last16", dbDouble, 1},
    {"Last17", dbDouble, 1},
    {"Last18", dbDouble, 1},
    {"Last19", dbDouble, 1},
    {"Last20", dbDouble, 1},
    {"Last21", dbDouble, 1},
    {"Last22", dbDouble, 1},
    {"Last23", dbDouble, 1},
    {"Last24", dbDouble, 1},
    {"Last25", dbDouble, 1},
    {"Last26", dbDouble, 1},
    {"Last27", dbDouble, 1},
    {"Last28", dbDouble, 1},
    {"Last29", dbDouble, 1},
    {"Last30", dbDouble, 1},
    {"Last31", dbDouble, 1},
    {"Last32", dbDouble, 1},
    {"Last33", dbDouble, 1},
    {"Last34", dbDouble, 1},
    {"Last35", dbDouble, 1},
    {"Last36", dbDouble, 1},
    {"Last37", dbDouble, 1},
    {"Last38", dbDouble, 1},
    {"Last39", dbDouble, 1},
    {"Last40", dbDouble, 1},
    {"Last41", dbDouble, 1},
    {"Last42", dbDouble, 1},
    {"Last43", dbDouble, 1},
    {"Last44", dbDouble, 1},
    {"Last45", dbDouble, 1},
    {"Last46", dbDouble, 1},
    {"Last47", dbDouble, 1},
    {"Last48", dbDouble, 1},
    {"Last49", dbDouble, 1},
    {"Last50", dbDouble, 1},
    {"LastID1", dbInteger, 1},
    {"LastID2", dbInteger, 1},
    {"LastID3", dbInteger, 1},
    {"LastID4", dbInteger, 1},
    {"LastID5", dbInteger, 1},
    {"LastID6", dbInteger, 1},
    {"LastID7", dbInteger, 1},
    {"LastID8", dbInteger, 1},
    {"LastID9", dbInteger, 1},
    {"LastID10", dbInteger, 1},
    {"LastID11", dbInteger, 1},
    {"LastID12", dbInteger, 1},
    {"LastID13", dbInteger, 1},
    {"LastID14", dbInteger, 1},
    {"LastID15", dbInteger, 1},
    {"LastID16", dbInteger, 1},
    {"LastID17", dbInteger, 1},
    {"LastID18", dbInteger, 1},
    {"LastID19", dbInteger, 1},
    {"LastID20", dbInteger, 1},
    {"LastID21", dbInteger, 1},
    {"LastID22", dbInteger, 1},
    {"LastID23", dbInteger, 1},
    {"LastID24", dbInteger, 1},
    {"LastID25", dbInteger, 1},
    {"LastID26", dbInteger, 1},
    {"LastID27", dbInteger, 1},
    {"LastID28", dbInteger, 1},
    {"LastID29", dbInteger, 1},
    {"LastID30", dbInteger, 1},
    {"LastID31", dbInteger, 1},
    {"LastID32", dbInteger, 1},
    {"LastID33", dbInteger, 1},
    {"LastID34", dbInteger, 1},
    {"LastID35", dbInteger, 1},
    {"LastID36", dbInteger, 1},
    {"LastID37", dbInteger, 1},
    {"LastID38", dbInteger, 1},
    {"LastID39", dbInteger, 1},
    {"LastID40", dbInteger, 1},
    {"LastID41", dbInteger, 1},
    {"LastID42", dbInteger, 1},
    {"LastID43", dbInteger, 1},
    {"LastID44", dbInteger, 1},
    {"LastID45", dbInteger, 1},
    {"LastID46", dbInteger, 1},
    {"LastID47", dbInteger, 1},
    {"LastID48", dbInteger, 1},
    {"LastID49", dbInteger, 1},
    {"LastID50", dbInteger, 1},
    {"LastFlag1", dbInteger, 1},
    {"LastFlag2", dbInteger, 1},
    {"LastFlag3", dbInteger, 1},
    {"LastFlag4", dbInteger, 1},
    {"LastFlag5", dbInteger, 1},
    {"LastFlag6", dbInteger, 1},
    {"LastFlag7", dbInteger, 1},
    {"LastFlag8", dbInteger, 1},
    {"LastFlag9", dbInteger, 1},
    {"LastFlag10", dbInteger, 1},
    {"LastFlag11", dbInteger, 1},
    {"LastFlag12", dbInteger, 1},
    {"LastFlag13", dbInteger, 1},
    {"LastFlag14", dbInteger, 1},
    {"LastFlag15", dbInteger, 1},
    {"LastFlag16", dbInteger, 1},
    {"LastFlag17", dbInteger, 1},
    {"LastFlag18", dbInteger, 1},
    {"LastFlag19", dbInteger, 1},
    {"LastFlag20", dbInteger, 1},
    {"LastFlag21", dbInteger, 1},
    {"LastFlag22", dbInteger, 1},
    {"LastFlag23", dbInteger, 1},
    {"LastFlag24", dbInteger, 1},
    {"LastFlag25", dbInteger, 1},
    {"LastFlag26", dbInteger, 1},
    {"LastFlag27", dbInteger, 1},
    {"LastFlag28", dbInteger, 1},
    {"LastFlag29", dbInteger, 1},
    {"LastFlag30", dbInteger, 1},
    {"LastFlag31", dbInteger, 1},
    {"LastFlag32", dbInteger, 1},
    {"LastFlag33", dbInteger, 1},
    {"LastFlag34", dbInteger, 1},
    {"LastFlag35", dbInteger, 1},
    {"LastFlag36", dbInteger, 1},
    {"LastFlag37", dbInteger, 1},
    {"LastFlag38", dbInteger, 1},
    {"LastFlag39", dbInteger, 1},
    {"LastFlag40", dbInteger, 1},
    {"LastFlag41", dbInteger, 1},
    {"LastFlag42", dbInteger, 1},
    {"LastFlag43", dbInteger, 1},
    {"LastFlag44", dbInteger, 1},
    {"LastFlag45", dbInteger, 1},
    {"LastFlag46", dbInteger, 1},
    {"LastFlag47", dbInteger, 1},
    {"LastFlag48", dbInteger, 1},
    {"LastFlag49", dbInteger, 1},
    {"LastFlag50", dbInteger, 1},
    {"", 0, 0},
};

// Sec-GroFlag
const DaoFieldDef kSettingsT08Create[] = {
    {"AutoNo", dbLong, -1},
    {"GroupCode", dbInteger, 1},
    {"ChakeFlag1", dbInteger, 1},
    {"ChakeFlag2", dbInteger, 1},
    {"ChakeFlag3", dbInteger, 1},
    {"ChakeFlag4", dbInteger, 1},
    {"ChakeFlag5", dbInteger, 1},
    {"ChakeFlag6", dbInteger, 1},
    {"ChakeFlag7", dbInteger, 1},
    {"ChakeFlag8", dbInteger, 1},
    {"ChakeFlag9", dbInteger, 1},
    {"ChakeFlag10", dbInteger, 1},
    {"MenuPos", dbInteger, 1},
    {"", 0, 0},
};

// LOGDATA
const DaoFieldDef kSettingsT09Create[] = {
    {"AutoNo", dbLong, -1},
    {"MenuID", dbLong, 1},
    {"Flag", dbInteger, 1},
    {"Time", dbDouble, 1},
    {"UserName", dbText, 64},
    {"sDate", dbLong, 1},
    {"sCode", dbLong, 1},
    {"Comment", dbText, 255},
    {"", 0, 0},
};

// Rows with base -1 carry creation lists; the others carry later groups and the position they
// follow. Sec-User is the long case: 4 columns at creation, 5 more at base 4 for positions 5 to 9,
// then 145 at base 9 for positions 10 to 154. The numbered columns therefore run evenly although
// LastN is split over two groups: LastN sits at N + 4, LastIDN at N + 54 and LastFlagN at N + 104,
// so Last6 is 10, LastID1 is 55 and LastFlag50 is 154. Reordering that group breaks this pattern.
// Jet allows 255 fields in a table, which bounds further growth.
const SuiteFieldList kSettingsLists[] = {
    {"共通設定D", -1, kSettingsT00Create},
    {"レジストリ", -1, kSettingsT01Create},
    {"レジストリ", 4, kSettingsT01At4},
    {"その他の設定", -1, kSettingsT02Create},
    {"メモ帳", -1, kSettingsT03Create},
    {"一括メモ", -1, kSettingsT04Create},
    {"DUVODB", -1, kSettingsT05Create},
    {"Sec-Group", -1, kSettingsT06Create},
    {"Sec-User", -1, kSettingsT07Create},
    {"Sec-User", 4, kSettingsT07At4},
    {"Sec-User", 9, kSettingsT07At9},
    {"Sec-GroFlag", -1, kSettingsT08Create},
    {"LOGDATA", -1, kSettingsT09Create},
    {nullptr, 0, nullptr},
};

} // namespace

// Gives callers the settings index as a pointer to its first row; they stop at the row with a null
// table name, since no count comes with it. The table name is repeated in each row of a table, so
// a misspelling in a later row compiles and simply names another table. The names are narrow
// literals whose bytes depend on the source and execution character sets, so saving the file in
// another encoding can change what 共通設定D or メモ帳 is called. Names with a hyphen, such as Sec-User,
// need square brackets in Jet SQL, where the hyphen would otherwise read as a minus sign.
const SuiteFieldList *SettingsTableLists()
{
    // The index and its lists have internal linkage, so this pointer is the only way other source
    // files reach them, and static storage keeps it valid for the whole run. Callers get const
    // rows and own nothing. Column types set limits that hold for whoever writes these tables:
    // VALUE in レジストリ is a dbInteger, 16 bits, so 32767 is its largest number, and text goes into
    // STRING, added at base 4 as position 5. The text columns of 255, such as Msg and Comment, are
    // already at the ceiling of a Jet text field and cannot be widened without changing type.
    return kSettingsLists;
}
