// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "company/BackupRestore.h"
#include "platform/cabinet/Cabinet.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

#include "CraftedCabinet.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

// Puts n into the VER field of the company file at the full path given, so that its bytes differ
// from those read or backed up before. db is local, so its life ends before the caller reads the
// file again.
void markFile(const QString &ma1, int n)
{
    DaoDatabase db;
    db.Open(ma1);
    db.Execute(QStringLiteral("UPDATE [Version] SET [VER] = ?"), QVariantList{n});
}

// Every test gets its own profile, data folder and backup folder.
class BackupRestore : public ::testing::Test {
protected:
    // The profile must point into this test's own folder before any backup runs, because
    // BackupToCabinet notes the backup folder in it; the round-trip test reads that entry back.
    // Data and backup folders are separate, so entries() on one does not show the files of the
    // other.
    void SetUp() override
    {
        ResetSession();
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        QDir().mkpath(dataDir());
        QDir().mkpath(backupDir());
    }
    // The profile path is set through a static call and so outlives the fixture; clearing it keeps
    // the next test from going on with this test's file.
    void TearDown() override { CProfile::SetProfileFile(QString()); }

    QString dataDir() const { return dir.file(QStringLiteral("data")); }
    QString backupDir() const { return dir.file(QStringLiteral("backup")); }
    // Hidden entries and folders are listed too, so a temporary file or work folder left behind
    // shows up. The order by name makes the result fit for comparison with a whole expected list.
    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TestDir dir;
    // A fixed moment makes the cabinet name predictable, and two backups of one company with it
    // meet at the same name, which is how the tests bring up the overwrite question.
    const QDateTime when{QDate(2024, 4, 1), QTime(9, 30, 0)};
};

} // namespace

TEST(BackupNames, FolderTitleAndStamp)
{
    // An empty folder stays empty, since a separator alone would mean the root. A separator
    // already there is not doubled, and a bare drive gets one as well.
    const struct {
        const char *folder, *joined;
    } folders[] = {{"", ""}, {"/srv/backup", "/srv/backup/"}, {"/srv/backup/", "/srv/backup/"}, {"D:", "D:/"}};
    for (const auto &c : folders)
        EXPECT_EQ(QString::fromUtf8(c.joined), BackupFolderWithSeparator(QString::fromUtf8(c.folder))) << c.folder;
    // The title is what follows the last slash. The source comes without its .ma1 ending, so a dot
    // in it belongs to the name: "/data/sub/a.b" gives "a.b", not "a".
    const struct {
        const char *source, *title;
    } titles[] = {{"/data/会社", "会社"}, {"会社", "会社"}, {"/data/sub/a.b", "a.b"}};
    for (const auto &c : titles)
        EXPECT_EQ(QString::fromUtf8(c.title), BackupFileTitle(QString::fromUtf8(c.source))) << c.source;
    // The stamp is year, month, day, hour, minute and second, each padded with zeros: 1 April
    // 2024, 9:30:00 becomes 20240401093000.
    EXPECT_EQ(QStringLiteral("会社_20240401093000.cab"),
              BackupCabinetName(QStringLiteral("会社"), QDateTime(QDate(2024, 4, 1), QTime(9, 30, 0))));
    EXPECT_EQ(QStringLiteral("x_19991231235959.cab"),
              BackupCabinetName(QStringLiteral("x"), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))));
}

