// SPDX-License-Identifier: GPL-3.0-or-later
// What a write killed in the middle leaves, and the next start of the
// program clearing it. A copy of this test program runs the real restore,
// the real 追加 of sheets to a workbook, the real repair of a damaged
// profile, the real backup into a time-stamped cabinet or the real backup
// at close over and over, and is killed with SIGKILL while the safe
// writer's hidden file is beside its target; then the program starts as a
// user starts it, and what the killed copy left is gone while the user's
// files of like names, another program's folders and the file in place
// stay. So is the journal and the lock file a write of the log or of the
// personal-number store killed in the middle leaves: rolled back and gone
// after the next start, as is the journal a save killed before its journal
// was whole leaves, while those of a write that still runs, another user's
// and links stay.
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "../../appui/AppUiTestSupport.h"
#include "../../platform/file/TestChild.h"
#include "KilledJournalWrite.h"
#include "company/BackupRestore.h"
#include "company/CompanySession.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/excel/Excel.h"
#include "platform/file/Leftovers.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/KilledWrite.h"
#include "support/OtherUser.h"
#include "support/PipeWatchdog.h"
#include "support/TempFolderSet.h"
#include "support/TestSupport.h"

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A company file large enough that copying it into place takes a while.
QString largeCompany(const QString &folder)
{
    const QString base = MakeCompanyFile(folder, QStringLiteral("会社"));
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"));
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Padding (b BLOB)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO Padding VALUES (zeroblob(?))"), {16 * 1024 * 1024});
    db.Close();
    return base;
}

// A company file whose cabinet is as large as the file (its padding does
// not pack), so that writing the cabinet takes a while.
QString incompressibleCompany(const QString &folder)
{
    const QString base = MakeCompanyFile(folder, QStringLiteral("会社"));
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"));
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Padding (b BLOB)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO Padding VALUES (randomblob(?))"), {16 * 1024 * 1024});
    db.Close();
    return base;
}

// A workbook of some megabytes (long texts that pack poorly), made as the
// program makes one.
void largeWorkbook(const QString &path)
{
    CExcel book(path, true);
    ASSERT_TRUE(book.Open());
    ASSERT_TRUE(book.SelectSheet(1));
    quint32 x = 12345;
    for (int row = 1; row <= 200; ++row) {
        QString text(30000, u' ');
        for (QChar &ch : text) {
            x = x * 1103515245u + 12345u;
            ch = QChar(u'A' + (x >> 16) % 52 + ((x >> 16) % 52 >= 26 ? 6 : 0));
        }
        ASSERT_TRUE(book.SetCell(CExcel::CellName(1, row), text));
    }
    ASSERT_TRUE(book.SaveAndClose());
}

// A profile of many values with a section header that lost its bracket.
QByteArray damagedProfile()
{
    QByteArray bytes = "[DATA\nMaxWindow=1\n[WindowPostion]\n";
    for (int i = 0; i < 4000; ++i)
        bytes += "TVRSisanPropertyView_Column" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
    return bytes;
}

struct Kill {
    const char *kind;
    // Prepares the folder (data) for the child; the file the child writes.
    std::function<QString(const QString &data)> prepare;
    // The safe writer's hidden file and the work folder the child leaves
    // (none for an empty pattern).
    QRegularExpression hidden;
    QRegularExpression workFolder;
};

// The wizard's cabinets are named by the time of the backup: each round
// of the child writes a new name.
const QDateTime kFirstBackup(QDate(2026, 12, 16), QTime(3, 0));

// The record of a write to a folder the start does not sweep.
const QRegularExpression kRecord(QStringLiteral("^\\.tavro-unfinished-[A-Za-z0-9]{6}$"));

const QRegularExpression kAnyWorkFolder(QStringLiteral("^tavro-[a-z-]+-\\d+-\\d+-[A-Za-z0-9]{6}$"));

} // namespace

