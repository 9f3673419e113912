// SPDX-License-Identifier: GPL-3.0-or-later
// Movement lines: the fixed head, 51 fields, the all-asset fields, the
// formatters' outputs and the messages that name the asset row.
#include <gtest/gtest.h>

#include "EltaxTestSupport.h"
#include "eltax/EltaxIdouRows.h"
#include "support/TestSupport.h"

namespace
{

// Checks the comma-separated movement lines built by WriteIdouRowZouka and WriteIdouRowGensyou,
// field by field, against rows made by EltaxFixture. Fields cuts a line at its commas and drops
// the empty part after the closing one, so index n holds field n+1. The writers and formatters
// append their messages to the EltaxErrors list passed in, so an expected list also fixes the
// order of the calls. The last test calls the formatters directly, without a row.
QStringList Fields(const QString &line)
{
    QStringList fields = line.split(QLatin1Char(','));
    EXPECT_EQ(fields.size(), 52) << "51 fields, each with its comma";
    EXPECT_EQ(fields.last(), QString());
    fields.removeLast();
    return fields;
}

TEST(EltaxIdouRows, IncreaseLineOfAnAllAssetReturn)
{
    EltaxFixture f(0);
    CSZeiZoukaRow *row = f.AddIncrease(6, QStringLiteral("ﾊﾟｿｺﾝ,ﾃﾞｽｸ"), 200000);
    // Replaces the fixture's remark with one holding a line break and an ASCII comma, either of
    // which would break the line if written as it stands.
    row->tekiyou = QStringLiteral("東京から\r\n移動,新品");
    EltaxErrors errors;
    const QString line = WriteIdouRowZouka(errors, f.values, *row, &f.kana, 0);
    EXPECT_EQ(errors, QStringList());
    // The 6 is the asset kind in field 19, after fourteen blank fields.
    EXPECT_TRUE(line.startsWith(QStringLiteral("1,,1,4,,,,,,,,,,,,,,,6,")));
    const QStringList fields = Fields(line);
    EXPECT_EQ(fields[19], QStringLiteral("A-1"));
    EXPECT_EQ(fields[20], QStringLiteral("パソコン，デスク")) << "converted; the comma is full width";
    // Fields 22 to 27 are quantity, era, year in the era, month, cost and life. The fixture's
    // increase rows date from June of 令和6 with a life of 5, hence 5, 6, 6 and the closing 5.
    EXPECT_EQ(fields.mid(21, 6),
              (QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("6"),
                           QStringLiteral("200000"), QStringLiteral("5")}));
    EXPECT_EQ(fields.mid(27, 2), (QStringList{QString(), QString()}));
    // The ratio is stored in thousandths, so 936 becomes 0.936, and 200000 * 0.936 gives 187200.
    // The special rate "000" shrinks to "0".
    EXPECT_EQ(fields.mid(29, 6),
              (QStringList{QStringLiteral("0.936"), QStringLiteral("187200"), QStringLiteral("0"), QString(),
                           QStringLiteral("187200"), QStringLiteral("0")}));
    EXPECT_EQ(fields[35], QStringLiteral("1"));
    EXPECT_EQ(fields[36], QString());
    EXPECT_EQ(fields[37], QStringLiteral("東京から移動，新品")) << "one line, breaks removed";
    EXPECT_EQ(fields.mid(48, 3),
              (QStringList{QStringLiteral("1100"), QStringLiteral("1"), QStringLiteral("AB-12")}))
        << "organisation codes lose their leading zeros";
}

TEST(EltaxIdouRows, IncreaseLineOfAnIncreaseDecreaseReturnLeavesTheValuesOut)
{
    EltaxFixture f(1);
    CSZeiZoukaRow *row = f.AddIncrease(1, QStringLiteral("倉庫"), 5000000);
    EltaxErrors errors;
    const QString line = WriteIdouRowZouka(errors, f.values, *row, &f.kana, 1);
    // After the life of 5, fields 28 to 35 are blank, and the 1 is the reason in field 36. The
    // fixture row does hold a ratio and values, so the blanks come from the kind of return and not
    // from an empty row.
    EXPECT_TRUE(line.contains(QStringLiteral(",5000000,5,,,,,,,,,1,,新品,")));
    EXPECT_EQ(errors, QStringList());
}

