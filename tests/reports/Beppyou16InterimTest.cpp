// SPDX-License-Identifier: GPL-3.0-or-later
// Schedule 16 of an interim return: the six months are deemed a fiscal year,
// so every line of forms (一) and (二) takes that year's figures (耐用年数省令
// 第4条: the straight-line rate for six months, the declining-balance rates
// of the life stretched to the year) and the amount each form carries is
// what its lines above say; every form's header shows the six months.
#include <gtest/gtest.h>

#include <cmath>

#include <QPainter>

#include "Beppyou16Register.h"
#include "assets/BaseSettingData.h"
#include "assets/SyoukyakuRitsu.h"
#include "assets/TeiritsuInterim.h"
#include "printing/RecordingSurface.h"
#include "reports/beppyou16/Beppyou16Text.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

namespace {

using namespace Beppyou16Test;

double S(double amount)
{
    return AppData().kihonSettei().RoundSyoukyakugaku(amount);
}

// A printed amount ("1,234", "(1,234)", "" for nothing) as a number.
double amountOf(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return t.toDouble();
}

// Thousandths or 1/100000 of a printed rate ("0.200", "0.06552").
int rateOf(const QString &text, int scale)
{
    return int(std::lround(text.toDouble() * scale));
}

// An interim return over a register of one asset of a life and method,
// recomputed for six months by the engine before each preparation.
struct InterimRegister : Register {
    CSisanData *asset = nullptr;

    InterimRegister(int start, int end, int life, int method, int acquired, double cost, double opening = 0,
                    double fixedCost = 0)
        : Register(start, end)
    {
        w.addKind(400, 40, life, method);
        asset = add(400, 40, method, acquired, cost);
        if (opening > 0)
            asset->SetAmount(SF_KISYU_BOKA, opening);
        if (fixedCost > 0)
            asset->SetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU, fixedCost);
        report.reloadAssets = [this](bool interim) {
            w.recalc();
            return !interim || w.list->RecalcAllForInterim(&w.attrs, &w.life);
        };
        report.options.interim = true;
        only(method == Teiritsu ? 1 : 0);
        report.PreparePages();
    }
    QString line(int form, int k) const { return slot(form, 0, 0, k); }
};

// ---- (二): 定率法 ------------------------------------------------------

struct DecliningCase {
    const char *name;
    int start, end;  // fiscal period
    int life;
    int acquired;    // and put to use
    double cost;
    double opening;  // 期首帳簿価額 of an asset of an earlier year
    double fixedCost; // 定率法改定取得価額 fixed by an earlier year
    int held;        // months of use of the six
    // Worked by hand from 耐用年数省令 別表第九・第十, row 耐用年数 × 2 (the
    // life itself over twelve months beyond 50 years):
    const char *rate, *adjusted, *prorated, *guaranteeRate, *guarantee;
    bool revised;
    const char *revisedCost, *revisedRate, *revisedAmount;
    const char *line33;
};