// The child: with TAVRO_TEST_CHILD set, repeats the write of its kind
// until it is killed. Without it, nothing.
TEST(LeftoversAtStart, WriterChild)
{
    if (!qEnvironmentVariableIsSet("TAVRO_TEST_CHILD"))
        GTEST_SKIP() << "run by the leftover tests";
    TestApp();
    SetMessageBoxHandler([](const QString &, const QString &, unsigned flags) {
        return (flags & 0xF) == MB_YESNO ? IDYES : IDOK;
    });
    CExcel::SetOpenHook([](const QString &) {});
    const QString kind = qEnvironmentVariable("TAVRO_CHILD_KIND");
    const QString target = qEnvironmentVariable("TAVRO_CHILD_TARGET");
    if (!qEnvironmentVariable("TAVRO_CHILD_PROFILE").isEmpty())
        CProfile::SetProfileFile(qEnvironmentVariable("TAVRO_CHILD_PROFILE"));
    const QString data = QFileInfo(target).absolutePath();
    const QByteArray damaged = kind == QStringLiteral("profile") ? damagedProfile() : QByteArray();
    std::printf("LOOPING\n");
    std::fflush(stdout);
    for (int round = 1;; ++round) {
        if (kind == QStringLiteral("restore")) {
            RestoreFromCabinet(qEnvironmentVariable("TAVRO_CHILD_CABINET"), data);
        } else if (kind == QStringLiteral("backup")) {
            BackupToCabinet(data, qEnvironmentVariable("TAVRO_CHILD_COMPANY"), kFirstBackup.addSecs(round - 1));
        } else if (kind == QStringLiteral("backup at close")) {
            AppData().m_nEndBackupFlag = 1;
            AppData().m_strEndBackupDir = data;
            AutoBackup(qEnvironmentVariable("TAVRO_CHILD_COMPANY"));
        } else if (kind.startsWith(QStringLiteral("workbook"))) {
            CExcel book(target);
            if (book.Open() && book.AddSheet(book.GetSheetCount() + 1)) {
                book.SetSheetName(QStringLiteral("追加%1").arg(round));
                book.SetCell(QStringLiteral("A1"), QStringLiteral("追加"));
                book.SaveAndClose();
            }
        } else {
            QFile file(target);
            if (file.open(QIODevice::WriteOnly))
                file.write(damaged);
            file.close();
            CProfile::SetProfileFile(target);
            CProfile profile;
        }
    }
}

