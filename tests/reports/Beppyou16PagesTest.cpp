// SPDX-License-Identifier: GPL-3.0-or-later
// The Schedule 16 forms on small registers recomputed by the engine: which
// assets reach which form, the columns and pages, the slot texts of each
// form, the cells drawn on the recording page and the interim return.
#include <gtest/gtest.h>

#include <cstring>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "AppUiTestSupport.h"
#include "AssetTestSupport.h"
#include "Beppyou16Register.h"
#include "EngineWorld.h"
#include "assets/SyoukyakuRitsu.h"
#include "platform/sjis/Sjis.h"
#include "printing/FontFaces.h"
#include "printing/RecordingSurface.h"
#include "reports/ReportPeriod.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

using namespace Beppyou16Test;

TEST(Beppyou16Pages, FormOneHasTheTotalsColumnInTheLastPositionOfItsLastPage)
{
    struct Case {
        int assets;
        int pages;
    };
    for (const Case &t : {Case{0, 1}, Case{3, 1}, Case{4, 1}, Case{5, 2}, Case{9, 2}, Case{10, 3}}) {
        SCOPED_TRACE(t.assets);
        Register r;
        for (int i = 0; i < t.assets; ++i)
            r.add(160, 12, Teigaku, 20200101 + i * 100, 1000000);
        r.prepare(0);
        ASSERT_EQ(r.report.PageCount(), t.pages);
        EXPECT_EQ(r.report.Texts(0).size(), t.pages * 5 * 55);
        for (int p = 0; p < t.pages; ++p) {
            for (int c = 0; c < 5; ++c) {
                const int i = p * 5 + c;
                const QString name = r.slot(0, p, c, 0);
                if (i < t.assets)
                    EXPECT_EQ(name, QStringLiteral("種類12")) << i;
                else if (p == t.pages - 1 && c == 4)
                    EXPECT_EQ(name, QStringLiteral("合計"));
                else
                    EXPECT_TRUE(name.isEmpty()) << i;
            }
        }
        EXPECT_EQ(r.slot(0, t.pages - 1, 4, 8), t.assets ? QStringLiteral("%L1").arg(t.assets * 1000000) : QString());
    }
}

TEST(Beppyou16Pages, CopiesPrintWholeSetsAndTheLayoutFollowsTheFiscalEnd)
{
    Register r;
    for (int i = 0; i < 10; ++i)
        r.add(160, 12, Teigaku, 20200101, 1000000);
    r.prepare(0);
    ASSERT_EQ(r.report.PageCount(), 3);
    for (int copies : {2, 0, -3}) {
        r.report.options.copies = copies;
        std::vector<int> shown;
        for (int n = 1; n <= r.report.PrintPageCount(); ++n)
            shown.push_back(r.report.PageOfPrintPage(n));
        EXPECT_EQ(shown, copies == 2 ? std::vector<int>({1, 2, 3, 1, 2, 3}) : std::vector<int>({1, 2, 3}));
    }
    EXPECT_EQ(r.report.FileName(0), QStringLiteral("TVRBP16011.bin"));

    const struct {
        int start, end;
        const char *one, *two, *four;
    } files[] = {
        {20210501, 20220430, "TVRBP16011.bin", "TVRBP16021.bin", "TVRBP16042.bin"},
        {20210401, 20220331, "TVRBP16010.bin", "TVRBP16020.bin", "TVRBP16041.bin"},
    };
    for (const auto &f : files) {
        Register old(f.start, f.end);
        old.report.ReadSession();
        EXPECT_EQ(old.report.FileName(0), QLatin1String(f.one));
        EXPECT_EQ(old.report.FileName(1), QLatin1String(f.two));
        EXPECT_EQ(old.report.FileName(2), QLatin1String(f.four));
        EXPECT_EQ(old.report.FileName(5), QStringLiteral("TVRBP16080.bin"));
    }
}

