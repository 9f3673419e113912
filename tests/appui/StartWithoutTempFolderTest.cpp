// SPDX-License-Identifier: GPL-3.0-or-later
// The program started afresh while the user's temporary folder takes no
// new file (TMPDIR frozen): it reads the user's settings and keeps what it
// writes to them, as with a temporary folder that works.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>

#include "AppUiTestSupport.h"
#include "HiddenStart.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "support/ChildRun.h"
#include "support/WriteFaults.h"

namespace {

const char kHomeVariable[] = "TAVRO_TEST_START_HOME";

} // namespace

TEST(StartWithoutTempFolder, TheUsersSettingsAreReadAndKept)
{
    if (InChildRun()) {
        // The program's start, in the folder the first run prepared.
        const QString home = qEnvironmentVariable(kHomeVariable);
        CProfile::SetProfileFile(home + QStringLiteral("/conf/profile.ini"));
        ScriptedMessageBoxes boxes;
        CTavroApp &app = PrepareHiddenStart(home + QStringLiteral("/instance"));
        ASSERT_TRUE(app.InitInstance({QStringLiteral("appui_tests")}));
        EXPECT_EQ(app.m_strDataDirKaikei, home + QStringLiteral("/data"));
        EXPECT_EQ(app.m_nTimer, 45);
        EXPECT_EQ(boxes.count(), 0) << boxes.shown().value(0).text.toStdString();
        CProfile profile;
        EXPECT_TRUE(profile.WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), home + QStringLiteral("/data/会社")))
            << profile.ErrorMessage().toStdString();
        app.mainFrame()->close();
        app.ExitInstance();
        CProfile::SetProfileFile(QString());
        return;
    }
    TestDir home;
    const QString conf = home.file(QStringLiteral("conf"));
    const QString temp = home.file(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(conf));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString ini = conf + QStringLiteral("/profile.ini");
    WriteFileBytes(ini, "[DATA]\nDataDirKaikei=" + home.file(QStringLiteral("data")).toUtf8() + "\nTimer=45\nAsistantWindow=0\n");
    {
        FrozenFolder frozen(temp);
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        QProcessEnvironment env;
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QString::fromLatin1(kHomeVariable), home.path());
        EXPECT_TRUE(RunCurrentTestInChild(env));
    }
    const QSettings kept(ini, QSettings::IniFormat);
    EXPECT_EQ(kept.value(QStringLiteral("DATA/DataDirKaikei")).toString(), home.file(QStringLiteral("data")));
    EXPECT_EQ(kept.value(QStringLiteral("DATA/Timer")).toString(), QStringLiteral("45"));
    EXPECT_EQ(kept.value(QStringLiteral("DATA/DataOldFile")).toString(), home.file(QStringLiteral("data/会社")));
    // The work folder the profile used beside it went with the program.
    EXPECT_EQ(QDir(conf).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("profile.ini")});
}
