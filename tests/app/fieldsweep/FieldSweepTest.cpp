// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep of every editable field × every way text gets in, screen by
// screen through the started program: the fields come from each screen's
// own list (the return form's field table, the child edits of a dialog),
// so a field added later is swept as well. The table of results is
// written to field-sweep.tsv and printed once every screen is swept.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "../../appui/AppUiTestSupport.h"
#include "FieldSweep.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "forms/GraphicDrawInput.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "assets/BaseSettingData.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "newcompany/SinkiDialog.h"
#include "taxreturn/SZeiFormFields.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "reports/statements/StatementScreen.h"
#include "reports/statements/TVROutputZoukaGensyouMeisai.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace {

using namespace fieldsweep;

class FieldSweepTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { WriteTable(); }
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        frame->OpenCompanyPath(MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("一巡")));
        ASSERT_TRUE(AppData().isCompanyOpen());
    }
    void TearDown() override
    {
        ScriptedMessageBoxes yes({IDYES, IDYES, IDYES});
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
};

} // namespace

// 償却資産申告書: every field of the return form's table the user may edit
// and that is an edit, 登録 (F12) as the save, the stored return read back
// from the company file and its printed texts.
TEST_F(FieldSweepTest, ReturnForm)
{
    CShiTyouSonList munis;
    ASSERT_TRUE(munis.Load());
    CShiTyouSonData *e = munis.CreateEntry();
    ASSERT_NE(e, nullptr);
    e->prefNodeId = 13;
    e->cityNodeId = 113101;
    e->officeNodeId = 213101;
    const int muniId = e->id;
    ASSERT_TRUE(munis.Save());

    QAction *action = frame->CommandAction(35084);
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto *frm = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frame->mdiArea()->activeSubWindow());
    ASSERT_NE(frm, nullptr);
    frm->resize(1100, 720);
    ProcessPostedEvents(5);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    view->MunicipalityCombo()->setCurrentIndex(1);
    emit view->MunicipalityCombo()->activated(1);
    ProcessPostedEvents(5);
    view->ClickOption(2484); // all assets
    CGraphicDrawInput *canvas = view->Canvas(0);
    CGraphicDrawInputSub *sub = canvas->Sub();

    // The stored return, read again after each save.
    bool stale = true;
    auto stored = std::make_unique<CSZeiShinkokusyoList>();
    std::vector<QString> printed;
    auto storedReturn = [&]() -> const CSZeiShinkokusyoData * {
        if (stale) {
            stored = std::make_unique<CSZeiShinkokusyoList>();
            stored->Load();
            CShiTyouSonData entry;
            entry.id = muniId;
            const CSZeiShinkokusyoData *r = stored->FindReturn(&entry);
            printed = r ? szeiform::ReturnFormTexts(*r) : std::vector<QString>();
            stale = false;
        }
        CShiTyouSonData entry;
        entry.id = muniId;
        return stored->FindReturn(&entry);
    };

    Screen s;
    s.name = QStringLiteral("償却資産申告書");
    s.fields = [&] {
        std::vector<Field> fields;
        for (int i = 0; i < sub->FieldCount(); ++i) {
            const szeiform::ReturnFieldDef *def = szeiform::ReturnField(i);
            auto *edit = qobject_cast<QLineEdit *>(canvas->GetFieldWnd(i));
            if (!def || !def->editable || def->item.offset < 0 || !edit ||
                def->style.paint == szeiform::Paint::PersonalNumber)
                continue;
            fields.push_back({QStringLiteral("欄%1").arg(i), edit, def->width, i});
        }
        return fields;
    };
    // As a click into the field: only the active field shows its edit, so
    // the field is made active from another one where it is not yet.
    s.enter = [&](const Field &f) {
        QApplication::setActiveWindow(frame);
        sub->ActivateField(f.index);
        Settle();
        if (QApplication::focusWidget() != f.edit) {
            sub->ActivateField(f.index == 5 ? 6 : 5);
            Settle();
            sub->ActivateField(f.index);
            Settle();
        }
        EXPECT_EQ(QApplication::focusWidget(), f.edit) << f.name.toStdString();
    };
    s.leave = [&](const Field &f) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : f.edit, Qt::Key_Tab);
        ProcessPostedEvents(5);
    };
    s.save = [&](QString *message) {
        stale = true;
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
        frm->SendCommand(32837);
        ProcessPostedEvents(5);
        for (const auto &b : boxes.shown())
            if (!(b.flags & MB_YESNO))
                *message = b.text;
        return frm->GetFunctionKeyMode() == 0;
    };
    s.discard = [&] {
        stale = true;
        ScriptedMessageBoxes yes({IDYES});
        frm->SendCommand(32835);
        ProcessPostedEvents(5);
    };
    s.stored = [&](const Field &f) {
        const CSZeiShinkokusyoData *r = storedReturn();
        return r ? r->ItemText(szeiform::ReturnField(f.index)->item) : QStringLiteral("(no return)");
    };
    s.shown = [&](const Field &f) { return f.edit->text(); };
    s.printed = [&](const Field &f) {
        storedReturn();
        return size_t(f.index) < printed.size() ? printed[size_t(f.index)] : QString();
    };
    Sweep(s);
}