// Each write killed in the middle (its hidden file beside the target and
// its work folder in the temporary folder both there), and the next start.
TEST(LeftoversAtStart, WhatAKilledWriteLeftIsGoneAfterTheNextStart)
{
    const Kill kills[] = {
        {"restore",
         [](const QString &data) {
             const QString base = largeCompany(data);
             QDir().mkpath(data + QStringLiteral("/backup"));
             ScriptedMessageBoxes boxes;
             EXPECT_EQ(BackupToCabinet(data + QStringLiteral("/backup"), base, QDateTime(QDate(2026, 12, 16), QTime(3, 0))), 1);
             return base + QStringLiteral(".ma1");
         },
         QRegularExpression(QStringLiteral("^\\.会社\\.ma1\\.tavro-[A-Za-z0-9]{6}$")),
         QRegularExpression(QStringLiteral("^tavro-restore-\\d+-\\d+-[A-Za-z0-9]{6}$"))},
        {"workbook",
         [](const QString &data) {
             const QString book = data + QStringLiteral("/集計.xlsx");
             largeWorkbook(book);
             return book;
         },
         QRegularExpression(QStringLiteral("^\\.集計\\.xlsx\\.tavro-[A-Za-z0-9]{6}$")),
         QRegularExpression(QStringLiteral("^tavro-xlsx-\\d+-\\d+-[A-Za-z0-9]{6}$"))},
        // A workbook where the user keeps it, away from the folders the
        // start sweeps: the record of the unfinished write leads there.
        {"workbook elsewhere",
         [](const QString &data) {
             const QString book = data + QStringLiteral("/帳票/集計.xlsx");
             QDir().mkpath(QFileInfo(book).path());
             largeWorkbook(book);
             return book;
         },
         QRegularExpression(QStringLiteral("^\\.集計\\.xlsx\\.tavro-[A-Za-z0-9]{6}$")),
         QRegularExpression(QStringLiteral("^tavro-xlsx-\\d+-\\d+-[A-Za-z0-9]{6}$"))},
        {"profile", [](const QString &data) { return data + QStringLiteral("/profile.ini"); },
         QRegularExpression(QStringLiteral("^\\.profile\\.ini(\\.damaged-[0-9-]+)?\\.tavro-[A-Za-z0-9]{6}$")),
         QRegularExpression(QStringLiteral("^tavro-profile(-repair)?-\\d+-\\d+-[A-Za-z0-9]{6}$"))},
        // The wizard's cabinet in a folder of the user's choosing: each
        // cabinet's name is new, so no later backup writes that name again.
        {"backup",
         [](const QString &data) {
             incompressibleCompany(data);
             const QString folder = data + QStringLiteral("/外部");
             QDir().mkpath(folder);
             return folder + u'/' + BackupCabinetName(QStringLiteral("会社"), kFirstBackup);
         },
         QRegularExpression(QStringLiteral("^\\.会社_\\d{14}\\.cab\\.tavro-[A-Za-z0-9]{6}$")), QRegularExpression()},
        // The backup at close, in the backup folder beside the company.
        {"backup at close",
         [](const QString &data) {
             incompressibleCompany(data);
             const QString folder = data + QStringLiteral("/Backup");
             QDir().mkpath(folder);
             return folder + QStringLiteral("/会社_償却_new.cab");
         },
         QRegularExpression(QStringLiteral("^\\.会社_償却_new\\.cab\\.tavro-[A-Za-z0-9]{6}$")), QRegularExpression()},
    };
    // Workbooks are not shown.
    const CExcel::OpenHook shown = CExcel::SetOpenHook([](const QString &) {});
    for (const Kill &k : kills) {
        SCOPED_TRACE(k.kind);
        TestDir dir;
        const QString data = dir.path();
        // The profile of the case; the test program's own profile work
        // folder made now, before the temporary folder is changed below, as
        // it lives as long as the program.
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().GetProfileInt(QStringLiteral("DATA"), QStringLiteral("MaxWindow"), 0);
        const QString temp = dir.file(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(temp));
        const QString target = k.prepare(data);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        // Where the writes leave their hidden files: beside the target.
        const QString beside = QFileInfo(target).absolutePath();

        // Killed while the hidden file is there; a kill that comes after
        // the write ended is tried again.
        QStringList hidden;
        for (int attempt = 0; attempt < 20 && hidden.isEmpty(); ++attempt) {
            TestChild child(QStringLiteral("LeftoversAtStart.WriterChild"),
                            {{QStringLiteral("TAVRO_CHILD_KIND"), QString::fromLatin1(k.kind)},
                             {QStringLiteral("TAVRO_CHILD_TARGET"), target},
                             {QStringLiteral("TAVRO_CHILD_CABINET"), data + QStringLiteral("/backup/会社_20261216030000.cab")},
                             {QStringLiteral("TAVRO_CHILD_COMPANY"), data + QStringLiteral("/会社")},
                             // The 追加 and the backups remember their writes
                             // where the profile is.
                             {QStringLiteral("TAVRO_CHILD_PROFILE"),
                              QLatin1String(k.kind).startsWith(QLatin1String("workbook")) ||
                                      QLatin1String(k.kind).startsWith(QLatin1String("backup"))
                                  ? dir.file(QStringLiteral("profile.ini"))
                                  : QString()},
                             {QStringLiteral("TMPDIR"), temp},
                             {QStringLiteral("HOME"), temp},
                             {QStringLiteral("XDG_CONFIG_HOME"), temp}});
            ASSERT_TRUE(child.Started());
            ASSERT_TRUE(child.WaitForLine("LOOPING", 60000)) << child.Output().toStdString();
            ASSERT_TRUE(WaitForName(beside, k.hidden, 120000)) << child.Output().toStdString();
            child.Kill();
            hidden = MatchingNames(beside, k.hidden);
        }
        ASSERT_FALSE(hidden.isEmpty()) << "no kill came in the middle of the write";
        if (!k.workFolder.pattern().isEmpty()) {
            ASSERT_FALSE(MatchingNames(temp, k.workFolder).isEmpty()) << entries(temp).join(u' ').toStdString();
        }
        const QByteArray targetBytes = ReadFileBytes(target);

        // Beside them: the user's files of like names, a folder of an old
        // release, another program's, and one of a program that runs.
        const QStringList userFiles = {QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".backup"),
                                       QFileInfo(target).fileName() + QStringLiteral(".tavro-Ab3dE9")};
        for (const QString &f : userFiles)
            WriteFileBytes(QDir(beside).filePath(f), "user's own\n");
        // The record of the unfinished write, where the profile is.
        if (beside != data) {
            EXPECT_FALSE(MatchingNames(data, kRecord).isEmpty()) << entries(data).join(u' ').toStdString();
        }
        for (const QString &f : {QStringLiteral("tavro-xlsx-Ab3dE9"), QStringLiteral("tavro-restore-notes"), QStringLiteral("other-1-2-Ab3dE9")})
            ASSERT_TRUE(QDir().mkpath(QDir(temp).filePath(f)));
        QTemporaryDir running(QDir(temp).filePath(WorkFolderName(QStringLiteral("pdf"))));
        ASSERT_TRUE(running.isValid());
        const QStringList dataBefore = entries(beside);
        const QStringList tempBefore = entries(temp);

        {
            TempFolderSet tmp(temp);
            ScriptedMessageBoxes boxes;
            StartedProgram program(dir);
        }

        const QStringList dataAfter = entries(beside);
        const QStringList tempAfter = entries(temp);
        for (const QString &name : dataBefore) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(dataAfter.contains(name),
                      !hidden.contains(name) && !k.hidden.match(name).hasMatch() && !kRecord.match(name).hasMatch());
        }
        for (const QString &name : tempBefore) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(tempAfter.contains(name), !kAnyWorkFolder.match(name).hasMatch() || name == QFileInfo(running.path()).fileName());
        }
        EXPECT_TRUE(MatchingNames(beside, k.hidden).isEmpty());
        EXPECT_TRUE(MatchingNames(data, kRecord).isEmpty());
        if (QStringLiteral("profile") != QLatin1String(k.kind)) {
            EXPECT_EQ(ReadFileBytes(target), targetBytes) << "the file in place is as the kill left it";
        }
    }
    CExcel::SetOpenHook(shown);
}

