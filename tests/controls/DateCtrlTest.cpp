// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/DateCtrl.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include "ControlsTestApp.h"
#include "controls/TVREditEx.h"
#include "support/KeyTyping.h"
#include "support/TextEntry.h"

namespace
{

class DateFixture : public testing::Test
{
protected:
    void Make(bool western)
    {
        ControlsTestApp();
        date = new CDateCtrl;
        ASSERT_TRUE(date->Create(&window, 2000, Qt::white, 10, 10, western));
        after = new QLineEdit(&window);
        after->move(10, 60);
        date->show(); // also when made again in the shown window
        after->show();
        ASSERT_TRUE(ShowActive(window));
        QObject::connect(date, &CDateCtrl::dateKillFocus, &window,
                         [this](CTVREditEx *part) { notified << part; });
    }

    // Types the parts of an era date: era number, era year, month, day.
    void TypeEra(int era, int year, int month, int day)
    {
        const int values[] = {era, year, month, day};
        for (int i = 0; i < 4; ++i) {
            date->GetPart(i)->setFocus(Qt::TabFocusReason);
            date->GetPart(i)->selectAll();
            QTest::keyClicks(date->GetPart(i), QString::number(values[i]));
        }
    }

    void TearDown() override { DestroyChildren(window); }

    QWidget window;
    CDateCtrl *date = nullptr;
    QLineEdit *after = nullptr;
    QList<CTVREditEx *> notified;
};

} // namespace

TEST_F(DateFixture, EraBoundariesAreValidatedByTheEraTable)
{
    Make(false);
    struct Case {
        int era, year, month, day;
        bool valid;
        int date;
    } cases[] = {
        {4, 31, 4, 30, true, 20190430}, // 平成31年4月30日
        {4, 31, 5, 1, false, 20190501}, // the next era's first day is no day of 平成
        {3, 64, 1, 7, true, 19890107},  // 昭和の最後の日
        {3, 64, 1, 8, false, 19890108}, // the first day of 平成
        {4, 31, 5, 2, false, 20190502}, {4, 32, 1, 1, false, 20200101},
        {5, 1, 4, 30, false, 20190430}, // before 令和 began
        {5, 1, 5, 1, true, 20190501},   // 令和元年5月1日
        {4, 1, 1, 7, false, 19890107},  {4, 1, 1, 8, true, 19890108},
        {5, 6, 2, 29, true, 20240229}, // leap day
        {5, 5, 2, 29, false, 20230229}, {6, 1, 1, 1, false, CDateCtrl::kNoDay},
        {0, 1, 1, 1, false, CDateCtrl::kNoDay},     {4, 0, 5, 1, false, 19880501}, // era year 0
        // Days that are in no calendar.
        {5, 6, 2, 30, false, 20240230}, {5, 6, 4, 31, false, 20240431},
        {5, 6, 0, 1, false, 20240001},  {5, 6, 4, 0, false, 20240400},
        // The era table ends with 令和82年 (2100).
        {5, 82, 12, 31, true, 21001231}, {5, 83, 1, 1, false, 21010101},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.era << "-" << c.year << "-" << c.month << "-" << c.day);
        TypeEra(c.era, c.year, c.month, c.day);
        EXPECT_EQ(date->IsValid(), c.valid);
        EXPECT_EQ(date->HoldsNoDay(), !c.valid);
        EXPECT_EQ(date->GetDate(), c.date);
    }
}

TEST_F(DateFixture, SetDateShowsEraAndText)
{
    Make(false);
    date->SetDate(20190430);
    EXPECT_EQ(date->GetPart(0)->text(), QStringLiteral("4"));
    EXPECT_EQ(date->GetPart(1)->text(), QStringLiteral("31"));
    EXPECT_EQ(date->GetDateText(), QStringLiteral("平成31年4月30日"));
    date->SetDate(20190501);
    EXPECT_EQ(date->GetDateText(), QStringLiteral("令和1年5月1日"));
    EXPECT_TRUE(date->IsValid());
    EXPECT_FALSE(date->GetPart(1)->m_bUserChanged);
    date->SetDate(-1);
    EXPECT_EQ(date->GetDate(), -1);
    EXPECT_FALSE(date->IsValid());
    EXPECT_EQ(date->GetPart(4), nullptr);
}