// 償却資産申告資料's 計算期間: the screen's own edits (walked from its widget
// tree); its save is the one of closing the screen, read back by opening it
// again.
TEST_F(FieldSweepTest, IncreaseDecreasePeriod)
{
    CStatementFrm *frm = nullptr;
    CTVROutputZoukaGensyouMeisaiView *view = nullptr;
    auto open = [&] {
        QAction *action = frame->CommandAction(33010);
        ASSERT_NE(action, nullptr);
        action->trigger();
        frm = qobject_cast<CStatementFrm *>(frame->mdiArea()->activeSubWindow());
        ASSERT_NE(frm, nullptr);
        view = qobject_cast<CTVROutputZoukaGensyouMeisaiView *>(frm->statementView());
        ASSERT_NE(view, nullptr);
        ProcessPostedEvents(5);
    };
    ASSERT_NO_FATAL_FAILURE(open());
    Screen s;
    s.name = QStringLiteral("償却資産申告資料");
    s.fields = [&] {
        std::vector<Field> fields;
        for (QLineEdit *edit : view->findChildren<QLineEdit *>()) {
            bool number = false;
            const int id = edit->objectName().toInt(&number);
            if (!number || !edit->isVisibleTo(view) || !edit->isEnabled() || edit->isReadOnly())
                continue;
            fields.push_back({edit->objectName(), edit, edit->maxLength(), id});
        }
        return fields;
    };
    s.locate = [&](const Field &f) { return view->edit(f.index); };
    s.enter = [&](const Field &f) {
        QApplication::setActiveWindow(frame);
        QTest::mouseClick(view->edit(f.index), Qt::LeftButton);
        Settle();
    };
    s.leave = [&](const Field &f) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view->edit(f.index), Qt::Key_Tab);
        Settle();
    };
    // A period that is no day the screen names before it prints and does
    // not keep: the save is refused then, as its printing is.
    s.save = [&](QString *message) {
        {
            ScriptedMessageBoxes boxes;
            if (!view->ReadyToPrint()) {
                if (boxes.count())
                    *message = boxes.shown()[0].text;
                return false;
            }
        }
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open();
        return true;
    };
    // The period as kept, put back by the screen's own setters.
    s.discard = [&] {
        using Slot = CKakusyuSetteiData::Slot;
        CKakusyuSetteiData kept;
        kept.Load();
        auto date = [&](int y, int m, int d) { return kept.Get(y) * 10000 + kept.Get(m) * 100 + kept.Get(d); };
        view->SetStartDate(date(Slot::ZougenEdt0, Slot::ZougenEdt1, Slot::ZougenEdt2));
        view->SetEndDate(date(Slot::ZougenEdt3, Slot::ZougenEdt4, Slot::ZougenEdt5));
    };
    s.stored = [&](const Field &f) { return view->edit(f.index)->text(); };
    s.shown = [&](const Field &f) { return view->edit(f.index)->text(); };
    Sweep(s);
}

