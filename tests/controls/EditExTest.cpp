// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/EditEx.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ControlsTestApp.h"
#include "support/TextEntry.h"

namespace
{

// A window with three edits in tab order; the middle one is under test.
class EditFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        auto *box = new QVBoxLayout(&window);
        for (CEditEx *&e : edits) {
            e = new CEditEx(&window);
            box->addWidget(e);
        }
        ASSERT_TRUE(ShowActive(window));
    }

    CEditEx *Edit() { return edits[1]; }

    // Focus comes in again (selection and field state as for a user).
    void Refocus()
    {
        edits[0]->setFocus(Qt::TabFocusReason);
        Edit()->setFocus(Qt::TabFocusReason);
    }

    void Format(unsigned format, int width, int decimals)
    {
        Edit()->SetFormat(format, width, decimals);
        Edit()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Edit()->hasFocus());
    }

    // Types the keys one by one and returns the text after each.
    QStringList Type(const QString &keys)
    {
        QStringList shown;
        for (const QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(Edit(), Qt::Key_Backspace);
            else
                QTest::keyClicks(Edit(), QString(c));
            shown << Edit()->text();
        }
        return shown;
    }

    QWidget window;
    CEditEx *edits[3] = {};
};

QStringList L(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

TEST_F(EditFixture, CalculatorEntryOfAmounts)
{
    Format(EF_AMOUNT, 12, 0);
    EXPECT_EQ(Type(QStringLiteral("1234\b\"")), L({"1", "12", "123", "1,234", "123", "12,300"}));
    EXPECT_EQ(Edit()->GetValue(), QStringLiteral("12300"));
    // Minus only turns a zero negative.
    EXPECT_EQ(Type(QStringLiteral("-")), L({"12,300"}));
    Edit()->selectAll();
    EXPECT_EQ(Type(QStringLiteral("-5")), L({"-0", "-5"}));
    EXPECT_EQ(Type(QStringLiteral("\"")), L({"-500"}));
    EXPECT_EQ(Edit()->GetValue(), QStringLiteral("-500"));
}

TEST_F(EditFixture, CalculatorEntryOfDecimals)
{
    Format(EF_NUMBER, 5, 2);
    EXPECT_EQ(Type(QStringLiteral("12.345\b\b7")),
              L({"1.00", "12.00", "12.00", "12.30", "12.34", "12.34", "12.30", "12.00", "127.00"}));
}

TEST_F(EditFixture, NumberAtItsWidthReplacesTheLastDigit)
{
    Format(EF_NUMBER, 3, 0);
    EXPECT_EQ(Type(QStringLiteral("1234")), L({"1", "12", "123", "124"}));
    // Letters never reach a number edit.
    EXPECT_EQ(Type(QStringLiteral("a")), L({"124"}));
}

TEST_F(EditFixture, DateTypedFieldByField)
{
    Format(EF_YMD, 8, 0);
    const QStringList shown = Type(QStringLiteral("20240506"));
    EXPECT_EQ(shown, L({"0002年01月01日", "0020年01月01日", "0202年01月01日", "2024年01月01日",
                        "2024年00月01日", "2024年05月01日", "2024年05月00日", "2024年05月06日"}));
    EXPECT_EQ(Type(QStringLiteral("9")), L({"2024年05月09日"}));
    EXPECT_EQ(Edit()->GetValue(), QStringLiteral("20240509"));
    // Minus and the double-zero key change nothing in a date.
    EXPECT_EQ(Type(QStringLiteral("-\"")), L({"2024年05月09日", "2024年05月09日"}));
}

TEST_F(EditFixture, DateFieldsAreClampedAndSelectedAsTheyAdvance)
{
    Format(EF_YMD, 8, 0);
    Edit()->SetValue(QStringLiteral("20240101"), false);
    Refocus();
    QTest::keyClicks(Edit(), QStringLiteral("2024"));
    EXPECT_EQ(Edit()->selectedText(), QStringLiteral("01")); // the month, just become current
    QTest::keyClicks(Edit(), QStringLiteral("13"));
    EXPECT_EQ(Edit()->text(), QStringLiteral("2024年12月01日"));
    EXPECT_EQ(Edit()->selectionStart(), 8);
    QTest::keyClicks(Edit(), QStringLiteral("45"));
    EXPECT_EQ(Edit()->text(), QStringLiteral("2024年12月31日"));
    QTest::keyClick(Edit(), Qt::Key_Home);
    EXPECT_EQ(Edit()->selectedText(), QStringLiteral("2024"));
    QTest::keyClick(Edit(), Qt::Key_End);
    EXPECT_EQ(Edit()->selectedText(), QStringLiteral("31"));
}

TEST_F(EditFixture, ArrowsLeaveADateAtItsEnds)
{
    Format(EF_ERA_YM, 4, 0);
    Edit()->SetValue(QStringLiteral("512"), false);
    Edit()->setFocus();
    QTest::keyClick(Edit(), Qt::Key_Right); // to the month
    EXPECT_TRUE(Edit()->hasFocus());
    QTest::keyClick(Edit(), Qt::Key_Right); // out
    EXPECT_TRUE(edits[2]->hasFocus());
    EXPECT_EQ(Edit()->m_nExitKey, int(Qt::Key_Down));
    Edit()->setFocus();
    QTest::keyClick(Edit(), Qt::Key_Left);
    EXPECT_TRUE(edits[0]->hasFocus());
    EXPECT_EQ(Edit()->m_nExitKey, int(Qt::Key_Up));
}

TEST_F(EditFixture, EscapeRestoresTheBaseline)
{
    Format(EF_AMOUNT, 12, 0);
    Edit()->m_nInputMode = 1;
    Edit()->SetValue(QStringLiteral("1234567"), false);
    EXPECT_EQ(Edit()->text(), QStringLiteral("1,234,567"));
    EXPECT_FALSE(Edit()->IsModified());
    Edit()->selectAll();
    QTest::keyClicks(Edit(), QStringLiteral("89"));
    EXPECT_TRUE(Edit()->IsModified());
    EXPECT_EQ(Edit()->palette().color(QPalette::Base), QColor(255, 255, 0));
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_EQ(Edit()->text(), QStringLiteral("1,234,567"));
    EXPECT_FALSE(Edit()->IsModified());
    EXPECT_EQ(Edit()->palette().color(QPalette::Base), QColor(255, 255, 0));
}

TEST_F(EditFixture, ZeroPaddingComesBackOnFocusLoss)
{
    Format(EF_NUMBER | EF_ZEROPAD, 5, 0);
    Edit()->SetValue(QStringLiteral("42"), false);
    EXPECT_EQ(Edit()->text(), QStringLiteral("00042"));
    Edit()->setFocus();
    QTest::keyClicks(Edit(), QStringLiteral("7"));
    EXPECT_EQ(Edit()->text(), QStringLiteral("7"));
    edits[2]->setFocus();
    EXPECT_EQ(Edit()->text(), QStringLiteral("00007"));
}

TEST_F(EditFixture, ByteLimitWithMixedWidthText)
{
    Format(EF_TEXT, 10, 0);
    Edit()->SetValue(QStringLiteral("資産ｶﾞｽ12"), false); // 4 + 3 + 2 = 9 bytes
    Edit()->setFocus();
    Edit()->end(false);
    QTest::keyClicks(Edit(), QStringLiteral("a"));
    EXPECT_EQ(Edit()->text(), QStringLiteral("資産ｶﾞｽ12a"));
    QTest::keyClicks(Edit(), QStringLiteral("b")); // 10 bytes held: dropped
    EXPECT_EQ(Edit()->text(), QStringLiteral("資産ｶﾞｽ12a"));

    // A paste longer than the width keeps the first 10 bytes, never half a
    // character, and still counts as the user's change.
    QApplication::clipboard()->setText(QStringLiteral("機械装置ABC"));
    Edit()->clear();
    Edit()->SetValue(QString(), false);
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit()->text(), QStringLiteral("機械装置AB"));
    EXPECT_TRUE(Edit()->IsModified());
    QApplication::clipboard()->setText(QStringLiteral("abcdefghi漢"));
    Edit()->selectAll();
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit()->text(), QStringLiteral("abcdefghi"));
}