TEST_F(DateFixture, WesternLeapDays)
{
    Make(true);
    struct Case {
        int date;
        bool valid;
    } cases[] = {{20230229, false}, {20240229, true}, {21000229, false}, {20000229, true}, {20240431, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        date->SetDate(c.date);
        EXPECT_EQ(date->IsValid(), c.valid);
        EXPECT_EQ(date->GetDate(), c.date);
    }
    EXPECT_EQ(date->GetPart(3), nullptr);
}

// A Western year past the era table's end, before 明治, or year 0, names
// no day either; a stored date before 明治 shows its Western year whole in
// era mode (and is no era date).
TEST_F(DateFixture, YearsOutsideTheEraTable)
{
    for (const bool western : {true, false}) {
        Make(western);
        struct Case {
            int date;
            bool valid;
            const char16_t *shown;
        } cases[] = {
            {21001231, true, western ? u"2100年12月31日" : u"令和82年12月31日"},
            {21010101, false, western ? u"2101年1月1日" : u"令和83年1月1日"},
            {18500101, false, western ? u"1850年1月1日" : u"1850年1月1日"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << (western ? "Western " : "era ") << c.date);
            date->SetDate(c.date);
            EXPECT_EQ(date->IsValid(), c.valid);
            EXPECT_EQ(date->GetDateText(), QString::fromUtf16(c.shown));
        }
        DestroyChildren(window);
    }
    Make(true);
    QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
    TypeIntoFocus("0\t4\t1", false);
    EXPECT_EQ(date->GetDateText(), QStringLiteral("0年4月1日"));
    EXPECT_FALSE(date->IsValid());
}

TEST_F(DateFixture, MonthSpinMovesDay31ToThe30th)
{
    Make(true);
    date->SetDate(20240331);
    date->Spin(date->GetPart(1), +1);
    EXPECT_EQ(date->GetDate(), 20240430);
    Flush();
    EXPECT_EQ(notified, QList<CTVREditEx *>{date->GetPart(1)});

    notified.clear();
    date->SetDate(20241215);
    date->Spin(date->GetPart(1), +1); // no wrap into the next year
    Flush();
    EXPECT_EQ(date->GetDate(), 20241215);
    EXPECT_TRUE(notified.isEmpty());

    date->SetDate(20240229);
    date->Spin(date->GetPart(0), +1); // 2025 has no 29 February
    EXPECT_EQ(date->GetDate(), 20250228);
    date->Spin(date->GetPart(2), +1);
    EXPECT_EQ(date->GetDate(), 20250228);
}

TEST_F(DateFixture, SpinOnAnEmptyPartTakesToday)
{
    Make(false);
    date->SetToday(20190501);
    date->SetDate(-1);
    date->Spin(date->GetPart(2), +1);
    EXPECT_EQ(date->GetDate(), 20190501);
    EXPECT_EQ(date->GetPart(0)->text(), QStringLiteral("5"));
}

TEST_F(DateFixture, TabMovesThroughThePartsThenLeaves)
{
    Make(false);
    date->GetPart(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(date->GetPart(1), Qt::Key_Tab);
    Flush();
    EXPECT_TRUE(date->GetPart(2)->hasFocus());
    QTest::keyClick(date->GetPart(2), Qt::Key_Tab);
    Flush();
    EXPECT_TRUE(date->GetPart(3)->hasFocus());
    QTest::keyClick(date->GetPart(3), Qt::Key_Tab);
    Flush();
    EXPECT_FALSE(date->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(notified.isEmpty());
}

// Keys typed into the focused part, each at once after the other (nothing
// runs between them): a part filled to its width moves on to the next, a
// Tab right after that move ends the part just filled and goes no further,
// any other Tab moves on at once; a digit taken back no longer counts; the
// day part stays when full.
TEST_F(DateFixture, TypedPartsMoveOnByTheirWidthAndByTab)
{
    struct Case {
        const char *name;
        bool western;
        const char *keys; // after a click on the first part
        const char16_t *shown;
        int focus; // GetPart number
    } cases[] = {
        {"the year by its width", true, "2026", u"2026年月日", 1},
        {"a Tab after it ends the year", true, "2026\t", u"2026年月日", 1},
        {"a second Tab skips the month", true, "2026\t\t", u"2026年月日", 2},
        {"short parts by Tab", true, "26\t3\t5", u"26年3月5日", 2},
        {"in one go", true, "20260305", u"2026年3月5日", 2},
        {"the full day stays", true, "202603159", u"2026年3月19日", 2},
        {"a digit taken back", true, "20\b026", u"2026年月日", 1},
        {"the era number by its width", false, "5", u"令和年月日", 1},
        {"era, Tab after each part", false, "5\t8\t3\t5", u"令和8年3月5日", 3},
        {"era, every part to its width", false, "5" "08" "03" "05", u"令和8年3月5日", 3},
        {"the era year by its two digits", false, "5" "06", u"令和6年月日", 2},
        {"a Tab after it ends the era year", false, "5" "06\t", u"令和6年月日", 2},
    };
    for (const bool western : {true, false}) {
        Make(western);
        for (const Case &c : cases) {
            if (c.western != western)
                continue;
            SCOPED_TRACE(c.name);
            date->SetDate(-1);
            after->setFocus();
            QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
            TypeIntoFocus(c.keys, false);
            EXPECT_EQ(date->GetDateText(), QString::fromUtf16(c.shown));
            EXPECT_TRUE(date->GetPart(c.focus)->hasFocus());
        }
        DestroyChildren(window);
    }
}

// Digits an input method commits at once go on from part to part as typed
// ones do.
TEST_F(DateFixture, CommittedDigitsFillThePartsInTurn)
{
    Make(true);
    date->GetPart(0)->setFocus(Qt::MouseFocusReason);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("２０２６１２３１"));
    QApplication::sendEvent(date->GetPart(0), &commit);
    EXPECT_EQ(date->GetDate(), 20261231);
    EXPECT_TRUE(date->GetPart(2)->hasFocus());
}

// A part takes digits only: the minus, the hundreds key and the decimal
// point are no keys of a date, typed or committed by an input method. An
// era number outside 1-5 with 99月99日 is something typed, no day and never
// the -1 of nothing typed; an era number alone is something typed.
TEST_F(DateFixture, PartsTakeDigitsOnlyAndWhatTheyHoldIsRead)
{
    Make(true);
    QTest::mouseClick(date->GetPart(2), Qt::LeftButton);
    TypeIntoFocus("-1", false);
    QTest::keyClicks(date->GetPart(2), QStringLiteral("\".5"));
    EXPECT_EQ(date->GetPart(2)->text(), QStringLiteral("15"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("－２"));
    date->GetPart(1)->setFocus(Qt::MouseFocusReason);
    QApplication::sendEvent(date->GetPart(1), &commit);
    EXPECT_EQ(date->GetPart(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(date->GetDateText(), QStringLiteral("年2月15日"));
    EXPECT_FALSE(date->IsEmpty());
    EXPECT_TRUE(date->HoldsNoDay());
    DestroyChildren(window);

    Make(false);
    for (const int era : {0, 6, 9}) {
        SCOPED_TRACE(era);
        TypeEra(era, 7, 99, 99);
        EXPECT_NE(date->GetDate(), -1);
        EXPECT_FALSE(date->IsEmpty());
        EXPECT_TRUE(date->HoldsNoDay());
    }
    date->SetDate(-1);
    EXPECT_TRUE(date->IsEmpty());
    EXPECT_FALSE(date->HoldsNoDay());
    date->GetPart(0)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(date->GetPart(0), Qt::Key_5);
    EXPECT_FALSE(date->IsEmpty());
    EXPECT_TRUE(date->HoldsNoDay());
}

// A paste into any part, by Ctrl+V, Shift+Insert or the part's context
// menu, takes the whole date as its parts' digits in a row (full-width
// digits too) into every part, as typed, or the part's own digits into that
// part; anything else (separators, letters, a number such as 1e5) is
// refused and every part keeps what it held.
TEST_F(DateFixture, PasteFillsTheWholeDateOrNothing)
{
    struct Case {
        bool western;
        int part;
        const char16_t *clipboard;
        const char16_t *shown; // null: refused
    } cases[] = {
        {false, 0, u"5070228", u"令和7年2月28日"},
        {false, 3, u"５０７０２２８", u"令和7年2月28日"},
        {false, 0, u"5070229", u"令和7年2月29日"}, // no day: filled, and named where it is read
        {false, 1, u"07", u"令和7年1月8日"}, // the year's digits: into the year
        {false, 0, u"20250228", nullptr},
        {true, 0, u"20250228", u"2025年2月28日"},
        {true, 2, u" 20250228\n", u"2025年2月28日"},
        {true, 0, u"1e5", nullptr},
        {true, 1, u"2025/02/28", nullptr},
        {true, 0, u"5070228", nullptr},
        {true, 0, u"-2025022", nullptr},
    };
    QClipboard *clip = QApplication::clipboard();
    for (const Case &c : cases) {
        for (const int way : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << QString::fromUtf16(c.clipboard).toStdString() << " into part "
                                            << c.part << (c.western ? " Western" : " era") << ", way " << way);
            Make(c.western);
            date->SetDate(20240108);
            const QString before = date->GetDateText();
            CTVREditEx *part = date->GetPart(c.part);
            part->setFocus(Qt::MouseFocusReason);
            SettleTyping(); // the part the focus left has told so
            notified.clear();
            clip->setText(QString::fromUtf16(c.clipboard));
            if (way == 0) {
                QTest::keyClick(part, Qt::Key_V, Qt::ControlModifier);
            } else if (way == 1) {
                QTest::keyClick(part, Qt::Key_Insert, Qt::ShiftModifier);
            } else {
                QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), part->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(part, &menuEvent);
                auto *menu = part->findChild<QMenu *>();
                ASSERT_NE(menu, nullptr);
                QAction *paste = nullptr;
                for (QAction *action : menu->actions())
                    if (action->text().startsWith(QLineEdit::tr("&Paste")))
                        paste = action;
                ASSERT_NE(paste, nullptr);
                paste->trigger();
                menu->close();
            }
            SettleTyping();
            EXPECT_EQ(date->GetDateText(), c.shown ? QString::fromUtf16(c.shown) : before);
            if (way != 2) { // the menu itself takes the focus from the part
                EXPECT_EQ(notified.isEmpty(), c.shown == nullptr);
            }
            EXPECT_EQ(date->GetPart(c.western ? 0 : 1)->IsModified(), c.shown != nullptr);
            DestroyChildren(window);
        }
    }
}

// Text put at once into one part, each way it can come (the paste keys,
// the context menu, a drop, the middle button where the system keeps a
// selection): what typing the same characters into that part gives (its
// digits, full-width ones as digits, within its width) goes into it, shown
// as a change and told as a part typed and left; the whole date fills
// every part; anything else beeps, changes nothing and tells nothing. The
// date read afterwards is the one shown.
TEST_F(DateFixture, TextPutIntoAPartIsTakenAsTypedThere)
{
    struct Case {
        bool western;
        int part;
        const char16_t *text;
        const char16_t *shown; // null: refused
        int date;              // GetDate afterwards
    } cases[] = {
        {false, 3, u"12", u"令和6年1月12日", 20240112},
        {false, 3, u"１２", u"令和6年1月12日", 20240112},
        {false, 2, u"3", u"令和6年3月8日", 20240308},
        {false, 0, u"4", u"平成6年1月8日", 19940108},
        {false, 0, u"５", u"令和6年1月8日", 20240108},
        {false, 3, u"5070228", u"令和7年2月28日", 20250228},
        {false, 3, u"1e5", nullptr, 20240108},
        {false, 3, u"123", nullptr, 20240108},
        {false, 0, u"12", nullptr, 20240108},
        {false, 3, u"-1", nullptr, 20240108},
        {false, 3, u"1.5", nullptr, 20240108},
        {true, 0, u"２０２５", u"2025年1月8日", 20250108},
        {true, 2, u"20250228", u"2025年2月28日", 20250228},
        {true, 2, u"12日", nullptr, 20240108},
        {true, 0, u"20251", nullptr, 20240108},
    };
    std::vector<TextEntry> ways(std::begin(kPasteWays), std::end(kPasteWays));
    if (QApplication::clipboard()->supportsSelection())
        ways.push_back(TextEntry::MiddleButton);
    for (const Case &c : cases) {
        for (const TextEntry how : ways) {
            SCOPED_TRACE(testing::Message() << QString::fromUtf16(c.text).toStdString() << " into part " << c.part
                                            << (c.western ? " Western" : " era") << " by " << TextEntryName(how));
            Make(c.western);
            date->SetDate(20240108);
            const QString before = date->GetDateText();
            CTVREditEx *part = date->GetPart(c.part);
            part->setFocus(Qt::MouseFocusReason);
            part->selectAll();
            SettleTyping();
            notified.clear();
            ASSERT_NO_FATAL_FAILURE(EnterText(part, how, QString::fromUtf16(c.text)));
            SettleTyping();
            EXPECT_EQ(date->GetDateText(), c.shown ? QString::fromUtf16(c.shown) : before);
            EXPECT_EQ(date->GetDate(), c.date);
            EXPECT_EQ(part->IsModified(), c.shown != nullptr);
            if (how != TextEntry::ContextMenu) { // the menu itself takes the focus from the part
                EXPECT_EQ(notified.contains(part), c.shown != nullptr);
            }
            DestroyChildren(window);
        }
    }
}
