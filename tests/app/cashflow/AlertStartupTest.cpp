// SPDX-License-Identifier: GPL-3.0-or-later
// The shortage alert as a user meets it: the program starts, reopens the
// last company file, projects its cash balance and warns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include "../../appui/AppUiTestSupport.h"
#include "company/CompanySession.h"
#include "app/TavroApp.h"
#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwTables.h"
#include "dbschema/SuiteFieldLists.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"

namespace {

// A company whose balance of 6,000,000 falls to 4,000,000 (alert minimum
// 5,000,000) when the first 2,000,000 of a loan is repaid on the 1st of
// next month, inside the window of one month.
QString companyWithShortage(const TestDir &dir)
{
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("資金不足"));
    const QDate today = QDate::currentDate();
    const QDate borrowed = today.addDays(-60);
    const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
    RecreatePlwTables(base, today);
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, false, CompanyConnectString());
    db.ExecuteRaw(QStringLiteral("update PLW設定 set AlertFlag=1, AlertPeriod=1, StartZandaka=6000000"));
    db.ExecuteRaw(QStringLiteral("insert into PLW借入金 (UID, 借入先, 借入金額, 借入年, 借入月, 借入日, 返済開始年, "
                                 "返済開始月, 返済日, 返済方法, 初回, ２回目, 利息支払方法, 利息計算方法, 初回利息両端, "
                                 "利息日数決定, 最終更新) values (1, '銀行', 3000000, ?, ?, ?, ?, ?, 1, 0, 2000000, "
                                 "1000000, 1, 0, 0, 0, 1)"),
                  {borrowed.year(), borrowed.month(), borrowed.day(), next.year(), next.month()});
    return base;
}

int alertFlag(const QString &base)
{
    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true, CompanyConnectString());
    return db.QueryValue(QStringLiteral("select AlertFlag from PLW設定")).toInt();
}

TEST(ShortageAlert, WarnsAtStartAndTheTickedBoxSilencesTheNextStart)
{
    TestApp(); // the application object before any timer
    TestDir dir;
    const QString base = companyWithShortage(dir);
    QStringList seen;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            seen << dlg->objectName();
            if (dlg->objectName() != QStringLiteral("7016"))
                return;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("警告"));
            if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty())
                dlg->grab().save(QDir(shots).filePath(QStringLiteral("cash-shortage-alert.png")));
            dlg->findChild<QCheckBox *>(QStringLiteral("1175"))->click();
            EXPECT_EQ(alertFlag(base), 0); // saved at once
            dlg->findChild<QPushButton *>(QStringLiteral("2"))->click();
        });
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), base);
        StartedProgram program(dir);
        EXPECT_EQ(TestApp().m_shortageDate[0], -1);
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("7016")});
    EXPECT_EQ(alertFlag(base), 0);

    seen.clear();
    {
        DialogAnswerer answer([&](QDialog *dlg) { seen << dlg->objectName(); });
        StartedProgram program(dir);
    }
    EXPECT_TRUE(seen.isEmpty());
}

TEST(ShortageAlert, YesKeepsTheDateAndLeavesTheFlag)
{
    TestApp(); // the application object before any timer
    TestDir dir;
    const QString base = companyWithShortage(dir);
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (dlg->objectName() == QStringLiteral("7016")) {
                auto *box = dlg->findChild<QCheckBox *>(QStringLiteral("1175"));
                box->click();
                box->click(); // ticked and unticked: the alert stays on
                dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();
            }
        });
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), base);
        StartedProgram program(dir);
        const int *date = TestApp().m_shortageDate;
        const QDate shortage(date[0], date[1], date[2]);
        const QDate next = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(1);
        // The 1st of next month, or the business day the repayment moves to.
        EXPECT_GE(shortage, next);
        EXPECT_LT(shortage, next.addDays(7));
    }
    EXPECT_EQ(alertFlag(base), 1);
}

// The counters are handed back once as the program ends with a company
// open, and the stored counters the suite numbers from stay as they were.
TEST(ShortageAlert, CountersHandedBackAtShutDownLeaveTheStoredRow)
{
    TestApp();
    TestDir dir;
    const QString base = companyWithShortage(dir);
    auto stored = [&] {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"), false, true, CompanyConnectString());
        QList<int> v;
        for (int i = 0; i < 20; ++i)
            v << db.QueryValue(QStringLiteral("select Data%1 from PLWUID").arg(i, 2, 10, QLatin1Char('0'))).toInt();
        return v;
    };
    const QList<int> before = stored();
    ASSERT_EQ(before, QList<int>(20, 10000));

    const int saves = PlwUidMgr().saves();
    {
        DialogAnswerer answer([](QDialog *) {});
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), base);
        StartedProgram program(dir);
        EXPECT_GT(PlwUidMgr().counter(2), 0); // the loan's schedule was numbered
        EXPECT_EQ(PlwUidMgr().saves(), saves);
    }
    EXPECT_EQ(PlwUidMgr().saves(), saves + 1);
    EXPECT_EQ(stored(), before);

    // Without a company there is nothing to hand back.
    CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
    CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), QString());
    {
        DialogAnswerer answer([](QDialog *) {});
        StartedProgram program(dir);
    }
    EXPECT_EQ(PlwUidMgr().saves(), saves + 1);
}

// Opening a company whose cash-flow tables were made but never filled (an
// empty PLWヘッダー) gives every table its default rows; a second open
// changes nothing the user set.
TEST(PlwOpen, EmptyHeaderIsFilledAtOpenAndASecondOpenKeepsTheRows)
{
    TestDir dir;
    ResetSession();
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("資金表"));
    const QString file = base + QStringLiteral(".ma1");
    {
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString());
        for (const char *t : kPlwTableNames) {
            if (PlwTableExists(t, db))
                db.ExecuteRaw(QStringLiteral("drop table [%1]").arg(QString::fromUtf8(t)));
            QList<DaoFieldInfo> fields;
            int pos = 0;
            for (const DaoFieldDef &d : FieldDefList(FindSuiteFieldList(QString::fromUtf8(t), -1)))
                fields << MakeFieldInfo(d, pos++);
            db.CreateTable(QString::fromUtf8(t), fields);
        }
    }
    auto open = [&] {
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        ASSERT_EQ(OpenCompanyFile(0), 1);
        CloseCompanyFile();
    };
    auto count = [&](const char *table) {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString());
        return db.QueryValue(QStringLiteral("select count(*) from [%1]").arg(QString::fromUtf8(table))).toInt();
    };
    ASSERT_EQ(IsPlwHeaderEmpty(base), 1);
    open();
    EXPECT_EQ(IsPlwHeaderEmpty(base), 0);
    QList<int> rows;
    for (const char *t : kPlwTableNames)
        rows << count(t);
    EXPECT_EQ(count("PLWヘッダー"), 1);
    EXPECT_EQ(count("PLW設定"), 1);
    EXPECT_GT(count("PLW科目"), 0);
    {
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString());
        db.ExecuteRaw(QStringLiteral("update PLW設定 set AlertMinimum=123"));
    }
    open();
    QList<int> again;
    for (const char *t : kPlwTableNames)
        again << count(t);
    EXPECT_EQ(again, rows);
    DaoDatabase db;
    db.Open(file, false, true, CompanyConnectString());
    EXPECT_EQ(db.QueryValue(QStringLiteral("select AlertMinimum from PLW設定")).toDouble(), 123.0);
}

} // namespace