// The child: with TAVRO_TEST_CHILD set, a write of the database named by
// TAVRO_CHILD_TARGET begun and left in the middle (its journal beside the
// file) until the child is killed or its input ends.
TEST(LeftoversAtStart, SideDatabaseWriterChild)
{
    if (!qEnvironmentVariableIsSet("TAVRO_TEST_CHILD"))
        GTEST_SKIP() << "run by the leftover tests";
    WriteUntilKilled(qEnvironmentVariable("TAVRO_CHILD_TARGET"), QStringLiteral("DELETE FROM Rows"));
}

// Named, not anonymous: the test files of a program are compiled as one.
namespace side_leftovers {

constexpr int kSideRows = 3;

void makeSideDatabase(const QString &path)
{
    DaoDatabase db;
    db.Create(path);
    db.ExecuteRaw(QStringLiteral("CREATE TABLE Rows (x TEXT)"));
    for (int i = 0; i < kSideRows; ++i)
        db.ExecuteRaw(QStringLiteral("INSERT INTO Rows VALUES ('row')"));
    db.Close();
}

// The writer child (test) in the middle of its write of path.
std::unique_ptr<TestChild> startSideWriter(const QString &path,
                                           const QString &test = QStringLiteral("LeftoversAtStart.SideDatabaseWriterChild"))
{
    auto child = std::make_unique<TestChild>(test, QMap<QString, QString>{{QStringLiteral("TAVRO_CHILD_TARGET"), path}});
    EXPECT_TRUE(child->Started());
    EXPECT_TRUE(child->WaitForLine("written", 60000)) << child->Output().toStdString();
    return child;
}

qint64 rowsOf(const QString &path)
{
    DaoDatabase db;
    db.Open(path, false, true);
    return db.QueryValue(QStringLiteral("SELECT count(*) FROM Rows")).toLongLong();
}

struct Left {
    QString journal;
    QByteArray journalBytes;
    QByteArray fileBytes;
};

Left leftBeside(const QString &path)
{
    return {path + QStringLiteral("-journal"), ReadFileBytes(path + QStringLiteral("-journal")), ReadFileBytes(path)};
}

} // namespace side_leftovers

