// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CodeComboBox.h"
#include "controls/StaticEx.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include "ControlsTestApp.h"

namespace
{

// Drives two code pickers the way a user does, with focus changes and single keys. Items have a
// code, a name and a kana search key; typed text narrows the list by code or key, and the picker
// ends up showing a code. Each fixture sets its picker beside a plain line edit, so that focus has
// somewhere to come from and go to, and records the picker's notifications. Tests add their items
// first and then move the focus in.
QStringList ListedCodes(CTVRCCB2 *combo)
{
    QStringList out;
    // A list row holds the index of its item, not the code. After filtering, row 0 may be item 1,
    // so the code is fetched through that index.
    for (int i = 0; i < combo->List()->count(); ++i)
        out << QString::number(combo->GetItemCode(combo->List()->item(i)->data(Qt::UserRole).toInt()));
    return out;
}

class TVRCCB2Fixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        combo = new CTVRCCB2;
        // A failed assertion in SetUp keeps the test body from running, so no test works on a
        // picker that was not created.
        ASSERT_TRUE(combo->Create(3000, &window, QRect(10, 10, 240, 22)));
        other = new QLineEdit(&window);
        other->move(10, 150);
        ASSERT_TRUE(ShowActive(window));
        other->setFocus(Qt::TabFocusReason); // the focus comes into the picker later
        QObject::connect(combo, &CTVRCCB2::committed, &window, [this] { ++commits; });
    }

    void TearDown() override { DestroyChildren(window); }

    QWidget window;
    CTVRCCB2 *combo = nullptr;
    QLineEdit *other = nullptr;
    int commits = 0;
};

} // namespace

