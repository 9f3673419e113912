// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "platform/sjis/Sjis.h"

namespace {

// Takes ints because a braced value such as 0x8C does not fit a signed char and would be rejected
// as narrowing; the cast is done per byte instead.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

} // namespace

// Every row is checked in both directions, so the table can only hold characters that read back as
// themselves. U+301C encodes to the same 0x81 0x60 as U+FF5E and would fail the decode half, which
// is why it has its own test.
TEST(Sjis, EncodesAndDecodesCp932Characters)
{
    struct Case {
        const char *name;
        QString text;
        QByteArray cp932;
    };
    const Case cases[] = {
        {"backslash stays 0x5C", QStringLiteral("C:\\data"), QByteArray("C:\\data")},
        {"tilde stays 0x7E", QStringLiteral("a~b"), QByteArray("a~b")},
        {"half-width kana are single bytes", QStringLiteral("ｺｰﾄﾞ"), bytes({0xBA, 0xB0, 0xC4, 0xDE})},
        {"kanji", QStringLiteral("減価償却"), bytes({0x8C, 0xB8, 0x89, 0xBF, 0x8F, 0x9E, 0x8B, 0x70})},
        {"NEC special: circled one", QStringLiteral("①"), bytes({0x87, 0x40})},
        {"NEC special: company mark", QStringLiteral("㈱"), bytes({0x87, 0x8A})},
        {"fullwidth tilde U+FF5E", QStringLiteral("～"), bytes({0x81, 0x60})},
        {"IBM extension: small roman one", QStringLiteral("ⅰ"), bytes({0xFA, 0x40})},
        {"not sign U+FFE2", QStringLiteral("￢"), bytes({0x81, 0xCA})},
        {"full-width minus U+FF0D", QStringLiteral("－"), bytes({0x81, 0x7C})},
        {"empty", QString(), QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sjis::encode(c.text), c.cp932);
        EXPECT_EQ(sjis::decode(c.cp932), c.text);
        // The length is in encoded bytes, not characters: four half-width kana count 4, four kanji
        // count 8.
        EXPECT_EQ(sjis::byteLength(c.text), c.cp932.size());
    }
}

TEST(Sjis, WaveDashEncodesLikeTheFullwidthTilde)
{
    // Text pasted from other systems carries U+301C; it must still be stored.
    EXPECT_EQ(sjis::encode(QStringLiteral("〜")), bytes({0x81, 0x60}));
}

// Every character CP932 takes one way only (it reads back as another) is
// no character a stored text can hold as typed; each has a CP932
// character of the same look that reads back as itself.
TEST(Sjis, AJisFormIsNotCarriedButItsCp932FormIs)
{
    // Left is the character that CP932 only takes one way, right is the one of the same look that
    // survives encoding and decoding.
    const struct {
        char16_t jis, cp932;
    } forms[] = {{u'〜', u'～'}, {u'−', u'－'}, {u'‖', u'∥'}, {u'—', u'―'}, {u'¢', u'￠'},
                 {u'£', u'￡'}, {u'¬', u'￢'}, {u'¥', u'￥'}, {u'‾', u'￣'}};
    for (const auto &f : forms) {
        const QString jis(QChar(f.jis)), kept(QChar(f.cp932));
        SCOPED_TRACE(jis.toStdString());
        // The leading letter is encodable, so a single character that is not must be enough to
        // refuse the whole text.
        EXPECT_FALSE(sjis::canEncode(QStringLiteral("a") + jis));
        // Letters on both sides show that the replacement leaves its neighbours alone.
        EXPECT_EQ(sjis::toCp932Forms(QStringLiteral("a") + jis + u'b'), QStringLiteral("a") + kept + u'b');
        EXPECT_TRUE(sjis::canEncode(kept));
        EXPECT_EQ(sjis::decode(sjis::encode(kept)), kept);
    }
    // The typed question mark matters here: it is also the substitute for unencodable characters,
    // and must not be mistaken for one.
    EXPECT_TRUE(sjis::canEncode(QStringLiteral("ｶﾞ漢字~\\?")));
    EXPECT_FALSE(sjis::canEncode(QStringLiteral("𠮷")));
}

TEST(Sjis, UnencodableCharactersBecomeQuestionMarks)
{
    // The emoji is a surrogate pair, two QChars, yet gives one question mark: five QChars in, four
    // bytes out.
    EXPECT_EQ(sjis::encode(QStringLiteral("a😀b한")), QByteArray("a?b?"));
    EXPECT_EQ(sjis::byteLength(QStringLiteral("😀")), 1);
}

