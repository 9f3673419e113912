// SPDX-License-Identifier: GPL-3.0-or-later
// The program started afresh with something other than a plain file of
// the user's at the names it keeps in the user's settings folder: its own
// profile and the file dialogs' state (QtProject.conf). A named pipe there
// holds neither the start nor the first file dialog, and a link there is
// never written through.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include "AppUiTestSupport.h"
#include "HiddenStart.h"
#include "app/MainFrame.h"
#include "app/OpenDialog.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "support/ChildRun.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace {

const char kSettingsHomeVariable[] = "TAVRO_TEST_SETTINGS_HOME";
const char kSettingsCaseVariable[] = "TAVRO_TEST_SETTINGS_CASE";

QString profileInHome(const QString &home)
{
    return home + QStringLiteral("/.config/HARBECK/Velnor-減価償却.ini");
}

QString dialogStateInHome(const QString &home)
{
    return home + QStringLiteral("/.config/QtProject.conf");
}

bool isNamedPipe(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

struct SettingsCase {
    const char *name;
    bool atProfile; // else at the dialogs' state
    bool pipe;      // else a link to a file of the user's
};

const SettingsCase kSettingsCases[] = {
    {"pipe at the profile", true, true},
    {"link at the profile", true, false},
    {"pipe at the dialogs' state", false, true},
    {"link at the dialogs' state", false, false},
};

} // namespace

TEST(SettingsFolderSafety, APipeOrLinkInTheSettingsFolderHoldsNothingAndIsNotWrittenThrough)
{
    if (InChildRun()) {
        const QString home = qEnvironmentVariable(kSettingsHomeVariable);
        const SettingsCase &c = kSettingsCases[qEnvironmentVariableIntValue(kSettingsCaseVariable)];
        const QString planted = c.atProfile ? profileInHome(home) : dialogStateInHome(home);
        ScriptedMessageBoxes boxes;
        CTavroApp &app = PrepareHiddenStart(home + QStringLiteral("/instance"));
        PipeWatchdog watchdog({planted});
        EXPECT_TRUE(app.InitInstance({QStringLiteral("appui_tests")}));
        {
            // The first file dialog reads the dialogs' state, and keeps it as it closes.
            COpenDialog dialog(home);
        }
        if (app.mainFrame())
            app.mainFrame()->close();
        app.ExitInstance();
        EXPECT_FALSE(watchdog.stop()) << "waited on the pipe";
        if (c.atProfile) {
            ASSERT_GE(boxes.count(), 1);
            EXPECT_EQ(boxes.shown()[0].text,
                      QStringLiteral("設定ファイル「%1」の場所に%2があるため、設定を読み込めません。")
                          .arg(planted, c.pipe ? QStringLiteral("名前付きパイプ (FIFO)")
                                               : QStringLiteral("シンボリックリンク (→ %1)").arg(home + QStringLiteral("/書類.txt"))));
            EXPECT_EQ(boxes.count(), 1) << boxes.shown().value(1).text.toStdString();
        } else {
            EXPECT_EQ(boxes.count(), 0) << boxes.shown().value(0).text.toStdString();
        }
        return;
    }
    for (int n = 0; n < int(std::size(kSettingsCases)); ++n) {
        const SettingsCase &c = kSettingsCases[n];
        SCOPED_TRACE(c.name);
        TestDir dir;
        const QString home = dir.file(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config/HARBECK")));
        const QString victim = home + QStringLiteral("/書類.txt");
        WriteFileBytes(victim, "the user's own");
        const QString planted = c.atProfile ? profileInHome(home) : dialogStateInHome(home);
        if (c.pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(planted).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(victim, planted));
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QString::fromLatin1(kSettingsHomeVariable), home);
        env.insert(QString::fromLatin1(kSettingsCaseVariable), QString::number(n));
        EXPECT_TRUE(RunCurrentTestInChild(env));
        EXPECT_EQ(ReadFileBytes(victim), QByteArray("the user's own"));
        if (c.pipe)
            EXPECT_TRUE(isNamedPipe(planted));
        else
            EXPECT_TRUE(QFileInfo(planted).isSymLink());
    }
}
