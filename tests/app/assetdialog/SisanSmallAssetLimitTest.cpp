// SPDX-License-Identifier: GPL-3.0-or-later
// The 少額減価償却資産 limit in the asset dialog as the asset list opens it:
// a new 少額特例 asset of 290,000 entered over a register that already
// holds such assets. Its 損金算入可能額残高 shows how far below 0 the
// period's allowance goes, and F12 tells by how much the total goes over
// the limit: いいえ keeps the entry on screen, はい registers it (which
// assets leave the allowance is the user's choice). A 少額 asset sold and
// the sale cancelled in its dialog is counted once in its year's balance.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QScopeGuard>

#include "ListCompany.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/AssetEnums.h"
#include "assets/BaseSettingData.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/TVRDatabase.h"

namespace {

// The fixture asset made a 少額特例 asset, first used in one of the months
// after the period's start.
void makeSmallAsset(CSisanData &a, int i)
{
    a.SetInt(SF_SYOUKYAKU_HOUHOU, 8);
    a.SetInt(SF_KYOUYOU_DATE, AppData().m_companyInfo.periodStart + 100 * (i % 8) + 10);
}

int savedRows()
{
    DaoDatabase db;
    db.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, true, CompanyConnectString());
    return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産]")).toInt();
}

} // namespace

// The year's 3,000,000 with ten assets registered: the eleventh takes the
// total to 3,190,000; a period of nine months (3,000,000 ÷ 12 × 9 =
// 2,250,000) with seven: the eighth takes it to 2,320,000.
TEST(AssetDialogSmallAssetLimit, FTwelveTellsHowFarTheTotalGoesOverThePeriodsLimit)
{
    struct Case {
        const char *name;
        int months, periodEnd, registered;
        const char *balance, *message;
    } const cases[] = {
        {"a year", 12, 20250331, 10, "-190,000",
         "この資産を登録すると、少額減価償却資産の取得価額の合計額 3,190,000円 は、当期の限度額 3,000,000円 を "
         "190,000円 超えます。"},
        {"nine months", 9, 20241231, 7, "-70,000",
         "この資産を登録すると、少額減価償却資産の取得価額の合計額 2,320,000円 は、当期の限度額 2,250,000円（9か月分） "
         "を 70,000円 超えます。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FixtureAsset> fixtures;
        for (int i = 1; i <= c.registered; ++i)
            fixtures.push_back({i, QStringLiteral("少額%1").arg(i), 290000.0});
        ListCompany company(QStringLiteral("少額限度額"), {}, {});
        CBaseSettingData &settings = AppData().kihonSettei();
        const int savedMonths = settings.Kaikeikikan;
        const int savedEnd = AppData().m_companyInfo.periodEnd;
        settings.Kaikeikikan = c.months;
        AppData().m_companyInfo.periodEnd = c.periodEnd;
        AddFixtureAssets(fixtures, makeSmallAsset);
        CTVRSisanPropertyFrm *frm = company.openList();
        ASSERT_NE(frm, nullptr);
        const int firstUse = AppData().m_companyInfo.periodStart + 215; // the 16th of the third month
        const QString expected = QString::fromUtf8(c.message) +
                                 QStringLiteral("\n超える分の資産は一括償却資産か通常の償却に変更してください。\n"
                                                "登録をしますか。");
        bool seen = false;
        DialogAnswerer answer([&](QDialog *dlg) {
            CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
            if (!record)
                return;
            typeInto(dlg, 21020, QStringLiteral("Shelf"));
            chooseAccount(dlg, QStringLiteral("160"));
            typeInto(dlg, 21070, QStringLiteral("290000"));
            setAcquiredAndInUse(record, firstUse);
            chooseMethod(record, QStringLiteral("少額特例償却"));
            // The balance below 0 by as much as the total goes over.
            auto *balance = dlg->findChild<QLineEdit *>(QStringLiteral("21310"));
            ASSERT_NE(balance, nullptr);
            EXPECT_TRUE(balance->isVisible());
            EXPECT_EQ(balance->text(), QLatin1String(c.balance));
            {
                ScriptedMessageBoxes boxes({IDNO});
                press(dlg, Qt::Key_F12);
                ASSERT_EQ(boxes.count(), 1);
                EXPECT_EQ(boxes.shown().at(0).text, expected);
                EXPECT_EQ(boxes.shown().at(0).flags, unsigned(MB_YESNO | MB_ICONQUESTION));
            }
            // いいえ: nothing written, the entry still on screen.
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(savedRows(), c.registered);
            EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("21070"))->text(), QStringLiteral("290,000"));
            {
                ScriptedMessageBoxes boxes({IDYES});
                press(dlg, Qt::Key_F12);
                ASSERT_EQ(boxes.count(), 1);
                EXPECT_EQ(boxes.shown().at(0).text, expected);
            }
            EXPECT_EQ(savedRows(), c.registered + 1);
            press(dlg, Qt::Key_F12); // a new entry, nothing typed: closes
        });
        QTest::keyClick(frm->View()->list(), Qt::Key_F9);
        settle();
        EXPECT_TRUE(seen);
        settings.Kaikeikikan = savedMonths;
        AppData().m_companyInfo.periodEnd = savedEnd;
    }
}

