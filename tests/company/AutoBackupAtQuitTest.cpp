// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic backup written when the company file is closed, under a
// file-size limit (ulimit -f) the cabinet cannot fit: the one box says
// so, naming the limit, and no cabinet is left.
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <QFile>

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "company/CompanySession.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/FileGrowthLimit.h"
#include "support/OpenCompany.h"
#include "support/TestSupport.h"

TEST(AutoBackupAtQuit, ACabinetPastTheFileSizeLimitNamesTheLimit)
{
    ResetSession();
    TestDir dir;
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("上限"));
    CTavroAppData &app = AppData();
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(OpenCompanyAt(base), 1);
    ASSERT_EQ(boxes.count(), 0);
    ASSERT_NE(app.m_nEndBackupFlag, 0);
    const qint64 limit = 8192;
    {
        FileGrowthLimit small{rlim_t(limit)};
        CloseCompanyFile();
    }
    ASSERT_EQ(boxes.count(), 1);
    const QString text = boxes.shown()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("自動バックアップに失敗しました。\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ファイルサイズの上限: %1 バイト")
                                  .arg(QLocale(QLocale::Japanese).toString(limit))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(OsErrorText(EFBIG))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("フォルダー等を確認"))) << text.toStdString();
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("Backup"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ResetSession();
}

// The backup folder beside the company file is a link to a folder of
// another user: the user's backups would land where that user may remove
// them. Nothing is written there; the one box names the link.
TEST(AutoBackupAtQuit, ALinkAtTheBackupFolderIsNotTakenForIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes a folder of another user";
    ResetSession();
    TestDir dir;
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("共有"));
    const QString theirs = dir.file(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
    const QString backup = dir.file(QStringLiteral("Backup"));
    ASSERT_TRUE(QFile::link(theirs, backup));
    CTavroAppData &app = AppData();
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(OpenCompanyAt(base), 1);
    ASSERT_EQ(boxes.count(), 0);
    app.m_strEndBackupDir.clear();
    CloseCompanyFile();
    EXPECT_TRUE(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("自動バックアップに失敗しました。\nバックアップ先のフォルダー '%1' の場所にシンボリックリンク (→ %2)があります。\n(13000-1)")
                  .arg(backup, theirs));
    EXPECT_TRUE(QFileInfo(backup).isSymLink());
    ResetSession();
}
