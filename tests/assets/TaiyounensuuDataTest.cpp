// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <gtest/gtest.h>

#include "assets/TaiyounensuuData.h"
#include "platform/sjis/Sjis.h"
#include "support/TestSupport.h"

namespace
{

// LoadFrom is given the folder with its trailing slash, here and in every other test.
QString dataDir()
{
    return TestDataDir() + QLatin1Char('/');
}

// Little-endian bytes, so 5 becomes 05 00 00 00. The cast to unsigned comes before the shift so
// that negative values such as the root parent -1 are written as their two's complement, FF FF FF
// FF.
QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xff);
    return b;
}

// One life-table row: five 32-bit integers, then the name with no terminator. The length counts
// Shift_JIS bytes, not characters: 建物 is 2 characters but 4 bytes, so its row takes 24 bytes.
QByteArray lifeRecord(int parent, int code, int attribute, int life, const QString &name)
{
    const QByteArray n = sjis::encode(name);
    return le32(parent) + le32(code) + le32(attribute) + le32(life) + le32(int32_t(n.size())) + n;
}

// One display-name row: code, byte length, then the Shift_JIS text. It holds no version or parent;
// the code alone ties it to a node.
QByteArray nameRecord(int code, const QString &text)
{
    const QByteArray n = sjis::encode(text);
    return le32(code) + le32(int32_t(n.size())) + n;
}

// Opening with WriteOnly truncates, so a test can replace one of the minimal tables by writing it
// again. A failed ASSERT leaves only this helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A folder with small, valid files of all three versions.
void writeMinimalTables(const TestDir &dir)
{
    for (int v = 0; v < 3; ++v) {
        // The version is the leading digit of a code: the root is 1000000, 101000000 or 201000000,
        // and its one child is 10000 higher.
        const int base = v * 100000000;
        writeFile(dir.file(QStringLiteral("ultbl%1.bin").arg(v, 5, 10, QLatin1Char('0'))),
                  le32(2) + lifeRecord(-1, base + 1000000, 0, 0, QStringLiteral("別表第一")) +
                      lifeRecord(base + 1000000, base + 1010000, 1, 0, QStringLiteral("建物")));
        // A name file holding only its leading integer is valid and lists no names, whereas a life
        // table with a count of 0 fails the load.
        writeFile(dir.file(QStringLiteral("sntbl%1.bin").arg(v, 5, 10, QLatin1Char('0'))), le32(0));
    }
}

} // namespace

// The version depends on the start of the fiscal year and on m_nKojin, which moves the switches to
// 1 January: a start of 2013-04-01 gives version 2 with m_nKojin 0, but with 1 even 2013-12-31
// still gives version 1.
TEST(TaiyounensuuData, VersionSwitchesOnTheReformDates)
{
    struct Case {
        int start;
        int kojin;
        int version;
    };
    const Case cases[] = {
        {20130401, 0, 2}, {20130301, 0, 1}, {20080401, 0, 1}, {20080331, 0, 0}, {20250401, 0, 2},
        {20140101, 1, 2}, {20131231, 1, 1}, {20130101, 1, 1}, {20090101, 1, 1}, {20081231, 1, 0},
    };
    // No table is loaded and one object serves all cases, so the version must be worked out from
    // the two fields at each call.
    CTaiyounensuuData data;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        data.m_nFiscalStart = c.start;
        data.m_nKojin = c.kojin;
        EXPECT_EQ(data.GetCurrentVersion(), c.version);
    }
}

