// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ExTreeComboBox.h"

#include <gtest/gtest.h>

#include <QTreeWidgetItem>

#include "ControlsTestApp.h"
#include "ledger/BumonMas.h"

namespace
{
// Reads the combo row by row, so the tests compare the order a user sees in the flat list. The
// tree behind it is checked separately.
QStringList rows(const CExTreeComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}
} // namespace

TEST(ExTreeComboBox, RowsFollowTheTreeInPreOrder)
{
    ControlsTestApp();
    // Here row is the index AddItem should return at that moment. A later add may push the same
    // entry further down.
    struct Add {
        const char *path;
        int row;
    };
    struct Case {
        const char *name;
        std::vector<Add> adds;
        QStringList rows;
        int depthOfLast;
    };
    // Depth counts from 1 at the top level. In the second case A/B/E comes last but lands at row
    // 2, right below B, and pushes C to 3 and D to 4; its depth is 3. With A/Q/R there is no Q, so
    // R goes under A at depth 2, after B.
    const Case cases[] = {
        {"children after their parent", {{"A", 0}, {"A/B", 1}, {"A/C", 2}, {"D", 3}}, {"A", "B", "C", "D"}, 1},
        {"grandchild between siblings",
         {{"A", 0}, {"A/B", 1}, {"A/C", 2}, {"D", 3}, {"A/B/E", 2}},
         {"A", "B", "E", "C", "D"},
         3},
        {"unknown parent goes to the top level", {{"A", 0}, {"X/Y", 1}}, {"A", "Y"}, 1},
        {"doubled and trailing slashes", {{"A", 0}, {"A//B/", 1}}, {"A", "B"}, 2},
        {"missing middle part: under the deepest match",
         {{"A", 0}, {"A/B", 1}, {"A/Q/R", 2}},
         {"A", "B", "R"},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CExTreeComboBox combo;
        // Holds the row of the final add. No insert follows it, so the index is still right when
        // the depth is asked for.
        int last = -1;
        for (const Add &a : c.adds) {
            last = combo.AddItem(QString::fromUtf8(a.path));
            EXPECT_EQ(last, a.row) << a.path;
        }
        EXPECT_EQ(rows(combo), c.rows);
        EXPECT_EQ(combo.DepthOfRow(last), c.depthOfLast);
        // Each combo row and its tree item must carry the same text; the index one past the end
        // gives null.
        for (int i = 0; i < combo.count(); ++i)
            EXPECT_EQ(combo.TreeItemOfRow(i)->text(0), combo.itemText(i));
        EXPECT_EQ(combo.TreeItemOfRow(combo.count()), nullptr);
    }
    CExTreeComboBox combo;
    QWidget host;
    // The combo becomes a child of host and takes the id, as decimal text, for its object name.
    EXPECT_TRUE(combo.Create(QRect(0, 0, 200, 24), &host, 1234));
    EXPECT_EQ(host.findChild<CExTreeComboBox *>(QStringLiteral("1234")), &combo);
    // The tree that holds the hierarchy (made when a row's item is asked
    // for) never shows.
    combo.AddItem(QStringLiteral("A"));
    ASSERT_NE(combo.TreeItemOfRow(0), nullptr);
    ASSERT_NE(combo.m_pTree, nullptr);
    EXPECT_FALSE(combo.m_pTree->isVisible());
    // Both objects live on the stack and host is destroyed first. As its child, combo would be
    // deleted by host and then destroyed again, so it is detached here.
    combo.setParent(nullptr);
}

TEST(ExTreeComboBox, DepartmentsByMode)
{
    ControlsTestApp();
    CBumonData head;
    head.code = 1;
    head.name = QStringLiteral("本社");
    auto sales = std::make_unique<CBumonData>();
    sales->code = 2;
    sales->name = QStringLiteral("営業部");
    // Taken before the move, which leaves sales null; the object itself stays at the same address.
    const CBumonData *salesPtr = sales.get();
    head.children.push_back(std::move(sales));
    CBumonData plant;
    plant.code = 13;
    plant.name = QStringLiteral("工場");
    const std::vector<CBumonData *> list{&head, &plant};

    struct Case {
        int mode;
        QStringList rows;
    };
    const QString common = QStringLiteral("本社(共通)　 ");
    // Codes are padded to three digits, so 13 shows as [013]. Mode 1 repeats a department that has
    // children as an extra row after them; mode 2 stops after the first department.
    const Case cases[] = {
        {0, {"全社", "[001]本社", "[002]営業部", "[013]工場"}},
        {1, {"全社", "[001]本社", "[002]営業部", common, "[013]工場"}},
        {2, {"全社", "[001]本社"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        CExTreeComboBox combo;
        combo.AddItem(QStringLiteral("全社"));
        FillBumonCombo(list, QStringLiteral("全社"), &combo, c.mode);
        EXPECT_EQ(rows(combo), c.rows);
        // The row data is the address of the caller's own object, so the departments must outlive
        // the combo's use of them.
        EXPECT_EQ(combo.itemData(1).value<void *>(), &head);
        if (c.mode != 2) {
            EXPECT_EQ(combo.itemData(2).value<void *>(), salesPtr);
            // 全社 is at depth 1, 本社 at 2 and 営業部 at 3.
            EXPECT_EQ(combo.DepthOfRow(2), 3);
        }
        if (c.mode == 1) {
            EXPECT_EQ(combo.itemData(3).value<void *>(), &head) << "the department itself after its children";
        }
    }
}
