// SPDX-License-Identifier: GPL-3.0-or-later
// Every boundary date the statute puts on a method, swept for a corporation
// and a sole proprietor, an acquisition on either side of it and a first
// use on either side of it: the method the asset is computed under, its
// name on the statements and the year's limit, worked by hand from the
// statute, and whether the register's check lets the stored method pass.
//
// The family goes by the acquisition date (法人税法施行令 第48条, 第48条の2;
// 所得税法施行令 第120条, 第120条の2; 減価償却資産の耐用年数等に関する省令
// 別表第七 「平成十九年三月三十一日以前に取得をされた減価償却資産」,
// 別表第八 「平成十九年四月一日以後に取得をされた」, 別表第九 「平成十九年
// 四月一日から平成二十四年三月三十一日までの間に取得をされた」, 別表第十
// 「平成二十四年四月一日以後に取得をされた」), with the transition of
// 平成23年政令第379号 附則 (250 % for what a year spanning 2012-04-01
// acquires to its end); the 少額 unit limit goes by the acquisition date
// too (租税特別措置法 第67条の5: under 300,000 yen before 2026-04-01,
// under 400,000 from then on). A boundary added later is one row.
#include <gtest/gtest.h>

#include <ostream>

#include "../../assets/EngineWorld.h"
#include "assets/MethodFamily.h"
#include "assets/SisanData.h"
#include "assets/SyoukyakuRitsu.h"
#include "reports/statements/OutputMeisai.h"
#include "KindMethodRows.h"

