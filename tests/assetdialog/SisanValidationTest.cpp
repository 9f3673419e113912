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

// Dates are yyyymmdd integers throughout. Fixture buys its asset on kStart itself, so by default
// it counts as acquired in this period; cases about older assets move the dates back.
constexpr int kStart = 20240401;
constexpr int kEnd = 20250331;

// Holds one complete input for ValidateRecord. The tests build a new one for each case, because
// every change is made in place and would otherwise carry over into the next case.
struct Fixture {
    SisanCellSnapshot cells;
    SisanValidationContext ctx;

    // Fills the snapshot so that no check fires. A case that breaks one value can then expect
    // exactly one message; the "passes" row of kCases fails first if a new check is not satisfied
    // here.
    Fixture()
    {
        ctx.fiscalStart = kStart;
        ctx.fiscalEnd = kEnd;
        ctx.category = 1; // 定額法
        text(SF_SISAN_CODE, "7");
        text(SF_SISAN_MEI, "机");
        list(SF_KANJOU_KAMOKU, 0, 160);
        // list() leaves intValue and intValue2 alone, so they are set by hand. They must differ:
        // the case "account's empty row" sets intValue to 5, equal to intValue2, and expects the
        // account to be refused.
        cells[SF_KANJOU_KAMOKU].intValue = 0;
        cells[SF_KANJOU_KAMOKU].intValue2 = 5;
        date(SF_SYUTOKU_DATE, "20240401");
        date(SF_KYOUYOU_DATE, "20240401");
        text(SF_SUURYOU, "1");
        text(SF_SYUTOKU_KAGAKU, "1000000");
        text(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, "1000000");
        cells[SF_SYURUI].itemData = 201070000;
        list(SF_SYOUKYAKU_HOUHOU, 1, 1);
        text(SF_TAIYOUNENSUU, "10");
        text(SF_SYOUKYAKU_RITSU, "0.100");
        // Both cells are marked shown because a hidden life may be empty, as the case "life
        // hidden" demonstrates. Without this the empty-life case would not get its message.
        cells[SF_TAIYOUNENSUU].shown = cells[SF_SYOUKYAKU_RITSU].shown = true;
        text(SF_TOUKI_SYOUKYAKU_TSUKISUU, "12");
        text(SF_TOUKI_TSUKISUU, "12");
        // The three expense shares have to add up to 100, here 100 + 0 + 0.
        text(SF_HANKANHI, "100");
        text(SF_SEIZOU_KEIHI, "0");
        text(SF_EIGYOUGAI_HIYOU, "0");
        text(SF_BIBOU_KAGAKU, "1");
        text(SF_KISYU_BOKA, "0");
        text(SF_ZOUKA_SYOUKYAKU_RITSU, "0");
        // Row 0 means no municipality, and the context's municipalityChosen is left untouched too.
        // The tax fields below are filled all the same, so that withMunicipality() alone still
        // gives a passing asset.
        list(SF_SHINKOKU_SHITYOUSON, 0, 0);
        list(SF_SZEI_SISAN_SYURUI, 1, 3);
        text(SF_SZEI_TAIYOUNENSUU, "10");
        list(SF_ZOUKA_JIYUU, 1, 1);
    }
    // Keeps the text as typed and derives both numbers from a copy without commas: "900,000" gives
    // 900000. Text that does not fit an int gives intValue 0, while doubleValue may still hold it:
    // "1000000000000" becomes 0 and 1e12.
    void text(int f, const char *t)
    {
        SisanCellValue &c = cells[size_t(f)];
        c.text = QString::fromUtf8(t);
        QString plain = c.text;
        plain.remove(QLatin1Char(','));
        c.intValue = plain.toInt();
        c.doubleValue = plain.toDouble();
        // Fields 99 to 102 are percentages whose intValue counts tenths. Dropping the point turns
        // "60.0" into 600, so callers must write one decimal; "60" would come out as 6.0 percent.
        if (f >= 99 && f <= 102)
            c.intValue = plain.remove(QLatin1Char('.')).toInt();
    }
    // Marks an impossible date with intValue -1 but keeps its text, which lets the checks tell an
    // empty date from a wrong one. An empty text parses to 0 and also ends as -1.
    void date(int f, const char *t)
    {
        text(f, t);
        const int d = cells[size_t(f)].intValue;
        const int m = d / 100 % 100, day = d % 100;
        // The parts are cut out by division: 20240230 gives month 2 and day 30, above the 29
        // allowed, so it is invalid. 29 February is accepted when the year divides by 4, as 2024
        // does.
        const bool valid = d > 0 && m >= 1 && m <= 12 && day >= 1 && day <= (m == 2 ? 29 : 31) &&
                           !(day == 31 && (m == 4 || m == 6 || m == 9 || m == 11)) && !(m == 2 && day == 29 && d / 10000 % 4);
        if (!valid)
            cells[size_t(f)].intValue = -1;
    }
    // Sets the row, its data and the data as text, but neither intValue nor intValue2. Checks may
    // look at the row or at the data, so a case can make the two disagree on purpose.
    void list(int f, int index, int data)
    {
        cells[size_t(f)].listIndex = index;
        cells[size_t(f)].itemData = data;
        cells[size_t(f)].text = QString::number(data);
    }
    // Returns the message, empty when the record passes. Callers that do not look at the tax
    // prompt leave the pointer out, and the answer goes to a local variable that is thrown away.
    QString run(int *field, int *prompt = nullptr)
    {
        int dummy = -1;
        return ValidateRecord(cells, ctx, field, prompt ? prompt : &dummy);
    }
};