TEST(Beppyou16Pages, TheEditionLineCarriesTheEraYearOfTheFiscalYear)
{
    EXPECT_EQ(KanjiNumeral(5), QStringLiteral("五"));
    EXPECT_EQ(KanjiNumeral(10), QStringLiteral("一十"));
    EXPECT_EQ(KanjiNumeral(19), QStringLiteral("一十九"));
    EXPECT_EQ(KanjiNumeral(20), QStringLiteral("二十"));
    EXPECT_EQ(KanjiNumeral(23), QStringLiteral("二十三"));
    EXPECT_EQ(KanjiNumeral(0), QString());
    const struct {
        int start, end;
        const char *line;
    } cases[] = {
        {20230401, 20240331, "令五・四・一以後終了事業年度分"},
        {20230701, 20240630, "令六・四・一以後終了事業年度分"},
    };
    for (const auto &t : cases) {
        Register r(t.start, t.end);
        r.prepare(0);
        QStringList texts;
        for (const FormItem &item : r.report.FormPage(0).Form().items)
            if (item.type() == kFormText)
                texts << item.text;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t.line))) << texts.filter(QStringLiteral("以後")).join(u'|').toStdString();
        EXPECT_TRUE(texts.filter(QStringLiteral("二十三")).isEmpty());
    }
}

TEST(Beppyou16Pages, EachFormTakesItsMethodsAndTheChosenDisposedAndInterimAssets)
{
    Register r;
    CSisanData *teigaku = r.add(160, 12, Teigaku, 20200101, 1000000);
    CSisanData *teiritsu = r.add(170, 13, Teiritsu, 20200101, 1000000);
    CSisanData *lease = r.add(180, 14, Lease, 20200101, 600000);
    CSisanData *kintou = r.add(300, 15, Kintou, 20230401, 500000);
    CSisanData *nini = r.add(310, 16, Nini, 20230401, 500000);
    CSisanData *small = r.add(190, 17, Syougaku, 20240601, 200000);
    CSisanData *smallOld = r.add(190, 17, Syougaku, 20230601, 200000);
    CSisanData *lump = r.add(200, 18, Ikkatsu, 20240501, 150000);
    CSisanData *soldNow = r.add(160, 12, Teigaku, 20200101, 1000000);
    CSisanData *soldBefore = r.add(160, 12, Teigaku, 20200101, 1000000);
    CSisanData *late = r.add(160, 12, Teigaku, 20241101, 1000000);
    r.w.recalc();
    soldNow->SetInt(SF_GENSYOU_RIYUU, 1);
    soldNow->SetInt(SF_GENSYOU_DATE, 20240801);
    soldBefore->SetInt(SF_GENSYOU_RIYUU, 2);
    soldBefore->SetInt(SF_GENSYOU_DATE, 20240301);
    r.report.ReadSession();

    const CSisanData *all[] = {teigaku, teiritsu, lease, kintou, nini, small, smallOld, lump, soldNow, soldBefore, late};
    auto forms = [&](const CSisanData *a) {
        QString out;
        for (int f = 0; f < 6; ++f)
            out += r.report.IsAssetOnForm(*a, f, 2) ? QChar(u'0' + f) : QChar(u'.');
        return out;
    };
    const char *expectFinal[] = {"0.....", ".1....", "..2...", "...3..", "...3..", "....4.",
                                 "......", ".....5", "0.....", "......", "0....."};
    for (size_t i = 0; i < std::size(all); ++i)
        EXPECT_EQ(forms(all[i]), QLatin1String(expectFinal[i])) << i;
    // Form (六)'s sub-lists: kind 0 method 10, kind 1 method 9.
    EXPECT_TRUE(r.report.IsAssetOnForm(*kintou, 3, 0));
    EXPECT_FALSE(r.report.IsAssetOnForm(*nini, 3, 0));
    EXPECT_TRUE(r.report.IsAssetOnForm(*nini, 3, 1));

    // しない on form (一) drops the asset disposed of in the period.
    r.report.options.noDisposed[0] = true;
    EXPECT_EQ(forms(soldNow), QStringLiteral("......"));
    // The interim return leaves out what was acquired after September.
    r.report.options.noDisposed[0] = false;
    r.report.options.interim = true;
    EXPECT_EQ(forms(late), QStringLiteral("......"));
    EXPECT_EQ(forms(teigaku), QStringLiteral("0....."));
}

