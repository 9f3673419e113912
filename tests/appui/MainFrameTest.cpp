// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame driven through its command ids, on real company files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "AppUiTestSupport.h"
#include "support/CompanyFixture.h"
#include "controls/AllCheckListCtrl.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"
#include "app/FilePasswordDialog.h"
#include "app/MainFrame.h"
#include "app/MsgBar.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

namespace {
// Compared as a whole string, so the company name, both dates and the period number in the made
// file must match it exactly.
const QString kTitle = QStringLiteral("Velnor 《 株式会社テスト  令和06年04月01日～令和07年03月31日 第5期 》");

// Gives a login dialog the next name and password of a list.
DialogAnswerer loginWith(QList<QPair<QString, QString>> answers)
{
    // The returned answerer outlives this call and takes entries off the list, so the lambda
    // shares ownership of the list instead of referring to the local argument.
    auto queue = std::make_shared<QList<QPair<QString, QString>>>(std::move(answers));
    return DialogAnswerer([queue](QDialog *dlg) {
        // Any other dialog is left unanswered, as is a login beyond the end of the list, so
        // surplus prompts never reuse an old answer.
        if (dlg->windowTitle() != QStringLiteral("ログイン") || queue->isEmpty())
            return;
        const auto next = queue->takeFirst();
        // The edit fields carry their numeric control ids as object names: 1317 takes the name and
        // 1315 the password.
        dlg->findChild<QLineEdit *>(QStringLiteral("1317"))->setText(next.first);
        dlg->findChild<QLineEdit *>(QStringLiteral("1315"))->setText(next.second);
        dlg->accept();
    });
}
} // namespace

// One continuous session: each step starts from the file and menu the step before it left, so the
// blocks can't be reordered.
TEST(MainFrame, OpenRefuseCloseReopenSwitchYear)
{
    // Declared before the program so that it is destroyed after it; the folder must still exist
    // while the program shuts down.
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    // Menu 130 is the one shown with no company open; 128 replaces it once a corporation's file is
    // open.
    EXPECT_EQ(frame->CurrentMenuId(), 130);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velnor"));
    EXPECT_TRUE(frame->companyLabel()->text().isEmpty());

    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("テスト"));
    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    EXPECT_EQ(frame->CurrentMenuId(), 128);
    EXPECT_EQ(frame->windowTitle(), kTitle);
    EXPECT_EQ(frame->companyLabel()->text(), QStringLiteral("株式会社テスト  5期"));
    // No other year's file lies in the folder yet, so there is nothing to announce.
    EXPECT_TRUE(frame->messageBar()->isHidden());
    // 設定 > 部門 runs the shared library's department dialog.
    ASSERT_NE(frame->CommandAction(32779), nullptr);
    EXPECT_TRUE(frame->CommandAction(32779)->isEnabled());

    // A right that refuses the rights set-up: the command does nothing.
    {
        CFilePasswordData &rights = AppData().filePassword();
        ASSERT_NE(rights.currentGroup(), nullptr);
        // The map records refusals: an entry takes the right away from the group, and the clear()
        // below gives it back.
        rights.currentGroup()->rights[32819] = RightOpen;
        ScriptedMessageBoxes boxes;
        DialogAnswerer dialogs([](QDialog *) {});
        // A refused command still counts as handled and returns true; only the two zero counts
        // show that nothing ran.
        EXPECT_TRUE(frame->OnCommand(32819));
        EXPECT_EQ(dialogs.count(), 0);
        EXPECT_EQ(boxes.count(), 0);
        rights.currentGroup()->rights.clear();
    }

    // Reopen keeps the same file open.
    frame->OnCommand(32949);
    ASSERT_TRUE(AppData().isCompanyOpen());
    EXPECT_EQ(AppData().m_strDataPath, base);

    // The next year's file beside it lights the message bar; switching opens it.
    const QString next = MakeCurrentCompanyFile(dir.path(), QStringLiteral("株式会社テストH38年3月期"));
    // The open period ends in 令和7年3月, which is 2025 or 平成37年, so the file named H38年3月期 is the
    // following year's. It was made after the last reopen, hence this command before the bar is
    // checked.
    frame->OnCommand(32970);
    EXPECT_FALSE(frame->messageBar()->isHidden());
    EXPECT_EQ(frame->messageBar()->PaneText(1), QStringLiteral("次年度更新済みデータ"));
    frame->SwitchYear(true);
    EXPECT_EQ(AppData().m_strDataPath, next);
    frame->SwitchYear(false); // no previous-year file of that one: stays
    EXPECT_EQ(AppData().m_strDataPath, next);

    // Declining the question keeps the file; Yes closes it and backs it up.
    {
        ScriptedMessageBoxes boxes({IDNO});
        frame->OnCommand(32937);
        // Must stop the test on failure, because the next line indexes the first box shown.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("このデータを閉じますか？"));
        EXPECT_TRUE(AppData().isCompanyOpen());
    }
    {
        ScriptedMessageBoxes boxes({IDYES});
        frame->OnCommand(32937);
        EXPECT_FALSE(AppData().isCompanyOpen());
    }
    EXPECT_EQ(frame->CurrentMenuId(), 130);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velnor"));
    EXPECT_TRUE(frame->companyLabel()->text().isEmpty());
    // The archive is named after the file that was open at closing, here the next year's and not
    // the first one, with _償却_1 added.
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("Backup/株式会社テストH38年3月期_償却_1.cab"))));
    CProfile profile;
    EXPECT_TRUE(profile.GetProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile")).isEmpty());
    // Both sides are made canonical so that links or a different spelling of the temporary
    // folder's path don't matter.
    EXPECT_EQ(QDir(profile.GetProfileString(QStringLiteral("DATA"), QStringLiteral("EndBackupDir"))).canonicalPath(),
              QDir(dir.file(QStringLiteral("Backup"))).canonicalPath());
}

