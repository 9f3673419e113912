// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "mynumber/MyNumberCrypt.h"
#include "support/TestSupport.h"

namespace {

// Checks CMyNumberCrypt, which turns a text into lowercase hex digits under a passphrase and back
// again. The text goes in as CP932 bytes plus a closing zero byte, so n bytes give 2 * (n + 1)
// digits. Input that is refused and a missing key both give an empty string, so callers have to
// test for that. No call affects the result of a later one.
const QByteArray kPass("PevrolTandisgumwex");

// Vectors computed with an independent SHA-1/RC4 (Python hashlib and a
// textbook RC4) over the CP932 bytes and a zero byte.
struct Vector {
    const char *plain;
    const char *stored;
};
// The keystream starts afresh for each text, so "12345" and "123456789018" share their first five
// bytes, 4f15b90637. The sixth keystream byte is f7: the zero byte leaves it as f7, and '6' (0x36)
// turns it into c1.
const Vector kVectors[] = {
    {"12345", "4f15b90637f7"},
    {"6789018", "4810b20b32c67306"},
    {"123456789018", "4f15b90637c17c3ea391b38328"},
    {"テスト", "fd42096a81904b"},
};

TEST(MyNumberCrypt, MatchesIndependentVectorsBothWays)
{
    const CMyNumberCrypt crypt(kPass);
    ASSERT_TRUE(crypt.IsValid());
    for (const Vector &v : kVectors) {
        const QString plain = QString::fromUtf8(v.plain);
        EXPECT_EQ(crypt.Encrypt(plain), QString::fromLatin1(v.stored)) << v.plain;
        EXPECT_EQ(crypt.Decrypt(QString::fromLatin1(v.stored)), plain) << v.plain;
        EXPECT_EQ(crypt.Decrypt(QString::fromLatin1(v.stored).toUpper()), plain) << "uppercase digits read too";
    }
}

TEST(MyNumberCrypt, SizesAndLimits)
{
    const CMyNumberCrypt crypt(kPass);
    EXPECT_EQ(crypt.Encrypt(QString()), QString());
    EXPECT_EQ(crypt.Decrypt(QString()), QString());
    for (int n : {1, 5, 12, 97, 98}) {
        const QString text(n, QLatin1Char('7'));
        const QString stored = crypt.Encrypt(text);
        EXPECT_EQ(stored.size(), 2 * (n + 1)) << n;
        EXPECT_EQ(stored, stored.toLower());
        EXPECT_EQ(crypt.Decrypt(stored), text) << n;
    }
    EXPECT_EQ(crypt.Encrypt(QString(99, QLatin1Char('7'))), QString()) << "over 98 bytes is refused";
    EXPECT_EQ(crypt.Encrypt(QString(49, QChar(0x3042))).size(), 198) << "49 kana are 98 bytes";
    EXPECT_EQ(crypt.Encrypt(QString(50, QChar(0x3042))), QString()) << "lengths count CP932 bytes";
    // 200 digits stand for 100 bytes, one more than the 98 text bytes and the zero byte.
    EXPECT_EQ(crypt.Decrypt(QString(200, QLatin1Char('a'))), QString());
    EXPECT_EQ(crypt.Decrypt(QStringLiteral("zz12")), QString());
}

TEST(MyNumberCrypt, EqualTextsGiveEqualStoredTextsInAnyOrder)
{
    const CMyNumberCrypt crypt(kPass);
    const QString a = crypt.Encrypt(QStringLiteral("12345"));
    crypt.Encrypt(QStringLiteral("something else"));
    crypt.Decrypt(a);
    EXPECT_EQ(crypt.Encrypt(QStringLiteral("12345")), a);
    const CMyNumberCrypt other(kPass);
    EXPECT_EQ(other.Encrypt(QStringLiteral("12345")), a);
}

TEST(MyNumberCrypt, NoPassphraseNoKey)
{
    // The braces matter: with parentheses this line would declare a function.
    const CMyNumberCrypt crypt{QByteArray()};
    EXPECT_FALSE(crypt.IsValid());
    EXPECT_EQ(crypt.Encrypt(QStringLiteral("12345")), QString());
    EXPECT_EQ(crypt.Decrypt(QStringLiteral("4f15b90637f7")), QString());
}

} // namespace
