// SPDX-License-Identifier: GPL-3.0-or-later
// The print rows and page layout of the account list: list rows with the
// heading slots and the page breaks of CTAPrint_0003, tree rows by the
// options, rows per page from the body.
#include <gtest/gtest.h>

#include "AccountPrintTestSupport.h"
#include "accountscreens/TAPrint.h"
#include "printing/PrintDCEX.h"

namespace {

// Blank slots as "-", nodes by their text.
QString Describe(const TAPrintRows &rows)
{
    QStringList out;
    for (const CTATreeNode *n : rows.rows)
        out << (n ? n->GetText() : QStringLiteral("-"));
    return out.join(u' ');
}

TEST(TAPrintRows, ListRowsByOptions)
{
    struct Case {
        const char *name;
        int hojo, breaks;
        const char *start; // null: the root
        int perPage; // rows per page
        const char *rows;
        int pages;
    };
    const Case cases[] = {
        {"plain", 0, 0, nullptr, 18, "- - - - - 建物 機械 車両 開業費", 1},
        {"sub-accounts", 1, 0, nullptr, 18, "- - - - - 建物 本社 工場 機械 車両 開業費", 1},
        {"over two pages", 1, 0, nullptr, 6, "- - - - - 建物 本社 工場 機械 車両 開業費", 2},
        // The first group fills page 1 exactly and gets no blanks after it;
        // the others are filled up to the end of their page.
        {"a page per group", 0, 1, nullptr, 9,
         "- - - - - 有形固定資産 建物 機械 車両 - - - - - 無形固定資産 - - - - - - - - 繰延資産 開業費 - -", 3},
        {"one group, band first", 1, 1, "繰延資産", 9, "- - - - - 繰延資産 開業費 - -", 1},
        {"a group without accounts", 0, 0, "無形固定資産", 18, "- - - - -", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccountPrintFixture f;
        f.options({{TAPRINT_LIST_HOJO, c.hojo}, {TAPRINT_LIST_BREAKS, c.breaks}});
        TAPrintRows rows;
        CTATreeNode *start = c.start ? f.node(QString::fromUtf8(c.start)) : &f.root;
        ASSERT_NE(start, nullptr);
        BuildListPrintRows(&rows, start, BodyWithRows(c.perPage));
        EXPECT_EQ(Describe(rows), QString::fromUtf8(c.rows));
        EXPECT_EQ(rows.mode, 1);
        EXPECT_EQ(rows.rowHeight, 50);
        EXPECT_EQ(rows.rowsPerPage, c.perPage);
        EXPECT_EQ(rows.totalRows, int(rows.rows.size()));
        EXPECT_EQ(rows.pageCount, c.pages);
    }
}

TEST(TAPrintRows, TreeRowsByOptions)
{
    struct Case {
        int accounts, hojo;
        const char *start;
        const char *rows;
    };
    const Case cases[] = {
        {1, 1, nullptr, "科目 資産 固定資産 有形固定資産 建物 本社 工場 機械 車両 無形固定資産 繰延資産 開業費 負債"},
        {1, 0, nullptr, "科目 資産 固定資産 有形固定資産 建物 機械 車両 無形固定資産 繰延資産 開業費 負債"},
        {0, 0, nullptr, "科目 資産 固定資産 有形固定資産 無形固定資産 繰延資産 負債"},
        {0, 0, "負債", "負債"},
        {1, 1, "有形固定資産", "有形固定資産 建物 本社 工場 機械 車両"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        AccountPrintFixture f;
        f.options({{TAPRINT_TREE_ACCOUNTS, c.accounts}, {TAPRINT_TREE_HOJO, c.hojo}});
        TAPrintRows rows;
        BuildTreePrintRows(&rows, c.start ? f.node(QString::fromUtf8(c.start)) : &f.root, QRect(0, 0, 1800, 2000));
        EXPECT_EQ(Describe(rows), QString::fromUtf8(c.rows));
        EXPECT_EQ(rows.mode, 0);
        EXPECT_EQ(rows.rowHeight, 60);
        EXPECT_EQ(rows.rowsPerPage, 31); // 2000 / 60 = 33, less 2
        EXPECT_EQ(rows.totalRows, int(rows.rows.size()) + 4) << "four heading slots on page 1";
        EXPECT_EQ(rows.pageCount, 1);
    }
}

TEST(TAPrintRows, RowsPerPageFromTheBody)
{
    AccountPrintFixture f;
    TAPrintRows rows;
    // A quotient below 5 is kept, 0 becomes 1.
    BuildTreePrintRows(&rows, f.node(QStringLiteral("負債")), QRect(0, 0, 1800, 4 * 60 + 59));
    EXPECT_EQ(rows.rowsPerPage, 4);
    EXPECT_EQ(rows.pageCount, 2) << "four heading slots and the node";
    BuildTreePrintRows(&rows, f.node(QStringLiteral("負債")), QRect(0, 0, 1800, 59));
    EXPECT_EQ(rows.rowsPerPage, 1);
    EXPECT_EQ(rows.pageCount, 5);
    // The list's row height is a thirtieth of the body's width.
    BuildListPrintRows(&rows, &f.root, QRect(0, 0, 1799, 2000));
    EXPECT_EQ(rows.rowHeight, 59);
    EXPECT_EQ(rows.rowsPerPage, 2000 / 59 - 2);
    // The printout of an A4 page with the default settings.
    EXPECT_EQ(AccountPrintBody(CPrintDCEX()), QRect(QPoint(250, 300), QPoint(1850, 2670)));
}

TEST(TAPrintRows, OptionsKeepTheirKeys)
{
    AccountPrintFixture f;
    EXPECT_EQ(TAPrintOptionKey(TAPRINT_LIST_METHOD), QStringLiteral("CTAPrint_0006"));
    EXPECT_EQ(GetTAPrintOption(TAPRINT_TREE_MODE), 0) << "list printout when nothing is stored";
    // The two options without effect change nothing in the rows.
    TAPrintRows plain, other;
    BuildListPrintRows(&plain, &f.root, BodyWithRows(9));
    f.options({{TAPRINT_LIST_ONLY_SET, 1}, {TAPRINT_LIST_METHOD, 1}});
    BuildListPrintRows(&other, &f.root, BodyWithRows(9));
    EXPECT_EQ(Describe(other), Describe(plain));
    EXPECT_EQ(GetTAPrintOption(TAPRINT_LIST_ONLY_SET), 1);
}

} // namespace
