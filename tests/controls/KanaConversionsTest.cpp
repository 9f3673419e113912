// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImmLib.h"
#include "controls/KanaConversions.h"

#include <gtest/gtest.h>

// Compares three kana conversions with exact expected strings: half-width kana to romaji,
// half-width to full-width kana, and a kanji name to its reading. In the romaji table a small ｯ
// doubles the consonant after it, so ｶﾞｯｺｳ gives gakkou, while characters without a romaji form,
// such as 漢, pass through.
TEST(KanaConversions, KanaToRomajiPairs)
{
    struct Case {
        const char *kana;
        const char *romaji;
    } cases[] = {
        {"ｷｬｯﾁｬｰ", "kyattyaｰ"}, {"ｼﾝﾌﾞﾝ", "sinnbunn"},
        {"ABC", "abc"},         {"ﾐｭｰｼﾞｯｸ", "myuｰjikku"},
        {"ｯｷﾞｬ", "ggya"},       {"ﾁｽﾞ", "chizu"},
        {"ﾂﾌﾞ", "tsubu"},       {"ｶﾞｯｺｳ", "gakkou"},
        {"ｳﾞｧ", "vula"},        {"ﾍﾟﾝ", "penn"},
        {"ｦﾝ", "wonn"},         {"ﾞ", "ﾞ"},
        {"Aｱ漢", "aa漢"},       {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kana);
        EXPECT_EQ(KanaToRomaji(QString::fromUtf8(c.kana)), QString::fromUtf8(c.romaji));
    }
}

// A voicing mark merges with the kana before it only where a combined character exists: ｶﾞ becomes
// ガ, but ｱﾞ stays two characters, ア゛.
TEST(KanaConversions, HalfWidthKanaToFullWidth)
{
    struct Case {
        const char *half;
        const char *full;
    } cases[] = {
        {"ｶﾞｽA", "ガスA"},    {"ﾞ", "゛"},     {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},  {"ｳﾞ", "ヴ"},
        {"ｱﾞ", "ア゛"},       {"ｿﾞｳ", "ゾウ"}, {"｢ｷｬｯﾁｰ｣", "「キャッチー」"}, {"漢字ｶﾅ", "漢字カナ"},
        {"ﾂﾞﾃﾞﾄﾞ", "ヅデド"}, {"ﾏﾟ", "マ゜"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.half);
        EXPECT_EQ(HalfKanaToFullWidth(QString::fromUtf8(c.half)), QString::fromUtf8(c.full));
    }
    CImmLib imm;
    // Here Latin letters, digits and the space are widened too, while HalfKanaToFullWidth leaves
    // the A as it is.
    EXPECT_EQ(imm.ToFullWidth(QString::fromUtf8("ｶﾞｽA 1")), QString::fromUtf8("ガスＡ　１"));
    EXPECT_EQ(imm.ToFullWidth(QString()), QString());
}

TEST(KanaConversions, ReadingOfKanjiName)
{
    EXPECT_EQ(GetReadingByIme(QString::fromUtf8("減価償却")), QString::fromUtf8("ゲンカショウキャク"));
    // The reading comes back in full-width katakana, even when the input is hiragana.
    EXPECT_EQ(GetReadingByIme(QString::fromUtf8("たてもの")), QString::fromUtf8("タテモノ"));
    // A character with no reading gives an empty reading, never the input.
    EXPECT_EQ(GetReadingByIme(QString::fromUtf8("𠮷")), QString());
    EXPECT_EQ(GetReadingByIme(QString()), QString());
}
