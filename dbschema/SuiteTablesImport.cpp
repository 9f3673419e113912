// SPDX-License-Identifier: GPL-3.0-or-later
// The single-blob tables of the suite's import and bank-link modules.
// Each table: its creation list, then the groups added over the releases
// with their ordinal base (a group at base b continues at position b + 1).
#include "dbschema/SuiteFieldLists.h"

namespace {

// TAI-ソース内初期値1
const DaoFieldDef kImportT00Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 仕訳取込-CAPICondList
const DaoFieldDef kImportT01Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 仕訳取込-CImportSiwakeData
const DaoFieldDef kImportT02Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 仕訳取込-CImportRegiData
const DaoFieldDef kImportT03Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 試算表取込-CImportSisanhyouData
const DaoFieldDef kImportT04Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 銀行同期-CBankDoukiData
const DaoFieldDef kImportT05Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 銀行・カード取込-CBankAccessData
const DaoFieldDef kImportT06Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 銀行・カード取込-CBankAccessSetting
const DaoFieldDef kImportT07Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// 銀行・カード取込-CBankAccessLog
const DaoFieldDef kImportT08Create[] = {
    {"uid", dbLong, 1},
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeData
const DaoFieldDef kImportT09Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeCategory
const DaoFieldDef kImportT10Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeZKubun
const DaoFieldDef kImportT11Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeTying
const DaoFieldDef kImportT12Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

// FreeeDataData
const DaoFieldDef kImportT13Create[] = {
    {"data", dbLongBinary, 1},
    {"", 0, 0},
};

const SuiteFieldList kImportLists[] = {
    {"TAI-ソース内初期値1", -1, kImportT00Create},
    {"仕訳取込-CAPICondList", -1, kImportT01Create},
    {"仕訳取込-CImportSiwakeData", -1, kImportT02Create},
    {"仕訳取込-CImportRegiData", -1, kImportT03Create},
    {"試算表取込-CImportSisanhyouData", -1, kImportT04Create},
    {"銀行同期-CBankDoukiData", -1, kImportT05Create},
    {"銀行・カード取込-CBankAccessData", -1, kImportT06Create},
    {"銀行・カード取込-CBankAccessSetting", -1, kImportT07Create},
    {"銀行・カード取込-CBankAccessLog", -1, kImportT08Create},
    {"FreeeData", -1, kImportT09Create},
    {"FreeeCategory", -1, kImportT10Create},
    {"FreeeZKubun", -1, kImportT11Create},
    {"FreeeTying", -1, kImportT12Create},
    {"FreeeDataData", -1, kImportT13Create},
    {nullptr, 0, nullptr},
};

} // namespace

const SuiteFieldList *ImportTableLists()
{
    return kImportLists;
}
