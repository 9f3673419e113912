// SPDX-License-Identifier: GPL-3.0-or-later
// The return screen's 印刷設定 dialog (667) reached by F2: 印刷 (F4) with
// choices that print no page says what is missing and the dialog stays;
// F1 and ヘルプ say that help is not installed, as everywhere else.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "FiledAssets.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace {

// The started program with one municipality (千代田区) and one asset filed
// to it, the return screen open on it.
class PrintDialogKeys : public ::testing::Test {
protected:
    // The order matters: the municipality and its asset are saved before the menu command opens
    // the screen, so the return is built from records already in the company file. The closing
    // assertion stops the test early if choosing the municipality gave no return.
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        m_frame = TestApp().mainFrame();
        m_frame->OpenCompanyPath(MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("印刷")));
        ASSERT_TRUE(AppData().isCompanyOpen());
        int muni = -1;
        ASSERT_NO_FATAL_FAILURE(RegisterChiyoda(&muni));
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        AddFiledAsset(list, 101, QStringLiteral("複合機"), 20240701, 1250000, muni, 6);
        ASSERT_TRUE(list.Save());
        QAction *action = m_frame->CommandAction(35084);
        ASSERT_NE(action, nullptr);
        action->trigger();
        // qobject_cast gives null when the active subwindow is of another class, so the assertion
        // also catches a command that opened something else.
        m_screen = qobject_cast<CTVRSZeiShinkokusyoFrm *>(m_frame->mdiArea()->activeSubWindow());
        ASSERT_NE(m_screen, nullptr);
        m_screen->resize(1100, 720);
        ProcessPostedEvents(5);
        CTVRSZeiShinkokusyoView *view = m_screen->returnView();
        view->MunicipalityCombo()->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is emitted by hand.
        emit view->MunicipalityCombo()->activated(1);
        ProcessPostedEvents(5);
        ASSERT_NE(view->FindCurrentReturn(), nullptr);
    }
    void TearDown() override
    {
        ScriptedMessageBoxes yes({IDYES, IDYES});
        for (QMdiSubWindow *w : m_frame->mdiArea()->subWindowList())
            w->close();
        // Delivers pending deleteLater requests now, while m_program still exists; the fixture's
        // members are destroyed only after TearDown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // F2 on the screen, as the user presses it.
    void pressF2()
    {
        CTVRSZeiShinkokusyoView *view = m_screen->returnView();
        // The frame is made active first because a widget gets keyboard focus only in the active
        // window.
        QApplication::setActiveWindow(m_frame);
        view->MunicipalityCombo()->setFocus();
        ProcessPostedEvents(5);
        QTest::keyClick(view->MunicipalityCombo(), Qt::Key_F2);
        ProcessPostedEvents(5);
    }

    // Declared before m_program, so destroyed after it: the folder outlives the program working in
    // it.
    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *m_frame = nullptr;
    CTVRSZeiShinkokusyoFrm *m_screen = nullptr;
};

// Controls are found by object name, the decimal id: 1175 looks for "1175". The result is null if
// there is none, and callers use it unchecked.
QCheckBox *choiceBox(QDialog *dlg, int id)
{
    return dlg->findChild<QCheckBox *>(QString::number(id));
}

} // namespace

TEST_F(PrintDialogKeys, PrintWithoutAPageSaysWhatIsMissingAndHelpSaysItIsNotInstalled)
{
    const QString noForm = QStringLiteral("印刷する帳票が選択されていません。\n"
                                          "償却資産申告書、増加全資産明細、減少明細のいずれかを選択してください。");
    const QString noCopy = QStringLiteral("「償却資産申告書」の提出用、入力用、控用のいずれも選択されていません。\n"
                                          "印刷する用紙を選択してください。");
    const QString noHelp = QStringLiteral("ヘルプがインストールされていません。");
    struct Step {
        const char *name;
        std::function<void(QDialog *)> act;
        QString said;
    };
    int dialogs = 0;
    DialogAnswerer answer([&](QDialog *dlg) {
        // The counter moves only for a dialog named 667, since || stops at a differing name. The
        // first 667 sees 0 and goes on; a second sees 1, is closed at once and leaves the count at
        // 2, failing the check at the end.
        if (dlg->objectName() != QStringLiteral("667") || dialogs++ > 0) {
            dlg->done(0);
            return;
        }
        dlg->activateWindow();
        (void)QTest::qWaitForWindowActive(dlg);
        // Nothing ticked to begin with: untick whatever a default left on.
        for (int id = 1186; id >= 1175; --id)
            if (choiceBox(dlg, id)->isChecked() && choiceBox(dlg, id)->isEnabled())
                choiceBox(dlg, id)->click();
        // The steps share one dialog and build on each other: the second needs the boxes still
        // clear from the first.
        const Step steps[] = {
            {"F4 with nothing ticked", [](QDialog *d) { QTest::keyClick(d, Qt::Key_F4); }, noForm},
            {"印刷 with the return form ticked but none of its copies",
             [](QDialog *d) {
                 // A click toggles, so this ticks the box only if it was clear before.
                 choiceBox(d, 1175)->click();
                 d->findChild<QAbstractButton *>(QStringLiteral("1098"))->click();
             },
             noCopy},
            {"F1", [](QDialog *d) { QTest::keyClick(d, Qt::Key_F1); }, noHelp},
            {"ヘルプ", [](QDialog *d) { d->findChild<QAbstractButton *>(QStringLiteral("1095"))->click(); }, noHelp},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.name);
            // A fresh recorder for each step, so the count below covers that step's messages
            // alone.
            ScriptedMessageBoxes boxes;
            s.act(dlg);
            ProcessPostedEvents(3);
            // Guards the read of shown()[0]; on failure it leaves only the lambda, not the test.
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.shown()[0].text, s.said);
            EXPECT_TRUE(dlg->isVisible()) << "the dialog stays";
        }
        QTest::keyClick(dlg, Qt::Key_F12);
    });
    // The increase/decrease return's question before printing: go on.
    ScriptedMessageBoxes goOn({IDYES});
    // The dialog comes up and is answered during this call, so the answerer and the scripted reply
    // must already be in place.
    pressF2();
    EXPECT_EQ(dialogs, 1) << "closed by F12, not reopened";
    // The question may be left unasked, so zero passes as well as one.
    EXPECT_LE(goOn.count(), 1);
}
