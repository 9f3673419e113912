// SPDX-License-Identifier: GPL-3.0-or-later
// The checks before registration: one table of cases, each breaking one
// value of a passing asset, with the message and the field it focuses; the
// tax-return prompt; and the snapshot read from a work record.
#include <gtest/gtest.h>

#include <functional>

#include "EngineWorld.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanValidation.h"
#include "assetdialog/SisanWorkRecord.h"

namespace {

constexpr int kStart = 20240401;
constexpr int kEnd = 20250331;

struct Fixture {
    SisanCellSnapshot cells;
    SisanValidationContext ctx;

    Fixture()
    {
        ctx.fiscalStart = kStart;
        ctx.fiscalEnd = kEnd;
        ctx.category = 1; // 定額法
        text(1, "7");
        text(2, "机");
        list(3, 0, 160);
        cells[3].intValue = 0;
        cells[3].intValue2 = 5;
        date(4, "20240401");
        date(5, "20240401");
        text(6, "1");
        text(7, "1000000");
        text(8, "1000000");
        cells[10].itemData = 201070000;
        list(13, 1, 1);
        text(16, "10");
        text(19, "0.100");
        cells[16].shown = cells[19].shown = true;
        text(27, "12");
        text(28, "12");
        text(30, "100");
        text(31, "0");
        text(32, "0");
        text(53, "1");
        text(55, "0");
        text(61, "0");
        list(114, 0, 0);
        list(115, 1, 3);
        text(125, "10");
        list(126, 1, 1);
    }
    void text(int f, const char *t)
    {
        SisanCellValue &c = cells[size_t(f)];
        c.text = QString::fromUtf8(t);
        QString plain = c.text;
        plain.remove(QLatin1Char(','));
        c.intValue = plain.toInt();
        c.doubleValue = plain.toDouble();
        if (f >= 99 && f <= 102)
            c.intValue = plain.remove(QLatin1Char('.')).toInt();
    }
    void date(int f, const char *t)
    {
        text(f, t);
        const int d = cells[size_t(f)].intValue;
        const int m = d / 100 % 100, day = d % 100;
        const bool valid = d > 0 && m >= 1 && m <= 12 && day >= 1 && day <= (m == 2 ? 29 : 31) &&
                           !(day == 31 && (m == 4 || m == 6 || m == 9 || m == 11)) && !(m == 2 && day == 29 && d / 10000 % 4);
        if (!valid)
            cells[size_t(f)].intValue = -1;
    }
    void list(int f, int index, int data)
    {
        cells[size_t(f)].listIndex = index;
        cells[size_t(f)].itemData = data;
        cells[size_t(f)].text = QString::number(data);
    }
    QString run(int *field, int *prompt = nullptr)
    {
        int dummy = -1;
        return ValidateRecord(cells, ctx, field, prompt ? prompt : &dummy);
    }
};

struct Case {
    const char *name;
    std::function<void(Fixture &)> change;
    int field; // -1: passes
    const char *message;
};

// A municipality chosen: the tax page is checked.
void withMunicipality(Fixture &x)
{
    x.ctx.municipalityChosen = true;
    x.list(114, 2, 13101);
}

// 定率法 of the current rules (category 4).
void declining(Fixture &x)
{
    x.list(13, 2, 2);
    x.ctx.category = 4;
}

const Case kCases[] = {
    {"passes", [](Fixture &) {}, -1, ""},
    {"code empty", [](Fixture &x) { x.text(1, ""); }, 1, "資産コードが入力されていません\n(11660-300)"},
    {"name empty", [](Fixture &x) { x.text(2, ""); }, 2, "資産名が入力されていません\n(11660-302)"},
    {"no account", [](Fixture &x) { x.cells[3].listIndex = -1; }, 3, "勘定科目を選択してください\n(11660-303)"},
    {"account's empty row", [](Fixture &x) { x.cells[3].intValue = 5; }, 3,
     "勘定科目を選択してください\n(11660-304)"},
    {"acquired empty", [](Fixture &x) { x.date(4, ""); }, 4, "取得年月日が入力されていません\n(11660-305)"},
    {"acquired 30 Feb", [](Fixture &x) { x.date(4, "20240230"); }, 4, "取得年月日が不正な値です\n(11660-306)"},
    {"service empty", [](Fixture &x) { x.date(5, ""); }, 5, "供用年月日が入力されていません\n(11660-307)"},
    {"service month 13", [](Fixture &x) { x.date(5, "20241301"); }, 5, "供用年月日が不正な値です\n(11660-308)"},
    {"service before acquisition", [](Fixture &x) { x.date(5, "20240331"); }, 5,
     "供用年月日には取得年月日以後の日付を入力してください\n(11660-309)"},
    {"acquired after the period", [](Fixture &x) { x.date(4, "20250401"); x.date(5, "20250401"); }, 4,
     "取得年月日が不正な値です\n(11660-311)"},
    {"old asset in service after the period",
     [](Fixture &x) { x.date(4, "20230101"); x.date(5, "20250401"); }, 5, "供用年月日が不正な値です\n(11660-312)"},
    {"new asset in service after the period: 0 months allowed",
     [](Fixture &x) { x.date(5, "20250401"); x.text(27, "0"); x.text(28, "0"); }, -1, ""},
    {"old asset: 0 months refused", [](Fixture &x) { x.text(27, "0"); }, 27,
     "当期償却月数が不正な値です\n(11660-338)"},
    {"quantity empty", [](Fixture &x) { x.text(6, ""); }, 6, "数量を入力してください\n(11660-313)"},
    {"quantity 0", [](Fixture &x) { x.text(6, "0"); }, 6, "数量が不正な値です\n(11660-314)"},
    {"cost empty", [](Fixture &x) { x.text(7, ""); }, 7, "取得価額を入力してください\n(11660-315)"},
    {"少額特例 300,000 a unit",
     [](Fixture &x) { x.list(13, 8, 8); x.text(6, "3"); x.text(7, "900,000"); }, 7,
     "取得価額が３０万円以上です\n(11660-317)"},
    {"少額特例 just under 300,000 a unit",
     [](Fixture &x) { x.list(13, 8, 8); x.text(6, "3"); x.text(7, "899,999"); x.text(8, "899999"); }, -1, ""},
    {"cost before reduction empty", [](Fixture &x) { x.text(8, ""); }, 8,
     "圧縮前取得価額を入力してください\n(11660-318)"},
    {"熱供給施設利用権 after March 2016", [](Fixture &x) { x.cells[10].itemData = 203140000; }, 10,
     "「熱供給施設利用権」は平成２８年３月３１日以前取得資産について適用できます"},
    {"no method", [](Fixture &x) { x.cells[13].listIndex = -1; }, 13, "償却方法が選択されていません\n(11660-319)"},
    {"life empty", [](Fixture &x) { x.text(16, ""); }, 16, "耐用年数が入力されていません\n(11660-320)"},
    {"life 0", [](Fixture &x) { x.text(16, "0"); }, 16, "耐用年数が不正な値です\n(11660-321)"},
    {"life hidden", [](Fixture &x) { x.text(16, ""); x.cells[16].shown = false; }, -1, ""},
    {"非償却 needs no life", [](Fixture &x) { x.list(13, 0, 0); x.ctx.category = 0; x.text(16, ""); }, -1, ""},
    {"lease months empty", [](Fixture &x) { x.cells[17].shown = true; }, 17,
     "リース期間の月数が入力されていません\n(11660-322)"},
    {"lease months 0", [](Fixture &x) { x.cells[17].shown = true; x.text(17, "0"); }, 17,
     "リース期間の月数が不正な値です\n(11660-323)"},
    {"spending period empty", [](Fixture &x) { x.cells[18].shown = true; }, 18,
     "支出期間が入力されていません\n(11660-324)"},
    {"spending period negative", [](Fixture &x) { x.cells[18].shown = true; x.text(18, "-1"); }, 18,
     "支出期間が不正な値です\n(11660-325)"},
    {"rate empty", [](Fixture &x) { x.text(19, ""); }, 19, "償却率が入力されていません\n(11660-326)"},
    {"rate negative", [](Fixture &x) { x.text(19, "-0.001"); }, 19, "償却率が不正な値です\n(11660-327)"},
    {"corporation: revised cost needed", [](Fixture &x) {
         declining(x); x.ctx.guarantee = true; x.date(4, "20200401"); x.date(5, "20200401"); x.text(55, "1000"); }, 20,
     "定率法改定取得価額を入力してください\n(11660-330)"},
    {"corporation: revised cost given", [](Fixture &x) {
         declining(x); x.ctx.guarantee = true; x.date(4, "20200401"); x.date(5, "20200401"); x.text(55, "1000");
         x.text(20, "5000"); }, -1, ""},
    {"corporation: revised cost of an asset bought this period", [](Fixture &x) {
         declining(x); x.ctx.guarantee = true; x.text(20, "5000"); }, 20,
     "定率法改定取得価額を０にしてください\n(11660-331)"},
    {"corporation: revised cost without the guarantee", [](Fixture &x) { declining(x); x.text(20, "1"); }, 20,
     "定率法改定取得価額を０にしてください\n(11660-331)"},
    {"corporation: disposal skips the revised cost", [](Fixture &x) {
         declining(x); x.text(20, "1"); x.text(36, "売却"); }, -1, ""},
    {"sole: revised cost needed", [](Fixture &x) { declining(x); x.ctx.sole = true; x.ctx.guarantee = true; }, 20,
     "定率法改定取得価額を入力してください\n(11660-328)"},
    {"sole: revised cost must be 0", [](Fixture &x) { declining(x); x.ctx.sole = true; x.text(20, "1"); }, 20,
     "定率法改定取得価額を０にしてください\n(11660-329)"},
    {"sole: revised cost of an asset bought this period", [](Fixture &x) {
         declining(x); x.ctx.sole = true; x.ctx.guarantee = true; x.text(20, "5000"); }, -1, ""},
    {"short period, old 定率法: revised life empty", [](Fixture &x) {
         x.list(13, 2, 2); x.ctx.category = 5; x.ctx.periodMonths = 6; x.date(4, "20070331"); x.date(5, "20070331");
         x.text(49, "10"); x.text(50, "1"); x.text(51, "5"); x.text(52, "1"); }, 25,
     "改定耐用年数が入力されていません\n(11660-333)"},
    {"short period, old 定率法: revised rate negative", [](Fixture &x) {
         x.list(13, 2, 2); x.ctx.category = 5; x.ctx.periodMonths = 6; x.date(4, "20070331"); x.date(5, "20070331");
         x.text(25, "5"); x.text(26, "-0.1"); }, 26, "改定償却率が不正な値です\n(11660-336)"},
    {"months empty", [](Fixture &x) { x.text(27, ""); }, 27, "当期償却月数が入力されていません\n(11660-337)"},
    {"second months empty", [](Fixture &x) { x.text(28, ""); }, 28, "当期償却月数が入力されていません\n(11660-339)"},
    {"second months 0", [](Fixture &x) { x.text(28, "0"); }, 28, "当期償却月数が不正な値です\n(11660-340)"},
    {"任意償却 has no months", [](Fixture &x) { x.list(13, 4, 4); x.ctx.category = 9; x.text(27, ""); }, -1, ""},
    {"expense shares 50+30+19", [](Fixture &x) { x.text(30, "50"); x.text(31, "30"); x.text(32, "19"); }, 30,
     "費用配分の合計値が100%になっていません\n(11660-341)"},
    {"sole: business shares above 100%", [](Fixture &x) {
         x.ctx.sole = true; x.text(99, "60.0"); x.text(100, "30.0"); x.text(101, "10.1"); }, 99,
     "経費割合の合計値が100%を超えています\n(11660-342)"},
    {"sole: 家事 is not in the sum", [](Fixture &x) {
         x.ctx.sole = true; x.text(99, "60.0"); x.text(100, "30.0"); x.text(101, "10.0"); x.text(102, "50.0"); }, -1,
     ""},
    {"corporation: business shares not checked", [](Fixture &x) { x.text(99, "100.0"); x.text(100, "50.0"); }, -1,
     ""},
    {"old rules: residual value at the maximum", [](Fixture &x) {
         x.ctx.category = 2; x.text(49, "10"); x.text(50, "999999999999"); x.text(51, "5"); x.text(52, "1"); }, -1,
     ""},
    {"old rules: residual value one yen over", [](Fixture &x) {
         x.ctx.category = 2; x.text(49, "10"); x.text(50, "1000000000000"); x.text(51, "5"); x.text(52, "1"); }, 50,
     "残存価額が不正な値です\n(11660-347)"},
    {"old rules: residual rate empty", [](Fixture &x) { x.ctx.category = 3; }, 49,
     "残存率が入力されていません\n(11660-343)"},
    {"old rules: limit value negative", [](Fixture &x) {
         x.ctx.category = 6; x.text(49, "10"); x.text(50, "1"); x.text(51, "5"); x.text(52, "-1"); }, 52,
     "償却可能限度残存価額が不正な値です\n(11660-351)"},
    {"memo value empty", [](Fixture &x) { x.text(53, ""); }, 53, "備忘価額が入力されていません\n(11660-353)"},
    {"非償却 with a kind needs a memo value", [](Fixture &x) {
         x.list(13, 0, 0); x.ctx.category = 0; x.text(53, ""); }, 53, "備忘価額が入力されていません\n(11660-353)"},
    {"非償却 without a kind needs none", [](Fixture &x) {
         x.list(13, 0, 0); x.ctx.category = 0; x.text(53, ""); x.cells[10].itemData = 0; }, -1, ""},
    {"old asset: opening book value empty", [](Fixture &x) {
         x.date(4, "20200401"); x.date(5, "20200401"); x.text(55, ""); }, 55,
     "期首帳簿価額が入力されていません\n(11660-356)"},
    {"increase share above 100", [](Fixture &x) { x.text(61, "101"); }, 61,
     "増加償却額割合が不正な値です\n(11660-360)"},
    {"有姿除却 with a gain", [](Fixture &x) { x.text(36, "有姿除却"); x.text(74, "1"); }, 74,
     "処分可能見込額が不正です\n(11660-364)"},
    {"tax page skipped without a municipality", [](Fixture &x) { x.list(115, 0, -1); }, -1, ""},
    {"tax page: asset type", [](Fixture &x) { withMunicipality(x); x.list(115, 0, -1); }, 115,
     "資産の種類を選択してください"},
    {"tax page: kana name needed", [](Fixture &x) { withMunicipality(x); x.ctx.municipalityOutputsKana = true; }, 121,
     "資産名フリガナを入力してください"},
    {"tax page: kana name of 31 letters", [](Fixture &x) {
         withMunicipality(x); x.ctx.municipalityOutputsKana = true;
         x.text(121, "アイウエオアイウエオアイウエオアイウエオアイウエオアイウエオア"); }, 121,
     "資産名フリガナは３０文字以内にしてください"},
    {"tax page: name of 30 letters", [](Fixture &x) {
         withMunicipality(x); x.text(122, "机机机机机机机机机机机机机机机机机机机机机机机机机机机机机机"); }, -1, ""},
    {"tax page: name of 31 letters", [](Fixture &x) {
         withMunicipality(x); x.text(122, "机机机机机机机机机机机机机机机机机机机机机机机机机机机机机机机"); }, 122,
     "資産名は３０文字以内にしてください"},
    {"tax page: life 0", [](Fixture &x) { withMunicipality(x); x.text(125, "0"); }, 125,
     "償却資産税の耐用年数を入力してください"},
    {"tax page: increase reason", [](Fixture &x) { withMunicipality(x); x.list(126, 0, -1); }, 126,
     "増加事由を選択してください"},
    // J = 2025-01-01: the earliest moving date is 2024-01-02.
    {"tax page: moved too early", [](Fixture &x) { withMunicipality(x); x.date(128, "20240101"); x.list(129, 1, 13102); },
     128, "移動年月日が期間外です"},
    {"tax page: moved without a destination", [](Fixture &x) { withMunicipality(x); x.date(128, "20240102"); }, 129,
     "移動先市町村を選択してください"},
    {"tax page: moved on J to the first row", [](Fixture &x) {
         withMunicipality(x); x.date(128, "20250101"); x.list(129, 0, 13102); }, 129, "移動先市町村を選択してください"},
    {"tax page: moved after J to the first row", [](Fixture &x) {
         withMunicipality(x); x.date(128, "20250102"); x.list(129, 0, 13102); }, -1, ""},
    {"tax page: moved to the same municipality", [](Fixture &x) {
         withMunicipality(x); x.date(128, "20240102"); x.list(129, 3, 13101); }, 129,
     "移動先市町村が元の市町村と同じです"},
};

} // namespace

