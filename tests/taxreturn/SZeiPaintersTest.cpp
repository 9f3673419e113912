// SPDX-License-Identifier: GPL-3.0-or-later
// The return forms' painters on the recording page: what each style draws
// and that nothing is ever drawn outside its field; the field table; the
// copies' layers of the three layouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include "forms/FormLayout.h"
#include "forms/InputField.h"
#include "mynumber/MyNumberSession.h"
#include "printing/FontFaces.h"
#include "printing/RecordingSurface.h"
#include "session/AppData.h"
#include "support/TestSupport.h"
#include "AppUiTestSupport.h"
#include "taxreturn/SZeiFormFields.h"

using namespace szeiform;

namespace {

void app()
{
    TestApp();
}

// Paints text in r on a fresh recording page (A4 landscape, 0.1 mm).
std::vector<CRecordingSurface::Text> paint(const QRect &r, PaintStyle style, const QString &text, bool onReturn = false)
{
    app();
    CRecordingSurface page(2970, 2100);
    {
        QPainter dc(&page);
        dc.setFont(MakePrintFont(QStringLiteral("ＭＳ ゴシック"), 35, QFont::Normal, false));
        PaintValue(&dc, r, style, text, onReturn);
    }
    return page.texts();
}

QString joined(const std::vector<CRecordingSurface::Text> &texts)
{
    QString s;
    for (const auto &t : texts)
        s += t.text;
    return s;
}

// Each text's box (the cell it was fitted into) and its glyphs lie in r.
void expectInside(const std::vector<CRecordingSurface::Text> &texts, const QRect &r)
{
    for (const auto &t : texts) {
        EXPECT_TRUE(r.contains(t.cell)) << t.text.toStdString() << " at " << t.cell.x() << "," << t.cell.y() << " "
                                        << t.cell.width() << "x" << t.cell.height();
        EXPECT_TRUE(QRectF(r).adjusted(-1, -1, 1, 1).contains(t.ink)) << t.text.toStdString();
    }
}

const QRect kField(1000, 500, 1300, 80); // 13 boxes of 100

} // namespace

TEST(SZeiPainters, DigitBoxesFromTheRightAndFittedWhenTooLong)
{
    // 1,234,567 in 13 boxes: the last seven, each centred at the bottom.
    auto texts = paint(kField, {Paint::Digits, 13}, QStringLiteral("1234567"), true);
    ASSERT_EQ(texts.size(), 7u);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, QString(QChar('1' + int(i))));
        EXPECT_EQ(texts[i].cell.left(), kField.left() + 100 * int(6 + i));
        EXPECT_EQ(texts[i].cell.width(), 100);
    }
    expectInside(texts, kField);

    // An empty amount of the return is 0; on a sheet it is nothing.
    texts = paint(kField, {Paint::Digits, 13}, QString(), true);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("0"));
    EXPECT_EQ(texts[0].cell.left(), kField.left() + 1200);
    EXPECT_TRUE(paint(kField, {Paint::Digits, 12}, QString(), false).empty());

    // More digits than boxes: the whole figure, smaller, right-aligned inside.
    const QRect sheet(100, 100, 600, 50);
    texts = paint(sheet, {Paint::Digits, 12}, QStringLiteral("12345678901234"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("12345678901234"));
    EXPECT_EQ(texts[0].cell, sheet);
    EXPECT_NEAR(texts[0].ink.right(), sheet.right() + 1, 1);
    EXPECT_LE(texts[0].height, 20);
    expectInside(texts, sheet);
}

