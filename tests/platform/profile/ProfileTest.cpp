// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "platform/prompt/MessageBox.h"

#include "support/TestSupport.h"
#include "support/WriteFaults.h"

#include <sys/stat.h>

namespace {

// Tests the profile class, which keeps values by section and entry in an ini file, on files in a
// test folder. The path given to SetProfileFile is shared by the objects made without a path of
// their own, so a test that sets it has to clear it again. Several tests write with one object and
// read with a new one, with QSettings or as raw bytes, so that a value held in memory alone does
// not pass. The later tests make writes fail or start from damaged files, and count the messages
// shown.
class ProfileTest : public ::testing::Test {
protected:
    // Each test has its own folder, and so starts without a profile file.
    void SetUp() override { CProfile::SetProfileFile(m_dir.file(QStringLiteral("profile.ini"))); }
    // Runs before m_dir is destroyed, so the shared path does not point into a folder that is
    // gone.
    void TearDown() override { CProfile::SetProfileFile(QString()); }

    TestDir m_dir;
};

} // namespace

TEST_F(ProfileTest, MissingValuesGiveTheDefault)
{
    CProfile profile;
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 7), 7);
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("DATA"), QStringLiteral("Settings"),
                                       QStringLiteral("ＭＳ 明朝")),
              QStringLiteral("ＭＳ 明朝"));
    // Filled beforehand to show that a failed read leaves the caller's bytes as they were.
    QByteArray data("untouched");
    EXPECT_FALSE(profile.GetProfileBinary(QStringLiteral("Settings"), QStringLiteral("WindowPos"), data));
    EXPECT_EQ(data, QByteArray("untouched"));
    // The section exists, the value does not.
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("Timer"), 5));
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("TimerFlag"), -3), -3);
}

TEST_F(ProfileTest, ValuesSurviveANewProfileObject)
{
    // The length is given because the bytes hold zeros; without it the array would end after the
    // first byte.
    const QByteArray placement("\x2c\x00\x00\x00\x00\x00\xff\xff", 8);
    {
        // The block ends this object before the next one reads, so the values have to come from
        // the file.
        CProfile profile;
        EXPECT_TRUE(profile.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 1));
        EXPECT_TRUE(profile.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("Negative"), -42));
        EXPECT_TRUE(profile.WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"),
                                               QStringLiteral("/home/u/会社/株式会社テスト")));
        // A null text is written. Qt holds null and empty texts equal, so the read below tells
        // only whether the default came back in its place.
        EXPECT_TRUE(profile.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("MRU_DIR2"),
                                               QString()));
        // Characters with a meaning in an ini file: the comma of a list, the semicolon of a
        // comment, the equals sign, QSettings' own @, the backslash and the quote. All must be
        // escaped on writing and restored on reading.
        EXPECT_TRUE(profile.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Odd"),
                                               QStringLiteral("a,b;c=d @x \\y \"z\"")));
        EXPECT_TRUE(profile.WriteProfileBinary(QStringLiteral("Settings"), QStringLiteral("WindowPos"),
                                               placement));
    }
    CProfile profile;
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 1);
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("Negative"), 0), -42);
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile")),
              QStringLiteral("/home/u/会社/株式会社テスト"));
    // A stored empty text is a value, not a missing one.
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("MRU_DIR2"),
                                       QStringLiteral("default")),
              QString(""));
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("Odd")),
              QStringLiteral("a,b;c=d @x \\y \"z\""));
    QByteArray read;
    EXPECT_TRUE(profile.GetProfileBinary(QStringLiteral("Settings"), QStringLiteral("WindowPos"), read));
    EXPECT_EQ(read, placement);
}

