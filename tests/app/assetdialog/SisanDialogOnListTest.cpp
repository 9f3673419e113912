// SPDX-License-Identifier: GPL-3.0-or-later
// The asset record dialog as the asset list opens it (the program started,
// a company opened, 償却資産リスト through its menu action, F9 for a new
// asset): the list behind the dialog follows each registration, and F2/F3
// move between the new entry and the assets entered before it.
#include <gtest/gtest.h>

#include <utility>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "ListCompany.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "controls/DateCtrl.h"
#include "controls/ImageButton.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/KeyTyping.h"
#include "support/ScreenWindows.h"

namespace {

std::vector<int> shownCodes(const CTVRSisanPropertyView *view)
{
    std::vector<int> codes;
    for (const CSisanData *a : view->ListedAssets())
        codes.push_back(a->GetInt(SF_SISAN_CODE));
    return codes;
}

int selectedCode(const CTVRSisanPropertyView *view)
{
    const CSisanData *a = view->GetSelectedAsset();
    return a ? a->GetInt(SF_SISAN_CODE) : -1;
}

} // namespace

// F9 on the list, an asset entered and registered: its row is in the list
// behind the dialog at once and selected, while the dialog goes on with a
// new entry. F2 there shows the asset just entered, F2 again the row above
// it, F3 comes back down and past the last row to a new entry; none of the
// unregistered entries stays in the register.
TEST(AssetDialogOnList, NewEntryRefreshesTheListAndF2F3MoveAroundIt)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    CSisanDataList &list = frm->Doc()->CurrentList();
    ASSERT_EQ(shownCodes(view), (std::vector<int>{1, 2}));
    ScriptedMessageBoxes boxes;
    bool seen = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (dlg->objectName() != QStringLiteral("507"))
                return;
            seen = true;
            auto *record = static_cast<CTVRSisanPropertyDlg *>(dlg);
            dlg->activateWindow();
            (void)QTest::qWaitForWindowActive(dlg);
            EXPECT_EQ(shownCode(dlg), 3);
            // F2 on a new entry before anything was entered: the asset
            // entered last; F3 from there: a new entry again.
            press(dlg, Qt::Key_F2);
            EXPECT_EQ(shownCode(dlg), 2);
            EXPECT_EQ(list.GetCount(), 2);
            press(dlg, Qt::Key_F3);
            EXPECT_EQ(shownCode(dlg), 3);
            EXPECT_EQ(list.GetCount(), 3);

            typeInto(dlg, 21020, QStringLiteral("Bookcase"));
            chooseAccount(dlg, QStringLiteral("160"));
            EXPECT_EQ(record->Cell(SF_KANJOU_KAMOKU).GetText(), QStringLiteral("工具器具備品"));
            typeInto(dlg, 21070, QStringLiteral("300000"));
            setAcquiredAndInUse(record, AppData().m_companyInfo.periodStart);
            chooseMethod(record, QStringLiteral("定額法"));
            typeInto(dlg, 21160, QStringLiteral("8"));
            press(dlg, Qt::Key_F12);
            // Registered: the list behind shows it, selected; the dialog
            // goes on with the next new entry.
            EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(selectedCode(view), 3);
            EXPECT_EQ(shownCode(dlg), 4);
            EXPECT_EQ(list.GetCount(), 4);

            press(dlg, Qt::Key_F2);
            EXPECT_EQ(shownCode(dlg), 3);
            EXPECT_EQ(list.GetCount(), 3); // the new entry left the register
            EXPECT_EQ(selectedCode(view), 3);
            press(dlg, Qt::Key_F2);
            EXPECT_EQ(shownCode(dlg), 2);
            EXPECT_EQ(selectedCode(view), 2);
            press(dlg, Qt::Key_F3);
            EXPECT_EQ(shownCode(dlg), 3);
            press(dlg, Qt::Key_F3);
            EXPECT_EQ(shownCode(dlg), 4);
            EXPECT_EQ(list.GetCount(), 4);
            EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3}));

            // A change of asset 3 shown by F2 is registered as its change.
            press(dlg, Qt::Key_F2);
            typeInto(dlg, 21020, QStringLiteral("Bookcase A"));
            press(dlg, Qt::Key_F12);
            EXPECT_EQ(list.FindByCode(3)->GetText(SF_SISAN_MEI), QStringLiteral("Bookcase A"));
            EXPECT_EQ(shownCode(dlg), 4);
            press(dlg, Qt::Key_F12); // unchanged: closes
        });
        QTest::keyClick(view->list(), Qt::Key_F9);
        settle();
    }
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        ADD_FAILURE() << "unexpected message: " << b.text.toStdString();
    EXPECT_TRUE(seen);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3}));
    DaoDatabase db;
    db.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, true, CompanyConnectString());
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産]")).toInt(), 3);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT data002 FROM [償却資産] WHERE data049=3")).toString(),
              QStringLiteral("Bookcase A"));
    // The log holds the addition of 3 and then its change, not a second addition.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ] WHERE action=0")).toInt(), 1);
}

// 中止 (F11) in a new entry starts it afresh, as F9 made it: 中止 and 登録
// are inactive again, and a typed 取得年月日 fills 供用年月日 as it did the
// first time. F11 comes while the focus is still in 供用年月日, typed over.
TEST(AssetDialogOnList, F11InANewEntryStartsItAfresh)
{
    ListCompany company;
    const CalendarGuard western(true);
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const int start = AppData().m_companyInfo.periodStart;
    const QByteArray date =
        QStringLiteral("%1\t%2\t%3").arg(start / 10000).arg(start / 100 % 100).arg(start % 100).toLatin1();
    ScriptedMessageBoxes boxes;
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        CDateCtrl *acquired = record->Cell(SF_SYUTOKU_DATE).DateCtrl();
        CDateCtrl *service = record->Cell(SF_KYOUYOU_DATE).DateCtrl();
        ASSERT_TRUE(acquired && service);
        for (const char *round : {"as F9 made it", "after F11"}) {
            SCOPED_TRACE(round);
            EXPECT_FALSE(record->FunctionButton(11)->isEnabled());
            EXPECT_EQ(record->FunctionButton(12)->text(), QStringLiteral("閉じる"));
            EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("21020"))->text(), QString());
            EXPECT_EQ(acquired->GetDate(), -1);
            EXPECT_EQ(service->GetDate(), -1);
            typeInto(dlg, 21020, QStringLiteral("Bookcase"));
            QTest::mouseClick(acquired->GetPart(0), Qt::LeftButton);
            settle();
            TypeIntoFocus((date + '\t').constData(), true);
            EXPECT_EQ(acquired->GetDate(), start);
            EXPECT_EQ(service->GetDate(), start);
            EXPECT_TRUE(record->FunctionButton(11)->isEnabled());
            EXPECT_EQ(record->FunctionButton(12)->text(), QStringLiteral("登  録"));
            QTest::mouseClick(service->GetPart(0), Qt::LeftButton);
            settle();
            TypeIntoFocus(date.constData(), true);
            press(dlg, Qt::Key_F11);
        }
        press(dlg, Qt::Key_F12); // nothing to register: the dialog closes
        EXPECT_FALSE(dlg->isVisible());
    });
    QTest::keyClick(frm->View()->list(), Qt::Key_F9);
    settle();
    EXPECT_TRUE(seen);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(shownCodes(frm->View()), (std::vector<int>{1, 2}));
    EXPECT_EQ(frm->Doc()->CurrentList().GetCount(), 2);
}
