// SPDX-License-Identifier: GPL-3.0-or-later
// The department combo of the suite's programs: the entries in tree order,
// names and codes of entries, and deletions that keep the list in step.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QFile>
#include <QTreeWidget>

#include "SeedlinkTestSupport.h"
#include "ledger/BumonMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "seedlink/BumonTreeCombo.h"
#include "support/CompanyFixture.h"
#include "support/TestSupport.h"

namespace {

QStringList entries(const QComboBox &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

} // namespace

TEST(BumonTreeCombo, EntriesFollowTheDepartmentTree)
{
    EnsureTestApplication();
    TestDir dir;
    // A suite company: its departments in the .mk1.
    const QString base = MakeCompanyFile(dir.path(), QStringLiteral("co"));
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        InsertDepartments(db, {{0, QStringLiteral("全社"), 0, 1}, {1, QStringLiteral("営業部"), 0, 1},
                               {2, QStringLiteral("東京"), 0, 0}, {3, QStringLiteral("総務部"), 0, 0}});
    }
    ASSERT_TRUE(QFile::copy(base + QStringLiteral(".ma1"), base + QStringLiteral(".mk1")));
    ASSERT_TRUE(QFile::copy(base + QStringLiteral(".ma1"), base + QStringLiteral(".md1")));
    ScriptedMessageBoxes boxes;

    CBumonTreeCombo combo;
    combo.Init(QString());
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.m_pTree, nullptr);

    combo.Init(base);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(entries(combo), (QStringList{QStringLiteral("全社"), QStringLiteral("[000]全社"),
                                           QStringLiteral("[001]営業部"), QStringLiteral("[002]東京"),
                                           QStringLiteral("[003]総務部")}));
    EXPECT_EQ(combo.DepthOfEntry(3), combo.DepthOfEntry(1) + 2);
    int code = -1;
    QString name;
    combo.GetName(2, &code, &name);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(name, QStringLiteral("営業部"));
    combo.GetName(0, &code, &name);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(combo.GetItemData(0), 0u);
    ASSERT_NE(combo.GetItemData(1), 0u);
    EXPECT_EQ(reinterpret_cast<const CBumonData *>(combo.GetItemData(1))->code, 0);
    EXPECT_EQ(combo.GetSelectItem(5), nullptr);

    // The open list is drawn by the combo's own rows.
    combo.showPopup();
    EXPECT_NE(dynamic_cast<QStyledItemDelegate *>(combo.view()->itemDelegate()), nullptr);
    EXPECT_FALSE(combo.view()->grab().isNull());
    combo.hidePopup();

    // Deleting 営業部 takes its entry and 東京's: the list stays in step.
    EXPECT_TRUE(combo.DeleteItem(combo.GetSelectItem(2)));
    EXPECT_EQ(entries(combo), (QStringList{QStringLiteral("全社"), QStringLiteral("[000]全社"),
                                           QStringLiteral("[003]総務部")}));
    EXPECT_EQ(combo.GetSelectItem(2)->text(0), QStringLiteral("[003]総務部"));
    combo.DeleteAllItems();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.GetSelectItem(0), nullptr);
}
