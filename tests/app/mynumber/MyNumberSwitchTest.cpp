// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>

#include "../../appui/AppUiTestSupport.h"
#include "../../mynumber/MyNumberUiSupport.h"
#include "app/MainMenu.h"
#include "session/FilePasswordData.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "mynumber/MyNumberSession.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"

namespace {

// Types a password into the display-password prompt and confirms it.
std::function<void(QDialog *)> Type(const QString &password)
{
    return [password](QDialog *d) {
        // A failed ASSERT only leaves this handler, so the prompt is then not accepted and the
        // test itself goes on to its own checks.
        ASSERT_EQ(d->objectName(), QStringLiteral("659"));
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("9255"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString()) << "never pre-filled";
        // TAVRO_SCREENSHOT_DIR receives the prompt as it opens (documentation).
        if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty()) {
            d->show();
            edit->setText(QStringLiteral("abc"));
            // A title containing 設定 gives mode0 and any other gives mode-1, so the two prompts of
            // a first use don't overwrite each other's picture.
            d->grab().save(shots + QStringLiteral("/mynumber-password-659-mode%1.png").arg(d->windowTitle().contains(QStringLiteral("設定")) ? 0 : -1));
            edit->clear();
        }
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText(password);
        d->accept();
    };
}

TEST(MyNumberSwitch, RegisterShowHideAndWrongPassword)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("個人"));
    {
        CompanyInfo rec;
        // The two calls below take only the record; the company file is chosen through this
        // global, so it has to be set before them.
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        // Written before the company is opened, so that opening reads the flag as 1.
        rec.kojinFlag = 1;
        WriteCompanyInfoH(&rec);
    }
    frame->OpenCompanyPath(base);
    QStringList messages;
    SetMessageBoxHandler([&messages](const QString &text, const QString &, unsigned flags) {
        messages << text;
        return DefaultMessageBoxReply(flags);
    });
    // Held by reference, so the checks after each trigger read the live state.
    MyNumberSessionState &s = MyNumberSession();
    QAction *sw = frame->findChild<QAction *>(QStringLiteral("35079"));
    ASSERT_NE(sw, nullptr);
    {
        // First use registers the password, then asks for it to show.
        DialogAnswerer answer(Type(QStringLiteral("secret")));
        sw->trigger();
        EXPECT_EQ(answer.count(), 2);
    }
    EXPECT_EQ(s.m_bShowMyNumber, 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("パスワードを登録しました")));
    sw->trigger(); // hiding asks for nothing
    EXPECT_EQ(s.m_bShowMyNumber, 0);
    {
        // Differs from the registered password only in the case of its first letter, so the
        // comparison must be case-sensitive.
        DialogAnswerer answer(Type(QStringLiteral("Secret")));
        sw->trigger();
    }
    EXPECT_EQ(s.m_bShowMyNumber, 0);
    EXPECT_TRUE(messages.contains(QStringLiteral("パスワードが違います")));

    CLogData2List log;
    ASSERT_TRUE(log.Load());
    QStringList comments;
    for (const auto &r : log.rows())
        comments << r->comment;
    // The whole list is compared: registering, showing and hiding each leave one row in that
    // order, and the wrong password leaves none.
    EXPECT_EQ(comments, (QStringList{QStringLiteral("個人番号表示パスワード登録"), QStringLiteral("個人番号の表示"),
                                     QStringLiteral("個人番号の非表示")}));
    // Opening is asserted first, because a file that could not be read would hold no match and
    // pass unnoticed.
    for (const QString &f : {AppData().m_strMyNumberDbPath, AppData().m_strLogDbPath, base + QStringLiteral(".ma1")}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
        EXPECT_FALSE(file.readAll().contains("secret")) << f.toStdString();
    }
    // The handler refers to the local message list and must not outlive it.
    SetMessageBoxHandler({});
}

// The state the 個人番号 item shows now, in words on the bar.
bool SwitchShows(int state)
{
    QAction *sw = TestApp().mainFrame()->findChild<QAction *>(QStringLiteral("35079"));
    return sw && sw->icon().isNull() && sw->text() == CMainMenu::ItemText(state);
}

// Follows the item from state 2 (nothing registered) through 1 (numbers shown) to 0 (registered
// but hidden).
TEST(MyNumberSwitch, MenuPictureFollowsTheStoreAtCompanyOpen)
{
    TestDir dir;
    StartedProgram program(dir);
    const QString base = OpenCompany(dir, true);
    EXPECT_TRUE(SwitchShows(2)) << "no display password";
    ScriptedMessageBoxes boxes;
    {
        // One trigger asks twice, first to register and then to show, hence two answers.
        PromptScript prompts({QStringLiteral("pw"), QStringLiteral("pw")});
        DialogAnswerer answer(prompts.handler());
        TestApp().mainFrame()->findChild<QAction *>(QStringLiteral("35079"))->trigger();
    }
    EXPECT_TRUE(SwitchShows(1));
    // Opened again: the password is known, the numbers start hidden.
    TestApp().mainFrame()->OnCommand(32949);
    ASSERT_TRUE(AppData().isCompanyOpen());
    // The same company must be open again, or the state checked next would say nothing about its
    // stored password.
    EXPECT_EQ(AppData().m_strDataPath, base);
    EXPECT_TRUE(SwitchShows(0));
}

TEST(MyNumberSwitch, UserWithoutTheRightReachesNoneOfThem)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, true);
    CFilePasswordData &rights = AppData().filePassword();
    ASSERT_NE(rights.currentGroup(), nullptr);
    CMainFrame *frame = TestApp().mainFrame();
    ScriptedMessageBoxes boxes;
    // Does nothing with a dialog; it is there for its count, which runs on over all four ids.
    DialogAnswerer dialogs([](QDialog *) {});
    for (int id : {35079, 35087, 35077, 35088}) {
        SCOPED_TRACE(id);
        // This entry makes the command refused. The ids lie above 32767 but fit 16 unsigned bits,
        // so the cast keeps their value. The map is emptied after each id, so one entry never
        // affects the next.
        rights.currentGroup()->rights[uint16_t(id)] = RightOpen;
        // Ids that have an action are triggered as the user would; the others go straight to the
        // command path. The right must stop both.
        if (QAction *item = frame->findChild<QAction *>(QString::number(id)))
            item->trigger();
        else
            frame->OnCommand(id);
        EXPECT_EQ(dialogs.count(), 0);
        rights.currentGroup()->rights.clear();
    }
    EXPECT_EQ(boxes.count(), 0) << "a refusal says nothing";
    EXPECT_EQ(MyNumberSession().m_bShowMyNumber, 0);
    // Showing or registering would have written log rows, so a missing log file proves that no
    // command got that far.
    EXPECT_FALSE(QFile::exists(AppData().m_strLogDbPath));
}

} // namespace