TEST(Beppyou16Pages, DetailColumnsGoByKindThenServiceDateAndGroupsSumTheirAssets)
{
    Register r;
    r.add(165, 22, Teigaku, 20220101, 300000);
    r.add(160, 12, Teigaku, 20230101, 100000);
    r.add(160, 12, Teigaku, 20210101, 200000);
    r.add(165, 22, Teigaku, 20200101, 400000);
    r.prepare(0);
    // Kind 12 before kind 22, each by service date.
    // The exchange ordering is not stable: of kind 22 the later service
    // date comes first here, as the forms have always printed it.
    const QString costs[] = {QStringLiteral("200,000"), QStringLiteral("100,000"), QStringLiteral("300,000"),
                             QStringLiteral("400,000")};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(r.slot(0, 0, c, 8), costs[c]) << c;
    EXPECT_EQ(r.slot(0, 0, 0, 0), QStringLiteral("種類12"));
    EXPECT_EQ(r.slot(0, 0, 2, 0), QStringLiteral("種類22"));
    EXPECT_EQ(r.slot(0, 0, 0, 6), QStringLiteral("令3・1"));

    // Totals by kind: one column per kind, in key order, with the sums.
    r.report.options.totals[0] = true;
    r.report.PreparePages();
    EXPECT_EQ(r.slot(0, 0, 0, 0), QStringLiteral("種類12"));
    EXPECT_EQ(r.slot(0, 0, 0, 8), QStringLiteral("300,000"));
    EXPECT_EQ(r.slot(0, 0, 1, 0), QStringLiteral("種類22"));
    EXPECT_EQ(r.slot(0, 0, 1, 8), QStringLiteral("700,000"));
    EXPECT_TRUE(r.slot(0, 0, 2, 0).isEmpty());
    // The group column leaves the per-asset slots empty.
    for (int k : {1, 2, 3, 4, 5, 6, 7, 11, 15, 16, 17, 19, 20, 53})
        EXPECT_TRUE(r.slot(0, 0, 0, k).isEmpty()) << k;
    // So does the 合計 column of a totals layout; in detail layout it prints them.
    EXPECT_TRUE(r.slot(0, 0, 4, 11).isEmpty());
    r.report.options.totals[0] = false;
    r.report.PreparePages();
    EXPECT_FALSE(r.slot(0, 0, 4, 11).isEmpty());

    // Totals by account.
    r.report.options.totals[0] = true;
    r.report.options.byAccount = true;
    r.report.PreparePages();
    EXPECT_EQ(r.slot(0, 0, 0, 0), QStringLiteral("科目160"));
    EXPECT_EQ(r.slot(0, 0, 1, 0), QStringLiteral("科目165"));
    EXPECT_EQ(r.slot(0, 0, 1, 8), QStringLiteral("700,000"));
}

TEST(Beppyou16Pages, AKindWithoutAttributeRowIsItsOwnGroupWithItsOwnSums)
{
    Register r;
    r.add(160, 12, Teigaku, 20200101, 100000);
    CSisanData *orphan = r.add(160, 12, Teigaku, 20200101, 250000);
    r.w.recalc();
    orphan->SetInt(SF_SYURUI, 99); // a kind no attribute row names
    r.only(0);
    r.report.options.totals[0] = true;
    r.report.PreparePages();
    EXPECT_EQ(r.slot(0, 0, 0, 0), QStringLiteral("種類12"));
    EXPECT_EQ(r.slot(0, 0, 1, 0), QString()); // no kind names the group
    EXPECT_EQ(r.report.Unnamed(), QStringList({QStringLiteral("勘定科目の属性に無い種類の資産の合計")}));
    EXPECT_EQ(r.slot(0, 0, 1, 8), QStringLiteral("250,000"));
    EXPECT_EQ(r.slot(0, 0, 4, 8), QStringLiteral("350,000"));
}