// One row of the table. The change is applied to a fresh Fixture before validation; the message is
// compared in full, including the number in brackets, which separates checks that share a wording.
struct Case {
    const char *name;
    std::function<void(Fixture &)> change;
    int field; // -1: passes
    const char *message;
};

// A municipality chosen: the tax page is checked.
void withMunicipality(Fixture &x)
{
    // The flag in the context and the chosen row are separate inputs, so both are set. The data
    // 13101 is what the moving cases compare their destination with.
    x.ctx.municipalityChosen = true;
    x.list(SF_SHINKOKU_SHITYOUSON, 2, 13101);
}

// 定率法 of the current rules (category 4).
void declining(Fixture &x)
{
    // The method in the cell and the category in the context are independent here. Nothing in the
    // fixture derives one from the other, so they have to be changed together.
    x.list(SF_SYOUKYAKU_HOUHOU, 2, 2);
    x.ctx.category = 4;
}

// A row that passes has field -1 and an empty message. Many rows come in pairs on either side of a
// limit, so keep both when a limit changes.
const Case kCases[] = {
    {"passes", [](Fixture &) {}, -1, ""},
    {"code empty", [](Fixture &x) { x.text(SF_SISAN_CODE, ""); }, SF_SISAN_CODE,
     "資産コードが入力されていません\n(11660-300)"},
    {"name empty", [](Fixture &x) { x.text(SF_SISAN_MEI, ""); }, SF_SISAN_MEI,
     "資産名が入力されていません\n(11660-302)"},
    {"no account", [](Fixture &x) { x.cells[SF_KANJOU_KAMOKU].listIndex = -1; }, SF_KANJOU_KAMOKU,
     "勘定科目を選択してください\n(11660-303)"},
    {"account's empty row", [](Fixture &x) { x.cells[SF_KANJOU_KAMOKU].intValue = 5; }, SF_KANJOU_KAMOKU,
     "勘定科目を選択してください\n(11660-304)"},
    {"acquired empty", [](Fixture &x) { x.date(SF_SYUTOKU_DATE, ""); }, SF_SYUTOKU_DATE,
     "取得年月日が入力されていません\n(11660-305)"},
    {"acquired 30 Feb", [](Fixture &x) { x.date(SF_SYUTOKU_DATE, "20240230"); }, SF_SYUTOKU_DATE,
     "取得年月日が不正な値です\n(11660-306)"},
    {"service empty", [](Fixture &x) { x.date(SF_KYOUYOU_DATE, ""); }, SF_KYOUYOU_DATE,
     "供用年月日が入力されていません\n(11660-307)"},
    {"service month 13", [](Fixture &x) { x.date(SF_KYOUYOU_DATE, "20241301"); }, SF_KYOUYOU_DATE,
     "供用年月日が不正な値です\n(11660-308)"},
    {"service before acquisition", [](Fixture &x) { x.date(SF_KYOUYOU_DATE, "20240331"); }, SF_KYOUYOU_DATE,
     "供用年月日には取得年月日以後の日付を入力してください\n(11660-309)"},
    {"acquired after the period",
     [](Fixture &x) {
         // Both dates move together. With the acquisition alone on 20250401, the service date
         // 20240401 would lie before it and a second rule would be broken.
         x.date(SF_SYUTOKU_DATE, "20250401");
         x.date(SF_KYOUYOU_DATE, "20250401");
     },
     SF_SYUTOKU_DATE, "取得年月日が不正な値です\n(11660-311)"},
    {"old asset in service after the period",
     [](Fixture &x) {
         // Bought before kStart and put into service one day after kEnd: refused. The next case
         // has the same service date but an acquisition inside the period, and passes.
         x.date(SF_SYUTOKU_DATE, "20230101");
         x.date(SF_KYOUYOU_DATE, "20250401");
     },
     SF_KYOUYOU_DATE, "供用年月日が不正な値です\n(11660-312)"},
    {"new asset in service after the period: 0 months allowed",
     [](Fixture &x) {
         // Nothing is depreciated before the asset is in service, so 0 months is right here and
         // both month fields must accept it. The case after this one keeps the service date inside
         // the period, and there the same 0 is refused.
         x.date(SF_KYOUYOU_DATE, "20250401");
         x.text(SF_TOUKI_SYOUKYAKU_TSUKISUU, "0");
         x.text(SF_TOUKI_TSUKISUU, "0");
     },
     -1, ""},
    {"old asset: 0 months refused", [](Fixture &x) { x.text(SF_TOUKI_SYOUKYAKU_TSUKISUU, "0"); },
     SF_TOUKI_SYOUKYAKU_TSUKISUU, "当期償却月数が不正な値です\n(11660-338)"},
    {"quantity empty", [](Fixture &x) { x.text(SF_SUURYOU, ""); }, SF_SUURYOU,
     "数量を入力してください\n(11660-313)"},
    {"quantity 0", [](Fixture &x) { x.text(SF_SUURYOU, "0"); }, SF_SUURYOU,
     "数量が不正な値です\n(11660-314)"},
    {"cost empty", [](Fixture &x) { x.text(SF_SYUTOKU_KAGAKU, ""); }, SF_SYUTOKU_KAGAKU,
     "取得価額を入力してください\n(11660-315)"},
    {"少額特例 300,000 a unit",
     [](Fixture &x) {
         // 900,000 / 3 = 300,000 for one unit, which already counts as too much: the limit itself
         // is excluded. The comma form also has to be read correctly for this to work.
         x.list(SF_SYOUKYAKU_HOUHOU, 8, 8);
         x.text(SF_SUURYOU, "3");
         x.text(SF_SYUTOKU_KAGAKU, "900,000");
     },
     SF_SYUTOKU_KAGAKU, "取得価額が３０万円以上です\n(11660-317)"},
    {"少額特例 just under 300,000 a unit",
     [](Fixture &x) {
         // 899,999 / 3 is about 299,999.67 and passes, so the unit cost must not be rounded up
         // before it is compared.
         x.list(SF_SYOUKYAKU_HOUHOU, 8, 8);
         x.text(SF_SUURYOU, "3");
         x.text(SF_SYUTOKU_KAGAKU, "899,999");
         // Kept equal to the cost, as in the baseline, so that the unit limit is the only thing
         // this case tries.
         x.text(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, "899999");
     },
     -1, ""},
    {"cost before reduction empty", [](Fixture &x) { x.text(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, ""); },
     SF_ASSYUKUMAE_SYUTOKU_KAGAKU, "圧縮前取得価額を入力してください\n(11660-318)"},
    {"熱供給施設利用権 after March 2016", [](Fixture &x) { x.cells[SF_SYURUI].itemData = 203140000; },
     SF_SYURUI, "「熱供給施設利用権」は平成２８年３月３１日以前取得資産について適用できます"},
    {"no method", [](Fixture &x) { x.cells[SF_SYOUKYAKU_HOUHOU].listIndex = -1; }, SF_SYOUKYAKU_HOUHOU,
     "償却方法が選択されていません\n(11660-319)"},
    {"life empty", [](Fixture &x) { x.text(SF_TAIYOUNENSUU, ""); }, SF_TAIYOUNENSUU,
     "耐用年数が入力されていません\n(11660-320)"},
    {"life 0", [](Fixture &x) { x.text(SF_TAIYOUNENSUU, "0"); }, SF_TAIYOUNENSUU,
     "耐用年数が不正な値です\n(11660-321)"},
    {"life hidden",
     [](Fixture &x) {
         // An empty life is refused while the cell is shown. Hiding it must switch that check off,
         // since the user could not fill it in.
         x.text(SF_TAIYOUNENSUU, "");
         x.cells[SF_TAIYOUNENSUU].shown = false;
     },
     -1, ""},
    {"非償却 needs no life",
     [](Fixture &x) {
         // Fields are given by number here. The life is emptied but its cell stays shown, so it is
         // the method and its category that lift the requirement, not visibility.
         x.list(13, 0, 0);
         x.ctx.category = 0;
         x.text(16, "");
     },
     -1, ""},
    {"lease months empty", [](Fixture &x) { x.cells[SF_LEASE_TSUKISUU].shown = true; }, SF_LEASE_TSUKISUU,
     "リース期間の月数が入力されていません\n(11660-322)"},
    {"lease months 0",
     [](Fixture &x) {
         // The baseline leaves this cell hidden and without text. Showing it is enough for the
         // "empty" message in the case before; adding "0" moves on to the "invalid value" message.
         x.cells[SF_LEASE_TSUKISUU].shown = true;
         x.text(SF_LEASE_TSUKISUU, "0");
     },
     SF_LEASE_TSUKISUU, "リース期間の月数が不正な値です\n(11660-323)"},
    {"spending period empty", [](Fixture &x) { x.cells[SF_SISYUTSU_KIKAN].shown = true; }, SF_SISYUTSU_KIKAN,
     "支出期間が入力されていません\n(11660-324)"},
    {"spending period negative",
     [](Fixture &x) {
         // As with the lease months, the cell has to be shown first. The negative number is then a
         // wrong value rather than a missing one.
         x.cells[SF_SISYUTSU_KIKAN].shown = true;
         x.text(SF_SISYUTSU_KIKAN, "-1");
     },
     SF_SISYUTSU_KIKAN, "支出期間が不正な値です\n(11660-325)"},
    {"rate empty", [](Fixture &x) { x.text(SF_SYOUKYAKU_RITSU, ""); }, SF_SYOUKYAKU_RITSU,
     "償却率が入力されていません\n(11660-326)"},
    {"rate negative", [](Fixture &x) { x.text(SF_SYOUKYAKU_RITSU, "-0.001"); }, SF_SYOUKYAKU_RITSU,
     "償却率が不正な値です\n(11660-327)"},
    {"corporation: revised cost needed",
     [](Fixture &x) {
         // Three things come together: 定率法, the guarantee flag, and an acquisition in 2020, before
         // the period, with a book value carried in. The revised cost is left out and must be
         // asked for.
         declining(x);
         x.ctx.guarantee = true;
         x.date(SF_SYUTOKU_DATE, "20200401");
         x.date(SF_KYOUYOU_DATE, "20200401");
         x.text(SF_KISYU_BOKA, "1000");
     },
     SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "定率法改定取得価額を入力してください\n(11660-330)"},
    {"corporation: revised cost given",
     [](Fixture &x) {
         // The same asset as above with the one missing amount filled in, which shows that nothing
         // else stood in its way.
         declining(x);
         x.ctx.guarantee = true;
         x.date(SF_SYUTOKU_DATE, "20200401");
         x.date(SF_KYOUYOU_DATE, "20200401");
         x.text(SF_KISYU_BOKA, "1000");
         x.text(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "5000");
     },
     -1, ""},
    {"corporation: revised cost of an asset bought this period",
     [](Fixture &x) {
         // The dates stay at kStart, so the asset is new in this period. A corporation may not
         // have a revised cost for it yet, even with the guarantee flag set.
         declining(x);
         x.ctx.guarantee = true;
         x.text(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "5000");
     },
     SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "定率法改定取得価額を０にしてください\n(11660-331)"},
    {"corporation: revised cost without the guarantee",
     [](Fixture &x) {
         // Without the guarantee flag any revised cost is out of place, so even 1 yen is refused.
         declining(x);
         x.text(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "1");
     },
     SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "定率法改定取得価額を０にしてください\n(11660-331)"},
    {"corporation: disposal skips the revised cost",
     [](Fixture &x) {
         // The same 1 yen as in the case before, now accepted because a disposal reason is filled
         // in.
         declining(x);
         x.text(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "1");
         x.text(SF_GENSYOU_RIYUU, "売却");
     },
     -1, ""},
    {"sole: revised cost needed",
     [](Fixture &x) {
         // The asset is still one bought on kStart. For a sole proprietor that makes no
         // difference: the revised cost is needed as soon as the guarantee flag is set. The
         // message number also differs from the corporation's.
         declining(x);
         x.ctx.sole = true;
         x.ctx.guarantee = true;
     },
     SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "定率法改定取得価額を入力してください\n(11660-328)"},
    {"sole: revised cost must be 0",
     [](Fixture &x) {
         declining(x);
         x.ctx.sole = true;
         x.text(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "1");
     },
     SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "定率法改定取得価額を０にしてください\n(11660-329)"},
    {"sole: revised cost of an asset bought this period",
     [](Fixture &x) {
         // The counterpart of the corporation case with the same 5000: here the purchase in this
         // period is no reason to demand 0.
         declining(x);
         x.ctx.sole = true;
         x.ctx.guarantee = true;
         x.text(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, "5000");
     },
     -1, ""},
    {"short period, old 定率法: revised life empty",
     [](Fixture &x) {
         x.list(SF_SYOUKYAKU_HOUHOU, 2, 2);
         x.ctx.category = 5;
         // The short period is told by periodMonths alone; fiscalStart and fiscalEnd still span a
         // full year.
         x.ctx.periodMonths = 6;
         // The last day before the rules changed on 2007-04-01, which fits the old 定率法 of category
         // 5.
         x.date(SF_SYUTOKU_DATE, "20070331");
         x.date(SF_KYOUYOU_DATE, "20070331");
         // The four residual values are filled in so that the missing 改定耐用年数 is the only gap.
         x.text(SF_ZANZON_RITSU, "10");
         x.text(SF_ZANZON_KAGAKU, "1");
         x.text(SF_GENDO_ZANZON_RITSU, "5");
         x.text(SF_GENDO_ZANZON_KAGAKU, "1");
     },
     SF_KAITEI_TAIYOUNENSUU, "改定耐用年数が入力されていません\n(11660-333)"},
    {"short period, old 定率法: revised rate negative",
     [](Fixture &x) {
         x.list(SF_SYOUKYAKU_HOUHOU, 2, 2);
         x.ctx.category = 5;
         x.ctx.periodMonths = 6;
         x.date(SF_SYUTOKU_DATE, "20070331");
         x.date(SF_KYOUYOU_DATE, "20070331");
         // The revised life is given this time, so the check gets past it and reaches the rate.
         x.text(SF_KAITEI_TAIYOUNENSUU, "5");
         x.text(SF_KAITEI_SYOUKYAKU_RITSU, "-0.1");
     },
     SF_KAITEI_SYOUKYAKU_RITSU, "改定償却率が不正な値です\n(11660-336)"},
    {"months empty", [](Fixture &x) { x.text(SF_TOUKI_SYOUKYAKU_TSUKISUU, ""); }, SF_TOUKI_SYOUKYAKU_TSUKISUU,
     "当期償却月数が入力されていません\n(11660-337)"},
    {"second months empty", [](Fixture &x) { x.text(SF_TOUKI_TSUKISUU, ""); }, SF_TOUKI_TSUKISUU,
     "当期償却月数が入力されていません\n(11660-339)"},
    {"second months 0", [](Fixture &x) { x.text(SF_TOUKI_TSUKISUU, "0"); }, SF_TOUKI_TSUKISUU,
     "当期償却月数が不正な値です\n(11660-340)"},
    {"任意償却 has no months",
     [](Fixture &x) {
         // The same empty month field is refused for the baseline asset; this method and category
         // take the requirement away.
         x.list(13, 4, 4);
         x.ctx.category = 9;
         x.text(27, "");
     },
     -1, ""},
    {"expense shares 50+30+19",
     [](Fixture &x) {
         // The sum is 99, one short of 100. The error belongs to three fields, and the focus goes
         // to the first of them.
         x.text(SF_HANKANHI, "50");
         x.text(SF_SEIZOU_KEIHI, "30");
         x.text(SF_EIGYOUGAI_HIYOU, "19");
     },
     SF_HANKANHI, "費用配分の合計値が100%になっていません\n(11660-341)"},
    {"sole: business shares above 100%",
     [](Fixture &x) {
         // In tenths the sum is 600 + 300 + 101 = 1001 against a limit of 1000. Reading the shares
         // as whole percents would lose the 0.1 that matters.
         x.ctx.sole = true;
         x.text(SF_WARIAI_EIGYOU, "60.0");
         x.text(SF_WARIAI_FUDOUSAN, "30.0");
         x.text(SF_WARIAI_NOUGYOU, "10.1");
     },
     SF_WARIAI_EIGYOU, "経費割合の合計値が100%を超えています\n(11660-342)"},
    {"sole: 家事 is not in the sum",
     [](Fixture &x) {
         // The three business shares reach exactly 100.0, which is allowed. Adding the 50.0 of 家事
         // would make 150.0 and fail.
         x.ctx.sole = true;
         x.text(SF_WARIAI_EIGYOU, "60.0");
         x.text(SF_WARIAI_FUDOUSAN, "30.0");
         x.text(SF_WARIAI_NOUGYOU, "10.0");
         x.text(SF_WARIAI_KAJI, "50.0");
     },
     -1, ""},
    {"corporation: business shares not checked",
     [](Fixture &x) {
         // 150.0 in total, yet accepted: the flag for a sole proprietor is not set, and only then
         // are these shares added up.
         x.text(SF_WARIAI_EIGYOU, "100.0");
         x.text(SF_WARIAI_FUDOUSAN, "50.0");
     },
     -1, ""},
    {"old rules: residual value at the maximum",
     [](Fixture &x) {
         // The largest amount of twelve digits. It does not fit an int, so intValue is 0 and the
         // check has to work from doubleValue or the text.
         x.ctx.category = 2;
         x.text(SF_ZANZON_RITSU, "10");
         x.text(SF_ZANZON_KAGAKU, "999999999999");
         x.text(SF_GENDO_ZANZON_RITSU, "5");
         x.text(SF_GENDO_ZANZON_KAGAKU, "1");
     },
     -1, ""},
    {"old rules: residual value one yen over",
     [](Fixture &x) {
         // One more than the case above. The cell is not marked shown, and the message expected is
         // the numbered one, not the one about the count of digits used further down.
         x.ctx.category = 2;
         x.text(SF_ZANZON_RITSU, "10");
         x.text(SF_ZANZON_KAGAKU, "1000000000000");
         x.text(SF_GENDO_ZANZON_RITSU, "5");
         x.text(SF_GENDO_ZANZON_KAGAKU, "1");
     },
     SF_ZANZON_KAGAKU, "残存価額が不正な値です\n(11660-347)"},
    {"old rules: residual rate empty", [](Fixture &x) { x.ctx.category = 3; }, SF_ZANZON_RITSU,
     "残存率が入力されていません\n(11660-343)"},
    {"old rules: limit value negative",
     [](Fixture &x) {
         // The other three residual values are valid, so the check reaches the last one and
         // refuses -1.
         x.ctx.category = 6;
         x.text(SF_ZANZON_RITSU, "10");
         x.text(SF_ZANZON_KAGAKU, "1");
         x.text(SF_GENDO_ZANZON_RITSU, "5");
         x.text(SF_GENDO_ZANZON_KAGAKU, "-1");
     },
     SF_GENDO_ZANZON_KAGAKU, "償却可能限度残存価額が不正な値です\n(11660-351)"},
    {"memo value empty", [](Fixture &x) { x.text(SF_BIBOU_KAGAKU, ""); }, SF_BIBOU_KAGAKU,
     "備忘価額が入力されていません\n(11660-353)"},
    {"非償却 with a kind needs a memo value",
     [](Fixture &x) {
         // The kind from the baseline is still set, and that is what keeps the memo value required
         // although nothing is depreciated. The next case clears the kind to 0 and passes.
         x.list(SF_SYOUKYAKU_HOUHOU, 0, 0);
         x.ctx.category = 0;
         x.text(SF_BIBOU_KAGAKU, "");
     },
     SF_BIBOU_KAGAKU, "備忘価額が入力されていません\n(11660-353)"},
    {"非償却 without a kind needs none",
     [](Fixture &x) {
         x.list(SF_SYOUKYAKU_HOUHOU, 0, 0);
         x.ctx.category = 0;
         x.text(SF_BIBOU_KAGAKU, "");
         x.cells[SF_SYURUI].itemData = 0;
     },
     -1, ""},
    {"old asset: opening book value empty",
     [](Fixture &x) {
         // With dates in 2020 the asset was already there when the period began, so an opening
         // book value has to be entered.
         x.date(SF_SYUTOKU_DATE, "20200401");
         x.date(SF_KYOUYOU_DATE, "20200401");
         x.text(SF_KISYU_BOKA, "");
     },
     SF_KISYU_BOKA, "期首帳簿価額が入力されていません\n(11660-356)"},
    {"increase share above 100", [](Fixture &x) { x.text(SF_ZOUKA_SYOUKYAKU_RITSU, "101"); },
     SF_ZOUKA_SYOUKYAKU_RITSU, "増加償却額割合が不正な値です\n(11660-360)"},
    {"有姿除却 with a gain",
     [](Fixture &x) {
         // The disposal kind is recognised by its text. Together with it, even an amount of 1 is
         // refused.
         x.text(36, "有姿除却");
         x.text(74, "1");
     },
     SF_JOBAIKYAKU_SONEKI, "処分可能見込額が不正です\n(11660-364)"},
    {"tax page skipped without a municipality", [](Fixture &x) { x.list(SF_SZEI_SISAN_SYURUI, 0, -1); }, -1,
     ""},
    {"tax page: asset type",
     [](Fixture &x) {
         // Row 0 with data -1 is the unselected state. The case before makes the same change
         // without a municipality and passes.
         withMunicipality(x);
         x.list(SF_SZEI_SISAN_SYURUI, 0, -1);
     },
     SF_SZEI_SISAN_SYURUI, "資産の種類を選択してください"},
    {"tax page: kana name needed",
     [](Fixture &x) {
         // The baseline has no kana name. It is asked for only because this municipality outputs
         // it; withMunicipality() alone passes without one.
         withMunicipality(x);
         x.ctx.municipalityOutputsKana = true;
     },
     SF_SISAN_MEI_FURIGANA, "資産名フリガナを入力してください"},
    {"tax page: kana name of 31 letters",
     [](Fixture &x) {
         // Six times five letters and one more. The name is present, so it is the length that is
         // refused.
         withMunicipality(x);
         x.ctx.municipalityOutputsKana = true;
         x.text(SF_SISAN_MEI_FURIGANA, "アイウエオアイウエオアイウエオアイウエオアイウエオアイウエオア");
     },
     SF_SISAN_MEI_FURIGANA, "資産名フリガナは３０文字以内にしてください"},
    {"tax page: name of 30 letters",
     [](Fixture &x) {
         // The limit counts characters, not bytes: these 30 take 90 bytes in UTF-8 and still pass.
         withMunicipality(x);
         x.text(SF_SZEI_SISAN_MEI, "机机机机机机机机机机机机机机机机机机机机机机机机机机机机机机");
     },
     -1, ""},
    {"tax page: name of 31 letters",
     [](Fixture &x) {
         withMunicipality(x);
         x.text(SF_SZEI_SISAN_MEI, "机机机机机机机机机机机机机机机机机机机机机机机机机机机机机机机");
     },
     SF_SZEI_SISAN_MEI, "資産名は３０文字以内にしてください"},
    {"tax page: life 0",
     [](Fixture &x) {
         withMunicipality(x);
         x.text(SF_SZEI_TAIYOUNENSUU, "0");
     },
     SF_SZEI_TAIYOUNENSUU, "償却資産税の耐用年数を入力してください"},
    {"tax page: increase reason",
     [](Fixture &x) {
         withMunicipality(x);
         x.list(SF_ZOUKA_JIYUU, 0, -1);
     },
     SF_ZOUKA_JIYUU, "増加事由を選択してください"},
    // J = 2025-01-01: the earliest moving date is 2024-01-02.
    {"tax page: moved too early",
     [](Fixture &x) {
         // One day before the earliest date. A valid destination is chosen, so the date is the
         // only fault.
         withMunicipality(x);
         x.date(SF_IDOU_DATE, "20240101");
         x.list(SF_IDOU_SHITYOUSON, 1, 13102);
     },
     SF_IDOU_DATE, "移動年月日が期間外です"},
    {"tax page: moved without a destination",
     [](Fixture &x) {
         // The earliest date that is accepted. The check therefore goes on to the destination,
         // which was not chosen.
         withMunicipality(x);
         x.date(SF_IDOU_DATE, "20240102");
     },
     SF_IDOU_SHITYOUSON, "移動先市町村を選択してください"},
    {"tax page: moved on J to the first row",
     [](Fixture &x) {
         // Row 0 counts as no choice on J, even though its data names a municipality: the row
         // decides, not the data.
         withMunicipality(x);
         x.date(SF_IDOU_DATE, "20250101");
         x.list(SF_IDOU_SHITYOUSON, 0, 13102);
     },
     SF_IDOU_SHITYOUSON, "移動先市町村を選択してください"},
    {"tax page: moved after J to the first row",
     [](Fixture &x) {
         // One day later the same row 0 is accepted, so a destination is required only up to and
         // including J.
         withMunicipality(x);
         x.date(SF_IDOU_DATE, "20250102");
         x.list(SF_IDOU_SHITYOUSON, 0, 13102);
     },
     -1, ""},
    {"tax page: moved to the same municipality",
     [](Fixture &x) {
         // Row 3 differs from the row 2 of the origin, but both carry 13101. The comparison has to
         // use the data, not the row.
         withMunicipality(x);
         x.date(SF_IDOU_DATE, "20240102");
         x.list(SF_IDOU_SHITYOUSON, 3, 13101);
     },
     SF_IDOU_SHITYOUSON, "移動先市町村が元の市町村と同じです"},
    // Every amount the user can enter is checked against its field's
    // width, however it came in (a file may hold 1e+300).
    {"取得価額 of 13 digits",
     [](Fixture &x) {
         x.text(SF_SYUTOKU_KAGAKU, "1000000000000");
         x.cells[SF_SYUTOKU_KAGAKU].shown = true;
     },
     SF_SYUTOKU_KAGAKU, "取得価額が不正な値です\n12桁以内で入力してください"},
    {"取得価額 as a C-style number",
     [](Fixture &x) {
         x.text(SF_SYUTOKU_KAGAKU, "1e+300");
         x.cells[SF_SYUTOKU_KAGAKU].shown = true;
     },
     SF_SYUTOKU_KAGAKU, "取得価額が不正な値です\n12桁以内で入力してください"},
    {"取得価額 infinite",
     [](Fixture &x) {
         x.text(SF_SYUTOKU_KAGAKU, "inf");
         x.cells[SF_SYUTOKU_KAGAKU].shown = true;
     },
     SF_SYUTOKU_KAGAKU, "取得価額が不正な値です\n12桁以内で入力してください"},
    {"取得価額 of 12 digits passes",
     [](Fixture &x) {
         // The largest cost of twelve digits. The cost before reduction is raised with it, and
         // both are shown, so both go through the width check.
         x.text(SF_SYUTOKU_KAGAKU, "999999999999");
         x.text(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, "999999999999");
         x.cells[SF_SYUTOKU_KAGAKU].shown = x.cells[SF_ASSYUKUMAE_SYUTOKU_KAGAKU].shown = true;
     },
     -1, ""},
    {"圧縮前取得価額 of 16 digits",
     [](Fixture &x) {
         x.text(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, "1000000000000000");
         x.cells[SF_ASSYUKUMAE_SYUTOKU_KAGAKU].shown = true;
     },
     SF_ASSYUKUMAE_SYUTOKU_KAGAKU, "圧縮前取得価額が不正な値です\n12桁以内で入力してください"},
    {"耐用年数 of 100,000 years", [](Fixture &x) { x.text(SF_TAIYOUNENSUU, "100000"); }, SF_TAIYOUNENSUU,
     "耐用年数が不正な値です\n3桁以内で入力してください"},
    {"a share of two decimals",
     [](Fixture &x) {
         // Two decimals are refused by the width rule even though 85.55 is below 100; the field is
         // meant to hold tenths.
         x.text(SF_WARIAI_EIGYOU, "85.55");
         x.cells[SF_WARIAI_EIGYOU].shown = true;
     },
     SF_WARIAI_EIGYOU, "営業が不正な値です\n整数3桁、小数1桁以内で入力してください"},
    {"the two-amount box's second amount of 13 digits",
     [](Fixture &x) {
         // Written into the cell directly because text() fills only one of the two strings. The
         // numbers of the cell are not set, so the refusal has to come from the strings.
         x.cells[SF_FUTSUU_SYOUKYAKU_GENDOGAKU].text = QStringLiteral("1000000000000");
         x.cells[SF_FUTSUU_SYOUKYAKU_GENDOGAKU].text2 = QStringLiteral("5");
         x.cells[SF_FUTSUU_SYOUKYAKU_GENDOGAKU].shown = true;
     },
     SF_FUTSUU_SYOUKYAKU_GENDOGAKU, "普通償却限度額が不正な値です\n12桁以内で入力してください"},
    {"the two-amount box's main amount of 13 digits",
     [](Fixture &x) {
         // The two strings are swapped compared with the case above: each of the two amounts must
         // be checked, with the same message and focus.
         x.cells[SF_FUTSUU_SYOUKYAKU_GENDOGAKU].text = QStringLiteral("5");
         x.cells[SF_FUTSUU_SYOUKYAKU_GENDOGAKU].text2 = QStringLiteral("1000000000000");
         x.cells[SF_FUTSUU_SYOUKYAKU_GENDOGAKU].shown = true;
     },
     SF_FUTSUU_SYOUKYAKU_GENDOGAKU, "普通償却限度額が不正な値です\n12桁以内で入力してください"},
};

} // namespace

