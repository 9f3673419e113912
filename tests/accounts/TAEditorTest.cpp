// SPDX-License-Identifier: GPL-3.0-or-later
// The account items editor's operations without a window: sub-account
// rows, new groups and accounts, group edits, deletes, usable flags and
// cell commits on a small master; past-year checks, キャンセル and 登録
// on a company file.
#include <gtest/gtest.h>

#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"

#include "accounts/TAEditor.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

#include "AccountsTestSupport.h"
#include "EditorTestMaster.h"

namespace {

// The account node of a code in the tree below root; null when none.
CTATreeNode *AccountNode(CTATreeNode *root, int code)
{
    // Searches the tree and not the master, so after a delete it tells whether the node is gone,
    // separately from FindKamoku.
    std::vector<CTATreeNode *> nodes;
    root->Collect(&nodes, kTANodeAccounts, true, -1);
    for (CTATreeNode *n : nodes)
        if (n->AccountCode() == code)
            return n;
    return nullptr;
}

// An editor over the fixture's master with the fixture's cash-flow items
// and break-even list.
struct EditorFixture {
    // Declared before editor, whose initializer takes the address of this master; members are also
    // destroyed in reverse, so the editor goes first.
    EditorTestMaster fx;
    CTAEditor editor{&fx.master};
    EditorFixture()
    {
        // The editor has its own cash-flow and break-even lists, so the fixture's contents are
        // swapped in before BuildTree links nodes to them. Afterwards tests must read them through
        // the editor, as the lists in fx hold what the editor had.
        std::swap(editor.CashFlow().m_Items, fx.cashFlow.m_Items);
        std::swap(editor.BreakEven().m_items, fx.breakEven.m_items);
        editor.BuildTree();
    }
    // Compares all ten levels and looks at leaf groups only, so a group that has received a
    // sub-group is no longer found here.
    CTATreeNode *leaf(const std::array<int, 10> &path)
    {
        std::vector<CTATreeNode *> nodes;
        editor.Root()->Collect(&nodes, TANODE_LEAFGROUP, true, -1);
        for (CTATreeNode *n : nodes)
            if (n->Group() && n->Group()->path == path)
                return n;
        return nullptr;
    }
    CTATreeNode *account(int code) { return AccountNode(editor.Root(), code); }
};

QString Shown(const ScriptedMessageBoxes &boxes, int i = 0)
{
    // An index past the shown boxes gives an empty text, so a missing message fails the comparison
    // instead of reading out of range.
    return i < boxes.count() ? boxes.shown()[i].text : QString();
}

} // namespace

