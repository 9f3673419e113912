// SPDX-License-Identifier: GPL-3.0-or-later
// The started program with a company of two assets, its asset list opened
// through the menu, and the keys a user gives the asset dialog the list
// opens: shared by the tests of the dialog as the list opens it.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "platform/dao/DaoDatabase.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/ScreenWindows.h"

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The started program with a company whose ledger has one account for
// fixtures (160, active) with depreciation attributes, and two assets of it,
// 1 and 2, in use since the fiscal start with 定額法 and 5 years typed.
struct ListCompany {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();

    ListCompany()
    {
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("新規入力"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
        }
        frame->OpenCompanyPath(base);
        EXPECT_TRUE(AppData().isCompanyOpen());
        CKamokuAttributeList attrs;
        attrs.AddNew(160, 1, -1, 1, 10, 5, 1);
        EXPECT_TRUE(attrs.Save());
        const int start = AppData().m_companyInfo.periodStart;
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        for (int code : {1, 2}) {
            CSisanData *a = list.AddNew(code);
            a->SetInt(SF_SISAN_CODE, code);
            a->SetText(SF_SISAN_MEI, QStringLiteral("備品%1").arg(code));
            a->SetInt(SF_KANJOU_KAMOKU, 160);
            for (int date : {SF_SYUTOKU_DATE, SF_KYOUYOU_DATE})
                a->SetInt(date, start);
            a->SetInt(SF_SUURYOU, 1);
            a->SetAmount(SF_SYUTOKU_KAGAKU, 100000.0 * code);
            for (auto [field, value] : {std::pair{SF_SYOUKYAKU_HOUHOU, 1}, std::pair{SF_TAIYOUNENSUU, 5}}) {
                a->SetInt(field, value);
                a->SetFieldFlag(field, 1);
            }
        }
        CTaiyounensuuData life;
        life.m_nFiscalStart = start;
        life.m_nKojin = 0;
        life.Load();
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        EXPECT_TRUE(list.Save());
    }

    ~ListCompany()
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // 減価償却 > 償却資産リスト through its menu action.
    CTVRSisanPropertyFrm *openList()
    {
        frame->CommandAction(35009)->trigger();
        settle();
        const QList<QMdiSubWindow *> screens = OpenScreens(frame->mdiArea());
        auto *frm = screens.isEmpty() ? nullptr : qobject_cast<CTVRSisanPropertyFrm *>(screens.last());
        if (frm)
            frm->showMaximized();
        settle();
        return frm;
    }
};

// A key as the user presses it in the dialog (on its focused field).
void press(QDialog *dlg, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != dlg)
        target = dlg->findChild<QLineEdit *>(QStringLiteral("21020"));
    QTest::keyPress(target, key);
    QTest::keyRelease(target, key);
    settle();
}

void typeInto(QDialog *dlg, int id, const QString &value)
{
    auto *edit = dlg->findChild<QLineEdit *>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    settle();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, value);
    dlg->findChild<QLineEdit *>(QString::number(id == 21020 ? 21010 : 21020))->setFocus();
    settle();
}

int shownCode(QDialog *dlg)
{
    return dlg->findChild<QLineEdit *>(QStringLiteral("21010"))->text().toInt();
}

// The calendar the dialogs show dates in, for one test.
struct CalendarGuard {
    explicit CalendarGuard(bool western) : saved(AppData().m_companyInfo.westernCalendar)
    {
        AppData().m_companyInfo.westernCalendar = western ? 1 : 0;
    }
    ~CalendarGuard() { AppData().m_companyInfo.westernCalendar = saved; }
    decltype(AppData().m_companyInfo.westernCalendar) saved;
};

} // namespace
