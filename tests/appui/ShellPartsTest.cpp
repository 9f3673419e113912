// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's parts on their own: key bar, data-folder marker, recent
// folders, single instance, placement, scaling, and the screenshot.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QToolButton>

#include "AppUiTestSupport.h"
#include "support/CompanyFixture.h"
#include "session/AppData.h"
#include "app/AppFolders.h"
#include "framework/DocTemplate.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include "framework/FunctionBar.h"
#include "app/MainFrame.h"
#include "app/OpenDialog.h"
#include "app/SingleInstance.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"

// Drives the shell's parts through their public calls and compares the results with values worked
// out by hand. Some tests build the part themselves, such as the key bar and the two instances;
// others go through the shared application that TestApp() returns. The profile path, the display
// scale and a template's factory are state that outlives a test, so the recent-folder, scaling and
// screenshot tests put them back before they end.
TEST(FunctionBar, KeysTakeOnlyCommandsOfTheTable)
{
    TestApp();
    CFunctionBar bar;
    bar.SetKeyCommand(11, 32836);
    EXPECT_EQ(bar.GetKeyCommand(11), 32836);
    EXPECT_EQ(bar.keyButton(11)->toolTip(), QStringLiteral("閉じる"));
    bar.SetKeyCommand(11, 12345); // not in the table: unchanged
    EXPECT_EQ(bar.GetKeyCommand(11), 32836);
    bar.SetKeyCommand(4, 32847);
    // Keys count from 0, so key 4 is F5. Item positions also count the separator after each group
    // of four keys: 4 + 4/4 = 5, and position 4 is the separator itself, which has the ID 0.
    EXPECT_EQ(bar.GetItemID(5), 32847) << "F5 is toolbar item 5 (after the first separator)";
    EXPECT_EQ(bar.GetItemID(4), 0);
    // -1 empties a key, which also disables it; an unknown command, as above, leaves the key
    // alone.
    bar.SetKeyCommand(11, -1);
    EXPECT_EQ(bar.GetKeyCommand(11), -1);
    EXPECT_FALSE(bar.IsKeyEnabled(11));

    int sent = 0;
    QObject::connect(&bar, &CFunctionBar::commandTriggered, [&](int c) { sent = c; });
    bar.keyButton(4)->click();
    EXPECT_EQ(sent, 32847);
    struct Case {
        int key;
        int button;
    } cases[] = {{0, 3}, {3, 6}, {4, 8}, {7, 11}, {8, 13}, {11, 16}};
    // The button index is key + 3 + key/4: three buttons come before F1 and a separator follows
    // every fourth key. Key 4 gives 4 + 3 + 1 = 8 and key 11 gives 11 + 3 + 2 = 16. The cases sit
    // on both sides of each gap.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CFunctionBar::ButtonIndexOfKey(c.key), c.button);
    }
    EXPECT_EQ(CFunctionBar::FindCommand(-2), -1);
}

