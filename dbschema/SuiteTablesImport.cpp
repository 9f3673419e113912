// SPDX-License-Identifier: GPL-3.0-or-later
// The single-blob tables of the suite's import and bank-link modules.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// TAI-ソース内初期値1
const DaoFieldDef kT00Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 仕訳取込-CAPICondList
const DaoFieldDef kT01Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 仕訳取込-CImportSiwakeData
const DaoFieldDef kT02Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 仕訳取込-CImportRegiData
const DaoFieldDef kT03Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 試算表取込-CImportSisanhyouData
const DaoFieldDef kT04Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 銀行同期-CBankDoukiData
const DaoFieldDef kT05Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 銀行・カード取込-CBankAccessData
const DaoFieldDef kT06Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 銀行・カード取込-CBankAccessSetting
const DaoFieldDef kT07Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 銀行・カード取込-CBankAccessLog
const DaoFieldDef kT08Create[] = {
    {"uid", dbLong, 1},
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeData
const DaoFieldDef kT09Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeCategory
const DaoFieldDef kT10Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeZKubun
const DaoFieldDef kT11Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeTying
const DaoFieldDef kT12Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeDataData
const DaoFieldDef kT13Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

const SuiteFieldList kLists[] = {
    {"TAI-ソース内初期値1", -1, kT00Create},
    {"仕訳取込-CAPICondList", -1, kT01Create},
    {"仕訳取込-CImportSiwakeData", -1, kT02Create},
    {"仕訳取込-CImportRegiData", -1, kT03Create},
    {"試算表取込-CImportSisanhyouData", -1, kT04Create},
    {"銀行同期-CBankDoukiData", -1, kT05Create},
    {"銀行・カード取込-CBankAccessData", -1, kT06Create},
    {"銀行・カード取込-CBankAccessSetting", -1, kT07Create},
    {"銀行・カード取込-CBankAccessLog", -1, kT08Create},
    {"FreeeData", -1, kT09Create},
    {"FreeeCategory", -1, kT10Create},
    {"FreeeZKubun", -1, kT11Create},
    {"FreeeTying", -1, kT12Create},
    {"FreeeDataData", -1, kT13Create},
    {nullptr, 0, nullptr},
};

} // namespace

const SuiteFieldList *ImportTableLists()
{
    return kLists;
}