TEST(TAEditor, SubAccountRowsOfBothSides)
{
    EditorFixture f;
    KamokuRecord *opening = f.fx.master.FindKamoku(301);
    // addAccount leaves subFlag at -1. Like 101, account 301 gets 0 together with its sub-account,
    // and the tree built by the fixture is then rebuilt to pick up both.
    opening->subFlag = 0;
    HojoKamokuRecord *h = f.fx.addHojo(301, 0, 3, "創立費", "SOURITU");
    h->debitTaxClass = 7;
    h->creditTaxClass = 12;
    h->flags = {0, 1}; // credit standard, debit reduced
    h->small = 2;
    f.editor.BuildTree();

    // list and the position in cells address GetCell. Cell 0 differs between the lists, and in the
    // indirect method also by account kind: 120 for profit-and-loss, 121 for balance-sheet. In the
    // last case the item shows in cell 4 because parent holds (101 << 16) + 1 in slot 1; its slot
    // 0 names the account itself, which leaves cell 3 of the sub-account empty.
    struct Case {
        const char *what;
        int account;
        int list;
        std::vector<const char *> cells; // from cell 0
    };
    const Case cases[] = {
        {"basic settings, profit-and-loss account", 301, 5,
         {"100", "3", "創立費", "SOURITU", "$7$07", "軽減", "$12$12", "標準", "$2$第２種"}},
        {"direct method", 301, 6, {"110", "3", "創立費", "", ""}},
        {"indirect method, profit-and-loss account", 301, 7, {"120", "3", "創立費", "", "", "", "", "", ""}},
        {"break-even", 301, 8, {"130", "3", "創立費", "", "", ""}},
        {"indirect method, balance-sheet account", 101, 7, {"121", "1", "本社", "", ""}},
        {"direct method with an item", 101, 6, {"110", "1", "本社", "", "$10$  10 営業"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CTATreeNode *account = f.account(c.account);
        ASSERT_NE(account, nullptr);
        ASSERT_GT(account->ChildCount(), 0);
        TAListRow row;
        // Cell 9 lies behind the nine cells filled for list 5, so it shows that old text is
        // cleared when a row is filled again.
        row.SetCell(5, 9, QStringLiteral("stale"));
        // Child 0 of 101 is 本社, number 1, although 工場, number 2, was added first.
        FillHojoRowTexts(&row, account, account->GetChild(0));
        EXPECT_EQ(row.m_pNode, account->GetChild(0));
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(row.GetCell(c.list, int(i)), QString::fromUtf8(c.cells[i])) << "cell " << i;
        EXPECT_EQ(row.GetCell(5, 9), QString());
        EXPECT_EQ(row.GetCell(1, 0), QString()); // the account lists stay untouched
    }
}

TEST(TAEditor, NewGroupUnderALeafGroupWithoutAccounts)
{
    EditorFixture f;
    ScriptedMessageBoxes boxes;
    CTATreeNode *intangible = f.leaf(GroupPath({1, 2, 2}));
    ASSERT_NE(intangible, nullptr);
    f.editor.FillRows(intangible);
    ASSERT_EQ(f.editor.Rows().size(), 2u); // header and total line

    // The check returns a message number, or 0 when a group may be added. The root gives 6 and a
    // leaf group that already holds accounts gives 7.
    EXPECT_EQ(f.editor.CheckNewGroup(f.editor.Root()), 6);
    EXPECT_EQ(f.editor.CheckNewGroup(f.leaf(GroupPath({1, 2, 1}))), 7);
    ASSERT_EQ(f.editor.CheckNewGroup(intangible), 0);

    TAGroupValues v;
    v.name = QStringLiteral("ソフト");
    v.totalName = QStringLiteral("ソフト計");
    v.side = 1;
    v.showTotal = 0;
    v.netDisplay = 1;
    CTATreeNode *added = f.editor.AddGroup(intangible, v);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(boxes.count(), 0);
    // Counted with the total line, which then goes: the new level is 2.
    EXPECT_EQ(added->Group()->path, GroupPath({1, 2, 2, 2}));
    // The former leaf loses its leaf kind, and its total line is replaced by the new group as its
    // one child.
    EXPECT_EQ(intangible->m_nKind, 0);
    ASSERT_EQ(intangible->ChildCount(), 1);
    EXPECT_EQ(added->m_nKind, TANODE_LEAFGROUP);
    ASSERT_EQ(added->ChildCount(), 1);
    EXPECT_EQ(added->GetChild(0)->m_nKind, TANODE_TOTAL);
    const KanjouKubunNode *g = added->Group();
    EXPECT_EQ(g->name, QStringLiteral("ソフト"));
    EXPECT_EQ(g->totalName, QStringLiteral("ソフト計"));
    EXPECT_EQ(g->side, 1);
    // showTotal and netDisplay from the values land in the second and third places; the first is
    // the statement class, 0 here.
    EXPECT_EQ((std::array<int, 3>{0, 0, 1}), g->small);
    // The group must be added to the master's own tree as well, not just to the editor's nodes.
    EXPECT_EQ(g->parent->children.back().get(), g);
    EXPECT_TRUE(f.editor.IsChanged());
    // The rows of the former leaf group were rebuilt: the new group's header and total.
    ASSERT_EQ(f.editor.Rows().size(), 2u);
    EXPECT_EQ(f.editor.Rows()[0]->m_pNode, added);
    // A group that took a sub-group is edited no more in this run.
    EXPECT_EQ(CTAEditor::CheckEditGroup(intangible), 23);
    EXPECT_EQ(CTAEditor::CheckEditGroup(f.editor.Root()), 23);
    // A missing node gets its own number, 22, apart from the 23 for groups that may not be edited.
    EXPECT_EQ(CTAEditor::CheckEditGroup(nullptr), 22);
    EXPECT_EQ(CTAEditor::CheckEditGroup(added), 0);
}

TEST(TAEditor, NewGroupRefusedWhenAllLevelsAreUsed)
{
    EditorFixture f;
    CTATreeNode *intangible = f.leaf(GroupPath({1, 2, 2}));
    // Found by path first, then changed: with ten levels in use there is no zero left for a child
    // number. A later leaf() call with the old path would fail.
    intangible->Group()->path = {1, 2, 2, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(f.editor.CheckNewGroup(intangible), 6);
    ScriptedMessageBoxes boxes;
    // AddGroup makes the check itself and shows the message, so a caller that skipped
    // CheckNewGroup still leaves the group and the changed flag as they were.
    EXPECT_EQ(f.editor.AddGroup(intangible, TAGroupValues()), nullptr);
    EXPECT_EQ(Shown(boxes), TAEditMessage(6));
    EXPECT_EQ(intangible->m_nKind, TANODE_LEAFGROUP);
    EXPECT_FALSE(f.editor.IsChanged());
}

TEST(TAEditor, NewAccounts)
{
    EditorFixture f;
    ScriptedMessageBoxes boxes;
    // Refusals: the root without a row, a group holding groups.
    EXPECT_EQ(f.editor.AddAccount(f.editor.Root(), nullptr, false), nullptr);
    CTATreeNode *assets = f.editor.Root()->GetChild(0);
    ASSERT_EQ(assets->m_nKind, TANODE_GROUP);
    EXPECT_EQ(f.editor.AddAccount(assets, nullptr, false), nullptr);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(Shown(boxes, 0), TAEditMessage(9));
    EXPECT_EQ(Shown(boxes, 1), TAEditMessage(10));
    EXPECT_FALSE(f.editor.IsChanged());

    // A profit-and-loss account in the deferred assets (a debit group).
    CTATreeNode *deferred = f.leaf(GroupPath({1, 3}));
    // Rows are filled before the account is added, so the count below shows one row put into an
    // existing list.
    f.editor.FillRows(f.editor.Root());
    const size_t rowsBefore = f.editor.Rows().size();
    CTATreeNode *added = f.editor.AddAccount(deferred, nullptr, false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_nKind, TANODE_PL_ACCOUNT);
    const KamokuRecord *k = added->Account();
    // Without an anchor the group's 301 leads up to 302; the anchored call further down goes below
    // its anchor instead.
    EXPECT_EQ(k->codeText, QStringLiteral("302"));
    EXPECT_EQ(k->path, GroupPath({1, 3}));
    EXPECT_EQ(k->activeFlag, 1);
    EXPECT_EQ(k->subFlag, -1);
    EXPECT_EQ(f.fx.master.FindKamoku(302), k);
    ASSERT_NE(added->m_pBreakEvenItem, nullptr);
    // The group's side decides the class of the new break-even item: 2 here on the debit side, 1
    // once side is set to 1 below.
    EXPECT_EQ(added->m_pBreakEvenItem->Kubun, 2);
    EXPECT_EQ(deferred->GetChild(1), added); // after 301, before the total line
    EXPECT_EQ(deferred->GetChild(2)->m_nKind, TANODE_TOTAL);
    EXPECT_EQ(f.editor.Rows().size(), rowsBefore + 1);
    // RowOfNode has to find the new account's row; a negative index would mean it has none.
    EXPECT_GE(f.editor.RowOfNode(added), 0);
    EXPECT_TRUE(f.editor.IsChanged());

    // A credit-side group gives class 1; a balance-sheet account none.
    deferred->Group()->side = 1;
    CTATreeNode *credit = f.editor.AddAccount(deferred, added, false);
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->Account()->codeText, QStringLiteral("300")); // below the anchor 302 first
    EXPECT_EQ(credit->m_pBreakEvenItem->Kubun, 1);
    CTATreeNode *tangible = f.leaf(GroupPath({1, 2, 1}));
    CTATreeNode *bs = f.editor.AddAccount(tangible, nullptr, false);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(bs->m_nKind, TANODE_BS_ACCOUNT);
    EXPECT_EQ(bs->m_pBreakEvenItem, nullptr);
    // The list is searched too, since a null pointer on the node alone would not show that no item
    // was created.
    EXPECT_EQ(f.editor.BreakEven().FindByCode(bs->AccountCode()), nullptr);
}

TEST(TAEditor, NewAccountWithEveryCodeTaken)
{
    EditorFixture f;
    // Codes already present are skipped to avoid duplicates. The fillers go into 流動負債, a group the
    // tree does not show, so this also proves that codes are looked for across the whole master
    // and not just in the tree.
    for (int code = 100; code <= 999; ++code)
        if (!f.fx.master.FindKamoku(code))
            f.fx.addAccount(code, "埋め", GroupPath({2, 1}));
    const size_t accounts = f.fx.master.m_kamokuList.size();
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(f.editor.AddAccount(f.leaf(GroupPath({1, 3})), nullptr, false), nullptr);
    EXPECT_EQ(Shown(boxes), TAEditMessage(11));
    // The count shows that the refusal leaves no half-made account behind.
    EXPECT_EQ(f.fx.master.m_kamokuList.size(), accounts);
}

TEST(TAEditor, GroupEditRecomputesTheTotalOnlyForASideChange)
{
    EditorFixture f;
    CTATreeNode *tangible = f.leaf(GroupPath({1, 2, 1}));
    KanjouKubunNode *g = tangible->Group();
    f.fx.master.FindKamoku(101)->amounts[0][2] = 500; // a credit account: subtracts on a debit group
    f.fx.master.FindKamoku(103)->amounts[0][2] = 2000;
    // 42 is a marker that no recalculation can give: 2000 and 500 combine to 1500 or 2500,
    // whatever the signs. It survives exactly as long as the total is not computed again.
    g->total = 42;
    f.editor.FillRows(tangible);

    // Starting from the group's present values keeps side as it is, so the first edit changes just
    // the names and the total's display.
    TAGroupValues v = CTAEditor::GroupValues(*g);
    v.name = QStringLiteral("有形資産");
    v.totalName = QStringLiteral("有形資産計");
    v.showTotal = 0;
    f.editor.ApplyGroupEdit(tangible, v, 0);
    EXPECT_EQ(g->total, 42);
    EXPECT_EQ(g->name, QStringLiteral("有形資産"));
    EXPECT_EQ(f.editor.Rows().front()->GetCell(1, 2), QStringLiteral("有形資産"));
    // The total line stays in the list when its total is hidden and carries a suffix after the
    // name.
    EXPECT_EQ(f.editor.Rows().back()->GetCell(1, 2), QStringLiteral("有形資産計  -非表示"));
    EXPECT_TRUE(f.editor.IsChanged());

    v.side = 1;
    f.editor.ApplyGroupEdit(tangible, v, 0);
    EXPECT_EQ(g->side, 1);
    EXPECT_NE(g->total, 42);
}

TEST(TAEditor, DeletesWithTheirRefusals)
{
    EditorFixture f;
    f.editor.FillRows(f.editor.Root());
    {
        // No answers are scripted, because these refusals only show a message. The order of the
        // calls matters, as the texts are compared as one list further down.
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(f.editor.DeleteGroup(f.editor.Root()));
        EXPECT_FALSE(f.editor.DeleteGroup(nullptr));
        EXPECT_FALSE(f.editor.DeleteAccount(nullptr));
        // The group holds just 301, so child 1 is its total line.
        EXPECT_FALSE(f.editor.DeleteAccount(f.leaf(GroupPath({1, 3}))->GetChild(1))); // total line
        // One account in use blocks its own deletion (18) and that of the group around it (15).
        f.fx.master.FindKamoku(103)->inUse = 1;
        EXPECT_FALSE(f.editor.DeleteAccount(f.account(103)));
        EXPECT_FALSE(f.editor.DeleteGroup(f.leaf(GroupPath({1, 2, 1}))));
        QStringList texts;
        for (const auto &s : boxes.shown())
            texts << s.text;
        EXPECT_EQ(texts, (QStringList{TAEditMessage(13), TAEditMessage(12), TAEditMessage(16), TAEditMessage(17),
                                      TAEditMessage(18), TAEditMessage(15)}));
        EXPECT_FALSE(f.editor.IsChanged());
    }
    {
        // Answering No must leave the account in the master, and the question names the account to
        // be deleted.
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_FALSE(f.editor.DeleteAccount(f.account(101)));
        EXPECT_EQ(Shown(boxes), QStringLiteral("'建物' を削除してもよろしいですか？"));
        EXPECT_NE(f.fx.master.FindKamoku(101), nullptr);
    }
    // Yes: the account, its node, its rows and its cash-flow references go.
    ScriptedMessageBoxes boxes({IDYES, IDYES});
    const size_t rows = f.editor.Rows().size();
    ASSERT_TRUE(f.editor.DeleteAccount(f.account(101)));
    EXPECT_EQ(f.fx.master.FindKamoku(101), nullptr);
    EXPECT_EQ(f.account(101), nullptr);
    // One row goes, although 101 has sub-accounts: they have no rows of their own in this list.
    EXPECT_EQ(f.editor.Rows().size(), rows - 1);
    for (const auto &method : f.editor.CashFlow().m_Items) {
        std::vector<CCfItem *> items;
        FlattenCashFlowItems(&items, method);
        // The items are flattened first so that nested ones such as 11 are searched too. Shifting
        // by 16 leaves the account code, which covers entries for the account as well as for its
        // sub-accounts.
        for (const CCfItem *item : items)
            for (const auto &list : item->m_Accounts)
                for (int e : list)
                    EXPECT_NE(e >> 16, 101);
    }
    EXPECT_TRUE(f.editor.IsChanged());
    // A group whose accounts are not in use goes with them.
    f.fx.master.FindKamoku(103)->inUse = 0;
    CTATreeNode *deferred = f.leaf(GroupPath({1, 3}));
    ASSERT_TRUE(f.editor.DeleteGroup(deferred));
    EXPECT_EQ(f.leaf(GroupPath({1, 3})), nullptr);
    EXPECT_EQ(f.fx.master.FindKamoku(301), nullptr);
    // List 1, cell 1 holds the code text, so no row of the deleted group's account may remain.
    for (const auto &row : f.editor.Rows())
        EXPECT_NE(row->GetCell(1, 1), QStringLiteral("301"));
}

TEST(TAEditor, UsableFlagWithABalance)
{
    EditorFixture f;
    CTATreeNode *node = f.account(103);
    KamokuRecord *k = node->Account();
    k->amounts[0][2] = 1000;
    ScriptedMessageBoxes boxes;
    // A balance in the current year refuses the change outright, with an error box and no
    // question.
    EXPECT_FALSE(f.editor.SetUsable(node, 0));
    EXPECT_EQ(Shown(boxes), TAEditMessage(1));
    // The icon is one part of the combined flags, so it is masked out before comparing.
    EXPECT_EQ(boxes.shown()[0].flags & MB_ICONERROR, unsigned(MB_ICONERROR));
    EXPECT_EQ(k->activeFlag, 1);
    // False means that nothing was changed, not that something failed; the same answer comes for a
    // node that is no account.
    EXPECT_FALSE(f.editor.SetUsable(node, 1)); // already usable: nothing
    k->amounts[0][2] = 0;
    EXPECT_TRUE(f.editor.SetUsable(node, 0));
    EXPECT_EQ(k->activeFlag, 0);
    EXPECT_TRUE(f.editor.IsChanged());
    EXPECT_FALSE(f.editor.SetUsable(f.leaf(GroupPath({1, 3})), 0));
}

TEST(TAEditor, CellCommits)
{
    EditorFixture f;
    CTATreeNode *node = f.account(103);
    f.editor.FillRows(f.leaf(GroupPath({1, 2, 1})));
    // The index is taken once and used to the end: a new code rewrites the row in place, so 150
    // stays where 103 was.
    const int row = f.editor.RowOfNode(node);
    ScriptedMessageBoxes boxes;
    // Unchanged text and rows that are no account change nothing.
    EXPECT_EQ(f.editor.CommitCell(node, CTAEditor::FieldCode, QStringLiteral("103"), QStringLiteral("103")), 0);
    EXPECT_EQ(f.editor.CommitCell(f.leaf(GroupPath({1, 3})), CTAEditor::FieldName, {}, QStringLiteral("x")), 1);
    EXPECT_FALSE(f.editor.IsChanged());
    // A refused code shows its message and keeps everything.
    EXPECT_EQ(f.editor.CommitCell(node, CTAEditor::FieldCode, QStringLiteral("103"), QStringLiteral("101")), 1);
    // The last argument is the 当期製品製造原価 code, which is refused even though no account has it.
    EXPECT_EQ(f.editor.CommitCell(node, CTAEditor::FieldCode, QStringLiteral("103"), QStringLiteral("999"), {}, 999),
              1);
    EXPECT_EQ(Shown(boxes, 0), TAEditMessage(3));
    EXPECT_EQ(Shown(boxes, 1), TAEditMessage(4));
    EXPECT_EQ(node->Account()->codeText, QStringLiteral("103"));
    EXPECT_FALSE(f.editor.IsChanged());

    EXPECT_EQ(f.editor.CommitCell(node, CTAEditor::FieldCode, QStringLiteral("103"), QStringLiteral("150")), 0);
    EXPECT_EQ(f.editor.Rows()[size_t(row)]->GetCell(1, 1), QStringLiteral("150"));
    EXPECT_EQ(f.editor.Pending().ResolvedCodes(), (std::vector<std::pair<int, int>>{{103, 150}}));
    EXPECT_TRUE(f.editor.IsChanged());

    // A name fills an empty key from the reading, in the company's style.
    struct Case {
        const char *what;
        bool kana;
        const char *reading;
        const char *key;
    };
    // Both styles start from the same reading and stop after eight characters, romaji in small
    // letters: syaryouu.
    const Case cases[] = {
        {"romaji", false, "ｼｬﾘｮｳｳﾝﾊﾟﾝｸﾞ", "syaryouu"},
        {"kana", true, "ｼｬﾘｮｳｳﾝﾊﾟﾝｸﾞ", "ｼｬﾘｮｳｳﾝﾊ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A key is filled only when empty, so it is cleared before each round. The name is set
        // back at the end of the round so that the next commit is a change again.
        node->Account()->searchKey.clear();
        EXPECT_EQ(f.editor.CommitCell(node, CTAEditor::FieldName, QStringLiteral("車両"),
                                      QStringLiteral("車両運搬具"), QString::fromUtf8(c.reading), 0, c.kana),
                  0);
        EXPECT_EQ(node->Account()->name, QStringLiteral("車両運搬具"));
        EXPECT_EQ(node->Account()->searchKey, QString::fromUtf8(c.key));
        EXPECT_EQ(f.editor.Rows()[size_t(row)]->GetCell(1, 3), QString::fromUtf8(c.key));
        node->Account()->name = QStringLiteral("車両");
    }
    // A key already there stays; the key cell takes what is typed.
    EXPECT_EQ(f.editor.CommitCell(node, CTAEditor::FieldName, QStringLiteral("車両"), QStringLiteral("車"),
                                  QStringLiteral("ｸﾙﾏ")),
              0);
    EXPECT_EQ(node->Account()->searchKey, QStringLiteral("ｼｬﾘｮｳｳﾝﾊ"));
    EXPECT_EQ(f.editor.CommitCell(node, CTAEditor::FieldKey, QStringLiteral("ｼｬﾘｮｳｳﾝﾊ"), QStringLiteral("KURUMA")),
              0);
    EXPECT_EQ(node->Account()->searchKey, QStringLiteral("KURUMA"));
    // The names were typed after the code change and are found under 150; the last one typed
    // counts.
    EXPECT_EQ(f.editor.Pending().ResolvedNames().at(150), QStringLiteral("車"));
}

namespace {

// A company file with accounts 160 and 170, a journal line on 160 and
// past-year tables; the master loaded and the editor built over it.
class TAEditorCompanyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session and the database object are global, so leftovers of an earlier test are
        // dropped before this file is opened.
        ResetSession();
        base = MakeCompanyFile(dir.path(), QStringLiteral("ed"));
        file = base + QStringLiteral(".ma1");
        AppData().m_strDataPath = base;
        g_pDaoDatabase->Open(file, false, false, CompanyConnectString());
        DaoDatabase &db = *g_pDaoDatabase;
        // The groups are stored parent first, with a count of direct children: 資産 has 2, 流動資産 with
        // none and 固定資産 with 1, which takes the row after it, 有形固定資産.
        db.ExecuteRaw(QStringLiteral("INSERT INTO [勘定区分] ([勘定名],[子数],[貸借],[合計],[合計名],[V1],[V2],[V3]) "
                                     "VALUES ('資産',2,0,0,'資産計',0,1,0),('流動資産',0,0,0,'流動計',0,1,0),"
                                     "('固定資産',1,0,0,'固定計',0,1,0),('有形固定資産',0,0,0,'有形計',0,1,0)"));
        for (int code : {160, 170})
            AddAccount(db, code, QStringLiteral("科目%1").arg(code));
        // The journal line makes 160 count as used, while 170 stays free to delete.
        db.ExecuteRaw(QStringLiteral("INSERT INTO [Data] ([AutoNo],[KanjouCode1],[KanjouName1],[KanjouCode2],"
                                     "[KanjouName2]) VALUES (1,160,'科目160',111,'現金')"));
        MakePastYearTables(db);
        // Gives 170 an amount of 5000 in a past year. The table must exist first, hence the call
        // above.
        db.ExecuteRaw(QStringLiteral("INSERT INTO [過年度データ2] VALUES (170,0,0,5000,0,0,0,0,0,0,0,0,0,0)"));
        // Loaded after the inserts, as the master and the editor's tree are built from what the
        // file holds by now.
        AppData().kanjouMas().Load();
        editor = std::make_unique<CTAEditor>(&AppData().kanjouMas());
        editor->BuildTree();
        // DeleteAccount refuses accounts in use, so the codes named by the journal are gathered
        // before a test runs.
        editor->RefreshUsedCodes();
    }
    void TearDown() override
    {
        // The editor works on the session's master through a pointer, so it goes before the master
        // is cleared.
        editor.reset();
        AppData().kanjouMas().Clear();
        ResetSession();
    }
    CTATreeNode *account(int code) { return AccountNode(editor->Root(), code); }

    TestDir dir;
    QString base;
    QString file;
    std::unique_ptr<CTAEditor> editor;
};

} // namespace

TEST_F(TAEditorCompanyTest, PastYearAmountsAskInBothDirections)
{
    CTATreeNode *node = account(170);
    ASSERT_NE(node, nullptr);
    {
        // Past-year amounts lead to a question, unlike a current balance, which is refused. No
        // leaves the flag at 1.
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_FALSE(editor->SetUsable(node, 0));
        EXPECT_EQ(Shown(boxes), TAEditMessage(24));
        EXPECT_EQ(node->Account()->activeFlag, 1);
    }
    ScriptedMessageBoxes boxes({IDYES, IDYES});
    // Turning the account off and on again asks each time, which uses both answers.
    EXPECT_TRUE(editor->SetUsable(node, 0));
    EXPECT_TRUE(editor->SetUsable(node, 1));
    EXPECT_EQ(boxes.count(), 2);
    // Without past-year amounts nothing is asked.
    EXPECT_TRUE(editor->SetUsable(account(160), 0));
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(TAEditorCompanyTest, CancelBringsDeletionsBack)
{
    // 160 has a journal line: in use.
    {
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(editor->DeleteAccount(account(160)));
        EXPECT_EQ(Shown(boxes), TAEditMessage(18));
    }
    // The deletion asks first, as box 0, so the messages of CanClose and Reload are boxes 1 and 2.
    ScriptedMessageBoxes boxes({IDYES, IDYES});
    ASSERT_TRUE(editor->DeleteAccount(account(170)));
    EXPECT_EQ(AppData().kanjouMas().FindKamoku(170), nullptr);
    EXPECT_FALSE(editor->CanClose());
    EXPECT_EQ(Shown(boxes, 1), TAEditMessage(19));
    // With changes pending, Reload shows its message; the tree and master are brought back by
    // Cancel below.
    editor->Reload();
    EXPECT_EQ(Shown(boxes, 2), TAEditMessage(21));

    // Cancel has to restore the master record and the tree alike. The node is looked up afresh,
    // because the former one went with the deletion.
    editor->Cancel();
    EXPECT_FALSE(editor->IsChanged());
    EXPECT_NE(AppData().kanjouMas().FindKamoku(170), nullptr);
    ASSERT_NE(account(170), nullptr);
    // With no change left, closing is allowed again.
    EXPECT_TRUE(editor->CanClose());

}
