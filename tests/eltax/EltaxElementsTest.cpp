// SPDX-License-Identifier: GPL-3.0-or-later
// The value rules of the element writers: each type code with valid,
// empty, too long and ill-formed input, the era dates and the time stamp.
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "EltaxTestSupport.h"
#include "eltax/EltaxElements.h"
#include "eltax/EltaxXmlDocument.h"
#include "support/TestSupport.h"

namespace
{

// Feeds single values to the element writers and compares the written text, the date parts and the
// messages with tables. WriteText and WriteNumber each build a new document and a new error list,
// call one writer and copy the outcome into a Written, because the element belongs to a document
// that ends with the helper. A case therefore sees its own messages and no others. The later tests
// call the time stamp and idref writers and the character functions directly.
struct Written {
    QString text;
    bool hasText = false;
    QStringList children; // "name=text" of date parts
    QStringList errors;
};

// 項目 is passed as the name of the item, and each message starts with it. That is why the tables
// below need only the part after it.
Written WriteText(const QString &value, const QString &code)
{
    CEltaxXmlDocument doc;
    EltaxErrors errors;
    CImmLib kana;
    CEltaxXmlElement *e = AddEltaxTextElement(doc, errors, doc.CreateRoot(), false, QStringLiteral("E"),
                                              QStringLiteral("項目"), value, code, &kana);
    return {e->text, e->hasText, {}, errors};
}

// Plain numbers come back in text. Date codes leave text empty and make child elements instead,
// which are listed in document order; a part without a value shows as "gen:era=" with nothing
// after it.
Written WriteNumber(int value, const QString &code)
{
    CEltaxXmlDocument doc;
    EltaxErrors errors;
    CEltaxXmlElement *e = AddEltaxNumericElement(doc, errors, doc.CreateRoot(), false, QStringLiteral("E"),
                                                 QStringLiteral("項目"), value, code);
    Written w{e->text, e->hasText, {}, errors};
    for (const auto &c : e->children)
        w.children << c->name + QLatin1Char('=') + c->text;
    return w;
}

struct TextCase {
    const char *name;
    QString code;
    QString value;
    QString text;  // written text (empty: none)
    QString error; // suffix after the source text (empty: none)
};

TEST(EltaxElements, TextRulesByTypeCode)
{
    // For codes with an upper limit, such as the 3 in 全3, which counts characters.
    const QString tooLong = QStringLiteral(":文字数が多すぎます");
    // For codes that want an exact length: zipcode takes seven characters, so 060-0001 with its
    // hyphen is eight and fails.
    const QString wrongLength = QStringLiteral(":文字数が不正です");
    // The width check comes first and gives this message, which names no character. What passes it
    // can still fail the check of single characters, which quotes the one it found. So in
    // full-width text a tab ends here, while a line break, which IsFullWidthText accepts, is
    // quoted; in 半5 the letters ＡＢ end here and ｱ is quoted.
    const QString badChar = QStringLiteral(":適切ではない文字が使われています");
    // An empty value is accepted before the code is looked up, so even 特0 gives no message. After
    // an error the text is normally left out, but syoyuusya is both written and reported. For
    // kingaku, blanks and commas are removed first: "  1,234,567 " becomes 1234567, and "0,"
    // counts as 0, which writes nothing. The 全 codes convert before they check, so half-width kana
    // and ASCII pass.
    const TextCase cases[] = {
        {"empty value of any type", QStringLiteral("zipcode"), QString(), QString(), QString()},
        {"empty with an unknown code", QStringLiteral("特0"), QString(), QString(), QString()},
        {"owner code", QStringLiteral("syoyuusya"), QStringLiteral("AB-12"), QStringLiteral("AB-12"),
         QString()},
        {"owner code with _ written and reported", QStringLiteral("syoyuusya"), QStringLiteral("ab_12"),
         QStringLiteral("ab_12"), badChar},
        {"owner code of 21 bytes written and reported", QStringLiteral("syoyuusya"), QString(21, u'1'),
         QString(21, u'1'), tooLong},
        {"kingaku with commas and blanks", QStringLiteral("kingaku"), QStringLiteral("  1,234,567 "),
         QStringLiteral("1234567"), QString()},
        {"kingaku 0", QStringLiteral("kingaku"), QStringLiteral("0"), QString(), QString()},
        {"kingaku 0 and a comma", QStringLiteral("kingaku"), QStringLiteral("0,"), QString(), QString()},
        {"kingaku 0 in blanks", QStringLiteral("kingaku"), QStringLiteral(" 0 "), QString(), QString()},
        {"kingaku negative", QStringLiteral("kingaku"), QStringLiteral("-500"), QStringLiteral("-500"),
         QString()},
        {"kingaku of 15 digits", QStringLiteral("kingaku"), QString(15, u'9'), QString(), tooLong},
        {"kingaku with a letter", QStringLiteral("kingaku"), QStringLiteral("12a"), QString(), badChar},
        {"zipcode with hyphen", QStringLiteral("zipcode"), QStringLiteral("060-0001"), QString(),
         wrongLength},
        {"zipcode of seven digits", QStringLiteral("zipcode"), QStringLiteral("0600001"),
         QStringLiteral("0600001"), QString()},
        {"kubun1 of two digits", QStringLiteral("kubun1"), QStringLiteral("12"), QString(), wrongLength},
        {"kubun2", QStringLiteral("kubun2"), QStringLiteral("12"), QStringLiteral("12"), QString()},
        {"telephone", QStringLiteral("tel-number"), QStringLiteral("(011)222-3333"),
         QStringLiteral("(011)222-3333"), QString()},
        {"telephone with a blank", QStringLiteral("tel-number"), QStringLiteral("011 222"), QString(),
         badChar},
        {"full width from half-width kana", QStringLiteral("全10"), QStringLiteral("ｶﾞｯｺｳ"),
         QStringLiteral("ガッコウ"), QString()},
        {"full width from ASCII", QStringLiteral("全10"), QStringLiteral("A&<1>"),
         QStringLiteral("Ａ＆＜１＞"), QString()},
        {"全3 with four characters", QStringLiteral("全3"), QStringLiteral("あいうえ"), QString(), tooLong},
        {"full width with a line break", QStringLiteral("全10"), QStringLiteral("あ\nい"), QString(),
         QStringLiteral(":使用できない文字 '\n' が使われています")},
        {"full width with a tab", QStringLiteral("全10"), QStringLiteral("あ\tい"), QString(), badChar},
        {"vendor circled digit", QStringLiteral("name"), QStringLiteral("株式会社①"), QString(),
         QStringLiteral(":使用できない文字 '①' が使われています")},
        {"large circle", QStringLiteral("全5"), QStringLiteral("◯"), QString(),
         QStringLiteral(":使用できない文字 '◯' が使われています")},
        {"outside the code page", QStringLiteral("全5"), QStringLiteral("𠮷野"), QString(),
         QStringLiteral(":使用できない文字 '𠮷' が使われています")},
        {"半5 with six letters", QStringLiteral("半5"), QStringLiteral("abcdef"), QString(), tooLong},
        {"半5 with two full-width letters", QStringLiteral("半5"), QStringLiteral("ＡＢ"), QString(),
         badChar},
        {"半5 with half-width kana", QStringLiteral("半5"), QStringLiteral("ｱ"), QString(),
         QStringLiteral(":使用できない文字 'ｱ' が使われています")},
        {"半5 with a control character", QStringLiteral("半5"), QStringLiteral("a\x01"), QString(),
         QStringLiteral(":使用できない文字 '\x01' が使われています")},
        {"半 markup characters pass", QStringLiteral("半10"), QStringLiteral("a&<b>"),
         QStringLiteral("a&<b>"), QString()},
        {"数4 digits", QStringLiteral("数4"), QStringLiteral("0123"), QStringLiteral("0123"), QString()},
        {"数4 with a sign", QStringLiteral("数4"), QStringLiteral("-12"), QString(), badChar},
        {"unknown code", QStringLiteral("特0"), QStringLiteral("x"), QString(),
         QStringLiteral(":定義されていない書式です[特0]")},
        {"a bare width letter", QStringLiteral("全"), QStringLiteral("x"), QString(),
         QStringLiteral(":定義されていない書式です[全]")},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = WriteText(c.value, c.code);
        EXPECT_EQ(w.text, c.text);
        // The whole list is compared, so a second message fails a case just as a missing one does.
        EXPECT_EQ(w.errors,
                  c.error.isEmpty() ? QStringList() : QStringList{QStringLiteral("項目") + c.error});
    }
}

// With 半5 a number is filled with zeros to five places, and the sign takes one of them: -12
// becomes -0012. The value 0 counts as no value and writes nothing.
TEST(EltaxElements, NumbersAndEraDates)
{
    // Dates are numbers of the form yyyymmdd, and the code picks the parts: yy gives era and year,
    // mm and dd add theirs, and a leading z adds the whole date. Each part is judged alone:
    // 20210229 keeps era, year and month and reports the day. The era follows the exact day, so
    // 20190430 is era 4, year 31, and 20190501 is era 5, year 1. A date of 0 writes empty parts
    // without a message, while -1 reports all four.
    const struct {
        const char *name;
        int value;
        QString code;
        QString text;
        QStringList children;
        QStringList errors;
    } cases[] = {
        {"半5 pads", 123, QStringLiteral("半5"), QStringLiteral("00123"), {}, {}},
        {"半5 negative keeps its sign", -12, QStringLiteral("半5"), QStringLiteral("-0012"), {}, {}},
        {"数3", 123, QStringLiteral("数3"), QStringLiteral("123"), {}, {}},
        {"数2 too long",
         123,
         QStringLiteral("数2"),
         QString(),
         {},
         {QStringLiteral("項目:文字数が多すぎます")}},
        {"0 writes nothing", 0, QStringLiteral("半5"), QString(), {}, {}},
        {"半 and a letter",
         5,
         QStringLiteral("半x"),
         QString(),
         {},
         {QStringLiteral("項目:設定にない書式です")}},
        {"令和元年",
         20190501,
         QStringLiteral("yymmdd"),
         QString(),
         {QStringLiteral("gen:era=5"), QStringLiteral("gen:yy=1"), QStringLiteral("gen:mm=5"),
          QStringLiteral("gen:dd=1")},
         {}},
        {"平成31年",
         20190430,
         QStringLiteral("yymmdd"),
         QString(),
         {QStringLiteral("gen:era=4"), QStringLiteral("gen:yy=31"), QStringLiteral("gen:mm=4"),
          QStringLiteral("gen:dd=30")},
         {}},
        {"leap day",
         20200229,
         QStringLiteral("yymmdd"),
         QString(),
         {QStringLiteral("gen:era=5"), QStringLiteral("gen:yy=2"), QStringLiteral("gen:mm=2"),
          QStringLiteral("gen:dd=29")},
         {}},
        {"no leap day",
         20210229,
         QStringLiteral("yymmdd"),
         QString(),
         {QStringLiteral("gen:era=5"), QStringLiteral("gen:yy=3"), QStringLiteral("gen:mm=2")},
         {QStringLiteral("項目:日が不正です")}},
        {"before 明治",
         18680907,
         QStringLiteral("yy"),
         QString(),
         {},
         {QStringLiteral("項目:年号が不正です"), QStringLiteral("項目:年が不正です")}},
        {"whole date",
         20250331,
         QStringLiteral("zyymmdd"),
         QString(),
         {QStringLiteral("gen:era=5"), QStringLiteral("gen:yy=7"), QStringLiteral("gen:mm=3"),
          QStringLiteral("gen:dd=31"), QStringLiteral("gen:yyyymmdd=20250331")},
         {}},
        {"date 0 gives empty parts",
         0,
         QStringLiteral("zyymmdd"),
         QString(),
         {QStringLiteral("gen:era="), QStringLiteral("gen:yy="), QStringLiteral("gen:mm="),
          QStringLiteral("gen:dd="), QStringLiteral("gen:yyyymmdd=")},
         {}},
        {"date -1 is no empty date",
         -1,
         QStringLiteral("zyymmdd"),
         QString(),
         {QStringLiteral("gen:yyyymmdd=")},
         {QStringLiteral("項目:年号が不正です"), QStringLiteral("項目:年が不正です"),
          QStringLiteral("項目:月が不正です"), QStringLiteral("項目:日が不正です")}},
        {"year and month without a month",
         19880000,
         QStringLiteral("yymm"),
         QString(),
         {QStringLiteral("gen:era=3"), QStringLiteral("gen:yy=63")},
         {QStringLiteral("項目:月が不正です")}},
        {"unknown date code",
         20250101,
         QStringLiteral("yyyy"),
         QString(),
         {},
         {QStringLiteral("項目:設定にない書式です")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = WriteNumber(c.value, c.code);
        EXPECT_EQ(w.text, c.text);
        // Checks the order of the parts as well, and that a rejected part is missing rather than
        // empty.
        EXPECT_EQ(w.children, c.children);
        EXPECT_EQ(w.errors, c.errors);
    }
}

TEST(EltaxElements, TimeStampsIdsAndIdrefs)
{
    CEltaxXmlDocument doc;
    EltaxErrors errors;
    CEltaxXmlElement *root = doc.CreateRoot();
    // Built from local time and expected as the same local time, so the result does not depend on
    // the time zone of the machine.
    const QDateTime local(QDate(2025, 3, 31), QTime(14, 5, 9));
    // The flag true asks for an id attribute, which repeats the element name.
    CEltaxXmlElement *stamp =
        AddEltaxTimestampElement(doc, errors, root, true, QStringLiteral("SDATE"), QStringLiteral("現在時間"),
                                 QStringLiteral("yyyymmddhhmmss"), local.toSecsSinceEpoch());
    EXPECT_EQ(stamp->text, QStringLiteral("20250331140509"));
    ASSERT_EQ(stamp->attributes.size(), 1u);
    EXPECT_EQ(stamp->attributes[0], std::make_pair(QStringLiteral("id"), QStringLiteral("SDATE")));
    // The year 3001 is beyond what the writer accepts, and must lead to a message.
    const QDateTime late(QDate(3001, 1, 1), QTime(0, 0));
    AddEltaxTimestampElement(doc, errors, root, false, QStringLiteral("UDATE"), QStringLiteral("現在時間"),
                             QStringLiteral("yyyymmddhhmmss"), late.toSecsSinceEpoch());
    // A time stamp knows its own codes: yyyymmdd is refused here, whatever the time.
    AddEltaxTimestampElement(doc, errors, root, false, QStringLiteral("X"), QStringLiteral("時刻"),
                             QStringLiteral("yyyymmdd"), 0);
    // The list is shared by the three calls, so this also shows that the valid stamp added no
    // message.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("現在時間:値が不正です"),
                                   QStringLiteral("時刻:設定にない書式です")}));

