// SPDX-License-Identifier: GPL-3.0-or-later
// Text put into a number or amount edit at once, every way a user can (the
// paste keys, the context menu, a drop, the middle button): the edit takes
// what typing the same characters could give, or nothing. Typed keys take
// digits, the field's sign and point and stop at its width; a paste is no
// C-style number (no exponent, hex, inf), no more digits than the field
// shows, full-width digits as digits. A refused text leaves the field as it
// was and unchanged.
#include "controls/TVREditEx.h"

#include <QClipboard>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ControlsTestApp.h"
#include "support/TextEntry.h"

namespace number_paste
{

struct Format {
    const char *name;
    unsigned kind;
    int width, decimals;
    bool digitsOnly;
};

constexpr Format kAmount12{"amount, 12 digits", EF_AMOUNT, 12, 0, false};
constexpr Format kAmount3{"amount, 3 digits", EF_AMOUNT, 3, 0, false};
constexpr Format kShare{"amount, 3 digits and 1 decimal", EF_AMOUNT, 3, 1, false};
constexpr Format kRate{"number, 4 digits and 3 decimals", EF_NUMBER, 4, 3, false};
constexpr Format kDigits{"digits only, 4", EF_NUMBER, 4, 0, true};

struct Case {
    const Format &format;
    const char16_t *text;
    const char16_t *shown; // null: refused, the field as it was
};

// The field held 1 before each paste.
const Case kCases[] = {
    {kAmount12, u"2000000", u"2,000,000"},
    {kAmount12, u"2,000,000", u"2,000,000"},
    {kAmount12, u"２００００００", u"2,000,000"},
    {kAmount12, u"１２３４５", u"12,345"},
    {kAmount12, u" 2000000\t", u"2,000,000"},
    {kAmount12, u"2000000\nnext row", u"2,000,000"},
    {kAmount12, u"999999999999", u"999,999,999,999"},
    {kAmount12, u"000000000000005", u"5"},
    {kAmount12, u"-5", u"-5"},
    {kAmount12, u"－５", u"-5"},
    {kAmount12, u"1e5", nullptr},
    {kAmount12, u"1e15", nullptr},
    {kAmount12, u"1e300", nullptr},
    {kAmount12, u"1.2E+07", nullptr},
    {kAmount12, u"0x10", nullptr},
    {kAmount12, u"inf", nullptr},
    {kAmount12, u"nan", nullptr},
    {kAmount12, u"99999999999999", nullptr},
    {kAmount12, u"1000000000000", nullptr},
    {kAmount12, u"-999999999999", nullptr},
    {kAmount12, u"12.5", nullptr},
    {kAmount12, u"20,00,000", nullptr},
    {kAmount12, u"1 000", nullptr},
    {kAmount12, u"¥1000", nullptr},
    {kAmount12, u"5-", nullptr},
    {kAmount12, u"-", nullptr},
    {kAmount3, u"8", u"8"},
    {kAmount3, u"1e5", nullptr},
    {kAmount3, u"1000", nullptr},
    {kShare, u"85.5", u"85.5"},
    {kShare, u"100", u"100.0"},
    {kShare, u"85.55", nullptr},
    {kShare, u"1000", nullptr},
    {kRate, u"0.250", u"0.250"},
    {kRate, u"0.2505", nullptr},
    {kDigits, u"0042", u"42"},
    {kDigits, u"-42", nullptr},
    {kDigits, u"12345", nullptr},
};

class NumberPasteFixture : public testing::TestWithParam<TextEntry>
{
protected:
    void SetUp() override
    {
        ControlsTestApp();
        auto *box = new QVBoxLayout(&window);
        other = new CTVREditEx(&window);
        box->addWidget(other);
        edit = new CTVREditEx(&window);
        box->addWidget(edit);
        ASSERT_TRUE(ShowActive(window));
    }

    void Make(const Format &f)
    {
        edit->SetFormat(f.kind, f.width, f.decimals);
        edit->m_bDigitsOnly = f.digitsOnly;
        edit->SetText(QStringLiteral("1"));
        // Keys and pastes go to the field under test; a drop comes from
        // outside while another field has the focus.
        (GetParam() == TextEntry::Drop ? other : edit)->setFocus(Qt::TabFocusReason);
        Flush();
    }

    QWidget window;
    CTVREditEx *other = nullptr;
    CTVREditEx *edit = nullptr;
};

} // namespace number_paste

using number_paste::NumberPasteFixture;

TEST_P(NumberPasteFixture, TakesWhatTypingCouldGiveOrNothing)
{
    const TextEntry how = GetParam();
    if (how == TextEntry::MiddleButton && !QApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "the platform keeps no primary selection";
    for (const number_paste::Case &c : number_paste::kCases) {
        SCOPED_TRACE(testing::Message() << c.format.name << ": " << QString::fromUtf16(c.text).toStdString());
        Make(c.format);
        const QString before = edit->text();
        QSignalSpy putIn(edit, &CTVREditEx::editTextPutIn);
        EnterText(edit, how, QString::fromUtf16(c.text));
        Flush();
        if (c.shown) {
            EXPECT_EQ(edit->text(), QString::fromUtf16(c.shown));
            EXPECT_TRUE(edit->IsModified());
            // The owner hears of it at once, whether or not the field has
            // the focus.
            EXPECT_EQ(putIn.count(), 1);
        } else {
            EXPECT_EQ(edit->text(), before);
            EXPECT_FALSE(edit->IsModified());
            EXPECT_EQ(putIn.count(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, NumberPasteFixture,
                         testing::Values(TextEntry::CtrlV, TextEntry::ShiftInsert, TextEntry::ContextMenu,
                                         TextEntry::Drop, TextEntry::MiddleButton),
                         [](const testing::TestParamInfo<TextEntry> &info) {
                             switch (info.param) {
                             case TextEntry::CtrlV: return std::string("CtrlV");
                             case TextEntry::ShiftInsert: return std::string("ShiftInsert");
                             case TextEntry::ContextMenu: return std::string("ContextMenu");
                             case TextEntry::Drop: return std::string("Drop");
                             case TextEntry::MiddleButton: return std::string("MiddleButton");
                             default: return std::string("Other");
                             }
                         });

// Shift+Insert pastes by the same rule in an edit whose own navigation keys
// are off (the key then reaches the line edit, which pasted the text as it
// came).
TEST(NumberPaste, ShiftInsertWithoutNavigationKeys)
{
    ControlsTestApp();
    QWidget window;
    auto *box = new QVBoxLayout(&window);
    auto *edit = new CTVREditEx(&window, EF_AMOUNT, 12, 0);
    box->addWidget(edit);
    ASSERT_TRUE(ShowActive(window));
    edit->m_bNavKeys = false;
    edit->SetText(QStringLiteral("1000"));
    edit->setFocus();
    for (const char16_t *text : {u"1e15", u"abc"}) {
        EnterText(edit, TextEntry::ShiftInsert, QString::fromUtf16(text));
        EXPECT_EQ(edit->text(), QStringLiteral("1,000"));
    }
    EnterText(edit, TextEntry::ShiftInsert, QStringLiteral("２５００"));
    EXPECT_EQ(edit->text(), QStringLiteral("2,500"));
}