// 基本情報 (the company dialog, the new-company dialog on an open company)
// and 減価償却設定: every edit of the dialog as its widget tree holds it,
// saved by 登録 / OK and read back by opening the dialog again from its menu
// item.
TEST_F(FieldSweepTest, SettingsDialogs)
{
    struct Case {
        const char *name;
        int command;
        std::function<bool(QDialog *)> isIt;
        int okId;
    };
    const Case cases[] = {
        {"基本情報", 32813, [](QDialog *d) { return qobject_cast<CSinkiDialog *>(d) != nullptr; }, 1},
        {"減価償却設定", 35007, [](QDialog *d) { return qobject_cast<CTVRBaseSettingDlg *>(d) != nullptr; }, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d;
        d.name = QString::fromUtf8(c.name);
        d.okId = c.okId;
        d.run = [&](const std::function<void(QDialog *)> &body) {
            QAction *action = frame->CommandAction(c.command);
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->isEnabled());
            ScriptedMessageBoxes boxes;
            DialogAnswerer answer([&](QDialog *dlg) {
                if (c.isIt(dlg)) {
                    body(dlg);
                } else if (auto *alert = qobject_cast<CTVRAlertDlg *>(dlg)) {
                    // The register figured again after a change of the settings.
                    if (auto *b = alert->findChild<QPushButton *>(QString::number(CTVRAlertDlg::kIdRecalc)))
                        b->click();
                }
            });
            action->trigger();
            ProcessPostedEvents(5);
        };
        SweepDialog(d);
    }
}

// 減価償却設定's 当期の月数 emptied (cleared by keys, or an input method's
// commit of no number, which the field does not take), then 登録終了: the
// dialog names the field and stays open, and neither the session nor the
// company file takes a period of no months.
TEST_F(FieldSweepTest, BaseSettingsRefuseEmptyMonths)
{
    struct Case {
        const char *name;
        bool inputMethod; // else typed
        const char *text;
    };
    const Case cases[] = {
        {"cleared", false, ""},
        {"input method 1e5", true, "1e5"},
        {"zero", false, "0"},
    };
    const int monthsBefore = AppData().kihonSettei().Kaikeikikan;
    ASSERT_GT(monthsBefore, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAction *action = frame->CommandAction(35007);
        ASSERT_NE(action, nullptr);
        bool opened = false, stayedOpen = false;
        QString shownText;
        std::vector<QString> messages;
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!qobject_cast<CTVRBaseSettingDlg *>(dlg)) {
                if (auto *alert = qobject_cast<CTVRAlertDlg *>(dlg))
                    if (auto *b = alert->findChild<QPushButton *>(QString::number(CTVRAlertDlg::kIdRecalc)))
                        b->click();
                return;
            }
            opened = true;
            dlg->activateWindow();
            Settle();
            auto *months = dlg->findChild<QLineEdit *>(QStringLiteral("9255"));
            ASSERT_NE(months, nullptr);
            months->setFocus(Qt::MouseFocusReason);
            months->selectAll();
            QTest::keyClick(months, Qt::Key_Backspace);
            if (c.inputMethod)
                EnterText(months, TextEntry::InputMethod, QString::fromUtf8(c.text));
            else
                QTest::keyClicks(months, QString::fromUtf8(c.text));
            Settle();
            shownText = months->text();
            ScriptedMessageBoxes boxes;
            auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("3"));
            ASSERT_NE(ok, nullptr);
            ok->click();
            Settle();
            for (const auto &b : boxes.shown())
                messages.push_back(b.text);
            stayedOpen = dlg->isVisible();
            dlg->reject();
        });
        action->trigger();
        ProcessPostedEvents(5);
        ASSERT_TRUE(opened);
        EXPECT_NE(Normalised(shownText).toInt(), monthsBefore) << shownText.toStdString();
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], QStringLiteral("当期の月数が不適切です。\n(11630-3)"));
        EXPECT_EQ(AppData().kihonSettei().Kaikeikikan, monthsBefore);
        CBaseSettingData kept;
        ASSERT_TRUE(kept.Read());
        EXPECT_EQ(kept.Kaikeikikan, monthsBefore);
    }
}
