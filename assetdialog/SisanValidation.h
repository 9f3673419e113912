// SPDX-License-Identifier: GPL-3.0-or-later
// The checks an asset must pass before the dialog registers it: a snapshot
// of every field cell, and one chain of checks over the snapshot that stops
// at the first failure with its message and the field to focus. Display-
// free: the dialog fills the snapshot from its cells, tests fill it from a
// work record or by hand.
#pragma once

#include <array>

#include <QString>

#include "assets/SisanFieldDefs.h"

class CSisanData;
class CSisanDataList;
class CSisanWorkRecord;
struct SisanFieldStates;

// One field cell as the checks read it. Every member starts empty or 0,
// listIndex at -1.
struct SisanCellValue {
    QString text;  // the cell's text; of an amount cell its second amount
    QString text2; // an amount cell's main amount
    // Number fields: the text as an integer (the shares 99-102 in tenths);
    // amount cell: the second amount; account picker: its current index;
    // date: yyyymmdd when the date is valid, else -1.
    int intValue = 0;
    int intValue2 = 0; // amount cell: the main amount; account picker: its entry count
    double doubleValue = 0;
    double doubleValue2 = 0;
    int listIndex = -1; // lists and pickers: the selected row, -1 none
    // Lists: the selected row's item data, 0 when none (the account code,
    // the method, a municipality's code); kind picker: the kind code.
    int itemData = 0;
    bool shown = false; // laid out and visible
};

using SisanCellSnapshot = std::array<SisanCellValue, kSisanFieldCount>;

// What the checks read besides the cells.
struct SisanValidationContext {
    const CSisanDataList *list = nullptr; // the register being edited
    const CSisanData *current = nullptr;  // the asset open in the dialog
    int fiscalStart = 0;
    int fiscalEnd = 0;
    bool sole = false;
    int periodMonths = 12; // Kaikeikikan of the basic settings
    int category = -1;     // GetFormulaCategory of the dialog's record
    bool guarantee = false; // the revised rate applies (UsesKaiteiRate)
    int teiritsuKind = 0;       // the record's 定率法 kind (250 or 200), 0 not known
    int teiritsu200Start = 20120401; // CBaseSettingData::GetTeiritsu200StartDate
    // 申告市町村 (114) has a row above the first selected that carries a
    // municipality: the tax page is checked.
    bool municipalityChosen = false;
    bool municipalityOutputsKana = false; // its return lists names in kana
};

// The context of the open company (period, entity kind, basic settings)
// and of the work record's method; the municipality members stay unset for
// the dialog to fill from its lists.
SisanValidationContext MakeValidationContext(const CSisanWorkRecord &work, const CSisanDataList *list,
                                             const CSisanData *current);

// Reads one field of a work record as its cell holds it; the list rows are
// those of the stored codes (-1 the empty first row of the tax page's
// lists, no selection elsewhere).
void ReadCellValue(const CSisanWorkRecord &work, int field, SisanCellValue *out, bool decimalShares);
// Every field of a work record, shown as the states say.
SisanCellSnapshot ReadCellValues(const CSisanWorkRecord &work, const SisanFieldStates &states);

// Runs the checks. Returns the message (empty when the record passes);
// *field gets the field that failed; *taxPromptFlag is set to 0 when the
// record passes but its kind usually needs no depreciable-asset tax return,
// and left as the caller set it otherwise.
QString ValidateRecord(const SisanCellSnapshot &cells, const SisanValidationContext &ctx, int *field,
                       int *taxPromptFlag);

// An entry that holds no sign: every amount, count, share and rate edit of
// the field table the user can type into. Of the amounts only 除売却損益
// and 期末償却累計額 may be negative, and both are computed, never typed.
bool IsSignlessEntry(int field);
// Text of such an entry that reads as a negative number ("-" in front).
bool ReadsNegative(const QString &text);

// A kind code that usually falls outside the depreciable-asset tax.
bool IsKindOutsideAssetTax(int kindCode);
