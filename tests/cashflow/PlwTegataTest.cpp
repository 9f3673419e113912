// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwKari.h"
#include "cashflow/PlwKeizoku.h"
#include "cashflow/PlwProjection.h"
#include "cashflow/PlwTables.h"
#include "cashflow/PlwTegata.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "session/TVRDatabase.h"

namespace {

// The suite's bills: receivable 1 (open, due Saturday 15 March 2025),
// receivable 2 (its only outcome, status 2, closed it), payable 5 (no
// outcomes, due 20 February 2025).
class BillsTest : public ::testing::Test {
protected:
    // The order matters: the settings update at the end needs PLW設定, which only RecreatePlwTables
    // can have made by then, and the bill inserts need the four suite tables created just before
    // them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + QStringLiteral("/手形");
        // Two spellings of one path: base has no extension and goes to RecreatePlwTables, while
        // file carries .ma1 and serves every direct open here.
        file = base + QStringLiteral(".ma1");
        {
            // The inner scope ends this handle before RecreatePlwTables works on the same file.
            DaoDatabase db;
            db.Create(file, CompanyConnectString());
        }
        RecreatePlwTables(base, QDate(2025, 1, 6));
        // Receivable and payable tables share this one column list, so one reader class can load
        // both and only the table name differs.
        const QString bill = QStringLiteral(
            "(AutoNo integer, Kaisyuubi integer, Syurui smallint, No text, Kingaku double, Teisyutubi integer, "
            "AiteKanjouCode smallint, AiteHojoCode smallint, Furidasinin text, Kijitu integer, GinkouCode smallint, "
            "SiharaiBasyo1 text, SiharaiBasyo2 text, SaimusyaName text, SaimusyaAdd text, HikiukeName text, "
            "HikiukeAdd text, Tekiyou text, YuutuuCheck smallint, Bumon smallint, Bikou text)");
        const QString outcome = QStringLiteral(
            "(AutoNo integer, nFlag smallint, Date integer, JumpDate integer, JumpNo text, WariGinkouCode smallint, "
            "WariWaribukiryou double, WariInsidai double, UraKanjouCode smallint, UraHojoCode smallint, UraName text, "
            "nSiwakeFlag smallint)");
        exec(QStringLiteral("create table [手形-受取] ") + bill);
        exec(QStringLiteral("create table [手形-支払] ") + bill);
        exec(QStringLiteral("create table [手形-受取顛末] ") + outcome);
        exec(QStringLiteral("create table [手形-支払顛末] ") + outcome);
        // Dates are integers in yyyymmdd form, so 20250315 is 15 March 2025. Tekiyou is not set in
        // either bill table and so stays null, while Bikou does hold text for bills 1 and 5.
        exec(QStringLiteral("insert into [手形-受取] (AutoNo, Kaisyuubi, No, Kingaku, Kijitu, Furidasinin, Bikou) values "
                            "(1, 20250110, 'R-0001', 300000, 20250315, '取引先Ａ', '受取手形'), "
                            "(2, 20250110, 'R-0002', 50000, 20250220, '', '')"));
        exec(QStringLiteral("insert into [手形-受取顛末] (AutoNo, nFlag, Date) values (2, 2, 20250201)"));
        exec(QStringLiteral("insert into [手形-支払] (AutoNo, Kaisyuubi, No, Kingaku, Kijitu, Bikou) values "
                            "(5, 20250105, 'P-0005', 120000, 20250220, '支払手形')"));
        // ImportFromTegata=1 lets bills into the projection; the last test turns it off again. The
        // start date of 1 January 2025 lies before both open bills' due dates.
        exec(QStringLiteral("update PLW設定 set ImportFromTegata=1, StartYear=2025, StartMonth=1, StartDay=1, "
                            "StartZandaka=1000000"));
    }
    // Opens and drops its own handle for each statement, so no handle of the test's is left on the
    // file when the code under test runs next.
    void exec(const QString &sql)
    {
        DaoDatabase db;
        db.Open(file);
        db.ExecuteRaw(sql);
    }
    // Returns an empty array when the file cannot be opened.
    QByteArray bytes() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // One synchronisation as the projection runs it, through its own list.
    bool synchronise(CPLWTegataDataList &list, CPLWKamokuDataMgr *accounts = nullptr)
    {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString());
        CTegataReader receivable(&db), payable(&db);
        // The argument picks the side: 0 for receivable, 1 for payable. The same numbers are the
        // first argument of Find and the value of the タイプ column.
        receivable.Load(0);
        payable.Load(1);
        receivable.KeepOpen();
        payable.KeepOpen();
        list.fileName = file;
        return list.Synchronise(receivable, payable, accounts);
    }
    // Collects the whole result as plain values, so two states of a table can be compared with one
    // ==, and nothing of the recordset outlives the call.
    QList<QList<QVariant>> rows(const QString &sql)
    {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString());
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, sql);
        QList<QList<QVariant>> out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QList<QVariant> r;
            for (int i = 0; i < rs.GetFieldCount(); ++i)
                r << rs.GetFieldValue(i);
            out << r;
        }
        return out;
    }
    QTemporaryDir dir;
    QString base, file;
};

