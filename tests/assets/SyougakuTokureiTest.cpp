// SPDX-License-Identifier: GPL-3.0-or-later
// 少額減価償却資産 (method 8) in the engine: the cost is taken whole in the
// year that holds the day of first use and in no other, and counts against
// that year's 3,000,000 alone; the cost of one unit stays under 300,000
// yen for an asset acquired before 2026-04-01 and under 400,000 for one
// acquired from that day on.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "assets/SisanData.h"

namespace {

CSisanData *smallAsset(EngineWorld &w, int acquired, int firstUse, double cost, int quantity = 1)
{
    CSisanData *a = w.addAsset(kAccount, acquired, cost, quantity);
    a->SetInt(SF_KYOUYOU_DATE, firstUse);
    a->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
    a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    return a;
}

struct YearFigures {
    double opening, base, limit, taken, excess, closing, balance;
};

YearFigures figures(const CSisanData &a)
{
    return {a.GetAmount(SF_KISYU_BOKA),
            a.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU),
            a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU),
            a.GetAmount(SF_TOUKI_SYOUKYAKUGAKU),
            a.GetAmount(SF_TOUKI_SYOUKYAKU_TYOUKAGAKU),
            a.GetAmount(SF_KIMATSU_BOKA),
            a.GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA)};
}

void expectFigures(const CSisanData &a, const YearFigures &e)
{
    const YearFigures f = figures(a);
    EXPECT_EQ(f.opening, e.opening);
    EXPECT_EQ(f.base, e.base);
    EXPECT_EQ(f.limit, e.limit);
    EXPECT_EQ(f.taken, e.taken);
    EXPECT_EQ(f.excess, e.excess);
    EXPECT_EQ(f.closing, e.closing);
    EXPECT_EQ(f.balance, e.balance);
}

} // namespace

// Fiscal year 2024-04-01 to 2025-03-31: the 290,000 asset acquired on
// 2025-03-10 and first used on 2025-04-05 takes nothing in the year it was
// bought (no excess, closing at its cost) and its whole cost once in the
// next; ten assets of 290,000 first used within the first year hold that
// year's allowance (3,000,000 − 2,900,000 = 100,000 left), the late one
// only the next year's (3,000,000 − 290,000). The third year takes nothing.
TEST(SyougakuTokurei, FirstUsedAfterTheYearIsTakenOnceInTheYearOfFirstUse)
{
    EngineWorld w(20240401, 20250331);
    CSisanData *late = smallAsset(w, 20250310, 20250405, 290000);
    for (int i = 0; i < 10; ++i)
        smallAsset(w, 20240501 + 100 * (i % 8), 20240501 + 100 * (i % 8), 290000);
    w.recalc();
    {
        SCOPED_TRACE("year of acquisition");
        expectFigures(*late, {0, 0, 0, 0, 0, 290000, 0});
        expectFigures(w.asset(1), {0, 290000, 290000, 290000, 0, 0, 100000});
    }
    w.rollForward();
    w.recalc();
    {
        SCOPED_TRACE("year of first use");
        expectFigures(w.asset(0), {290000, 290000, 290000, 290000, 0, 0, 2710000});
        expectFigures(w.asset(1), {0, 0, 0, 0, 0, 0, 0});
    }
    w.rollForward();
    w.recalc();
    {
        SCOPED_TRACE("the year after");
        expectFigures(w.asset(0), {0, 0, 0, 0, 0, 0, 0});
    }
}

// The register's check -10140 and the cost of one unit, by 取得年月日:
// under 300,000 before 2026-04-01, under 400,000 from that day on.
TEST(SyougakuTokurei, CheckCodeTakesTheUnitLimitOfTheAcquisitionDate)
{
    struct Case {
        const char *name;
        int acquired;
        double cost;
        int quantity;
        int code;
    };
    const Case cases[] = {
        {"2026-03-31, 299,999", 20260331, 299999, 1, 0},
        {"2026-03-31, 300,000", 20260331, 300000, 1, -10140},
        {"2026-03-31, 350,000", 20260331, 350000, 1, -10140},
        {"2026-04-01, 300,000", 20260401, 300000, 1, 0},
        {"2026-04-01, 399,999", 20260401, 399999, 1, 0},
        {"2026-04-01, 400,000", 20260401, 400000, 1, -10140},
        {"2026-05-01, three of 390,000", 20260501, 1170000, 3, 0},
        {"2026-05-01, three of 400,000", 20260501, 1200000, 3, -10140},
        {"2026-01-15, three of 290,000", 20260115, 870000, 3, 0},
        {"2026-01-15, three of 300,000", 20260115, 900000, 3, -10140},
    };
    EngineWorld w(20251001, 20260930);
    for (const Case &c : cases)
        smallAsset(w, c.acquired, c.acquired, c.cost, c.quantity);
    w.recalc();
    w.list->RefreshCheckCodes();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(w.asset(i).GetCheckCode(), cases[i].code);
    }
}

// A corporation's year 2025-04-01 to 2026-03-31 with 少額 assets of
// 250,000 and 100,000: the first one's 損金算入可能額残高 is 3,000,000 −
// 100,000 − 250,000 = 2,650,000. The dialog works a copy of the register's
// entry (same number): a disposal applied to it, and the cancellation of
// the disposal, leave the balance at 2,650,000; the entry it was copied
// from is the asset itself, not another 250,000 of the year.
TEST(SyougakuTokurei, AWorkingCopyIsNotCountedTwiceAfterADisposalAndItsCancellation)
{
    struct Case {
        const char *name;
        int reason; // 減少理由
    };
    for (const Case &c : {Case{"売却", 1}, Case{"除却", 2}}) {
        SCOPED_TRACE(c.name);
        EngineWorld w(20250401, 20260331);
        w.addKind(kAccount, kKind, 5, 1, 0, 0, 1);
        CSisanData *a = smallAsset(w, 20250601, 20250601, 250000);
        smallAsset(w, 20250701, 20250701, 100000);
        w.recalc();
        ASSERT_EQ(a->GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 2650000);
        CSisanData work;
        work.CopyFrom(*a);
        for (int f = 0; f < CSisanData::kFieldCount; ++f)
            if (CSisanData::HasFieldFlag(f))
                work.SetFieldFlag(f, a->GetFieldFlag(f));
        work.SetTeiritsuSyubetsu(a->GetTeiritsuSyubetsu());
        work.m_nPendingReason = c.reason;
        work.m_nPendingMotoCode = a->GetInt(SF_SISAN_CODE);
        work.m_nPendingDate = 20250901;
        work.ApplyDisposal(&w.attrs, &w.life);
        EXPECT_EQ(work.GetInt(SF_GENSYOU_RIYUU), c.reason);
        EXPECT_EQ(work.GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 2650000);
        work.m_nPendingReason = 0;
        work.m_nPendingMotoCode = -1;
        work.m_nPendingDate = -1;
        work.ApplyDisposal(&w.attrs, &w.life);
        EXPECT_EQ(work.GetInt(SF_GENSYOU_RIYUU), 0);
        EXPECT_EQ(work.GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA), 2650000);
    }
}
