// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"

#include "company/CompanySession.h"
#include "ledger/Data.h"
#include "ledger/KanendoData.h"
#include "ledger/KanjouMas.h"
#include "ledger/ZandakaKakuninRows.h"
#include "ledger/ZandakaSyuukei.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

using namespace syuukei;

namespace {

// Exercises the yearly aggregation of a company's journal into account, total and difference rows,
// together with the filter, the past-year table and the forward-only read beneath it. SetUp writes
// a small chart of accounts into a new company file and then opens it as the session's company.
// The tests add journal or past-year rows through the session's database, run CZandakaSyuukei,
// CData or CKanendoData on them, and compare the figures with sums worked by hand or by SQL. The
// session is global, so it is reset around each test, and rows can be added only once the company
// is open.
struct Line {
    int date;
    int kubun; // SiwakeKubun
    int debit;
    int credit;
    double amount;
    // Tax of the debit side alone: lines() writes this and zei to [ZeiFlag1] and [Zei1] and names
    // no tax column for the credit side.
    int zeiFlag = 0;
    double zei = 0;
    int bumon = 0;
};

class ZandakaSyuukeiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("試算"));
        // A separate handle writes the chart and is closed before open() gives the same file to
        // the session, so the session loads its accounts from finished rows.
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        // 資産 (流動, 固定 (有形)), 負債 (group 1), 損益 (group 2).
        kubun(db, "資産", 2, 0, 0, 1);
        // The sections form a tree through their order and child counts: 資産 takes two branches,
        // 流動資産 and 固定資産, and the one child of 固定資産 is the row after it. Moving a row or changing a
        // count would hang sections under another parent.
        kubun(db, "流動資産", 0, 0, 0, 1);
        kubun(db, "固定資産", 1, 0, 0, 1);
        kubun(db, "有形固定資産", 0, 0, 0, 1);
        kubun(db, "負債", 0, 1, 1, 1);
        kubun(db, "損益", 0, 1, 2, 1);
        // The three code columns are the account's path in that tree, counted from 1, with 0 where
        // the path ends. 111 and 131 go to the first child of their top section, 流動資産.
        db.Execute(QStringLiteral("UPDATE [勘定科目] SET [ｺｰﾄﾞ2]=1,[ｺｰﾄﾞ3]=0 WHERE [ｺｰﾄﾞ] IN ('111','131')"));
        // Path 3,0,0 is the third top section, 損益, which has no children.
        db.Execute(QStringLiteral("UPDATE [勘定科目] SET [ｺｰﾄﾞ1]=3,[ｺｰﾄﾞ2]=0,[ｺｰﾄﾞ3]=0 WHERE [ｺｰﾄﾞ] IN ('511','712')"));
        AddAccount(db, 161, QStringLiteral("建物"));
        AddAccount(db, 211, QStringLiteral("未払金"), 0, 0, 1);
        AddAccount(db, 162, QStringLiteral("休止中"));
        // Path 2,0,0 puts 211 straight under 負債, the second top section.
        db.Execute(QStringLiteral("UPDATE [勘定科目] SET [ｺｰﾄﾞ1]=2,[ｺｰﾄﾞ2]=0,[ｺｰﾄﾞ3]=0 WHERE [ｺｰﾄﾞ]='211'"));
        db.Execute(QStringLiteral("UPDATE [勘定科目] SET [使用]=0 WHERE [ｺｰﾄﾞ]='162'"));
        // Stored opening of 111 and a stored month (period 1 = the first month).
        db.Execute(QStringLiteral("UPDATE [勘定科目] SET [期首残高]=1000 WHERE [ｺｰﾄﾞ]='111'"));
        // The same opening as 111, so assets and liabilities start level and the difference row
        // has to open at 0.
        db.Execute(QStringLiteral("UPDATE [勘定科目] SET [期首残高]=1000 WHERE [ｺｰﾄﾞ]='211'"));
        db.Close();
        // A fatal failure in SetUp keeps the test body from running, so no test works on a session
        // without a company.
        ASSERT_EQ(1, open());
    }
    void TearDown() override { ResetSession(); }

    // Points the session at the file made in SetUp, reads the company's details into it and opens
    // it; SetUp takes 1 as success. The paths are set first because the two calls after them are
    // not handed the path.
    int open()
    {
        AppData().m_strDataPath = base;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&AppData().m_companyInfo);
        return OpenCompanyFile(0);
    }
    // Adds one section row. The total row's name is the section's name with 合計 appended, which is
    // how the tests find it through named(). The group goes to [V1] and picks the element of
    // node.groups where the section's rows land.
    static void kubun(DaoDatabase &db, const char *name, int children, int side, int group, int adds)
    {
        db.Execute(QStringLiteral("INSERT INTO [勘定区分] ([勘定名],[子数],[貸借],[合計],[合計名],[V1],[V2],[V3]) "
                                  "VALUES (?,?,?,0,?,?,?,0)"),
                   {QString::fromUtf8(name), children, side, QString::fromUtf8(name) + QStringLiteral("合計"), group,
                    adds});
    }
    // Writes journal lines straight into the open company's table. One amount fills both the debit
    // and the credit column, so each line balances, and one department serves both sides.
    void lines(const std::vector<Line> &rows)
    {
        for (const Line &l : rows)
            g_pDaoDatabase->Execute(
                QStringLiteral("INSERT INTO [Data] ([日付],[SiwakeKubun],[DataFlg],[KanjouCode1],[KanjouCode2],"
                               "[Kingaku1],[Kingaku2],[ZeiFlag1],[Zei1],[ZeiKubun1],[BumonCode1],[BumonCode2]) "
                               "VALUES (?,?,0,?,?,?,?,?,?,0,?,?)"),
                {l.date, l.kubun, l.debit, l.credit, l.amount, l.amount, l.zeiFlag, l.zei, l.bumon, l.bumon});
    }
    // The full fiscal year. With ToYearEnd set, lines after DateTo still count up to the end of
    // the year, as the cases with a DateTo of May 15th show.
    CZandakaSyuukeiParam yearEnd() const
    {
        CZandakaSyuukeiParam p;
        p.DateFrom = QDate(2024, 4, 1);
        p.DateTo = QDate(2025, 3, 31);
        p.ToYearEnd = 1;
        return p;
    }
    // Finds a row by code and kind across the groups, or gives nullptr. Kind 0 is an account's own
    // row, while a section total has kind 3, so the kind keeps the two apart. The node keeps
    // ownership: the pointer is good only while the aggregation lives.
    static const SyuukeiKamokuRow *row(const SyuukeiBumon &node, int code, int kind = 0)
    {
        for (const auto &g : node.groups)
            for (const auto &r : g)
                if (r->code == code && r->kind == kind)
                    return r.get();
        return nullptr;
    }
    // Finds total and difference rows, which the tests know by name and not by code. The first
    // match in group order wins, and nullptr means there is none.
    static const SyuukeiKamokuRow *named(const SyuukeiBumon &node, const QString &name)
    {
        for (const auto &g : node.groups)
            for (const auto &r : g)
                if (r->name == name)
                    return r.get();
        return nullptr;
    }

    // The past-year table in its full form, and one row of it.
    static void pastYearTable()
    {
        // The table already in the company file has to go first, since past() fills the columns by
        // position and needs exactly the layout built here.
        g_pDaoDatabase->Execute(QStringLiteral("DROP TABLE [過年度データ]"));
        QString columns = QStringLiteral("[No] INTEGER PRIMARY KEY, [年度] INTEGER, [ｺｰﾄﾞ] INTEGER, [部門] INTEGER, "
                                         "[補助ｺｰﾄﾞ] INTEGER, [期首] REAL");
        for (int m = 1; m <= 12; ++m)
            columns += QStringLiteral(", [金額%1] REAL").arg(m);
        columns += QStringLiteral(", [TopFlag] INTEGER, [決算] REAL");
        g_pDaoDatabase->Execute(QStringLiteral("CREATE TABLE [過年度データ] (%1)").arg(columns));
    }
    // Inserts one past-year row by position: five leading values, twelve months, the flag and the
    // closing adjustments make the 19 parameters after the automatic number. Only the second
    // month, May, can differ from zero. A change to the columns in pastYearTable() has to be
    // matched here.
    static void past(int term, int code, int bumon, int hojo, double opening, double may, int top, double closing)
    {
        QVariantList v{term, code, bumon, hojo, opening, 0.0, may};
        for (int m = 3; m <= 12; ++m)
            v << 0.0;
        v << top << closing;
        g_pDaoDatabase->Execute(
            QStringLiteral("INSERT INTO [過年度データ] VALUES (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), v);
    }

    TestDir dir;
    QString base;
    // Takes the message boxes raised during a test; the failure test reads its count to see that
    // the user was told exactly once.
    ScriptedMessageBoxes boxes;
};

} // namespace