// Follows one company file through a backup and three restores: into an empty folder, over a
// changed file with Yes, and over a changed file with No. The bytes read at the start are the
// measure for the first two, the changed bytes for the last.
TEST_F(BackupRestore, BackupThenRestoreGivesTheSameBytes)
{
    const QString base = MakeCompanyFile(dataDir(), QStringLiteral("会社"));
    const QByteArray original = ReadFileBytes(base + QStringLiteral(".ma1"));
    ScriptedMessageBoxes boxes;
    // Starts at a value no progress report would give, so a callback that is not called at all
    // fails the check for 100.
    int last = -1;
    ASSERT_EQ(1, BackupToCabinet(backupDir(), base, when, [&](int p) { last = p; }));
    EXPECT_EQ(100, last);
    const QString cab = backupDir() + QStringLiteral("/会社_20240401093000.cab");
    QStringList members;
    ASSERT_TRUE(CCabinet::ListMembers(cab, &members));
    EXPECT_EQ(QStringList{QStringLiteral("会社.ma1")}, members);
    EXPECT_EQ(QStringList{QStringLiteral("会社_20240401093000.cab")}, entries(backupDir())) << "no working file left";
    // The folder was passed without a separator at its end but is remembered with one.
    EXPECT_EQ(backupDir() + u'/', CProfile().GetProfileString(QStringLiteral("DATA"), QStringLiteral("BackupDir")));

    // Into an empty data folder: no question, the member's own name.
    const QString other = dir.file(QStringLiteral("other"));
    QDir().mkpath(other);
    EXPECT_EQ(1, RestoreFromCabinet(cab, other));
    EXPECT_EQ(QStringList{QStringLiteral("会社.ma1")}, entries(other));
    EXPECT_EQ(original, ReadFileBytes(other + QStringLiteral("/会社.ma1")));

    // Over a changed file in place, after Yes: the backed-up bytes return.
    markFile(base + QStringLiteral(".ma1"), 42);
    // Makes sure the mark did change the file; otherwise the comparison after the restore would
    // hold even if nothing had been restored.
    ASSERT_NE(original, ReadFileBytes(base + QStringLiteral(".ma1")));
    boxes.addReply(IDYES);
    EXPECT_EQ(1, RestoreFromCabinet(cab, dataDir()));
    ASSERT_EQ(1, boxes.count());
    EXPECT_EQ(QStringLiteral("復元先にファイルが存在します。\n上書きしてもよろしいですか？"), boxes.shown()[0].text);
    EXPECT_EQ(original, ReadFileBytes(base + QStringLiteral(".ma1")));
    EXPECT_EQ(QStringList{QStringLiteral("会社.ma1")}, entries(dataDir())) << "no work folder left";

    // No keeps the file in place.
    markFile(base + QStringLiteral(".ma1"), 43);
    const QByteArray changed = ReadFileBytes(base + QStringLiteral(".ma1"));
    boxes.addReply(IDNO);
    // A refused overwrite returns 1 just as a done one does, so the result alone does not tell
    // whether the file was replaced. The count of 2 includes the question answered with Yes above.
    EXPECT_EQ(1, RestoreFromCabinet(cab, dataDir()));
    EXPECT_EQ(2, boxes.count());
    EXPECT_EQ(changed, ReadFileBytes(base + QStringLiteral(".ma1")));
}

// Runs the same backup at the same moment again and again, so each later call finds a cabinet of
// its name. The bytes of the first one show whether it was touched.
TEST_F(BackupRestore, ExistingCabinetIsReplacedOnlyByACompleteOne)
{
    const QString base = MakeCompanyFile(dataDir(), QStringLiteral("会社"));
    const QString cab = backupDir() + QStringLiteral("/会社_20240401093000.cab");
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(1, BackupToCabinet(backupDir(), base, when));
    const QByteArray first = ReadFileBytes(cab);
    const QString question = QStringLiteral("バックアップ先に同一ファイルが存在します。\n上書きしてもよろしいですか？");

    // The same second again: No writes nothing and still counts as done.
    markFile(base + QStringLiteral(".ma1"), 7);
    boxes.addReply(IDNO);
    EXPECT_EQ(1, BackupToCabinet(backupDir(), base, when));
    ASSERT_EQ(1, boxes.count());
    EXPECT_EQ(question, boxes.shown()[0].text);
    EXPECT_EQ(first, ReadFileBytes(cab));

    // Yes, but the source cannot be read: the old cabinet survives.
    boxes.clear();
    // With the source renamed away, the backup gets past the question and fails while it makes the
    // new cabinet. That is the point where a cabinet deleted or opened for writing too early would
    // be lost.
    QFile::rename(base + QStringLiteral(".ma1"), base + QStringLiteral(".bak"));
    boxes.addReply(IDYES);
    EXPECT_EQ(0, BackupToCabinet(backupDir(), base, when));
    // The list was cleared before this step, so the question is at 0 again and the failure of the
    // compression at 1.
    ASSERT_EQ(2, boxes.count());
    EXPECT_EQ(question, boxes.shown()[0].text);
    EXPECT_EQ(QStringLiteral("圧縮"), boxes.shown()[1].caption);
    EXPECT_EQ(first, ReadFileBytes(cab));
    QFile::rename(base + QStringLiteral(".bak"), base + QStringLiteral(".ma1"));

    // Yes with the source in place: the new cabinet holds the changed file.
    boxes.addReply(IDYES);
    EXPECT_EQ(1, BackupToCabinet(backupDir(), base, when));
    EXPECT_NE(first, ReadFileBytes(cab));
    EXPECT_EQ(QStringList{QStringLiteral("会社_20240401093000.cab")}, entries(backupDir()));
}