TEST(SisanValidation, EachCheckItsMessageAndField)
{
    for (const Case &c : kCases) {
        Fixture x;
        c.change(x);
        // Starts at -1, the value expected of a passing case, so such a case also fails if a field
        // is reported without a message.
        int field = -1;
        const QString message = x.run(&field);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(field, c.field) << c.name;
    }
}

// 少額特例償却: the cost of one unit stays under the limit of its typed
// 取得年月日, 300,000 before 2026-04-01 and 400,000 from that day on, and the
// message names the limit that applies. A calendar year 2026 holds both.
TEST(SisanValidation, SmallAssetUnitLimitOfTheAcquisitionDate)
{
    struct Limit {
        const char *acquired, *quantity, *cost;
        const char *message; // "" passes
    } const cases[] = {
        {"20260331", "1", "299,999", ""},
        {"20260331", "1", "300,000", "取得価額が３０万円以上です\n(11660-317)"},
        {"20260331", "1", "350,000", "取得価額が３０万円以上です\n(11660-317)"},
        {"20260401", "1", "300,000", ""},
        {"20260401", "1", "399,999", ""},
        {"20260401", "1", "400,000", "取得価額が４０万円以上です\n(11660-317)"},
        {"20260501", "3", "1,199,997", ""},
        {"20260501", "3", "1,200,000", "取得価額が４０万円以上です\n(11660-317)"},
    };
    for (const Limit &c : cases) {
        SCOPED_TRACE(std::string(c.acquired) + " " + c.quantity + " × " + c.cost);
        Fixture x;
        x.ctx.fiscalStart = 20260101;
        x.ctx.fiscalEnd = 20261231;
        x.date(SF_SYUTOKU_DATE, c.acquired);
        // The latest acquisition date in the table, so no row puts the asset into service before
        // it was bought.
        x.date(SF_KYOUYOU_DATE, "20260501");
        x.list(SF_SYOUKYAKU_HOUHOU, 8, 8);
        x.text(SF_SUURYOU, c.quantity);
        // The unit cost is what counts: 1,199,997 / 3 = 399,999 passes and 1,200,000 / 3 = 400,000
        // does not.
        x.text(SF_SYUTOKU_KAGAKU, c.cost);
        x.text(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, c.cost);
        int field = -1;
        const QString message = x.run(&field);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        // An empty message string starts with the terminating zero, so it stands for a pass and
        // expects no field.
        EXPECT_EQ(field, *c.message ? SF_SYUTOKU_KAGAKU : -1);
    }
}

