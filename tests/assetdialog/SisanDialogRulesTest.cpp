// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's own rules beside the engine: the disposal split of a sole
// proprietor and the tax page's classifiers.
#include <gtest/gtest.h>

#include "assetdialog/SisanDialogRules.h"

TEST(SisanDialogRules, DisposalSplitAddsUpToTheResult)
{
    struct Case {
        SisanBusinessShares shares;
        double bookValue, sale;
        double eigyou, fudousan, nougyou, kaji, jouto;
    };
    const Case cases[] = {
        // A loss of 100 at 500/500/0.
        {{500, 500, 0, 0}, 1100, 1000, -50, -50, 0, 0, -100},
        // A loss of 100 at 333/333/334: the left-over yen is part of the
        // loss, not a private-use gain.
        {{333, 333, 334, 0}, 1100, 1000, -34, -33, -33, 0, -100},
        // A gain likewise.
        {{333, 333, 334, 0}, 1000, 1100, 34, 33, 33, 0, 100},
        // Private use keeps its share and the rest of the flooring.
        {{300, 300, 300, 100}, 1000, 1101, 30, 30, 30, 11, 101},
        // Business shares above 100 %: the hand-out ends.
        {{600, 600, 0, 0}, 1000, 1101, 60, 60, 0, -19, 101},
        {{0, 0, 0, 1000}, 1000, 1000, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bookValue << " " << c.sale << " " << c.shares.eigyou);
        const SisanDisposalSplit s = SplitDisposalResult(c.shares, c.bookValue, c.sale);
        EXPECT_EQ(s.business[0], c.eigyou);
        EXPECT_EQ(s.business[1], c.fudousan);
        EXPECT_EQ(s.business[2], c.nougyou);
        EXPECT_EQ(s.kaji, c.kaji);
        EXPECT_EQ(s.jouto, c.jouto);
        EXPECT_EQ(s.business[0] + s.business[1] + s.business[2] + s.kaji, s.jouto);
    }
}

TEST(SisanDialogRules, TaxPageClassifiers)
{
    struct Kind {
        int code, type;
    };
    for (const Kind &k : {Kind{190, 1}, Kind{360, 1}, Kind{627, 0}, Kind{628, 2}, Kind{201030000, 1},
                          Kind{101089999, 6}, Kind{201070000, 6}, Kind{203100000, 0}, Kind{-1, 0}})
        EXPECT_EQ(GetSZeiSyurui(k.code), k.type) << k.code;
    EXPECT_EQ(GetSZeiGensyouJiyuu(1, -1), 2);
    EXPECT_EQ(GetSZeiGensyouJiyuu(2, -1), 1);
    EXPECT_EQ(GetSZeiGensyouJiyuu(4, -1), 2);
    EXPECT_EQ(GetSZeiGensyouJiyuu(5, -1), 4);
    EXPECT_EQ(GetSZeiGensyouJiyuu(3, 20240501), 3);
    EXPECT_EQ(GetSZeiGensyouJiyuu(3, -1), 0);
    EXPECT_EQ(GetSZeiAssessmentDate(20240401, 20250331), 20250101);
    EXPECT_EQ(GetSZeiAssessmentDate(20240101, 20241231), 20240101);
    EXPECT_EQ(GetSZeiAssessmentDate(20240201, 20241130), -1);
}