const DecliningCase kDeclining[] = {
    // The asset: 10-year row for a 5-year life; four of six months.
    {"5 years, acquired 6/15 of a 4/1 year", 20240401, 20250331, 5, 20240615, 600000, 0, 0, 4, "0.200",
     "(120,000)", "80,000", "0.06552", "39,312", false, "", "", "", "80,000"},
    // The year's figures would not switch (0.400 × 300,000 > 108,000), the
    // six months' do (0.200 × 300,000 < 65,520): the revised rate on this
    // period's base.
    {"5 years, the deemed year switches", 20240401, 20250331, 5, 20210401, 1000000, 300000, 0, 6, "0.200", "",
     "60,000", "0.06552", "65,520", true, "300,000", "0.250", "75,000", "75,000"},
    {"5 years, revised cost fixed before", 20240401, 20250331, 5, 20200401, 1000000, 129600, 216000, 6, "0.200",
     "", "25,920", "0.06552", "65,520", true, "216,000", "0.250", "54,000", "54,000"},
    // 10/16 year: the months run 16th to 15th; put to use 12/20, in the
    // third of them.
    {"2 years, within the six months of a 10/16 year", 20241016, 20251015, 2, 20241220, 400000, 0, 0, 4, "0.500",
     "(200,000)", "133,333", "0.12499", "49,996", false, "", "", "", "133,333"},
    {"10 years of a 10/16 year", 20241016, 20251015, 10, 20221101, 2000000, 1280000, 0, 6, "0.100", "", "128,000",
     "0.03486", "69,720", false, "", "", "", "128,000"},
    {"50 years, year ending in February", 20240301, 20250228, 50, 20240301, 10000000, 0, 0, 6, "0.020", "",
     "200,000", "0.00742", "74,200", false, "", "", "", "200,000"},
    // 250% (acquired before 2012-04-01); the six months end on 2024-02-29.
    {"10 years 250%, interim ending 2/29", 20230901, 20240831, 10, 20100901, 1000000, 100000, 180000, 6, "0.125",
     "", "12,500", "0.02517", "25,170", true, "180,000", "0.143", "25,740", "25,740"},
    {"5 years, put to use in the last month", 20230901, 20240831, 5, 20240201, 300000, 0, 0, 1, "0.200",
     "(60,000)", "10,000", "0.06552", "19,656", false, "", "", "", "10,000"},
    // Beyond the tables' stretched lives: the 60-year row over 6/12.
    {"60 years, the year's own row", 20240401, 20250331, 60, 20240401, 6000000, 0, 0, 6, "0.033", "(198,000)",
     "99,000", "0.01240", "74,400", false, "", "", "", "99,000"},
};

TEST(Beppyou16Interim, FormTwoLinesAreTheDeemedYearsAndLineThirtyThreeFollowsThem)
{
    for (const DecliningCase &c : kDeclining) {
        SCOPED_TRACE(c.name);
        InterimRegister r(c.start, c.end, c.life, Teiritsu, c.acquired, c.cost, c.opening, c.fixedCost);
        ASSERT_EQ(r.report.PageCount(), 1);
        const CSisanData &a = *r.asset;
        ASSERT_EQ(a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), c.held);
        auto line = [&](int k) { return r.line(1, k); };
        EXPECT_EQ(line(7), QString::number(c.life));
        // Lines 25-28 (slots 28-33): no year's rate in parentheses.
        EXPECT_TRUE(line(28).isEmpty());
        EXPECT_EQ(line(29), QLatin1String(c.rate));
        EXPECT_EQ(line(30), QLatin1String(c.adjusted));
        EXPECT_EQ(line(31), QLatin1String(c.prorated));
        EXPECT_EQ(line(32), QLatin1String(c.guaranteeRate));
        EXPECT_EQ(line(33), QLatin1String(c.guarantee));
        // Lines 29-31 (slots 34-36) only when the deemed year switches.
        EXPECT_EQ(line(34), QLatin1String(c.revisedCost));
        EXPECT_EQ(line(35), QLatin1String(c.revisedRate));
        EXPECT_EQ(line(36), QLatin1String(c.revisedAmount));
        EXPECT_EQ(line(39), QLatin1String(c.line33));

        // What the lines above line 33 say, read back from the printed form.
        const int over = c.life * 2 > kMaxTaiyounensuu ? 12 : 6;
        const double base = amountOf(line(20)); // line 18
        const int rate = rateOf(line(29), 1000);
        const double year = S(base * rate / 1000);
        const double months = S(base * rate * c.held / over / 1000);
        EXPECT_EQ(amountOf(line(31)), months);
        EXPECT_EQ(line(30).isEmpty() ? months : amountOf(line(30)), year);
        EXPECT_EQ(amountOf(line(33)), S(amountOf(line(10)) * rateOf(line(32), 100000) / 100000)); // (9)×(27)
        const bool under = year < amountOf(line(33));                                           // (26)<(28)
        EXPECT_EQ(under, c.revised);
        double ordinary = months;
        if (under) {
            ordinary = S(amountOf(line(34)) * rateOf(line(35), 1000) * c.held / over / 1000); // (29)×(30)
            EXPECT_EQ(amountOf(line(36)), ordinary);
        }
        EXPECT_EQ(amountOf(line(39)), ordinary + amountOf(line(38))); // ((26)又は(31))+(32)
        EXPECT_EQ(line(40), line(39));                                // (34): (33)
        // The engine carried that amount, and the rate the statements print.
        EXPECT_EQ(a.GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU), amountOf(line(39)));
        EXPECT_EQ(a.GetInterimRate(), under ? rateOf(line(35), 1000) : rate);
    }
}

