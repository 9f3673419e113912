// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFileInfo>

#include "MyNumberFixture.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

namespace {

using LogData2 = MyNumberCompany;

TEST_F(LogData2, FirstEntryCreatesFileWithOneRow)
{
    EXPECT_TRUE(logEntries().empty()) << "a missing log is an empty list";
    EXPECT_EQ(AppendLogData2(&log, QStringLiteral("ボタン"), QStringLiteral("個人番号の%1").arg(QStringLiteral("表示"))), 0);
    ASSERT_TRUE(QFileInfo::exists(AppData().m_strLogDbPath));
    CLogData2List list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.rows().size(), 1u);
    const CLogData2Rec &r = *list.rows()[0];
    EXPECT_EQ(r.system, QStringLiteral("会計"));
    EXPECT_EQ(r.menu, QString());
    EXPECT_EQ(r.work, QStringLiteral("ボタン"));
    EXPECT_EQ(r.comment, QStringLiteral("個人番号の表示"));
    EXPECT_EQ(r.user, QStringLiteral("host1"));
    EXPECT_GT(r.time, 1700000000);
}

TEST_F(LogData2, MissingTableIsCreatedAndLongCommentCut)
{
    {
        DaoDatabase db;
        db.Create(AppData().m_strLogDbPath);
    }
    ASSERT_EQ(AppendLogData2(&log, QStringLiteral("作成")), 0);
    {
        DaoDatabase db;
        db.Open(AppData().m_strLogDbPath);
        EXPECT_TRUE(IsNull(db.QueryValue(QStringLiteral("SELECT Comment FROM LOGDATA2"))));
        // Another program may store longer comments than this one reads.
        db.Execute(QStringLiteral("INSERT INTO LOGDATA2 (AutoNo, System, Flag, Comment) VALUES (100, 'x', 'y', ?)"),
                   {QString(200, QChar(0x3042))});
    }
    CLogData2List list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.rows().size(), 2u);
    EXPECT_EQ(list.rows()[0]->comment, QString());
    EXPECT_EQ(list.rows()[1]->comment, QString(127, QChar(0x3042))) << "255 bytes, never half a character";
}

TEST_F(LogData2, NoCompanyDropsTheEntry)
{
    AppData().m_strDataPath.clear();
    EXPECT_EQ(AppendLogData2(&log, QStringLiteral("作成"), QStringLiteral("x")), 0);
    EXPECT_FALSE(QFileInfo::exists(AppData().m_strLogDbPath));
}

TEST_F(LogData2, UnreadableLogIsReported)
{
    QFile f(AppData().m_strLogDbPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just some bytes that are long enough to look like a header.....");
    f.close();
    CLogData2List list;
    EXPECT_FALSE(list.Load());
    EXPECT_EQ(AppendLogData2(&log, QStringLiteral("作成")), -1);
}

} // namespace