TEST_F(TVRCCB2Fixture, TypingFiltersByCodeOrSearchKey)
{
    combo->AddItem(201, QStringLiteral("車両運搬具"), QStringLiteral("ｼｬﾘｮｳ"));
    combo->AddItem(101, QStringLiteral("建物"), QStringLiteral("ﾀﾃﾓﾉ"));
    combo->AddItem(1011, QStringLiteral("建物附属設備"), QStringLiteral("ﾀﾃﾓﾉﾌｿﾞｸ"));
    // Sorting is by number: 101, 201, 1011. As text, 1011 would come before 201.
    combo->SortItems();
    EXPECT_EQ(combo->GetItemCode(0), 101);
    EXPECT_EQ(combo->GetItemCode(1), 201);
    EXPECT_EQ(combo->GetItemCode(2), 1011);
    combo->CodeEdit()->setFocus(Qt::TabFocusReason);

    // Digits match the start of a code: 10 finds 101 and 1011 but not 201. Kana match the start of
    // the search key, so one more character than the key of 101 leaves only 1011.
    struct Case {
        const char *typed;
        QStringList listed;
    } cases[] = {
        {"10", {"101", "1011"}}, {"2", {"201"}}, {"3", {}}, {"ﾀﾃﾓﾉﾌ", {"1011"}},
        {"ﾀﾃ", {"101", "1011"}}, {"1ﾀ", {}}, // a text with any non-digit never matches codes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // With the old text selected, typing replaces it; otherwise 2 after 10 would be read as
        // 102.
        combo->CodeEdit()->selectAll();
        TypeText(combo->CodeEdit(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(combo->IsDroppedDown());
        EXPECT_EQ(ListedCodes(combo), c.listed);
    }
    // An empty list opens a drop-down 2 pixels high.
    EXPECT_EQ(combo->DropDown()->height(), 2);
}

TEST_F(TVRCCB2Fixture, ListHeightShowsAtMostEighteenRows)
{
    // The codes run from 500 to 519, so typing 5 lists all 20 and typing 50 lists the ten from 500
    // to 509.
    for (int i = 0; i < 20; ++i)
        combo->AddItem(500 + i, QStringLiteral("品目%1").arg(i), QStringLiteral("ﾋﾝﾓｸ"));
    combo->CodeEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(combo->CodeEdit(), QStringLiteral("5"));
    EXPECT_EQ(combo->List()->count(), 20);
    // Rows are 20 pixels high and the frame adds 2: 18 rows give 362, where all 20 would give 402.
    EXPECT_EQ(combo->DropDown()->height(), 18 * 20 + 2);
    EXPECT_EQ(combo->DropDown()->width(), 300);
    QTest::keyClicks(combo->CodeEdit(), QStringLiteral("0"));
    EXPECT_EQ(combo->List()->count(), 10);
    EXPECT_EQ(combo->DropDown()->height(), 10 * 20 + 2);
}

TEST_F(TVRCCB2Fixture, TabCommitsTheFirstRowAndLeavingWithoutCommitDropsTheChoice)
{
    combo->AddItem(101, QStringLiteral("建物"), QStringLiteral("ﾀﾃﾓﾉ"));
    combo->AddItem(201, QStringLiteral("車両"), QStringLiteral("ｼｬﾘｮｳ"));
    // Starting on item 1 shows that the later choice of item 0 came from the Tab. Setting the
    // selection from code is not counted as a commit, as the count of 1 below shows.
    combo->SetCurSel(1, true);
    combo->CodeEdit()->setFocus(Qt::TabFocusReason);
    TypeText(combo->CodeEdit(), QStringLiteral("ﾀ"));
    QTest::keyClick(combo->CodeEdit(), Qt::Key_Tab);
    // The picker may queue its notifications, so they are delivered before focus and commits are
    // checked.
    Flush();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(combo->m_nCurSel, 0);
    EXPECT_EQ(combo->CodeEdit()->text(), QStringLiteral("101"));
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(combo->IsDroppedDown());

    // Typing a new choice and leaving without Tab or Enter restores the
    // choice the picker had when the focus came in.
    combo->CodeEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(combo->CodeEdit(), QStringLiteral("2"));
    // The filtered list holds only 201, so its row 0 is item 1: a real change of choice that
    // leaving must undo.
    combo->List()->setCurrentRow(0);
    other->setFocus(Qt::TabFocusReason);
    Flush();
    EXPECT_EQ(combo->m_nCurSel, 0);
    EXPECT_EQ(combo->CodeEdit()->text(), QStringLiteral("101"));
    EXPECT_EQ(commits, 1);
}

TEST_F(TVRCCB2Fixture, DeleteSelectsTheEmptyItem)
{
    // An item with code -1 and no texts is the empty choice; here it is item 0.
    combo->AddItem(-1, QString(), QString());
    combo->AddItem(7, QStringLiteral("工具"), QStringLiteral("ｺｳｸﾞ"));
    combo->SetCurSel(1, true);
    combo->CodeEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo->CodeEdit(), Qt::Key_Delete);
    EXPECT_EQ(combo->m_nCurSel, 0);
    EXPECT_EQ(combo->CodeEdit()->text(), QString());
    // With two items the valid indexes are 0 and 1. An index past the end gives -1 here and an
    // empty name below.
    EXPECT_EQ(combo->SetCurSel(2, true), -1);
    EXPECT_EQ(combo->GetItemName(5), QString());
}

namespace
{

class CodeComboFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        combo = new CCodeComboBox(&window);
        combo->setGeometry(10, 10, 300, 22);
        ASSERT_TRUE(combo->Initialize(4000, &window));
        other = new QLineEdit(&window);
        other->move(10, 150);
        ASSERT_TRUE(ShowActive(window));
        other->setFocus(Qt::TabFocusReason); // the focus comes into the picker later
        QObject::connect(combo, &CCodeComboBox::selChange, &window,
                         [this] { events << QStringLiteral("sel"); });
        QObject::connect(combo, &CCodeComboBox::killFocusNotify, &window,
                         [this] { events << QStringLiteral("kill"); });
    }

    QStringList Listed() const
    {
        QStringList out;
        for (int i = 0; i < combo->m_pCombo->count(); ++i)
            out << combo->m_pCombo->itemText(i);
        return out;
    }

    // The events list is declared after the window and so is destroyed before it. A notification
    // sent while the window deleted its children would then append to a dead list.
    void TearDown() override { DestroyChildren(window); }

    QWidget window;
    CCodeComboBox *combo = nullptr;
    QLineEdit *other = nullptr;
    QStringList events;
};

} // namespace