TEST(Sjis, DecodeStopsAtNulAndReplacesInvalidBytes)
{
    // The explicit length of 5 puts the NUL and the letters behind it into the array; without it
    // the literal would end at "ab".
    EXPECT_EQ(sjis::decode(QByteArray("ab\0cd", 5)), QStringLiteral("ab"));
    // With false as the second argument the NUL is an ordinary character and decoding runs to the
    // end.
    EXPECT_EQ(sjis::decode(QByteArray("ab\0cd", 5), false), QString::fromUtf8("ab\0cd", 5));
    // A lead byte at the very end, and a byte that is no CP932 character.
    EXPECT_EQ(sjis::decode(bytes({0x41, 0x82})), QStringLiteral("A?"));
    // Only the bad byte is replaced; decoding resumes at the very next one, so the A is not
    // swallowed as a trail byte.
    EXPECT_EQ(sjis::decode(bytes({0x80, 0x41})), QStringLiteral("?A"));
    // The bytes after the NUL stand for leftovers in a fixed-width record and must not show up in
    // the text.
    const char field[6] = {'X', 'Y', 'Z', 0, 'Q', 'Q'};
    EXPECT_EQ(sjis::decode(field, 6), QStringLiteral("XYZ"));
    const char full[3] = {'a', 'b', 'c'}; // no NUL within the width
    EXPECT_EQ(sjis::decode(full, 3), QStringLiteral("abc"));
}

TEST(Sjis, TruncateNeverSplitsATwoByteCharacter)
{
    struct Case {
        const char *name;
        QString text;
        // Counted in CP932 bytes. For "ab漢字" the running sizes are 1, 2, 4, 6, so a limit of 3
        // gives "ab" and leaves one byte unused, while 4 takes the first kanji too.
        int maxBytes;
        QString expected;
    };
    const Case cases[] = {
        {"cut falls inside a kanji", QStringLiteral("ab漢字"), 3, QStringLiteral("ab")},
        {"cut right after a kanji", QStringLiteral("ab漢字"), 4, QStringLiteral("ab漢")},
        {"half-width kana count one byte", QStringLiteral("ｱｲｳｴｵ"), 3, QStringLiteral("ｱｲｳ")},
        {"fits exactly", QStringLiteral("漢字"), 4, QStringLiteral("漢字")},
        {"zero bytes", QStringLiteral("abc"), 0, QString()},
        {"negative width", QStringLiteral("abc"), -1, QString()},
        {"surrogate pair is one character", QStringLiteral("a😀b"), 2, QStringLiteral("a😀")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sjis::truncate(c.text, c.maxBytes), c.expected);
    }
}

TEST(Sjis, FixedFieldIsNulTerminatedAndCutOnABoundary)
{
    char field[8];
    // The filler makes untouched bytes visible, so missing padding shows up as an x.
    std::memset(field, 'x', sizeof field);
    // The four kanji take 8 bytes and would fill the field exactly, leaving no room for the
    // terminator, so the last one has to go.
    sjis::toFixedField(QStringLiteral("株式会社"), field, 8);
    // Seven text bytes at most: three kanji (6 bytes), then NULs.
    EXPECT_EQ(QByteArray(field, 8), sjis::encode(QStringLiteral("株式会")) + QByteArray(2, '\0'));
    EXPECT_EQ(sjis::decode(field, 8), QStringLiteral("株式会"));

    // Filled again because the call before left NULs at the end, which would pass for padding.
    std::memset(field, 'x', sizeof field);
    sjis::toFixedField(QStringLiteral("ab"), field, 8);
    EXPECT_EQ(QByteArray(field, 8), QByteArray("ab\0\0\0\0\0\0", 8));

    std::memset(field, 'x', sizeof field);
    // A width of 1 has room for the terminator alone; the x behind it proves that nothing is
    // written past the width.
    sjis::toFixedField(QStringLiteral("abc"), field, 1);
    EXPECT_EQ(field[0], '\0');
    EXPECT_EQ(field[1], 'x');
}

TEST(Sjis, LeadBytes)
{
    // The counter is an int, since a uchar would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // The gap between the two ranges includes 0xA1 to 0xDF, the single-byte half-width kana,
        // which must not be taken for the start of a pair.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(sjis::isLeadByte(uchar(b)), lead);
    }
}

