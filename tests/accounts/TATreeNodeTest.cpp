// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's tree built from a small master: which groups become nodes,
// the order inside a leaf group, sub-accounts, cash-flow links; and the
// list rows built from it.
#include <gtest/gtest.h>

#include "accounts/CfData.h"
#include "accounts/TAListRows.h"
#include "accounts/TATreeNode.h"
#include "ledger/KanjouMas.h"
#include "support/TestSupport.h"

#include "EditorTestMaster.h"

namespace {

// Builds the account tree over a small master and checks its nodes, their links to cash-flow items
// and the display rows derived from them. A test that needs the tree makes its own
// EditorTestMaster first and builds from it, so edits to nodes or records do not reach another
// test. Nodes point at master records they do not own. Describe flattens a tree in pre-order to
// depth:kind:text lines, so one list comparison covers structure, order and naming together.
QStringList Describe(CTATreeNode &root)
{
    std::vector<CTATreeNode *> nodes;
    // The node kinds are single bits, 1 to 128 in the expected list, so the mask 0xFF lets them
    // all through; a narrower mask such as kTANodeAccounts picks out some.
    root.Collect(&nodes, 0xFF, true, -1);
    QStringList out;
    for (CTATreeNode *n : nodes)
        out << QStringLiteral("%1:%2:%3").arg(n->m_nDepth).arg(n->m_nKind).arg(n->GetText());
    return out;
}

TEST(TATreeNode, BuildsOnlyTheEditedGroupsInCodeOrder)
{
    EditorTestMaster fx;
    CTATreeNode root;
    root.Build(&fx.master, &fx.cashFlow, &fx.breakEven);
    // Depth counts from the root at 0. Inside 有形固定資産 the 当期製品製造原価 line stands between two
    // accounts, while the total comes last; 負債 gets a node although nothing below it does.
    const QStringList expected{
        "0:1:科目",
        "1:2:資産",
        "2:2:固定資産",
        "3:4:有形固定資産",
        "4:8:建物",
        "5:128:本社",
        "5:128:工場",
        "4:8:機械",
        "4:32:当期製品製造原価",
        "4:8:車両",
        "4:64:有形合計",
        "3:4:無形固定資産",
        "4:64:無形合計",
        "2:4:繰延資産",
        "3:16:開業費",
        "3:64:繰延合計",
        "1:2:負債",
    };
    EXPECT_EQ(Describe(root), expected);
    // The department copy of a sub-account takes the company-wide name.
    EXPECT_EQ(fx.master.FindHojoKamoku(101, 1, 2)->name, QStringLiteral("本社"));
    EXPECT_EQ(fx.master.FindHojoKamoku(101, 1, 2)->searchKey, QStringLiteral("HONSYA"));
    // Siblings are linked, the last one to nothing.
    CTATreeNode *tangible = root.GetChild(0)->GetChild(0)->GetChild(0);
    EXPECT_EQ(tangible->m_pNext, root.GetChild(0)->GetChild(0)->GetChild(1));
    EXPECT_EQ(root.GetChild(1)->m_pNext, nullptr);
    EXPECT_EQ(root.GetChild(5), nullptr);
    EXPECT_EQ(root.GetChild(-1), nullptr);
}

TEST(TATreeNode, LinksCashFlowItemsLaterItemWinning)
{
    EditorTestMaster fx;
    CTATreeNode root;
    root.Build(&fx.master, &fx.cashFlow, &fx.breakEven);
    std::vector<CTATreeNode *> accounts;
    root.Collect(&accounts, kTANodeAccounts, true, -1);
    // In pre-order these are 建物, 機械 and 車両 (kind 8), then 開業費 (kind 16), so accounts[2] further
    // down is 車両.
    ASSERT_EQ(accounts.size(), 4u);
    CTATreeNode *building = accounts[0];
    ASSERT_EQ(building->AccountCode(), 101);
    EXPECT_EQ(building->m_pCfItems[0][0], fx.child) << "the child comes later in pre-order";
    // The first index is the method, 0 direct and 1 indirect, and the second the slot. The rows
    // show slot n in column 4 + n: this item, [1][5], is the cell of list 3, column 9.
    EXPECT_EQ(building->m_pCfItems[1][5], fx.indirect);
    EXPECT_EQ(building->m_pCfItems[0][1], nullptr);
    CTATreeNode *head = building->GetChild(0);
    EXPECT_EQ(head->m_pCfItems[0][1], fx.parent) << "a packed sub-account links the sub-account";
    // 10000 × 65536 is no account reference.
    EXPECT_EQ(accounts[2]->m_pCfItems[0][2], nullptr);

    // Moving a reference: out of the old item's list, into the new one's.
    building->SetCashFlowItem(0, 0, fx.parent);
    EXPECT_EQ(fx.child->m_Accounts[0], std::vector<int>{});
    // An account is packed as code × 65536, so 101 << 16 is 6619136 with no sub-account in the low
    // half. The value stands twice because the parent already named 101 and the move appends
    // without dropping duplicates.
    EXPECT_EQ(fx.parent->m_Accounts[0], (std::vector<int>{101 << 16, 101 << 16}));
}

TEST(TATreeNode, SortAndTotalsAndDelete)
{
    EditorTestMaster fx;
    CTATreeNode root;
    root.Build(&fx.master, &fx.cashFlow, &fx.breakEven);
    CTATreeNode *tangible = root.GetChild(0)->GetChild(0)->GetChild(0);
    KamokuRecord extra;
    extra.codeText = QStringLiteral("100");
    // The last argument is the node to insert before: the new account takes index 4 and pushes the
    // total to 5.
    CTATreeNode *added = tangible->AddChild(TANODE_BS_ACCOUNT, &extra, tangible->GetChild(4));
    EXPECT_EQ(tangible->GetChild(4), added);
    // Code 100 was added behind the 当期製品製造原価 line yet ends up first, so this sort carries accounts
    // across that line, which moves from index 2 to 3. The row sort tested further down keeps to
    // its run instead.
    tangible->SortChildren();
    EXPECT_EQ(tangible->GetChild(0), added);
    EXPECT_EQ(tangible->GetChild(3)->m_nKind, TANODE_COGM);
    EXPECT_EQ(tangible->GetChild(5)->m_nKind, TANODE_TOTAL);

    CTATreeNode *intangible = root.GetChild(0)->GetChild(0)->GetChild(1);
    KamokuRecord a;
    a.codeText = QStringLiteral("150");
    intangible->AddChild(TANODE_BS_ACCOUNT, &a);
    // No insertion point was given for 150, so its place relative to the total is settled here.
    intangible->MoveTotalsBelowAccounts();
    EXPECT_EQ(intangible->GetChild(0)->m_nKind, TANODE_BS_ACCOUNT);
    EXPECT_EQ(intangible->GetChild(1)->m_nKind, TANODE_TOTAL);

    added->Delete();
    EXPECT_EQ(tangible->ChildCount(), 5);
    EXPECT_EQ(fx.master.m_kamokuList.size(), 6u) << "the tree never frees master records";
    EXPECT_EQ(tangible->SaveAll(), 0) << "only the root saves";
}

// One expected cell: row is an index into the built rows, list and column go to GetCell, and text
// is UTF-8.
struct RowCase {
    const char *name;
    int row;
    int list;
    int column;
    const char *text;
};

TEST(TAListRows, RowsOfTheWholeTree)
{
    EditorTestMaster fx;
    CTATreeNode root;
    root.Build(&fx.master, &fx.cashFlow, &fx.breakEven);
    TAListRows rows;
    BuildAccountRows(&rows, &root);
    QStringList codes;
    for (const auto &r : rows)
        codes << r->GetCell(1, 0);
    // A 21 opens a leaf group and a 23 closes it with its total; groups higher up get no row.
    // Hence 有形固定資産 fills rows 0 to 5, 無形固定資産 6 and 7, 繰延資産 8 to 10.
    EXPECT_EQ(codes.join(' '), QStringLiteral("21 25 25 22 25 23 21 23 21 26 23"));

    // The tens digit of a row code is the list number plus one: row 1 is 25 in list 1 and 35 in
    // list 2, row 9 is 26 and 56. Coded cells read $value$text.
    const RowCase cases[] = {
        {"group header mark", 0, 1, 1, "●"},
        {"group header name", 0, 1, 2, "有形固定資産"},
        {"account code", 1, 1, 1, "101"},
        {"search key", 1, 1, 3, "TATEMONO"},
        {"side as value and text", 1, 1, 4, "$1$貸方"},
        {"debit tax category two digits", 1, 1, 5, "$1$01"},
        {"reduced rate", 1, 1, 6, "軽減"},
        {"credit tax category", 1, 1, 7, "$12$12"},
        {"business kind", 1, 1, 9, "$3$第３種"},
        {"sub-account mark", 1, 1, 10, "○"},
        {"no sub-accounts", 4, 1, 10, "×"},
        {"direct method row code", 1, 2, 0, "35"},
        {"direct item", 1, 2, 4, "$11$  11 減価償却費"},
        {"empty direct slot", 1, 2, 5, ""},
        {"indirect item", 1, 3, 9, "$20$  20 間接"},
        {"empty indirect slot", 1, 3, 4, ""},
        {"break-even row code", 9, 4, 0, "56"},
        {"break-even class", 9, 4, 3, "費用"},
        {"fixed ratio", 9, 4, 4, "30"},
        {"variable ratio", 9, 4, 5, "70"},
        {"no break-even item", 1, 4, 3, ""},
        {"cogm line", 3, 1, 2, "当期製品製造原価"},
        {"shown total", 5, 1, 2, "有形合計"},
        {"hidden total", 10, 1, 2, "繰延合計  -非表示"},
        {"list 0 unused", 1, 0, 0, ""},
        {"out of range list", 1, 10, 0, ""},
        {"out of range column", 1, 1, 20, ""},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows[size_t(c.row)]->GetCell(c.list, c.column), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(CellDisplayText(rows[1]->GetCell(1, 5)), QStringLiteral("01"));

    // A refresh after an edit keeps the mark; only that node's rows change.
    rows[1]->m_nMark = 1;
    rows[1]->m_pNode->Account()->name = QStringLiteral("建物附属");
    // The row does not follow the record by itself; the changed name is fetched by this call.
    RefreshRowsOfNode(&rows, &root, rows[1]->m_pNode);
    EXPECT_EQ(rows[1]->GetCell(1, 2), QStringLiteral("建物附属"));
    EXPECT_EQ(rows[1]->m_nMark, 1);
    DeleteAllRows(&rows);
    EXPECT_TRUE(rows.empty());
}

TEST(TAListRows, CodeZeroSortsLastWithinItsRun)
{
    EditorTestMaster fx;
    CTATreeNode root;
    root.Build(&fx.master, &fx.cashFlow, &fx.breakEven);
    CTATreeNode *tangible = root.GetChild(0)->GetChild(0)->GetChild(0);
    // A plain numeric sort would put 0 before 102.
    tangible->GetChild(0)->Account()->codeText = QStringLiteral("0");
    TAListRows rows;
    BuildAccountRows(&rows, tangible);
    QStringList codes;
    for (const auto &r : rows)
        codes << r->GetCell(1, 1);
    // The run before the 当期製品製造原価 line is sorted on its own.
    EXPECT_EQ(codes.join(','), QStringLiteral("●,102,0,,103,"));
}

TEST(TAListRows, DisplayTextsOfCodedValues)
{
    EXPECT_EQ(BusinessKindText(6, true), QStringLiteral("第６種"));
    // The flag decides whether the sixth kind exists; 7 has no text even with it set.
    EXPECT_EQ(BusinessKindText(6, false), QString());
    EXPECT_EQ(BusinessKindText(7, true), QString());
    EXPECT_EQ(SideText(2), QString());
    EXPECT_EQ(RateText(-1), QString());
    EXPECT_EQ(BreakEvenClassText(2), QStringLiteral("費用"));
    EXPECT_EQ(SubAccountMarkText(5), QStringLiteral("●"));
    EXPECT_EQ(RowCodeTable(TANODE_PL_ACCOUNT, 4), 56);
    EXPECT_EQ(RowCodeTable(TANODE_HOJO, 1), 0);
}

} // namespace