TEST_F(CodeComboFixture, FiltersAsTheUserTypes)
{
    combo->AddItem(1, QStringLiteral("現金"), QStringLiteral("ｹﾞﾝｷﾝ"));
    combo->AddItem(10, QStringLiteral("普通預金"), QStringLiteral("ﾌﾂｳ"));
    combo->AddItem(100, QStringLiteral("建物"), QStringLiteral("ﾀﾃﾓﾉ"));
    combo->AddItem(2, QStringLiteral("当座預金"), QStringLiteral("ﾄｳｻﾞ"));
    combo->m_pCombo->setFocus(Qt::TabFocusReason);
    // The order is not numeric: 2 was added last and stays behind 100.
    EXPECT_EQ(Listed(), (QStringList{"1", "10", "100", "2"}));
    QTest::keyClicks(combo->m_pCombo, QStringLiteral("1"));
    EXPECT_EQ(Listed(), (QStringList{"1", "10", "100"}));
    combo->m_pCombo->lineEdit()->clear();
    TypeText(combo->m_pCombo, QStringLiteral("ﾀﾃ"));
    EXPECT_EQ(Listed(), QStringList{"100"});
    combo->m_pCombo->hidePopup();
    // Leaving with the search key typed in full resolves it to the code.
    combo->m_pCombo->lineEdit()->setText(QStringLiteral("ﾀﾃﾓﾉ"));
    // Setting the text from code clears Qt's modified flag, so it is raised again to make the text
    // count as typed.
    combo->m_pCombo->lineEdit()->setModified(true);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(combo->m_pCombo->lineEdit()->text(), QStringLiteral("100"));
    EXPECT_EQ(combo->NameStatic()->text(), QStringLiteral("建物"));
    // The selection is announced before the loss of focus, so whoever handles the second notice
    // already finds the new code.
    EXPECT_EQ(events, (QStringList{"sel", "kill"}));
    // Code 100 was added third and has index 2.
    EXPECT_EQ(combo->m_pCombo->FindTypedText(), 2);
    combo->m_pCombo->lineEdit()->setText(QStringLiteral("999"));
    // A code that is not found gives the number of items, 4, which is one past the last index.
    EXPECT_EQ(combo->m_pCombo->FindTypedText(), 4);
    // Selecting the unknown text fails with -1 and also empties the edit and the name beside it.
    EXPECT_EQ(combo->m_pCombo->SelectTypedText(), -1);
    EXPECT_EQ(combo->m_pCombo->lineEdit()->text(), QString());
    EXPECT_EQ(combo->NameStatic()->text(), QString());
    EXPECT_EQ(combo->SetCurSel(4), -1);
}

TEST_F(CodeComboFixture, EnterInTheOpenListTakesTheOnlyItem)
{
    combo->AddItem(5, QStringLiteral("器具備品"), QStringLiteral("ｷｸﾞ"));
    combo->m_pCombo->setFocus(Qt::TabFocusReason);
    combo->m_pCombo->showPopup();
    // With no current row, Enter has no highlighted item to take and must fall back on the only
    // one listed.
    combo->m_pCombo->view()->setCurrentIndex(QModelIndex());
    QTest::keyClick(combo->m_pCombo->view(), Qt::Key_Return);
    EXPECT_EQ(combo->m_pCombo->lineEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(combo->NameStatic()->text(), QStringLiteral("器具備品"));
    // Focus has not left the picker, so the selection is announced without a focus notice.
    EXPECT_EQ(events, QStringList{"sel"});
}
