// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVRSyuruiCombo.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ControlsTestApp.h"
#include "assets/TaiyounensuuData.h"

namespace
{

// Checks how the picker chooses a table version, lists its entries as rows, sizes its drop-down
// and commits a choice. The fixture fills one small table and hands the combo a pointer to it; the
// drop-down then shows a row for no selection followed by the five entries of version 2. Keys move
// m_pEntry at once, but the committed signal comes only when the choice is accepted, so the tests
// watch the two separately.
class PickerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        // This start date with m_nKojin 0 selects version 2, so code 900 of version 1 gets no row.
        tables.m_nFiscalStart = 20240401;
        tables.m_nKojin = 0;
        // Version 2: two kinds with entries; version 1 holds one code only.
        tables.AddItem(2, 0, 100, 0, 0, QStringLiteral("建物"));
        tables.AddItem(2, 100, 101, 1, 50, QStringLiteral("鉄筋コンクリート造"));
        tables.AddItem(2, 100, 102, 1, 22, QStringLiteral("木造"));
        tables.AddItem(2, 0, 200, 0, 0, QStringLiteral("車両運搬具"));
        tables.AddItem(2, 200, 201, 2, 6, QStringLiteral("普通自動車"));
        tables.AddItem(1, 0, 900, 0, 0, QStringLiteral("旧表"));
        combo.Create(&host, QFont(), &tables, 1234, 1, 1);
        combo.setGeometry(10, 10, 200, 22);
        host.resize(300, 100);
    }

    void key(Qt::Key k) { QTest::keyClick(combo.dropDown(), k); }

    // The combo is declared last and so destroyed first, while the table and the host it was given
    // still exist.
    CTaiyounensuuData tables;
    QWidget host;
    CTVRSyuruiCombo combo;
};

} // namespace

TEST(SyuruiVersions, FiscalStartAndKindOfCompany)
{
    struct Case {
        int start;
        int kojin;
        int version;
    };
    // With kojin 0 version 2 begins on 1 April 2013, with kojin 1 on 1 January 2014; the cases
    // take the day before and the day itself.
    const Case cases[] = {{20130331, 0, 1}, {20130401, 0, 2}, {20080331, 0, 0}, {20131231, 1, 1},
                          {20140101, 1, 2}, {20081231, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        CTaiyounensuuData t;
        t.m_nFiscalStart = c.start;
        t.m_nKojin = c.kojin;
        EXPECT_EQ(CTVRSyuruiCombo::VersionOf(&t), c.version);
    }
}

TEST_F(PickerFixture, RowsAndCodes)
{
    const auto &rows = combo.dropDown()->m_rows;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].item, nullptr) << "選択なし first";
    EXPECT_EQ(rows[1].item->GetCode(), 100);
    EXPECT_EQ(rows[2].level, 1);
    EXPECT_EQ(rows[4].item->GetCode(), 200);

    combo.SelectCode(102);
    EXPECT_EQ(combo.windowTitle(), QStringLiteral("木造"));
    combo.SelectCode(900); // only in another version
    EXPECT_EQ(combo.m_pEntry, nullptr);
    EXPECT_EQ(combo.windowTitle(), QString());
}

TEST_F(PickerFixture, DropDownHeight)
{
    combo.OpenDropDown();
    EXPECT_EQ(combo.dropDown()->height(), 6 * 16);
    combo.dropDown()->Toggle(1);
    combo.dropDown()->Toggle(4);
    // Closing the headings in rows 1 and 4 hides 101, 102 and 201, which leaves three rows of 16
    // pixels.
    EXPECT_EQ(combo.dropDown()->height(), 3 * 16);
    for (int i = 0; i < 40; ++i)
        tables.AddItem(2, 200, 300 + i, 1, 5, QStringLiteral("項目%1").arg(i));
    combo.dropDown()->BuildRows();
    combo.dropDown()->Resize();
    // The 40 new entries need far more than 256 pixels, so the height stops at 16 rows.
    EXPECT_EQ(combo.dropDown()->height(), 256);
}

TEST_F(PickerFixture, KeysCommitOnlyInRangeAndEscapeRestores)
{
    ASSERT_TRUE(ShowActive(host));
    QSignalSpy commits(&combo, &CTVRSyuruiCombo::committed);
    combo.SelectCode(101);
    combo.OpenDropDown();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(combo.m_pEntry->GetCode(), 200);
    key(Qt::Key_Escape);
    EXPECT_EQ(combo.m_pEntry->GetCode(), 101) << "Escape restores the entry";
    EXPECT_FALSE(combo.dropDown()->isVisible());

    combo.OpenDropDown();
    key(Qt::Key_Up);
    EXPECT_EQ(combo.m_pEntry->GetCode(), 100);
    key(Qt::Key_Return);
    EXPECT_EQ(commits.count(), 0) << "a heading outside the range";
    // The refused Return left the selection on 100, so two steps down pass 101 and reach 102.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Tab);
    ASSERT_EQ(commits.count(), 1);
    EXPECT_EQ(commits[0][0].toInt(), 1234);
    EXPECT_EQ(combo.m_pEntry->GetCode(), 102);

    // 選択なし: not with Enter, but with the mouse.
    combo.OpenDropDown();
    // Three steps lead from 102 in row 3 to row 0; the other two show that Up stops there.
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Up);
    EXPECT_EQ(combo.m_pEntry, nullptr);
    key(Qt::Key_Return);
    EXPECT_EQ(commits.count(), 1);
    // With rows of 16 pixels, y = 8 is the middle of row 0.
    QTest::mousePress(combo.dropDown(), Qt::LeftButton, {}, QPoint(40, 8));
    QTest::mouseRelease(combo.dropDown(), Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_EQ(commits.count(), 2);
    EXPECT_EQ(combo.m_pEntry, nullptr);
}

TEST_F(PickerFixture, OpeningOnACollapsedEntryExpandsItsHeading)
{
    combo.dropDown()->Toggle(1);
    // Hidden rows stay in m_rows with a flag, so the row numbers do not shift.
    EXPECT_TRUE(combo.dropDown()->m_rows[2].hidden);
    combo.SelectCode(102);
    combo.OpenDropDown();
    EXPECT_FALSE(combo.dropDown()->m_rows[2].hidden);
    EXPECT_FALSE(combo.dropDown()->m_rows[3].hidden);
}
