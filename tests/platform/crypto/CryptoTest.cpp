// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QByteArray>

#include "platform/crypto/Crypto.h"

namespace {

QByteArray Hex(const uint8_t *p, size_t n)
{
    return QByteArray(reinterpret_cast<const char *>(p), qsizetype(n)).toHex();
}

// Published test vectors: FIPS 180 for SHA-1, RFC 6229 for RC4.
TEST(Crypto, KnownAnswers)
{
    uint8_t digest[crypto::kSha1Size];
    crypto::Sha1("abc", 3, digest);
    EXPECT_EQ(Hex(digest, sizeof digest), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    crypto::Sha1("", 0, digest);
    EXPECT_EQ(Hex(digest, sizeof digest), QByteArray("da39a3ee5e6b4b0d3255bfef95601890afd80709"));

    const uint8_t key[] = {1, 2, 3, 4, 5};
    uint8_t stream[16] = {};
    crypto::Rc4Crypt(key, sizeof key, stream, sizeof stream);
    EXPECT_EQ(Hex(stream, sizeof stream), QByteArray("b2396305f03dc027ccc3524a0a1118a8"));
    // The key stream starts again on every call: a second pass decrypts.
    crypto::Rc4Crypt(key, sizeof key, stream, sizeof stream);
    EXPECT_EQ(Hex(stream, sizeof stream), QByteArray(32, '0'));
}

} // namespace
