// SPDX-License-Identifier: GPL-3.0-or-later
// The value collection: dates from the company's period and the return's
// items, the personal number, the rows chosen and summed, the total check.
#include <gtest/gtest.h>

#include "EltaxTestSupport.h"
#include "eltax/EltaxCollect.h"
#include "support/TestSupport.h"

namespace
{

// Each test builds one return under one municipality, changes its item texts, rows or period, and
// passes it to CollectEltaxValues through Collect. The result code is checked first, then the
// fields of a fresh CSZeiEltaxValues. The constructor links returns to municipalities and roots by
// address and keeps ret as a plain pointer, so an object of this type must stay where it was
// built.
struct Collected {
    CScsNodeArray roots;
    CShiTyouSonList municipalities;
    CSZeiShinkokusyoList returns;
    CSZeiShinkokusyoData *ret = nullptr;
    EltaxCompanyInputs company;
    EltaxDialogInputs inputs;
    CImmLib kana;

    explicit Collected(int kind)
    {
        auto node = std::make_unique<CScsNode>();
        node->id = 201202;
        node->strings[CScsNode::OrgCode] = QStringLiteral("01202");
        roots.push_back(std::move(node));
        // The last argument repeats the node id set above. That link is needed: collection fails
        // once officeNodeId names a node that is not in roots.
        CShiTyouSonData *entry = municipalities.AddEntry(3, 1, 1, 101202, 201202);
        returns.municipalities = &municipalities;
        returns.scsRoots = &roots;
        ret = returns.AddReturn(entry);
        ret->shinkokuKubun = kind;
        company.periodStart = 20240401;
        company.periodEnd = 20250331;
        company.now = 1735689600;
        // The item texts number the eras one lower than gen:era in the written file: here 4 is 令和,
        // so year 7 gives 2018 + 7 = 2025, while the file writes 令和 as 5.
        ret->SetItemText(szei::sakuseiEra, QStringLiteral("4"));
        ret->SetItemText(szei::sakuseiYear, QStringLiteral("7"));
        ret->SetItemText(szei::sakuseiMonth, QStringLiteral("01"));
        ret->SetItemText(szei::sakuseiDay, QStringLiteral("01"));
        ret->SetItemText(szei::kaishiEra, QStringLiteral("3"));
    }
    CSZeiZoukaRow *Increase(int rowKind, int assetKind, double cost, int quantity = 1)
    {
        CSZeiZoukaRow *row = ret->zoukaRows.AddRow(rowKind);
        row->assetKind = assetKind;
        row->cost = cost;
        row->quantity = quantity;
        row->hyoukagaku = cost / 2;
        row->kazeiHyoujun = cost / 2;
        return row;
    }
    int Collect(CSZeiEltaxValues &values) const
    {
        return CollectEltaxValues(values, &kana, inputs, company, *ret, &roots, {1, 0, 0, 0, 0, 2, 3});
    }
};

TEST(EltaxCollect, DatesAndTexts)
{
    // The assessment date is the January 1 inside the period, both ends included. April 2024 to
    // March 2025 contains 20250101, a period starting on that day counts too, and February to
    // December contains none, which gives -1 and still collects.
    const struct {
        const char *name;
        int start, end;
        int assessment;
    } periods[] = {{"April to March", 20240401, 20250331, 20250101},
                   {"from January 1", 20250101, 20251231, 20250101},
                   {"February to December", 20250201, 20251231, -1}};
    for (const auto &p : periods) {
        SCOPED_TRACE(p.name);
        Collected c(1);
        c.company.periodStart = p.start;
        c.company.periodEnd = p.end;
        CSZeiEltaxValues v;
        ASSERT_EQ(c.Collect(v), EltaxCollected);
        EXPECT_EQ(v.assessmentDate.value, p.assessment);
    }
    Collected c(1);
    c.ret->SetItemText(szei::teisyutsusaki, QStringLiteral("函館市長 殿"));
    c.ret->SetItemText(szei::bikou, QStringLiteral("一行目\r\n二行目\n三"));
    // The two boxes of a question merge into one digit: neither ticked gives 0, the true one alone
    // 2, both 3.
    c.ret->SetItemText(szei::question(13, false), QStringLiteral("1"));
    c.ret->SetItemText(szei::question(13, true), QStringLiteral("1"));
    c.ret->SetItemText(szei::question(9, true), QStringLiteral("1"));
    c.ret->SetItemText(szei::q16A, QStringLiteral("1"));
    CSZeiEltaxValues v;
    ASSERT_EQ(c.Collect(v), EltaxCollected);
    EXPECT_EQ(v.createDate.value, 20250101) << "令和7年1月1日";
    EXPECT_EQ(v.fiscalYearDate.value, 20250101);
    EXPECT_EQ(v.item5StartDate.value, 0) << "事業開始年月 left empty is no date";
    EXPECT_EQ(v.submitTo.value, QStringLiteral("函館市長　殿"));
    EXPECT_EQ(v.item18Remarks.value, QStringLiteral("一行目二行目三"));
    EXPECT_EQ(v.item13.value, QStringLiteral("3"));
    EXPECT_EQ(v.item9.value, QStringLiteral("2"));
    EXPECT_EQ(v.item8.value, QStringLiteral("0"));
    EXPECT_EQ(v.item16.value, QStringLiteral("1"));
    EXPECT_EQ(v.valuation[0].value, QString()) << "no values on an increase/decrease return";
    EXPECT_EQ(v.assetCount[6].value, QString());

    // Era 3 is 平成 here, so year 7 is 1988 + 7 = 1995. The day digits stay 00 because the item has
    // no day.
    c.ret->SetItemText(szei::kaishiYear, QStringLiteral("7"));
    c.ret->SetItemText(szei::kaishiMonth, QStringLiteral("4"));
    CSZeiEltaxValues w;
    ASSERT_EQ(c.Collect(w), EltaxCollected);
    EXPECT_EQ(w.item5StartDate.value, 19950400) << "平成7年4月 (era code 3)";
}

TEST(EltaxCollect, RowsTotalsAndTheWholeYenCheck)
{
    Collected c(0);
    // The total check drops the fraction of each cost before adding: 1000 + 999000 = 1000000. The
    // sum per kind is rounded instead, so 999000.9 appears as 999001 below. Using the rounded
    // figure in the check would give 1000001 and a mismatch.
    c.Increase(0, 1, 1000.4);
    c.Increase(0, 6, 999000.9, 2);
    // Counting this row would double the total to 2000000 and break the check.
    c.Increase(1, -1, 1000000);
    c.Increase(2, 0, 0.5);
    // The leading blanks do not disturb the comparison, and netTotal keeps them as they stand.
    c.ret->SetItemText(szei::amount(6, 3), QStringLiteral("      1000000"));
    CSZeiEltaxValues v;
    ASSERT_EQ(c.Collect(v), EltaxCollected) << "whole yen: 1000 + 999000";
    EXPECT_EQ(v.incCount.value, 2) << "kind totals and fillers stay out";
    EXPECT_EQ(v.incQuantity.value, 3);
    // The index is the asset kind less one, so kind 6 is at 5. In assetCount the entry at 6 is the
    // sum over the kinds, 1 + 2 = 3. A kind without rows gets "0", not an empty text.
    EXPECT_EQ(v.calcIncCost[0].value, QStringLiteral("1000"));
    EXPECT_EQ(v.calcIncCost[5].value, QStringLiteral("999001"));
    EXPECT_EQ(v.calcIncQuantity[5].value, QStringLiteral("2"));
    EXPECT_EQ(v.calcIncQuantity[1].value, QStringLiteral("0"));
    EXPECT_EQ(v.assetCount[6].value, QStringLiteral("3"));
    EXPECT_EQ(v.assetCount[5].value, QStringLiteral("2"));
    EXPECT_EQ(v.netTotal[6].value, QStringLiteral("      1000000"));

    c.ret->SetItemText(szei::amount(6, 3), QStringLiteral("999999"));
    CSZeiEltaxValues w;
    EXPECT_EQ(c.Collect(w), EltaxTotalMismatch);

    c.ret->SetItemText(szei::amount(6, 3), QStringLiteral("999999"));
    c.ret->shinkokuKubun = 1;
    CSZeiEltaxValues x;
    EXPECT_EQ(c.Collect(x), EltaxCollected) << "no check on an increase/decrease return";
}

TEST(EltaxCollect, WithoutTheMunicipalityNothingIsCollected)
{
    Collected c(1);
    c.municipalities.GetAt(0)->officeNodeId = 999999;
    CSZeiEltaxValues v;
    EXPECT_EQ(c.Collect(v), EltaxNoMunicipality);
    EXPECT_EQ(v.municipalityNode, nullptr);
}

} // namespace
