// SPDX-License-Identifier: GPL-3.0-or-later
// What a killed write leaves: the safe writer's hidden file beside its
// target and a work folder in the temporary folder, made by a real writer
// killed with SIGKILL; removed by the next write of that target or by the
// start's sweep, while a writer that still runs, a user's file of a like
// name and another program's folder stay.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/file/Leftovers.h"
#include "platform/file/SafeFile.h"
#include "platform/process/ProcessList.h"
#include "support/TempFolderSet.h"
#include "support/TestSupport.h"
#include "TestChild.h"

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void makeFile(const QString &path, const QByteArray &bytes = "user's own\n")
{
    WriteFileBytes(path, bytes);
}

const QRegularExpression kReportTemp(QStringLiteral("^\\.report\\.pdf\\.tavro-[A-Za-z0-9]{6}$"));
const QRegularExpression kWorkFolder(QStringLiteral("^tavro-restore-\\d+-\\d+-[A-Za-z0-9]{6}$"));

// Starts the writer child on target with its work folders in temp and
// waits until it is in the middle of the write.
std::unique_ptr<TestChild> startWriter(const QString &target, const QString &temp)
{
    auto child = std::make_unique<TestChild>(QStringLiteral("WriteLeftovers.WriterChild"),
                                             QMap<QString, QString>{{QStringLiteral("TAVRO_CHILD_TARGET"), target},
                                                                    {QStringLiteral("TMPDIR"), temp}});
    EXPECT_TRUE(child->Started());
    EXPECT_TRUE(child->WaitForLine("WRITING", 60000)) << child->Output().toStdString();
    return child;
}

} // namespace

// The child: a work folder made as the program makes them, with a file in
// it, and the target half written through the safe writer; then it waits
// for its end, which is a SIGKILL.
TEST(WriteLeftovers, WriterChild)
{
    if (!qEnvironmentVariableIsSet("TAVRO_TEST_CHILD"))
        GTEST_SKIP() << "run by the leftover tests";
    QTemporaryDir work(WorkFolderTemplate(QStringLiteral("restore")));
    ASSERT_TRUE(work.isValid());
    WriteFileBytes(work.filePath(QStringLiteral("unpacked.ma1")), QByteArray(4096, 'u'));
    CSafeFile file(qEnvironmentVariable("TAVRO_CHILD_TARGET"), FileAccess::OwnerOnly);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray part(1 << 20, 'n');
    ASSERT_EQ(file.write(part), part.size());
    std::printf("WRITING\n");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) != 0) {
    }
}

// Killed in the middle: the target is as it was, the hidden file and the
// work folder stay while nobody removes them; a write of another file of
// the folder leaves them, the next write of the same target takes its own
// hidden file, and the start's sweep the work folder.
TEST(WriteLeftovers, AKilledWriteIsClearedByTheNextWriteOfItsTarget)
{
    TestDir dir;
    const QString data = dir.file(QStringLiteral("data"));
    const QString temp = dir.file(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(temp));
    const QString target = QDir(data).filePath(QStringLiteral("report.pdf"));
    const QByteArray old = "old report\n";
    makeFile(target, old);
    makeFile(QDir(data).filePath(QStringLiteral(".report.pdf.backup")));
    makeFile(QDir(data).filePath(QStringLiteral("other.pdf")), "other\n");

    auto child = startWriter(target, temp);
    ASSERT_EQ(MatchingNames(data, kReportTemp).size(), 1) << entries(data).join(u' ').toStdString();
    ASSERT_EQ(MatchingNames(temp, kWorkFolder).size(), 1) << entries(temp).join(u' ').toStdString();
    // A writer that runs keeps its files, whoever sweeps.
    {
        TempFolderSet tmp(temp);
        RemoveProgramLeftovers({data});
    }
    EXPECT_EQ(MatchingNames(data, kReportTemp).size(), 1);
    EXPECT_EQ(MatchingNames(temp, kWorkFolder).size(), 1);

    child->Kill();
    const QStringList left = MatchingNames(data, kReportTemp);
    ASSERT_EQ(left.size(), 1);
    EXPECT_GT(QFileInfo(QDir(data).filePath(left.first())).size(), 0);
    EXPECT_EQ(ReadFileBytes(target), old);

    ASSERT_EQ(WriteWholeFile(QDir(data).filePath(QStringLiteral("other.pdf")), "other, new\n"), 0);
    EXPECT_EQ(MatchingNames(data, kReportTemp), left) << "another target's write leaves it";

    ASSERT_EQ(WriteWholeFile(target, "new report\n"), 0);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("new report\n"));
    EXPECT_EQ(entries(data), QStringList({QStringLiteral(".report.pdf.backup"), QStringLiteral("other.pdf"), QStringLiteral("report.pdf")}));

    EXPECT_EQ(MatchingNames(temp, kWorkFolder).size(), 1);
    {
        TempFolderSet tmp(temp);
        RemoveProgramLeftovers({data});
    }
    EXPECT_EQ(entries(temp), QStringList());
}

