// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <gtest/gtest.h>

#include "assets/TVRXchgultbl00000001.h"
#include "assets/TVRXchgultbl00000002.h"
#include "support/TestSupport.h"

namespace
{

QByteArray int32Bytes(int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xff);
    return b;
}

void writeTable(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(TVRXchgultbl, ConversionRules)
{
    TestDir dir;
    // 12 bytes: one pair and an unpaired integer that is ignored.
    writeTable(dir.file(QStringLiteral("xchgultbl00000001.bin")), int32Bytes(160) + int32Bytes(101020100) + int32Bytes(7));
    CTVRXchgultbl00000001 table;
    ASSERT_EQ(table.LoadFrom(dir.path() + QLatin1Char('/')), 1);
    EXPECT_EQ(table.GetPairCount(), 1);
    struct Case {
        int code, converted;
    };
    const Case cases[] = {
        {160, 101020100},       // listed
        {161, -1},              // version 0, not listed
        {7, -1},                // the unpaired integer is no pair
        {-1, -1},               // "no code" is looked up like a version-0 code
        {150000000, 150000000}, // already version 1
        {199999999, 199999999},
        {201020000, -1}, // version 2 is looked up and not found
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(table.Convert(c.code), c.converted);
    }
    EXPECT_EQ(table.GetVersion(), 1);
    EXPECT_EQ(CTVRXchgultbl00000002().GetVersion(), 2);
    table.Close();
    table.Close();
    EXPECT_FALSE(table.IsLoaded());
}

TEST(TVRXchgultbl, MissingFileLoadsNothing)
{
    TestDir dir;
    CTVRXchgultbl00000002 table;
    EXPECT_EQ(table.LoadFrom(dir.path() + QLatin1Char('/')), 0);
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.Convert(101020000), -1);
}

TEST(TVRXchgultbl, ShippedTablesCarryCodesAcrossBothReforms)
{
    CTVRXchgultbl00000001 t1;
    CTVRXchgultbl00000002 t2;
    ASSERT_EQ(t1.LoadFrom(TestDataDir() + QLatin1Char('/')), 1);
    ASSERT_EQ(t2.LoadFrom(TestDataDir() + QLatin1Char('/')), 1);
    // 別表第二 55 gained a 細目 in version 2: the later details moved down one.
    EXPECT_EQ(t2.Convert(102015501), 202015501);
    EXPECT_EQ(t2.Convert(102015502), 202015503);
    EXPECT_EQ(t2.Convert(102015503), 202015504);
    EXPECT_EQ(t2.Convert(101080400), 201080400);
    EXPECT_EQ(t2.Convert(101020000), 201020000);
    // Version 0 (sequential codes): 建物 and 光学機器及び写真製作機器.
    EXPECT_EQ(t1.Convert(2), 101010000);
    EXPECT_EQ(t1.Convert(409), 101080400);
    EXPECT_EQ(t2.Convert(t1.Convert(409)), 201080400);
}
