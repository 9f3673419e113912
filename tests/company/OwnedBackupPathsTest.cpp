// SPDX-License-Identifier: GPL-3.0-or-later
// The names the program writes, moves and removes beside a company file
// (the generations of the backup at close, the copy a repair makes) may
// hold a link, a pipe or a file the program did not make: none is
// followed, waited on, replaced or removed.
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "company/CompanySession.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/ChildRun.h"
#include "support/CompanyFixture.h"
#include "support/OpenCompany.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace {

const QByteArray kOutside("outside, not the program's\n");

mode_t typeAt(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Opens a fresh company in folder, as the program does, ready to close.
QString openFreshCompany(const QString &folder)
{
    ResetSession();
    EXPECT_TRUE(QDir().mkpath(folder));
    // As the open leaves it: the schema upgrade, which the backup does not
    // depend on, is made once per program and copied.
    const QString base = MakeCurrentCompanyFile(folder, QStringLiteral("控"));
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(OpenCompanyAt(base), 1);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_NE(AppData().m_nEndBackupFlag, 0);
    return base;
}

QString generation(const QString &folder, const QString &which)
{
    return folder + QStringLiteral("/Backup/控_償却_%1.cab").arg(which);
}

struct Case {
    const char *name;
    const char *generation; // "new", "1" … "5"
    bool fifo;              // else a link to a file outside
};

const Case kCases[] = {
    {"link at the new cabinet", "new", false},
    {"pipe at the new cabinet", "new", true},
    {"link at a generation moved", "3", false},
    {"pipe at the generation removed", "5", true},
};

void closeEachCase(const QString &root)
{
    for (int n = 0; n < int(std::size(kCases)); ++n) {
        const Case &c = kCases[n];
        SCOPED_TRACE(c.name);
        const QString folder = root + QStringLiteral("/%1").arg(n);
        openFreshCompany(folder);
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Backup")));
        const QString at = generation(folder, QLatin1String(c.generation));
        const QString outside = folder + QStringLiteral("/outside");
        WriteFileBytes(outside, kOutside);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0);
        else
            ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(at).constData()), 0);
        PipeWatchdog watchdog({at});
        ScriptedMessageBoxes boxes;
        // Far beyond what one close takes on a busy machine: a close that
        // waits on the pipe ends the child instead of hanging the test.
        ::alarm(240);
        CloseCompanyFile();
        ::alarm(0);
        ASSERT_EQ(boxes.count(), 1);
        const QString found =
            c.fifo ? QStringLiteral("名前付きパイプ (FIFO)") : QStringLiteral("シンボリックリンク (→ %1)").arg(outside);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("自動バックアップに失敗しました。\nバックアップ '%1' の場所に%2があります。\n(13000-1)")
                      .arg(QDir::toNativeSeparators(at), found));
        EXPECT_EQ(typeAt(at), c.fifo ? S_IFIFO : S_IFLNK);
        EXPECT_EQ(ReadFileBytes(outside), kOutside);
        // Nothing written or moved: the thing found is all the folder holds.
        EXPECT_EQ(QDir(folder + QStringLiteral("/Backup")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(at).fileName()});
    }
    ResetSession();
}

} // namespace

TEST(OwnedBackupPaths, ALinkOrPipeAtABackupNameIsLeftAloneAndTheBackupRefused)
{
    if (InChildRun()) {
        closeEachCase(qEnvironmentVariable("TAVRO_TEST_OWNED_BACKUP_FOLDER"));
        return;
    }
    TestDir dir;
    QProcessEnvironment env;
    env.insert(QStringLiteral("TAVRO_TEST_OWNED_BACKUP_FOLDER"), dir.path());
    EXPECT_TRUE(RunCurrentTestInChild(env));
}

// The same close with the program's own files at the names: they rotate
// as before, the oldest dropped, and the new cabinet becomes the first.
TEST(OwnedBackupPaths, TheProgramsOwnGenerationsStillRotate)
{
    TestDir dir;
    const QString folder = dir.path();
    openFreshCompany(folder);
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Backup")));
    for (int n = 1; n <= 5; ++n)
        WriteFileBytes(generation(folder, QString::number(n)), QByteArray::number(n));
    ScriptedMessageBoxes boxes;
    CloseCompanyFile();
    EXPECT_EQ(boxes.count(), 0);
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(ReadFileBytes(generation(folder, QString::number(n))), QByteArray::number(n - 1)) << n;
    EXPECT_GT(QFileInfo(generation(folder, QStringLiteral("1"))).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(generation(folder, QStringLiteral("new"))));
    ResetSession();
}

// The copy a repair makes has a name anyone can foresee (the file's name
// and the second): what already holds it, a link or a file of the user's
// own, was not made by the repair and stays as it is when the repair fails.
TEST(OwnedBackupPaths, AFailedRepairRemovesNothingItDidNotMake)
{
    ResetSession();
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "file");
        TestDir dir;
        const QString damaged = dir.file(QStringLiteral("壊.ma1"));
        WriteFileBytes(damaged, QByteArray(4096, 'x'));
        const QString outside = dir.file(QStringLiteral("outside"));
        WriteFileBytes(outside, kOutside);
        // Every second the repair may fall in, well past its run.
        const qint64 from = qint64(std::time(nullptr));
        QStringList planted;
        for (qint64 s = from; s < from + 120; ++s) {
            const QString name = dir.file(QStringLiteral("壊%1.ma1").arg(s));
            planted << name;
            if (link)
                ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(name).constData()), 0);
            else
                WriteFileBytes(name, kOutside);
        }
        ScriptedMessageBoxes boxes({IDYES, IDOK});
        CompanyInfo rec = FixtureRecord(QStringLiteral("元"));
        EXPECT_EQ(ReadCompanyRecord(damaged, &rec), CompanyRecordRead::Refused);
        EXPECT_EQ(boxes.count(), 2);
        ASSERT_GE(qint64(std::time(nullptr)), from);
        ASSERT_LT(qint64(std::time(nullptr)), from + 120);
        for (const QString &name : planted) {
            EXPECT_EQ(typeAt(name), link ? S_IFLNK : S_IFREG) << name.toStdString();
            if (!link) {
                EXPECT_EQ(ReadFileBytes(name), kOutside) << name.toStdString();
            }
        }
        EXPECT_EQ(ReadFileBytes(outside), kOutside);
        EXPECT_EQ(ReadFileBytes(damaged), QByteArray(4096, 'x'));
    }
    ResetSession();
}
