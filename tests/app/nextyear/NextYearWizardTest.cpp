// SPDX-License-Identifier: GPL-3.0-or-later
// The wizard through the real program: started with a company file and
// "/update", and from the main frame's menu.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QWizard>

#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "../../appui/AppUiTestSupport.h"
#include "NextYearFixture.h"


TEST(NextYearWizard, UpdateStartWalksThePagesAndMakesTheFile)
{
    TestApp();
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("株式会社テスト"), 20250401, 20260331);
    co.addAssets({{10}, {20, 1, 20250601}});
    TestDir profile;
    WizardWalk walk;
    const char *shot = getenv("NEXTYEAR_SCREENSHOT");
    if (shot)
        walk.screenshot = QString::fromLocal8Bit(shot);
    int code = 0;
    {
        DialogAnswerer answer([&](QDialog *d) { walk(d); });
        code = StartWithUpdate(profile, {co.file(), QStringLiteral("/UPDATE")});
    }
    EXPECT_EQ(code, -1); // the framework's own: not a cancelled run
    // The record's special accounts were completed the "/update" way.
    const CompanyInfo completed = ReadRecord(co.file());
    EXPECT_TRUE(completed.assignedAccount1 != 0 || completed.assignedAccount2 != 0)
        << completed.assignedAccount1 << " " << completed.assignedAccount2;
    EXPECT_EQ(walk.pages, (QList<int>{0, 2, 3}));
    EXPECT_TRUE(walk.greeting.contains(QStringLiteral("令和07年04月01日～令和08年03月31日 第5期")));
    EXPECT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
    const QString next = co.folder() + QStringLiteral("株式会社テストR9年3月期.ma1");
    ASSERT_TRUE(QFile::exists(next));
    EXPECT_EQ(ReadRecord(next).periodStart, 20260401);
    EXPECT_EQ(ColumnValues(next, QStringLiteral("償却資産"), QStringLiteral("data049")), QStringList{"10"});
    EXPECT_FALSE(AppData().isCompanyOpen());

    // Again: the file exists, the existing-file page comes in between; the
    // end page closed from its title bar still ends the run as finished.
    WizardWalk again;
    again.closeAtEnd = true;
    {
        DialogAnswerer answer([&](QDialog *d) { again(d); });
        code = StartWithUpdate(profile, {co.file(), QStringLiteral("/update")});
    }
    EXPECT_EQ(code, -1);
    EXPECT_EQ(again.pages, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(again.endText, QStringLiteral("更新処理が終了しました。"));
    EXPECT_EQ(ReadRecord(next).termNumber, co.rec.termNumber + 1); // kept from the existing file
    EXPECT_EQ(FolderFiles(co.folder()), Sorted({QStringLiteral("株式会社テスト.ma1"), QStringLiteral("株式会社テストR9年3月期.ma1")}));
}

TEST(NextYearWizard, CancelledOrFailedUpdateStartEndsWithOne)
{
    TestApp();
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("中止"), 20250401, 20260331);
    TestDir profile;
    {
        WizardWalk walk;
        walk.cancel = true;
        DialogAnswerer answer([&](QDialog *d) { walk(d); });
        EXPECT_EQ(StartWithUpdate(profile, {co.file(), QStringLiteral("-update")}), 1);
        EXPECT_EQ(walk.pages, QList<int>{0});
    }
    // The next year's file appears after the start page: the run fails,
    // the file stays as it is, nothing else is made.
    const QString next = co.folder() + QStringLiteral("株式会社テストR9年3月期.ma1");
    WizardWalk walk;
    DialogAnswerer answer([&](QDialog *d) {
        QFile f(next);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        walk(d);
    });
    EXPECT_EQ(StartWithUpdate(profile, {co.file(), QStringLiteral("/update")}), 1);
    EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。")));
    EXPECT_EQ(QFileInfo(next).size(), 1);
    EXPECT_EQ(FolderFiles(co.folder()), Sorted({QStringLiteral("中止.ma1"), QStringLiteral("株式会社テストR9年3月期.ma1")}));
}

TEST(NextYearWizard, MenuCommandOpensTheNextYearsFile)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("株式会社テスト"), 20240401, 20250331, false, true);
    co.addAssets({{10}});
    TestDir dir;
    {
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
    }
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(AppData().m_strDataPath, co.base);
    WizardWalk walk;
    ASSERT_TRUE(RunMenuUpdate(walk));
    EXPECT_EQ(walk.pages, (QList<int>{0, 2, 3}));
    const QString next = co.folder() + QStringLiteral("株式会社テスト2026年3月期");
    EXPECT_EQ(AppData().m_strDataPath, next);
    EXPECT_EQ(AppData().m_companyInfo.periodStart, 20250401);
    EXPECT_EQ(int(AppData().m_companyInfo.termNumber), int(co.rec.termNumber) + 1);

    // A read-only session is refused with 32969.
    AppData().m_bReadOnly = 1;
    boxes.clear();
    frame->CommandAction(32771)->trigger();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("読み取り専用なので開けません。"));
    AppData().m_bReadOnly = 0;
}

TEST(NextYearWizard, UpdateStartOnAFileHeldElsewhereIsRefused)
{
    TestApp();
    NextYearCompany co(QStringLiteral("他所"), 20250401, 20260331);
    {
        QFile lock(co.file() + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write("otherpc\t4242\tS\t0\n");
    }
    // Yes to the read-only question; the update is then refused.
    ScriptedMessageBoxes boxes({IDYES, IDOK});
    TestDir profile;
    int wizards = 0;
    {
        DialogAnswerer answer([&](QDialog *d) { wizards += qobject_cast<QWizard *>(d) != nullptr; });
        EXPECT_EQ(StartWithUpdate(profile, {co.file(), QStringLiteral("/update")}), 1);
    }
    EXPECT_EQ(wizards, 0);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("読み取り専用なので開けません。"));
    EXPECT_EQ(FolderFiles(co.folder()), Sorted({QStringLiteral("他所.ma1"), QStringLiteral("他所.ma1.lock")}));
}