TEST(AppFolders, MarkerFileFindsTheDataFolder)
{
    TestDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("prog/a"));
    QDir(dir.path()).mkpath(QStringLiteral("prog/b/deep/data"));
    // The file closes when the lambda returns, so the bytes are written out before the search
    // reads them.
    auto write = [&](const QString &rel, const QByteArray &bytes) {
        QFile f(dir.file(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The right text with one byte too many: a marker must match as a whole, not just begin
    // correctly.
    write(QStringLiteral("prog/a/datadir.pos"), DataDirMarkerText() + "x");            // 21 bytes
    write(QStringLiteral("prog/b/DATADIR.POS"), QByteArray(20, 'A'));                   // wrong text
    write(QStringLiteral("prog/b/deep/data/datadir.pos"), DataDirMarkerText());
    // Both bad markers are passed over and the search goes on down to the third level below prog.
    // The folder comes back with a trailing slash.
    EXPECT_EQ(FindDataDirMarker(dir.file(QStringLiteral("prog/"))), dir.file(QStringLiteral("prog/b/deep/data/")));
    EXPECT_EQ(FindDataDirMarker(dir.file(QStringLiteral("prog/a/"))), dir.file(QStringLiteral("prog/a/")))
        << "only the parent's own tree is searched when the folder has none; prog/a has a bad one";
    EXPECT_EQ(GetParentFolder(QStringLiteral("/x/y/")), QStringLiteral("/x/"));
    // Ties the marker file in the test data to the text in the code, byte for byte.
    QFile shipped(QDir(TestDataDir()).filePath(QStringLiteral("datadir.pos")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), DataDirMarkerText());
}

TEST(OpenDialog, RecentFoldersMoveUpAndTheOldestFallsOut)
{
    TestApp();
    TestDir dir;
    CProfile::SetProfileFile(dir.file(QStringLiteral("p.ini")));
    // Counts down so that /d1/ is added last and heads the list, which runs from newest to oldest.
    for (int i = 6; i >= 1; --i)
        COpenDialog::AddRecentFolder(QStringLiteral("/d%1/").arg(i));
    EXPECT_EQ(COpenDialog::RecentFolders(),
              QStringList({"/d1/", "/d2/", "/d3/", "/d4/", "/d5/", "/d6/"}));
    // Differs from the stored /d3/ in case and lacks the final slash, yet counts as the same
    // folder: the entry moves to the front in its new spelling and the list stays at six.
    COpenDialog::AddRecentFolder(QStringLiteral("/D3"));
    EXPECT_EQ(COpenDialog::RecentFolders(), QStringList({"/D3/", "/d1/", "/d2/", "/d4/", "/d5/", "/d6/"}));
    // A seventh folder pushes out the last entry, /d6/.
    COpenDialog::AddRecentFolder(QStringLiteral("/new"));
    EXPECT_EQ(COpenDialog::RecentFolders(), QStringList({"/new/", "/D3/", "/d1/", "/d2/", "/d4/", "/d5/"}));
    // The profile path is static, so without this later tests would still point into this test's
    // folder.
    CProfile::SetProfileFile(QString());
}

TEST(SingleInstance, TheNewerStartMakesTheRunningOneClose)
{
    TestApp();
    // The process ID keeps test runs going on at the same time from claiming each other's name.
    const QString name = QStringLiteral("tavro-test-single-%1").arg(QCoreApplication::applicationPid());
    CSingleInstance first(name);
    ASSERT_EQ(first.Claim(1000, 1000), CSingleInstance::Claimed);
    bool asked = false;
    first.SetCloseHandlers([] { return true; },
                           [&] {
                               asked = true;
                               // The running instance has to give up the name here, or the second
                               // claim could not succeed.
                               first.Release();
                               return true;
                           });
    CSingleInstance second(name);
    // No event loop runs between this call and the check of asked, so the first instance's close
    // handler must run while Claim is still waiting.
    EXPECT_EQ(second.Claim(5000, 5000), CSingleInstance::Claimed);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(first.isListening());
    EXPECT_TRUE(second.isListening());
}

TEST(MainFrame, PlacementWithANegativeLeftComesBackOnScreen)
{
    TestDir dir;
    StartedProgram program(dir);
    CProfile profile;
    // The last four numbers are the left, top, right and bottom edges: -50 to 750 is 800 wide and
    // 20 to 620 is 600 high. The window is moved to left 0 with its size kept, not cut at the
    // screen edge.
    profile.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos"),
                               QStringLiteral("0,1,-1,-1,-1,-1,-50,20,750,620"));
    QRect r;
    int show = 0;
    ASSERT_TRUE(TestApp().mainFrame()->LoadWindowPlacement(&r, &show));
    EXPECT_EQ(r, QRect(0, 20, 800, 600));
    // Too few numbers make the load fail instead of giving a partly filled placement.
    profile.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos"), QStringLiteral("0,1,2"));
    EXPECT_FALSE(TestApp().mainFrame()->LoadWindowPlacement(&r, &show));
}

TEST(TavroApp, ScaleRectFloorsEachProduct)
{
    TestApp();
    AppData().m_fDpiScaleX = AppData().m_fDpiScaleY = 1.25;
    // The arguments are edges, not a size: the right edge becomes 100 × 1.25 = 125, where a width
    // would end at 137. 10 × 1.25 = 12.5 gives 12, and 50 × 1.25 = 62.5 gives 62.
    const QRect r = CTavroApp::ScaleRect(10, 10, 100, 50);
    AppData().m_fDpiScaleX = AppData().m_fDpiScaleY = 1.0;
    EXPECT_EQ(r.left(), 12);
    EXPECT_EQ(r.top(), 12);
    // QRect::right() is left + width - 1, hence the + 1 to get the edge itself.
    EXPECT_EQ(r.right() + 1, 125);
    EXPECT_EQ(r.bottom() + 1, 62);
}

// Writes the picture of the main frame with a company open when
// TAVRO_SCREENSHOT names a file (the documentation's screenshot).
TEST(MainFrame, Screenshot)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    frame->resize(1024, 640);
    frame->OpenCompanyPath(MakeCurrentCompanyFile(dir.path(), QStringLiteral("画面")));
    ASSERT_TRUE(AppData().isCompanyOpen());
    // A bare screen in a slot shows the screen frame with its key bar; the
    // command opens it once and activates it the second time.
    CTVRDocTemplate *t = TestApp().docTemplate(20);
    t->setFactory([] {
        auto *frm = new CTVRBaseFrm;
        frm->Create(new CTVRBaseDoc, new CTVRBaseView);
        return frm;
    });
    // (The start screen is open beside it.)
    const qsizetype before = frame->mdiArea()->subWindowList().size();
    EXPECT_TRUE(frame->OnCommand(35013));
    EXPECT_TRUE(frame->OnCommand(35013));
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), before + 1);
    ASSERT_NE(frame->mdiArea()->activeSubWindow(), nullptr);
    frame->mdiArea()->activeSubWindow()->showMaximized();
    // The template belongs to the shared application and would otherwise go on making bare screens
    // in later tests.
    t->setFactory({});
    const QByteArray target = qgetenv("TAVRO_SCREENSHOT");
    // The checks above run in every case; without the variable the test passes and writes no
    // picture.
    if (target.isEmpty())
        return;
    // The variable holds raw bytes in the local encoding, and save() picks the image format from
    // the file name's suffix.
    frame->grab().save(QString::fromLocal8Bit(target));
}