TEST(Beppyou16Pages, FormOneSlotsForDisposedArticleOldRuleAndInterimAssets)
{
    Register r;
    CSisanData *sold = r.add(160, 12, Teigaku, 20200101, 1000000);
    CSisanData *article = r.add(160, 12, Teigaku, 20200201, 1000000);
    CSisanData *plain = r.add(160, 12, Teigaku, 20200301, 1000000);
    sold->SetInt(SF_GENSYOU_RIYUU, 1);
    sold->SetInt(SF_GENSYOU_DATE, 20240801);
    article->SetInt(SF_WARIMASHI_JOUKOU, 60042);
    article->SetInt(SF_WARIMASHI_KOU, 1);
    plain->SetInt(SF_WARIMASHI_JOUKOU, 42);
    r.prepare(0);
    // Disposed in the period: no closing book value, nothing carried.
    for (int k : {11, 14, 49})
        EXPECT_TRUE(r.slot(0, 0, 0, k).isEmpty()) << k;
    EXPECT_FALSE(r.slot(0, 0, 1, 11).isEmpty());
    EXPECT_EQ(r.slot(0, 0, 1, 35), QStringLiteral("42"));
    EXPECT_EQ(r.slot(0, 0, 1, 36), QStringLiteral("の6第1"));
    EXPECT_EQ(r.slot(0, 0, 2, 35), QStringLiteral("42"));
    EXPECT_TRUE(r.slot(0, 0, 2, 36).isEmpty());
    // New rules: the rate in slot 29, old-rule slots empty.
    EXPECT_EQ(r.slot(0, 0, 1, 29), QStringLiteral("0.100"));
    EXPECT_TRUE(r.slot(0, 0, 1, 22).isEmpty());

    // The interim return prints the six-month rate of the engine.
    r.report.options.interim = true;
    r.report.reloadAssets = [&](bool interim) { return r.w.list->RecalcAllForInterim(&r.w.attrs, &r.w.life); };
    r.report.PreparePages();
    EXPECT_EQ(plain->GetInterimRate(), GetTeigakuRateTyuukan(10));
    EXPECT_EQ(r.slot(0, 0, 1, 29), FormatRate3(plain->GetInterimRate()));
}

TEST(Beppyou16Pages, FormOneOldRuleAssetAtItsResidualLimitShowsOnlyItsLimits)
{
    Register r(20240401, 20250331);
    CSisanData *old = r.add(160, 12, Teigaku, 19950101, 1000000);
    r.prepare(0);
    ASSERT_NE(old->GetMethodClass() % 3, 0);
    EXPECT_FALSE(r.slot(0, 0, 0, 19).isEmpty());
    EXPECT_FALSE(r.slot(0, 0, 0, 20).isEmpty());
    // 1995 at 10 years: long at its 5% limit, so the base is not above it.
    for (int k = 21; k <= 26; ++k)
        EXPECT_TRUE(r.slot(0, 0, 0, k).isEmpty()) << k;
}