TEST_F(ProfileTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    CProfile profile;
    ASSERT_TRUE(profile.WriteProfileString(QStringLiteral("TVRConvert"), QStringLiteral("initDir"),
                                           QStringLiteral("/old")));
    // The entry was written with a small first letter and is asked for with a capital one.
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("TVRConvert"), QStringLiteral("InitDir")),
              QStringLiteral("/old"));
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 1));
    // Finds the value written above and changes it from 1 to 2; it must not add a second section
    // or entry.
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("Data"), QStringLiteral("maxwindow"), 2));
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 2);

    // One value per name in the file, under the spelling first written.
    QSettings raw(CProfile::ProfileFile(), QSettings::IniFormat);
    // TVRConvert was written first but is expected second: the names come back sorted. A section
    // Data beside DATA would make the list longer.
    EXPECT_EQ(raw.childGroups(), QStringList({QStringLiteral("DATA"), QStringLiteral("TVRConvert")}));
    EXPECT_EQ(raw.value(QStringLiteral("DATA/MaxWindow")).toString(), QStringLiteral("2"));
    EXPECT_EQ(raw.value(QStringLiteral("TVRConvert/initDir")).toString(), QStringLiteral("/old"));
}

TEST_F(ProfileTest, ValuesOfTheWrongKindGiveTheDefault)
{
    CProfile profile;
    ASSERT_TRUE(profile.WriteProfileString(QStringLiteral("DATA"), QStringLiteral("Text"), QStringLiteral("abc")));
    // A text that reads as a number counts as one, so asking for it as a number gives 12 and not
    // the default 9.
    ASSERT_TRUE(profile.WriteProfileString(QStringLiteral("DATA"), QStringLiteral("Number"), QStringLiteral("12")));
    ASSERT_TRUE(profile.WriteProfileBinary(QStringLiteral("DATA"), QStringLiteral("Blob"), QByteArray("\x01\x02", 2)));
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("Text"), 9), 9);
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("Number"), 9), 12);
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("Blob"), 9), 9);
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("DATA"), QStringLiteral("Blob"), QStringLiteral("d")),
              QStringLiteral("d"));
    QByteArray data;
    // The kinds are kept apart in this direction too: a plain text is not handed out as binary
    // data.
    EXPECT_FALSE(profile.GetProfileBinary(QStringLiteral("DATA"), QStringLiteral("Text"), data));
}

TEST_F(ProfileTest, AnExplicitFileIsIndependentOfTheDefaultOne)
{
    CProfile other(m_dir.file(QStringLiteral("other.ini")));
    ASSERT_TRUE(other.WriteProfileInt(QStringLiteral("INIT"), QStringLiteral("FolderCreate"), 1));
    CProfile profile;
    // The 1 stored in the other file must not be seen through the default path, which gives the
    // default 0.
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("INIT"), QStringLiteral("FolderCreate"), 0), 0);
    EXPECT_TRUE(QFile::exists(m_dir.file(QStringLiteral("other.ini"))));
}