TEST(TaiyounensuuData, ShippedTablesHoldTheNodesTheEngineNeeds)
{
    CTaiyounensuuData data;
    ASSERT_TRUE(data.LoadFrom(dataDir()));
    EXPECT_EQ(data.GetCount(0), 1024);
    EXPECT_EQ(data.GetCount(1), 694);
    EXPECT_EQ(data.GetCount(2), 695);

    struct Case {
        int version, code;
        const char16_t *name;
        int parent, life, attribute;
    };
    // The same trailing digits can mean different things in two versions: 15502 is a metalworking
    // entry with a life of 17 in version 1 and bulldozers with a life of 8 in version 2. Nodes
    // with a life of 0 are groups.
    const Case cases[] = {
        {2, 201020000, u"建物附属設備", 201000000, 0, 1},
        {2, 201030000, u"構築物", 201000000, 0, 1},
        {1, 101080400, u"光学機器及び写真製作機器", 101080000, 0, 2},
        {2, 202010000, u"機械及び装置", 202000000, 0, 1},
        {2, 202015502, u"ブルドーザー、パワーショベルその他の自走式作業用機械設備", 202015500, 8, 3},
        {1, 102015502, u"その他の設備／主として金属製のもの", 102015500, 17, 3},
        {2, 201010101, u"事務所用又は美術館用のもの及び左記以外のもの", 201010100, 50, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const CTaiyounensuuItem *item = data.FindByCode(c.version, c.code);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetName(), QString::fromUtf16(c.name));
        EXPECT_EQ(item->GetDisplayName(), QString::fromUtf16(c.name));
        EXPECT_EQ(item->GetParentCode(), c.parent);
        // The parent code is only the number read from the file; the pointer shows that the load
        // also linked the node to that parent.
        ASSERT_NE(item->GetParent(), nullptr);
        EXPECT_EQ(item->GetParent()->GetCode(), c.parent);
        EXPECT_EQ(item->GetTaiyounensuu(), c.life);
        EXPECT_EQ(item->GetAttribute(), c.attribute);
    }
    // A code is searched only in the version asked for, and a version outside 0 to 2 finds
    // nothing.
    EXPECT_EQ(data.FindByCode(1, 202010000), nullptr);
    EXPECT_EQ(data.FindByCode(3, 201020000), nullptr);
    EXPECT_EQ(data.FindByCode(-1, 201020000), nullptr);
}

TEST(TaiyounensuuData, EveryShippedTreeIsWellFormed)
{
    CTaiyounensuuData data;
    ASSERT_TRUE(data.LoadFrom(dataDir()));
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        for (int i = 0; i < data.GetCount(v); ++i) {
            const CTaiyounensuuItem *item = data.GetAt(v, i);
            SCOPED_TRACE(item->GetCode());
            if (item->GetParentCode() == -1) {
                EXPECT_EQ(item->GetAttribute(), 0);
            } else {
                // A parent code that matches no row would leave this pointer null and cut the node
                // off from the tree.
                EXPECT_NE(item->GetParent(), nullptr);
            }
            // A node carries a life exactly when it has no children.
            EXPECT_EQ(item->GetChildren().empty(), item->GetTaiyounensuu() > 0);
            EXPECT_FALSE(item->GetName().isEmpty());
            // Version 0 codes carry no version digit, so the check starts at 1: 201020000 /
            // 100000000 = 2.
            if (v > 0) {
                EXPECT_EQ(item->GetCode() / 100000000, v);
            }
        }
    }
}

TEST(TaiyounensuuData, NameCorrectionsApplyToTheirCodesOnly)
{
    CTaiyounensuuData data;
    // A correction is bound to the code and not to the text: 555 has its misspelt name replaced,
    // while 556 keeps the very same text.
    EXPECT_EQ(data.AddItem(0, -1, 555, 0, 10, QStringLiteral("工学機器"))->GetName(),
              QStringLiteral("光学機器"));
    EXPECT_EQ(data.AddItem(0, -1, 556, 0, 10, QStringLiteral("工学機器"))->GetName(),
              QStringLiteral("工学機器"));
    EXPECT_EQ(data.AddItem(0, -1, 160, 0, 10, QStringLiteral("証明設備"))->GetName(),
              QStringLiteral("照明設備"));
    EXPECT_EQ(data.AddItem(1, -1, 101080400, 2, 0, QStringLiteral("工学機器"))->GetName(),
              QStringLiteral("光学機器"));
    // A version above 2 has no table to add to, so the result is null. The calls above use theirs
    // unchecked because versions 0 and 1 exist.
    EXPECT_EQ(data.AddItem(3, -1, 1, 0, 0, QStringLiteral("x")), nullptr);
}

TEST(TaiyounensuuData, DisplayNamesTakeTheFirstListedName)
{
    TestDir dir;
    writeMinimalTables(dir);
    // The names stand in the version 0 file but belong to a version 1 code, so display names are
    // matched across all files. The padding spaces must be trimmed, and the second row for the
    // same code must not replace the first.
    writeFile(dir.file(QStringLiteral("sntbl00000.bin")),
              le32(0) + nameRecord(101010000, QStringLiteral("  建物（表示）  ")) +
                  nameRecord(101010000, QStringLiteral("二番目")));
    // A zero-length file adds nothing and does not fail the load.
    writeFile(dir.file(QStringLiteral("sntbl00001.bin")), QByteArray());
    CTaiyounensuuData data;
    ASSERT_TRUE(data.LoadFrom(dir.path() + QLatin1Char('/')));
    EXPECT_EQ(data.FindByCode(1, 101010000)->GetDisplayName(), QStringLiteral("建物（表示）"));
    // A node without a listed display name falls back to its own name.
    EXPECT_EQ(data.FindByCode(1, 101000000)->GetDisplayName(), QStringLiteral("別表第一"));
    EXPECT_EQ(data.GetDisplayName(nullptr), QString());
}

