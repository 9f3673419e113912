// SPDX-License-Identifier: GPL-3.0-or-later
// The asset dialog's work record: showing a record as field texts, reading
// them back, and live recalculation of committed edits through the engine.
#include <gtest/gtest.h>

#include <functional>

#include "EngineWorld.h"
#include "assetdialog/SisanWorkRecord.h"
#include "session/DateHelpers.h"

namespace {


// The work record holds pointers into w. Members are destroyed in reverse order, so work has to
// stay declared after w.
struct WorkRecord : ::testing::Test {
    EngineWorld w{20230401, 20240331};
    CSisanData *a = nullptr;
    std::unique_ptr<CSisanWorkRecord> work;
    void SetUp() override
    {
        w.addKind(kAccount, kKind, 10, 2, 0, 0, 1); // 200% 定率法, 10 years
        a = w.addAsset(kAccount, 20230401, 1000000);
        // The computed fields must be filled in before LoadRecord, since the tests compare the
        // figures it shows.
        w.recalc();
        // The register is passed in, which is what lets OnFieldChanged refuse a code that another
        // asset has.
        work = std::make_unique<CSisanWorkRecord>(&w.attrs, &w.life, w.list.get());
        work->LoadRecord(*a);
    }
};

// Amounts are shown without separators and rates with three decimals. For ten years at 200 % the
// rate is 2 / 10 = 0.200, and a full year on 1,000,000 gives 200,000.
TEST_F(WorkRecord, ShowsTheRecordInTheCellsForms)
{
    EXPECT_EQ(work->GetText(SF_SISAN_CODE), QString::number(a->GetInt(SF_SISAN_CODE)));
    EXPECT_EQ(work->GetText(SF_SISAN_MEI), QStringLiteral("資産"));
    EXPECT_EQ(work->GetText(SF_KANJOU_KAMOKU), QStringLiteral("160"));
    EXPECT_EQ(work->GetText(SF_SYUTOKU_DATE), QStringLiteral("20230401"));
    EXPECT_EQ(work->GetText(SF_SYUTOKU_KAGAKU), QStringLiteral("1000000"));
    EXPECT_EQ(work->GetText(SF_SYOUKYAKU_HOUHOU), QStringLiteral("2"));
    EXPECT_EQ(work->GetText(SF_TAIYOUNENSUU), QStringLiteral("10"));
    EXPECT_EQ(work->GetText(SF_SYOUKYAKU_RITSU), QStringLiteral("0.200"));
    EXPECT_EQ(work->GetText(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU), QStringLiteral("0.250"));
    EXPECT_EQ(work->GetText(SF_TOUKI_SYOUKYAKUGAKU), QStringLiteral("200000"));
    EXPECT_EQ(work->GetText(SF_TOUROKU_NAIYOU), QStringLiteral("当"));
    EXPECT_FALSE(work->IsManual(SF_TOUKI_SYOUKYAKUGAKU));
}

TEST_F(WorkRecord, CommittedEditRecalculatesThroughTheEngine)
{
    QList<int> changed;
    // The third argument says whether the value counts as typed by hand, and false leaves the
    // field unmarked. With the new cost, 2,000,000 × 0.200 gives the 400,000 expected below.
    ASSERT_TRUE(work->OnFieldChanged(SF_SYUTOKU_KAGAKU, QStringLiteral("2000000"), false, &changed));
    EXPECT_EQ(work->GetText(SF_SYOUKYAKU_KISO_KAGAKU), QStringLiteral("2000000"));
    EXPECT_EQ(work->GetText(SF_SANSYUTSU_SYOUKYAKUGAKU), QStringLiteral("400000"));
    EXPECT_EQ(work->GetText(SF_TOUKI_SYOUKYAKUGAKU), QStringLiteral("400000"));
    for (int f : {59, 60, 68})
        EXPECT_TRUE(changed.contains(f)) << f;
    EXPECT_TRUE(changed.contains(7)); // the edited field counts: what hangs on it follows
    // The life does not depend on the cost, so it must not be reported as changed.
    EXPECT_FALSE(changed.contains(16));

    // The same figures as the engine gives the record itself, whose
    // 圧縮前取得価額 (the first cost's default, not typed) follows the cost.
    a->SetAmount(SF_SYUTOKU_KAGAKU, 2000000);
    // Cleared to 0 so that the engine fills in the default again; the old 1,000,000 would
    // otherwise stay and differ from the work record.
    a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, 0);
    a->RecalcAfterChange(SF_SYUTOKU_KAGAKU, &w.attrs, &w.life);
    // Compares every field, not just those in the chain, so a side effect on an unrelated field is
    // noticed as well.
    for (int f = 0; f < CSisanData::kFieldCount; ++f) {
        CSisanWorkRecord fresh(&w.attrs, &w.life);
        fresh.LoadRecord(*a);
        EXPECT_EQ(work->GetText(f), fresh.GetText(f)) << f;
    }
}

