// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one 少額減価償却資産 by its acquisition date, as the user
// enters it in the asset dialog the asset list opens: under 300,000 yen
// for an asset acquired before 2026-04-01, under 400,000 from that day on
// (租税特別措置法 第67条の5 第1項 as amended, 附則 keeping the old limit
// for what was acquired before). The asset registered is printed on
// Schedule 16 (七) from its screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "ListCompany.h"
#include "../reports/Beppyou16PrintSupport.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/BaseSettingData.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"
#include "session/TVRDatabase.h"

namespace small_asset_date_limit {

int registeredRows()
{
    DaoDatabase db;
    db.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, true, CompanyConnectString());
    return db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産]")).toInt();
}

} // namespace small_asset_date_limit

// A calendar fiscal year 2026 holds both rules. A 350,000 少額特例償却 asset
// typed with 取得年月日 2026-03-31 is refused at F12 naming 30万円 and
// nothing is written; the same entry with 2026-05-01 is registered, and
// (七) prints it with its 350,000 and total.
TEST(AssetDialogSmallAssetDateLimit, TheUnitLimitIsThatOfTheAcquisitionDate)
{
    using small_asset_date_limit::registeredRows;
    ListCompany company(QStringLiteral("少額取得日"), {}, {});
    CompanyInfo &info = AppData().m_companyInfo;
    const int saved[2] = {info.periodStart, info.periodEnd};
    info.periodStart = 20260101;
    info.periodEnd = 20261231;
    AddFixtureAssets({});
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        typeInto(dlg, 21020, QStringLiteral("Gauge"));
        chooseAccount(dlg, QStringLiteral("160"));
        typeInto(dlg, 21070, QStringLiteral("350000"));
        setAcquiredAndInUse(record, 20260331);
        chooseMethod(record, QStringLiteral("少額特例償却"));
        {
            ScriptedMessageBoxes boxes;
            press(dlg, Qt::Key_F12);
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("取得価額が３０万円以上です\n(11660-317)"));
        }
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(registeredRows(), 0);
        // A new date lists the methods again: the method is chosen again.
        setAcquiredAndInUse(record, 20260501);
        chooseMethod(record, QStringLiteral("少額特例償却"));
        {
            ScriptedMessageBoxes boxes;
            press(dlg, Qt::Key_F12);
            EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().at(0).text.toStdString() : "");
        }
        EXPECT_EQ(registeredRows(), 1);
        press(dlg, Qt::Key_F12); // a new entry, nothing typed: closes
    });
    QTest::keyClick(frm->View()->list(), Qt::Key_F9);
    settle();
    EXPECT_TRUE(seen);
    company.closeScreens();

    // Schedule 16 (七) from the menu, printed with F4 and read back.
    CTVROutputBeppyou16Frm *b16 = company.openScreen<CTVROutputBeppyou16Frm>(35015);
    ASSERT_NE(b16, nullptr);
    auto *smallAssets = b16->view()->findChild<QCheckBox *>(QStringLiteral("1214"));
    ASSERT_NE(smallAssets, nullptr);
    if (!smallAssets->isChecked())
        smallAssets->click();
    {
        ScriptedMessageBoxes boxes;
        beppyou16_print::printWithFFour(b16->view(), company.dir.file(QStringLiteral("small.pdf")));
    }
    const beppyou16_print::SmallAssetForm printed =
        beppyou16_print::drawnSmallAssetForm(b16->beppyouView()->report());
    ASSERT_EQ(printed.columns.size(), 1) << printed.columns.join(u' ').toStdString();
    EXPECT_TRUE(printed.columns.at(0).endsWith(QStringLiteral("|350,000"))) << printed.columns.at(0).toStdString();
    EXPECT_TRUE(printed.total.startsWith(QStringLiteral("350,000"))) << printed.total.toStdString();
    company.closeScreens();
    info.periodStart = saved[0];
    info.periodEnd = saved[1];
}