// Texts written together leave the file byte for byte as writing them one
// by one does: names matched without regard to case, new sections and
// entries, a text given twice (the later wins), an empty text, a text
// already stored, a text over a number-like or list-like value.
TEST_F(ProfileTest, TextsWrittenTogetherLeaveWhatSingleWritesLeave)
{
    // The section and one entry are spelled in another case than the test uses, chk_zero already
    // has the value to be written, and list=a,b has no quotes, which QSettings reads as a list of
    // two texts and not as the text "a,b".
    const QByteArray start = "[OutputYoteihyou]\nrad_syubetsu=1\n\n[outputgetugaku]\nCHK_YUUKEI=0\nchk_zero=1\n"
                             "list=a,b\n\n[DATA]\nMaxWindow=2\n";
    // The order matters: rad_keisan comes as 0 and then as 1, and the 1 has to stay.
    const std::vector<std::pair<QString, QString>> values = {
        {QStringLiteral("chk_yuukei"), QStringLiteral("1")},  {QStringLiteral("chk_zero"), QStringLiteral("1")},
        {QStringLiteral("cmb_bumon"), QString()},            {QStringLiteral("rad_keisan"), QStringLiteral("0")},
        {QStringLiteral("rad_keisan"), QStringLiteral("1")}, {QStringLiteral("LIST"), QStringLiteral("a,b")},
        {QStringLiteral("名前"), QStringLiteral("株式会社テスト")}};
    // The first name matches the section [outputgetugaku] in the file apart from case; the second
    // is in neither file and has to be added.
    for (const QString &section : {QStringLiteral("OutputGetugaku"), QStringLiteral("NewSection")}) {
        SCOPED_TRACE(section.toStdString());
        const QString one = m_dir.file(section + QStringLiteral("-one.ini"));
        const QString together = m_dir.file(section + QStringLiteral("-together.ini"));
        WriteFileBytes(one, start);
        WriteFileBytes(together, start);
        // The same object does the single writes one after the other, each of them on the result
        // of the one before.
        CProfile single(one);
        for (const auto &[entry, text] : values)
            ASSERT_TRUE(single.WriteProfileString(section, entry, text));
        ASSERT_TRUE(CProfile(together).WriteProfileStrings(section, values));
        EXPECT_EQ(ReadFileBytes(together), ReadFileBytes(one));
        // Two files left untouched would be equal as well, so a change is demanded here.
        EXPECT_NE(ReadFileBytes(together), start);
        CProfile read(together);
        EXPECT_EQ(read.GetProfileString(section, QStringLiteral("RAD_KEISAN")), QStringLiteral("1"));
        // The default would come back as "missing", so an empty result shows that the empty text
        // was stored.
        EXPECT_EQ(read.GetProfileString(section, QStringLiteral("cmb_bumon"), QStringLiteral("missing")), QString());
    }
}

// Texts that are all stored as given already leave the file alone: not
// rewritten, not even touched.
TEST_F(ProfileTest, TextsAlreadyStoredAreNotWrittenAgain)
{
    const QString ini = CProfile::ProfileFile();
    const std::vector<std::pair<QString, QString>> values = {{QStringLiteral("chk_yuukei"), QStringLiteral("1")},
                                                             {QStringLiteral("cmb_bumon"), QString()}};
    // This first write creates the file whose state is noted below.
    ASSERT_TRUE(CProfile().WriteProfileStrings(QStringLiteral("OutputGetugaku"), values));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &before), 0);
    const QByteArray bytes = ReadFileBytes(ini);
    // The same two texts in reverse order and in other letter case must still count as nothing
    // new.
    ASSERT_TRUE(CProfile().WriteProfileStrings(QStringLiteral("outputGETUGAKU"),
                                               {{QStringLiteral("CMB_BUMON"), QString()}, values[0]}));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &after), 0);
    // A file replaced by a new one has another inode, and one rewritten in place has another time,
    // so the two together notice either way of writing even when the bytes are the same.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadFileBytes(ini), bytes);
    // One text changed: the file is written, with the other as it was.
    ASSERT_TRUE(CProfile().WriteProfileStrings(QStringLiteral("OutputGetugaku"),
                                               {values[0], {QStringLiteral("cmb_bumon"), QStringLiteral("3")}}));
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("OutputGetugaku"), QStringLiteral("cmb_bumon"), 0), 3);
    // Given again with its stored value in the write that changed the other entry, this one must
    // not be lost.
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("OutputGetugaku"), QStringLiteral("chk_yuukei"), 0), 1);
}

TEST(ProfileLocation, DefaultProfileIsTheCompanysIniFile)
{
    // An empty path brings back the built-in place. This test only asks for its name and writes
    // nothing there.
    CProfile::SetProfileFile(QString());
    const QString file = CProfile::ProfileFile();
    // Only the end is compared, because the folders before it depend on the account the test runs
    // under.
    EXPECT_TRUE(file.endsWith(QStringLiteral("HARBECK/Velnor-減価償却.ini"))) << file.toStdString();
}

