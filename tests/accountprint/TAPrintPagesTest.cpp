// SPDX-License-Identifier: GPL-3.0-or-later
// Pages of the account list drawn on a recording surface: the list page
// with its title, headings, rows, bands and empty framed rows; the tree
// page with the company, its connectors and indents; the job's pages.
#include <gtest/gtest.h>

#include <QPainter>

#include "AccountPrintTestSupport.h"
#include "accountscreens/TAPrint.h"
#include "ledger/KanjouMas.h"
#include "printing/PrintDCEX.h"
#include "printing/RecordingSurface.h"

namespace {

// A page drawn by the routine on a fresh recording surface.
struct RecordedPage {
    CRecordingSurface surface;
    CPrintDCEX dc;

    template <class Draw>
    RecordedPage(const Draw &draw)
    {
        dc.SetClock(FixedClock);
        dc.SetPaper(9, 1);
        QPainter painter(&surface);
        dc.PrepareDC(&painter, true);
        draw(painter, dc);
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &t : surface.texts())
            out << t.text;
        return out;
    }
    const CRecordingSurface::Text *text(const QString &s) const
    {
        for (const auto &t : surface.texts())
            if (t.text == s)
                return &t;
        return nullptr;
    }
    // Framed rectangles of a row slot (fills of the page and bands are
    // rectangles too: the page's is excluded by its height).
    int framesAt(int top, int height) const
    {
        int n = 0;
        for (const auto &s : surface.shapes())
            if (!s.isLine && int(s.rect.top()) == top && int(s.rect.height()) == height)
                ++n;
        return n;
    }
    QList<QLineF> linesWithin(int top, int bottom) const
    {
        QList<QLineF> out;
        for (const auto &s : surface.shapes())
            if (s.isLine && std::min(s.line.y1(), s.line.y2()) >= top && std::max(s.line.y1(), s.line.y2()) <= bottom)
                out << s.line;
        return out;
    }
};

// The list page's column edges for a body of 1500 at x = 100 (see the
// layout: a table 1426 wide from x = 137, the truncated widths centred).
constexpr int kEdges[11] = {141, 233, 660, 816, 908, 1007, 1113, 1212, 1318, 1474, 1559};

