// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ByteBuffer.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

// Takes ints so that values such as 0xFF fit a braced list without a narrowing error; the cast to
// char then keeps the same eight bits.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

} // namespace

// The layout is compared with literal bytes rather than read back, because a writer and a reader
// changed together would still agree with each other.
TEST(ByteBuffer, ItemsAreStoredByteForByte)
{
    CByteBuffer buf;
    const int minusOne = -1;
    const int big = 0x12345678;
    const double one = 1.0;
    const double minusHalf = -0.5;
    ASSERT_EQ(buf.WriteInt(&minusOne), 1);
    ASSERT_EQ(buf.WriteInt(&big), 1);
    ASSERT_EQ(buf.WriteDouble(&one), 1);
    ASSERT_EQ(buf.WriteDouble(&minusHalf), 1);
    ASSERT_EQ(buf.WriteString(QString()), 1);
    ASSERT_EQ(buf.WriteString(QStringLiteral("abc")), 1);
    // The count in front of a string is in bytes, not characters. These four characters take 2 + 2
    // + 1 + 1 = 6 bytes in Shift_JIS, the half-width kana being the single byte B1.
    ASSERT_EQ(buf.WriteString(QStringLiteral("資産ｱ\\")), 1);

    const QByteArray expected = bytes({0xFF, 0xFF, 0xFF, 0xFF,                         // -1
                                       0x78, 0x56, 0x34, 0x12,                         // 0x12345678
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, // 1.0
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0xBF, // -0.5
                                       0x00, 0x00, 0x00, 0x00,                         // ""
                                       0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63,       // "abc"
                                       0x06, 0x00, 0x00, 0x00, 0x8E, 0x91, 0x8E, 0x59, 0xB1, 0x5C});
    EXPECT_EQ(buf.ToByteArray(), expected);
    EXPECT_EQ(buf.length, uint32_t(expected.size()));
}

TEST(ByteBuffer, AStoredBlobReadsBackInOrder)
{
    CByteBuffer buf;
    // Written by hand so that the readers are tested without the writers: -2, 1.0, a string of 4
    // bytes and one of 0 bytes, 24 bytes in all.
    ASSERT_EQ(buf.Append(bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F, 0x04,
                                0x00, 0x00, 0x00, 0x8C, 0xB8, 0x89, 0xBF, 0x00, 0x00, 0x00, 0x00})),
              1);
    int n = 0;
    double d = 0;
    // Both start non-empty, so reading the string of count 0 has to overwrite s2 to pass.
    QString s1 = QStringLiteral("x"), s2 = QStringLiteral("x");
    EXPECT_EQ(buf.ReadInt(&n), 1);
    EXPECT_EQ(n, -2);
    EXPECT_EQ(buf.ReadDouble(&d), 1);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(buf.ReadString(&s1), 1);
    EXPECT_EQ(s1, QStringLiteral("減価"));
    EXPECT_EQ(buf.ReadString(&s2), 1);
    EXPECT_EQ(s2, QString());
    EXPECT_EQ(buf.readPos, buf.length);
}

