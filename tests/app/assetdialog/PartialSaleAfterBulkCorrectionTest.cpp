// SPDX-License-Identifier: GPL-3.0-or-later
// A sale after 当期償却額まとめて修正, as a user makes it: 90 % on the whole
// register, then F8 on the asset list, F6 in the asset dialog, 一部 2 of 7
// units (or 全部) 売却 with しない or する, and F12. What the file holds
// and what 別表十六(一) prints: the two parts together never depreciate
// more in the year than the asset did, and what is sold without
// depreciation takes none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../assetscreens/BulkCorrectionInput.h"
#include "../reports/Beppyou16PrintSupport.h"
#include "DialogInput.h"
#include "ListCompany.h"
#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanDataList.h"
#include "platform/prompt/MessageBox.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"
#include "session/AppData.h"

// A namespace of its own keeps these helpers apart from those of the other
// tests compiled together with this file.
namespace partial_sale_test {

namespace {

constexpr int kChairs = 1;
constexpr int kDesks = 2;
constexpr int kShelves = 3;
constexpr int kUnits = 7;
constexpr int kSold = 2;
constexpr int kSaleDate = 20240930;

// 当期償却額 at 90 % of the limits (426,700 and 418,950 at 0.200: 85,340
// and 83,790), as 一括修正 writes them.
constexpr double kChairsSet = 76806;
constexpr double kDesksSet = 75411;
constexpr double kShelvesSet = 72000; // 400,000: 80,000

// The sold units' share of an amount, rounded down as the cost's share.
double soldShare(double amount)
{
    return std::floor(amount * kSold / kUnits);
}

// The started program with the three assets of kUnits units each: 椅子
// (426,700), 机 (418,950) and 棚 (400,000).
struct SetsCompany : ListCompany {
    explicit SetsCompany(const QString &title)
        : ListCompany(title,
                      {{kChairs, QStringLiteral("椅子"), 426700.0},
                       {kDesks, QStringLiteral("机"), 418950.0},
                       {kShelves, QStringLiteral("棚"), 400000.0}},
                      [](CSisanData &a, int) { a.SetInt(SF_SUURYOU, kUnits); })
    {
    }
};

// 一括修正 of every depreciable asset to 90 % of its amount, registered
// and the screen closed. Call through ASSERT_NO_FATAL_FAILURE.
void correctEveryAssetTo90(ListCompany &company)
{
    CTVRMatometeFrm *bulk = bulk_correction::Open(company.frame);
    ASSERT_NE(bulk, nullptr);
    bulk_correction::RegisterRatio(bulk, QStringLiteral("全償却資産"), QStringLiteral("90.00"));
    beppyou16_print::closeScreen(bulk);
}

// The register as the file holds it now.
struct Stored {
    CSisanDataList list;
    Stored()
    {
        list.SetTableName(CSisanDataList::kTableSisan);
        EXPECT_TRUE(list.Load());
    }
    const CSisanData *code(int c) const { return list.FindByCode(c); }
    // The part sold off the asset of that code.
    const CSisanData *soldPart(int source) const
    {
        for (int i = 0; i < list.GetCount(); ++i) {
            const CSisanData *a = list.GetAt(i);
            if (a->GetInt(SF_JOBAIKYAKU_MOTO_CODE) == source && a->GetInt(SF_SISAN_CODE) != source)
                return a;
        }
        return nullptr;
    }
};

// F8 on the asset's row, F6 in the asset dialog, the sale (一部 with
// that many units, 全部 for 0), F12.
void sellInTheDialog(CTVRSisanPropertyFrm *frm, int code, int units, bool depreciate)
{
    CTVRSisanPropertyView *view = frm->View();
    view->SelectAsset(frm->Doc()->CurrentList().FindByCode(code));
    settle();
    bool sold = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (dlg->objectName() == QStringLiteral("506")) {
                SellInSaleDialog(dlg, units, depreciate, kSaleDate);
                sold = true;
                return;
            }
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            ASSERT_EQ(shownCode(dlg), code);
            press(dlg, Qt::Key_F6);
            press(dlg, Qt::Key_F12); // a sold part is saved: closes
            if (units == 0) {
                // The whole asset's sale is registered like any change.
                if (dlg->isVisible())
                    press(dlg, Qt::Key_F12);
                if (dlg->isVisible())
                    dlg->reject();
            }
        });
        QTest::keyClick(view->list(), Qt::Key_F8);
        settle();
    }
    ASSERT_TRUE(sold);
}

// 別表十六(一) printed from its screen (F4 into a PDF file): 当期償却額 of
// each asset column and of the 合計 column, read back from the drawn pages
// (5 columns of 55 slots a page, from cell 8). An amount prints twice in a
// column: 損金に計上した当期償却額 (slot 16) and 当期償却額 (slot 42).
struct PrintedForm1 {
    std::vector<double> assets;
    double total = -1;
    bool linesAgree = true;
};

