// SPDX-License-Identifier: GPL-3.0-or-later
// Two users of one computer share a data folder (its group may write the
// company file), each with the program: the one who opens the company
// second gets it read-only, as from another computer, so that nothing
// registered by the first is undone by the second one's F12.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <QDir>

#include "ListCompany.h"
#include "assets/SisanDataList.h"
#include "company/CompanySession.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/TVRDatabase.h"
#include "support/KilledWrite.h"
#include "support/OtherUser.h"

namespace {

const char kSecondUserEnv[] = "TAVRO_TEST_SECOND_USER_OPENS";

QByteArray oneLine(QString text)
{
    return text.replace(u'\n', QStringLiteral("\\n")).toUtf8();
}

// The second user's program (OtherUser.h): opens the company named by the
// role through its frame, answering every question with はい, and tells
// whether it runs read-only and what it was asked; once told to go on, it
// renames asset 2 with F12 in the asset dialog of the list and tells what
// it was shown; then it closes the company.
const bool kSecondUser = RegisterKilledWriter(kSecondUserEnv, [](const QString &base) {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    {
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
        frame->OpenCompanyPath(base);
        std::printf("opened\t%d\t%d\t%s\n", AppData().isCompanyOpen() ? 1 : 0, AppData().m_bReadOnly,
                    boxes.count() ? oneLine(boxes.shown()[0].text).constData() : "");
        std::fflush(stdout);
    }
    char c = 0;
    while (c != '\n' && ::read(0, &c, 1) == 1) {
    }
    ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
    frame->CommandAction(35009)->trigger();
    settle();
    const QList<QMdiSubWindow *> screens = OpenScreens(frame->mdiArea());
    auto *frm = screens.isEmpty() ? nullptr : qobject_cast<CTVRSisanPropertyFrm *>(screens.last());
    bool seen = false;
    if (frm) {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!activeRecordDialog(dlg, &seen))
                return;
            press(dlg, Qt::Key_F2); // from the new entry to asset 2
            typeInto(dlg, 21020, QStringLiteral("Second user"));
            press(dlg, Qt::Key_F12);
            press(dlg, Qt::Key_F12); // the next new entry, unchanged: closes
        });
        QTest::keyClick(frm->View()->list(), Qt::Key_F9);
        settle();
    }
    std::printf("saved\t%d\t%d\t%s\n", seen ? 1 : 0, int(boxes.count()),
                boxes.count() ? oneLine(boxes.shown()[0].text).constData() : "");
    std::fflush(stdout);
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseCompanyFile();
});

QStringList storedNames(const QString &file)
{
    DaoDatabase db;
    db.Open(file, false, true, CompanyConnectString());
    return db.QueryValue(QStringLiteral("SELECT group_concat(data002, '|') FROM "
                                        "(SELECT data002 FROM [償却資産] ORDER BY data049)"))
        .toString()
        .split(u'|');
}

} // namespace

// The first user has the company open; the second opens it too, then the
// first registers an asset, then the second registers a change with F12.
// The second was asked whether to open it read-only (the first holds it on
// this computer), worked on a private copy, and the first's asset stays.
TEST(SharedFolderUsers, TheSecondUserWorksReadOnlyAndUndoesNothing)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    const QString folder = dir.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString base = MakeCurrentCompanyFile(folder, QStringLiteral("共有"));
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        AddAccount(db, 160, QStringLiteral("工具器具備品"));
    }
    ASSERT_NO_FATAL_FAILURE(ShareFolderWithOtherUser(folder));
    const QString home = OtherUserHome(dir.path());
    const QString file = base + QStringLiteral(".ma1");

    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    ASSERT_EQ(AppData().m_bReadOnly, 0);
    AddFixtureAssets({{1, QStringLiteral("備品1"), 100000.0}, {2, QStringLiteral("備品2"), 200000.0}});

    QProcess second;
    StartAsOtherUser(second, kSecondUserEnv, base, home);
    const QByteArray opened = ReadOtherUserLine(second, "opened\t");
    ASSERT_FALSE(opened.isEmpty()) << second.readAllStandardError().right(3000).constData();
    EXPECT_EQ(opened, QByteArray("1\t1\t") + oneLine(QStringLiteral("このファイルは 自分のコンピューターで開いています。\n\n"
                                                                 "読み込み専用でオープンしますか？")));

    // The first user registers asset 3 while the second has the register
    // open.
    {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(list.Load());
        CSisanData *a = list.AddNew(3);
        a->SetInt(SF_SISAN_CODE, 3);
        a->SetText(SF_SISAN_MEI, QStringLiteral("一人目の登録"));
        a->SetInt(SF_KANJOU_KAMOKU, 160);
        ASSERT_TRUE(list.Save());
    }
    ASSERT_EQ(storedNames(file), (QStringList{QStringLiteral("備品1"), QStringLiteral("備品2"),
                                              QStringLiteral("一人目の登録")}));

    second.write("go\n");
    second.waitForBytesWritten(10000);
    const QByteArray saved = ReadOtherUserLine(second, "saved\t");
    EndOtherUser(second);
    EXPECT_EQ(saved, "1\t0") << "the second user's F12 registered without a word (in its copy): "
                              << second.readAllStandardError().right(3000).constData();
    EXPECT_EQ(storedNames(file), (QStringList{QStringLiteral("備品1"), QStringLiteral("備品2"),
                                              QStringLiteral("一人目の登録")}));
    EXPECT_TRUE(AppData().isCompanyOpen());
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        w->close();
    CloseCompanyFile();
}
