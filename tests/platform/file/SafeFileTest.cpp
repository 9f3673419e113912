// SPDX-License-Identifier: GPL-3.0-or-later
// The safe whole-file writer: a failure at any step leaves the target
// byte-identical and no temporary file behind, and says why in Japanese
// naming the file; a success replaces the file whole with the right mode.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <unistd.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/file/SafeFile.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// Each way in: the whole bytes, a copy of a file made elsewhere, and the
// device written in pieces (as the PDF join does).
enum class Way { Whole, FromFile, Streamed };

int writeBy(Way way, const QString &target, const QByteArray &bytes, const QString &scratch)
{
    switch (way) {
    case Way::Whole:
        return WriteWholeFile(target, bytes);
    case Way::FromFile:
        return ReplaceFileFrom(target, scratch);
    case Way::Streamed: {
        CSafeFile file(target);
        if (!file.open(QIODevice::WriteOnly))
            return file.Error();
        for (qsizetype at = 0; at < bytes.size(); at += 1000)
            if (file.write(bytes.mid(at, 1000)) < 0)
                break;
        return file.commit() ? 0 : file.Error();
    }
    }
    return -1;
}

std::string wayName(Way way)
{
    switch (way) {
    case Way::Whole:
        return "Whole";
    case Way::FromFile:
        return "FromFile";
    case Way::Streamed:
        return "Streamed";
    }
    return "?";
}

class SafeFileFaults : public ::testing::TestWithParam<std::tuple<WriteFault, Way>> {};

TEST_P(SafeFileFaults, LeaveTheTargetAsItWas)
{
    const auto [fault, way] = GetParam();
    TestDir dir;
    const QByteArray bytes(300000, 'x'); // more than one buffer
    const QString scratch = dir.file(QStringLiteral("made/elsewhere.bin"));
    QDir().mkpath(QFileInfo(scratch).absolutePath());
    WriteFileBytes(scratch, bytes);
    const QString target = dir.file(QStringLiteral("out/目標.csv"));
    WriteFaultScope scope(fault, target);
    if (!scope.Arm())
        GTEST_SKIP() << scope.WhyNotArmed();
    const int err = writeBy(way, target, bytes, scratch);
    scope.Disarm();
    switch (fault) {
    case WriteFault::FileSizeLimit:
        EXPECT_EQ(err, EFBIG);
        break;
    case WriteFault::ReadOnlyFolder:
        EXPECT_TRUE(IsFrozenFolderError(err)) << err;
        break;
    case WriteFault::FolderTarget:
        EXPECT_EQ(err, EISDIR);
        break;
    }
    EXPECT_TRUE(scope.LeftAsItWas());
    EXPECT_TRUE(scope.NamesTheFile(FileWriteErrorText(target, err)));
}

INSTANTIATE_TEST_SUITE_P(Table, SafeFileFaults,
                         ::testing::Combine(::testing::ValuesIn(kWriteFaults),
                                            ::testing::Values(Way::Whole, Way::FromFile, Way::Streamed)),
                         [](const auto &info) { return WriteFaultName(std::get<0>(info.param)) + wayName(std::get<1>(info.param)); });