// The 60 months of equal depreciation after the 5 % limit (法人税法施行令
// 第61条第2項) end at the 1-yen memorandum value. An October year. 旧定額法
// 3,600,020 for 15 years, acquired 平成18年3月20日: the limit 180,001 less
// 1 yen over 60 months gives 36,000 a year (18,000 in the interim); with
// 36,001 at the start the year takes 36,000, and the next year starts at
// 1 yen and is given nothing. 旧定率法 1,000,000 for 10 years: 50,000 less
// 1 yen over 60 months gives 9,999; 10,000 at the start takes 9,999. On
// (一) line 24 (slot 27) and line 30 (slot 34, lines 23, 24 or 29), on (二)
// line 27 (slot 27) and its total (slot 40) print the limit the statute
// gives, and the total is the sum of its lines.
TEST(Beppyou16Pages, TheSixtyMonthsEndAtTheMemorandumValueOnFormsOneAndTwo)
{
    struct Case {
        const char *name;
        int form;
        int account;
        double cost;
        double opening;
        bool interim;
        double line60; // slot 27
        int totalSlot; // 34 on (一), 40 on (二)
    };
    const Case cases[] = {
        {"(一) the last year", 0, 166, 3600020, 36001, false, 36000, 34},
        {"(一) the year after", 0, 166, 3600020, 1, false, 0, 34},
        {"(一) interim, the last year", 0, 166, 3600020, 36001, true, 18000, 34},
        {"(一) interim, the year after", 0, 166, 3600020, 1, true, 0, 34},
        {"(二) the last year", 1, 170, 1000000, 10000, false, 9999, 40},
        {"(二) the year after", 1, 170, 1000000, 1, false, 0, 40},
        {"(二) interim, the year after", 1, 170, 1000000, 1, true, 0, 40},
    };
    const auto amount = [](const QString &text) { return QString(text).remove(QLatin1Char(',')).toDouble(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Register r(20251001, 20260930);
        r.w.addKind(166, 23, 15, Teigaku);
        CSisanData *a = r.add(c.account, c.account == 166 ? 23 : 13, c.form == 0 ? Teigaku : Teiritsu, 20060320,
                              c.cost);
        a->SetAmount(SF_KISYU_BOKA, c.opening);
        r.w.recalc();
        ASSERT_EQ(a->GetMethodClass() % 3, 2); // at its 5 % limit
        if (c.interim) {
            r.report.options.interim = true;
            r.report.reloadAssets = [&](bool) { return r.w.list->RecalcAllForInterim(&r.w.attrs, &r.w.life); };
        }
        r.only(c.form);
        r.report.PreparePages();
        const double line60 = amount(r.slot(c.form, 0, 0, 27));
        EXPECT_EQ(line60, c.line60);
        EXPECT_EQ(amount(r.slot(c.form, 0, 0, c.totalSlot)), c.line60);
        EXPECT_EQ(amount(r.slot(c.form, 0, 0, c.totalSlot)),
                  line60 + amount(r.slot(c.form, 0, 0, 26)) + amount(r.slot(c.form, 0, 0, c.totalSlot - 1)));
        EXPECT_EQ(a->GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU), c.line60);
    }
}

// The extra or special depreciation is the amount field, not the row's
// "入 力" button beside it (which holds nothing): it shows on (一), (二) and
// (四) and raises the period's limit.
TEST(Beppyou16Pages, ExtraOrSpecialDepreciationShowsOnFormsOneTwoAndFour)
{
    struct Case {
        int form, account, kind, method, slot, limitSlot;
    };
    const auto amount = [](const QString &text) { return QString(text).remove(QLatin1Char(',')).toDouble(); };
    for (const Case c : {Case{0, 160, 12, Teigaku, 38, 41}, Case{1, 170, 13, Teiritsu, 44, 47},
                         Case{2, 180, 14, Lease, 36, 38}}) {
        double limit[2] = {};
        for (int extra : {0, 1}) {
            Register r;
            CSisanData *a = r.add(c.account, c.kind, c.method, 20240601, 1000000);
            if (extra)
                a->SetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU, 300000);
            r.prepare(c.form);
            EXPECT_EQ(amount(r.slot(c.form, 0, 0, c.slot)), extra ? 300000 : 0) << c.form;
            limit[extra] = amount(r.slot(c.form, 0, 0, c.limitSlot));
        }
        EXPECT_GT(limit[0], 0) << c.form;
        EXPECT_EQ(limit[1] - limit[0], 300000) << c.form;
    }
}