// Each case puts a different bad cabinet, or a good one with the target held elsewhere, at the
// same path and expects the restore to return 0, to end with a message and to leave the data
// folder as it was. The last step restores a good cabinet from that very path, so the refusals are
// not due to the set-up.
TEST_F(BackupRestore, FailedRestoresLeaveTheFileInPlace)
{
    const QString base = MakeCompanyFile(dataDir(), QStringLiteral("会社"));
    const QString target = base + QStringLiteral(".ma1");
    const QByteArray inPlace = ReadFileBytes(target);
    // A good backup of another company file, the source of good members.
    const QString otherBase = MakeCompanyFile(dir.path(), QStringLiteral("別"));
    const QByteArray company = ReadFileBytes(otherBase + QStringLiteral(".ma1"));
    QByteArray goodCabinet;
    {
        ScriptedMessageBoxes quiet;
        WriteCraftedCabinet(dir.file(QStringLiteral("good.cab")), {{QStringLiteral("会社.ma1"), company}});
        goodCabinet = ReadFileBytes(dir.file(QStringLiteral("good.cab")));
    }
    // The cases below cut the cabinet in half or spoil its second half, which needs enough bytes
    // to leave a readable start.
    ASSERT_GT(goodCabinet.size(), 200);

    const QString kContents = QStringLiteral("バックアップファイル「case.cab」の内容が正しくありません。\n(10060-3)");
    const QString kNotCompany = QStringLiteral("復元したファイルはデータファイルとして開けません。\n(10060-4)");
    const QString kInUse = QStringLiteral("復元先のデータファイルは使用中です。\n(10060-5)");
    const struct Case {
        const char *what;
        std::function<void(const QString &)> make; // writes the cabinet
        QString message;                           // expected last message (empty: the wrapper's own)
        bool held = false;                          // another computer holds the file in place
    } cases[] = {
        {"not a cabinet", [](const QString &p) { WriteFileBytes(p, "this is no cabinet at all"); }, {}},
        {"truncated cabinet", [&](const QString &p) { WriteFileBytes(p, goodCabinet.left(goodCabinet.size() / 2)); }, {}},
        {"corrupt data block",
         [&](const QString &p) {
             // Each byte of the second half is XORed with 0x5a, which changes it whatever it was
             // (0x00 becomes 0x5a, 0x5a becomes 0x00). The start with the cabinet header stays
             // intact, so the damage is met further in than in the first case.
             QByteArray b = goodCabinet;
             for (qsizetype i = b.size() / 2; i < b.size(); ++i)
                 b[i] = char(b[i] ^ 0x5a);
             WriteFileBytes(p, b);
         },
         {}},
        {"two members",
         [&](const QString &p) {
             WriteCraftedCabinet(p, {{QStringLiteral("会社.ma1"), company}, {QStringLiteral("別.ma1"), company}});
         },
         kContents},
        {"folder in the name",
         [&](const QString &p) { WriteCraftedCabinet(p, {{QStringLiteral("../会社.ma1"), company}}); }, kContents},
        {"not a company file name",
         [&](const QString &p) { WriteCraftedCabinet(p, {{QStringLiteral("会社.txt"), company}}); }, kContents},
        {"empty cabinet", [&](const QString &p) { WriteCraftedCabinet(p, {}); }, kContents},
        {"member is no company file",
         [&](const QString &p) { WriteCraftedCabinet(p, {{QStringLiteral("会社.ma1"), QByteArray("garbage", 7)}}); },
         kNotCompany},
        {"file in place held by another computer",
         [&](const QString &p) { WriteCraftedCabinet(p, {{QStringLiteral("会社.ma1"), company}}); }, kInUse, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString cab = dir.file(QStringLiteral("case.cab"));
        // Takes away the cabinet of the case before, so that a case whose writer fails does not
        // run on old bytes.
        QFile::remove(cab);
        c.make(cab);
        // The S in the lock line is a shared hold. It would still let another computer open the
        // file for sharing, but it is enough to stop a restore, which replaces the file.
        if (c.held)
            WriteFileBytes(target + QStringLiteral(".lock"), "OTHERPC\t1\tS\t0\n");
        // The one Yes is there for cases that get as far as the overwrite question. Others are
        // refused before it, so the checks look at the last box and not at a fixed number of them.
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_EQ(0, RestoreFromCabinet(cab, dataDir()));
        ASSERT_GE(boxes.count(), 1);
        const auto &last = boxes.shown().back();
        EXPECT_EQ(QStringLiteral("解凍"), last.caption);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(c.message, last.text);
        }
        EXPECT_EQ(inPlace, ReadFileBytes(target));
        // The lock must go before the folder is listed, or it would count as something left beside
        // the company file.
        QFile::remove(target + QStringLiteral(".lock"));
        EXPECT_EQ(QStringList{QStringLiteral("会社.ma1")}, entries(dataDir())) << "nothing beside it";
    }

    // An empty cabinet path reaches the wrapper, which cannot open it.
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(0, RestoreFromCabinet(QString(), dataDir()));
    ASSERT_EQ(1, boxes.count());
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral("(C1020-13)"))) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(inPlace, ReadFileBytes(target));

    // The same good cabinet, once nothing stands in the way, does restore.
    WriteFileBytes(dir.file(QStringLiteral("case.cab")), goodCabinet);
    boxes.addReply(IDYES);
    EXPECT_EQ(1, RestoreFromCabinet(dir.file(QStringLiteral("case.cab")), dataDir()));
    EXPECT_EQ(company, ReadFileBytes(target));
}