// ---- (一): 定額法 ------------------------------------------------------

struct StraightCase {
    const char *name;
    int start, end;
    int life;
    int acquired;
    double cost;
    double opening;
    int held;
    const char *rate, *amount; // lines 26 and 27, by hand
};

const StraightCase kStraight[] = {
    // The 15-year asset: 3,000,000 × 0.034.
    {"15 years of an earlier year", 20240401, 20250331, 15, 20220401, 3000000, 2598000, 6, "0.034", "102,000"},
    {"2 years, within the six months of a 10/16 year", 20241016, 20251015, 2, 20250110, 240000, 0, 4, "0.250",
     "40,000"},
    {"5 years, the last month of a year ending in February", 20240301, 20250228, 5, 20240815, 600000, 0, 1,
     "0.100", "10,000"},
    {"10 years, put to use on 2024-02-29", 20230901, 20240831, 10, 20240229, 1200000, 0, 1, "0.050", "10,000"},
    {"50 years of an earlier year", 20240401, 20250331, 50, 20200401, 50000000, 45000000, 6, "0.010", "500,000"},
};

TEST(Beppyou16Interim, FormOneLinesAreTheSixMonthsAndLineThirtyFollowsThem)
{
    for (const StraightCase &c : kStraight) {
        SCOPED_TRACE(c.name);
        InterimRegister r(c.start, c.end, c.life, Teigaku, c.acquired, c.cost, c.opening);
        ASSERT_EQ(r.asset->GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), c.held);
        auto line = [&](int k) { return r.line(0, k); };
        EXPECT_EQ(line(28), Beppyou16Text::Amount(c.cost)); // line 25: (9)
        EXPECT_EQ(line(29), QLatin1String(c.rate));
        EXPECT_EQ(line(30), QLatin1String(c.amount));
        // Line 27 = (25)×(26) for the months of use; 29 = (27)+(28); 30 = (29).
        EXPECT_EQ(amountOf(line(30)), S(amountOf(line(28)) * rateOf(line(29), 1000) * c.held / 6 / 1000));
        EXPECT_EQ(amountOf(line(33)), amountOf(line(30)) + amountOf(line(32)));
        EXPECT_EQ(line(34), line(33));
        EXPECT_EQ(r.asset->GetAmount(SF_FUTSUU_SYOUKYAKU_GENDOGAKU), amountOf(line(34)));
    }
}

// ---- Old rules on both forms -----------------------------------------