PrintedForm1 printForm1(ListCompany &company)
{
    PrintedForm1 printed;
    CTVROutputBeppyou16Frm *frm = company.openScreen<CTVROutputBeppyou16Frm>(35015);
    EXPECT_NE(frm, nullptr);
    if (!frm)
        return printed;
    frm->beppyouView()->findChild<QPushButton *>(QStringLiteral("1095"))->click();
    beppyou16_print::printWithFFour(frm->beppyouView(), company.dir.file(QStringLiteral("16-1.pdf")));
    CBeppyou16Report &report = frm->beppyouView()->report();
    for (int page = 1; page <= report.PageCount(); ++page) {
        if (report.Pages()[size_t(page - 1)].first != 0)
            continue;
        const QMap<int, QString> cells = beppyou16_print::drawnCells(report, page);
        for (int column = 0; column < 5; ++column) {
            auto slot = [&](int k) { return cells.value(8 + column * 55 + k); };
            const double amount = beppyou16_print::printedAmount(slot(42));
            // An asset's column prints its cost (line 1, slot 8); an unused
            // column prints nothing there.
            if (slot(0) == QStringLiteral("合計")) {
                printed.total = amount;
            } else if (!slot(8).isEmpty()) {
                printed.assets.push_back(amount);
                if (beppyou16_print::printedAmount(slot(16)) != amount)
                    printed.linesAgree = false;
            }
        }
    }
    beppyou16_print::closeScreen(frm);
    return printed;
}

} // namespace