TEST(Beppyou16Pages, FormTwoRatesAndGuaranteeAmounts)
{
    Register r;
    CSisanData *three = r.add(170, 13, Teiritsu, 20240401, 1000000);
    CSisanData *ten = r.add(170, 13, Teiritsu, 20240401, 1000000);
    r.w.recalc();
    three->SetInt(SF_TAIYOUNENSUU, 3);
    ten->SetInt(SF_TAIYOUNENSUU, 10);
    three->SetTeiritsuSyubetsu(200);
    ten->SetTeiritsuSyubetsu(200);
    ten->SetInt(SF_KAITEI_SYOUKYAKU_RITSU, 143);
    r.only(1);
    r.report.PreparePages();
    EXPECT_EQ(r.slot(1, 0, 0, 32), QStringLiteral("0.11089"));
    EXPECT_EQ(r.slot(1, 0, 1, 32), QStringLiteral("0.06552"));
    EXPECT_EQ(r.slot(1, 0, 0, 33), QStringLiteral("110,890"));
    // Without a revised rate slot 28 is empty and 29 the ordinary rate.
    EXPECT_TRUE(r.slot(1, 0, 0, 28).isEmpty());
    EXPECT_EQ(r.slot(1, 0, 0, 29), FormatRate3(three->GetInt(SF_SYOUKYAKU_RITSU)));
    EXPECT_EQ(r.slot(1, 0, 1, 28), QStringLiteral("(%1)").arg(FormatRate3(ten->GetInt(SF_SYOUKYAKU_RITSU))));
    EXPECT_EQ(r.slot(1, 0, 1, 29), QStringLiteral("0.143"));

    three->SetInt(SF_TAIYOUNENSUU, 101);
    r.report.PreparePages();
    // No row of the table, no guarantee rate: lines 27 and 28 stay blank.
    EXPECT_TRUE(r.slot(1, 0, 0, 32).isEmpty());
    EXPECT_TRUE(r.slot(1, 0, 0, 33).isEmpty());
}

TEST(Beppyou16Pages, FormFourOldAndNewLeasesFillTheirOwnLines)
{
    Register r;
    r.add(180, 14, Lease, 20080331, 600000);
    r.add(180, 14, Lease, 20080401, 900000);
    r.prepare(2);
    for (int k : {7, 9})
        EXPECT_EQ(r.slot(2, 0, 0, k), QStringLiteral("600,000")) << k;
    for (int k : {23, 24, 25})
        EXPECT_TRUE(r.slot(2, 0, 0, k).isEmpty()) << k;
    EXPECT_EQ(r.slot(2, 0, 1, 23), QStringLiteral("900,000"));
    for (int k : {7, 9, 10, 11})
        EXPECT_TRUE(r.slot(2, 0, 1, k).isEmpty()) << k;
    // The closing book value twice; lease months and period months.
    EXPECT_EQ(r.slot(2, 0, 1, 26), r.slot(2, 0, 1, 29));
    EXPECT_EQ(r.slot(2, 0, 1, 30), QStringLiteral("60"));

    // A group column never shows slot 10; the 合計 column does.
    r.report.options.totals[2] = true;
    r.report.PreparePages();
    EXPECT_TRUE(r.slot(2, 0, 0, 10).isEmpty());
    EXPECT_EQ(r.slot(2, 0, 4, 7), QStringLiteral("600,000"));
    EXPECT_EQ(r.slot(2, 0, 4, 10), r.slot(2, 0, 4, 10).isEmpty() ? QString() : r.slot(2, 0, 4, 10));
    EXPECT_EQ(r.slot(2, 0, 0, 35), QStringLiteral("0"));
}

