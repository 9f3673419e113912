// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the import that need no screen: the pair list, the old
// codes and amounts, the method table and the company notice.
#include <gtest/gtest.h>

#include "OldProductFixture.h"
#include "convert/TVRConvert.h"
#include "platform/dao/DaoException.h"
#include "support/TestSupport.h"

namespace {

// Calls the import's helper functions directly and compares their results with fixed values. The
// pair list and the conversions of codes, amounts and methods need only literals. The other tests
// write a small MDB file into a temporary directory and read it with ReadOldRegister; the company
// notice, the account items and the asset rows are then all taken from that one OldRegister. The
// pair list is flat, with an old item followed by its new one, so pair i is at 2 * i and 2 * i +
// 1.
TEST(ConvertRules, PairList)
{
    const QStringList pairs{QStringLiteral("101  現金"), QStringLiteral("111  現金"),
                            QStringLiteral("305  旧車両"), QStringLiteral("180  車両運搬具"),
                            QStringLiteral("9  なし"), QStringLiteral("no code")};
    EXPECT_EQ(LookupPairIndex(pairs, QStringLiteral("101  現金")), 0);
    // The result counts pairs, not strings: the key is string 2 and so pair 1.
    EXPECT_EQ(LookupPairIndex(pairs, QStringLiteral("305  旧車両")), 1);
    EXPECT_EQ(LookupPairIndex(pairs, QStringLiteral("101 現金")), -1) << "the key must match exactly";
    EXPECT_EQ(LookupPairIndex(pairs, QStringLiteral("111  現金")), -1) << "values are not keys";
    EXPECT_EQ(GetPairValueText(pairs, 1), QStringLiteral("180  車両運搬具"));
    // Six strings make three pairs, so index 3 is already past the end and gives an empty text.
    EXPECT_EQ(GetPairValueText(pairs, 3), QString());
    EXPECT_EQ(GetPairValueText(pairs, -1), QString());
    EXPECT_EQ(GetPairValueInt(pairs, 0), 111);
    EXPECT_EQ(GetPairValueInt(pairs, 2), -1) << "no double blank";
    EXPECT_EQ(GetPairValueInt(pairs, -1), -1);
}

TEST(ConvertRules, CodesAmountsAndMethods)
{
    // The number fits 10000000 + 12 * 100 + 3. A second part that is 0 or empty leaves the plain
    // 12.
    EXPECT_EQ(OldAssetCode(QStringLiteral("12"), QStringLiteral("3")), 10001203);
    EXPECT_EQ(OldAssetCode(QStringLiteral("12"), QStringLiteral("0")), 12);
    EXPECT_EQ(OldAssetCode(QStringLiteral("12"), QString()), 12);
    EXPECT_EQ(OldAmount(QStringLiteral("1,234,567")), 1234567.0);
    EXPECT_EQ(OldAmount(QString()), 0.0);
    // The index is the old number. Old 1 and 8 both become 2, so the conversion cannot be
    // reversed.
    const int expected[] = {1, 2, 10, 3, 4, 5, 0, 6, 2, 7, 0, 8};
    for (int old = 0; old < 12; ++old)
        EXPECT_EQ(ConvertOldMethod(old), expected[old]) << "old method " << old;
    for (int old : {-1, 12, 99})
        EXPECT_EQ(ConvertOldMethod(old), 0) << "old method " << old;
}

TEST(ConvertRules, CompanyNotice)
{
    TestDir dir;
    const QString path = dir.file(QStringLiteral("会社G.MDB"));
    struct Case {
        const char *name;
        QString oldName, start, end, notice;
    } cases[] = {
        {"all agree", QStringLiteral("テスト商事"), QStringLiteral("2024/4/1"), QStringLiteral("2025/3/31"), QString()},
        {"no row", QString(), QString(), QString(), QString()},
        {"leading zeros differ", QStringLiteral("テスト商事"), QStringLiteral("2024/04/01"), QStringLiteral("2025/3/31"),
         QStringLiteral("期首が違います\r\n    2024/04/01 : 2024/4/1\r\n")},
        {"everything differs", QStringLiteral("旧商事"), QStringLiteral("2023/4/1"), QStringLiteral("2024/3/31"),
         QStringLiteral("会社名が違います\r\n    旧商事 : テスト商事\r\n期首が違います\r\n    2023/4/1 : 2024/4/1\r\n"
                        "期末が違います\r\n    2024/3/31 : 2025/3/31\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its file to the same path, so it has to be read before the next case.
        ASSERT_TRUE(WriteMdbFile(path, MdbFormat::Jet3, OldProductTables(c.oldName, c.start, c.end, {})));
        EXPECT_EQ(OldCompanyNotice(ReadOldRegister(path), QStringLiteral("テスト商事"), 20240401, 20250331), c.notice);
    }
}

// The account items are taken from the rows' reading; when the rows cannot
// be read (here a column the import reads is missing) they are still read
// on their own, so the matching shows them and only the rows' reading
// stops the import.
TEST(ConvertRules, AccountItemsWithAndWithoutTheRows)
{
    TestDir dir;
    const QString path = dir.file(QStringLiteral("会社G.MDB"));
    QList<OldRow> rows;
    for (const QString &item : {QStringLiteral("180  車両運搬具"), QStringLiteral("160  工具器具備品"),
                                QStringLiteral("180  車両運搬具")}) {
        OldRow r;
        r.codeF = QString::number(rows.size() + 1);
        r.item = item;
        rows << r;
    }
    // The repeated item appears once, and the order is that of the rows, not of the codes: 180
    // comes before 160.
    const QStringList items{QStringLiteral("180  車両運搬具"), QStringLiteral("160  工具器具備品")};
    QList<MdbTableSpec> tables =
        OldProductTables(QStringLiteral("テスト商事"), QStringLiteral("2024/4/1"), QStringLiteral("2025/3/31"), rows);
    ASSERT_TRUE(WriteMdbFile(path, MdbFormat::Jet4, tables));
    OldRegister old = ReadOldRegister(path);
    EXPECT_EQ(CollectOldAccountItems(old), items);
    EXPECT_EQ(ReadOldAssets(old, {}).size(), 3);

    MdbTableSpec &assets = tables[1];
    // Only the last column is removed below, so the test stops here if the fixture's column order
    // has changed.
    ASSERT_EQ(assets.columns.last().name, QStringLiteral("m_gtPropertyFlag"));
    assets.columns.removeLast();
    // The rows lose their last value too, so that they still match the columns.
    for (QVariantList &row : assets.rows)
        row.removeLast();
    ASSERT_TRUE(WriteMdbFile(path, MdbFormat::Jet4, tables));
    // Reading the file again succeeds without the column; the exception comes only from
    // ReadOldAssets.
    old = ReadOldRegister(path);
    EXPECT_EQ(OldCompanyNotice(old, QStringLiteral("テスト商事"), 20240401, 20250331), QString());
    EXPECT_EQ(CollectOldAccountItems(old), items);
    // A plain try block, because the error code is checked as well as the type of the exception.
    try {
        ReadOldAssets(old, {});
        ADD_FAILURE() << "rows read without a column";
    } catch (const DaoException &e) {
        EXPECT_EQ(e.code(), DaoError::ItemNotFound);
    }
}

} // namespace