TEST_F(ProfileTest, AnUnwritableFileReportsFailure)
{
    // A folder cannot be created under a regular file.
    QFile blocker(m_dir.file(QStringLiteral("blocker")));
    // The file has to exist, so that the folder part of the path below is a regular file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CProfile blocked(m_dir.file(QStringLiteral("blocker/profile.ini")));
    // The write itself must report the failure; a value kept in memory does not count as written.
    EXPECT_FALSE(blocked.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 1));
}

namespace {

// The fault, and whether the value goes alone or with others in one write.
class ProfileWriteFaults : public ::testing::TestWithParam<std::tuple<WriteFault, bool>> {};

} // namespace

// A profile write that cannot reach the disk: the file stays byte for
// byte, no temporary file is left beside it, the write says so, and the
// message names the file. The file that was there keeps its values for the
// next profile object.
TEST_P(ProfileWriteFaults, LeaveTheFileAsItWas)
{
    // This suite does not use ProfileTest, so it sets the shared path itself and has to clear it
    // on each way out.
    TestDir dir;
    const QString ini = dir.file(QStringLiteral("conf/Velnor.ini"));
    const auto [fault, together] = GetParam();
    const QByteArray old = "[DATA]\nMaxWindow=2\nBackupDir=/srv/backup/\n";
    WriteFaultScope scope(fault, ini, old);
    CProfile::SetProfileFile(ini);
    {
        // The object is gone before the file is read again at the end, so a write put off until
        // then would show there.
        CProfile profile;
        // For FolderTarget the old values are not looked for, neither here nor after the failed
        // write.
        if (fault != WriteFault::FolderTarget) {
            EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 2);
        }
        // The fault is set only after the first read, so that it meets the write and not the
        // loading. Where it cannot be set up, the test counts as skipped and not as passed.
        // GTEST_SKIP leaves the function at once, so the shared path is cleared before it.
        if (!scope.Arm()) {
            CProfile::SetProfileFile(QString());
            GTEST_SKIP() << scope.WhyNotArmed();
        }
        // Long and not ASCII, so the new contents clearly differ from the old in length and in
        // bytes.
        const QString far = QStringLiteral("/一時的な場所/とても長いフォルダ名/");
        // Written together, MaxWindow gets the 2 it already has and BackupDir a new text: one real
        // change is enough to need a write, and its failure has to be reported for the whole
        // group.
        const bool written = together ? profile.WriteProfileStrings(QStringLiteral("DATA"),
                                                                    {{QStringLiteral("MaxWindow"), QStringLiteral("2")},
                                                                     {QStringLiteral("BackupDir"), far}})
                                      : profile.WriteProfileString(QStringLiteral("DATA"), QStringLiteral("BackupDir"), far);
        // Lifted before the checks, so that they see the folder and the file without the fault.
        scope.Disarm();
        EXPECT_FALSE(written);
        EXPECT_TRUE(scope.LeftAsItWas());
        EXPECT_TRUE(scope.NamesTheFile(profile.ErrorMessage()));
    }
    if (fault != WriteFault::FolderTarget) {
        // A new object has to find the old folder: neither the failed text nor an emptied file may
        // be left.
        CProfile again;
        EXPECT_EQ(again.GetProfileString(QStringLiteral("DATA"), QStringLiteral("BackupDir")), QStringLiteral("/srv/backup/"));
    }
    CProfile::SetProfileFile(QString());
}

// Combine pairs each fault with false and true, so each runs once with the value alone and once
// with others.
INSTANTIATE_TEST_SUITE_P(Table, ProfileWriteFaults, ::testing::Combine(::testing::ValuesIn(kWriteFaults), ::testing::Bool()),
                         [](const auto &info) {
                             // The second half keeps the two runs of a fault apart, since gtest
                             // needs different names within a suite.
                             return WriteFaultName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Together" : "Alone");
                         });