    CImmLib kana;
    CEltaxXmlElement *ref =
        AddEltaxRefTextElement(doc, errors, root, QStringLiteral("A"), QStringLiteral("SHOYU_CD"), QString(),
                               QStringLiteral("x"), QStringLiteral("半5"), &kana);
    // An empty reference name must leave the attribute out altogether, not write an empty idref.
    CEltaxXmlElement *noRef = AddEltaxRefNumericElement(doc, errors, root, QStringLiteral("B"), QString(),
                                                        QString(), 1, QStringLiteral("数1"));
    EXPECT_EQ(ref->attributes, (std::vector<std::pair<QString, QString>>{
                                   {QStringLiteral("idref"), QStringLiteral("SHOYU_CD")}}));
    EXPECT_TRUE(noRef->attributes.empty());
}

TEST(EltaxElements, CharacterClasses)
{
    EXPECT_TRUE(IsFullWidthText(QStringLiteral("全角　テキスト\r\n")));
    EXPECT_FALSE(IsFullWidthText(QStringLiteral("全角a")));
    EXPECT_FALSE(IsFullWidthText(QStringLiteral("ｱ")));
    EXPECT_TRUE(IsFullWidthText(QString()));
    // The second argument sets how strict the check is. Level 0 takes letters, blanks and signs;
    // for digits with signs, 1 refuses the hyphen, 2 accepts it, and 3 accepts parentheses as
    // well.
    EXPECT_TRUE(IsHalfWidthText(QStringLiteral("a-1 ()"), 0));
    EXPECT_FALSE(IsHalfWidthText(QStringLiteral("1-2"), 1));
    EXPECT_TRUE(IsHalfWidthText(QStringLiteral("1-2"), 2));
    EXPECT_TRUE(IsHalfWidthText(QStringLiteral("(1)-2"), 3));
    EXPECT_FALSE(IsHalfWidthText(QStringLiteral("１"), 0));
    // Starts with a value so that the check below can show that a successful search empties it.
    QString offending = QStringLiteral("x");
    EXPECT_TRUE(FindDisallowedChar(QStringLiteral("漢字かなカナ～ー　、。"), &offending));
    EXPECT_EQ(offending, QString());
    // Row 84 ends at cell 6: 凜 (cell 5) and 熙 (cell 6) pass.
    EXPECT_TRUE(FindDisallowedChar(QStringLiteral("凜熙"), &offending));
    // Each character stands after a valid あ, so the function has to search past the first one and
    // return the character it stopped at.
    for (const QString &bad :
         {QStringLiteral("㈱"), QStringLiteral("髙"), QStringLiteral("ⅰ"), QStringLiteral("\x7f")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(FindDisallowedChar(QStringLiteral("あ") + bad, &offending));
        EXPECT_EQ(offending, bad);
    }
    // Half-width characters count one byte, kana included, and full-width ones two: 1 + 1 + 2 = 4.
    EXPECT_EQ(EltaxByteLength(QStringLiteral("aｱ漢")), 4);
    // 𠮷 takes two UTF-16 units, so the length of the QString is 4. The count treats the pair as
    // one character, which keeps length limits and messages right.
    EXPECT_EQ(EltaxCharCount(QStringLiteral("a𠮷漢")), 3);
}

} // namespace
