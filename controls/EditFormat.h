// SPDX-License-Identifier: GPL-3.0-or-later
// The EditFormat word of the formatted edit: bits 0-7 the kind, bit 8 the
// leading-zero flag of plain numbers. Stored forms are numbers without
// separators and dates packed into digits (yymmdd, yyyymmdd, yymm, yyyymm,
// mmdd); the display form is the edit's own.
#pragma once

#include <QString>

enum EditFormatKind : unsigned {
    EF_TEXT = 0,
    EF_KANJI = 1,
    EF_NUMBER = 2,
    EF_AMOUNT = 3,
    EF_ERA_YMD = 4,
    EF_YMD = 5,
    EF_ERA_YM = 6,
    EF_YM = 7,
    EF_MD = 8,
    EF_KATAKANA = 9,
};

constexpr unsigned EF_ZEROPAD = 0x100;

// Owner-supplied conversion replacing every built-in one: direction 1 turns a
// stored value into display text, direction 0 display text into a value.
using EditFormatProc = QString (*)(int direction, const QString &text);

// Keys that ApplyChar takes besides characters.
constexpr int EDIT_KEY_DELETE = -1;
constexpr int EDIT_KEY_BACK = -2;
