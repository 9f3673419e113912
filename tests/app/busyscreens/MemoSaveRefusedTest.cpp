// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen's memo, edited while something stands at the company's
// journal: the box says the memo was not stored and why, and the memo
// goes back into the editor as typed, so that it is stored once the thing
// has gone rather than lost at the screen's next refresh.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "navigator/MainMenuView2.h"
#include "platform/prompt/MessageBox.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace memo_save_refused {

TEST(MemoSaveRefused, TheMemoGoesBackIntoTheEditorAndIsStoredOnceTheThingHasGone)
{
    ScreenCompany company;
    CMainMenuView2 *view = company.frame->findChild<CMainMenuView2 *>();
    ASSERT_NE(view, nullptr);
    const QString journal = CompanyDbFile() + QStringLiteral("-journal");
    const QByteArray name = QFile::encodeName(journal);
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    const QString typed = QStringLiteral("月末に棚卸");
    QStringList offered;
    CMainMenuView2::SetMemoDialogRunner([&](QWidget *, QString *text) {
        offered << *text;
        if (offered.size() == 1) {
            *text = typed;
            return true;
        }
        // The box said; the pipe taken away, OK again.
        ::unlink(name.constData());
        return offered.size() == 2;
    });
    ScriptedMessageBoxes boxes;
    {
        PipeWatchdog watchdog({journal});
        view->OnMemoEdit();
        Settle();
        EXPECT_FALSE(watchdog.stop()) << "the save waited on a pipe";
    }
    CMainMenuView2::SetMemoDialogRunner({});
    ::unlink(name.constData());
    ASSERT_EQ(boxes.count(), 1);
    const QString text = boxes.shown()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("メモを保存できませんでした。"))) << text.toStdString();
    EXPECT_TRUE(text.contains(journal)) << text.toStdString();
    ASSERT_EQ(offered.size(), 2) << "the memo was not offered again";
    EXPECT_EQ(offered[1], typed);
    view->OnUpdate();
    Settle();
    EXPECT_EQ(view->memoText(), typed);
}

} // namespace memo_save_refused