// A write of the log or of the personal-number store killed in the middle
// (the program killed at its first 法人番号 登録, say) leaves the journal
// and the lock file beside the file: the next start rolls the write back
// and both go. Beside them, what is not this user's program's to finish
// stays as it is: the journal and lock of a write that still runs (another
// copy of the program), another user's journal, a link at the lock file's
// name, a pipe at the journal's name, a database of another name.
TEST(LeftoversAtStart, AKilledWriteOfASideDatabaseIsRolledBackAtTheNextStart)
{
    using namespace side_leftovers;
    TestDir dir;
    const QString log = dir.file(QStringLiteral("Log"));
    ASSERT_TRUE(QDir().mkpath(log));
    const QString killedLog = log + QStringLiteral("/会社.log");
    const QString killedStore = dir.file(QStringLiteral("会社.mno"));
    const QString runningLog = log + QStringLiteral("/生存.log");
    const QString otherUsersLog = log + QStringLiteral("/他人.log");
    const QString linkedLog = log + QStringLiteral("/リンク.log");
    const QString pipedLog = log + QStringLiteral("/パイプ.log");
    const QString otherName = log + QStringLiteral("/メモ.db");
    const bool root = WhyNoOtherUser().empty();

    for (const QString &f : {killedLog, killedStore, runningLog, otherUsersLog, linkedLog, pipedLog, otherName})
        makeSideDatabase(f);
    // Killed in the middle of their writes.
    for (const QString &f : {killedLog, killedStore, otherUsersLog, linkedLog, otherName}) {
        SCOPED_TRACE(f.toStdString());
        auto writer = startSideWriter(f);
        writer->Kill();
        ASSERT_TRUE(killedwrite_detail::isHotJournal(f + QStringLiteral("-journal")));
        ASSERT_TRUE(QFileInfo::exists(f + QStringLiteral(".lock")));
    }
    // Another user's journal (what the other user's killed write left).
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(otherUsersLog + QStringLiteral("-journal")).constData(), kOtherUserId,
                          kOtherGroupId),
                  0);
    }
    // A link at the lock file's name, to a file of the user's.
    const QString victim = dir.file(QStringLiteral("victim.txt"));
    WriteFileBytes(victim, "the user's own\n");
    ASSERT_TRUE(QFile::remove(linkedLog + QStringLiteral(".lock")));
    ASSERT_TRUE(QFile::link(victim, linkedLog + QStringLiteral(".lock")));
    // A pipe at the journal's name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipedLog + QStringLiteral("-journal")).constData(), 0600), 0);
    QList<Left> kept = {leftBeside(linkedLog), leftBeside(otherName)};
    if (root)
        kept << leftBeside(otherUsersLog);
    // A write that still runs.
    auto running = startSideWriter(runningLog);
    const Left runningLeft = leftBeside(runningLog);

    {
        PipeWatchdog watchdog({pipedLog + QStringLiteral("-journal")});
        ScriptedMessageBoxes boxes;
        StartedProgram program(dir);
    }

    for (const QString &f : {killedLog, killedStore}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_FALSE(QFileInfo::exists(f + QStringLiteral("-journal"))) << "the journal was not rolled back";
        EXPECT_FALSE(QFileInfo::exists(f + QStringLiteral(".lock"))) << "the lock file of the killed write stays";
        EXPECT_EQ(rowsOf(f), kSideRows);
    }
    // The write that runs keeps its journal and its lock entry, and the
    // file is as it writes it.
    EXPECT_EQ(ReadFileBytes(runningLog + QStringLiteral("-journal")), runningLeft.journalBytes);
    EXPECT_TRUE(QFileInfo::exists(runningLog + QStringLiteral(".lock")));
    EXPECT_EQ(ReadFileBytes(runningLog), runningLeft.fileBytes);
    running->Kill();
    for (const Left &l : kept) {
        SCOPED_TRACE(l.journal.toStdString());
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(l.journal).constData(), &st), 0);
        EXPECT_EQ(ReadFileBytes(l.journal), l.journalBytes);
        EXPECT_EQ(ReadFileBytes(l.journal.chopped(8)), l.fileBytes);
    }
    if (root) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(otherUsersLog + QStringLiteral("-journal")).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, kOtherUserId);
    }
    EXPECT_TRUE(QFileInfo(linkedLog + QStringLiteral(".lock")).isSymLink());
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("the user's own\n"));
    struct stat fifo {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipedLog + QStringLiteral("-journal")).constData(), &fifo), 0);
    EXPECT_TRUE(S_ISFIFO(fifo.st_mode));
}

// The child: with TAVRO_TEST_CHILD set, the company's first 法人番号 saved
// into the folder TAVRO_CHILD_TARGET, where no personal-number store is
// yet, and killed while the save writes the store's journal.
TEST(LeftoversAtStart, FirstCompanyNumberSaveChild)
{
    if (!qEnvironmentVariableIsSet("TAVRO_TEST_CHILD"))
        GTEST_SKIP() << "run by the leftover tests";
    SaveFirstCompanyNumberUntilKilled(qEnvironmentVariable("TAVRO_CHILD_TARGET"));
}