namespace {

constexpr int kBuilding = 110; // 建物: 38 years, 旧定額法 / 定額法
constexpr int kBuildingKind = 201010000;
constexpr int kMachine = 130; // 機械及び装置: 20 years, 定率法
constexpr int kMachineKind = 201060000;

enum Kind { Corporation, Sole };

struct Case {
    const char *name;
    Kind kind;
    int acquired;
    int firstUse;
    int method;       // 1 定額法, 2 定率法, 8 少額特例償却
    int teiritsuKind; // 250 / 200 chosen by the user, 0 left to the engine
    int start200;     // TeiritsuKaishibi; -1 for none (200 % from 2012-04-01)
    double cost;
    double opening; // 期首帳簿価額 of an asset of an earlier year
    const char *printed; // the method's name on the statements
    double limit;        // 当期償却限度額 (本年分の償却費), -1 not checked
    bool passes;         // the register's check lets it pass
};

// Worked by hand:
//   旧定額法 38 years (別表第七 0.027): (50,000,000 − 10 % residual) × 0.027
//     = 45,000,000 × 0.027 = 1,215,000 (法人税法施行令 第48条 第1項 第1号 イ(1)).
//   定額法 38 years (別表第八 0.027): 50,000,000 × 0.027 = 1,350,000.
//   旧定率法 20 years (別表第七 0.109): 1,116,028 × 0.109 = 121,647.
//   250 % 20 years (別表第九 0.125, 保証率 0.02517): 4,000,000 × 0.125
//     = 500,000, above the 保証額 10,000,000 × 0.02517 = 251,700.
//   200 % 20 years (別表第十 0.100, 保証率 0.03486): 4,000,000 × 0.100
//     = 400,000, above 348,600.
//   少額: the whole cost in the year of first use.
const Case kCases[] = {
    // 2007-03-31 / 04-01, 定額法 and 定率法, used on either side.
    {"corp 定額 acquired 03-31 used 04-10", Corporation, 20070331, 20070410, 1, 0, -1, 50000000, 26915000, "旧定額法", 1215000, true},
    {"corp 定額 acquired 03-20 used 03-25", Corporation, 20070320, 20070325, 1, 0, -1, 50000000, 26915000, "旧定額法", 1215000, true},
    {"corp 定額 acquired 04-01 used 04-01", Corporation, 20070401, 20070401, 1, 0, -1, 50000000, 26915000, "定額法", 1350000, true},
    {"sole 定額 acquired 03-31 used 04-10", Sole, 20070331, 20070410, 1, 0, -1, 50000000, 26915000, "旧定額法", 1215000, true},
    {"sole 定額 acquired 04-01 used 04-01", Sole, 20070401, 20070401, 1, 0, -1, 50000000, 26915000, "定額法", 1350000, true},
    {"corp 定率 acquired 03-31 used 04-10", Corporation, 20070331, 20070410, 2, 0, -1, 10000000, 1116028, "旧定率法", 121647, true},
    {"corp 定率 acquired 03-20 used 03-31", Corporation, 20070320, 20070331, 2, 0, -1, 10000000, 1116028, "旧定率法", 121647, true},
    {"sole 定率 acquired 03-31 used 04-10", Sole, 20070331, 20070410, 2, 0, -1, 10000000, 1116028, "旧定率法", 121647, true},
    {"corp 定率 acquired 04-01 used 04-01", Corporation, 20070401, 20070401, 2, 0, -1, 10000000, 4000000, "250定率法", 500000, true},
    // 2012-03-31 / 04-01 without the transition.
    {"corp 定率 acquired 2012-03-31 used 04-10", Corporation, 20120331, 20120410, 2, 0, -1, 10000000, 4000000, "250定率法", 500000, true},
    {"corp 定率 acquired 2012-04-01", Corporation, 20120401, 20120401, 2, 0, -1, 10000000, 4000000, "200定率", 400000, true},
    {"sole 定率 acquired 2012-03-31 used 04-10", Sole, 20120331, 20120410, 2, 0, -1, 10000000, 4000000, "250定率法", 500000, true},
    {"sole 定率 acquired 2012-04-01", Sole, 20120401, 20120401, 2, 0, -1, 10000000, 4000000, "200定率", 400000, true},
    // An earlier 250 % asset moved to 200 % by notice.
    {"corp 定率 2010 moved to 200", Corporation, 20100601, 20100601, 2, 200, -1, 10000000, 4000000, "200定率", 400000, true},
    // The transition: a corporation's year 2011-10-01 to 2012-09-30.
    {"corp transition 2012-09-30 keeps 250", Corporation, 20120930, 20120930, 2, 0, 20121001, 10000000, 4000000, "250定率法", 500000, true},
    {"corp transition 2012-10-01 takes 200", Corporation, 20121001, 20121001, 2, 0, 20121001, 10000000, 4000000, "200定率", 400000, true},
    {"corp transition 2012-10-01 chosen 250", Corporation, 20121001, 20121001, 2, 250, 20121001, 10000000, 4000000, "250定率法", -1, false},
    // A sole proprietor's transition ends with 2012.
    {"sole transition 2012-12-31 keeps 250", Sole, 20121231, 20121231, 2, 0, 20130101, 10000000, 4000000, "250定率法", 500000, true},
    {"sole transition 2013-01-01 takes 200", Sole, 20130101, 20130101, 2, 0, 20130101, 10000000, 4000000, "200定率", 400000, true},
    // An adoption date kept past what the transition reaches (a
    // corporation's year spanning 2012-04-01 ends by 2013-03-30, a sole
    // proprietor's transition with 2012): 200 % all the same.
    {"corp adoption 2015-04-01, 2014-05-01 takes 200", Corporation, 20140501, 20140501, 2, 0, 20150401, 10000000, 4000000, "200定率", 400000, true},
    {"corp adoption 2015-04-01, 2014-05-01 chosen 250", Corporation, 20140501, 20140501, 2, 250, 20150401, 10000000, 4000000, "250定率法", -1, false},
    {"corp adoption 2015-04-01, 2013-03-30 keeps 250", Corporation, 20130330, 20130330, 2, 0, 20150401, 10000000, 4000000, "250定率法", 500000, true},
    {"sole adoption 2014-01-01, 2013-06-01 chosen 250", Sole, 20130601, 20130601, 2, 250, 20140101, 10000000, 4000000, "250定率法", -1, false},
    // 250 % chosen for an acquisition long after its period.
    {"corp 250 chosen for 2025", Corporation, 20251101, 20251101, 2, 250, -1, 10000000, 4000000, "250定率法", -1, false},
    {"sole 250 chosen for 2025", Sole, 20250301, 20250301, 2, 250, -1, 10000000, 4000000, "250定率法", -1, false},
    {"corp 250 chosen for 2012-03-31", Corporation, 20120331, 20120331, 2, 250, -1, 10000000, 4000000, "250定率法", 500000, true},
    // 少額 by the acquisition date: 350,000 is over the limit before
    // 2026-04-01 and within it from then on.
    {"corp 少額 350,000 acquired 2026-03-31", Corporation, 20260331, 20260410, 8, 0, -1, 350000, 0, "少額特例償却", -1, false},
    {"corp 少額 350,000 acquired 2026-04-01", Corporation, 20260401, 20260401, 8, 0, -1, 350000, 0, "少額特例償却", 350000, true},
    {"sole 少額 350,000 acquired 2026-03-31", Sole, 20260331, 20260410, 8, 0, -1, 350000, 0, "少額特例償却", -1, false},
    {"sole 少額 350,000 acquired 2026-04-01", Sole, 20260401, 20260401, 8, 0, -1, 350000, 0, "少額特例償却", 350000, true},
};

// A failing row is named by its case, not by its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class LawDatesSweep : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(LawDatesSweep, MethodAndFigureFollowTheAcquisitionDate)
{
    const Case &c = GetParam();
    SCOPED_TRACE(c.name);
    // The corporation's year from 2026-04-01 (令和8年4月〜); the sole
    // proprietor's 2026.
    const bool sole = c.kind == Sole;
    EngineWorld w(sole ? 20260101 : 20260401, sole ? 20261231 : 20270331, sole);
    if (c.start200 != -1) {
        w.settings.TeiritsuTekiyou = 1;
        w.settings.TeiritsuKaishibi = c.start200;
    }
    w.addKind(kBuilding, kBuildingKind, 38, 1, 10, 5, 1);
    w.addKind(kMachine, kMachineKind, 20, 2, 10, 5, 1);
    CSisanData *a = w.addAsset(c.method == 1 ? kBuilding : kMachine, c.acquired, c.cost);
    a->SetInt(SF_KYOUYOU_DATE, c.firstUse);
    a->SetFieldFlag(SF_KYOUYOU_DATE, 1);
    if (c.method == 8 || c.teiritsuKind != 0) {
        a->SetInt(SF_SYOUKYAKU_HOUHOU, c.method);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        if (c.teiritsuKind != 0)
            a->SetTeiritsuSyubetsu(c.teiritsuKind);
    }
    if (c.opening != 0)
        a->SetAmount(SF_KISYU_BOKA, c.opening);
    w.recalc();
    EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), c.method);
    EXPECT_EQ(GetSyoukyakuHouhouLabel(GetSyoukyakuHouhouIndex(*a), false), QString::fromUtf8(c.printed));
    if (c.limit >= 0) {
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), c.limit);
    }
    w.list->RefreshCheckCodes();
    EXPECT_EQ(a->GetCheckCode() == 0, c.passes) << a->GetCheckCode();
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LawDatesSweep, ::testing::ValuesIn(kCases));