// The files are outside input. A life table that lacks its count or any
// of the rows it counts fails the load, whichever version it is, instead of
// leaving a version without lives; nothing is read past the end.
TEST(TaiyounensuuData, BrokenLifeTablesFailTheLoad)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // A complete row, so the cases that start with it get past the first row and fail only at the
    // second.
    const QByteArray good = lifeRecord(-1, 1, 0, 0, QStringLiteral("表"));
    // In the name-length cases the five integers after the good row are parent, code, attribute,
    // life and length. All 0xFF reads as a count of -1. The last case passes its size explicitly,
    // since a QByteArray made from the bare literal would stop at the zero byte.
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"count only, no rows", le32(0)},
        {"four bytes of a count", le32(5)},
        {"all 0xFF", QByteArray(4096, char(0xff))},
        {"count larger than the file", le32(1000000) + good},
        {"negative name length", le32(2) + good + le32(-1) + le32(2) + le32(1) + le32(5) + le32(-7)},
        {"name length past the end", le32(2) + good + le32(-1) + le32(2) + le32(1) + le32(5) + le32(999) + "ab"},
        {"record cut short", le32(2) + good + le32(-1) + le32(2)},
        {"negative count", le32(-3) + good},
        {"shorter than the count", QByteArray("\x01\x00", 2)},
    };
    for (const char *file : {"ultbl00000.bin", "ultbl00002.bin"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(file) + ": " + c.name);
            // Each case gets a fresh folder and object, and only one file is replaced, so the
            // failure can come from that file alone.
            TestDir dir;
            writeMinimalTables(dir);
            writeFile(dir.file(QString::fromLatin1(file)), c.bytes);
            CTaiyounensuuData data;
            EXPECT_FALSE(data.LoadFrom(dir.path() + QLatin1Char('/')));
        }
    }
}

// A display-name record that runs past the end ends that file only; the
// names are not needed for any figure.
TEST(TaiyounensuuData, BrokenDisplayNamesEndTheirFile)
{
    TestDir dir;
    writeMinimalTables(dir);
    // The second row announces 100,000 bytes but one follows. The row before it must stay in use,
    // and the load must still succeed.
    writeFile(dir.file(QStringLiteral("sntbl00002.bin")),
              le32(0) + nameRecord(1000000, QStringLiteral("第一")) + le32(5) + le32(100000) + "x");
    CTaiyounensuuData data;
    EXPECT_TRUE(data.LoadFrom(dir.path() + QLatin1Char('/')));
    EXPECT_EQ(data.GetCount(2), 2);
    EXPECT_EQ(data.GetDisplayName(data.FindByCode(0, 1000000)), QStringLiteral("第一"));
}

TEST(TaiyounensuuData, MissingFileFailsAndKeepsWhatWasRead)
{
    TestDir dir;
    writeMinimalTables(dir);
    // The last life table is missing: the load fails, yet versions 0 and 1 keep their two rows
    // each. A false result therefore does not mean an empty object.
    QFile::remove(dir.file(QStringLiteral("ultbl00002.bin")));
    CTaiyounensuuData data;
    EXPECT_FALSE(data.LoadFrom(dir.path() + QLatin1Char('/')));
    EXPECT_EQ(data.GetCount(0), 2);
    EXPECT_EQ(data.GetCount(1), 2);
    EXPECT_EQ(data.GetCount(2), 0);

    writeMinimalTables(dir);
    // The life tables are complete again and only a name file is missing. That fails the load too,
    // although an empty or cut-off name file does not.
    QFile::remove(dir.file(QStringLiteral("sntbl00001.bin")));
    EXPECT_FALSE(data.LoadFrom(dir.path() + QLatin1Char('/')));

    // Both fields get real values first so that their reset is visible. Clear sets them to -1
    // along with emptying the tables, so they must be set again before the version is asked for.
    data.m_nFiscalStart = 20200401;
    data.m_nKojin = 0;
    data.Clear();
    EXPECT_EQ(data.GetCount(0), 0);
    EXPECT_EQ(data.m_nFiscalStart, -1);
    EXPECT_EQ(data.m_nKojin, -1);
}
