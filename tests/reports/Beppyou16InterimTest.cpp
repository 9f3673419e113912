// SPDX-License-Identifier: GPL-3.0-or-later
// Schedule 16 of an interim return: the six months are deemed a fiscal year,
// so every line of forms (一) and (二) takes that year's figures (the
// year's rates × 6 / 12 rounded up; 旧定率法 the rate of the life stretched
// to 耐用年数 × 12 / 6) and the amount each form carries is what its lines
// above say; every form's header shows the six months.
#include <gtest/gtest.h>

#include <cmath>

#include <QPainter>

#include "Beppyou16Register.h"
#include "TeiritsuInterimCases.h"
#include "assets/BaseSettingData.h"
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

// Thousandths or 1/100000 of a printed rate ("0.200", "(0.400)", "0.06552").
int rateOf(const QString &text, int scale)
{
    return int(std::lround(amountOf(text) * scale));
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

// Each asset of the hand-worked table printed alone on form (二): every line
// as the law gives it (TeiritsuInterimCases.h), and line 33 what lines
// 25-31 say when read back as a reader of the form would.
TEST(Beppyou16Interim, FormTwoLinesAreTheDeemedYearsAndLineThirtyThreeFollowsThem)
{
    for (const TeiritsuInterim::Case &c : TeiritsuInterim::kCases) {
        SCOPED_TRACE(c.name);
        InterimRegister r(c.start, c.end, c.life, Teiritsu, c.acquired, c.cost, c.opening, c.fixedCost);
        ASSERT_EQ(r.report.PageCount(), 1);
        const CSisanData &a = *r.asset;
        ASSERT_EQ(a.GetTeiritsuSyubetsu(), c.kind);
        ASSERT_EQ(a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU), c.held);
        auto line = [&](int k) { return r.line(1, k); };
        EXPECT_EQ(line(7), QString::number(c.life));
        // Lines 25-28 (slots 28-33), the year's rate and the amount judged
        // on it in the parentheses of 25 and 26.
        EXPECT_EQ(line(28), QStringLiteral("(%1)").arg(QLatin1String(c.annualRate)));
        EXPECT_EQ(line(29), QLatin1String(c.rate));
        EXPECT_EQ(line(30), QLatin1String(c.judged));
        EXPECT_EQ(line(31), QLatin1String(c.adjusted));
        EXPECT_EQ(line(32), QLatin1String(c.guaranteeRate));
        EXPECT_EQ(line(33), QLatin1String(c.guarantee));
        // Lines 29-31 (slots 34-36) only when the year switches.
        EXPECT_EQ(line(34), QLatin1String(c.revisedCost));
        EXPECT_EQ(line(35), QLatin1String(c.revisedRate));
        EXPECT_EQ(line(36), QLatin1String(c.revisedAmount));
        EXPECT_EQ(line(39), QLatin1String(c.line33));

        // What the lines above line 33 say, read back from the printed form.
        const double base = amountOf(line(20)); // line 18
        const int annual = rateOf(line(28), 1000);
        const int rate = rateOf(line(29), 1000);
        EXPECT_EQ(rate, (annual * 6 + 11) / 12); // the year's × 6/12, rounded up
        EXPECT_EQ(amountOf(line(30)), S(base * annual / 1000));
        EXPECT_EQ(amountOf(line(31)), S(base * rate * c.held / 6 / 1000));
        EXPECT_EQ(amountOf(line(33)), S(amountOf(line(10)) * rateOf(line(32), 100000) / 100000)); // (9)×(27)
        const bool under = amountOf(line(30)) < amountOf(line(33)); // (26)'s ( ) < (28)
        EXPECT_EQ(under, c.revised);
        double ordinary = amountOf(line(31));
        if (under) {
            ordinary = S(amountOf(line(34)) * rateOf(line(35), 1000) * c.held / 6 / 1000); // (29)×(30)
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
