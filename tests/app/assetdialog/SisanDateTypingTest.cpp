// SPDX-License-Identifier: GPL-3.0-or-later
// Dates typed into the asset dialog as the register screen opens it for a
// new asset (F9): a click on the date's first part, then keys into whatever
// has the focus, part by part with Tab, part by part as each part fills its
// width, and in one go; in Western and in era years.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "support/KeyTyping.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "controls/DateCtrl.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"

namespace
{

struct Typed {
    const char *name;
    bool western;
    int field;
    const char *keys; // after a click on the date's first part
    int date;
    const char16_t *shown;
};

const Typed kTyped[] = {
    {"Western, Tab after each part", true, SF_SYUTOKU_DATE, "2026\t3\t5\t", 20260305, u"2026年3月5日"},
    {"Western, each part to its width", true, SF_SYUTOKU_DATE, "20260305\t", 20260305, u"2026年3月5日"},
    {"Western, Tab after each part typed to its width", true, SF_SYUTOKU_DATE, "2026\t03\t05\t", 20260305,
     u"2026年3月5日"},
    {"Western, 供用年月日", true, SF_KYOUYOU_DATE, "2026\t12\t31\t", 20261231, u"2026年12月31日"},
    {"era, Tab after each part", false, SF_SYUTOKU_DATE, "5\t8\t3\t5\t", 20260305, u"令和8年3月5日"},
    {"era, the era number by its width", false, SF_SYUTOKU_DATE, "58\t03" "05\t", 20260305, u"令和8年3月5日"},
    {"era, every part to its width", false, SF_SYUTOKU_DATE, "4" "0031" "04" "30\t", 20190430, u"平成31年4月30日"},
    {"era, 供用年月日", false, SF_KYOUYOU_DATE, "5\t8\t3\t5\t", 20260305, u"令和8年3月5日"},
};

} // namespace

// 資産登録修正 → F9 → a click on the first part of a date (the year, or in
// era years the era number) → the date typed: every part typed stays, the
// dialog takes the date when the focus leaves it, and the parts still show
// it.
TEST(AssetDialogDateTyping, EveryTypedPartStays)
{
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    frame->OpenCompanyPath(MakeCurrentCompanyFile(dir.path(), QStringLiteral("日付入力")));
    ASSERT_TRUE(AppData().isCompanyOpen());
    auto *frm = qobject_cast<CTVRSisanPropertyFrm *>(OpenCommandScreen(frame, 35009));
    ASSERT_NE(frm, nullptr);
    const uint8_t western = AppData().m_companyInfo.westernCalendar;
    ScriptedMessageBoxes boxes; // 作業を中止してもよろしいですか？ when a dialog is left
    for (const Typed &c : kTyped) {
        for (const bool settleEachKey : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (settleEachKey ? "" : ", in one go"));
            AppData().m_companyInfo.westernCalendar = c.western ? 1 : 0;
            bool seen = false;
            DialogAnswerer answer([&](QDialog *dlg) {
                auto *record = qobject_cast<CTVRSisanPropertyDlg *>(dlg);
                if (!record)
                    return;
                seen = true;
                dlg->activateWindow();
                (void)QTest::qWaitForWindowActive(dlg);
                CDateCtrl *date = record->Cell(c.field).DateCtrl();
                ASSERT_NE(date, nullptr);
                ASSERT_EQ(date->IsWesternMode(), c.western);
                ASSERT_EQ(date->GetDate(), -1);
                QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
                SettleAndDeleteClosed();
                TypeIntoFocus(c.keys, settleEachKey);
                EXPECT_FALSE(date->isAncestorOf(QApplication::focusWidget()));
                EXPECT_EQ(date->GetDateText(), QString::fromUtf16(c.shown));
                EXPECT_EQ(date->GetDate(), c.date);
                EXPECT_TRUE(date->IsValid());
                EXPECT_EQ(record->Work().GetText(c.field), QString::number(c.date));
                dlg->reject();
            });
            QTest::keyClick(frm->View()->list(), Qt::Key_F9);
            SettleAndDeleteClosed();
            EXPECT_TRUE(seen);
        }
    }
    AppData().m_companyInfo.westernCalendar = western;
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        w->close();
    SettleAndDeleteClosed();
}