TEST(SisanValidation, EachCheckItsMessageAndField)
{
    for (const Case &c : kCases) {
        Fixture x;
        c.change(x);
        int field = -1;
        const QString message = x.run(&field);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(field, c.field) << c.name;
    }
}

TEST(SisanValidation, TaxPromptForKindsOutsideTheAssetTax)
{
    struct Prompt {
        int kind;
        bool municipality;
        int flag;
    } const rows[] = {
        {201010000, true, 0},  // a building, table version 2
        {201019999, true, 0},
        {201020000, true, -1}, // a structure: taxed
        {201010000, false, -1}, // no municipality: no prompt
        {101060000, true, 0},
        {158, true, 0},
        {159, true, -1},
        {0, true, -1}, // no kind
    };
    for (const Prompt &r : rows) {
        Fixture x;
        if (r.municipality)
            withMunicipality(x);
        x.cells[10].itemData = r.kind;
        int field = -1, flag = -1;
        EXPECT_TRUE(x.run(&field, &flag).isEmpty()) << r.kind;
        EXPECT_EQ(flag, r.flag) << r.kind;
    }
    // A failing record leaves the flag alone.
    Fixture x;
    withMunicipality(x);
    x.cells[10].itemData = 201010000;
    x.text(2, "");
    int field = -1, flag = -1;
    EXPECT_FALSE(x.run(&field, &flag).isEmpty());
    EXPECT_EQ(flag, -1);
}

