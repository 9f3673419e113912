// SPDX-License-Identifier: GPL-3.0-or-later
// 次年度更新 from the menu of the started program keeps what the user
// typed as he typed it: the next term is one the screens show and 基本情報
// saves, and a 備考 the update adds to is never cut nor made longer than
// its column keeps; what cannot be kept is named and nothing is made.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "../../appui/AppUiTestSupport.h"
#include "NextYearFixture.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/SisanDataList.h"
#include "navigator/MainMenuView2.h"
#include "newcompany/SinkiDialog.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace next_year_kept {

constexpr int kCompanyInfoCommand = 32813;

// The fixture company given that term in its file.
void setTerm(NextYearCompany &co, int term)
{
    co.rec.termNumber = uint8_t(term);
    ASSERT_EQ(WriteCompanyPart(co.file(), &co.rec, 0), 1);
    AppData().m_companyInfo = co.rec;
}

// The profile that makes the started program open the company.
void openAtStart(const TestDir &dir, const NextYearCompany &co)
{
    CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
    CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
}

// The company files (.ma1) of a folder.
QStringList companyFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.ma1")}, QDir::Files, QDir::Name);
}

// The period the start screen's title band shows.
QString navigatorPeriod(CMainFrame *frame)
{
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        if (auto *view = w->findChild<CMainMenuView2 *>())
            return view->BannerText().period;
    return QStringLiteral("(no start screen)");
}

// 基本情報 from its menu item, OK at once: the messages it gave, and
// whether it closed.
QStringList confirmCompanyInfo(CMainFrame *frame, bool *closed)
{
    QStringList messages;
    bool seen = false;
    *closed = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (!qobject_cast<CSinkiDialog *>(dlg))
            return;
        seen = true;
        ScriptedMessageBoxes boxes({IDOK, IDOK});
        dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();
        ProcessPostedEvents(5);
        for (const auto &b : boxes.shown())
            messages << b.text;
        *closed = !dlg->isVisible();
        if (!*closed) {
            ScriptedMessageBoxes yes({IDYES});
            dlg->reject();
        }
    });
    frame->CommandAction(kCompanyInfoCommand)->trigger();
    ProcessPostedEvents(5);
    EXPECT_TRUE(seen);
    return messages;
}

// The 備考 of the asset of that code in a company file.
QString remarksOf(const QString &file, int code)
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load(file));
    const CSisanData *a = list.FindByCode(code);
    return a ? a->GetText(SF_BIKOU) : QStringLiteral("(no asset)");
}

void setRemarks(const QString &file, int code, const QString &text)
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load(file));
    CSisanData *a = list.FindByCode(code);
    ASSERT_NE(a, nullptr);
    a->SetText(SF_BIKOU, text);
    ASSERT_TRUE(list.Save(file));
}

} // namespace next_year_kept

using namespace next_year_kept;

// The record keeps the term in one unsigned byte. A company in its 127th
// term is updated to its 128th: the file, the start screen (第128期), the
// status bar (128期) and 基本情報, which saves it without a word (before,
// the start screen showed 第-128期 and 基本情報 refused every save).
TEST(NextYearKept, TheHundredAndTwentySeventhTermGoesOnToTheHundredAndTwentyEighth)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("第127期"), 20250401, 20260331);
    co.addAssets({{10}});
    ASSERT_NO_FATAL_FAILURE(setTerm(co, 127));
    TestDir dir;
    openAtStart(dir, co);
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_EQ(AppData().m_strDataPath, co.base);
    ASSERT_EQ(int(AppData().m_companyInfo.termNumber), 127);
    WizardWalk walk;
    ASSERT_TRUE(RunMenuUpdate(walk));
    EXPECT_TRUE(walk.greeting.contains(QStringLiteral("第127期"))) << walk.greeting.toStdString();
    EXPECT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
    ASSERT_NE(AppData().m_strDataPath, co.base);
    EXPECT_EQ(int(AppData().m_companyInfo.termNumber), 128);
    EXPECT_EQ(int(ReadRecord(AppData().m_strDataPath + QStringLiteral(".ma1")).termNumber), 128);
    ProcessPostedEvents(5);
    EXPECT_TRUE(navigatorPeriod(frame).startsWith(QStringLiteral("/ 第128期("))) << navigatorPeriod(frame).toStdString();
    EXPECT_TRUE(frame->companyLabel()->text().endsWith(QStringLiteral("128期")))
        << frame->companyLabel()->text().toStdString();
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("第128期"))) << frame->windowTitle().toStdString();
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        ADD_FAILURE() << "unexpected message: " << b.text.toStdString();

    bool closed = false;
    const QStringList messages = confirmCompanyInfo(frame, &closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(int(AppData().m_companyInfo.termNumber), 128);
    EXPECT_EQ(int(ReadRecord(AppData().m_strDataPath + QStringLiteral(".ma1")).termNumber), 128);
}