TEST(SafeFile, ReplacesWholeAndKeepsOrSetsTheMode)
{
    TestDir dir;
    const QString file = dir.file(QStringLiteral("a.txt"));
    // A new shared file takes the umask; a replaced one keeps its mode.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(WriteWholeFile(file, "one"), 0);
    EXPECT_EQ(modeOf(file), mode_t(0644));
    ::chmod(QFile::encodeName(file).constData(), 0640);
    ASSERT_EQ(WriteWholeFile(file, "two, longer"), 0);
    EXPECT_EQ(ReadFileBytes(file), QByteArray("two, longer"));
    EXPECT_EQ(modeOf(file), mode_t(0640));
    // Company files, backups and side files are the owner's only.
    const QString own = dir.file(QStringLiteral("b.ma1"));
    ASSERT_EQ(WriteWholeFile(own, "x", FileAccess::OwnerOnly), 0);
    EXPECT_EQ(modeOf(own), mode_t(0600));
    ::chmod(QFile::encodeName(own).constData(), 0644);
    ASSERT_EQ(WriteWholeFile(own, "y", FileAccess::OwnerOnly), 0);
    EXPECT_EQ(modeOf(own), mode_t(0600));
    ::umask(mask);
    // Nothing else in the folder: no temporary file stays after a success.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(SafeFile, RefusesWhatItMustNotReplace)
{
    TestDir dir;
    // A read-only file stays, although its folder would let a rename replace it.
    const QString locked = dir.file(QStringLiteral("locked.xlsx"));
    WriteFileBytes(locked, "keep");
    ::chmod(QFile::encodeName(locked).constData(), 0444);
    EXPECT_EQ(WriteWholeFile(locked, "new"), EACCES);
    EXPECT_EQ(ReadFileBytes(locked), QByteArray("keep"));
    // A missing folder.
    EXPECT_EQ(WriteWholeFile(dir.file(QStringLiteral("missing/x.csv")), "x"), ENOENT);
    // A link the user chose: the file it names is replaced, the link stays a link.
    const QString real = dir.file(QStringLiteral("real.csv"));
    WriteFileBytes(real, "old");
    const QString link = dir.file(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_EQ(WriteWholeFile(link, "new", FileAccess::UserDefault, WriteTarget::UserChosen), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFileBytes(real), QByteArray("new"));
}

// What another user (or program) may put at a name the program makes
// itself: each is left as it is, the file it may name untouched, and the
// message says what is there.
TEST(SafeFile, AProgramNamedTargetIsOnlyAPlainFileOfThisUser)
{
    TestDir dir;
    const QString victim = dir.file(QStringLiteral("victim.txt"));
    WriteFileBytes(victim, "the user's own");
    const struct Case {
        const char *name;
        int err;
        const char *told;
        std::function<bool(const QString &)> plant;
    } cases[] = {
        {"link to a file of the user", ELOOP, "シンボリックリンク (→ ", [&](const QString &at) { return QFile::link(victim, at); }},
        {"link to nothing", ELOOP, "シンボリックリンク (→ ",
         [&](const QString &at) { return QFile::link(dir.file(QStringLiteral("nothing")), at); }},
        {"named pipe", EEXIST, "名前付きパイプ (FIFO)",
         [](const QString &at) { return ::mkfifo(QFile::encodeName(at).constData(), 0666) == 0; }},
        {"hard link to a file of the user", EEXIST, "ほかの名前も持つファイル",
         [&](const QString &at) { return ::link(QFile::encodeName(victim).constData(), QFile::encodeName(at).constData()) == 0; }},
        {"another user's file", EEXIST, "ユーザー '",
         [](const QString &at) {
             WriteFileBytes(at, "theirs");
             return ::geteuid() == 0 && ::chown(QFile::encodeName(at).constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (Way way : {Way::Whole, Way::FromFile, Way::Streamed}) {
            SCOPED_TRACE(wayName(way));
            const QString target = dir.file(QStringLiteral("backup_new.cab"));
            if (!c.plant(target)) {
                QFile::remove(target);
                continue; // another user's file needs root
            }
            struct stat before {};
            ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &before), 0);
            const QString scratch = dir.file(QStringLiteral("scratch.bin"));
            WriteFileBytes(scratch, "cabinet");
            int err = 0;
            {
                PipeWatchdog watchdog({target});
                err = writeBy(way, target, "cabinet", scratch);
            }
            EXPECT_EQ(err, c.err);
            struct stat after {};
            ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "left where it was";
            EXPECT_EQ(ReadFileBytes(victim), QByteArray("the user's own"));
            const QString text = FileWriteErrorText(target, err);
            EXPECT_TRUE(text.contains(QStringLiteral("その場所に%1").arg(QString::fromUtf8(c.told)))) << text.toStdString();
            ASSERT_EQ(::unlink(QFile::encodeName(target).constData()), 0);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
                << "no temporary file left";
            QFile::remove(scratch);
        }
    }
}

TEST(SafeFile, CancelAndDestroyWithoutCommitLeaveNothing)
{
    TestDir dir;
    const QString target = dir.file(QStringLiteral("t.pdf"));
    WriteFileBytes(target, "old");
    {
        CSafeFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    {
        CSafeFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
        file.cancel();
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.pdf")});
}

} // namespace
