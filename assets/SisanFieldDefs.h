// SPDX-License-Identifier: GPL-3.0-or-later
// The asset field table: one row per field of CSisanData (the row number is
// the field number). Each row says how the record keeps the value (its kind
// and its columns in the asset tables) and how the record dialog shows it
// (kind of input, format, control id, column, page, design-unit geometry and
// texts). The record, its row format and the dialog all read this one table.
// Display-free: the dialog turns the rows into cells.
#pragma once

#include <array>

#include <QString>

enum SisanFieldKind : int {
    SFK_CAPTION = 0,     // text drawn by the dialog, no editor
    SFK_TEXT = 1,        // single-byte text edit
    SFK_KANJI = 2,       // text edit with reading capture
    SFK_NUMBER = 3,      // number edit
    SFK_AMOUNT = 4,      // amount edit
    SFK_AMOUNT_CELL = 5, // amount with a second amount above it
    SFK_ACCOUNT = 6,     // account code combo
    SFK_DATE = 7,        // date control
    SFK_DEPARTMENT = 8,  // department tree combo
    SFK_LIST = 9,        // drop-down list
    SFK_COLOR_LIST = 10, // drop-down list that shows a manual-input colour
    SFK_KIND_PICKER = 11,
    SFK_BUTTON = 12, // push button, check box or radio button
    SFK_BOX = 13,    // grey frame
    SFK_SEPARATOR = 14,
};

// How the record keeps a field's value.
enum class SisanValueKind : unsigned char {
    None,      // heading, button, separator, spacer or display-only value
    Text,
    Date,      // int yyyymmdd, -1 none
    Rate,      // int thousandths
    Amount,    // double
    TwoAmount, // double amount and its 陳腐化償却額 part
    TaxEval,   // double, 0.5 not entered
    Int,       // int: codes, counts, years, percent and per-mille shares
};

struct SisanFieldDef {
    int kind; // kind of input (SisanFieldKind)
    int format;
    int id;     // control id; fields are shown in ascending id order
    int column; // 0 left, 1 right, -1 never laid out
    int height;
    int labelX, labelW;
    int editorX, editorW;
    int unitX, unitW;
    const char *label;
    const char *mask; // kind 0: placeholder text; kind 12: button caption
    const char *unit;
    int style;
    int reserved;
    int tab; // 0 page "基本情報", 1 page "償却資産税"
    SisanValueKind value;
    // Stored columns (the number of the table column "dataNNN"), -1 none:
    // the value, the 陳腐化償却額 part of 63, 67 and 68, and the manual flag.
    // Fields showing another field's value (39, 66, 107) store nothing.
    short dataColumn, partColumn, flagColumn;
    // What a Null in the value column reads as. Columns from 1100 up came
    // with later versions of the row, so older rows hold Null there (and a
    // rate there is stored as its thousandths, not as the float of the
    // first rate columns).
    double nullValue;
};

constexpr int kSisanFieldCount = 139;
extern const SisanFieldDef g_SisanFieldDefs[kSisanFieldCount];

// The format word: q = format / 10000, r = format - 10000 q.
struct SisanFieldFormat {
    bool readOnly;  // r < 0
    bool computed;  // q == 1: recalculated, a typed value is marked manual
    bool labelBand; // r != 1: label drawn on the highlight band
    int width;      // |r| / 10
    int decimals;   // |r| % 10
};
SisanFieldFormat GetSisanFieldFormat(int field);

// Field numbers sorted by ascending control id (a stable exchange sort).
// With a lease category (10, 11) in simple input, 見積残存価額 (54) moves to
// the top of the right column.
void SortSisanFieldOrder(int order[kSisanFieldCount], int category, bool simpleMode);

// A rate text in thousandths: "0.083" → 83, "0.125" → 125, "" → 0; at most
// three digits after the point are kept.
int GetRate(const QString &text);

// The 定率法 kind named by a method text: "200…" → 200, anything else
// (including "旧…") → 250.
int GetTeiritsuSyubetu(const QString &methodText);
