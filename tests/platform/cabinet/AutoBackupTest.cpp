// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/cabinet/Cabinet.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"

#include "support/CompanyFixture.h"
#include "session/AppData.h"
#include "company/CompanySession.h"
#include "support/TestSupport.h"

namespace {

// Marks the company file so each backup can be told apart.
void mark(const QString &base, int n)
{
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"));
    db.Execute(QStringLiteral("UPDATE [Version] SET [VER] = ?"), QVariantList{n});
}

int markOf(const QString &cab, const QString &scratch)
{
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    CCabinet reader({}, 0);
    if (!reader.ExtractCabinet(cab, scratch))
        return -1;
    DaoDatabase db;
    db.Open(scratch + QStringLiteral("/帳簿.ma1"), false, true);
    return db.QueryValue(QStringLiteral("SELECT VER FROM [Version]")).toInt();
}

} // namespace

TEST(AutoBackup, FiveGenerationsAndAFailureKeepsThem)
{
    ResetSession();
    TestDir dir;
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("帳簿"));
    ScriptedMessageBoxes boxes;
    for (int n = 1; n <= 6; ++n) {
        mark(base, n);
        ASSERT_TRUE(AutoBackup(base));
    }
    const QString folder = dir.file(QStringLiteral("Backup"));
    EXPECT_EQ(folder, AppData().m_strEndBackupDir) << "the first backup sets the folder";
    const struct Case {
        int generation, mark;
    } cases[] = {{1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.generation);
        EXPECT_EQ(c.mark, markOf(QStringLiteral("%1/帳簿_償却_%2.cab").arg(folder).arg(c.generation),
                                 dir.file(QStringLiteral("scratch"))));
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/帳簿_償却_6.cab")));
    EXPECT_EQ(0, boxes.count());

    // The new cabinet cannot be written (its name is taken by a folder):
    // the old generations stay as they were.
    mark(base, 7);
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/帳簿_償却_new.cab")));
    const bool failed = !AutoBackup(base);
    EXPECT_TRUE(failed);
    ASSERT_EQ(1, boxes.count());
    // What is at the name is said, as for any other thing that is no file
    // of this user there.
    EXPECT_EQ(QStringLiteral("自動バックアップに失敗しました。\nバックアップ '%1' の場所にフォルダがあります。\n(13000-1)")
                  .arg(QDir::toNativeSeparators(folder + QStringLiteral("/帳簿_償却_new.cab"))),
              boxes.shown()[0].text);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.generation);
        EXPECT_EQ(c.mark, markOf(QStringLiteral("%1/帳簿_償却_%2.cab").arg(folder).arg(c.generation),
                                 dir.file(QStringLiteral("scratch"))));
    }
}

TEST(AutoBackup, SwitchedOffWritesNothing)
{
    ResetSession();
    TestDir dir;
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("帳簿"));
    AppData().m_nEndBackupFlag = 0;
    EXPECT_TRUE(AutoBackup(base));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("Backup"))));
}

// Another user of a shared folder makes and removes a link at the name the
// new cabinet is written under, over and over, to a file of the user's
// own. However the backups meet it, the user's file stays as it was: the
// link is refused (and said) or replaced by the cabinet, never written
// through.
TEST(AutoBackup, ALinkComingAndGoingAtTheNewCabinetNeverReachesItsFile)
{
    ResetSession();
    TestDir dir;
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("帳簿"));
    const QString folder = dir.file(QStringLiteral("Backup"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString victim = dir.file(QStringLiteral("victim.txt"));
    WriteFileBytes(victim, "the user's own");
    const QByteArray fresh = QFile::encodeName(folder + QStringLiteral("/帳簿_償却_new.cab"));
    const QByteArray target = QFile::encodeName(victim);
    ScriptedMessageBoxes boxes;
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop) {
            ::symlink(target.constData(), fresh.constData());
            struct stat st {};
            // Only the link is taken away again, never a cabinet.
            if (::lstat(fresh.constData(), &st) == 0 && S_ISLNK(st.st_mode))
                ::unlink(fresh.constData());
        }
    });
    int made = 0;
    for (int n = 0; n < 40; ++n) {
        mark(base, n);
        made += AutoBackup(base) ? 1 : 0;
    }
    stop = true;
    other.join();
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("the user's own"));
    EXPECT_EQ(made + boxes.count(), 40) << "each backup made or said";
}