// A corporation's register stored before the family went by the
// acquisition date: 建物 acquired 2007-03-20, first used 2007-04-10, its
// figures those of 定額法 (1,350,000). The register names it once, with the
// method it was worked under and the one the statute gives, and changes
// nothing; recalculated, it takes 旧定額法's 1,215,000 and is named no
// more. An asset whose two dates lie on one side is never named.
TEST(LawDatesFamilyChange, AStoredAssetWorkedByItsFirstUseIsNamedUntilRecalculated)
{
    EngineWorld w(20260401, 20270331);
    w.addKind(kBuilding, kBuildingKind, 38, 1, 10, 5, 1);
    CSisanData *a = w.addAsset(kBuilding, 20070410, 50000000);
    a->SetText(SF_SISAN_MEI, QStringLiteral("本社"));
    a->SetInt(SF_KYOUYOU_DATE, 20070410);
    a->SetFieldFlag(SF_KYOUYOU_DATE, 1);
    a->SetAmount(SF_KISYU_BOKA, 26915000);
    CSisanData *b = w.addAsset(kBuilding, 20070320, 50000000);
    b->SetInt(SF_KYOUYOU_DATE, 20070325);
    b->SetFieldFlag(SF_KYOUYOU_DATE, 1);
    b->SetAmount(SF_KISYU_BOKA, 26915000);
    w.recalc();
    ASSERT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 1350000);
    // As stored: bought three weeks before first use, worked as 定額法.
    a->SetInt(SF_SYUTOKU_DATE, 20070320);

    const std::vector<MethodFamilyChange> named = FindMethodFamilyChanges(*w.list, &w.attrs, &w.life);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].code, a->GetInt(SF_SISAN_CODE));
    EXPECT_EQ(named[0].stored, QStringLiteral("定額法"));
    EXPECT_EQ(named[0].statute, QStringLiteral("旧定額法"));
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 1350000); // nothing changed
    EXPECT_TRUE(MethodFamilyChangeText(named, false).contains(QStringLiteral("本社：定額法 → 旧定額法")));

    // The register's recalculation (from 耐用年数 on) with the named assets
    // taken from their acquisition date.
    w.recalc(SF_TAIYOUNENSUU);
    RecalcMethodFamilyChanges(*w.list, named, &w.attrs, &w.life);
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 1215000);
    EXPECT_TRUE(FindMethodFamilyChanges(*w.list, &w.attrs, &w.life).empty());
}