TEST_F(ProfileTest, TheFileIsTheOwnersOnlyAndChangesMadeOutsideAreRead)
{
    const QString ini = m_dir.file(QStringLiteral("profile.ini"));
    // With this mask a file made in the ordinary way gets 0666 less 022, which is 0644; the 0600
    // expected below must then come from the profile code. The mask belongs to the whole process,
    // so it is put back right after the write.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(CProfile().WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 1));
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    // The mask 0777 drops the bits for the kind of file and keeps the permissions.
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    // Written by another program between two profile objects.
    WriteFileBytes(ini, "[DATA]\nMaxWindow=3\nOther=x\n");
    CProfile profile;
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 3);
    ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("Timer"), 9));
    QSettings raw(ini, QSettings::IniFormat);
    // The write of Timer has to keep an entry that this program never wrote.
    EXPECT_EQ(raw.value(QStringLiteral("DATA/Other")).toString(), QStringLiteral("x"));
    EXPECT_EQ(raw.value(QStringLiteral("DATA/Timer")).toString(), QStringLiteral("9"));
}


// A profile damaged on disk (a section header cut off or with a stray byte,
// NUL bytes from a crash, a value in Shift_JIS from an old Windows profile,
// a quote left open) keeps every value that can be read, under its own
// section, is written back clean with the damaged file kept beside it, says
// so once, and takes later writes again.
TEST_F(ProfileTest, ADamagedProfileIsRepairedOnceAndWritesWorkAgain)
{
    // Its last 12 bytes are the text /home/u/old and the line end; the case that cuts them off
    // with chopped(12) leaves "MRU_DIR1=" and puts an opened quote behind it.
    const QByteArray sound = "[DATA]\nDataDirKaikei=/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n";
    // Joined in as an array of its own, because a plain string literal would end at the zero.
    const QByteArray nul(1, '\0');
    const QString windowPos = QStringLiteral("0,1,-1,-1,-1,-1,10,20,810,620");
    // Each case damages the same few values, so the checks in the loop can be shared. The 18 bytes
    // given for the NUL case are the 17 written out and the literal's own ending zero. In the
    // Shift_JIS case the four bytes after /home/u/ must come back as two characters, which reading
    // them as UTF-8 could not give.
    struct Case {
        const char *name;
        QByteArray damaged;
        QString dataDir; // DATA/DataDirKaikei read from the repaired profile
        // The empty default lets the cases without a window position leave it out; the loop then
        // skips that check.
        QString windowPos{}; // Settings/WindowPos, where the case has one
    } cases[] = {
        {"unclosed section", "[DATA\nDataDirKaikei=/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/data")},
        {"NUL byte", sound + QByteArray("Broken=ab\0cd\n\0\0\0\0", 18), QStringLiteral("/home/u/data")},
        {"Shift_JIS text", "[DATA]\nDataDirKaikei=/home/u/\x89\xEF\x8E\xD0\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/会社")},
        // A stray byte on the section's line: the values stay in their section.
        {"stray byte after the section", "[DATA]\xFF\nDataDirKaikei=/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/data")},
        {"NUL after the section", "[DATA]" + nul + "\nDataDirKaikei=/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/data")},
        {"stray byte before the section", "\x01[DATA]\nDataDirKaikei=/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/data")},
        {"stray letter before the section", "x[DATA]\nDataDirKaikei=/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/data")},
        {"NUL before the section", nul + "[DATA]\nDataDirKaikei=/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/data")},
        {"NUL inside the section's name",
         "[DA" + nul + "TA]\nDataDirKaikei=/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/data")},
        {"stray byte after a later section",
         "[Settings]\nMRU_DIR1=/home/u/old\n[DATA]\xFE\nDataDirKaikei=/home/u/data\nMaxWindow=1\n", QStringLiteral("/home/u/data")},
        // A quote left open would take every later line into the value.
        {"unclosed quote", "[DATA]\nDataDirKaikei=\"/home/u/data\nMaxWindow=1\n\n[Settings]\nMRU_DIR1=/home/u/old\n",
         QStringLiteral("/home/u/data")},
        {"unclosed quote in the last value", sound.chopped(12) + "\"/home/u/old\n", QStringLiteral("/home/u/data")},
        // NUL bytes after the last value of a line: the value is kept.
        {"NUL bytes after a window position",
         sound + "WindowPos=\"" + windowPos.toUtf8() + "\"" + QByteArray(7, '\0') + "\nZoom=2\n", QStringLiteral("/home/u/data"),
         windowPos},
        {"NUL bytes and CR after a window position",
         sound + "WindowPos=\"" + windowPos.toUtf8() + "\"" + QByteArray(3, '\0') + "\r\n", QStringLiteral("/home/u/data"), windowPos},
    };
    const QString ini = CProfile::ProfileFile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the last case's profile and its kept copy, hidden files included, so that the
        // count of copies below belongs to this case.
        for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.file(f));
        WriteFileBytes(ini, c.damaged);
        // New for each case, so its count starts at nothing; it must be there before the first
        // read, which can bring up the message.
        ScriptedMessageBoxes boxes;
        {
            // Made after the damaged bytes are in place, so that this object is the one to meet
            // them.
            CProfile profile;
            EXPECT_EQ(profile.GetProfileString(QStringLiteral("DATA"), QStringLiteral("DataDirKaikei")), c.dataDir);
            EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 1);
            EXPECT_EQ(profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("MRU_DIR1")),
                      QStringLiteral("/home/u/old"));
            if (!c.windowPos.isEmpty()) {
                EXPECT_EQ(profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos")), c.windowPos);
            }
            // Every later write is kept.
            EXPECT_TRUE(profile.WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"),
                                                   QStringLiteral("/home/u/data/会社")));
            // Replaces a value read from the damaged file, where the write before it added a new
            // one.
            EXPECT_TRUE(profile.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 2));
        }
        // Another object writes a section the file never had; it must find a sound file and repair
        // nothing again.
        EXPECT_TRUE(CProfile().WriteProfileStrings(QStringLiteral("Excel"), {{QStringLiteral("ExcelDir"), QStringLiteral("/tmp/x.xlsx")}}));
        ASSERT_EQ(boxes.count(), 1) << "one message for the damaged file";
        // The message shows the path in the platform's own form, so the path is converted before
        // it is looked for.
        EXPECT_TRUE(boxes.shown()[0].text.contains(QDir::toNativeSeparators(ini))) << boxes.shown()[0].text.toStdString();

        // The file is clean now and holds what was read and written.
        const QByteArray now = ReadFileBytes(ini);
        EXPECT_FALSE(now.contains('\0'));
        // fromUtf8 puts a replacement character for each bad sequence, so bytes that were not
        // valid would come back changed.
        EXPECT_EQ(QString::fromUtf8(now).toUtf8(), now) << "valid UTF-8";
        // A second reader that does not go through CProfile: the repaired file must be sound for
        // QSettings by itself, with no error on loading.
        QSettings raw(ini, QSettings::IniFormat);
        EXPECT_EQ(raw.status(), QSettings::NoError);
        CProfile again;
        // Read anew after all the writes, so the repaired values must be in the file and not just
        // in the first object.
        EXPECT_EQ(again.GetProfileString(QStringLiteral("DATA"), QStringLiteral("DataDirKaikei")), c.dataDir);
        EXPECT_EQ(again.GetProfileString(QStringLiteral("Settings"), QStringLiteral("MRU_DIR1")), QStringLiteral("/home/u/old"));
        if (!c.windowPos.isEmpty()) {
            EXPECT_EQ(again.GetProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos")), c.windowPos);
        }
        EXPECT_EQ(again.GetProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile")), QStringLiteral("/home/u/data/会社"));
        EXPECT_EQ(again.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 2);
        EXPECT_EQ(again.GetProfileString(QStringLiteral("Excel"), QStringLiteral("ExcelDir")), QStringLiteral("/tmp/x.xlsx"));
        EXPECT_EQ(boxes.count(), 1) << "a repaired profile says nothing more";

        // The damaged file is kept beside it, byte for byte.
        const QStringList kept = QDir(m_dir.path()).entryList({QFileInfo(ini).fileName() + QStringLiteral(".damaged*")}, QDir::Files);
        // The name after .damaged is left open, but there must be one copy only: later reads and
        // writes must not save the file a second time.
        ASSERT_EQ(kept.size(), 1) << QDir(m_dir.path()).entryList(QDir::Files).join(u' ').toStdString();
        // The copy has to hold the bytes from before the repair, without the values written since.
        EXPECT_EQ(ReadFileBytes(m_dir.file(kept.first())), c.damaged);
        EXPECT_TRUE(boxes.shown()[0].text.contains(kept.first())) << "the message names the kept copy";
    }

    // A sound profile, with a byte-order mark or comments, is no damage.
    const QByteArray marked = "\xEF\xBB\xBF[DATA]\n; a note\nMaxWindow=4\n";
    WriteFileBytes(ini, marked);
    ScriptedMessageBoxes boxes;
    // The three bytes of the mark stand before the section header like the stray bytes above, yet
    // they must be accepted as they are.
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 4);
    EXPECT_EQ(boxes.count(), 0);
    // Reading alone does not rewrite a sound file: the mark and the comment line are still there.
    EXPECT_EQ(ReadFileBytes(ini), marked);
}

