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
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "../../appui/AppUiTestSupport.h"
#include "NextYearFixture.h"
#include "platform/dao/DaoDatabase.h"
#include "support/KilledWrite.h"
#include "support/WriteFaults.h"

namespace {

const char kSessionWriteEnv[] = "TAVRO_TEST_KILLED_WRITE_BESIDE_SESSION";

// Another program's write of the open company file killed half-way
// (WriteUntilKilled): the company record emptied.
const bool kSessionWriter = RegisterKilledWriter(kSessionWriteEnv, [](const QString &file) {
    WriteUntilKilled(file, QStringLiteral("UPDATE \"基本情報H\" SET Data = zeroblob(length(Data))"));
});

} // namespace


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

// A 旧定率法 asset of a company whose account attributes are the new
// company's defaults, carried through two real next-year updates ("/update"
// on the year's file, then on the next one). Life 20, cost 2,000,020, bought
// 2005: at 111,684 the year's 12,173 would pass the limit of 95 % of cost,
// so it takes 11,683 and stops at 100,001 (5 % of cost, 法人税法施行令
// 第61条); each year after, (100,001 − 1) × 12 / 60 = 20,000 (第61条第2項).
TEST(NextYearWizard, AnOldRuleAssetStopsAtFivePercentAndThenTakesSixtiethsThroughTheUpdates)
{
    TestApp();
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("旧定率"), 20250401, 20260331);
    {
        CKamokuAttributeList attrs;
        ASSERT_TRUE(attrs.Load(nullptr, co.file()));
        CTaiyounensuuData life;
        life.m_nFiscalStart = co.rec.periodStart;
        life.m_nKojin = 0;
        ASSERT_TRUE(life.Load());
        // A tangible 定率法 row as the new company has it: 10 / 5 / 1.
        const CKamokuAttributeData *attr = nullptr;
        for (int i = 0; i < attrs.GetCount() && !attr; ++i) {
            const CKamokuAttributeData *a = attrs.GetAt(i);
            if (a->Houhou == 2 && a->Bunrui == 1 && a->Syurui > 0 &&
                life.FindByCode(life.GetCurrentVersion(), a->Syurui))
                attr = a;
        }
        ASSERT_NE(attr, nullptr);
        EXPECT_EQ(attr->Zanzon, 10);
        EXPECT_EQ(attr->Gendo, 5);
        EXPECT_EQ(attr->Bibou, 1);
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(list.Load(co.file()));
        CSisanData *a = list.AddNewWithFreeSeq();
        a->SetInt(SF_SISAN_CODE, 1);
        a->SetText(SF_SISAN_MEI, QStringLiteral("旧機械"));
        a->SetInt(SF_KANJOU_KAMOKU, attr->Kamoku);
        a->SetInt(SF_SYUTOKU_DATE, 20050401);
        a->SetInt(SF_KYOUYOU_DATE, 20050401);
        a->SetInt(SF_SUURYOU, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 2000020);
        a->SetInt(SF_SYURUI, attr->Syurui);
        a->SetInt(SF_TAIYOUNENSUU, 20);
        a->SetFieldFlag(SF_TAIYOUNENSUU, 1);
        a->SetAmount(SF_KISYU_BOKA, 111684);
        ASSERT_TRUE(list.RecalcAll(&attrs, &life, SF_SISAN_CODE));
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 11683);
        EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), 100001);
        ASSERT_TRUE(list.Save(co.file()));
    }
    const struct {
        const char *from, *to;
        double opening, taken, closing;
    } years[] = {
        {"旧定率.ma1", "株式会社テストR9年3月期.ma1", 100001, 20000, 80001},
        {"株式会社テストR9年3月期.ma1", "株式会社テストR10年3月期.ma1", 80001, 20000, 60001},
    };
    TestDir profile;
    for (const auto &y : years) {
        SCOPED_TRACE(y.to);
        WizardWalk walk;
        {
            DialogAnswerer answer([&](QDialog *d) { walk(d); });
            StartWithUpdate(profile, {co.folder() + QString::fromUtf8(y.from), QStringLiteral("/update")});
        }
        ASSERT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
        CSisanDataList next;
        next.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(next.Load(co.folder() + QString::fromUtf8(y.to))) << FolderFiles(co.folder()).join(u' ').toStdString();
        const CSisanData *a = next.FindByCode(1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetAmount(SF_KISYU_BOKA), y.opening);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), y.taken);
        EXPECT_EQ(a->GetAmount(SF_KIMATSU_BOKA), y.closing);
    }
}

// Another program's write of the open company file was killed half-way and
// the folder then stopped taking changes, so the write cannot be undone:
// 次年度更新 says so, naming the file, before anything else (no table is
// called missing), makes no next year's file and leaves the file as it is.
TEST(NextYearWizard, AnInterruptedWriteThatCannotBeUndoneIsNamedFirst)
{
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("中断"), 20240401, 20250331);
    co.addAssets({{10}});
    TestDir dir;
    {
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
    }
    StartedProgram program(dir);
    ASSERT_EQ(AppData().m_strDataPath, co.base);
    ASSERT_TRUE(KillWriterMidWrite(kSessionWriteEnv, co.file(), co.file() + QStringLiteral("-journal")));
    const QStringList files = FolderFiles(co.folder());
    {
        FrozenFolder frozen(co.dir.path());
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        boxes.clear();
        WizardWalk walk;
        ASSERT_TRUE(RunMenuUpdate(walk));
        ASSERT_GE(boxes.count(), 1);
        const QString first = boxes.shown()[0].text;
        EXPECT_TRUE(first.contains(co.file())) << first.toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("中断"))) << first.toStdString();
        for (const auto &b : boxes.shown())
            EXPECT_FALSE(b.text.contains(QStringLiteral("見つかりませんでした"))) << b.text.toStdString();
        EXPECT_EQ(FolderFiles(co.folder()), files);
    }
}
