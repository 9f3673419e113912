// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "printing/SplitQuotedFields.h"
#include "support/TestSupport.h"

namespace {

// Checks how a line is split into fields: quotes stay in the field and shield separators inside
// them, even when never closed, and a separator may be several characters long.
TEST(SplitQuotedFields, FieldsQuotesAndSeparators)
{
    struct Case {
        const char *line;
        const char *separator;
        QStringList fields;
    };
    // An empty field between separators is kept, but a trailing separator adds none: a,,b gives
    // three fields and a,b, gives two.
    const Case cases[] = {
        {"a,\"b,c\",d", ",", {"a", "\"b,c\"", "d"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {"\"open,never closed", ",", {"\"open,never closed"}},
        {"\"closed\"tail", ",", {"\"closed\"tail"}},
        {"a::b::\"c::d\"::e", "::", {"a", "b", "\"c::d\"", "e"}},
        {"単価\n(円)|数量", "|", {"単価\n(円)", "数量"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        QStringList out;
        EXPECT_EQ(SplitQuotedFields(QString::fromUtf8(c.line), QString::fromUtf8(c.separator), out), int(c.fields.size()));
        EXPECT_EQ(out, c.fields);
    }
}

// The return value is the size of the whole list, here 1 + 2 = 3, not the number of fields added.
TEST(SplitQuotedFields, AppendsToWhatTheListHolds)
{
    QStringList out{QStringLiteral("x")};
    EXPECT_EQ(SplitQuotedFields(QStringLiteral("a,b"), QStringLiteral(","), out), 3);
    EXPECT_EQ(out, (QStringList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b")}));
}

} // namespace
