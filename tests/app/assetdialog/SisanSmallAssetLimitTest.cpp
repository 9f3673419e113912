// SPDX-License-Identifier: GPL-3.0-or-later
// The 少額減価償却資産 limit in the asset dialog as the asset list opens it:
// a new 少額特例 asset of 290,000 entered over a register that already
// holds such assets. Its 損金算入可能額残高 shows how far below 0 the
// period's allowance goes, and F12 tells by how much the total goes over
// the limit: いいえ keeps the entry on screen, はい registers it (which
// assets leave the allowance is the user's choice).
#include <gtest/gtest.h>

#include "ListCompany.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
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