TEST(SZeiPainters, BoxLinesCutFromTheEndOnWholeCharacters)
{
    const QRect r(200, 200, 440, 100); // 20 boxes of 22
    // 25 characters: the last 20 on the top line, the first 5 on the second,
    // right-aligned.
    const QString code = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    auto texts = paint(r, {Paint::BoxLines20, 0}, code);
    ASSERT_EQ(texts.size(), 25u);
    EXPECT_EQ(joined(texts), QStringLiteral("YXWVUTSRQPONMLKJIHGFEDCBA"));
    EXPECT_EQ(texts[0].cell, QRect(r.left() + 19 * 22, r.top(), 22, 50)); // "Y": last box, top line
    EXPECT_EQ(texts[20].text, QStringLiteral("E"));
    EXPECT_EQ(texts[20].cell, QRect(r.left() + 19 * 22, r.top() + 50, 22, 50));
    EXPECT_EQ(texts[24].cell.left(), r.left() + 15 * 22);
    expectInside(texts, r);

    // Ten double-byte characters and one letter: 21 bytes. Cut by bytes the
    // first character would be split; cut on characters the top line holds
    // the letter and nine characters (19 bytes), the second the first one.
    const QString mixed = QString(10, QChar(0x3042)) + QLatin1Char('a');
    texts = paint(r, {Paint::BoxLines20, 0}, mixed);
    ASSERT_EQ(texts.size(), 11u);
    for (const auto &t : texts)
        EXPECT_EQ(t.text.size(), 1);
    EXPECT_EQ(texts[0].text, QStringLiteral("a"));
    EXPECT_EQ(texts[0].cell.width(), 22);
    EXPECT_EQ(texts[1].cell.width(), 44); // a double-byte character spans two boxes
    EXPECT_EQ(texts[10].cell.top(), r.top() + 50);
    EXPECT_EQ(texts[10].cell.left(), r.left() + 18 * 22);
    expectInside(texts, r);
}

TEST(SZeiPainters, BikouBandsStayInsideTheField)
{
    const QRect r(100, 1000, 1300, 540);
    QStringList lines;
    for (int i = 1; i <= 9; ++i)
        lines << QStringLiteral("備考%1").arg(i);
    auto texts = paint(r, {Paint::Bikou, 0}, lines.join(QStringLiteral("\r\n")));
    ASSERT_EQ(texts.size(), 7u); // lines past the seventh are not drawn
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(texts[size_t(i)].text, lines[i]);
        EXPECT_EQ(texts[size_t(i)].cell.top(), r.top() + 540 * 5 / 27 + i * (540 * 9 / 74));
    }
    // The seventh band would end below the field: it is cut at its bottom.
    EXPECT_EQ(texts[6].cell.bottom(), r.bottom());
    EXPECT_LT(texts[6].cell.height(), 540 * 9 / 74);
    expectInside(texts, r);
}

