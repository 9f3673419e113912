// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwKari.h"
#include "cashflow/PlwKeizoku.h"
#include "cashflow/PlwProjection.h"
#include "cashflow/PlwTables.h"
#include "platform/dao/DaoDatabase.h"
#include "session/TVRDatabase.h"

namespace {

// Today Monday 6 January 2025, window to 6 February 2025 (AlertPeriod 1),
// opening balance 3,000,000 on 1 January. A loan of 1,200,000 on 10
// January repaid by 100,000 from 10 February; wages of 500,000 every Monday
// (人件費); sales of 200,000 on the 25th (現金売上, Saturday 25 January
// moves to Monday 27th). Saved rows: the second-Monday wages raised to
// 800,000 (104, current stamp), the first instalment brought forward to 5
// February at 1,000,000 with a stale stamp (101), a bill row while bills are
// off (6), a payment of 600,000 on 4 February (200) and a balance fix of
// 2,200,000 on 31 January (400).
class ProjectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + QStringLiteral("/資金");
        file = base + QStringLiteral(".ma1");
        {
            DaoDatabase db;
            db.Create(file, CompanyConnectString());
        }
        RecreatePlwTables(base, QDate(2025, 1, 6));
        exec(QStringLiteral("update PLW設定 set AlertFlag=1, AlertMinimum=1100000, AlertPeriod=1, ImportFromTegata=0, "
                            "StartYear=2025, StartMonth=1, StartDay=1, StartZandaka=3000000"));
        exec(QStringLiteral("insert into PLW借入金 (UID, 借入先, 借入金額, 借入年, 借入月, 借入日, 返済開始年, 返済開始月, "
                            "返済日, 返済方法, 初回, ２回目, 利息支払方法, 利息計算方法, 初回利息両端, 利息日数決定, 最終更新) "
                            "values (1, '銀行', 1200000, 2025, 1, 10, 2025, 2, 10, 0, 100000, 100000, 1, 0, 0, 0, 5)"));
        exec(QStringLiteral("insert into PLW継続 (UID, 種別, 週引数, 月引数数, 月引数０, 開始年, 開始月, 開始日, 終了日付, "
                            "科目UID, 金額, 摘要, 最終更新) values "
                            "(1, 1, 2, 0, 0, 2025, 1, 1, 0, 11, 500000, '給与', 3), "
                            "(2, 2, 0, 1, 25, 2025, 1, 1, 0, 1, 200000, '売上', 3)"));
        exec(QStringLiteral("insert into PLW入出金 (UID, 年, 月, 日, 科目UID, 摘要, 金額I, 金額O, 金額Z, 種別, 種別識別子0, "
                            "種別識別子1, チェック, 保存最終更新0, 保存最終更新1) values "
                            "(1, 2025, 1, 13, 11, '給与増', 0, 800000, 0, 104, 1, 11, 0, 3, 0), "
                            "(2, 2025, 2, 5, 30, '繰上', 0, 1000000, 0, 101, 1, 1, 0, 4, 5), "
                            "(3, 2025, 1, 15, 9, '手形', 0, 9999999, 0, 6, 0, 77, 0, 0, 0), "
                            "(4, 2025, 2, 4, 13, '支払', 0, 600000, 0, 200, 0, 0, 0, 0, 0), "
                            "(5, 2025, 1, 31, 33, '残高', 0, 0, 2200000, 400, 0, 0, 0, 0, 0)"));
    }
    void exec(const QString &sql)
    {
        DaoDatabase db;
        db.Open(file);
        db.ExecuteRaw(sql);
    }
    QTemporaryDir dir;
    QString base, file;
};