// The child: with TAVRO_TEST_CHILD set, a copy of the program that has the
// database TAVRO_CHILD_TARGET open and is in the middle of a write that
// has not yet reached the file: its journal has no finished header.
TEST(LeftoversAtStart, UnfinishedJournalWriterChild)
{
    if (!qEnvironmentVariableIsSet("TAVRO_TEST_CHILD"))
        GTEST_SKIP() << "run by the leftover tests";
    DaoDatabase db;
    db.Open(qEnvironmentVariable("TAVRO_CHILD_TARGET"));
    db.BeginTrans();
    db.ExecuteRaw(QStringLiteral("DELETE FROM Rows"));
    KilledWriterReady();
}

// The program killed at the company's first 法人番号 登録 while the save
// wrote the new store's journal leaves that journal beside the store, its
// header not finished: the engine never plays it back nor removes it, so
// the next start removes it, with the lock file, and the store stays as
// the kill left it. What is not this user's program's to remove stays: the
// same kind of journal of a copy of the program that is writing its store
// now, another user's, a link at a journal's name, a journal beside a
// database of another name and the user's file of a like name.
TEST(LeftoversAtStart, AKilledFirstCompanyNumberSaveLeavesNoJournalAfterTheNextStart)
{
    using namespace side_leftovers;
    TestDir dir;
    const QString temp = dir.file(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString store = dir.file(QStringLiteral("テスト商店.mno"));
    const QString journal = store + QStringLiteral("-journal");
    {
        TestChild child(QStringLiteral("LeftoversAtStart.FirstCompanyNumberSaveChild"),
                        {{QStringLiteral("TAVRO_CHILD_TARGET"), dir.path()}, {QStringLiteral("TMPDIR"), temp}});
        ASSERT_TRUE(child.Started());
        ASSERT_FALSE(child.WaitForLine("SAVED", 120000)) << "the save ran whole: " << child.Output().toStdString();
        ASSERT_TRUE(child.Output().contains("SAVING")) << child.Output().toStdString();
    }
    ASSERT_TRUE(LeftAnUnfinishedJournal(store));
    const QByteArray left = ReadFileBytes(journal);
    const QByteArray storeBytes = ReadFileBytes(store);

    // Beside it, journals of the same kind that are not the start's to remove.
    const bool root = WhyNoOtherUser().empty();
    const QString running = dir.file(QStringLiteral("生存.mno"));
    const QString otherUsers = dir.file(QStringLiteral("他人.mno"));
    const QString linked = dir.file(QStringLiteral("リンク.mno"));
    const QString otherName = dir.file(QStringLiteral("メモ.db"));
    for (const QString &f : {running, otherUsers, linked, otherName})
        makeSideDatabase(f);
    WriteFileBytes(otherUsers + QStringLiteral("-journal"), left);
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(otherUsers + QStringLiteral("-journal")).constData(), kOtherUserId,
                          kOtherGroupId),
                  0);
    }
    const QString victim = dir.file(QStringLiteral("victim.txt"));
    WriteFileBytes(victim, left);
    ASSERT_TRUE(QFile::link(victim, linked + QStringLiteral("-journal")));
    WriteFileBytes(otherName + QStringLiteral("-journal"), left);
    WriteFileBytes(journal + QStringLiteral(".bak"), left);
    auto writer = startSideWriter(running, QStringLiteral("LeftoversAtStart.UnfinishedJournalWriterChild"));
    const Left runningLeft = leftBeside(running);
    ASSERT_TRUE(runningLeft.journalBytes.startsWith('\0')) << "the running write's journal is already finished";
    const QStringList before = entries(dir.path());

    {
        TempFolderSet tmp(temp);
        ScriptedMessageBoxes boxes;
        StartedProgram program(dir);
    }

    const QStringList after = entries(dir.path());
    const QStringList gone = {QFileInfo(journal).fileName(), QFileInfo(store).fileName() + QStringLiteral(".lock")};
    for (const QString &name : before) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(after.contains(name), !gone.contains(name));
    }
    EXPECT_EQ(ReadFileBytes(store), storeBytes);
    EXPECT_EQ(ReadFileBytes(running + QStringLiteral("-journal")), runningLeft.journalBytes);
    EXPECT_EQ(ReadFileBytes(running), runningLeft.fileBytes);
    writer->Kill();
    for (const QString &f : {otherUsers + QStringLiteral("-journal"), otherName + QStringLiteral("-journal"),
                             journal + QStringLiteral(".bak"), victim}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(ReadFileBytes(f), left);
    }
    EXPECT_TRUE(QFileInfo(linked + QStringLiteral("-journal")).isSymLink());
    if (root) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(otherUsers + QStringLiteral("-journal")).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, kOtherUserId);
    }
}