TEST(ByteBuffer, ReadsPastTheEndFailAndChangeNothing)
{
    CByteBuffer empty;
    int n = 7;
    double d = 7;
    QString s = QStringLiteral("keep");
    EXPECT_EQ(empty.ReadInt(&n), 0);
    EXPECT_EQ(empty.ReadDouble(&d), 0);
    EXPECT_EQ(empty.ReadString(&s), 0);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(s, QStringLiteral("keep"));

    CByteBuffer buf;
    ASSERT_EQ(buf.Append(bytes({0x01, 0x00, 0x00, 0x00, 0x02, 0x00})), 1);
    // A failed read must leave readPos where it was. The ReadInt below then still finds the 1 at
    // offset 0.
    EXPECT_EQ(buf.ReadDouble(&d), 0); // 8 bytes wanted, 6 written
    EXPECT_EQ(d, 7);
    EXPECT_EQ(buf.readPos, 0u);
    EXPECT_EQ(buf.ReadInt(&n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(buf.ReadInt(&n), 0); // 2 bytes left
    EXPECT_EQ(n, 1);
    EXPECT_EQ(buf.readPos, 4u);
    EXPECT_EQ(buf.ReadInt(nullptr), 0);
}

TEST(ByteBuffer, DamagedStringCountsReadNothing)
{
    struct Case {
        const char *name;
        QByteArray blob;
    };
    // The first count announces 5 bytes where 2 follow. The second is -1 as a signed int and would
    // be 4294967295 if taken as unsigned. The third has 2 of its 4 bytes.
    const Case cases[] = {
        {"count beyond the data", bytes({0x05, 0x00, 0x00, 0x00, 0x61, 0x62})},
        {"negative count", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x61})},
        {"count itself cut off", bytes({0x01, 0x00})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CByteBuffer buf;
        ASSERT_EQ(buf.Append(c.blob), 1);
        QString s = QStringLiteral("keep");
        EXPECT_EQ(buf.ReadString(&s), 0);
        EXPECT_EQ(s, QStringLiteral("keep"));
        // The count is given back too: readPos returns to 0 and does not stay at 4 behind it.
        EXPECT_EQ(buf.readPos, 0u);
    }
}

TEST(ByteBuffer, CapacityGrowsInSteps)
{
    CByteBuffer buf;
    const int value = 0;
    ASSERT_EQ(buf.WriteInt(&value), 1);
    EXPECT_EQ(buf.capacity, 1024u);
    const QByteArray filler(1016, 'x');
    ASSERT_EQ(buf.Append(filler), 1); // up to byte 1020
    ASSERT_EQ(buf.WriteInt(&value), 1); // bytes 1021-1024
    EXPECT_EQ(buf.length, 1024u);
    EXPECT_EQ(buf.capacity, 1024u);
    ASSERT_EQ(buf.Append("y", 1), 1); // byte 1025
    EXPECT_EQ(buf.capacity, 2048u);

    // Reserve reports failure for a size below the capacity but success for one equal to it, and
    // neither changes the buffer.
    EXPECT_EQ(buf.Reserve(100), 0); // below the capacity
    EXPECT_EQ(buf.capacity, 2048u);
    EXPECT_EQ(buf.Reserve(2048), 1);
    EXPECT_EQ(buf.capacity, 2048u);
    // 2049 is rounded up to the next multiple of 1024, which is 3072.
    EXPECT_EQ(buf.Reserve(2049), 1);
    EXPECT_EQ(buf.capacity, 3072u);
    // The int written first must survive each growth of the buffer.
    EXPECT_EQ(buf.ToByteArray().left(4), QByteArray(4, '\0'));
    // Rounding 4294967295 up to a multiple of 1024 would give 2^32, which a uint32_t cannot hold,
    // so the request is refused and the capacity stays.
    EXPECT_EQ(buf.Reserve(std::numeric_limits<uint32_t>::max()), 0);
    EXPECT_EQ(buf.capacity, 3072u);
}

TEST(ByteBuffer, NullSourcesAndFree)
{
    CByteBuffer buf;
    EXPECT_EQ(buf.Append(nullptr, 4), 0);
    EXPECT_EQ(buf.WriteInt(nullptr), 0);
    EXPECT_EQ(buf.WriteDouble(nullptr), 0);
    EXPECT_EQ(buf.length, 0u);
    // Refused writes must not allocate either.
    EXPECT_EQ(buf.data, nullptr);

    ASSERT_EQ(buf.WriteString(QStringLiteral("abc")), 1);
    int n = 0;
    // Reads the string's count, which moves readPos to 4, so that the reset of readPos by Free can
    // be seen.
    ASSERT_EQ(buf.ReadInt(&n), 1);
    buf.Free();
    EXPECT_EQ(buf.data, nullptr);
    EXPECT_EQ(buf.capacity, 0u);
    EXPECT_EQ(buf.length, 0u);
    EXPECT_EQ(buf.readPos, 0u);
    buf.Free(); // a second Free is harmless
}