// The last term the byte keeps has no next one: the update says so before
// anything is made, and the company stays open as it was.
TEST(NextYearKept, TheLastTermTheRecordKeepsIsNamedBeforeTheUpdate)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("第255期"), 20250401, 20260331);
    co.addAssets({{10}});
    ASSERT_NO_FATAL_FAILURE(setTerm(co, 255));
    TestDir dir;
    openAtStart(dir, co);
    StartedProgram program(dir);
    ASSERT_EQ(AppData().m_strDataPath, co.base);
    WizardWalk walk;
    ASSERT_TRUE(RunMenuUpdate(walk));
    EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。"))) << walk.endText.toStdString();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().at(0).text,
              QStringLiteral("当期が第255期のため、次年度の決算期を付けられません。次年度更新を中止しました。\n"
                             "決算期は1から255までです。"));
    EXPECT_EQ(AppData().m_strDataPath, co.base);
    EXPECT_EQ(companyFiles(co.folder()), QStringList{QFileInfo(co.file()).fileName()});
    EXPECT_EQ(int(ReadRecord(co.file()).termNumber), 255);
}

// An asset disposed of on site (有姿除却) on 令和7年12月15日 is carried with
// 「\r\n令和7年12月15日 有姿除却」 (17 characters) added to its 備考, whose
// column keeps 100. A 備考 of 84 characters would not hold it: the update
// names the asset and the field before it writes the next year's
// register, and stops; nothing is made and the 備考 is as it was (before,
// 「保存失敗 seq=…」 named neither). Shortened to 83 by the user, the
// update carries it whole: 100 characters.
TEST(NextYearKept, ARemarkTheUpdateCannotAddToIsNamedAndNothingIsMade)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("有姿除却"), 20250401, 20260331);
    co.addAssets({{10, 4, 20251215}, {11}});
    const QString remark = QStringLiteral("撤去費用見積中。") + QString(76, QChar(u'＊'));
    ASSERT_EQ(remark.size(), 84);
    ASSERT_NO_FATAL_FAILURE(setRemarks(co.file(), 10, remark));
    TestDir dir;
    openAtStart(dir, co);
    StartedProgram program(dir);
    ASSERT_EQ(AppData().m_strDataPath, co.base);
    {
        WizardWalk walk;
        ASSERT_TRUE(RunMenuUpdate(walk));
        EXPECT_TRUE(walk.endText.startsWith(QStringLiteral("更新処理を中止しました。"))) << walk.endText.toStdString();
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().at(0).text,
              QStringLiteral("次の資産は、備考に有姿除却の日付を書き足すと100文字を超えるため、次年度更新を中止しました。\n"
                             "備考を短くしてから、もう一度次年度更新を行ってください。\n\n"
                             "[10] 資産10：備考をあと1文字短くしてください"));
    EXPECT_EQ(AppData().m_strDataPath, co.base);
    EXPECT_EQ(companyFiles(co.folder()), QStringList{QFileInfo(co.file()).fileName()});
    EXPECT_EQ(remarksOf(co.file(), 10), remark);

    const QString shortened = remark.chopped(1);
    ASSERT_NO_FATAL_FAILURE(setRemarks(co.file(), 10, shortened));
    boxes.clear();
    {
        WizardWalk walk;
        ASSERT_TRUE(RunMenuUpdate(walk));
        EXPECT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
    }
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        ADD_FAILURE() << "unexpected message: " << b.text.toStdString();
    ASSERT_NE(AppData().m_strDataPath, co.base);
    const QString carried = remarksOf(AppData().m_strDataPath + QStringLiteral(".ma1"), 10);
    EXPECT_EQ(carried, shortened + QStringLiteral("\r\n令和7年12月15日 有姿除却"));
    EXPECT_EQ(carried.size(), 100);
}