TEST(Beppyou16Interim, OldRuleLinesUseTheSixMonthsRateAndMonths)
{
    struct Case {
        const char *name;
        int method, life, acquired;
        double cost, opening;
        int rateSlot, amountSlot; // the form's 旧 rate line and its amount
        const char *rate, *amount;
    };
    const Case cases[] = {
        // 旧定額法: (9)−残存価額 × the six months' rate.
        {"旧定額法 50 years", Teigaku, 50, 20050401, 10000000, 7000000, 22, 23, "0.010", "90,000"},
        // 旧定率法: the 20-year rate for a 10-year life.
        {"旧定率法 10 years", Teiritsu, 10, 20050401, 2000000, 500000, 22, 23, "0.109", "54,500"},
        // At the 5% limit: ((18)−1円) × 6/60, the form's months cell printing 6.
        {"旧定額法 at its limit", Teigaku, 10, 19900401, 1000000, 50000, -1, 27, "", "4,999"},
        {"旧定率法 at its limit", Teiritsu, 10, 19900401, 1000000, 50000, -1, 27, "", "4,999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InterimRegister r(20240401, 20250331, c.life, c.method, c.acquired, c.cost, c.opening);
        const int form = c.method == Teiritsu ? 1 : 0;
        if (c.rateSlot >= 0) {
            EXPECT_EQ(r.line(form, c.rateSlot), QLatin1String(c.rate));
            // The amount is the base line times that rate.
            const int baseSlot = form == 0 ? 21 : 20;
            EXPECT_EQ(amountOf(r.line(form, c.amountSlot)),
                      S(amountOf(r.line(form, baseSlot)) * rateOf(r.line(form, c.rateSlot), 1000) / 1000));
        }
        EXPECT_EQ(r.line(form, c.amountSlot), QLatin1String(c.amount));
        EXPECT_EQ(r.cell(1, form == 0 ? 284 : 314).text, QStringLiteral("6"));
        r.report.options.interim = false;
        r.report.PreparePages();
        EXPECT_EQ(r.cell(1, form == 0 ? 284 : 314).text, QStringLiteral("12"));
    }
}

// ---- Headers -----------------------------------------------------------

TEST(Beppyou16Interim, EveryFormsHeaderShowsTheSixMonthsOfAnInterimReturn)
{
    struct Case {
        int start, end, interimEnd;
    };
    // The first of the six period cells of each form.
    const int firstCell[kBeppyou16FormCount] = {0, 305, 261, 100, 106, 90};
    for (const Case c : {Case{20240401, 20250331, 20240930}, Case{20241016, 20251015, 20250415},
                         Case{20230901, 20240831, 20240229}, Case{20240301, 20250228, 20240831}}) {
        SCOPED_TRACE(c.start);
        Register r(c.start, c.end);
        // One asset of every form, put to use on the first day.
        r.add(160, 12, Teigaku, c.start, 1000000);
        r.add(170, 13, Teiritsu, c.start, 1000000);
        r.add(180, 14, Lease, c.start, 600000);
        r.add(300, 15, Kintou, c.start, 500000);
        r.add(190, 17, Syougaku, c.start, 200000);
        r.add(200, 18, Ikkatsu, c.start, 150000);
        r.w.recalc();
        r.report.options.forms = {true, true, true, true, true, true};
        for (const bool interim : {true, false}) {
            SCOPED_TRACE(interim ? "interim" : "final");
            r.report.options.interim = interim;
            r.report.PreparePages();
            const int end = interim ? c.interimEnd : c.end;
            const QString expected[6] = {
                Beppyou16Text::EraYear(c.start), QString::number(c.start / 100 % 100), QString::number(c.start % 100),
                Beppyou16Text::EraYear(end),     QString::number(end / 100 % 100),     QString::number(end % 100),
            };
            bool seen[kBeppyou16FormCount] = {};
            for (int page = 1; page <= r.report.PageCount(); ++page) {
                r.report.SetCurrentPage(page);
                const int form = r.report.CurrentFormPage().first;
                seen[form] = true;
                for (int k = 0; k < 6; ++k)
                    EXPECT_EQ(r.cell(page, firstCell[form] + k).text, expected[k]) << form << ' ' << k;
            }
            for (int f = 0; f < kBeppyou16FormCount; ++f)
                EXPECT_TRUE(seen[f]) << f;
        }
    }
}

// The header as drawn: on the page of each form, the end date's cells carry
// the interim end and nothing of the fiscal year's end.
TEST(Beppyou16Interim, TheDrawnHeaderCarriesTheInterimEnd)
{
    Register r(20241016, 20251015);
    r.add(160, 12, Teigaku, 20241016, 1000000);
    r.add(170, 13, Teiritsu, 20241016, 1000000);
    r.w.recalc();
    r.report.options.forms = {true, true, false, false, false, false};
    r.report.options.interim = true;
    r.report.PreparePages();
    ASSERT_EQ(r.report.PageCount(), 2);
    const int endCells[2] = {3, 308};
    for (int page = 1; page <= 2; ++page) {
        CRecordingSurface surface;
        QPainter painter(&surface);
        r.report.DrawPage(&painter, page);
        painter.end();
        // The rectangles of the end date's three fields on the layout.
        QStringList drawn;
        for (const FormItem &item : r.report.FormPage(r.report.Pages()[size_t(page - 1)].first).Form().items) {
            if (item.type() != kFormField)
                continue;
            const int cell = item.text.toInt();
            if (cell < endCells[page - 1] || cell > endCells[page - 1] + 2)
                continue;
            const QRect box(QPoint(item.left, item.top), QPoint(item.right, item.bottom));
            for (const auto &t : surface.texts())
                if (box.contains(t.rect.center()))
                    drawn << t.text;
        }
        EXPECT_EQ(drawn.join(u'|'), QStringLiteral("令7|4|15")) << page;
    }
}

} // namespace