TEST(EltaxIdouRows, DecreaseLineCarriesTheDeclarationYearAndKubun)
{
    EltaxFixture f(1);
    CSZeiGensyouRow *row = f.AddDecrease(2, QStringLiteral("旋盤"), 800000);
    EltaxErrors errors;
    QStringList fields = Fields(WriteIdouRowGensyou(errors, f.values, *row, &f.kana));
    EXPECT_EQ(fields.mid(0, 4),
              (QStringList{QStringLiteral("2"), QString(), QStringLiteral("1"), QStringLiteral("1")}));
    // Fields 28 and 29 hold the era and year of the declaration, here era 5 and the row's
    // shinkokuNendo of 4.
    EXPECT_EQ(fields.mid(27, 2), (QStringList{QStringLiteral("5"), QStringLiteral("4")}))
        << "令和3年6月 → 令和4年";
    EXPECT_EQ(fields.mid(29, 6), QStringList(6, QString()));
    // The reason 2 and the kubun 1 set by AddDecrease.
    EXPECT_EQ(fields.mid(35, 2), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    // Put in service in March of 平成31: declared for January 1 of 令和2.
    row->era = 4;
    row->eraYear = 31;
    // The year is counted on in the old era: 平成32 is 1988 + 32 = 2020, which must come out as era
    // 5, year 2.
    row->shinkokuNendo = 32;
    fields = Fields(WriteIdouRowGensyou(errors, f.values, *row, &f.kana));
    EXPECT_EQ(fields.mid(27, 2), (QStringList{QStringLiteral("5"), QStringLiteral("2")}));
    EXPECT_EQ(errors, QStringList());
}

TEST(EltaxIdouRows, FieldRulesAndTheirMessages)
{
    EltaxFixture f(0);
    // Each case changes one thing in a good row and names the field to look at. A rejected number
    // is still written beside its message, while a rejected text leaves its field empty. The ratio
    // is padded to three digits after "0.", so 5 gives 0.005, and 1000 gives 0.1000, which is too
    // long.
    const struct {
        const char *name;
        std::function<void(CSZeiZoukaRow &)> change;
        int field; // 1-based
        QString text;
        QStringList errors;
    } cases[] = {
        {"kind 0",
         [](CSZeiZoukaRow &r) { r.assetKind = 0; },
         19,
         QStringLiteral("0"),
         {QStringLiteral("机:[異動明細]資産の種類:定義されていない種類です")}},
        {"kind 7",
         [](CSZeiZoukaRow &r) { r.assetKind = 7; },
         19,
         QStringLiteral("7"),
         {QStringLiteral("机:[異動明細]資産の種類:定義されていない種類です")}},
        {"kind 10",
         [](CSZeiZoukaRow &r) { r.assetKind = 10; },
         19,
         QStringLiteral("10"),
         {QStringLiteral("机:[異動明細]資産の種類:文字数が多すぎます")}},
        {"ratio 5", [](CSZeiZoukaRow &r) { r.zanzonRitsu = 5; }, 30, QStringLiteral("0.005"), {}},
        {"ratio 1000",
         [](CSZeiZoukaRow &r) { r.zanzonRitsu = 1000; },
         30,
         QStringLiteral("0.1000"),
         {QStringLiteral("机:[異動明細]減価残存率（ロ）:文字数が多すぎます")}},
        {"special rate 103",
         [](CSZeiZoukaRow &r) { r.tokureiText = QStringLiteral("103"); },
         32,
         QStringLiteral("103"),
         {}},
        {"no acquisition date",
         [](CSZeiZoukaRow &r) {
             // All three parts become -1, yet only the era is reported: two characters are too
             // long there, while year and month raise no message.
             r.era = -1;
             r.eraYear = -1;
             r.month = -1;
         },
         23,
         QStringLiteral("-1"),
         {QStringLiteral("机:[異動明細]取得－元号:文字数が多すぎます")}},
        {"name of 31 characters",
         [](CSZeiZoukaRow &r) { r.name = QString(31, QChar(u'机')); },
         21,
         QString(),
         {QString(31, QChar(u'机')) + QStringLiteral(":[異動明細]資産の名称等備品:文字数が多すぎます")}},
        {"half-width name of 30",
         [](CSZeiZoukaRow &r) { r.name = QString(30, QChar(u'a')); },
         21,
         QString(30, QChar(u'ａ')),
         {}},
        {"comma in the asset code",
         [](CSZeiZoukaRow &r) { r.codeText = QStringLiteral("A,1"); },
         20,
         QString(),
         {QStringLiteral("机:[異動明細]資産コード:適切ではない文字が使われています")}},
        {"line break in the asset code",
         [](CSZeiZoukaRow &r) { r.codeText = QStringLiteral("A\n1"); },
         20,
         QString(),
         {QStringLiteral("机:[異動明細]資産コード:適切ではない文字が使われています")}},
        {"asset code of 9 bytes",
         [](CSZeiZoukaRow &r) { r.codeText = QStringLiteral("123456789"); },
         20,
         QString(),
         {QStringLiteral("机:[異動明細]資産コード:文字数が多すぎます")}},
        {"amount of 15 digits",
         [](CSZeiZoukaRow &r) { r.cost = 1e14; },
         26,
         QStringLiteral("100000000000000"),
         {QStringLiteral("机:[異動明細]取得価額（イ）:文字数が多すぎます")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps one change from reaching the next.
        EltaxFixture g(0);
        // The name 机 opens the expected messages, except in the case that changes the name itself.
        CSZeiZoukaRow *row = g.AddIncrease(6, QStringLiteral("机"), 100000);
        c.change(*row);
        EltaxErrors errors;
        const QStringList fields = Fields(WriteIdouRowZouka(errors, g.values, *row, &g.kana, 0));
        EXPECT_EQ(fields[c.field - 1], c.text);
        // The whole list is compared, so an extra message fails the case too.
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(EltaxIdouRows, OwnerCodeMessagesDifferBetweenTheSheets)
{
    EltaxFixture f(1);
    // The first letter is full width, which the owner code does not allow.
    f.values.ownerCode.value = QStringLiteral("Ａ1");
    CSZeiZoukaRow *inc = f.AddIncrease(1, QStringLiteral("門"), 1000);
    CSZeiGensyouRow *dec = f.AddDecrease(1, QStringLiteral("塀"), 1000);
    EltaxErrors errors;
    // The refused code leaves field 51 empty, so the line ends in two commas.
    EXPECT_TRUE(WriteIdouRowZouka(errors, f.values, *inc, &f.kana, 1).endsWith(QStringLiteral(",1100,1,,")));
    EXPECT_TRUE(WriteIdouRowGensyou(errors, f.values, *dec, &f.kana).endsWith(QStringLiteral(",1100,1,,")));
    // Both writers share one list, increase first. Only the increase sheet puts 申告書の before the
    // field's name.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("門:申告書の所有者コード:適切ではない文字が使われています"),
                                   QStringLiteral("塀:所有者コード:適切ではない文字が使われています")}));
}

TEST(EltaxIdouRows, Formatters)
{
    EltaxErrors errors;
    // Leading zeros go, but one digit stays; an empty text also gives "0".
    EXPECT_EQ(
        FormatIdouText(errors, QStringLiteral("000"), QStringLiteral("数3"), nullptr, QStringLiteral("s")),
        QStringLiteral("0"));
    EXPECT_EQ(FormatIdouText(errors, QString(), QStringLiteral("数3"), nullptr, QStringLiteral("s")),
              QStringLiteral("0"));
    // The format "z" gives the era's number and "yy" the year within the era, unpadded: May 1,
    // 2019 is the first day of 令和1.
    EXPECT_EQ(FormatIdouInt(errors, 18680908, QStringLiteral("z"), QStringLiteral("s")), QStringLiteral("1"));
    EXPECT_EQ(FormatIdouInt(errors, 20190501, QStringLiteral("yy"), QStringLiteral("s")),
              QStringLiteral("1"));
    // Nothing so far may have raised a message, so the list below holds just those of the four
    // failing calls.
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(FormatIdouInt(errors, 0, QStringLiteral("yy"), QStringLiteral("s")), QString());
    // The year 1800 lies before 明治, the first era the format knows.
    EXPECT_EQ(FormatIdouInt(errors, 18000101, QStringLiteral("z"), QStringLiteral("s")), QString());
    // A format the function does not handle gives an empty text and a message quoting the format
    // in brackets.
    EXPECT_EQ(FormatIdouInt(errors, 1, QStringLiteral("特1"), QStringLiteral("s")), QString());
    EXPECT_EQ(FormatIdouAmount(errors, QStringLiteral("全5"), QStringLiteral("s"), 1), QString());
    EXPECT_EQ(errors, (QStringList{QStringLiteral("s:年が不正です"), QStringLiteral("s:年号が不正です"),
                                   QStringLiteral("s:定義されていない書式です[特1]"),
                                   QStringLiteral("s:定義されていない書式です[全5]")}));
}

} // namespace