// 取得年月日 changed after the record was filled: 供用年月日, still the
// default the first date gave, follows it, and the engine takes the method
// family from the dates (旧定率法 before 2007-04-01, 250 % before
// 2012-04-01, 200 % from then). A 供用年月日 typed, or one the record holds
// apart from its 取得年月日, stays.
TEST_F(WorkRecord, ChangedAcquisitionDateTakesTheDefaultServiceDateAndMethodFamilyAlong)
{
    // "before" may be empty; calling an empty std::function would throw, which is why the loop
    // tests it first.
    struct Case {
        const char *name;
        std::function<void(CSisanWorkRecord &)> before;
        int acquired, service;
        const char *rate; // null: not looked at
    };
    const Case cases[] = {
        {"default, 平成18年", {}, 20060401, 20060401, "0.206"},
        {"default, 平成22年", {}, 20100401, 20100401, "0.250"},
        {"default, 平成24年4月1日", {}, 20120401, 20120401, "0.200"},
        {"typed", [](CSisanWorkRecord &r) { r.OnFieldChanged(SF_KYOUYOU_DATE, QStringLiteral("20230501"), true); },
         20060401, 20230501, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again drops the edits and typed marks of the row before, so each row starts from
        // the same record.
        work->LoadRecord(*a);
        if (c.before)
            c.before(*work);
        ASSERT_TRUE(work->OnFieldChanged(SF_SYUTOKU_DATE, QString::number(c.acquired), false));
        EXPECT_EQ(work->GetText(SF_KYOUYOU_DATE), QString::number(c.service));
        if (c.rate) {
            EXPECT_EQ(work->GetText(SF_SYOUKYAKU_RITSU), QString::fromLatin1(c.rate));
        }
    }
    // Held apart from 取得年月日 in the register, not typed here: the
    // record's own date, not a default of this dialog's.
    a->SetInt(SF_KYOUYOU_DATE, 20230601);
    // The record now has 20230601 beside an acquisition on 20230401. It has to be loaded again for
    // the work record to see that the two differ.
    work->LoadRecord(*a);
    ASSERT_TRUE(work->OnFieldChanged(SF_SYUTOKU_DATE, QStringLiteral("20230501"), false));
    EXPECT_EQ(work->GetText(SF_KYOUYOU_DATE), QStringLiteral("20230601"));
}

TEST_F(WorkRecord, TypedComputedFieldSurvivesLaterChains)
{
    // Five years at 200 % give 2 / 5 = 0.400, so the rate and the amount follow the typed life at
    // once.
    ASSERT_TRUE(work->OnFieldChanged(SF_TAIYOUNENSUU, QStringLiteral("5"), true));
    EXPECT_TRUE(work->IsManual(SF_TAIYOUNENSUU));
    EXPECT_EQ(work->GetText(SF_SYOUKYAKU_RITSU), QStringLiteral("0.400"));
    EXPECT_EQ(work->GetText(SF_TOUKI_SYOUKYAKUGAKU), QStringLiteral("400000"));

    // A result is typed over, then two inputs change. Each change runs the chain again, and
    // neither may replace the typed life or the typed amount, while the fields left unmarked keep
    // following.
    ASSERT_TRUE(work->OnFieldChanged(SF_TOUKI_SYOUKYAKUGAKU, QStringLiteral("123456"), true));
    ASSERT_TRUE(work->OnFieldChanged(SF_SYUTOKU_KAGAKU, QStringLiteral("3000000"), false));
    ASSERT_TRUE(work->OnFieldChanged(SF_KYOUYOU_DATE, QStringLiteral("20230701"), false));
    EXPECT_EQ(work->GetText(SF_TAIYOUNENSUU), QStringLiteral("5"));
    EXPECT_EQ(work->GetText(SF_TOUKI_SYOUKYAKUGAKU), QStringLiteral("123456"));
    EXPECT_TRUE(work->IsManual(SF_TOUKI_SYOUKYAKUGAKU));
    EXPECT_EQ(work->GetText(SF_SANSYUTSU_SYOUKYAKUGAKU),
              QStringLiteral("900000")); // 3,000,000 × 0.400 × 9/12 from 供用年月日

    CSisanData stored;
    stored.CopyFrom(*a);
    // The typed marks are stored with the values: flag 1 for the two fields typed here, 0 for the
    // computed one. Without them a reload could not tell a typed figure from a calculated one.
    work->StoreRecord(stored);
    EXPECT_EQ(stored.GetInt(SF_TAIYOUNENSUU), 5);
    EXPECT_EQ(stored.GetFieldFlag(SF_TAIYOUNENSUU), 1);
    EXPECT_EQ(stored.GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 123456);
    EXPECT_EQ(stored.GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
    EXPECT_EQ(stored.GetFieldFlag(SF_SANSYUTSU_SYOUKYAKUGAKU), 0);

    // Loading the stored record shows the marks again.
    CSisanWorkRecord again(&w.attrs, &w.life);
    again.LoadRecord(stored);
    EXPECT_TRUE(again.IsManual(SF_TAIYOUNENSUU));
    EXPECT_TRUE(again.IsManual(SF_TOUKI_SYOUKYAKUGAKU));
    EXPECT_FALSE(again.IsManual(SF_SANSYUTSU_SYOUKYAKUGAKU));
}

TEST_F(WorkRecord, DuplicateCodeChangesNothing)
{
    // Added after the work record was loaded and still found, so the duplicate check has to use
    // the register as it is now.
    CSisanData *other = w.addAsset(kAccount, 20230401, 500000);
    const QString ownCode = work->GetText(SF_SISAN_CODE);
    const QString otherCode = QString::number(other->GetInt(SF_SISAN_CODE));
    // A refused edit returns false and leaves both the shown text and the inner record at the old
    // code.
    EXPECT_FALSE(work->OnFieldChanged(SF_SISAN_CODE, otherCode, false));
    EXPECT_EQ(work->GetText(SF_SISAN_CODE), ownCode);
    EXPECT_EQ(work->GetWorkRecord().GetInt(SF_SISAN_CODE), ownCode.toInt());
    EXPECT_TRUE(work->OnFieldChanged(SF_SISAN_CODE, ownCode, false)); // its own code is no duplicate
    EXPECT_TRUE(work->OnFieldChanged(SF_SISAN_CODE, QStringLiteral("999"), false));
    EXPECT_EQ(work->GetWorkRecord().GetInt(SF_SISAN_CODE), 999);
}

TEST_F(WorkRecord, ValuesRoundTripThroughTheirTexts)
{
    // Each row goes from record to text and back. The stored value differs from the first one
    // where an empty or odd text has a fixed meaning, such as 9999, which is shown as "0" and
    // stored as 0.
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
        // Amounts and tax values are kept as doubles, which the 0.5 in the table needs; an int
        // would cut it to 0.
        const bool isAmount = CSisanData::GetFieldKind(f) == CSisanData::FieldKind::Amount
                              || CSisanData::GetFieldKind(f) == CSisanData::FieldKind::TaxEval;
        // Field 107 is the second radio button of a pair whose value lives in 106, so the value is
        // set and read back there.
        if (isAmount)
            r.SetAmount(f, c.value);
        else
            r.SetInt(f == 107 ? 106 : f, int(c.value));
        CSisanWorkRecord rec(&w.attrs, &w.life);
        rec.LoadRecord(r);
        EXPECT_EQ(rec.GetText(f), QString::fromUtf8(c.shown));
        CSisanData back;
        // The target starts from a, not from r, so a value that a does not hold already must have
        // been written by StoreRecord.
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
        r.SetInt(SF_GENSYOU_DATE, 20231015);
        CSisanWorkRecord rec(&w.attrs, &w.life);
        // Set before loading, so that the date is shown in the chosen calendar from the start.
        rec.SetWesternCalendar(western);
        rec.LoadRecord(r);
        EXPECT_EQ(rec.GetText(SF_GENSYOU_DATE), FormatDate(20231015, western));
        // Starts empty, so the date can only have come from reading the caption back.
        CSisanData back;
        rec.StoreRecord(back);
        EXPECT_EQ(back.GetInt(SF_GENSYOU_DATE), 20231015) << western;
    }
}

TEST_F(WorkRecord, StoreKeepsValuesTheDialogDoesNotOwn)
{
    CSisanData back;
    back.CopyFrom(*a);
    // Changes one field that has nothing to do with the calculation; the amounts, the method and
    // the 定率法 type must come through the store unchanged.
    work->OnFieldChanged(SF_SISAN_MEI, QStringLiteral("新しい名前"), false);
    work->StoreRecord(back);
    EXPECT_EQ(back.GetText(SF_SISAN_MEI), QStringLiteral("新しい名前"));
    EXPECT_EQ(back.GetAmount(SF_TOUKI_SYOUKYAKUGAKU), a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    EXPECT_EQ(back.GetInt(SF_SYOUKYAKU_HOUHOU), 2);
    EXPECT_EQ(back.GetTeiritsuSyubetsu(), a->GetTeiritsuSyubetsu());
}

} // namespace

// 損金算入可能額残高 takes the register's other small-amount assets as they are
// when the record is shown, whatever changed in the register since the last
// one was shown: values set in place, assets added and removed.
TEST(WorkRecordSmallAmounts, BalanceFollowsTheRegisterBetweenLoads)
{
    EngineWorld w{20230401, 20240331};
    w.addKind(kAccount, kKind, 10, 1);
    CSisanData *a = w.addAsset(kAccount, 20230501, 250000);
    CSisanData *b = w.addAsset(kAccount, 20230601, 100000);
    w.recalc();
    // Set after the recalculation and directly in the records, so no event tells anyone about it.
    // The balance has to be worked out from what the records hold.
    for (CSisanData *r : {a, b})
        r->SetInt(SF_SYOUKYAKU_HOUHOU, 8); // 少額減価償却資産の特例
    // One work record serves all the steps, so a sum remembered from an earlier load would give a
    // wrong balance in a later step.
    CSisanWorkRecord work(&w.attrs, &w.life, w.list.get());
    struct Step {
        const char *what;
        std::function<void()> change;
        // At first 3,000,000 - 250,000 - 100,000 = 2,650,000. The steps build on each other, so
        // moving or removing one changes the balances after it.
        int balance; // 3,000,000 less the others' costs and a's own
    };
    const Step steps[] = {
        {"as registered", [] {}, 2650000},
        {"b's cost set in place", [&] { b->SetAmount(SF_SYUTOKU_KAGAKU, 400000); }, 2350000},
        {"b another method", [&] { b->SetInt(SF_SYOUKYAKU_HOUHOU, 1); }, 2750000},
        {"b acquired before the period and put to use in it",
         [&] {
             // Takes back the other method of the step before. b counts again with its 400,000
             // although it was bought earlier, because it is put to use in this period: 3,000,000
             // - 250,000 - 400,000 = 2,350,000.
             b->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
             b->SetInt(SF_SYUTOKU_DATE, 20220401);
         },
         2350000},
        {"b put to use before the period", [&] { b->SetInt(SF_KYOUYOU_DATE, 20220401); }, 2750000},
        {"an asset added",
         [&] {
             // b no longer counts, so the new asset takes 2,750,000 down to 2,700,000. It is the
             // last in the register, which is why the next step removes the last index.
             CSisanData *c = w.list->AddNewWithFreeSeq();
             c->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
             c->SetInt(SF_SYUTOKU_DATE, 20230701);
             c->SetAmount(SF_SYUTOKU_KAGAKU, 50000);
         },
         2700000},
        {"that asset removed", [&] { w.list->RemoveAt(w.list->GetCount() - 1); }, 2750000},
        {"a's own cost", [&] { a->SetAmount(SF_SYUTOKU_KAGAKU, 300000); }, 2700000},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // The balance is read only after loading again; the change alone does not reach the work
        // record.
        work.LoadRecord(*a);
        EXPECT_EQ(work.GetText(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), QString::number(s.balance));
    }
}
