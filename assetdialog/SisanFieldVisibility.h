// SPDX-License-Identifier: GPL-3.0-or-later
// Which asset fields the dialog shows and enables: the two visibility tables
// (corporation, sole proprietor) by formula category, disposal kind and
// capital expenditure, and the states that follow the record's situation
// rather than the tables. Display-free: the dialog applies the states to its
// cells.
#pragma once

#include <array>

#include "assets/SisanFieldDefs.h"

class CSisanData;

// Columns of the visibility tables: 0-16 formula categories, 17-20 the
// disposal kinds (除却, 売却, 移動/有姿除却, その他), 21 capital expenditure.
constexpr int kSisanVisibilityColumns = 22;
constexpr int kVisibleDetailed = 1;
constexpr int kVisibleSimple = 2;

// The table value of a field: bit 1 shown in detailed input, bit 2 in simple.
int GetSisanFieldVisibility(bool sole, int field, int column);

// The formula category of a record's method (0-16), -1 without a method.
int GetFormulaCategory(const CSisanData &record);

// What the shown and enabled states depend on, as the dialog reads it from
// its cells.
struct SisanLayoutInputs {
    int category = -1; // GetFormulaCategory; -1 none
    int method = -1;   // field 13
    int oldRuleClass = 0;
    bool sole = false;
    bool simpleMode = false;
    int disposalKind = 0;           // from field 36's caption, 0 none
    bool capitalExpenditure = false; // field 48's caption is not empty
    int acquired = -1;              // field 4, -1 when not valid
    int fiscalStart = 0;
    int fiscalEnd = 0;
    int periodMonths = 12;
    bool usedAsset = false; // field 14 ticked
    int assetKind = -1;     // field 10's code, -1 none
    bool municipalitySelected = false;       // field 114 has an entry selected
    bool returnMunicipalityHasFurigana = false; // the 114 entry's ninth value is 1
    bool movedMunicipalityHasFurigana = false;  // a 129 entry with ninth value 1 is selected
    int movedDate = -1;                      // field 128
    bool originalAssetInList = false;        // field 37's code names an asset of the register
};

struct SisanFieldStates {
    std::array<bool, kSisanFieldCount> shown{};
    std::array<bool, kSisanFieldCount> enabled{};
};

SisanFieldStates ComputeSisanFieldStates(const SisanLayoutInputs &in);

// The fields in the dialog's order for a category and input mode (the
// order SortSisanFieldOrder gives), sorted once: the dialog lays itself out
// after every change.
const std::array<int, kSisanFieldCount> &SisanFieldOrder(int category, bool simpleMode);