// A damaged profile in a folder that takes no new file: the values that can
// be read are used and the message says it could not be repaired; the
// damaged file is kept beside it before the first write that can replace it.
TEST_F(ProfileTest, ADamagedProfileThatCannotBeRepairedIsKeptBeforeItIsReplaced)
{
    // A folder of its own, so that freezing it does not touch the fixture's folder.
    const QString ini = m_dir.file(QStringLiteral("conf/profile.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).path()));
    const QByteArray damaged = "[DATA\nMaxWindow=1\n";
    WriteFileBytes(ini, damaged);
    // Takes the place of the path from SetUp; TearDown clears this one as well.
    CProfile::SetProfileFile(ini);
    ScriptedMessageBoxes boxes;
    {
        FrozenFolder frozen(QFileInfo(ini).path());
        // Where the folder cannot be made to refuse new files, the test would show nothing, so it
        // is skipped.
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        CProfile profile;
        EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 1);
        // Replacing the file needs a new one beside it, which the folder refuses; the write must
        // say so and not overwrite the one record of the damage in place.
        EXPECT_FALSE(profile.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 2));
        // One message covers the read and the failed write.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("修復して保存できませんでした"))) << boxes.shown()[0].text.toStdString();
        // A new object meets the same damaged file: it reads 1, not the 2 that could not be
        // written, and adds no message of its own, as the count after the block shows.
        EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 1);
        EXPECT_EQ(ReadFileBytes(ini), damaged);
        frozen.Thaw();
        // The same object writes again once the folder takes files, so an earlier failure must not
        // stop it for good. This is the first write that can replace the file, and so the moment
        // for keeping the damaged one.
        ASSERT_TRUE(profile.WriteProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 3));
    }
    EXPECT_EQ(boxes.count(), 1);
    // The unclosed header is mended by the write: the 3 is found under DATA, in the place of the
    // old 1.
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0), 3);
    const QStringList kept = QDir(QFileInfo(ini).path()).entryList({QStringLiteral("profile.ini.damaged*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The copy still holds MaxWindow=1 under the unclosed header, so it was taken before the write
    // and not after it.
    EXPECT_EQ(ReadFileBytes(QFileInfo(ini).dir().filePath(kept.first())), damaged);
}