TEST(TAPrintPages, ListPageOneHasTitleHeadingsRowsAndEmptyFrames)
{
    AccountPrintFixture f;
    f.options({{TAPRINT_LIST_HOJO, 1}});
    TAPrintRows rows;
    const QRect body = BodyWithRows(18);
    BuildListPrintRows(&rows, &f.root, body);
    RecordedPage page([&](QPainter &p, CPrintDCEX &dc) { DrawListPage(rows, 0, p, dc, body); });

    const QStringList texts = page.texts();
    ASSERT_EQ(texts.size(), 1 + 10 + 6 * 10);
    // Slot 1: the title across the table; slot 3: the headings, two rows tall.
    EXPECT_EQ(texts[0], QStringLiteral("勘定科目"));
    EXPECT_EQ(page.surface.texts()[0].rect, QRect(137, 300, 1426, 50));
    EXPECT_EQ(page.surface.texts()[0].height, 25);
    EXPECT_EQ(texts.mid(1, 10).join(u','), QStringLiteral("ｺｰﾄﾞ,勘定科目,ｻｰﾁｷｰ,貸借,消借,借方税率,消貸,貸方税率,事業区分,補助"));
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(page.surface.texts()[size_t(1 + c)].rect, QRect(kEdges[c], 400, kEdges[c + 1] - kEdges[c], 100));
    EXPECT_EQ(page.framesAt(400, 100), 10);
    EXPECT_EQ(page.framesAt(300, 50), 0) << "the title is not framed";

    // Slot 5 on: an account row prints the display part of its cells.
    EXPECT_EQ(texts.mid(11, 10).join(u','), QStringLiteral("101,建物,TATEMONO,貸方,01,軽減,12,標準,第３種,○"));
    const auto &code = page.surface.texts()[11];
    EXPECT_EQ(code.rect, QRect(141, 500, 92 - 12, 50)) << "right-aligned, a quarter row from the edge";
    EXPECT_EQ(code.flags, unsigned(DT_RIGHT | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(page.surface.texts()[12].rect, QRect(233 + 12, 500, 427 - 12, 50));
    EXPECT_EQ(page.surface.texts()[14].flags, unsigned(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    // A sub-account row: 補, its code in four characters and its name,
    // nothing under 貸借.
    EXPECT_EQ(texts.mid(21, 10).join(u','), QStringLiteral("補,   1 本社,HONSYA,,00,標準,00,標準,なし,"));
    EXPECT_EQ(texts.mid(51, 2).join(u','), QStringLiteral("103,車両"));
    EXPECT_EQ(texts.mid(61, 2).join(u','), QStringLiteral("301,開業費"));
    for (int s = 5; s < 18; ++s)
        EXPECT_EQ(page.framesAt(250 + 50 * s, 50), 10) << "slot " << s;
}

TEST(TAPrintPages, LaterListPagesAndGroupBands)
{
    AccountPrintFixture f;
    f.options({{TAPRINT_LIST_HOJO, 1}});
    TAPrintRows rows;
    const QRect body = BodyWithRows(6);
    BuildListPrintRows(&rows, &f.root, body);
    ASSERT_EQ(rows.pageCount, 2);
    // Page 2 starts with print rows in slots 0-4 and has no title or headings.
    RecordedPage second([&](QPainter &p, CPrintDCEX &dc) { DrawListPage(rows, 1, p, dc, body); });
    EXPECT_EQ(second.texts().size(), 5 * 10);
    EXPECT_EQ(second.texts()[0], QStringLiteral("補"));
    EXPECT_EQ(second.text(QStringLiteral("勘定科目")), nullptr);
    EXPECT_EQ(second.surface.texts()[0].rect.top(), 250);
    EXPECT_EQ(second.framesAt(250 + 5 * 50, 50), 10) << "an empty framed row after the last";

    // With a page per group the group's grey band opens the rows.
    f.options({{TAPRINT_LIST_BREAKS, 1}});
    BuildListPrintRows(&rows, f.node(QStringLiteral("繰延資産")), BodyWithRows(9));
    RecordedPage banded([&](QPainter &p, CPrintDCEX &dc) { DrawListPage(rows, 0, p, dc, BodyWithRows(9)); });
    const auto *band = banded.text(QStringLiteral("●繰延資産"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->rect, QRect(kEdges[0] + 12, 500, kEdges[10] - kEdges[0] - 12, 50));
    EXPECT_EQ(banded.framesAt(500, 50), 2) << "the grey fill and the frame of the whole row";
    EXPECT_EQ(banded.text(QStringLiteral("勘定科目"))->rect.top(), 300);
}

TEST(TAPrintPages, TreePageConnectorsAndIndents)
{
    AccountPrintFixture f;
    // 車両, the last account of its group, gets its sub-account.
    f.root.Destroy();
    f.fx.master.FindKamoku(103)->subFlag = 0;
    f.root.Build(&f.fx.master, &f.fx.cashFlow, &f.fx.breakEven);
    f.options({{TAPRINT_TREE_ACCOUNTS, 1}, {TAPRINT_TREE_HOJO, 1}});
    TAPrintRows rows;
    const QRect rect(100, 200, 1800, 2000);
    BuildTreePrintRows(&rows, &f.root, rect);
    RecordedPage page([&](QPainter &p, CPrintDCEX &dc) { DrawTreePage(rows, 0, p, dc, rect); });
    const auto slotTop = [](int s) { return 200 + 60 * s; };

    // Slot 1 the company, slot 2 the title, slot 4 the first node.
    const QStringList texts = page.texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("テスト商事"));
    EXPECT_EQ(page.surface.texts()[0].rect, QRect(160, slotTop(1), 1740, 60));
    EXPECT_EQ(page.surface.texts()[1].rect, QRect(100, slotTop(2), 1800, 60));
    EXPECT_EQ(page.surface.texts()[1].flags, unsigned(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(texts[2], QStringLiteral("科目"));
    EXPECT_EQ(page.surface.texts()[2].rect, QRect(160, slotTop(4), 1740, 60));
    EXPECT_EQ(page.surface.texts()[2].height, 48);
    EXPECT_TRUE(page.linesWithin(slotTop(4), slotTop(5)).isEmpty()) << "the root has no connector";

    // 車両 (depth 4, slot 12): └ at x = 370, the lines of 有形固定資産,
    // 固定資産 and 資産 through the slot.
    const auto *vehicle = page.text(QStringLiteral(" 103 車両"));
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->rect, QRect(400, slotTop(12), 1500, 60));
    const int top = slotTop(12);
    const QList<QLineF> expected{QLineF(370, top + 30, 400, top + 30), QLineF(370, top + 30, 370, top),
                                 QLineF(310, top, 310, top + 60), QLineF(250, top, 250, top + 60),
                                 QLineF(190, top, 190, top + 60)};
    EXPECT_EQ(page.linesWithin(top, top + 60), expected);
    // 建物 goes on down; its sub-account 本社 too, under 建物's line.
    EXPECT_TRUE(page.linesWithin(slotTop(8), slotTop(9)).contains(QLineF(370, slotTop(8) + 30, 370, slotTop(9))));
    EXPECT_TRUE(page.linesWithin(slotTop(9), slotTop(10)).contains(QLineF(370, slotTop(9), 370, slotTop(10))));
    // 営業車 under 車両: no line in 車両's column.
    ASSERT_NE(page.text(QStringLiteral("営業車")), nullptr);
    const int sub = slotTop(13);
    for (const QLineF &l : page.linesWithin(sub, sub + 60))
        EXPECT_NE(l.x1(), 370) << "line at " << l.x1();

    // Started at a leaf group: indented by its depth in the whole tree.
    BuildTreePrintRows(&rows, f.node(QStringLiteral("有形固定資産")), rect);
    RecordedPage leaf([&](QPainter &p, CPrintDCEX &dc) { DrawTreePage(rows, 0, p, dc, rect); });
    EXPECT_EQ(leaf.text(QStringLiteral("有形固定資産"))->rect.left(), 100 + 4 * 60);
}

TEST(TAPrintPages, AJobPrintsPageByPageWithHeaderAndFooter)
{
    AccountPrintFixture f;
    TAPrintRows rows;
    BuildListPrintRows(&rows, &f.root, BodyWithRows(5));
    ASSERT_EQ(rows.pageCount, 2);
    CRecordingSurface surface;
    CPrintDCEX dc;
    dc.SetClock(FixedClock);
    dc.SetPaper(9, 1);
    QPainter painter(&surface);
    QList<int> textsPerPage;
    AccountPrintJob job;
    job.pageCount = rows.pageCount;
    job.rows = &rows;
    job.painter = &painter;
    job.dc = &dc;
    job.newPage = [&] {
        textsPerPage << int(surface.texts().size());
        surface.clear();
    };
    EXPECT_FALSE(PrintAccountPage(&job));
    EXPECT_TRUE(PrintAccountPage(&job));
    textsPerPage << int(surface.texts().size());
    EXPECT_EQ(job.printed, 2);
    ASSERT_EQ(textsPerPage.size(), 2) << "a new sheet before the second page only";
    // The header (company) and footer (date) of the settings close the page.
    const auto &last = surface.texts().back();
    EXPECT_TRUE(last.text.startsWith(QStringLiteral("令和"))) << last.text.toStdString();
    EXPECT_EQ(surface.texts()[surface.texts().size() - 2].text, QStringLiteral("0 テスト商事"));

    // A job of no pages prints one.
    TAPrintRows none;
    job.rows = &none;
    job.pageCount = 0;
    job.printed = 0;
    EXPECT_TRUE(PrintAccountPage(&job));
    EXPECT_EQ(job.printed, 1);
}

} // namespace
