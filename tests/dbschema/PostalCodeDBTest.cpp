// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>

#include "dbschema/PostalCodeDB.h"
#include "platform/dao/DaoDatabase.h"
#include "support/TestSupport.h"

namespace {

// The database the build makes from the shipped postal data.
QString programFolder()
{
    return QDir(TestDataDir()).filePath(QStringLiteral(".."));
}

TEST(PostalCodeDB, LooksUpCodesTheWayTheyAreTyped)
{
    // The constructor takes the folder, not the file; the next test shows the file name it looks
    // for there, KAIOP.mdb.
    CPostalCodeDB db(programFolder());
    ASSERT_TRUE(db.IsOpen());
    struct Case {
        const char *input;
        const char *code;
        const char *prefecture;
        const char *municipality;
        const char *town;
    };
    const Case cases[] = {
        {"001-0010", "0010010", "北海道", "札幌市北区", "北十条西"},
        {"0010010", "0010010", "北海道", "札幌市北区", "北十条西"},
        // Five digits are completed with zeros; the municipality's general entry has no town.
        {"00100", "0010000", "北海道", "札幌市北区", ""},
        {"100-0001", "1000001", "東京都", "千代田区", "千代田"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        // The result is used before the next lookup and is not deleted here.
        const CPostalCodeDB::Result *r = db.LookupAddress(QString::fromUtf8(c.input));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->postalCode, QString::fromUtf8(c.code));
        EXPECT_EQ(r->prefecture, QString::fromUtf8(c.prefecture));
        EXPECT_EQ(r->municipality, QString::fromUtf8(c.municipality));
        EXPECT_EQ(r->town, QString::fromUtf8(c.town));
    }
    // Two kinds of failure are kept apart: empty input gives nullptr, while a code that matches
    // nothing gives a result whose address fields are empty. Callers have to check for both.
    EXPECT_EQ(db.LookupAddress(QString()), nullptr);
    const CPostalCodeDB::Result *none = db.LookupAddress(QStringLiteral("9999999"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->prefecture.isEmpty());
    EXPECT_TRUE(none->town.isEmpty());
    // Text that looks like SQL is only ever a value.
    const CPostalCodeDB::Result *odd = db.LookupAddress(QStringLiteral("1' OR '1'='1"));
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->prefecture.isEmpty());
}

TEST(PostalCodeDB, BracketedPartsOfTheTownAreCut)
{
    TestDir dir;
    {
        // The inner block destroys this writer before CPostalCodeDB opens the same file.
        DaoDatabase make;
        make.Create(dir.file(QStringLiteral("KAIOP.mdb")));
        QList<DaoFieldInfo> cols;
        // Only the postal code column has a telling name. The other names are arbitrary, so the
        // order matters: three kana columns, then prefecture, municipality and town.
        for (const char *n : {"c0", "郵便番号", "k1", "k2", "k3", "p", "m", "t"}) {
            DaoFieldInfo f;
            f.name = QString::fromUtf8(n);
            f.type = dbText;
            f.size = 255;
            cols << f;
        }
        make.CreateTable(QStringLiteral("KEN_ALL"), cols);
        // The kana town has half-width brackets and the kanji town full-width ones, so both forms
        // have to be recognised: ﾎﾝﾁｮｳ(1-3) becomes ﾎﾝﾁｮｳ and 本町（１～３丁目） becomes 本町.
        make.Execute(QStringLiteral("INSERT INTO KEN_ALL VALUES ('x', '1234567', 'ﾄｳｷｮｳﾄ', 'ﾐﾅﾄｸ', 'ﾎﾝﾁｮｳ(1-3)', "
                                    "'東京都', '港区', '本町（１～３丁目）')"));
    }
    CPostalCodeDB db(dir.path());
    const CPostalCodeDB::Result *r = db.LookupAddress(QStringLiteral("123-4567"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->town, QStringLiteral("本町"));
    EXPECT_EQ(r->townKana, QStringLiteral("ﾎﾝﾁｮｳ"));
    // Without the database there is no result, and nothing is shown.
    CPostalCodeDB missing(dir.file(QStringLiteral("nowhere")));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.LookupAddress(QStringLiteral("1234567")), nullptr);
}

} // namespace