TEST(Sjis, HalfWidthKanaRoundTripThroughBytesAndFullWidth)
{
    QString all;
    // U+FF61 to U+FF9F are 63 characters, as many as the bytes 0xA1 to 0xDF that the ends are
    // checked against below.
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c)
        all.append(QChar(c));
    const QByteArray encoded = sjis::encode(all);
    // One byte per character; a mismatch ends the test before the first and last bytes are read.
    ASSERT_EQ(encoded.size(), all.size());
    EXPECT_EQ(uchar(encoded.front()), 0xA1);
    EXPECT_EQ(uchar(encoded.back()), 0xDF);
    EXPECT_EQ(sjis::decode(encoded), all);
    // Without voiced marks every half-width kana has its own full-width form.
    const QString plain = all.left(0xFF9E - 0xFF61);
    // The cut keeps the first 61 characters, dropping the two marks U+FF9E and U+FF9F at the end
    // of the range.
    EXPECT_EQ(sjis::toHalfWidth(sjis::toFullWidth(plain)), plain);
}

TEST(Sjis, WidthConversions)
{
    struct Case {
        const char *name;
        QString half;
        QString full;
    };
    const Case cases[] = {
        {"voiced kana combine", QStringLiteral("ｶﾞｽ"), QStringLiteral("ガス")},
        {"semi-voiced kana combine", QStringLiteral("ﾊﾟﾝﾌﾟ"), QStringLiteral("パンプ")},
        {"voiced tsu and to", QStringLiteral("ﾂﾞﾄﾞ"), QStringLiteral("ヅド")},
        {"vu", QStringLiteral("ｳﾞｧ"), QStringLiteral("ヴァ")},
        {"small kana and long vowel", QStringLiteral("ｷｬｯﾁｬｰ"), QStringLiteral("キャッチャー")},
        {"kana punctuation", QStringLiteral("｢ｱ｣､｡･"), QStringLiteral("「ア」、。・")},
        {"ASCII letters, digits, symbols", QStringLiteral("Ab1!~"), QStringLiteral("Ａｂ１！～")},
        {"space becomes the ideographic space", QStringLiteral("A B"), QStringLiteral("Ａ\u3000Ｂ")},
        {"backslash", QStringLiteral("\\"), QStringLiteral("＼")},
    };
    // Each pair must convert both ways even where the lengths differ: "ｶﾞｽ" is three characters
    // and "ガス" two, so widening joins the mark to its kana and narrowing splits it off again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sjis::toFullWidth(c.half), c.full);
        EXPECT_EQ(sjis::toHalfWidth(c.full), c.half);
    }
}

// These cases stand apart from the table above because some cannot be reversed: the full-width yen
// sign narrows to a backslash, and a backslash widens to "＼".
TEST(Sjis, WidthConversionsKeepWhatHasNoCounterpart)
{
    // A mark after a kana that cannot take it stays a separate mark.
    EXPECT_EQ(sjis::toFullWidth(QStringLiteral("ｱﾞﾏﾟ")), QStringLiteral("ア゛マ゜"));
    // A mark at the start of the text has no kana before it to join.
    EXPECT_EQ(sjis::toFullWidth(QStringLiteral("ﾞ")), QStringLiteral("゛"));
    // Kanji, hiragana and katakana without a half-width form are kept.
    EXPECT_EQ(sjis::toHalfWidth(QStringLiteral("減価ひらがなヰヵ")), QStringLiteral("減価ひらがなヰヵ"));
    EXPECT_EQ(sjis::toFullWidth(QStringLiteral("減価ひらがな")), QStringLiteral("減価ひらがな"));
    // Yen sign and typographic quotes narrow to the single-byte characters.
    EXPECT_EQ(sjis::toHalfWidth(QStringLiteral("￥’”")), QStringLiteral("\\'\""));
    EXPECT_EQ(sjis::toHalfWidth(QString()), QString());
}

TEST(Sjis, KanaOnlyWideningKeepsAscii)
{
    // The kana and its mark still combine into one character, while the letter, the space and the
    // digit keep their single-byte forms, unlike with toFullWidth.
    EXPECT_EQ(sjis::toFullWidthKana(QStringLiteral("ｶﾞｽA 1")), QStringLiteral("ガスA 1"));
    EXPECT_EQ(sjis::toFullWidthKana(QStringLiteral("ﾞ")), QStringLiteral("゛"));
    EXPECT_EQ(sjis::toFullWidthKana(QStringLiteral("漢ｶ")), QStringLiteral("漢カ"));
}
