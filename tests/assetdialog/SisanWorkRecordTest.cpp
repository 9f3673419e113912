// SPDX-License-Identifier: GPL-3.0-or-later
// The asset dialog's work record: showing a record as field texts, reading
// them back, and live recalculation of committed edits through the engine.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "assetdialog/SisanWorkRecord.h"
#include "session/DateHelpers.h"

namespace {

constexpr int kAccount = 160;
constexpr int kKind = 201070000;

struct WorkRecord : ::testing::Test {
    EngineWorld w{20230401, 20240331};
    CSisanData *a = nullptr;
    std::unique_ptr<CSisanWorkRecord> work;
    void SetUp() override
    {
        w.addKind(kAccount, kKind, 10, 2, 0, 0, 1); // 200% 定率法, 10 years
        a = w.addAsset(kAccount, 20230401, 1000000);
        w.recalc();
        work = std::make_unique<CSisanWorkRecord>(&w.attrs, &w.life, w.list.get());
        work->LoadRecord(*a);
    }
};

TEST_F(WorkRecord, ShowsTheRecordInTheCellsForms)
{
    EXPECT_EQ(work->GetText(1), QString::number(a->GetInt(1)));
    EXPECT_EQ(work->GetText(2), QStringLiteral("資産"));
    EXPECT_EQ(work->GetText(3), QStringLiteral("160"));
    EXPECT_EQ(work->GetText(4), QStringLiteral("20230401"));
    EXPECT_EQ(work->GetText(7), QStringLiteral("1000000"));
    EXPECT_EQ(work->GetText(13), QStringLiteral("2"));
    EXPECT_EQ(work->GetText(16), QStringLiteral("10"));
    EXPECT_EQ(work->GetText(19), QStringLiteral("0.200"));
    EXPECT_EQ(work->GetText(21), QStringLiteral("0.250"));
    EXPECT_EQ(work->GetText(68), QStringLiteral("200000"));
    EXPECT_EQ(work->GetText(0), QStringLiteral("当"));
    EXPECT_FALSE(work->IsManual(68));
}

TEST_F(WorkRecord, CommittedEditRecalculatesThroughTheEngine)
{
    QList<int> changed;
    ASSERT_TRUE(work->OnFieldChanged(7, QStringLiteral("2000000"), false, &changed));
    EXPECT_EQ(work->GetText(59), QStringLiteral("2000000"));
    EXPECT_EQ(work->GetText(60), QStringLiteral("400000"));
    EXPECT_EQ(work->GetText(68), QStringLiteral("400000"));
    for (int f : {59, 60, 68})
        EXPECT_TRUE(changed.contains(f)) << f;
    EXPECT_FALSE(changed.contains(7)); // shown as typed already
    EXPECT_FALSE(changed.contains(16));

    // The same figures as the engine gives the record itself.
    a->SetAmount(7, 2000000);
    a->RecalcAfterChange(7, &w.attrs, &w.life);
    for (int f = 0; f < CSisanData::kFieldCount; ++f) {
        CSisanWorkRecord fresh(&w.attrs, &w.life);
        fresh.LoadRecord(*a);
        EXPECT_EQ(work->GetText(f), fresh.GetText(f)) << f;
    }
}

TEST_F(WorkRecord, TypedComputedFieldSurvivesLaterChains)
{
    ASSERT_TRUE(work->OnFieldChanged(16, QStringLiteral("5"), true));
    EXPECT_TRUE(work->IsManual(16));
    EXPECT_EQ(work->GetText(19), QStringLiteral("0.400"));
    EXPECT_EQ(work->GetText(68), QStringLiteral("400000"));

    ASSERT_TRUE(work->OnFieldChanged(68, QStringLiteral("123456"), true));
    ASSERT_TRUE(work->OnFieldChanged(7, QStringLiteral("3000000"), false));
    ASSERT_TRUE(work->OnFieldChanged(5, QStringLiteral("20230701"), false));
    EXPECT_EQ(work->GetText(16), QStringLiteral("5"));
    EXPECT_EQ(work->GetText(68), QStringLiteral("123456"));
    EXPECT_TRUE(work->IsManual(68));
    EXPECT_EQ(work->GetText(60), QStringLiteral("900000")); // 3,000,000 × 0.400 × 9/12 from 供用年月日

    CSisanData stored;
    stored.CopyFrom(*a);
    work->StoreRecord(stored);
    EXPECT_EQ(stored.GetInt(16), 5);
    EXPECT_EQ(stored.GetFieldFlag(16), 1);
    EXPECT_EQ(stored.GetAmount(68), 123456);
    EXPECT_EQ(stored.GetFieldFlag(68), 1);
    EXPECT_EQ(stored.GetFieldFlag(60), 0);

    // Loading the stored record shows the marks again.
    CSisanWorkRecord again(&w.attrs, &w.life);
    again.LoadRecord(stored);
    EXPECT_TRUE(again.IsManual(16));
    EXPECT_TRUE(again.IsManual(68));
    EXPECT_FALSE(again.IsManual(60));
}

TEST_F(WorkRecord, DuplicateCodeChangesNothing)
{
    CSisanData *other = w.addAsset(kAccount, 20230401, 500000);
    const QString ownCode = work->GetText(1);
    const QString otherCode = QString::number(other->GetInt(1));
    EXPECT_FALSE(work->OnFieldChanged(1, otherCode, false));
    EXPECT_EQ(work->GetText(1), ownCode);
    EXPECT_EQ(work->GetWorkRecord().GetInt(1), ownCode.toInt());
    EXPECT_TRUE(work->OnFieldChanged(1, ownCode, false)); // its own code is no duplicate
    EXPECT_TRUE(work->OnFieldChanged(1, QStringLiteral("999"), false));
    EXPECT_EQ(work->GetWorkRecord().GetInt(1), 999);
}

TEST_F(WorkRecord, ValuesRoundTripThroughTheirTexts)
{
    struct Case {
        const char *what;
        int field;
        double value; // set as the field's kind wants it
        const char *shown;
        double stored;
    } cases[] = {
        {"life 9999 shows 0 and stores 0", 16, 9999, "0", 0},
        {"empty 圧縮前取得価額 stores 0", 8, -1, "", 0},
        {"rate in thousandths", 19, 83, "0.083", 83},
        {"empty months stay none", 27, -1, "", -1},
        {"empty 残存率 stays none", 49, -1, "", -1},
        {"share in tenths", 99, 505, "50.5", 505},
        {"department caption", 42, 12, "[012]", 12},
        {"disposal kind by name", 36, 4, "有姿除却", 4},
        {"original asset code", 37, 17, "17", 17},
        {"empty 前年1月1日の評価額 stays not entered", 130, 0.5, "", 0.5},
        {"empty 控除額の加算 stores 0", 131, 0.5, "", 0},
        {"empty 当年1月1日の評価額 stays not entered", 132, 0.5, "", 0.5},
        {"empty 特例適用後の評価額 stays not entered", 136, 0.5, "", 0.5},
        {"negative tax life shows empty", 125, -1, "", 0},
        {"expense class 1 ticks the second radio", 107, 1, "1", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CSisanData r;
        r.CopyFrom(*a);
        const int f = c.field;
        const bool isAmount = CSisanData::GetFieldKind(f) == CSisanData::FieldKind::Amount
                              || CSisanData::GetFieldKind(f) == CSisanData::FieldKind::TaxEval;
        if (isAmount)
            r.SetAmount(f, c.value);
        else
            r.SetInt(f == 107 ? 106 : f, int(c.value));
        CSisanWorkRecord rec(&w.attrs, &w.life);
        rec.LoadRecord(r);
        EXPECT_EQ(rec.GetText(f), QString::fromUtf8(c.shown));
        CSisanData back;
        back.CopyFrom(*a);
        rec.StoreRecord(back);
        if (isAmount)
            EXPECT_EQ(back.GetAmount(f), c.stored);
        else
            EXPECT_EQ(back.GetInt(f == 107 ? 106 : f), int(c.stored));
    }
}

TEST_F(WorkRecord, DateCaptionsRoundTrip)
{
    for (bool western : {false, true}) {
        CSisanData r;
        r.CopyFrom(*a);
        r.SetInt(38, 20231015);
        CSisanWorkRecord rec(&w.attrs, &w.life);
        rec.SetWesternCalendar(western);
        rec.LoadRecord(r);
        EXPECT_EQ(rec.GetText(38), FormatDate(20231015, western));
        CSisanData back;
        rec.StoreRecord(back);
        EXPECT_EQ(back.GetInt(38), 20231015) << western;
    }
}

TEST_F(WorkRecord, StoreKeepsValuesTheDialogDoesNotOwn)
{
    CSisanData back;
    back.CopyFrom(*a);
    work->OnFieldChanged(2, QStringLiteral("新しい名前"), false);
    work->StoreRecord(back);
    EXPECT_EQ(back.GetText(2), QStringLiteral("新しい名前"));
    EXPECT_EQ(back.GetAmount(68), a->GetAmount(68));
    EXPECT_EQ(back.GetInt(13), 2);
    EXPECT_EQ(back.GetTeiritsuSyubetsu(), a->GetTeiritsuSyubetsu());
}

} // namespace
