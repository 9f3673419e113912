// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic backup written when the company file is closed, under a
// file-size limit (ulimit -f) the cabinet cannot fit: the one box says
// so, naming the limit, and no cabinet is left.
#include <gtest/gtest.h>

#include <cerrno>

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
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("上限"));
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