TEST(SZeiPainters, CharacterBoxesTokureiAndFittedTexts)
{
    const QRect r(0, 0, 300, 60);
    auto texts = paint(r, {Paint::Tokurei, 3}, QStringLiteral("013"));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(joined(texts), QStringLiteral("013"));
    EXPECT_EQ(texts[2].cell, QRect(200, 0, 100, 60));
    EXPECT_TRUE(paint(r, {Paint::Tokurei, 3}, QStringLiteral("000")).empty());

    // Right-aligned quantity: 7 in the last of three boxes.
    texts = paint(r, {Paint::CharBoxesRight, 3}, QStringLiteral("7"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].cell.left(), 200);
    // A name longer than its 20 boxes shares the field, never leaves it.
    const QRect name(500, 0, 400, 60);
    texts = paint(name, {Paint::CharBoxesLeft, 20}, QString(25, QChar(0x540D)));
    EXPECT_EQ(texts.size(), 25u);
    expectInside(texts, name);

    // 残存率 "0." and the value, fitted; 摘要 fitted on white.
    texts = paint(r, {Paint::ZanzonRitsu, 0}, QStringLiteral("794"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("0.794"));
    EXPECT_LE(texts[0].height, 20);
    expectInside(texts, r);
    texts = paint(QRect(0, 0, 200, 30), {Paint::Fitted, 0}, QStringLiteral("移動先：東京都千代田区の本社倉庫"));
    ASSERT_EQ(texts.size(), 1u);
    expectInside(texts, QRect(0, 0, 200, 30));

    // 資本金等の額 with separators, right-aligned.
    texts = paint(QRect(0, 0, 600, 60), {Paint::AmountCommas, 0}, QStringLiteral("10000000"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("10,000,000"));
}

TEST(SZeiPainters, CirclesOnlyForTheirValues)
{
    app();
    // Dark pixels of each quarter of a 2 x 2 grid after painting a value.
    auto quarters = [](Paint paint, const QString &value, int nSlots) {
        QImage image(400, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter dc(&image);
            dc.setPen(QPen(Qt::black, 2));
            PaintValue(&dc, QRect(0, 0, 400, 100), {paint, 0}, value, false);
        }
        std::vector<int> dark(size_t(nSlots), 0);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 400; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    const int slot = nSlots == 4 && paint == Paint::Circle2x2 ? (x / 200) + 2 * (y / 50) : x * nSlots / 400;
                    ++dark[size_t(slot)];
                }
        return dark;
    };
    for (const char *none : {"0", "5", ""})
        for (Paint p : {Paint::Circle2x2, Paint::Circle4}) {
            const auto dark = quarters(p, QString::fromLatin1(none), 4);
            EXPECT_EQ(std::count(dark.begin(), dark.end(), 0), 4) << none;
        }
    auto dark = quarters(Paint::Circle2x2, QStringLiteral("3"), 4); // bottom left
    EXPECT_GT(dark[2], 4 * (dark[0] + dark[1] + dark[3])); // the pen may touch the edges of its neighbours
    dark = quarters(Paint::Circle4, QStringLiteral("2"), 4);
    EXPECT_GT(dark[1], 4 * (dark[0] + dark[2] + dark[3]));
    dark = quarters(Paint::Circle2, QStringLiteral("2"), 2);
    EXPECT_GT(dark[1], 4 * dark[0]);
}

TEST(SZeiPainters, PersonalNumberMaskedByTheStore)
{
    MyNumberSessionState &s = MyNumberSession();
    const CompanyInfo saved = AppData().m_companyInfo;
    if (s.store.SetCompanyNumber(QStringLiteral("123456789018")) != 1)
        GTEST_SKIP() << "the store takes no number without a company";
    const QRect r(0, 0, 1300, 60);
    struct Case {
        int kojin;
        const char *password;
        int shown;
        const char *printed;
    } cases[] = {
        {1, "", 0, ""},                        // no display password: nothing
        {1, "", 1, ""},
        {1, "pw", 0, "************"},          // hidden: a star per digit
        {1, "pw", 1, "123456789018"},
        {0, "", 0, "123456789018"},            // a corporation's number always prints
    };
    for (const Case &c : cases) {
        AppData().m_companyInfo.kojinFlag = uint8_t(c.kojin);
        s.store.m_strPassword = QString::fromUtf8(c.password);
        s.m_bShowMyNumber = c.shown;
        // The header item is not what prints: the store is.
        const auto texts = paint(r, ReturnField(18)->style, QStringLiteral("999"));
        EXPECT_EQ(joined(texts), QString::fromUtf8(c.printed)) << c.kojin << c.password << c.shown;
        if (!texts.empty()) {
            // Right-aligned in 13 boxes: the twelve digits start at box 1.
            EXPECT_EQ(texts.front().cell, QRect(100, 0, 100, 60));
            EXPECT_EQ(texts.back().cell, QRect(1200, 0, 100, 60));
        }
    }
    s.store.m_strPassword.clear();
    s.m_bShowMyNumber = 0;
    s.store.SetCompanyNumber(QString());
    AppData().m_companyInfo = saved;
}

TEST(SZeiFormFields, TableAndSuppression)
{
    // Editable: everything but 0, 18, 61, 68, 75, 76-83 and 85-105.
    for (int i = 0; i < kReturnFieldCount; ++i) {
        const bool readOnly = i == 0 || i == 18 || i == 61 || i == 68 || (i >= 75 && i <= 83) || i >= 85;
        ASSERT_NE(ReturnField(i), nullptr);
        EXPECT_EQ(ReturnField(i)->editable, !readOnly) << i;
    }
    EXPECT_EQ(ReturnField(kReturnFieldCount), nullptr);
    EXPECT_EQ(ReturnField(55)->item.offset, szei::amount(0, 0).offset);
    EXPECT_EQ(ReturnField(82)->item.offset, szei::amount(6, 3).offset);
    EXPECT_EQ(ReturnField(105)->item.offset, szei::kazeiHyoujun(6).offset);
    EXPECT_EQ(ReturnField(45)->item.offset, szei::question(14, true).offset);
    EXPECT_EQ(ReturnField(21)->kind, kFieldList);
    EXPECT_EQ(ReturnField(32)->kind, kFieldCircle);
    EXPECT_EQ(ChoicePartner(33), 32);
    EXPECT_EQ(ChoicePartner(52), 53);
    EXPECT_EQ(ChoicePartner(42), -1);
    EXPECT_EQ(ChoicePartner(43), -1);

    // The 入力用 copy leaves out the return's fields 0-54 and the sheets'
    // heading, totals, and 課税標準額, 摘要 and 事由 of every line.
    EXPECT_TRUE(IsFieldSuppressed(kReturnForm, 54, true, 0));
    EXPECT_FALSE(IsFieldSuppressed(kReturnForm, 55, true, 0));
    EXPECT_FALSE(IsFieldSuppressed(kReturnForm, 54, false, 0));
    EXPECT_TRUE(IsFieldSuppressed(kReturnForm, 85, false, 1)); // only for an all-asset return
    EXPECT_FALSE(IsFieldSuppressed(kReturnForm, 105, true, 0));
    EXPECT_TRUE(IsFieldSuppressed(kZoukaSheet, 4 + 16 * 19 + 15, true, 0));
    EXPECT_FALSE(IsFieldSuppressed(kZoukaSheet, 4 + 16 * 19 + 12, true, 0));
    EXPECT_TRUE(IsFieldSuppressed(kZoukaSheet, 327, true, 0));
    EXPECT_FALSE(IsFieldSuppressed(kZoukaSheet, 328, true, 0));
    EXPECT_TRUE(IsFieldSuppressed(kGensyouSheet, 4 + 13 * 3 + 12, true, 0));
    EXPECT_FALSE(IsFieldSuppressed(kGensyouSheet, 266, true, 0));

    EXPECT_EQ(SheetFieldStyle(kZoukaSheet, 4 + 16 * 2 + 7).paint, Paint::Digits);
    EXPECT_EQ(SheetFieldStyle(kZoukaSheet, 4 + 16 * 2 + 15).paint, Paint::Circle2x2);
    EXPECT_EQ(SheetFieldStyle(kGensyouSheet, 4 + 13 * 2 + 11).paint, Paint::Circle2);
    EXPECT_EQ(SheetFieldStyle(kGensyouSheet, 264).paint, Paint::CharBoxesRight);
    EXPECT_EQ(SheetFieldStyle(kZoukaSheet, 400).paint, Paint::None);
}

// The copies choose layers: 1 the ruling, 0 the fixed texts, 2/3/4 the
// 提出用/入力用/控用 marks; the 入力用 copy (mask 10) prints ruling and its
// mark only.
TEST(SZeiFormFields, LayoutLayersOfTheCopies)
{
    for (const char *file : {"tvrssz0v2.bin", "tvrssz1.bin", "tvrssz2.bin"}) {
        SCOPED_TRACE(file);
        FormLayoutData form;
        QString error;
        ASSERT_TRUE(ReadFormFile(QDir(TestDataDir()).filePath(QString::fromLatin1(file)), &form, &error))
            << error.toStdString();
        int marks[5] = {0, 0, 0, 0, 0};
        int fields = 0;
        for (const FormItem &item : form.items) {
            if (item.type() == kFormField) {
                ++fields;
                continue;
            }
            if (item.type() == kFormText) {
                if (item.layer() >= 2) {
                    ASSERT_LE(item.layer(), 4);
                    ++marks[item.layer()];
                    static const char *const kMark[5] = {"", "", "（提出用）", "（入力用）", "（控用）"};
                    EXPECT_TRUE(item.text.endsWith(QString::fromUtf8(kMark[item.layer()]))) << item.text.toStdString();
                } else {
                    EXPECT_EQ(item.layer(), 0) << item.text.toStdString();
                }
            } else {
                EXPECT_EQ(item.layer(), 1) << "shape of type " << item.type();
            }
        }
        EXPECT_EQ(marks[2], 1);
        EXPECT_EQ(marks[3], 1);
        EXPECT_EQ(marks[4], 1);
        EXPECT_GT(fields, 100);
    }
}