// The snapshot read from a work record: a new asset with another asset's
// code fails, the asset keeping its own code passes.
TEST(SisanValidation, WorkRecordSnapshotAndDuplicateCode)
{
    EngineWorld w{kStart, kEnd};
    w.addKind(160, 201070000, 10, 1, 0, 0, 1);
    CSisanData *a = w.addAsset(160, 20240401, 1000000);
    CSisanData *b = w.addAsset(160, 20240501, 500000);
    w.recalc();
    CSisanWorkRecord work(&w.attrs, &w.life); // no list: the code is taken as typed
    work.LoadRecord(*b);
    SisanLayoutInputs in;
    in.category = GetFormulaCategory(*b);
    in.method = b->GetInt(13);
    in.acquired = b->GetInt(4);
    in.fiscalStart = kStart;
    in.fiscalEnd = kEnd;
    const SisanFieldStates states = ComputeSisanFieldStates(in);
    SisanValidationContext ctx = MakeValidationContext(work, w.list.get(), b);
    int field = -1;
    EXPECT_EQ(ValidateRecord(ReadCellValues(work, states), ctx, &field, nullptr), QString()) << field;

    work.OnFieldChanged(1, QString::number(a->GetInt(1)), false);
    const SisanCellSnapshot cells = ReadCellValues(work, states);
    EXPECT_EQ(cells[4].intValue, 20240501);
    EXPECT_EQ(cells[3].itemData, 160);
    EXPECT_EQ(ValidateRecord(cells, ctx, &field, nullptr), QStringLiteral("資産コードが重複しています\n(11660-301)"));
    EXPECT_EQ(field, 1);
}