TEST_F(ZandakaSyuukeiTest, JournalLinesLandInTheirPeriods)
{
    lines({{20240510, 0, 111, 511, 500},   // May: second month
           {20240301, 0, 111, 511, 7},     // before the fiscal start: not read
           {20250401, 0, 111, 511, 9},     // after the year: not read
           {20250331, 1, 712, 111, 40},    // closing entry: closing period
           {20250331, 0, 712, 111, 30},    // same date, ordinary: the last month
           {20240615, 0, 161, 211, 2000}}); // building bought on credit
    // The department list comes before Run, which fills the nodes it made. With departments off
    // there is a single node for the whole company.
    CZandakaSyuukei agg;
    agg.BuildBumonList(nullptr);
    ASSERT_EQ(1, agg.Run(1, yearEnd(), false));
    ASSERT_EQ(1u, agg.m_nodes.size());
    const SyuukeiBumon &node = *agg.m_nodes[0];
    EXPECT_EQ(QStringLiteral("全社"), node.name);

    const SyuukeiKamokuRow *cash = row(node, 111);
    ASSERT_NE(nullptr, cash);
    // Block 0 is the current term; a run over more terms appends one block for each earlier term.
    const SyuukeiBlock &b = cash->blocks[0];
    struct Figure {
        const char *what;
        int index;
        double value;
    };
    // Account 111 by hand: 1000 opening + 500 debit - (30 + 40) credit = 1430. Periods count from
    // 0, so April is 0, May 1 and March 11, and the closing period follows March: it opens at 1500
    // - 30 = 1470 and ends at 1470 - 40 = 1430.
    const std::vector<Figure> figures{{"opening", kOpening, 1000},
                                      {"debit", kDebit, 500},
                                      {"credit", kCredit, 70},
                                      {"closing", kClosing, 1430},
                                      {"May debit", periodDebit(1), 500},
                                      {"May closing", periodClosing(1), 1500},
                                      {"March credit", periodCredit(11), 30},
                                      {"closing period credit", periodCredit(kClosingPeriod), 40},
                                      {"closing period opening", periodOpening(kClosingPeriod), 1470},
                                      {"closing period closing", periodClosing(kClosingPeriod), 1430}};
    for (const Figure &f : figures)
        EXPECT_EQ(f.value, b[size_t(f.index)]) << f.what;
    // Only the May line reaches 511, because the lines of 7 and 9 lie outside the year. Its
    // balance grows with credits, so the figure is positive.
    EXPECT_EQ(500, row(node, 511)->blocks[0][kClosing]);   // credit-side account
    EXPECT_EQ(3000, row(node, 211)->blocks[0][kClosing]);  // credit side: 1000 + 2000
    EXPECT_EQ(nullptr, row(node, 162));                    // not active: no row

    // Totals: 有形固定資産 holds 161; 資産 sums 流動 (111, 131) and 固定.
    const SyuukeiKamokuRow *fixedTotal = named(node, QStringLiteral("有形固定資産合計"));
    ASSERT_NE(nullptr, fixedTotal);
    EXPECT_EQ(3, fixedTotal->kind);
    EXPECT_EQ(2000, fixedTotal->blocks[0][kClosing]);
    // 111 gives 1430, 131 nothing and 161 gives 2000. The last comes up through two levels, 有形固定資産
    // and 固定資産.
    EXPECT_EQ(3430, named(node, QStringLiteral("資産合計"))->blocks[0][kClosing]);
    // 資産 3430 against 負債 3000: the difference row before the last row of group 1.
    const SyuukeiKamokuRow *diff = named(node, QStringLiteral("諸口貸借差額"));
    ASSERT_NE(nullptr, diff);
    // The gap equals the year's result, 500 of 511 less 70 of 712. It is booked as a credit
    // movement, since it is the liabilities' side that falls short.
    EXPECT_EQ(430, diff->blocks[0][kClosing]);
    EXPECT_EQ(0, diff->blocks[0][kOpening]);
    EXPECT_EQ(430, diff->blocks[0][kCredit]);
    // Guards the index below: the size is unsigned, so size() - 2 on a shorter group would wrap
    // around to a huge number.
    ASSERT_GE(node.groups[1].size(), 2u);
    EXPECT_EQ(diff, node.groups[1][node.groups[1].size() - 2].get());
}