// Opens the file twice, so entries added to the menu on each open would show up as duplicates.
TEST(MainFrame, SoleProprietorGetsItsMenuWithTheExtrasOnce)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("個人"));
    {
        CompanyInfo rec;
        // The read and write calls below take no path; they work on the file this global names, so
        // it has to be set first.
        g_szCompanyBasePath = base;
        // The record is read before it is written back, so that only the sole proprietor flag
        // changes.
        GetCompanyInfo(&rec);
        rec.kojinFlag = 1;
        WriteCompanyInfoH(&rec);
    }
    frame->OpenCompanyPath(base);
    frame->OnCommand(32949);
    ASSERT_EQ(frame->CurrentMenuId(), 456);
    const auto &items = frame->CurrentMenu().items();
    EXPECT_EQ(items.front().id, 35079);
    // A second insertion on reopening would put 35079 at index 1 as well.
    EXPECT_NE(items[1].id, 35079);
    // The index comes to 3, the fourth entry counted from zero, and relies on the personal-number
    // item standing first.
    const MenuItemDef &dep = items[4 - 1 + 0]; // 個人番号, ﾌｧｲﾙ, 設定, 減価償却
    EXPECT_EQ(CMainMenu::DisplayName(dep.text), QStringLiteral("減価償却"));
    // Exactly six: an extra added twice would make the list longer.
    ASSERT_EQ(dep.children.size(), 6u);
    EXPECT_EQ(dep.children.back().text, QStringLiteral("(&6) 償却資産税申告"));
}

// Covers the limit on login attempts, the return to the state without a company, and a fresh start
// of the count on the next open.
TEST(MainFrame, ThreeWrongPasswordsDropTheFileAndTheProgramRuns)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("ログイン"));
    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    AppData().filePassword().AddUser(0, QStringLiteral("山田"), QStringLiteral("pass"));
    // Writes the new user to the file before it is closed; the opens below ask for a login because
    // of it.
    AppData().filePassword().SaveSecurityTables();
    {
        ScriptedMessageBoxes boxes({IDYES});
        frame->OnCommand(32937);
    }
    ASSERT_FALSE(AppData().isCompanyOpen());

    {
        ScriptedMessageBoxes boxes;
        // Each attempt fails differently: a wrong password, the right one in the wrong case, and
        // the right password under a name spelled in kana.
        auto answer = loginWith({{QStringLiteral("山田"), QStringLiteral("x")},
                                 {QStringLiteral("山田"), QStringLiteral("PASS")},
                                 {QStringLiteral("やまだ"), QStringLiteral("pass")}});
        frame->OpenCompanyPath(base);
        // The third failure ends the attempts; a fourth login dialog would raise this count even
        // though the list is empty by then.
        EXPECT_EQ(answer.count(), 3);
    }
    EXPECT_FALSE(AppData().isCompanyOpen());
    EXPECT_EQ(frame->CurrentMenuId(), 130);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velnor"));
    EXPECT_TRUE(frame->isVisible());
    CProfile profile;
    EXPECT_TRUE(profile.GetProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile")).isEmpty());

    {
        ScriptedMessageBoxes boxes;
        // One failure and then a correct login: had the three earlier failures still counted, the
        // second attempt would not be offered.
        auto answer = loginWith({{QStringLiteral("山田"), QStringLiteral("x")}, {QStringLiteral("山田"), QStringLiteral("pass")}});
        frame->OpenCompanyPath(base);
    }
    EXPECT_TRUE(AppData().isCompanyOpen());
    ASSERT_NE(AppData().filePassword().currentUser(), nullptr);
    EXPECT_EQ(AppData().filePassword().currentUser()->name, QStringLiteral("山田"));
}