namespace small_asset_sale {

// F8 on the list's only asset: act run in the asset dialog it opens, whose
// sale dialog (506) is answered with a whole sale on 令和8年9月30日 without
// depreciation; the dialog is then left (Yes to leaving) where act left it
// open. True when the asset dialog showed.
bool inAssetDialog(CTVRSisanPropertyFrm *frm, const std::function<void(QDialog *)> &act)
{
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (dlg->objectName() == QStringLiteral("506")) {
            SellInSaleDialog(dlg, 0, false, 20260930);
            return;
        }
        if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
            return;
        seen = true;
        act(dlg);
        if (dlg->isVisible()) {
            ScriptedMessageBoxes leave({IDYES});
            dlg->reject();
        }
    });
    frm->View()->list()->SelectRow(0);
    settle();
    QTest::keyClick(frm->View()->list(), Qt::Key_F8);
    settle();
    return seen;
}

QString shownBalance(QDialog *dlg)
{
    auto *balance = dlg->findChild<QLineEdit *>(QStringLiteral("21310"));
    return balance ? balance->text() : QStringLiteral("(no field)");
}

} // namespace small_asset_sale

// A corporation's year 令和8年4月1日 to 令和9年3月31日 whose only 少額
// asset costs 250,000 and was first used 令和8年8月1日: its 損金算入可能額
// 残高 is 3,000,000 − 250,000 = 2,750,000 (租税特別措置法 第67条の5: 3,000,000
// a year). Sold whole in its dialog (F6, 売却 without depreciation) and
// registered (F12), the sale cancelled there (F6, OK) and registered
// again: the dialog shows 2,750,000 after each step, the file holds it,
// and the dialog opened again shows it. The asset the dialog works on is
// its register entry, never another asset of its year (before, the sale
// and its cancellation showed and stored 2,500,000).
TEST(AssetDialogSmallAssetLimit, ASaleAndItsCancellationCountTheAssetOnce)
{
    using small_asset_sale::inAssetDialog;
    using small_asset_sale::shownBalance;
    const QString balance = QStringLiteral("2,750,000");
    ListCompany company(QStringLiteral("少額売却"), {}, {});
    CompanyInfo &info = AppData().m_companyInfo;
    const int saved[2] = {info.periodStart, info.periodEnd};
    info.periodStart = 20260401;
    info.periodEnd = 20270331;
    const auto restore = qScopeGuard([&] {
        info.periodStart = saved[0];
        info.periodEnd = saved[1];
    });
    ASSERT_EQ(AppData().kihonSettei().Kaikeikikan, 12);
    AddFixtureAssets({{1, QStringLiteral("少額"), 250000.0}}, [](CSisanData &a, int) {
        a.SetInt(SF_SYOUKYAKU_HOUHOU, int(SyoukyakuHouhou::SyougakuTokurei));
        a.SetInt(SF_SYUTOKU_DATE, 20260801);
        a.SetInt(SF_KYOUYOU_DATE, 20260801);
    });
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    auto stored = [](int *reason) {
        std::unique_ptr<CSisanDataList> list = StoredAssets();
        const CSisanData *a = list->FindByCode(1);
        *reason = a ? a->GetInt(SF_GENSYOU_RIYUU) : -1;
        return a ? a->GetAmount(SF_SONKIN_SANNYUU_KANOUGAKU_ZANDAKA) : -1.0;
    };
    int reason = -1;
    ASSERT_EQ(stored(&reason), 2750000);

    ASSERT_TRUE(inAssetDialog(frm, [&](QDialog *dlg) {
        EXPECT_EQ(shownBalance(dlg), balance) << "opened";
        press(dlg, Qt::Key_F6);
        EXPECT_EQ(shownBalance(dlg), balance) << "sold";
        ScriptedMessageBoxes boxes;
        press(dlg, Qt::Key_F12);
        for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
            ADD_FAILURE() << "unexpected message: " << b.text.toStdString();
    }));
    EXPECT_EQ(stored(&reason), 2750000) << "sold and registered";
    EXPECT_EQ(reason, int(GensyouRiyuu::Baikyaku));

    ASSERT_TRUE(inAssetDialog(frm, [&](QDialog *dlg) {
        EXPECT_EQ(shownBalance(dlg), balance) << "the sold asset opened";
        ScriptedMessageBoxes boxes({IDOK});
        press(dlg, Qt::Key_F6);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("除売却の取り消しを実行します"));
        EXPECT_EQ(shownBalance(dlg), balance) << "the sale cancelled";
        press(dlg, Qt::Key_F12);
        EXPECT_EQ(boxes.count(), 1) << boxes.shown().last().text.toStdString();
    }));
    EXPECT_EQ(stored(&reason), 2750000) << "cancelled and registered";
    EXPECT_EQ(reason, 0);

    ASSERT_TRUE(inAssetDialog(frm, [&](QDialog *dlg) { EXPECT_EQ(shownBalance(dlg), balance) << "reopened"; }));
}
