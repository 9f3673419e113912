// SPDX-License-Identifier: GPL-3.0-or-later
// CP932 (Windows Shift-JIS) text: the byte form of every stored or exported
// format that counts bytes. CP932, not plain SHIFT_JIS, so that 0x5C stays
// a backslash and half-width katakana round-trip.
#pragma once

#include <QByteArray>
#include <QString>

namespace sjis {

// Text to CP932 bytes; a character CP932 lacks becomes '?'.
QByteArray encode(const QString &text);
// CP932 bytes to text; stops at the first NUL when stopAtNul is set. A byte
// sequence that is no CP932 character becomes '?'.
QString decode(const QByteArray &bytes, bool stopAtNul = true);
// The text of a fixed byte field: at most maxLength bytes, up to the first NUL.
QString decode(const char *bytes, int maxLength);
// Length of the text in CP932 bytes.
int byteLength(const QString &text);
// True when every character of text has a CP932 form that reads back as
// the same character: none would become '?', and none would come back as
// another one (the JIS forms CP932 takes one way only, such as U+301C 〜,
// which reads back as U+FF5E ～, or ¥, which reads back as a backslash).
bool canEncode(const QString &text);
// The text with each character that CP932 holds only under another code
// point replaced by the CP932 character of the same look (〜 → ～, − → －,
// ‖ → ∥, — → ―, ¢ £ ¬ → ￠ ￡ ￢, ¥ → ￥, ‾ → ￣): what an input method
// outside Windows gives for them is kept as it will be stored.
QString toCp932Forms(const QString &text);
// The longest prefix of text that fits in maxBytes CP932 bytes, never
// cutting a two-byte character.
QString truncate(const QString &text, int maxBytes);
// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
bool isLeadByte(unsigned char b);
// Copies text into a fixed NUL-terminated field of width bytes (at most
// width - 1 text bytes, cut on a character boundary, the rest NUL).
void toFixedField(const QString &text, char *field, int width);

// Half-width katakana and ASCII to full width, and back. A half-width kana
// followed by its voiced or semi-voiced mark becomes one full-width kana
// (ｶﾞ → ガ), and a voiced full-width kana becomes kana and mark (ガ → ｶﾞ).
// The space becomes the ideographic space U+3000 and back. Characters with no
// counterpart (kanji, hiragana, ヰ, ヵ …) are kept as they are.
QString toFullWidth(const QString &text);
QString toHalfWidth(const QString &text);
// Only the half-width katakana and kana punctuation to full width (voiced
// marks combined, a lone mark becomes ゛ or ゜); ASCII and everything else
// are kept.
QString toFullWidthKana(const QString &text);

} // namespace sjis