// Sets up the rights through the dialogs themselves, then logs in as the restricted user to see
// that the refusal was saved with the file.
TEST(MainFrame, RightsDialogCreatesGroupAndUserAndTheRefusalsFollow)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("権限"));
    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());

    // No users yet: the command first registers the administrator.
    {
        // The same lambda is entered again for the dialogs opened from inside the rights dialog,
        // so it tells them apart by title or type.
        DialogAnswerer answer([](QDialog *dlg) {
            if (dlg->windowTitle() == QStringLiteral("管理者の登録")) {
                dlg->findChild<QLineEdit *>(QStringLiteral("1317"))->setText(QStringLiteral("admin"));
                dlg->findChild<QLineEdit *>(QStringLiteral("1315"))->setText(QStringLiteral("root"));
                dlg->accept();
            } else if (auto *rights = qobject_cast<CFilePasswordDialog *>(dlg)) {
                // Returns only after the nested group dialog has been answered, so the new group
                // exists when the next command adds a user to it.
                rights->OnCommand(32971); // add group → answered below
                rights->OnCommand(32972); // add user to the selected (new) group
                // The new group may not open the rights set-up.
                CAllCheckListCtrl *list = rights->rightsList();
                for (int r = 1; r < list->rowCount(); ++r)
                    if (list->commandId(r) == 32819)
                        list->ClickCell(r, 1);
                rights->OnCommand(32836);
            } else if (dlg->windowTitle() == QStringLiteral("グループの追加")) {
                dlg->findChild<QLineEdit *>(QStringLiteral("1313"))->setText(QStringLiteral("経理"));
                dlg->accept();
            } else if (dlg->windowTitle() == QStringLiteral("ユーザーの追加")) {
                dlg->findChild<QLineEdit *>(QStringLiteral("1317"))->setText(QStringLiteral("佐藤"));
                dlg->findChild<QLineEdit *>(QStringLiteral("1315"))->setText(QStringLiteral("abc"));
                dlg->accept();
            }
        });
        frame->OnCommand(32819);
        // Four dialogs at least: administrator registration, the rights dialog, adding the group
        // and adding the user.
        EXPECT_GE(answer.count(), 4);
    }
    const auto &groups = AppData().filePassword().groups();
    // The group that was there from the start, plus the new one at index 1.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1]->name, QStringLiteral("経理"));
    ASSERT_EQ(groups[1]->users.size(), 1u);
    EXPECT_EQ(groups[1]->users[0]->name, QStringLiteral("佐藤"));
    EXPECT_NE(groups[1]->users[0]->password, QStringLiteral("abc")) << "stored as a hash";

    // Logged in as the new user, the rights set-up is refused.
    {
        ScriptedMessageBoxes boxes;
        auto answer = loginWith({{QStringLiteral("佐藤"), QStringLiteral("abc")}});
        frame->OnCommand(32949);
    }
    ASSERT_TRUE(AppData().isCompanyOpen());
    ASSERT_NE(AppData().filePassword().currentUser(), nullptr);
    // Only the command clicked in the list is refused; closing the file, 32937, stays allowed for
    // the same user.
    EXPECT_FALSE(AppData().filePassword().CheckMenuRight(32819, RightOpen));
    EXPECT_TRUE(AppData().filePassword().CheckMenuRight(32937, RightOpen));
    DialogAnswerer none([](QDialog *) {});
    frame->OnCommand(32819);
    EXPECT_EQ(none.count(), 0);
}
