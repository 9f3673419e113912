// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "printing/PrintHelpers.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

// Checks the printing helpers against exact results: the page body left by margins, header and
// footer, text split at a column width, and the error text shown after an exception.
TEST(PrintHelpers, PageBodyOfA4)
{
    struct Case {
        const char *name;
        bool companyName, pageNumber;
        // Built from two corner points, so both are inclusive: on 2970 high paper the plain body
        // ends at 2970 - 100 = 2870, and a page number takes another 100, giving 2770.
        QRect expected;
    } cases[] = {
        {"plain", false, false, QRect(QPoint(150, 100), QPoint(1950, 2870))},
        {"company name", true, false, QRect(QPoint(150, 200), QPoint(1950, 2870))},
        {"name and page", true, true, QRect(QPoint(150, 200), QPoint(1950, 2770))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintPageSetup s;
        s.paperWidth = 2100;
        s.paperHeight = 2970;
        s.printCompanyName = c.companyName;
        s.printPageNumber = c.pageNumber;
        QRect body;
        QSize paper;
        CalcPrintRects(s, &body, nullptr, &paper);
        EXPECT_EQ(body, c.expected);
        EXPECT_EQ(paper, QSize(2100, 2970));
    }
}

// Text that fits goes to lower alone, padded with spaces to the width: ABC gets 7 to fill 10
// columns. A two-byte character counts as two columns.
TEST(PrintHelpers, SplitTextAtWidth)
{
    struct Case {
        const char *text, *upper, *lower;
    } cases[] = {
        {"ABC", "", "ABC       "},
        {"ABCDEFGHIJKL", "ABCDEFGHIJ", "KL        "},
        {"AB\r\nCD", "AB        ", "CD        "},
        // A third two-byte character would reach the width.
        {"ABCDあいうえ", "ABCDあい", "うえ      "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString upper, lower;
        SplitTextAtWidth(10, &upper, QString::fromUtf8(c.text), &lower);
        EXPECT_EQ(upper, QString::fromUtf8(c.upper));
        EXPECT_EQ(lower, QString::fromUtf8(c.lower));
    }
}

TEST(PrintHelpers, CountCharsAndErrorCode)
{
    EXPECT_EQ(CountChars(QStringLiteral("ABC")), 3);
    EXPECT_EQ(CountChars(QStringLiteral("あいA")), 3);
    EXPECT_EQ(CountChars(QStringLiteral("ｱｲ")), 2);
    // The first number keeps its low 16 bits as four hex digits, so 0x1abcd gives abcd; the second
    // is decimal, padded to four digits but not cut, so 12345 makes the text longer.
    EXPECT_EQ(ErrorCodeText(0x1abcd, 7), QStringLiteral("ErrorCode : abcd0007"));
    EXPECT_EQ(ErrorCodeText(0, 12345), QStringLiteral("ErrorCode : 000012345"));
    ScriptedMessageBoxes boxes;
    ReportExceptionWithCode(QStringLiteral("壊れています"), 3);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("壊れています"));
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("ErrorCode : ")));
    EXPECT_EQ(boxes.shown()[1].text.size(), 12 + 8);
}