// The start's sweep of a folder: exactly the writer's hidden name, a plain
// file nobody holds. A user's file of a like name, a folder or a link of
// that name, and the file of a writer of this process that runs stay.
TEST(WriteLeftovers, TheSweepTakesOnlyTheWritersOwnUnheldFiles)
{
    TestDir dir;
    const QString data = dir.path();
    struct Case {
        const char *name;
        bool removed;
    } cases[] = {
        {".report.pdf.tavro-Ab3dE9", true},
        {".会社.ma1.tavro-000000", true},
        {".Velnor-減価償却.ini.damaged-20261216031500.tavro-zZ9yY8", true},
        {".report.pdf.backup", false},       // six letters, but not the writer's mark
        {".report.pdf.tavro-Ab3dE", false},  // five
        {".report.pdf.tavro-Ab3dE98", false}, // seven
        {".report.pdf.tavro-Ab3d_9", false}, // not a letter or digit
        {"report.pdf.tavro-Ab3dE9", false},  // not hidden
        {"..tavro-Ab3dE9", false},           // no target name
    };
    for (const Case &c : cases)
        makeFile(dir.file(QString::fromUtf8(c.name)));
    // A folder and a link of the writer's name; the link's file.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral(".folder.tavro-Ab3dE9"))));
    makeFile(dir.file(QStringLiteral("linked.txt")));
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("linked.txt")), dir.file(QStringLiteral(".link.tavro-Ab3dE9"))));
    // A writer of this process in the middle of its write.
    CSafeFile running(dir.file(QStringLiteral("running.pdf")));
    ASSERT_TRUE(running.open(QIODevice::WriteOnly));
    ASSERT_EQ(running.write("half"), 4);
    const QStringList runningTemp = MatchingNames(data, QRegularExpression(QStringLiteral("^\\.running\\.pdf\\.tavro-")));
    ASSERT_EQ(runningTemp.size(), 1);

    RemoveProgramLeftovers({data});
    const QStringList now = entries(data);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(now.contains(QString::fromUtf8(c.name)), !c.removed);
    }
    for (const QString &kept : {QStringLiteral(".folder.tavro-Ab3dE9"), QStringLiteral(".link.tavro-Ab3dE9"),
                                QStringLiteral("linked.txt"), runningTemp.first()})
        EXPECT_TRUE(now.contains(kept)) << kept.toStdString();
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(ReadFileBytes(dir.file(QStringLiteral("running.pdf"))), QByteArray("half"));
    EXPECT_EQ(ReadFileBytes(dir.file(QStringLiteral("linked.txt"))), QByteArray("user's own\n"));
}

// A write remembered where the profile is: while its writer holds the
// record, neither the record nor anything beside the target goes; once
// the writer has gone, the start removes the target's leftover (only that
// target's, only the writer's own name) and the record. Look-alike
// records (another name, a link) and a record cut short lead nowhere.
TEST(WriteLeftovers, ARecordedWriteIsClearedOnlyOnceItsWriterHasGone)
{
    TestDir dir;
    const QString profile = dir.file(QStringLiteral("profile"));
    const QString folder = dir.file(QStringLiteral("帳票"));
    ASSERT_TRUE(QDir().mkpath(profile) && QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QStringLiteral("集計.xlsx"));
    makeFile(target, "old book\n");
    const QStringList kept = {QStringLiteral(".集計.xlsx.backup"), QStringLiteral(".other.xlsx.tavro-Xy12Z3"),
                              QStringLiteral("集計.xlsx")};
    for (const QString &f : {QStringLiteral(".集計.xlsx.backup"), QStringLiteral(".other.xlsx.tavro-Xy12Z3"),
                             QStringLiteral(".集計.xlsx.tavro-Ab3dE9")})
        makeFile(QDir(folder).filePath(f));
    const QByteArray path = QFile::encodeName(target) + '\n';
    const QStringList lookAlikes = {QStringLiteral(".tavro-unfinished-notes"), QStringLiteral(".tavro-unfinished-Lnk123")};
    makeFile(QDir(profile).filePath(lookAlikes[0]), path);
    makeFile(dir.file(QStringLiteral("linked")), path);
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("linked")), QDir(profile).filePath(lookAlikes[1])));
    // The records of the name the writer gives them, the link's aside.
    const auto records = [&] {
        QStringList names = MatchingNames(profile, QRegularExpression(QStringLiteral("^\\.tavro-unfinished-[A-Za-z0-9]{6}$")));
        names.removeAll(lookAlikes[1]);
        return names;
    };
    {
        const CUnfinishedWrite running(profile, target);
        const QStringList made = records();
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(ReadFileBytes(QDir(profile).filePath(made.first())), path);
        RemoveProgramLeftovers({profile});
        EXPECT_EQ(records(), made) << "a writer that runs keeps its record";
        EXPECT_EQ(entries(folder).size(), 4) << entries(folder).join(u' ').toStdString();
    }
    EXPECT_TRUE(records().isEmpty()) << "the write's end takes its record";

    // Records of writers that were killed: one whole, one cut short.
    makeFile(QDir(profile).filePath(QStringLiteral(".tavro-unfinished-Gone12")), path);
    makeFile(QDir(profile).filePath(QStringLiteral(".tavro-unfinished-Half34")), path.left(path.size() / 2));
    RemoveProgramLeftovers({profile});
    QStringList now = entries(folder), expected = kept;
    now.sort();
    expected.sort();
    EXPECT_EQ(now, expected);
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old book\n"));
    now = entries(profile);
    expected = lookAlikes;
    now.sort();
    expected.sort();
    EXPECT_EQ(now, expected);
}

