// SPDX-License-Identifier: GPL-3.0-or-later
// Kana readings of names: the reading of a kanji text, half-width katakana
// to full width, and half-width katakana to the romaji of search keys.
#pragma once

#include <QString>

// The reading of the text in full-width katakana (漢字かな交じり → カタカナ),
// made from the KAKASI dictionary. Empty when no reading can be made (a
// character the dictionary does not know, or the dictionary is missing):
// the caller then leaves the reading field empty for the user to fill, and
// never receives the kanji back as a "reading".
QString GetReadingByIme(const QString &text);
// Half-width katakana and kana punctuation to full width, a following voiced
// or semi-voiced sound mark joined (ｶﾞ → ガ); everything else unchanged.
QString HalfKanaToFullWidth(const QString &text);
// ASCII letters lower-cased, half-width katakana replaced by romaji;
// characters no pair covers (ｰ, a lone ﾞ, full-width text) stay.
QString KanaToRomaji(const QString &text);
// Half-width kana as HalfKanaToFullWidth, ASCII and the space to full width.
QString ToFullWidthText(const QString &text);