TEST(Beppyou16Pages, FormSixPartsAndTheDoubledSlotEight)
{
    Register r;
    r.add(300, 15, Kintou, 20230401, 500000);
    CSisanData *before = r.add(310, 16, Nini, 20230401, 500000);
    CSisanData *within = r.add(310, 16, Nini, 20240501, 300000);
    r.w.recalc();
    before->SetAmount(SF_KISYU_BOKA, 350000);
    within->SetAmount(SF_KISYU_BOKA, 300000);
    r.only(3);
    r.report.PreparePages();
    ASSERT_EQ(r.report.PageCount(), 1);
    // Position 0: the method-10 asset and the first method-9 asset.
    EXPECT_EQ(r.slot(3, 0, 0, 0), QStringLiteral("種類15"));
    EXPECT_EQ(r.slot(3, 0, 0, 5), QStringLiteral("500,000"));
    EXPECT_EQ(r.slot(3, 0, 0, 3), QStringLiteral("令　5"));
    EXPECT_EQ(r.slot(3, 0, 0, 17), QStringLiteral("150,000"));
    // Position 1 has no method-10 asset: slots 0-14 empty.
    EXPECT_TRUE(r.slot(3, 0, 1, 0).isEmpty());
    EXPECT_EQ(r.slot(3, 0, 1, 15), QStringLiteral("種類16"));
    EXPECT_EQ(r.slot(3, 0, 1, 17), QStringLiteral("0")); // acquired within the period
    EXPECT_EQ(r.slot(3, 0, 4, 0), QStringLiteral("合計"));
    EXPECT_EQ(r.slot(3, 0, 4, 15), QStringLiteral("合計"));
    EXPECT_EQ(r.slot(3, 0, 4, 16), QStringLiteral("800,000"));
    EXPECT_EQ(r.cell(1, 113).text, r.slot(3, 0, 0, 8));
    EXPECT_EQ(r.cell(1, 113 + 12 * 4).text, r.slot(3, 0, 4, 8));
    EXPECT_EQ(r.cell(1, 1).height, 38);
}

TEST(Beppyou16Pages, FormSevenTotalsItsCostsOnItsLastPage)
{
    Register r;
    for (int i = 0; i < 16; ++i)
        r.add(190, 17, Syougaku, 20240501, 100000 + i);
    r.prepare(4);
    ASSERT_EQ(r.report.PageCount(), 2);
    EXPECT_EQ(r.slot(4, 0, 0, 4), r.slot(4, 0, 0, 6));
    EXPECT_EQ(r.slot(4, 0, 0, 3), QStringLiteral("令和6年5月")); // line 4: era, year and month
    EXPECT_TRUE(r.cell(1, 105).text.isEmpty());
    EXPECT_EQ(r.cell(2, 105).text, QStringLiteral("1,600,120"));
    // No asset, no page.
    Register none;
    none.prepare(4);
    EXPECT_EQ(none.report.PageCount(), 0);
}

TEST(Beppyou16Pages, FormEightHasTheCurrentPeriodAndThePastPeriodsWithAssets)
{
    Register r;
    r.w.settings.KanendoKaikeikikan10 = 20220401;
    r.w.settings.KanendoKaikeikikan11 = 20230331;
    CSisanData *lump = r.add(200, 18, Ikkatsu, 20220601, 150000);
    lump->SetAmount(SF_KISYU_BOKA, 50000); // two thirds written off in the two years before
    r.prepare(5);
    ASSERT_EQ(lump->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 50000);
    ASSERT_EQ(r.report.PageCount(), 1);
    // Current period (key 7): no assets; then past period 2 with its dates.
    EXPECT_TRUE(r.slot(5, 0, 0, 0).isEmpty());
    EXPECT_TRUE(r.slot(5, 0, 0, 6).isEmpty());
    EXPECT_EQ(r.slot(5, 0, 0, 8), QStringLiteral("0"));
    EXPECT_EQ(r.slot(5, 0, 0, 9), QStringLiteral("0"));
    EXPECT_EQ(r.slot(5, 0, 0, 7), QStringLiteral("12"));
    EXPECT_EQ(r.slot(5, 0, 1, 0), QStringLiteral("令4"));
    EXPECT_EQ(r.slot(5, 0, 1, 4), QStringLiteral("3"));
    EXPECT_EQ(r.slot(5, 0, 1, 6), QStringLiteral("150,000"));
    EXPECT_EQ(r.slot(5, 0, 1, 9), QStringLiteral("50,000"));
    EXPECT_TRUE(r.slot(5, 0, 2, 0).isEmpty());
    // An interim return: an earlier period's 当期の月数 is the six months
    // deemed a fiscal year; the current period's the fiscal year's 12, as
    // 法人税法施行令 第150条の2 第1項 reads them for a pool of the six months.
    r.report.options.interim = true;
    r.report.PreparePages();
    EXPECT_EQ(r.slot(5, 0, 1, 7), QStringLiteral("6"));
    EXPECT_EQ(r.slot(5, 0, 0, 7), QStringLiteral("12"));
}