// The kinds the statute leaves to 定額法 from a date on (KindMethodRows.h),
// each row asked by every path of the engine that decides or uses a
// method, on a register stored as the row holds it (a 定率法 chosen by
// the user or brought from an earlier program):
//   the register's check (a row drawn failing),
//   the naming as the register opens (FindMethodFamilyChanges),
//   the list's 再計算 (from 耐用年数 on) and the basic settings' (from 細目
//   on), each with the named assets taken to the statute's method,
//   a later 再計算 (what was changed stays), and 次年度更新 (the method held
//   rolls over as it is, named still: nothing changes it silently).
namespace {

using kind_methods::KindRow;

class KindSweep : public ::testing::TestWithParam<KindRow> {
protected:
    // The row's asset as stored: its method chosen, its figures worked.
    CSisanData *stored(EngineWorld &w)
    {
        const KindRow &r = GetParam();
        constexpr int kAccount = 300;
        w.addKind(kAccount, r.kind, r.life, 1, 10, 5, 1);
        CSisanData *a = w.addAsset(kAccount, r.acquired, r.cost);
        a->SetText(SF_SISAN_MEI, QStringLiteral("構築物A"));
        a->SetInt(SF_KYOUYOU_DATE, r.acquired);
        a->SetFieldFlag(SF_KYOUYOU_DATE, 1);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, r.method);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        a->SetTeiritsuSyubetsu(r.teiritsuKind);
        a->SetAmount(SF_KISYU_BOKA, r.opening);
        w.recalc();
        return a;
    }

    // The method's name as the register's messages give it.
    static QString label(const CSisanData &a)
    {
        return GetSyoukyakuHouhouName(a.GetInt(SF_SYOUKYAKU_HOUHOU), a.GetInt(SF_SYUTOKU_DATE), a.GetTeiritsuSyubetsu());
    }
};

EngineWorld kindWorld(const KindRow &r)
{
    return r.sole ? EngineWorld(20260101, 20261231, true) : EngineWorld(20260401, 20270331);
}

} // namespace

TEST_P(KindSweep, EveryPathFollowsTheKindAndTheAcquisitionDate)
{
    const KindRow &r = GetParam();
    const QString held = QString::fromUtf8(r.held);
    const QString statute = QString::fromUtf8(r.statute);
    for (int firstField : {int(SF_TAIYOUNENSUU), int(SF_SAIMOKU)}) {
        SCOPED_TRACE(firstField == SF_TAIYOUNENSUU ? "list 再計算" : "basic settings 再計算");
        EngineWorld w = kindWorld(r);
        CSisanData *a = stored(w);
        ASSERT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), r.method);
        EXPECT_EQ(label(*a), held);

        // The register's check.
        w.list->RefreshCheckCodes();
        EXPECT_EQ(a->GetCheckCode() == 0, r.allowed) << a->GetCheckCode();
        EXPECT_EQ(IsMethodAllowedByDate(*a), r.allowed);

        // Named as the register opens, with what it holds and what the
        // statute gives.
        const std::vector<MethodFamilyChange> named = FindMethodFamilyChanges(*w.list, &w.attrs, &w.life);
        ASSERT_EQ(named.size(), r.allowed ? 0u : 1u);
        if (!r.allowed) {
            EXPECT_TRUE(MethodFamilyChangeText(named, true).contains(QStringLiteral("構築物A：%1 → %2").arg(held, statute)))
                << MethodFamilyChangeText(named, true).toStdString();
        }

        // The recalculation computes the method it names.
        w.recalc(firstField);
        RecalcMethodFamilyChanges(*w.list, named, &w.attrs, &w.life);
        EXPECT_EQ(label(*a), statute);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), r.limit);
        w.list->RefreshCheckCodes();
        EXPECT_EQ(a->GetCheckCode(), 0);
        EXPECT_TRUE(FindMethodFamilyChanges(*w.list, &w.attrs, &w.life).empty());

        // What it was changed to stays through a later recalculation.
        w.recalc(SF_TAIYOUNENSUU);
        EXPECT_EQ(label(*a), statute);
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), r.limit);
    }

    // 次年度更新 of the register as stored: the method rolls over as held
    // and is named in the new year as in the old.
    EngineWorld w = kindWorld(r);
    stored(w);
    w.rollForward();
    const CSisanData &next = w.asset();
    EXPECT_EQ(next.GetInt(SF_SYOUKYAKU_HOUHOU), r.method);
    EXPECT_EQ(label(next), held);
    w.list->RefreshCheckCodes();
    EXPECT_EQ(next.GetCheckCode() == 0, r.allowed) << next.GetCheckCode();
    EXPECT_EQ(FindMethodFamilyChanges(*w.list, &w.attrs, &w.life).size(), r.allowed ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindSweep, ::testing::ValuesIn(kind_methods::kKindRows));
