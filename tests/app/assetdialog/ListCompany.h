// SPDX-License-Identifier: GPL-3.0-or-later
// The started program with a company of two assets, its asset list opened
// through the menu, and the keys a user gives the asset dialog the list
// opens: shared by the tests of the dialog as the list opens it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../FixturesCompany.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "controls/DateCtrl.h"
#include "controls/TVREditEx.h"
#include "session/AppData.h"
#include "support/ScreenWindows.h"
#include "DialogInput.h"

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The started program with a company of fixtures (see FixturesCompany.h):
// by default two assets, 1 and 2 (備品1, 備品2).
struct ListCompany {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();

    explicit ListCompany(const QString &title = QStringLiteral("新規入力"),
                         const std::vector<FixtureAsset> &assets = {{1, QStringLiteral("備品1"), 100000.0},
                                                                    {2, QStringLiteral("備品2"), 200000.0}},
                         const std::function<void(CSisanData &, int)> &adjust = {})
    {
        OpenFixturesCompany(frame, dir.path(), title);
        EXPECT_TRUE(AppData().isCompanyOpen());
        AddFixtureAssets(assets, adjust);
    }

    ~ListCompany() { closeScreens(); }

    void closeScreens()
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The screen a menu action opens: the open screen of type Frm (the
    // last one when several), null when none is.
    template <class Frm>
    Frm *openScreen(int action)
    {
        frame->CommandAction(action)->trigger();
        QApplication::processEvents();
        Frm *frm = nullptr;
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (auto *f = qobject_cast<Frm *>(w))
                frm = f;
        return frm;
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
    PressInAssetDialog(dlg, key, settle);
}

// 勘定科目 by its code and Enter.
void chooseAccount(QDialog *dlg, const QString &code)
{
    ChooseAccountInAssetDialog(dlg, code, settle);
}

// 取得年月日 and 事業供用年月日, committed as their boxes lose the focus.
void setAcquiredAndInUse(CTVRSisanPropertyDlg *record, int date)
{
    for (int field : {SF_SYUTOKU_DATE, SF_KYOUYOU_DATE}) {
        CDateCtrl *box = record->Cell(field).DateCtrl();
        ASSERT_NE(box, nullptr);
        box->SetDate(date);
        emit box->dateKillFocus(nullptr);
        settle();
    }
}

// 償却方法 chosen from its list by its name.
void chooseMethod(CTVRSisanPropertyDlg *record, const QString &name)
{
    QComboBox *method = record->Cell(SF_SYOUKYAKU_HOUHOU).Combo();
    const int index = method->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    method->setCurrentIndex(index);
    emit method->activated(index);
    settle();
}

void typeInto(QDialog *dlg, int id, const QString &value)
{
    TypeIntoAssetCell(dlg, id, value, settle);
}

// The asset record dialog as it shows, made the active window and noted
// in *seen; null for any other dialog.
CTVRSisanPropertyDlg *activeRecordDialog(QDialog *dlg, bool *seen)
{
    auto *record = qobject_cast<CTVRSisanPropertyDlg *>(dlg);
    if (!record)
        return nullptr;
    *seen = true;
    dlg->activateWindow();
    (void)QTest::qWaitForWindowActive(dlg);
    return record;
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