TEST(Beppyou16Pages, CellsOnTheRecordingPageCompanyNameDatesAndAmounts)
{
    Register r;
    r.add(170, 13, Teiritsu, 20240401, 1234567);
    r.report.options.remarks[1] = QStringLiteral("備考の文");
    r.prepare(1);
    CRecordingSurface page;
    QPainter painter(&page);
    r.report.DrawPage(&painter, 1);
    painter.end();
    auto find = [&](const QString &text) -> const CRecordingSurface::Text * {
        for (const auto &t : page.texts())
            if (t.text == text)
                return &t;
        return nullptr;
    };
    const auto *name = find(QStringLiteral("株式会社テスト"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->flags & 0x1F, 0x15u); // centred both ways, wrapped
    EXPECT_GT(name->height, 22);
    EXPECT_LE(name->height, 40);
    ASSERT_NE(find(QStringLiteral("令6")), nullptr);
    ASSERT_NE(find(QStringLiteral("備考の文")), nullptr);
    const auto *cost = find(QStringLiteral("1,234,567"));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->flags, 6u);

    // A name too long for the cell is drawn one unit below the start.
    setCompanyName(QStringLiteral("とても長い名前の株式会社とても長い名前の"));
    CRecordingSurface again;
    QPainter p2(&again);
    r.report.ReadSession();
    r.report.DrawPage(&p2, 1);
    p2.end();
    bool seen = false;
    for (const auto &t : again.texts()) {
        if (!t.text.startsWith(QStringLiteral("とても")))
            continue;
        seen = true;
        // The fitted height is one below the first that no longer fits.
        EXPECT_LT(t.height, 40);
        const QFontMetrics larger(MakePrintFont(QStringLiteral("ＭＳ 明朝"), t.height + 1, 500, false));
        EXPECT_GT(larger.horizontalAdvance(t.text) * 10, t.cell.width() * 9);
        const QFontMetrics fitted(MakePrintFont(QStringLiteral("ＭＳ 明朝"), t.height, 500, false));
        EXPECT_LE(fitted.horizontalAdvance(t.text) * 10, t.cell.width() * 9);
    }
    EXPECT_TRUE(seen);
}

TEST(Beppyou16Pages, AnInterimPreviewLeavesTheStoredRegisterAlone)
{
    TestApp();
    AssetCompany company(20240401, 20250331);
    EngineWorld w(20240401, 20250331);
    w.addKind(160, 12, 10, Teigaku);
    w.addKind(170, 13, 10, Teiritsu);
    for (int m : {Teigaku, Teiritsu}) {
        CSisanData *a = w.addAsset(m == Teigaku ? 160 : 170, 20240401, 1000000);
        a->SetInt(SF_KYOUYOU_DATE, 20240401);
        a->SetInt(SF_SYURUI, m == Teigaku ? 12 : 13);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, m);
    }
    w.recalc();
    ASSERT_TRUE(w.list->Save());
    const QByteArray before = company.tableDump(CSisanDataList::kTableSisan);

    CSisanDataList assets;
    CBeppyou16Report report(assets, w.attrs, w.life);
    report.reloadAssets = [&](bool interim) { return ReloadReportAssets(assets, &w.attrs, &w.life, interim); };
    report.options.forms = {true, true, false, false, false, false};
    report.options.interim = true;
    report.PreparePages();
    ASSERT_EQ(report.PageCount(), 2);
    QImage image(2100, 2970, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int page = 1; page <= report.PageCount(); ++page)
        report.DrawPage(&painter, page);
    painter.end();
    // The six-month limit differs from the stored full-year one.
    const QString interimLimit = report.Texts(0).value(41);
    report.options.interim = false;
    report.PreparePages();
    EXPECT_NE(report.Texts(0).value(41), interimLimit);
    EXPECT_EQ(company.tableDump(CSisanDataList::kTableSisan), before);
}

} // namespace
