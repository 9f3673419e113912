// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CheckTreeCtrlEx.h"

#include <gtest/gtest.h>

#include "ControlsTestApp.h"

namespace
{

// Checks how a click on one item's image changes the images of its relatives. The image number is
// the state: 0 and 1 are a box off and on, 3 a box checked through its parent, 4 and 5 a radio off
// and on. The fixture builds a root with three children and one grandchild under the first, all at
// 0. Most steps call ClickImage directly; the last test sends real mouse clicks.
class CheckTreeFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tree is a member and so is built before SetUp runs; the application object must
        // already exist by then, and this call just finds it.
        ControlsTestApp();
        root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("資産")});
        for (int i = 0; i < 3; ++i)
            kids[i] = new QTreeWidgetItem(root, QStringList{QStringLiteral("子%1").arg(i)});
        grandchild = new QTreeWidgetItem(kids[0], QStringList{QStringLiteral("孫")});
        for (QTreeWidgetItem *item : {root, kids[0], kids[1], kids[2], grandchild})
            tree.SetImage(item, 0);
        tree.expandAll();
    }

    // The tree owns the items and deletes them with itself; the pointers below only refer to them.
    CCheckTreeCtrlEx tree;
    QTreeWidgetItem *root = nullptr;
    QTreeWidgetItem *kids[3] = {};
    QTreeWidgetItem *grandchild = nullptr;
};

} // namespace

TEST_F(CheckTreeFixture, CheckingSpreadsToSubItems)
{
    tree.m_mapExcluded.insert(kids[2]);
    tree.ClickImage(root);
    EXPECT_EQ(tree.GetImage(root), 1);
    EXPECT_EQ(tree.GetImage(kids[0]), 3);
    EXPECT_EQ(tree.GetImage(grandchild), 3);
    EXPECT_EQ(tree.GetImage(kids[2]), 0); // excluded
    EXPECT_TRUE(tree.IsChecked(kids[0]));
    // The second click clears the root and also takes the inherited 3 of its descendants back to
    // 0.
    tree.ClickImage(root);
    for (QTreeWidgetItem *item : {root, kids[0], kids[1], grandchild})
        EXPECT_EQ(tree.GetImage(item), 0);
}

TEST_F(CheckTreeFixture, PropagationToParents)
{
    tree.m_bPropagateToParents = true;
    tree.ClickImage(grandchild);
    // Ancestors checked from below get 1, unlike the 3 that spreads downwards.
    EXPECT_EQ(tree.GetImage(kids[0]), 1);
    EXPECT_EQ(tree.GetImage(root), 1);
    tree.ClickImage(grandchild); // the last checked child of each level
    EXPECT_EQ(tree.GetImage(kids[0]), 0);
    EXPECT_EQ(tree.GetImage(root), 0);
}

TEST_F(CheckTreeFixture, RadiosExcludeEachOther)
{
    tree.SetImage(kids[0], 4);
    // The middle radio starts on, so the click on the last one has something to switch off.
    tree.SetImage(kids[1], 5);
    tree.SetImage(kids[2], 4);
    tree.ClickImage(kids[2]);
    EXPECT_EQ(tree.GetImage(kids[0]), 4);
    EXPECT_EQ(tree.GetImage(kids[1]), 4);
    EXPECT_EQ(tree.GetImage(kids[2]), 5);
    tree.ClickImage(kids[2]); // already on: nothing
    EXPECT_EQ(tree.GetImage(kids[2]), 5);
    // A radio that is on counts only under a checked parent.
    EXPECT_FALSE(tree.IsChecked(kids[2]));
    tree.SetImage(root, 1);
    EXPECT_TRUE(tree.IsChecked(kids[2]));
    EXPECT_EQ(tree.InfoTip(kids[0]), QString());
}

TEST_F(CheckTreeFixture, OnlyAClickOnTheImageToggles)
{
    tree.resize(300, 200);
    ASSERT_TRUE(ShowActive(tree));
    const QRect label = tree.visualItemRect(kids[1]);
    // This point lies in the item's row but off its image, so the state must stay 0.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(label.right() - 5, label.center().y()));
    EXPECT_EQ(tree.GetImage(kids[1]), 0);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.ImageRect(kids[1]).center());
    EXPECT_EQ(tree.GetImage(kids[1]), 1);
}
