// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/cabinet/Cabinet.h"
#include "platform/prompt/MessageBox.h"

#include "CraftedCabinet.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

namespace {

// A cabinet whose members carry the given names, as a hostile file could.
void writeCrafted(const QString &path, const QStringList &names)
{
    // The members differ in name alone; the contents do not matter to the tests that use them.
    QList<QPair<QString, QByteArray>> members;
    for (const QString &n : names)
        members.append({n, QByteArray("payload")});
    WriteCraftedCabinet(path, members);
}

} // namespace

// Packs a company file, lists the cabinet and unpacks it into another folder, and expects the same
// bytes and the same time with nothing left beside the file.
TEST(Cabinet, RoundTripOfACompanyFile)
{
    ResetSession();
    TestDir dir;
    QDir().mkpath(dir.file(QStringLiteral("backup")));
    QDir().mkpath(dir.file(QStringLiteral("restore")));
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("会社"));
    const QString source = base + QStringLiteral(".ma1");
    const time_t stamp = 1700000000; // an even second: the format keeps two-second steps
    struct utimbuf times {stamp, stamp};
    // A time far in the past cannot be mistaken for the time of unpacking, so the check on the
    // restored file shows that the time came through the cabinet.
    ASSERT_EQ(0, ::utime(QFile::encodeName(source).constData(), &times));

    ScriptedMessageBoxes boxes;
    CCabinet writer({}, 1);
    // The name carries a folder part, "x/", yet the cabinet is expected directly in the backup
    // folder: the last part of the name is used and .cab is added.
    ASSERT_TRUE(writer.CreateCabinet(dir.file(QStringLiteral("backup")), QStringLiteral("x/会社_償却_1")));
    ASSERT_TRUE(writer.AddFile(source));
    ASSERT_TRUE(writer.FlushCabinet());
    const QString cab = dir.file(QStringLiteral("backup/会社_償却_1.cab"));
    ASSERT_TRUE(QFileInfo::exists(cab));
    QStringList members;
    ASSERT_TRUE(CCabinet::ListMembers(cab, &members));
    EXPECT_EQ(QStringList{QStringLiteral("会社.ma1")}, members);

    CCabinet reader({}, 1);
    ASSERT_TRUE(reader.ExtractCabinet(cab, dir.file(QStringLiteral("restore"))));
    const QString restored = dir.file(QStringLiteral("restore/会社.ma1"));
    EXPECT_EQ(ReadFileBytes(source), ReadFileBytes(restored));
    EXPECT_EQ(qint64(stamp), QFileInfo(restored).lastModified().toSecsSinceEpoch());
    EXPECT_EQ(0, boxes.count());
    EXPECT_EQ(QStringList{QStringLiteral("会社.ma1")}, QDir(dir.file(QStringLiteral("restore"))).entryList(QDir::Files | QDir::Hidden));
}

// Names that lead out of the folder or into a subfolder make the extraction return false, while
// the good member beside them is still written.
TEST(Cabinet, CraftedMemberNamesAreRefused)
{
    TestDir dir;
    // The target is nested two deep, so that "../escape.ma1" would land in "out", inside the
    // test's own folder, where it can be looked for.
    QDir().mkpath(dir.file(QStringLiteral("out/inner")));
    const QString cab = dir.file(QStringLiteral("evil.cab"));
    // The good name stands last, so it comes out only if the extraction goes on after the three
    // refusals.
    writeCrafted(cab, {QStringLiteral("../escape.ma1"), QStringLiteral("sub/x.ma1"), QStringLiteral("..\\y.ma1"),
                       QStringLiteral("ok.ma1")});
    ScriptedMessageBoxes boxes;
    CCabinet reader({}, 0);
    EXPECT_FALSE(reader.ExtractCabinet(cab, dir.file(QStringLiteral("out/inner"))));
    EXPECT_EQ(QStringLiteral("解凍に失敗しました\n(C1020-11)"), reader.lastError());
    EXPECT_EQ(0, boxes.count()) << "no box without show errors";
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("out/escape.ma1"))));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("out/inner/sub/x.ma1"))));
    // Folders are listed as well: not even an empty "sub" may be made for the refused member.
    EXPECT_EQ(QStringList{QStringLiteral("ok.ma1")},
              QDir(dir.file(QStringLiteral("out/inner"))).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot));
}

// Two failures, one of reading and one of writing, each with its text, its code and the caption
// that tells unpacking from packing. Both cabinets are made with 1 as second argument, so the
// boxes appear.
TEST(Cabinet, FailuresCarryTheirCodes)
{
    TestDir dir;
    const QString notCab = dir.file(QStringLiteral("plain.cab"));
    QFile f(notCab);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a cabinet at all");
    f.close();
    ScriptedMessageBoxes boxes;
    CCabinet reader({}, 1);
    EXPECT_FALSE(reader.ExtractCabinet(notCab, dir.path()));
    ASSERT_EQ(1, boxes.count());
    EXPECT_EQ(QStringLiteral("'%1'は圧縮ファイルではありません\n(C1020-14)").arg(notCab), boxes.shown()[0].text);
    EXPECT_EQ(QStringLiteral("解凍"), boxes.shown()[0].caption);

    CCabinet writer({}, 1);
    ASSERT_TRUE(writer.CreateCabinet(dir.path(), QStringLiteral("a")));
    EXPECT_FALSE(writer.AddFile(dir.file(QStringLiteral("missing.ma1"))));
    EXPECT_EQ(QStringLiteral("圧縮するファイルのオープンエラー\n(C1010-1)"), writer.lastError());
    EXPECT_EQ(QStringLiteral("圧縮"), boxes.shown().last().caption);
    // CreateCabinet succeeded, yet no file is there after the failed AddFile, so a cabinet without
    // its member is not left behind.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("a.cab"))));
}

// A cabinet whose data cannot be read (its folder points past the end of the
// file) is damaged, not a failed write: no errno is blamed and nothing is
// written, not even a temporary file.
TEST(Cabinet, ADamagedCabinetWritesNothingAndBlamesNoWrite)
{
    TestDir dir;
    const QString out = dir.file(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString cab = QStringLiteral(TAVRO_BACKUP_DATA_DIR "/backup-member-name-damaged.cab");
    QStringList members;
    ASSERT_TRUE(CCabinet::ListMembers(cab, &members)) << "the header still reads";
    CCabinet reader({}, 0);
    // Plants an error number as an earlier call could have left it. The 0 expected from
    // lastOsError shows that such a leftover is not reported as the cause.
    errno = EEXIST;
    EXPECT_FALSE(reader.ExtractCabinet(cab, out));
    EXPECT_EQ(reader.lastOsError(), 0);
    EXPECT_EQ(reader.lastError(), QStringLiteral("ファイルが壊れています\n(C1020-4)"));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