TEST_F(EditFixture, ClipboardCarriesTheStoredValue)
{
    Format(EF_AMOUNT, 12, 0);
    Edit()->SetValue(QStringLiteral("1234567"), false);
    Edit()->setFocus();
    Edit()->selectAll();
    QTest::keyClick(Edit(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1234567"));

    Format(EF_TEXT, 20, 0);
    Edit()->SetValue(QStringLiteral("ab"), false);
    Edit()->setFocus();
    Edit()->end(false);
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    QTest::keyClick(Edit(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Edit()->text(), QStringLiteral("abXY"));
}

TEST_F(EditFixture, DeleteNotifiesAfterTheEditHandledIt)
{
    Format(EF_NUMBER, 5, 0);
    Edit()->m_bNotifyDelete = true;
    Edit()->SetValue(QStringLiteral("123"), false);
    Edit()->setFocus();
    Edit()->end(false);
    QStringList seen;
    QObject::connect(Edit(), &CEditEx::editExDelete, Edit(), [&](CEditEx *e) { seen << e->text(); });
    QTest::keyClick(Edit(), Qt::Key_Delete);
    EXPECT_TRUE(seen.isEmpty()); // posted, not sent
    Flush();
    EXPECT_EQ(seen, QStringList{QStringLiteral("12")});
}

TEST_F(EditFixture, ApplyCharOnAnEmptyEditShowsTheInitialForm)
{
    struct Case {
        unsigned format;
        int decimals;
        const char *shown;
    } cases[] = {{EF_NUMBER, 0, ""},
                 {EF_AMOUNT, 0, ""},
                 {EF_NUMBER, 2, "0.00"},
                 {EF_AMOUNT, 2, "0.00"},
                 {EF_YMD, 0, "0000年01月01日"},
                 {EF_ERA_YMD, 0, "00年01月01日"},
                 {EF_MD, 0, "01月01日"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        Edit()->SetFormat(c.format, 8, c.decimals);
        Edit()->setText(QString());
        Edit()->ApplyChar(EDIT_KEY_DELETE);
        EXPECT_EQ(Edit()->text(), QString::fromUtf8(c.shown));
    }
}

// A text field given text at once, every way a user can, with the caret
// inside it: the text goes in at the caret (a drop and the middle button
// where they come, the left end here), as typing it there would; a text
// holding a control character (a tab, a second line) could not be typed
// and is refused whole, the field as it was; the line break a copied cell
// ends with is no part of the text.
TEST_F(EditFixture, TextPutInAtOnceIsTakenAsTypedOrRefused)
{
    struct Case {
        const char16_t *text;
        const char16_t *shown;       // at the caret
        const char16_t *shownAtLeft; // dropped or middle-clicked at the left end
    };
    const Case cases[] = {
        {u"X", u"abcXdef", u"Xabcdef"},
        {u"X\n", u"abcXdef", u"Xabcdef"},
        {u"X\r\n", u"abcXdef", u"Xabcdef"},
        {u"X\tY", nullptr, nullptr},
        {u"X\nY", nullptr, nullptr},
        {u"X\rY", nullptr, nullptr},
        {u"\x7f", nullptr, nullptr},
        {u"X\x1b", nullptr, nullptr},
    };
    std::vector<TextEntry> ways(std::begin(kPasteWays), std::end(kPasteWays));
    ways.push_back(TextEntry::InputMethod);
    if (QApplication::clipboard()->supportsSelection())
        ways.push_back(TextEntry::MiddleButton);
    Format(EF_TEXT, 20, 0);
    for (const Case &c : cases) {
        for (const TextEntry how : ways) {
            const QString text = QString::fromUtf16(c.text);
            SCOPED_TRACE(QString(text).replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"))
                             .replace(u'\r', QStringLiteral("\\r")).toStdString() + ", " + TextEntryName(how));
            Edit()->SetValue(QStringLiteral("abcdef"), false);
            ASSERT_TRUE(ShowActive(window));
            Refocus();
            Edit()->setCursorPosition(3);
            EnterText(Edit(), how, text);
            const bool atLeft = how == TextEntry::Drop || how == TextEntry::MiddleButton;
            const char16_t *shown = atLeft ? c.shownAtLeft : c.shown;
            EXPECT_EQ(Edit()->text(), shown ? QString::fromUtf16(shown) : QStringLiteral("abcdef"));
            EXPECT_EQ(Edit()->IsModified(), shown != nullptr);
        }
    }
}

// Escape gives back what the field held as it got the focus: a value
// pasted and left stays, though it is still a change from the value given.
TEST_F(EditFixture, EscapeGivesBackTheValueOfTheFocusGain)
{
    Format(EF_AMOUNT, 12, 0);
    Edit()->SetValue(QStringLiteral("100000"), false);
    Refocus();
    EnterText(Edit(), TextEntry::CtrlV, QStringLiteral("300000"));
    ASSERT_EQ(Edit()->text(), QStringLiteral("300,000"));
    Refocus();
    QTest::keyClicks(Edit(), QStringLiteral("5"));
    ASSERT_EQ(Edit()->text(), QStringLiteral("5"));
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_EQ(Edit()->text(), QStringLiteral("300,000"));
    EXPECT_TRUE(Edit()->IsModified());
    EXPECT_EQ(Edit()->GetValue(), QStringLiteral("300000"));
}

// A disabled or read-only edit takes no keys, and Qt still hands it an
// input method's text: it takes nothing from there either, whatever its
// kind.
TEST_F(EditFixture, ADisabledOrReadOnlyEditTakesNoInputMethodText)
{
    struct Case {
        const char *name;
        unsigned format;
        int width;
        bool disabled; // else read-only
    };
    const Case cases[] = {
        {"amount, disabled", EF_AMOUNT, 12, true},
        {"amount, read-only", EF_AMOUNT, 12, false},
        {"number, disabled", EF_NUMBER, 3, true},
        {"text, disabled", EF_TEXT, 20, true},
        {"text, read-only", EF_TEXT, 20, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Edit()->setEnabled(true);
        Edit()->setReadOnly(false);
        Format(c.format, c.width, 0);
        Edit()->SetValue(QStringLiteral("7"), false);
        if (c.disabled)
            Edit()->setEnabled(false);
        else
            Edit()->setReadOnly(true);
        const QString before = Edit()->text();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("12"));
        QApplication::sendEvent(Edit(), &commit);
        EXPECT_EQ(Edit()->text(), before);
        EXPECT_FALSE(Edit()->IsModified());
    }
    Edit()->setEnabled(true);
    Edit()->setReadOnly(false);
}
