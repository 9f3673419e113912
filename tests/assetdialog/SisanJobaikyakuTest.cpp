// SPDX-License-Identifier: GPL-3.0-or-later
// The sale and disposal dialog's rules: reasons offered, the earliest
// decrease date and the checks of OK, which report the last failing one.
#include <gtest/gtest.h>

#include "assetdialog/SisanJobaikyaku.h"

// Setting yuushi drops code 4 and keeps the others, and ichibu lifts the limit that ikkatsu alone
// puts on the list.
TEST(Jobaikyaku, ReasonsOffered)
{
    struct Row {
        bool ichibu, ikkatsu, yuushi;
        // QList equality compares position by position, so the order of the codes is part of what
        // is checked.
        QList<int> reasons;
    } const rows[] = {
        {false, false, false, {1, 2, 4, 5}},
        {false, true, false, {2}},          // 一括償却: only a sale of the whole
        {true, true, false, {1, 2, 4, 5}},  // a part of it: every reason
        {false, false, true, {1, 2, 5}},    // disposed in place before: no 有姿除却
        {true, false, true, {1, 2, 5}},
    };
    // googletest prints the flags as words with nothing between them: a failure in the second row
    // reads falsetruefalse.
    for (const Row &r : rows)
        EXPECT_EQ(JobaikyakuReasons(r.ichibu, r.ikkatsu, r.yuushi), r.reasons) << r.ichibu << r.ikkatsu << r.yuushi;
}

TEST(Jobaikyaku, EarliestDecreaseDate)
{
    // The period contains 1 January 2025; the result is 2 January of the year before that one.
    EXPECT_EQ(EarliestDecreaseDate(20240401, 20250331), 20240102);
    // A period starting on 1 January counts as containing it, so 2024 gives 2 January 2023.
    EXPECT_EQ(EarliestDecreaseDate(20240101, 20241231), 20230102);
    EXPECT_EQ(EarliestDecreaseDate(20240401, 20241231), -1); // no 1 January inside
}

TEST(Jobaikyaku, ChecksReportTheLastFailure)
{
    // Inputs that pass every check, so a row's message comes from its own change. The quantity
    // equals the whole, and the amount is "0" because an empty one fails with 11660-8.
    auto base = [] {
        JobaikyakuInputs in;
        in.reason = 2;
        in.date = 20240930;
        in.syutokuDate = 20200401;
        in.fiscalStart = 20240401;
        in.fiscalEnd = 20250331;
        in.zentaiSuuryou = 10;
        in.quantityText = QStringLiteral("10");
        in.suruChecked = false;
        in.shinaiChecked = true;
        in.amountText = QStringLiteral("0");
        return in;
    };
    struct Row {
        const char *name;
        // A plain function pointer takes only lambdas without captures, so a row can alter nothing
        // but the inputs passed to it.
        void (*change)(JobaikyakuInputs &);
        // Empty means every check passed. With several failures, the later check's message is
        // expected: no reason and no amount gives 11660-8, not 11660-1.
        const char *message;
    } const rows[] = {
        {"passes", [](JobaikyakuInputs &) {}, ""},
        {"2 January of the year before J", [](JobaikyakuInputs &in) { in.date = 20240102; in.syutokuDate = 20200401; }, ""},
        {"1 January", [](JobaikyakuInputs &in) { in.date = 20240101; }, "減少年月日は計算期間内にしてください\n(11660-2)"},
        {"after the period", [](JobaikyakuInputs &in) { in.date = 20250401; }, "日付が不正です\n(11660-4)"},
        {"before acquisition", [](JobaikyakuInputs &in) { in.syutokuDate = 20241001; },
         "減少年月日が取得日より古い日付です\n(11660-3)"},
        {"no reason", [](JobaikyakuInputs &in) { in.reason = -1; }, "減少理由が選択されていません\n(11660-1)"},
        {"no reason and no amount", [](JobaikyakuInputs &in) { in.reason = -1; in.amountText.clear(); },
         "売却金額を指定してください\n(11660-8)"},
        {"empty date", [](JobaikyakuInputs &in) { in.date = -1; }, "日付が不正です\n(11660-4)"},
        {"part without quantity", [](JobaikyakuInputs &in) { in.quantityEnabled = true; in.quantityText.clear(); },
         "数量が指定されていません\n(11660-5)"},
        {"part above the whole", [](JobaikyakuInputs &in) { in.quantityEnabled = true; in.quantityText = "11"; },
         "一部除却の場合の数量は全体以下を指定してください\n(11660-6)"},
        {"part of 0 units", [](JobaikyakuInputs &in) { in.quantityEnabled = true; in.quantityText = "0"; }, ""},
        {"neither する nor しない", [](JobaikyakuInputs &in) { in.shinaiChecked = false; },
         "減少資産償却費計算を指定してください\n(11660-7)"},
        {"calculation row hidden", [](JobaikyakuInputs &in) { in.shinaiChecked = false; in.calcRowVisible = false; },
         ""},
    };
    for (const Row &r : rows) {
        // Built anew for each row, so changes do not add up from one row to the next.
        JobaikyakuInputs in = base();
        r.change(in);
        EXPECT_EQ(CheckJobaikyaku(in), QString::fromUtf8(r.message)) << r.name;
    }
    // A short period (no 1 January inside) has no earliest date.
    JobaikyakuInputs in = base();
    in.fiscalEnd = 20241231;
    // The first day of the shortened period, still after the acquisition on 20200401.
    in.date = 20240401;
    // Qt treats a null QString as equal to an empty one, so either counts as a pass.
    EXPECT_EQ(CheckJobaikyaku(in), QString());
}
