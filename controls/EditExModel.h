// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions and the typed entry of the formatted edit, kept apart from
// the widget so that the core can use them and tests need no display.
//
// Numbers and amounts are typed like on a desk calculator: digits enter from
// the right, the point switches to the decimals, and the text is formatted
// again after every key. Dates are typed field by field (year, month, day)
// with automatic advance. Nothing here throws; text that cannot be read
// converts as 0, as the C library's atof/atol do.
#pragma once

#include <QString>

#include "controls/EditFormat.h"

class CEditExModel
{
public:
    // The display text with its selection (character positions).
    struct Edit {
        QString text;
        int selStart = 0;
        int selEnd = 0;
    };

    // Stores the format word, width and decimals; clears the conversion
    // callback and the decimal entry state.
    void SetFormat(unsigned nFormat, int nWidth, int nDecimals);

    unsigned Format() const { return m_nFormat; }
    unsigned Kind() const { return m_nKind; }
    int Width() const { return m_nWidth; }
    int Decimals() const { return m_nDecimals; }
    bool IsNumberKind() const { return m_nKind == EF_NUMBER || m_nKind == EF_AMOUNT; }
    bool IsDateKind() const { return m_nKind >= EF_ERA_YMD && m_nKind <= EF_MD; }
    bool IsTextKind() const { return !IsNumberKind() && !IsDateKind(); }
    // The character limit SetFormat gives the edit (0 = none).
    int TextLimit() const;

    // Stored value to display text (SetValue) and back (TextToValue).
    QString ValueToText(const QString &value) const;
    QString TextToValue(const QString &text) const;
    // Display text of an amount with thousands separators.
    QString FormatAmount(const QString &text, int nDecimals) const;
    // The kind's number format applied to a value ("%.0f" or d decimals).
    QString FormatNumber(double v) const;
    // The format that shows a stored plain number (with leading zeros for
    // EF_ZEROPAD).
    QString FormatValueNumber(double v) const;
    // A stored value cut to the width in CP932 bytes where the width limits
    // the value (width > 0 and no decimals); never splits a character.
    QString CutToWidth(const QString &value) const;
    bool NeedsCut(const QString &value) const;
    // Whether the current stored value differs from the baseline.
    bool DiffersFromBaseline(const QString &value, const QString &baseline) const;

    // Text put into a number edit at once (a paste, a drop), between the
    // stored value's parts before and after the selection, read as typing
    // the same characters could give it: digits (full-width ones as digits),
    // the thousands separators where they group the integer digits, a point
    // only where the edit has decimals and a sign in front, both unless
    // digitsOnly (a part typed as digits alone),
    // no more integer digits than the width (the sign counts, as typed) and
    // no more decimals than the edit has. Surrounding spaces are no part of
    // it. Returns the stored value, or a null string when the text is
    // refused; no C-library reading (no exponent, hex, inf or nan).
    QString PastedNumberValue(const QString &before, const QString &text, const QString &after,
                              bool digitsOnly) const;

    // Whether a typed character is a key of this number or date edit (any
    // other is passed over): digits; in a number also, unless digitsOnly,
    // the sign, the hundreds key '"' and a point where there are decimals.
    bool TakesTypedKey(char16_t u, bool digitsOnly) const;

    // Text put into a digit string (m_nInputMode 2) at once, read by typing
    // its characters into `in` through ApplyChar, so that it gives what
    // typing the same keys gives: the display text, or a null string when
    // the text is refused (a character no key of the edit types, the
    // hundreds key, separators other than those grouping the digits, or a
    // digit typing would put in place of the last one at the width).
    // Full-width characters count as their half-width keys.
    QString PastedDigitString(const Edit &in, const QString &text, bool digitsOnly) const;

    // Applies one key (a character, EDIT_KEY_DELETE or EDIT_KEY_BACK) to a
    // number or date edit; text kinds are returned unchanged.
    Edit ApplyChar(int ch, const Edit &in);

    // Date layout: field count, first field's width W and field positions.
    int FieldCount() const;
    int FieldWidth() const;
    int FieldStart(int field) const;
    int FieldLength(int field) const { return field == 0 ? FieldWidth() : 2; }
    // The field a selection position falls in for a click, -1 for none.
    int FieldAt(int pos) const;

    // Entry state, reset by focus gain and field choice.
    int m_nDecimalPos = 0;
    int m_nDateField = 0;
    int m_nFieldDigits = 0;
    // Owner flags.
    bool m_bBlankZero = false;
    int m_nInputMode = 0;
    EditFormatProc m_pfnFormat = nullptr;

private:
    Edit ApplyNumberChar(int ch, const Edit &in);
    Edit ApplyDateChar(int ch, const Edit &in);
    QString DateText(long a, long b, long c) const;
    QString ZeroDateText() const;
    int MonthField() const { return m_nKind == EF_MD ? 0 : 1; }
    int DayField() const;
    // The last day a day field may hold for the year and month typed.
    int LastDayOfMonth(long year, long month) const;

    unsigned m_nFormat = 0;
    unsigned m_nKind = EF_TEXT;
    int m_nWidth = 80;
    int m_nDecimals = 0;
};
