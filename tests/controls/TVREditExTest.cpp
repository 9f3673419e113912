// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVREditEx.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ControlsTestApp.h"
#include "controls/ColorRef.h"

namespace
{

// Drives a CTVREditEx with key events and setter calls and checks its signals, text and background
// colour. SetUp puts two edits into one window, so that Tab has a place to go, and connects the
// signals of the first edit only. Their handlers append short words to events, which the tests
// compare as a whole, so an extra signal fails as well as a missing one. Tests call Flush before
// they read that log.
class TVREditFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        auto *box = new QVBoxLayout(&window);
        for (CTVREditEx *&e : edits) {
            e = new CTVREditEx(&window);
            box->addWidget(e);
        }
        ASSERT_TRUE(ShowActive(window));
        // Makes one handler per signal. Copying the pointer is enough, because string literals
        // live as long as the program.
        const auto log = [this](const char *name) {
            return [this, name] { events << QString::fromLatin1(name); };
        };
        CTVREditEx *e = edits[0];
        QObject::connect(e, &CTVREditEx::editUp, &window, log("up"));
        QObject::connect(e, &CTVREditEx::editDown, &window, log("down"));
        QObject::connect(e, &CTVREditEx::editEnter, &window, log("enter"));
        QObject::connect(e, &CTVREditEx::editDelete, &window, log("delete"));
        QObject::connect(e, &CTVREditEx::editChange, &window, log("change"));
        // Takes the focus widget at the moment of the signal; a look after the key click could not
        // tell which came first.
        QObject::connect(e, &CTVREditEx::editTab, &window, [this] {
            events << QStringLiteral("tab");
            focusAtTab = QApplication::focusWidget();
        });
        QObject::connect(e, &CTVREditEx::editKillFocus, &window, [this](QWidget *to) {
            events << (to == edits[1] ? QStringLiteral("kill->1") : QStringLiteral("kill"));
        });
        QObject::connect(e, &CTVREditEx::editKeyUp, &window, [this](int key) {
            events << QStringLiteral("keyup %1").arg(key == Qt::Key_Return ? "enter" : "other");
        });
    }

    // Members are destroyed in reverse order, events before window. Deleting the edits here keeps
    // a focus signal of a dying edit from appending to a list that is already gone.
    void TearDown() override { DestroyChildren(window); }

    QWidget window;
    CTVREditEx *edits[2] = {};
    QStringList events;
    QWidget *focusAtTab = nullptr;
};

} // namespace

TEST_F(TVREditFixture, TabIsReportedAfterTheFocusMoved)
{
    edits[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edits[0], Qt::Key_Tab);
    Flush();
    EXPECT_TRUE(edits[1]->hasFocus());
    // The log has the tab before the kill, yet the focus is already on the second edit: it moves
    // first, then the tab is reported, then the loss of focus.
    EXPECT_EQ(focusAtTab, edits[1]);
    // (The key release reaches the edit only because the test sends it there.)
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("tab"), QStringLiteral("kill->1"), QStringLiteral("keyup other")}));
}

TEST_F(TVREditFixture, KeepTabStopsTheDialogNavigation)
{
    edits[0]->m_bKeepTab = true;
    edits[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edits[0], Qt::Key_Tab);
    Flush();
    EXPECT_TRUE(edits[0]->hasFocus());
    EXPECT_EQ(events, (QStringList{QStringLiteral("tab"), QStringLiteral("keyup other")}));
}

TEST_F(TVREditFixture, ReadOnlyEditReportsOnlyKeyUpChangeAndFocus)
{
    edits[0]->setReadOnly(true);
    edits[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edits[0], Qt::Key_Return);
    QTest::keyClick(edits[0], Qt::Key_Delete);
    edits[0]->SetText(QStringLiteral("x"));
    Flush();
    // Return and Delete leave only their key releases, while SetText still works on a read-only
    // edit and gives the change.
    EXPECT_EQ(events, (QStringList{QStringLiteral("keyup enter"), QStringLiteral("keyup other"),
                                   QStringLiteral("change")}));
}

TEST_F(TVREditFixture, KeysAreReportedInOrderAfterTheirHandling)
{
    edits[0]->SetFormat(EF_TEXT, 20, 0);
    edits[0]->m_bArrowMovesFocus = false;
    edits[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edits[0], Qt::Key_Return);
    QTest::keyClicks(edits[0], QStringLiteral("a"));
    QTest::keyClick(edits[0], Qt::Key_Up);
    Flush();
    EXPECT_EQ(events, (QStringList{QStringLiteral("enter"), QStringLiteral("keyup enter"),
                                   QStringLiteral("change"), QStringLiteral("keyup other"),
                                   QStringLiteral("up"), QStringLiteral("keyup other")}));
}

TEST_F(TVREditFixture, ValuesSetByCodeAreNoUserChange)
{
    CTVREditEx *e = edits[0];
    e->SetFormat(EF_AMOUNT, 12, 0);
    e->m_bHighlightChanges = true;
    e->ShowChangedColor(true);
    // The application colours are BGR: 0xC0DCC0 is a pale green, 0x00FFFF yellow.
    EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
    e->SetText(QStringLiteral("1000"));
    Flush();
    EXPECT_EQ(events, QStringList{QStringLiteral("change")});
    EXPECT_FALSE(e->m_bUserChanged);
    EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
    events.clear();
    e->SetText(QStringLiteral("1000")); // unchanged value: no notification
    Flush();
    EXPECT_TRUE(events.isEmpty());

    e->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(e, QStringLiteral("5"));
    EXPECT_TRUE(e->m_bUserChanged);
    EXPECT_EQ(e->palette().color(QPalette::Base), QColor(255, 255, 0));
    // Red sits in the low byte: 0x00FFFF is red 255, green 255, blue 0. The pale green has equal
    // red and blue, so only the yellow shows the byte order.
    EXPECT_EQ(ColorFromRef(g_clrEditChanged), QColor(255, 255, 0));
}

TEST_F(TVREditFixture, TypedSettersAndGetters)
{
    CTVREditEx *e = edits[0];
    e->SetFormat(EF_AMOUNT, 12, 0);
    // Digits beyond the format are cut, not rounded: 1234.9 without decimals becomes 1,234.
    e->SetDouble(1234.9);
    EXPECT_EQ(e->text(), QStringLiteral("1,234"));
    e->SetFormat(EF_AMOUNT, 12, 2);
    e->SetDouble(1234.9);
    EXPECT_EQ(e->text(), QStringLiteral("1,234.90"));
    EXPECT_DOUBLE_EQ(e->GetDouble(), 1234.9);

    // The result is ten times the number in the text: 12.3 gives 123, and 7 without a point gives
    // 70.
    struct Case {
        const char *text;
        int tenths;
    } cases[] = {{"100.0", 1000}, {"0.7", 7}, {"12.3", 123}, {"85.5", 855}, {"85.50", 855}, {"7", 70}};
    e->SetFormat(EF_TEXT, 10, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        e->SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(e->GetTenths(), c.tenths);
    }
    e->SetTenths(5);
    EXPECT_EQ(e->text(), QStringLiteral("0.5"));
    e->SetInt(-3);
    EXPECT_EQ(e->GetInt(), -3);
}
