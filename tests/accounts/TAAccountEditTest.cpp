// SPDX-License-Identifier: GPL-3.0-or-later
// The account items editor's rules without a window: refusals of a typed
// code, proposed codes, group paths, and what accepted changes do.
#include <gtest/gtest.h>

#include "accounts/TAAccountEdit.h"
#include "accounts/TATreeNode.h"
#include "support/TestSupport.h"

#include "EditorTestMaster.h"

namespace {

// Calls the editor's rule functions directly, without CTAEditor or message boxes. The checks and
// proposals read a master, while the apply functions take a tree node, change the records behind
// it and log the change in TAPendingChanges. Tests that need a master build their own, so edits do
// not leak between them. The tree nodes hand out records owned by that master, so it is declared
// before the tree and outlives it.
TEST(TAAccountEdit, CodeRefusals)
{
    EditorTestMaster fx;
    // serial is the message number for TAEditMessage, with 0 for an accepted code. Empty text and
    // zero are told apart (2 and 25), and "000" counts as zero because of its value.
    struct Case {
        const char *name;
        const char *text;
        int serial;
    } const cases[] = {
        {"empty", "", 2},
        {"another account's code", "103", 3},
        {"an account of a group the tree does not show", "201", 3},
        {"the 当期製品製造原価 code", "999", 4},
        {"zero", "0", 25},
        {"zeros", "000", 25},
        {"free code", "104", 0},
        {"four digits on a three-digit chart", "1500", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckAccountCode(fx.master, QString::fromUtf8(c.text), 999), c.serial);
    }
    EXPECT_EQ(TAEditMessage(3), QStringLiteral("コードが重複しています\n(10220-3)"));
    EXPECT_EQ(TAEditMessage(11), QStringLiteral("科目コードに空きがないため作成できません\n(10220-11)"));
}

TEST(TAAccountEdit, ProposedCodes)
{
    EditorTestMaster fx;
    // Only 101 and 103 in the group, nothing else in 100-999.
    fx.master.m_kamokuList.clear();
    fx.addAccount(101, "建物", P({1, 2, 1}));
    fx.addAccount(103, "車両", P({1, 2, 1}));
    CTATreeNode root;
    root.Build(&fx.master, nullptr, nullptr);
    // The tree leaves out 流動資産, so child 0 of 資産 is 固定資産, and child 0 of that is 有形固定資産.
    CTATreeNode *tangible = root.GetChild(0)->GetChild(0)->GetChild(0);
    const KanjouKubunNode *group = tangible->Group();
    CTATreeNode *a101 = tangible->GetChild(0);
    CTATreeNode *a103 = tangible->GetChild(1);
    CTATreeNode *total = tangible->GetChild(2);
    ASSERT_EQ(a103->AccountCode(), 103);
    ASSERT_EQ(total->m_nKind, TANODE_TOTAL);

    // With an anchor the free code below it is taken: 103 gives 102 and 101 gives 100. The group's
    // 101 and 103 leave 102 as the gap.
    EXPECT_EQ(ProposeAccountCode(fx.master, group, a103, false), 102);
    EXPECT_EQ(ProposeAccountCode(fx.master, group, nullptr, false), 102);
    EXPECT_EQ(ProposeAccountCode(fx.master, group, a101, false), 100);
    EXPECT_EQ(ProposeAccountCode(fx.master, group, total, false), 102) << "a total line counts as no anchor";

    // A group without accounts looks at the group in front of it.
    const KanjouKubunNode *intangible = root.GetChild(0)->GetChild(0)->GetChild(1)->Group();
    EXPECT_EQ(ProposeAccountCode(fx.master, intangible, nullptr, false), 102);
    // Four-digit charts: the three-digit base is outside the range.
    EXPECT_EQ(ProposeAccountCode(fx.master, group, nullptr, true), 0);

    // Every code taken: no proposal.
    fx.master.m_kamokuList.clear();
    // Fills the three-digit range with 900 accounts; 0 then means no code can be proposed.
    for (int c = 100; c <= 999; ++c)
        fx.addAccount(c, "x", P({1, 2, 1}));
    EXPECT_EQ(ProposeAccountCode(fx.master, group, nullptr, false), 0);
}

TEST(TAAccountEdit, ChildGroupPath)
{
    KanjouKubunNode g;
    g.path = P({1, 2, 1});
    std::array<int, 10> path{};
    // The child number goes into the first unused level, so {1,2,1} with number 2 becomes
    // {1,2,1,2}.
    ASSERT_TRUE(ChildGroupPath(g, 2, &path));
    EXPECT_EQ(path, P({1, 2, 1, 2}));
    g.path = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1};
    EXPECT_FALSE(ChildGroupPath(g, 1, &path)) << "ten levels used take no sub-group";
}