TEST_F(BillsTest, OpenBillsCopiedAndUnchangedBillsWriteNothing)
{
    CPLWTegataDataList first;
    ASSERT_TRUE(synchronise(first));
    // Two of the three bills: receivable 2 has an outcome that closed it and is left out of the
    // list.
    ASSERT_EQ(first.all.size(), 2u);
    EXPECT_EQ(first.Find(0, 1)->changed, 1);
    EXPECT_EQ(first.Find(1, 5)->changed, 1);
    EXPECT_EQ(first.Find(0, 2), nullptr); // closed by its outcome
    // The payable bill has index 1 because the receivable one comes before it in the list; a null
    // entry gives -1 instead of a position.
    EXPECT_EQ(first.IndexOf(first.Find(1, 5)), 1);
    EXPECT_EQ(first.IndexOf(nullptr), -1);

    const auto stored = rows(QStringLiteral("select オートナンバー, タイプ, 金額, 手形期日, 振出人, 摘要 from PLW手形"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0][0].toLongLong(), 1);
    // Payable numbers are stored with 1000000000 added, so bill 5 becomes 1000000005. Both kinds
    // share one table, and a receivable bill 5 would still have a number of its own.
    EXPECT_EQ(stored[1][0].toLongLong(), 1000000005);
    EXPECT_EQ(stored[1][1].toInt(), 1);
    EXPECT_EQ(stored[0][4].toString(), QStringLiteral("取引先Ａ"));
    // A null text is stored as this marker rather than as null; the second list below reads it
    // back as an empty string.
    EXPECT_EQ(stored[0][5].toString(), QStringLiteral("@NULL STR@"));

    // Agreeing with the suite: the file stays byte for byte as it was.
    const QByteArray before = bytes();
    // A new list holds nothing from the first run, so a changed value of 0 can only come from
    // comparing the suite's bills with the stored copy.
    CPLWTegataDataList second;
    ASSERT_TRUE(synchronise(second));
    EXPECT_EQ(second.Find(0, 1)->changed, 0);
    EXPECT_EQ(second.Find(0, 1)->record.drawer, QStringLiteral("取引先Ａ"));
    EXPECT_TRUE(second.Find(0, 1)->record.description.isEmpty());
    // Comparing bytes also catches a rewrite that stores the same values again, which a query
    // would not show.
    EXPECT_EQ(bytes(), before);
}

TEST_F(BillsTest, ChangesAndClosedBillsRewriteTheCopy)
{
    CPLWTegataDataList list;
    ASSERT_TRUE(synchronise(list));
    struct Case {
        const char *change;
        int changedNumber; // -1: the receivable bill 1 is gone
    };
    // The cases build on each other in one file. In the second the amount is already 310000 and
    // already copied, so only the new outcome row can mark bill 1 as changed; the third settles
    // that same bill.
    const Case cases[] = {
        {"update [手形-受取] set Kingaku=310000 where AutoNo=1", 1},
        {"insert into [手形-受取顛末] (AutoNo, nFlag, Date) values (1, 1, 20250201)", 1}, // still open
        {"insert into [手形-受取顛末] (AutoNo, nFlag, Date) values (1, 3, 20250301)", -1}, // settled
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        exec(QString::fromUtf8(c.change));
        CPLWTegataDataList next;
        ASSERT_TRUE(synchronise(next));
        if (c.changedNumber > 0) {
            ASSERT_NE(next.Find(0, 1), nullptr);
            EXPECT_EQ(next.Find(0, 1)->changed, 1);
            // The mark belongs to one bill: a change to receivable 1 must not flag payable 5, or
            // its saved row would be passed over too.
            EXPECT_EQ(next.Find(1, 5)->changed, 0);
        } else {
            EXPECT_EQ(next.Find(0, 1), nullptr);
        }
        // Reads the stored tables without synchronising, so the checks below see what reached the
        // file and not what next holds in memory.
        CPLWTegataDataList reread;
        reread.fileName = file;
        ASSERT_TRUE(reread.LoadTables());
        // Both open bills are stored until the third case, after which only payable 5 remains.
        EXPECT_EQ(reread.all.size(), c.changedNumber > 0 ? 2u : 1u);
        if (c.changedNumber > 0) {
            EXPECT_EQ(reread.Find(0, 1)->record.amount, 310000);
            EXPECT_TRUE(reread.Find(0, 1)->record.SameAs(next.Find(0, 1)->record));
        }
    }
    // Settling bill 1 also takes its outcome rows out of the copy, and the outcome of bill 2,
    // closed from the start, is not there either.
    EXPECT_EQ(rows(QStringLiteral("select * from PLW手形顛末")).size(), 0);
}

TEST_F(BillsTest, FailedSaveLeavesBothTablesAsTheyWere)
{
    CPLWTegataDataList list;
    ASSERT_TRUE(synchronise(list));
    const auto before = rows(QStringLiteral("select * from PLW手形"));
    // With the outcome table gone the save has to fail, while PLW手形 itself could still be written.
    // The amount of 1 set next would show up there if half of the save were kept.
    exec(QStringLiteral("drop table PLW手形顛末"));
    list.Find(0, 1)->record.amount = 1;
    EXPECT_FALSE(list.SaveTables());
    EXPECT_EQ(rows(QStringLiteral("select * from PLW手形")), before);
}

