// SPDX-License-Identifier: GPL-3.0-or-later
// The started program with a company of two assets, its asset list opened
// through the menu, and the keys a user gives the asset dialog the list
// opens: shared by the tests of the dialog as the list opens it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/SisanDataList.h"
#include "controls/DateCtrl.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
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

// The company record of the file at base, changed by edit and written back
// before the file is opened.
inline void EditCompanyInfo(const QString &base, const std::function<void(CompanyInfo &)> &edit)
{
    CompanyInfo rec;
    g_szCompanyBasePath = base;
    GetCompanyInfo(&rec);
    edit(rec);
    WriteCompanyInfoH(&rec);
}

// Every screen of the frame closed and gone.
inline void CloseScreens(CMainFrame *frame)
{
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// 減価償却 > 償却資産リスト through its menu action, maximized; null when
// no list opened.
inline CTVRSisanPropertyFrm *OpenAssetList(CMainFrame *frame)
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

// A sole proprietor's company rather than a corporation's.
struct SoleProprietor {
};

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

    // A sole proprietor's company (個人) of the fixtures' account and assets,
    // by default one asset (1, 備品1, 100,000).
    explicit ListCompany(SoleProprietor,
                         const std::vector<FixtureAsset> &assets = {{1, QStringLiteral("備品1"), 100000.0}},
                         const std::function<void(CSisanData &, int)> &adjust = {})
    {
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("個人"));
        EditCompanyInfo(base, [](CompanyInfo &rec) { rec.kojinFlag = 1; });
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
        }
        frame->OpenCompanyPath(base);
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_EQ(AppData().m_companyInfo.kojinFlag, 1);
        AddFixtureAssets(assets, adjust);
    }

    ~ListCompany() { closeScreens(); }

    void closeScreens() { CloseScreens(frame); }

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
    CTVRSisanPropertyFrm *openList() { return OpenAssetList(frame); }
};

// A key as the user presses it in the dialog (on its focused field).
void press(QDialog *dlg, Qt::Key key)
{
    PressInAssetDialog(dlg, key, settle);
}

// 勘定科目 by its code and Enter.
inline void chooseAccount(QDialog *dlg, const QString &code)
{
    ChooseAccountInAssetDialog(dlg, code, settle);
}

// 取得年月日 and 事業供用年月日, committed as their boxes lose the focus.
inline void setAcquiredAndInUse(CTVRSisanPropertyDlg *record, int date)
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
inline void chooseMethod(CTVRSisanPropertyDlg *record, const QString &name)
{
    QComboBox *method = record->Cell(SF_SYOUKYAKU_HOUHOU).Combo();
    const int index = method->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    method->setCurrentIndex(index);
    emit method->activated(index);
    settle();
}

[[maybe_unused]] void typeInto(QDialog *dlg, int id, const QString &value)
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

// The key on the list: act run in the asset dialog it opens, which is then
// left without saving (Yes to leaving) where act leaves it open; any other
// window that shows meanwhile goes to other. True when the dialog showed.
inline bool OnRecordDialog(CTVRSisanPropertyFrm *frm, Qt::Key key,
                           const std::function<void(QDialog *, CTVRSisanPropertyDlg *)> &act,
                           const std::function<void(QDialog *)> &other = {})
{
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (!qobject_cast<CTVRSisanPropertyDlg *>(dlg)) {
            if (other)
                other(dlg);
            return;
        }
        act(dlg, activeRecordDialog(dlg, &seen));
        if (dlg->isVisible()) {
            ScriptedMessageBoxes leave({IDYES});
            dlg->reject();
        }
    });
    QTest::keyClick(frm->View()->list(), key);
    settle();
    return seen;
}

// F8 on the list's first asset (see OnRecordDialog).
inline bool OnFirstAssetDialog(CTVRSisanPropertyFrm *frm, const std::function<void(CTVRSisanPropertyDlg *)> &act)
{
    frm->View()->list()->SelectRow(0);
    settle();
    return OnRecordDialog(frm, Qt::Key_F8, [&](QDialog *, CTVRSisanPropertyDlg *record) { act(record); });
}

// F9 on the list: the new asset's dialog (see OnRecordDialog).
inline bool OnNewAssetDialog(CTVRSisanPropertyFrm *frm, const std::function<void(QDialog *, CTVRSisanPropertyDlg *)> &act)
{
    return OnRecordDialog(frm, Qt::Key_F9, act);
}

// On the 償却資産税 page of the asset dialog, the first municipality and
// asset kind chosen and registered (F12) without a word: the page's
// figures are open and stored. Call it through ASSERT_NO_FATAL_FAILURE.
inline void FileOnTaxPage(CTVRSisanPropertyDlg *record)
{
    record->SelectPage(1);
    settle();
    for (int f : {SF_SHINKOKU_SHITYOUSON, SF_SZEI_SISAN_SYURUI}) {
        QComboBox *combo = record->Cell(f).Combo();
        ASSERT_NE(combo, nullptr);
        ASSERT_GT(combo->count(), 1);
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        settle();
    }
    ScriptedMessageBoxes boxes({IDOK});
    press(record, Qt::Key_F12);
    ASSERT_EQ(boxes.count(), 0) << boxes.shown().at(0).text.toStdString();
}

// 登録 (F12) in the asset dialog, its messages answered OK; the texts of
// those it showed.
inline QStringList RegisterWithF12(CTVRSisanPropertyDlg *record)
{
    ScriptedMessageBoxes boxes({IDOK, IDOK});
    press(record, Qt::Key_F12);
    QStringList messages;
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        messages << b.text;
    return messages;
}

// The company's assets as stored.
inline std::unique_ptr<CSisanDataList> StoredAssets()
{
    auto list = std::make_unique<CSisanDataList>();
    list->SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list->Load());
    return list;
}

[[maybe_unused]] int shownCode(QDialog *dlg)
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