TEST(TAAccountEdit, ChainsAndSwapsResolveToOriginalAndFinal)
{
    // Edits are listed in the order they were typed, and resolved pairs run from the original code
    // to the final one. In the swap, 200 stands for the original 101 when it moves on to 102, so
    // 200 itself does not appear. Order matters in the last case: 105 is freed before 101 takes
    // it, so two separate changes remain, whereas the reverse order would chain 101 to 106.
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> edits;
        std::vector<std::pair<int, int>> resolved;
    } const cases[] = {
        {"chain", {{101, 105}, {105, 107}}, {{101, 107}}},
        {"swap through a free code", {{101, 200}, {102, 101}, {200, 102}}, {{101, 102}, {102, 101}}},
        {"back to where it was", {{101, 105}, {105, 101}}, {}},
        {"a freed code taken by another account", {{105, 106}, {101, 105}}, {{101, 105}, {105, 106}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAPendingChanges pending;
        for (const auto &[from, to] : c.edits)
            pending.RecordCode(from, to);
        EXPECT_EQ(pending.ResolvedCodes(), c.resolved);
        EXPECT_EQ(pending.HasCodeChanges(), !c.resolved.empty());
    }
    TAPendingChanges pending;
    // The name is logged under 101, the code valid at that moment, and has to be found under 105
    // after the later code change. Its quote must come through unaltered.
    pending.RecordName(101, QStringLiteral("建物'改"));
    pending.RecordCode(101, 105);
    EXPECT_EQ(pending.ResolvedNames(), (std::map<int, QString>{{105, QStringLiteral("建物'改")}}))
        << "names follow their account to its final code";
}

TEST(TAAccountEdit, CodeChangeMovesEverythingThatNamesTheAccount)
{
    EditorTestMaster fx;
    CTATreeNode root;
    root.Build(&fx.master, &fx.cashFlow, &fx.breakEven);
    CTATreeNode *building = root.GetChild(0)->GetChild(0)->GetChild(0)->GetChild(0);
    ASSERT_EQ(building->AccountCode(), 101);
    TAPendingChanges pending;
    ApplyAccountCodeChange(building, QStringLiteral("105"), &pending);

    EXPECT_EQ(building->Account()->codeText, QStringLiteral("105"));
    EXPECT_EQ(pending.ResolvedCodes(), (std::vector<std::pair<int, int>>{{101, 105}}));
    // 6619136 becomes 6881280: the upper half is replaced and the lower half, the sub-account, is
    // kept.
    EXPECT_EQ(fx.child->m_Accounts[0], std::vector<int>{105 << 16});
    EXPECT_EQ(fx.indirect->m_Accounts[5], std::vector<int>{105 << 16}) << "the indirect method's last slots too";
    EXPECT_EQ(fx.parent->m_Accounts[1], std::vector<int>{(105 << 16) + 1}) << "packed sub-account references";
    EXPECT_EQ(fx.parent->m_Accounts[0], std::vector<int>{105 << 16}) << "also an item whose slot another item won";
    // The arguments are account, sub-account, department, while addHojo takes the department
    // second. This is the record added as (101, 0, 1).
    ASSERT_NE(fx.master.FindHojoKamoku(105, 1, 0), nullptr);
    EXPECT_EQ(fx.master.FindHojoKamoku(105, 1, 0)->name, QStringLiteral("本社"));
    EXPECT_NE(fx.master.FindHojoKamoku(105, 1, 2), nullptr);
    // The map key contains the account code, so the entries have to move to new keys; changing
    // accountCode alone would leave them under 101.
    EXPECT_EQ(fx.master.FindHojoKamoku(101, 1, 0), nullptr);
    EXPECT_EQ(building->GetChild(0)->Hojo()->accountCode, 105);

    CTATreeNode *opening = root.GetChild(0)->GetChild(1)->GetChild(0);
    ASSERT_EQ(opening->AccountCode(), 301);
    ASSERT_EQ(opening->m_pBreakEvenItem, fx.breakEven.FindByCode(301));
    ApplyAccountCodeChange(opening, QStringLiteral("302"), &pending);
    // Comparing pointers shows that the existing item was renumbered, not replaced by a new one.
    EXPECT_EQ(fx.breakEven.FindByCode(302), opening->m_pBreakEvenItem) << "the break-even item follows";
}

TEST(TAAccountEdit, NameChangeFillsAnEmptySearchKey)
{
    EditorTestMaster fx;
    CTATreeNode root;
    root.Build(&fx.master, &fx.cashFlow, nullptr);
    CTATreeNode *tangible = root.GetChild(0)->GetChild(0)->GetChild(0);
    CTATreeNode *building = tangible->GetChild(0);
    // Child 3, because the 当期製品製造原価 line stands between 102 and 103.
    CTATreeNode *vehicle = tangible->GetChild(3);
    ASSERT_EQ(vehicle->AccountCode(), 103);
    TAPendingChanges pending;

    // The result is the search key that was filled in, or an empty string when the account already
    // had one.
    EXPECT_EQ(ApplyAccountNameChange(building, QStringLiteral("本社ビル"), QStringLiteral("HONSYABIRU"), &pending),
              QString());
    EXPECT_EQ(building->Account()->searchKey, QStringLiteral("TATEMONO")) << "a key already there stays";
    // The reading is cut to eight half-width characters. The mark after ﾊ is a character of its
    // own and falls outside the cut.
    EXPECT_EQ(ApplyAccountNameChange(vehicle, QStringLiteral("車両運搬具"), QStringLiteral("ｼｬﾘｮｳｳﾝﾊﾟﾝｸﾞ"), &pending),
              QStringLiteral("ｼｬﾘｮｳｳﾝﾊ"));
    EXPECT_EQ(pending.ResolvedNames().at(103), QStringLiteral("車両運搬具"));
    EXPECT_EQ(pending.ResolvedNames().at(101), QStringLiteral("本社ビル"));
}

} // namespace