namespace {

// Gives the permission bits without the file type. The structure starts zeroed, so a path that
// cannot be read gives 0 and does not pass for 0600.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// Adds one write fault as the parameter to the fixture, so each test of this suite runs once for
// every fault, with a profile and folders of its own.
class BackupWriteFaults : public BackupRestore, public ::testing::WithParamInterface<WriteFault> {};

} // namespace

// A backup or a restore that cannot write: the cabinet or the company file
// in place stays byte for byte, nothing is left beside it, and one message
// names the file.
TEST_P(BackupWriteFaults, LeaveTheCabinetAndTheCompanyFileAsTheyWere)
{
    const QString base = MakeCompanyFile(dataDir(), QStringLiteral("会社"));
    const QString target = base + QStringLiteral(".ma1");
    ScriptedMessageBoxes quiet;
    // Written to the top folder and not to backupDir(), so the cabinet of the same name that the
    // first half works on is a different file, and the second half still has a good one to
    // restore.
    ASSERT_EQ(1, BackupToCabinet(dir.path(), base, when));
    const QString good = dir.file(QStringLiteral("会社_20240401093000.cab"));
    const QByteArray company = ReadFileBytes(target);
    {
        SCOPED_TRACE("backup");
        const QString cab = backupDir() + QStringLiteral("/会社_20240401093000.cab");
        WriteFaultScope scope(GetParam(), cab, ReadFileBytes(good).left(500));
        ScriptedMessageBoxes boxes({IDYES}); // replace the cabinet of that name
        if (!scope.Arm())
            GTEST_SKIP() << scope.WhyNotArmed();
        // The fault is in force for this one call. It is taken back before the checks, which read
        // files themselves and would otherwise run into it.
        const int done = BackupToCabinet(backupDir(), base, when);
        scope.Disarm();
        EXPECT_EQ(0, done);
        EXPECT_TRUE(scope.LeftAsItWas());
        // The question, then the one failure; a folder at the cabinet's
        // name is no cabinet to replace and is refused without the question.
        ASSERT_EQ(GetParam() == WriteFault::FolderTarget ? 1 : 2, boxes.count());
        EXPECT_EQ(QStringLiteral("圧縮"), boxes.shown().back().caption);
        EXPECT_TRUE(scope.NamesTheFile(boxes.shown().back().text));
    }
    {
        SCOPED_TRACE("restore");
        WriteFaultScope scope(GetParam(), target, company);
        ScriptedMessageBoxes boxes({IDYES}); // replace the company file
        // Asserted and not skipped: a fault that cannot be set up here has already ended the whole
        // test in the backup half.
        ASSERT_TRUE(scope.Arm());
        const int done = RestoreFromCabinet(good, dataDir());
        scope.Disarm();
        EXPECT_EQ(0, done);
        EXPECT_TRUE(scope.LeftAsItWas());
        // Under a size limit the check of the cabinet (unpacked into a work
        // folder) fails already, before the question.
        ASSERT_EQ(GetParam() == WriteFault::FileSizeLimit ? 1 : 2, boxes.count());
        EXPECT_EQ(QStringLiteral("解凍"), boxes.shown().back().caption);
        EXPECT_TRUE(scope.NamesTheFile(boxes.shown().back().text));
    }
}

// One test for each entry of kWriteFaults. WriteFaultName gives the last part of the test's name,
// so its results must differ from each other and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BackupWriteFaults, ::testing::ValuesIn(kWriteFaults),
                         [](const auto &info) { return WriteFaultName(info.param); });

TEST_F(BackupRestore, CabinetsAndRestoredFilesAreTheOwnersOnly)
{
    const QString base = MakeCompanyFile(dataDir(), QStringLiteral("会社"));
    ScriptedMessageBoxes boxes({IDYES});
    // Under this mask a file made in the ordinary way would come out as 0644, so 0600 below must
    // be set by the backup itself. The old mask is kept because it belongs to the whole process
    // and is put back at the end.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(1, BackupToCabinet(backupDir(), base, when));
    const QString cab = backupDir() + QStringLiteral("/会社_20240401093000.cab");
    EXPECT_EQ(mode_t(0600), modeOf(cab));
    ::chmod(QFile::encodeName(base + QStringLiteral(".ma1")).constData(), 0644);
    // The file in place was opened to 0644 just before, so 0600 afterwards shows that the restored
    // file does not take over the mode of the one it replaces.
    EXPECT_EQ(1, RestoreFromCabinet(cab, dataDir()));
    ::umask(mask);
    EXPECT_EQ(mode_t(0600), modeOf(base + QStringLiteral(".ma1")));
}
