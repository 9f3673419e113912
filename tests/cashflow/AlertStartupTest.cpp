// SPDX-License-Identifier: GPL-3.0-or-later
// The shortage alert as a user meets it: the program starts, reopens the
// last company file, projects its cash balance and warns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include "../appui/AppUiTestSupport.h"
#include "app/TavroApp.h"
#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"

namespace {

// A company whose balance of 6,000,000 falls to 4,000,000 (alert minimum
// 5,000,000) when the first 2,000,000 of a loan is repaid on the 1st of
// next month, inside the window of one month.
QString companyWithShortage(const TestDir &dir)
{
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("資金不足"));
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

} // namespace
