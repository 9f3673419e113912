// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/EditExModel.h"

#include <gtest/gtest.h>

namespace
{

// Checks the rules of CEditExModel without a widget: stored values turned into display text and
// back, comparison with a baseline, cutting to a width, and finding the date field at a position.
// The helper calls SetFormat before handing the model out, because the results depend on format,
// width and decimals.
CEditExModel model(unsigned format, int width, int decimals)
{
    CEditExModel m;
    m.SetFormat(format, width, decimals);
    return m;
}

} // namespace

TEST(EditExModel, StoredValueToDisplayAndBack)
{
    struct Case {
        const char *name;
        unsigned format;
        int width, decimals;
        const char *value, *display, *stored;
    } cases[] = {
        {"grouped amount", EF_AMOUNT, 12, 0, "1234567", "1,234,567", "1234567"},
        {"negative amount", EF_AMOUNT, 12, 0, "-1000", "-1,000", "-1000"},
        {"short amount", EF_AMOUNT, 12, 0, "999", "999", "999"},
        {"amount decimals", EF_AMOUNT, 12, 2, "1234.5", "1,234.50", "1234.50"},
        {"number decimals", EF_NUMBER, 4, 3, "1.5", "1.500", "1.500"},
        {"zero padded", EF_NUMBER | EF_ZEROPAD, 5, 0, "42", "00042", "00042"},
        {"western date", EF_YMD, 8, 0, "20190501", "2019年05月01日", "20190501"},
        {"era date", EF_ERA_YMD, 6, 0, "310430", "31年04月30日", "310430"},
        {"era month", EF_ERA_YM, 4, 0, "512", "05年12月", "512"},
        {"western month", EF_YM, 6, 0, "202402", "2024年02月", "202402"},
        {"month day", EF_MD, 4, 0, "229", "02月29日", "229"},
        {"empty date", EF_YMD, 8, 0, "", "0000年00月00日", "0"},
        {"text", EF_TEXT, 10, 0, "資産A", "資産A", "資産A"},
    };
    // The display text is fed back into TextToValue, so the stored column shows what a round trip
    // normalises: 1.5 with three decimals returns as 1.500, 05年12月 as 512 without its leading
    // zero, and an empty date as 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CEditExModel m = model(c.format, c.width, c.decimals);
        const QString display = m.ValueToText(QString::fromUtf8(c.value));
        EXPECT_EQ(display, QString::fromUtf8(c.display));
        EXPECT_EQ(m.TextToValue(display), QString::fromUtf8(c.stored));
    }
}

TEST(EditExModel, BlankZeroTellsShownZeroFromEmpty)
{
    CEditExModel m = model(EF_AMOUNT, 12, 0);
    m.m_bBlankZero = true;
    EXPECT_EQ(m.ValueToText(QStringLiteral("0")), QString());
    // A zero the user typed is stored as "-0" and shown as 0 again.
    EXPECT_EQ(m.TextToValue(QStringLiteral("0")), QStringLiteral("-0"));
    EXPECT_EQ(m.ValueToText(QStringLiteral("-0")), QStringLiteral("0"));
}

TEST(EditExModel, BaselineComparesNumbersByValue)
{
    const CEditExModel number = model(EF_NUMBER, 4, 2);
    EXPECT_FALSE(number.DiffersFromBaseline(QStringLiteral("1.50"), QStringLiteral("1.5")));
    EXPECT_TRUE(number.DiffersFromBaseline(QStringLiteral("1.51"), QStringLiteral("1.5")));
    const CEditExModel amount = model(EF_AMOUNT, 12, 0);
    EXPECT_FALSE(amount.DiffersFromBaseline(QStringLiteral("1,234"), QStringLiteral("1234")));
    const CEditExModel text = model(EF_TEXT, 10, 0);
    // Text is compared by its characters, so the trailing zero that a number ignores counts as a
    // change here.
    EXPECT_TRUE(text.DiffersFromBaseline(QStringLiteral("1.50"), QStringLiteral("1.5")));
}

TEST(EditExModel, WidthCutCountsCp932Bytes)
{
    const CEditExModel text = model(EF_TEXT, 10, 0);
    // 9 bytes of half-width text and a full-width character: the character
    // would straddle the width and is dropped whole.
    EXPECT_EQ(text.CutToWidth(QStringLiteral("abcdefghi漢")), QStringLiteral("abcdefghi"));
    // Two half-width letters and four full-width characters make 2 + 8 = 10 bytes, exactly the
    // width, so only the c is lost.
    EXPECT_EQ(text.CutToWidth(QStringLiteral("ab漢字かなc")), QStringLiteral("ab漢字かな"));
    // Half-width katakana take one byte each in CP932: ten of the eleven fit.
    EXPECT_EQ(text.CutToWidth(QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻ")), QStringLiteral("ｱｲｳｴｵｶｷｸｹｺ"));
    const CEditExModel amount = model(EF_AMOUNT, 5, 0);
    // Amounts too are cut from the right, keeping the leading digits.
    EXPECT_EQ(amount.CutToWidth(QStringLiteral("1234567")), QStringLiteral("12345"));
    // Width 0 means no limit.
    EXPECT_FALSE(model(EF_TEXT, 0, 0).NeedsCut(QString(300, u'x')));
}

TEST(EditExModel, DateFieldsByClickPosition)
{
    // In 0000年00月00日 the year stands at positions 0 to 3, the month at 5 and 6, the day at 8 and
    // 9. Position 5 is the month's first digit but still counts as the year, because the earlier
    // field wins.
    const CEditExModel ymd = model(EF_YMD, 8, 0);
    EXPECT_EQ(ymd.FieldAt(0), 0);
    EXPECT_EQ(ymd.FieldAt(5), 0); // up to two past the field's end
    EXPECT_EQ(ymd.FieldAt(7), 1);
    EXPECT_EQ(ymd.FieldAt(9), 2);
    // The day ends at 9, so its reach stops at 11 and position 12 belongs to no field.
    EXPECT_EQ(ymd.FieldAt(12), -1);
}
