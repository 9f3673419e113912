// SPDX-License-Identifier: GPL-3.0-or-later
// A company kept in a folder whose own name ends as a companion's does
// ("…-journal", "…-wal", "…-shm"): the folder is no companion of any
// database. A write from the menu (基本情報, confirmed) makes the engine's
// new journal last by syncing the folder that holds it; the folder is
// given to the engine for that every time, so that a crash right after
// the journal was made cannot lose it while the company is half written.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <sqlite3.h>

#include "../assetscreens/ScreenTestSupport.h"
#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

namespace companion_named_folder {

constexpr int kCompanyInfoCommand = 32813;

// The engine's syncs of a folder while alive: how many were asked for and
// how many the folder was not given for.
class FolderSyncs {
public:
    FolderSyncs()
    {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        s().previous = reinterpret_cast<OpenDirectory>(vfs->xGetSystemCall(vfs, "openDirectory"));
        s().asked = s().refused = 0;
        vfs->xSetSystemCall(vfs, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(hooked));
    }
    ~FolderSyncs()
    {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        vfs->xSetSystemCall(vfs, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(s().previous));
    }
    int asked() const { return s().asked; }
    int refused() const { return s().refused; }

private:
    using OpenDirectory = int (*)(const char *, int *);
    struct State {
        OpenDirectory previous = nullptr;
        int asked = 0, refused = 0;
    };
    static State &s()
    {
        static State state;
        return state;
    }
    static int hooked(const char *file, int *fd)
    {
        const int rc = s().previous(file, fd);
        ++s().asked;
        if (rc != SQLITE_OK)
            ++s().refused;
        return rc;
    }
};

TEST(CompanionNamedFolder, TheFolderOfTheJournalIsSyncedWhateverItsName)
{
    TestDir dir;
    StartedProgram program{dir};
    for (const char *folderName : {"帳簿-journal", "帳簿-wal"}) {
        SCOPED_TRACE(folderName);
        const QString folder = dir.path() + u'/' + QString::fromUtf8(folderName);
        ASSERT_TRUE(QDir().mkpath(folder));
        CMainFrame *frame = TestApp().mainFrame();
        const QString base = MakeCurrentCompanyFile(folder, QStringLiteral("テスト商事"));
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        const QByteArray stored = ReadFileBytes(base + QStringLiteral(".ma1"));

        FolderSyncs syncs;
        ScriptedMessageBoxes boxes;
        {
            DialogAnswerer answer([](QDialog *d) {
                if (auto *address = d->findChild<QLineEdit *>(QStringLiteral("1323")))
                    address->setText(QStringLiteral("東京都千代田区1"));
                if (auto *ok = d->findChild<QPushButton *>(QStringLiteral("1")))
                    ok->click();
            });
            frame->CommandAction(kCompanyInfoCommand)->trigger();
            Settle();
        }
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_FALSE(ReadFileBytes(base + QStringLiteral(".ma1")) == stored) << "nothing was written";
        EXPECT_GT(syncs.asked(), 0) << "the engine synced no folder";
        EXPECT_EQ(syncs.refused(), 0) << "the folder was not given to the engine to sync";
    }
}

} // namespace companion_named_folder