TEST(SisanValidation, TaxPromptForKindsOutsideTheAssetTax)
{
    // The expected flag is 0 when the user is to be asked and -1 when not. Neighbouring kinds,
    // such as 158 and 159, pin down where a range ends.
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
        x.cells[SF_SYURUI].itemData = r.kind;
        int field = -1, flag = -1;
        // The prompt is not an error: the record has to pass with an empty message whether or not
        // the flag is set.
        EXPECT_TRUE(x.run(&field, &flag).isEmpty()) << r.kind;
        EXPECT_EQ(flag, r.flag) << r.kind;
    }
    // A failing record leaves the flag alone.
    Fixture x;
    withMunicipality(x);
    // This kind would raise the prompt in a valid record. The empty name makes validation fail,
    // and then the flag must keep its -1.
    x.cells[SF_SYURUI].itemData = 201010000;
    x.text(SF_SISAN_MEI, "");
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
    // The layout inputs are taken from b, the asset being edited, because the field states decide
    // which cells of the snapshot count as shown.
    SisanLayoutInputs in;
    in.category = GetFormulaCategory(*b);
    in.method = b->GetInt(SF_SYOUKYAKU_HOUHOU);
    in.acquired = b->GetInt(SF_SYUTOKU_DATE);
    in.fiscalStart = kStart;
    in.fiscalEnd = kEnd;
    const SisanFieldStates states = ComputeSisanFieldStates(in);
    // The context gets the register and b itself, so that b's own code is not taken for a
    // duplicate.
    SisanValidationContext ctx = MakeValidationContext(work, w.list.get(), b);
    int field = -1;
    EXPECT_EQ(ValidateRecord(ReadCellValues(work, states), ctx, &field, nullptr), QString()) << field;

    // The work record has no register and accepts the code of a. The duplicate is left for
    // ValidateRecord to find through the context.
    work.OnFieldChanged(SF_SISAN_CODE, QString::number(a->GetInt(SF_SISAN_CODE)), false);
    // A snapshot does not follow later edits, so it is read again after the change.
    const SisanCellSnapshot cells = ReadCellValues(work, states);
    EXPECT_EQ(cells[SF_SYUTOKU_DATE].intValue, 20240501);
    EXPECT_EQ(cells[SF_KANJOU_KAMOKU].itemData, 160);
    EXPECT_EQ(ValidateRecord(cells, ctx, &field, nullptr), QStringLiteral("資産コードが重複しています\n(11660-301)"));
    EXPECT_EQ(field, 1);
}