TEST_F(ProjectionTest, RowsInOrderWithReplacementsAndBalances)
{
    CPLWKamokuDataMgr accounts;
    accounts.fileName = file;
    ASSERT_EQ(accounts.Load(0), 1);
    CPLWKariDataMgr loans;
    loans.fileName = file;
    loans.accounts = &accounts;
    ASSERT_TRUE(loans.corrections.Load());
    ASSERT_TRUE(loans.loans.Load());
    CPLWKeizokuDataMgr recurring;
    recurring.fileName = file;
    ASSERT_TRUE(recurring.Load());
    CPLWNSKinDataMgr dated;
    dated.fileName = file;
    ASSERT_TRUE(dated.Load());
    CPLWNSKinViewDataList projection(file);
    projection.Build(2025, 2, &accounts, &loans, &recurring, &dated);

    struct Row {
        int date, kind;
        double receipt, payment, balance;
    } expected[] = {
        {20250106, 4, 0, 500000, 2500000},      {20250110, 0, 1200000, 0, 3700000},
        {20250113, 104, 0, 800000, 2900000},    {20250120, 4, 0, 500000, 2400000},
        {20250127, 4, 0, 500000, 1900000},      {20250127, 5, 200000, 0, 2100000},
        {20250131, 400, 100000, 0, 2200000},    {20250203, 4, 0, 500000, 1700000},
        {20250204, 200, 0, 600000, 1100000},    {20250210, 1, 0, 100000, 1000000},
        {20250210, 2, 0, 0, 1000000},           {20250210, 4, 0, 500000, 500000},
        {20250217, 4, 0, 500000, 0},
        // 24 February is a substitute holiday: wages move to Friday 21st.
        {20250221, 4, 0, 500000, -500000},
        {20250225, 5, 200000, 0, -300000},
    };
    ASSERT_EQ(projection.GetCount(), int(std::size(expected)));
    for (int i = 0; i < projection.GetCount(); ++i) {
        const CPLWNSKinViewData *r = projection.GetAt(i);
        const Row &e = expected[i];
        EXPECT_EQ(r->year * 10000 + r->month * 100 + r->day, e.date) << i;
        EXPECT_EQ(r->kind, e.kind) << i;
        EXPECT_EQ(r->receipt, e.receipt) << i;
        EXPECT_EQ(r->payment, e.payment) << i;
        EXPECT_EQ(r->balance, e.balance) << i;
    }
    EXPECT_EQ(projection.GetAt(2)->text, QStringLiteral("給与増"));
    EXPECT_EQ(projection.GetAt(-1), nullptr);
    EXPECT_EQ(projection.GetAt(projection.GetCount()), nullptr);
}

TEST_F(ProjectionTest, ShortageDate)
{
    struct Case {
        const char *what;
        const char *update;
        int date; // 0: no shortage
    } cases[] = {
        {"exactly at the minimum", "update PLW設定 set AlertMinimum=1100000", 20250204},
        {"one yen above", "update PLW設定 set AlertMinimum=1099999", 0},
        {"a checked row replaces the instalment despite its stamp", "update PLW入出金 set チェック=1 where UID=2",
         20250205},
        {"the alert off", "update PLW設定 set AlertFlag=0", 0},
    };
    for (const Case &c : cases) {
        exec(QString::fromUtf8(c.update));
        int y = 0, m = 0, d = 0;
        const bool found = FindPlwShortageDate(&y, &m, &d, file, QDate(2025, 1, 6));
        EXPECT_EQ(found ? y * 10000 + m * 100 + d : 0, c.date) << c.what;
    }
}

TEST_F(ProjectionTest, BalanceAlreadyLowNamesTheFirstDayWithARow)
{
    // From an opening balance of 0 the wages of 6 January (before today)
    // leave -500,000; no row on 7-9 January, so the first row inside the
    // window, the borrowing of 10 January (700,000), is the one named.
    exec(QStringLiteral("update PLW設定 set StartZandaka=0, AlertMinimum=1000000"));
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(FindPlwShortageDate(&y, &m, &d, file, QDate(2025, 1, 7)));
    EXPECT_EQ(y * 10000 + m * 100 + d, 20250110);
}

} // namespace