// Work folders in the temporary folder: those whose process has gone (or
// whose process id now names a process started at another time) go; this
// process's own, the names of the tests and of other programs, a file or
// a link of a work folder's name stay.
TEST(WorkFolderLeftovers, OnlyFoldersOfAGoneProcessGo)
{
    TestDir dir;
    const QString temp = dir.path();
    // A process that has ended: its id and start time, as it named its folders.
    qint64 gonePid = 0;
    {
        auto child = startWriter(dir.file(QStringLiteral("x.pdf")), temp);
        gonePid = child->Pid();
    }
    const QStringList killedFolders = MatchingNames(temp, kWorkFolder);
    ASSERT_EQ(killedFolders.size(), 1);
    for (const QString &f : MatchingNames(temp, QRegularExpression(QStringLiteral("^\\.x\\.pdf\\."))))
        QFile::remove(dir.file(f));

    const qint64 self = ::getpid();
    const qint64 started = ProcessStartTicks(self);
    ASSERT_GT(started, 0);
    struct Case {
        QString name;
        bool removed;
    } cases[] = {
        {killedFolders.first(), true},
        {QStringLiteral("tavro-xlsx-%1-%2-aB3dE9").arg(gonePid).arg(started), true},
        {QStringLiteral("tavro-profile-repair-%1-%2-aB3dE9").arg(self).arg(started + 1), true}, // the id given again
        {QStringLiteral("tavro-xlsx-%1-%2-aB3dE9").arg(self).arg(started), false},               // this process
        {QStringLiteral("tavro-test-aB3dE9"), false},
        {QStringLiteral("tavro-xlsx-aB3dE9"), false},
        {QStringLiteral("tavro-notes"), false},
        {QStringLiteral("tavro-xlsx-%1-%2-aB3dE").arg(gonePid).arg(started), false},
        {QStringLiteral("other-xlsx-%1-%2-aB3dE9").arg(gonePid).arg(started), false},
    };
    for (const Case &c : cases) {
        if (!QFileInfo::exists(dir.file(c.name))) {
            ASSERT_TRUE(QDir().mkpath(dir.file(c.name)));
            makeFile(QDir(dir.file(c.name)).filePath(QStringLiteral("part")));
        }
    }
    // A plain file, and a link to a user's folder, of a gone process's name.
    const QString fileName = QStringLiteral("tavro-pdf-%1-%2-aB3dE9").arg(gonePid).arg(started);
    makeFile(dir.file(fileName));
    const QString userFolder = dir.file(QStringLiteral("user"));
    ASSERT_TRUE(QDir().mkpath(userFolder));
    makeFile(QDir(userFolder).filePath(QStringLiteral("keep.txt")));
    const QString linkName = QStringLiteral("tavro-copy-%1-%2-aB3dE9").arg(gonePid).arg(started);
    ASSERT_TRUE(QFile::link(userFolder, dir.file(linkName)));

    // The folder the running program makes now is one of its own.
    {
        TempFolderSet tmp(temp);
        QTemporaryDir mine(WorkFolderTemplate(QStringLiteral("pdf")));
        ASSERT_TRUE(mine.isValid());
        RemoveProgramLeftovers({});
        EXPECT_TRUE(QFileInfo(mine.path()).isDir());
    }
    const QStringList now = entries(temp);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(now.contains(c.name), !c.removed);
    }
    EXPECT_TRUE(now.contains(fileName));
    EXPECT_TRUE(now.contains(linkName));
    EXPECT_EQ(ReadFileBytes(QDir(userFolder).filePath(QStringLiteral("keep.txt"))), QByteArray("user's own\n"));
}