// 2 of 7 椅子 sold with しない, 2 of 7 机 with する, all 7 棚 with しない,
// after 一括修正 at 90 %: before, each part kept the whole 76,806 (75,411),
// twice the asset's depreciation, and the sold 棚 kept 72,000.
TEST(PartialSaleAfterBulkCorrection, ThePartsNeverTakeMoreThanTheWholeSetAmount)
{
    SetsCompany company(QStringLiteral("一部売却"));
    ASSERT_EQ(AppData().kihonSettei().HasuuSyoukyakugaku, 0) << "amounts rounded down";
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    ScriptedMessageBoxes boxes;

    ASSERT_NO_FATAL_FAILURE(correctEveryAssetTo90(company));
    {
        Stored stored;
        ASSERT_EQ(stored.code(kChairs)->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 85340);
        ASSERT_EQ(stored.code(kChairs)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kChairsSet);
        ASSERT_EQ(stored.code(kDesks)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kDesksSet);
        ASSERT_EQ(stored.code(kShelves)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kShelvesSet);
    }
    // The list reads the register again, as a user's list opened now would.
    frm->Doc()->ReloadAssets();
    frm->View()->RebuildList();

    sellInTheDialog(frm, kChairs, kSold, false);
    sellInTheDialog(frm, kDesks, kSold, true);
    sellInTheDialog(frm, kShelves, 0, false);
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        ADD_FAILURE() << "unexpected message: " << b.text.toStdString();

    Stored stored;
    const CSisanData *chairs = stored.code(kChairs);
    const CSisanData *desks = stored.code(kDesks);
    const CSisanData *soldChairs = stored.soldPart(kChairs);
    const CSisanData *soldDesks = stored.soldPart(kDesks);
    const CSisanData *shelves = stored.code(kShelves);
    ASSERT_TRUE(chairs && desks && soldChairs && soldDesks && shelves);
    EXPECT_EQ(chairs->GetInt(SF_SUURYOU), kUnits - kSold);
    EXPECT_EQ(soldChairs->GetInt(SF_SUURYOU), kSold);
    EXPECT_EQ(soldChairs->GetInt(SF_GENSYOU_NENDO_SYOUKYAKU), 0);
    EXPECT_EQ(soldDesks->GetInt(SF_GENSYOU_NENDO_SYOUKYAKU), 1);
    // しない: the sold chairs take nothing, the 5 kept their units' share.
    EXPECT_EQ(soldChairs->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
    EXPECT_EQ(chairs->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kChairsSet - soldShare(kChairsSet));
    EXPECT_EQ(soldChairs->GetAmount(SF_SYOBUN_BOKA), soldChairs->GetAmount(SF_SYUTOKU_KAGAKU));
    // する: the set amount divided by units, as the cost.
    EXPECT_EQ(soldDesks->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), soldShare(kDesksSet));
    EXPECT_EQ(desks->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kDesksSet - soldShare(kDesksSet));
    EXPECT_EQ(soldDesks->GetAmount(SF_TOUKI_SYOUKYAKUGAKU) + desks->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kDesksSet);
    // All 7 shelves sold with しない: no depreciation in the year either.
    EXPECT_EQ(shelves->GetInt(SF_GENSYOU_RIYUU), 2);
    EXPECT_EQ(shelves->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
    EXPECT_EQ(shelves->GetAmount(SF_SYOBUN_BOKA), 400000);
    // The kept parts' amounts are still the user's.
    EXPECT_EQ(chairs->GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
    EXPECT_EQ(desks->GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);

    // 別表十六(一) (定額法) prints the five assets, each with its own
    // amount, and their total.
    const PrintedForm1 printed = printForm1(company);
    std::vector<double> amounts = printed.assets;
    std::sort(amounts.begin(), amounts.end());
    std::vector<double> expected;
    for (const CSisanData *a : {chairs, desks, soldChairs, soldDesks, shelves})
        expected.push_back(a->GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(amounts, expected);
    EXPECT_TRUE(printed.linesAgree);
    EXPECT_EQ(printed.total, kChairsSet - soldShare(kChairsSet) + kDesksSet);
}

// The sales cancelled put back what they changed, the amounts set by
// 一括修正 included: 2 of 7 椅子 sold with しない and cancelled on the
// list (F6 there), all 7 棚 sold with しない and cancelled in the asset
// dialog (F6, F12). Before, the cancellation computed the amount again:
// the seven chairs took 79,245 instead of 76,806, the shelves 80,000
// instead of 72,000. With する the set share was kept, and still is.
TEST(PartialSaleAfterBulkCorrection, CancellingTheSalePutsTheSetAmountBack)
{
    SetsCompany company(QStringLiteral("売却取消"));
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    ScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(correctEveryAssetTo90(company));
    frm->Doc()->ReloadAssets();
    frm->View()->RebuildList();

    sellInTheDialog(frm, kChairs, kSold, false);
    sellInTheDialog(frm, kDesks, kSold, true);
    sellInTheDialog(frm, kShelves, 0, false);
    int soldChairsCode = -1, soldDesksCode = -1;
    {
        Stored stored;
        ASSERT_TRUE(stored.soldPart(kChairs) && stored.soldPart(kDesks));
        soldChairsCode = stored.soldPart(kChairs)->GetInt(SF_SISAN_CODE);
        soldDesksCode = stored.soldPart(kDesks)->GetInt(SF_SISAN_CODE);
        ASSERT_EQ(stored.soldPart(kChairs)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
        ASSERT_EQ(stored.code(kShelves)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
    }
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        ADD_FAILURE() << "unexpected message: " << b.text.toStdString();
    boxes.clear();

    // The list: the sold chairs' row, F6 (除売却の取り消し), OK; and the
    // same for the desks sold with する.
    CTVRSisanPropertyView *view = frm->View();
    for (int code : {soldChairsCode, soldDesksCode}) {
        view->SelectAsset(frm->Doc()->CurrentList().FindByCode(code));
        settle();
        boxes.addReply(IDOK);
        QTest::keyClick(view->list(), Qt::Key_F6);
        settle();
    }
    // The asset dialog: F8 on the shelves, F6 (OK), F12.
    view->SelectAsset(frm->Doc()->CurrentList().FindByCode(kShelves));
    settle();
    boxes.addReply(IDOK);
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            press(dlg, Qt::Key_F6);
            press(dlg, Qt::Key_F12);
            if (dlg->isVisible())
                dlg->reject();
        });
        QTest::keyClick(view->list(), Qt::Key_F8);
        settle();
    }
    ASSERT_EQ(boxes.count(), 3);
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        EXPECT_EQ(b.text, QStringLiteral("除売却の取り消しを実行します"));

    Stored stored;
    const CSisanData *chairs = stored.code(kChairs);
    const CSisanData *unsoldChairs = stored.code(soldChairsCode);
    const CSisanData *desks = stored.code(kDesks);
    const CSisanData *unsoldDesks = stored.code(soldDesksCode);
    const CSisanData *shelves = stored.code(kShelves);
    ASSERT_TRUE(chairs && unsoldChairs && desks && unsoldDesks && shelves);
    for (const CSisanData *a : {unsoldChairs, unsoldDesks, shelves})
        EXPECT_EQ(a->GetInt(SF_GENSYOU_RIYUU), 0);
    EXPECT_EQ(unsoldChairs->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), soldShare(kChairsSet));
    EXPECT_EQ(unsoldChairs->GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
    EXPECT_EQ(chairs->GetAmount(SF_TOUKI_SYOUKYAKUGAKU) + unsoldChairs->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kChairsSet);
    EXPECT_EQ(unsoldDesks->GetAmount(SF_TOUKI_SYOUKYAKUGAKU) + desks->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kDesksSet);
    EXPECT_EQ(shelves->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), kShelvesSet);
    EXPECT_EQ(shelves->GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
}

} // namespace partial_sale_test