TEST_F(ZandakaSyuukeiTest, RequestSwitchesChangeWhatCounts)
{
    // The first line carries a tax of 100 on its debit side; the second falls after May 15th, so a
    // cut at that date drops it whole.
    lines({{20240510, 0, 111, 511, 1000, 1, 100}, {20240520, 0, 131, 511, 300}});
    struct Case {
        const char *what;
        int taxIncluded;
        int excluded;
        int toYearEnd;
        double cash;  // closing of 111
        double bank;  // closing of 131
        double sales; // closing of 511
    };
    // 111 opens at 1000, so its 1000 of movement closes at 2000, or at 2100 with the tax. 511
    // stays at 1300 in both, as the tax belongs to the debit side. Excluding 131 empties that
    // account only: 511 still gets its 300.
    const std::vector<Case> cases{
        {"tax apart", 0, 0, 1, 2000, 300, 1300},
        {"tax included: flag 1 adds the tax", 1, 0, 1, 2100, 300, 1300},
        {"excluded account: the other side counts", 0, 131, 1, 2000, 0, 1300},
        {"movement to May 15th only", 0, 0, 0, 2000, 0, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new aggregation for each case, so neither figures nor the excluded account carry over
        // to the next one.
        CZandakaSyuukei agg;
        agg.m_excludedKamoku = c.excluded;
        agg.BuildBumonList(nullptr);
        CZandakaSyuukeiParam p = yearEnd();
        p.TaxIncluded = c.taxIncluded;
        p.ToYearEnd = c.toYearEnd;
        // Set for all cases, though only the last one heeds it: the first three still count the
        // line of May 20th because ToYearEnd overrides the date.
        p.DateTo = QDate(2024, 5, 15);
        agg.Run(1, p, false);
        const SyuukeiBumon &node = *agg.m_nodes[0];
        EXPECT_EQ(c.cash, row(node, 111)->blocks[0][kClosing]);
        EXPECT_EQ(c.bank, row(node, 131)->blocks[0][kClosing]);
        EXPECT_EQ(c.sales, row(node, 511)->blocks[0][kClosing]);
    }
}

TEST_F(ZandakaSyuukeiTest, FilterBoundsAreParameters)
{
    struct Case {
        const char *what;
        std::function<void(SiwakeFilter &)> set;
        QString text;
        QVariantList params;
    };
    // Equal bounds shrink to one comparison, an unset bound adds no condition, and a switch
    // without bounds leaves no WHERE at all. Codes are bound as doubles and dates as integers,
    // which is why the expected lists hold 5.0 but 20240401.
    const std::vector<Case> cases{
        {"nothing", [](SiwakeFilter &) {}, QStringLiteral("ORDER BY [日付] ASC,[AutoNo] ASC"), {}},
        {"equal bounds", [](SiwakeFilter &f) { f.Code = 1; f.from.code = f.to.code = 5; },
         QStringLiteral("WHERE [Code]=? ORDER BY [日付] ASC,[AutoNo] ASC"), {5.0}},
        {"lower bound only", [](SiwakeFilter &f) { f.Code = 1; f.from.code = 5; },
         QStringLiteral("WHERE [Code] >= ? ORDER BY [日付] ASC,[AutoNo] ASC"), {5.0}},
        {"switch on, no bounds", [](SiwakeFilter &f) { f.Code = 1; },
         QStringLiteral("ORDER BY [日付] ASC,[AutoNo] ASC"), {}},
        {"classes A and C with dates",
         [](SiwakeFilter &f) {
             // Classes A and C together skip class 1, so the two conditions are joined by OR
             // inside brackets; without the brackets the OR would escape the date range. Day 99 as
             // upper bound takes in every date number of March.
             f.Hiduke = f.KubunA = f.KubunC = 1;
             f.from.date = 20240401;
             f.to.date = 20250399;
             f.sort = 3;
         },
         QStringLiteral("WHERE [日付] >= ? AND [日付] <= ? AND ([SiwakeKubun] = 0 OR [SiwakeKubun] >= 2) "
                        "ORDER BY [日付] ASC,[SiwakeKubun] ASC,[Code] ASC,[AutoNo] ASC"),
         {20240401, 20250399}},
        {"credit account and sticky note",
         [](SiwakeFilter &f) {
             // Index 1 is the credit side and so reads [KanjouCode2]. The sticky-note value 4
             // turns into the fixed condition [Fusen]=0, with no parameter of its own.
             f.side[1].Kanjou = 1;
             f.from.side[1].kanjouCode = 511;
             f.to.side[1].kanjouCode = 511;
             f.Fusen = 1;
             f.from.fusen = 4;
             f.sort = 10;
         },
         QStringLiteral("WHERE [KanjouCode2]=? AND [Fusen]=0 ORDER BY [AutoNo] ASC"), {511.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SiwakeFilter f;
        c.set(f);
        const SiwakeClause clause = BuildSiwakeClause(f);
        EXPECT_EQ(c.text, clause.text);
        EXPECT_EQ(c.params, clause.params);
    }
    // The bounds reach the engine as parameters.
    lines({{20240510, 0, 111, 511, 500}, {20240610, 0, 111, 131, 200}});
    SiwakeFilter f;
    f.side[1].Kanjou = 1;
    // Only the second line has 131 as its credit account, so exactly one of the two may come back.
    f.from.side[1].kanjouCode = f.to.side[1].kanjouCode = 131;
    CData store;
    ASSERT_TRUE(store.BuildFilter(f));
    int count = 0;
    // BuildFilter already stands on the first match, so the loop tests for the end before it steps
    // on.
    for (; !store.AtEnd(); store.NextLine())
        ++count;
    EXPECT_EQ(1, count);
}

TEST_F(ZandakaSyuukeiTest, PastYearColumnsWithAndWithoutDepartments)
{
    pastYearTable();
    past(4, 111, 0, 0, 100, 50, 0, 5);
    past(4, 111, 0, 0, 10, 0, 0, 0);    // same key: adds up
    past(4, 111, 3, 0, 999, 999, 1, 0); // department row: ignored without departments
    past(3, 111, 0, 0, 7777, 0, 0, 0);  // another term

    CZandakaSyuukei agg;
    agg.BuildBumonList(nullptr);
    CZandakaSyuukeiParam p = yearEnd();
    // Three terms: block 1 is the term before the current one, here 4, and block 2 is term 3.
    agg.Run(3, p, false);
    const SyuukeiKamokuRow *cash = row(*agg.m_nodes[0], 111);
    ASSERT_EQ(3u, cash->blocks.size());
    // The two rows with the same key add up: opening 100 + 10 = 110, movement 50 + 5 = 55, closing
    // 165. Had the department row counted too, the opening would be 1109.
    EXPECT_EQ(110, cash->blocks[1][kOpening]);
    EXPECT_EQ(55, cash->blocks[1][kDebit]); // May and the closing adjustments
    EXPECT_EQ(165, cash->blocks[1][kClosing]);
    EXPECT_EQ(7777, cash->blocks[2][kClosing]);

    // With departments the term is converted once: account rows get their
    // department copies (TopFlag 1), a second load adds nothing.
    AppData().m_companyInfo.departments = 1;
    // This local hides the fixture's past() for the rest of the test, so further past-year rows
    // have to be inserted above it.
    CKanendoData past;
    past.m_term = 3;
    // 1 reports that rows were converted and 0 that there was nothing left to do. The one row of
    // term 3 and its copy make the 2 counted below.
    EXPECT_EQ(1, past.ConvertTopFlag());
    EXPECT_EQ(0, past.ConvertTopFlag());
    EXPECT_EQ(2, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [過年度データ] WHERE [年度]=3"))
                     .toInt());
}

TEST_F(ZandakaSyuukeiTest, ConversionUnderAFailureChangesNothing)
{
    pastYearTable();
    past(4, 111, 0, 0, 100, 0, 0, 0);
    past(4, 131, 0, 0, 50, 0, 0, 0);
    past(4, 111, 0, 2, 10, 0, 0, 0); // a sub-account row
    // The second copy appended fails: the first one must not stay.
    g_pDaoDatabase->Execute(QStringLiteral("CREATE TABLE trip (n INTEGER)"));
    // The counter starts at 0 and the trigger is made after the three rows are in, so only inserts
    // by the conversion count: the first passes with n = 1, the second is refused at n = 2.
    g_pDaoDatabase->Execute(QStringLiteral("INSERT INTO trip VALUES (0)"));
    g_pDaoDatabase->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [過年度データ] BEGIN "
                                           "UPDATE trip SET n = n + 1; "
                                           "SELECT RAISE(ABORT, 'disk full') WHERE (SELECT n FROM trip) >= 2; END"));
    AppData().m_companyInfo.departments = 1;
    CKanendoData data;
    data.m_term = 4;
    // The abort undoes only the refused insert. That the first copy is gone as well shows that the
    // whole conversion is rolled back as one unit.
    EXPECT_EQ(-1, data.ConvertTopFlag());
    EXPECT_EQ(1, boxes.count());
    EXPECT_EQ(3, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [過年度データ]")).toInt());
    EXPECT_EQ(0, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [過年度データ] WHERE [TopFlag]=1")).toInt());
    // Nothing half-done stops the next load from converting.
    g_pDaoDatabase->Execute(QStringLiteral("DROP TRIGGER refuse"));
    // The same object tries again with its term unchanged, so the failure must leave no mark in
    // memory either.
    EXPECT_EQ(1, data.ConvertTopFlag());
    EXPECT_EQ(5, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [過年度データ]")).toInt());
    // Two rows were added but three are flagged, so the conversion also sets the flag on a row
    // that was already there.
    EXPECT_EQ(3, g_pDaoDatabase->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [過年度データ] WHERE [TopFlag]=1")).toInt());
}

namespace {

// Every field of a journal line, for comparing two reads of it.
QVariantList lineFields(const SiwakeLine &l)
{
    // The order matters to callers that pick single fields by index: 18 values of the line itself,
    // with the date at 2 and the note at 14, then 14 values for each side, debit first.
    QVariantList v{l.autoNo, l.hedAutoNo, l.date,     l.code,    l.dataFlg, l.kubun,    l.bumonCode,
                   l.siwakeKubun, l.goukei1, l.goukei2, l.bikouCode, l.bikou, l.fusen, l.toCode,
                   l.fusenData, l.zeiCheck, l.update, l.inputFlag};
    for (const SiwakeSide &s : l.side)
        v << s.bumonCode << s.kanjouCode << s.kanjouName << s.hojoCode << s.hojoName << s.zeiKubun << s.jigyou
          << s.kingaku << s.zei << s.bumonFlag << s.subFlag << s.zeiFlag << s.kasiKari << s.keigen;
    return v;
}

// The lines of the fiscal year to its end, as the aggregation asks for them.
SiwakeFilter yearToItsEnd()
{
    SiwakeFilter f;
    f.Hiduke = 1;
    // Dates are whole numbers of the form yyyymmdd, so an upper bound on day 99 also catches a
    // stored date whose day is too large for its month.
    f.from.date = 20240401;
    f.to.date = 20250399;
    f.sort = 3;
    return f;
}

// Reads all lines matching the filter in one of the two read modes. The fields are copied out
// before each step, since the store shows its current line through one buffer. A filter that
// cannot be built gives an empty list.
std::vector<QVariantList> readAll(const SiwakeFilter &filter, bool forwardOnly)
{
    CData store;
    store.m_showErrors = 0;
    store.m_forwardOnly = forwardOnly;
    std::vector<QVariantList> out;
    if (!store.BuildFilter(filter))
        return out;
    for (; !store.AtEnd(); store.NextLine())
        out.push_back(lineFields(store.m_lineBuffer));
    return out;
}

} // namespace

// The aggregation reads the journal in one forward pass; it must see every
// line exactly as the full store does, Nulls, texts and mended dates included.
TEST_F(ZandakaSyuukeiTest, OneForwardPassReadsWhatTheStoreReads)
{
    // Longer than the 98 characters a read keeps, so that the cut is visible in the result.
    const QString longNote = QString(120, QChar(u'付'));
    struct Full {
        QVariant date, kubun, bumon1, debit, hojo1, hojoName1, zeiKubun1, amount, zei1, zeiFlag1, keigen1;
        QVariant bumon2, credit, hojoName2, bikou, fusenData;
    };
    const std::vector<Full> rows{
        {20240510, 0, 2, 111, 3, QStringLiteral("現金補助"), 1053, 1000.5, 80, 1, 1, -1, 511, QString(),
         QStringLiteral("摘要"), longNote},
        {20240599, 0, 0, 131, 0, QVariant(), 0, 300, 0, 0, 0, 0, 511, QVariant(), QVariant(), QVariant()}, // day 99
        {20250331, 1, 0, 712, 0, QVariant(), 0, 40, 0, 0, 0, 0, 111, QStringLiteral("貸方補助"), QVariant(),
         QVariant()},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, // all Null
        {20250401, 0, 0, 111, 0, QVariant(), 0, 9, 0, 0, 0, 0, 511, QVariant(), QVariant(), QVariant()}, // after
    };
    // One amount is bound to both sides. The row of Nulls binds Null even for the date, so no date
    // range can match it.
    for (const Full &r : rows)
        g_pDaoDatabase->Execute(
            QStringLiteral("INSERT INTO [Data] ([日付],[SiwakeKubun],[BumonCode1],[KanjouCode1],[HojoCode1],"
                           "[HojoName1],[ZeiKubun1],[Kingaku1],[Zei1],[ZeiFlag1],[Keigen1],[BumonCode2],"
                           "[KanjouCode2],[HojoName2],[Kingaku2],[Bikou],[FusenData]) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {r.date, r.kubun, r.bumon1, r.debit, r.hojo1, r.hojoName1, r.zeiKubun1, r.amount, r.zei1, r.zeiFlag1,
             r.keigen1, r.bumon2, r.credit, r.hojoName2, r.amount, r.bikou, r.fusenData});
    struct Case {
        const char *what;
        std::function<void(SiwakeFilter &)> set;
        size_t lines;
    };
    // The year takes three of the five rows: the Null date compares as unknown in SQL, and April
    // 1st, 2025 lies past the upper bound.
    const std::vector<Case> cases{
        {"the year to its end, as the aggregation asks", [](SiwakeFilter &f) { f = yearToItsEnd(); }, 3},
        {"every line", [](SiwakeFilter &) {}, 5},
        {"no line", [](SiwakeFilter &f) { f.Code = 1; f.from.code = f.to.code = 77; }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SiwakeFilter f;
        c.set(f);
        const std::vector<QVariantList> full = readAll(f, false);
        const std::vector<QVariantList> once = readAll(f, true);
        ASSERT_EQ(c.lines, full.size());
        // Has to be fatal, since the loop below indexes both lists by the length of the first.
        ASSERT_EQ(full.size(), once.size());
        for (size_t i = 0; i < full.size(); ++i)
            EXPECT_EQ(full[i], once[i]) << "line " << i;
    }
    // Spot checks of what both read: the mended date, the cut note, signed codes.
    const std::vector<QVariantList> year = readAll(yearToItsEnd(), true);
    ASSERT_EQ(3u, year.size());
    EXPECT_EQ(20240510, year[0][2].toInt());
    EXPECT_EQ(98, year[0][14].toString().size()); // FusenData kept to 98 characters
    EXPECT_EQ(20240531, year[1][2].toInt());      // day 99: the month's last day
    // 18 line fields and 14 debit fields come before the credit side, whose first field is its
    // department; the -1 must survive unclipped.
    EXPECT_EQ(-1, year[0][18 + 14].toInt());      // credit side's department
}

// The trial balance of the check against sums worked straight from the
// journal table: every account's closing over a spread of lines.
TEST_F(ZandakaSyuukeiTest, TrialBalanceMatchesTheJournalSums)
{
    const int accounts[] = {111, 131, 161, 211, 511, 712};
    std::vector<Line> spread;
    for (int i = 0; i < 240; ++i) {
        // Months of the year in turn, every 13th line a closing entry.
        const int m = i % 12;
        // The first nine months fall in 2024 and the last three in 2025: i = 0 gives 20240401 and
        // i = 9 gives 20250108. Days run from 1 to 28 and so exist in every month.
        const int date = i % 13 == 12 ? 20250331 : (m < 9 ? 2024 : 2025) * 10000 + ((m + 3) % 12 + 1) * 100 + 1 + (i * 7) % 28;
        // Debit and credit can never be the same account, since the indexes differ by 4i + 1,
        // which is odd and so no multiple of 6. The quarters in the amounts are exact in binary,
        // so summing order causes no rounding.
        spread.push_back({date, i % 13 == 12 ? 1 : 0, accounts[i % 6], accounts[(i * 5 + 1) % 6],
                          100.0 * (i + 1) + 0.25 * (i % 4)});
    }
    spread.push_back({20240331, 0, 111, 511, 5}); // before the year
    spread.push_back({20250401, 0, 111, 511, 7}); // after it
    {
        // One transaction around all 242 inserts, committed before the balance is computed.
        DaoTransaction trans(*g_pDaoDatabase);
        lines(spread);
        trans.commit();
    }

    const std::map<int, double> trial = kakunin::TrialBalanceClosings(true);
    for (int code : accounts) {
        SCOPED_TRACE(code);
        const KamokuRecord *k = AppData().kanjouMas().FindKamoku(code);
        ASSERT_NE(nullptr, k);
        // TOTAL gives 0.0 where no row matches, while SUM would give Null. The range matches the
        // one the aggregation asks for, so the two lines outside the year drop out here too.
        const double debit = g_pDaoDatabase
                                 ->QueryValue(QStringLiteral("SELECT TOTAL([Kingaku1]) FROM [Data] WHERE [KanjouCode1]=? "
                                                             "AND [日付] BETWEEN 20240401 AND 20250399"),
                                              {code})
                                 .toDouble();
        const double credit = g_pDaoDatabase
                                  ->QueryValue(QStringLiteral("SELECT TOTAL([Kingaku2]) FROM [Data] WHERE [KanjouCode2]=? "
                                                              "AND [日付] BETWEEN 20240401 AND 20250399"),
                                               {code})
                                  .toDouble();
        // Side 0 grows with debits, any other side with credits; the stored opening, 1000 for 111
        // and 211, is added to either.
        const double expected = k->opening + (k->side == 0 ? debit - credit : credit - debit);
        // Checked before at(), which would throw for an account absent from the result.
        ASSERT_EQ(1u, trial.count(code));
        EXPECT_DOUBLE_EQ(expected, trial.at(code));
    }
}