TEST_F(BillsTest, ProjectionRowsDueDatesAndAChangedBillPassedOverOnce)
{
    CPLWKamokuDataMgr accounts;
    accounts.fileName = file;
    ASSERT_EQ(accounts.Load(0), 1);
    const int receivableUid = accounts.roles.role[0];
    ASSERT_NE(accounts.accounts.FindByUid(receivableUid), nullptr);
    // With setting 2 a due date on a bank holiday moves forward: Saturday 15 March becomes Monday
    // 17 March. The accounts were read before this update, so they are loaded again below.
    exec(QStringLiteral("update PLW科目 set 銀行休日処理=2 where UID=%1").arg(receivableUid));
    ASSERT_EQ(accounts.Load(0), 1);
    CPLWKariDataMgr loans;
    loans.fileName = file;
    loans.accounts = &accounts;
    CPLWKeizokuDataMgr recurring;
    recurring.fileName = file;
    // A row saved for receivable bill 1 on its moved date.
    exec(QStringLiteral("insert into PLW入出金 (UID, 年, 月, 日, 科目UID, 摘要, 金額I, 金額O, 金額Z, 種別, 種別識別子0, "
                        "種別識別子1, チェック, 保存最終更新0, 保存最終更新1) values "
                        "(1, 2025, 3, 17, %1, '保存', 333000, 0, 0, 106, 0, 1, 0, 0, 0)")
             .arg(receivableUid));

    // The saved rows are loaded again for each build. Build also synchronises the bills itself,
    // which is why this test never calls synchronise.
    auto build = [&](CPLWNSKinViewDataList &p) {
        CPLWNSKinDataMgr dated;
        dated.fileName = file;
        ASSERT_TRUE(dated.Load());
        p.Build(2025, 3, &accounts, &loans, &recurring, &dated);
    };
    // A saved row carries its planned kind plus 100, so the remainder finds either form: 6 and 106
    // both match 6. Gives the first match, or null if there is none.
    auto billRow = [](const CPLWNSKinViewDataList &p, int kind) -> const CPLWNSKinViewData * {
        for (int i = 0; i < p.GetCount(); ++i)
            if (p.GetAt(i)->kind % 100 == kind)
                return p.GetAt(i);
        return nullptr;
    };

    {
        // First build: bill 1 was just copied (changed), so the saved row
        // is passed over and the planned row stands, on Monday 17 March.
        CPLWNSKinViewDataList p(file);
        build(p);
        const CPLWNSKinViewData *r = billRow(p, 6);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, 6);
        EXPECT_EQ(QDate(r->year, r->month, r->day), QDate(2025, 3, 17));
        // The sum checks the amount without fixing which of the two columns holds it.
        EXPECT_EQ(r->receipt + r->payment, 300000);
        const CPLWNSKinViewData *pay = billRow(p, 7);
        ASSERT_NE(pay, nullptr);
        // 20 February 2025 is a Thursday, so this date stays where it is.
        EXPECT_EQ(QDate(pay->year, pay->month, pay->day), QDate(2025, 2, 20));
        EXPECT_EQ(pay->text, QStringLiteral("支払手形"));
    }
    // The copy keeps the Saturday.
    EXPECT_EQ(rows(QStringLiteral("select 手形期日 from PLW手形 where タイプ=0"))[0][0].toInt(), 20250315);
    {
        // Unchanged since: the saved row takes the bill's place.
        CPLWNSKinViewDataList p(file);
        // The first build brought the copy up to date, so bill 1 now counts as unchanged and the
        // saved amount of 333000 shows instead of 300000.
        build(p);
        const CPLWNSKinViewData *r = billRow(p, 6);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->kind, 106);
        EXPECT_EQ(r->receipt, 333000);
    }
    exec(QStringLiteral("update [手形-受取] set Kingaku=310000 where AutoNo=1"));
    {
        CPLWNSKinViewDataList p(file);
        build(p);
        EXPECT_EQ(billRow(p, 6)->kind, 6); // changed: passed over once
        EXPECT_EQ(billRow(p, 6)->receipt + billRow(p, 6)->payment, 310000);
    }
    exec(QStringLiteral("update PLW設定 set ImportFromTegata=0"));
    // Changed while bills are off, so the stored amount of 1 checked below can only come from this
    // build's synchronisation.
    exec(QStringLiteral("update [手形-支払] set Kingaku=1 where AutoNo=5"));
    {
        // Bills off: no bill rows, but the copy is still brought up to date.
        CPLWNSKinViewDataList p(file);
        build(p);
        EXPECT_EQ(billRow(p, 6), nullptr);
        EXPECT_EQ(billRow(p, 7), nullptr);
        EXPECT_EQ(rows(QStringLiteral("select 金額 from PLW手形 where タイプ=1"))[0][0].toDouble(), 1.0);
    }
}

} // namespace
