// SPDX-License-Identifier: GPL-3.0-or-later
// A screen asked to close while a modal of its own runs (its close key
// queued behind the dialog, the window's close): the screen stays until the
// modal has returned and closes then; it is never freed inside the
// dialog's loop, with the dialog on the stack of the command that runs it.
#include <gtest/gtest.h>

#include <QAction>
#include <QMessageBox>
#include <QTextStream>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetlist/TVRSisanPropertyDoc.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "framework/DocTemplate.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"
#include "platform/prompt/MessageBox.h"
#include "platform/prompt/MessageBoxDialog.h"
#include "printing/PreviewViewExORG.h"
#include "support/TestSupport.h"

namespace {

constexpr int kCmdAssetList = 35009;
constexpr int kCmdScreenClose = 32836;
constexpr int kCmdFileClose = 32937;
constexpr int kCmdCloseAll = 32998;
constexpr int kCmdRecalcAll = 32939;
constexpr int kWmSisanListConvert = 0x8022;
constexpr int kPrintDialogPreview = 1765;

// A key pressed where the user presses it: the focused control, else the
// given widget.
void pressKeyIn(QWidget *fallback, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
    QTest::keyClick(target, key);
}

// The preview's own 閉じる, as its toolbar button gives it.
bool clickPreviewClose(CPreviewViewExORG *preview)
{
    for (QToolBar *bar : preview->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (a->text().contains(QStringLiteral("閉じる"))) {
                a->trigger();
                return true;
            }
    return false;
}

class ModalClose : public ::testing::Test {
protected:
    void SetUp() override
    {
        company = std::make_unique<ScreenCompany>();
        SaveAttributesAndAssets({{1, 160, 20240401, u"机", 100000, 1, 5}});
    }
    std::unique_ptr<ScreenCompany> company;
};

} // namespace

// 資産登録修正 → F2 印刷設定 → F2 プレビュー, then 閉じる on the preview and
// F12 at once: the print dialog comes back with the close queued behind it.
// The list stays while the dialog runs and closes once it has returned.
TEST_F(ModalClose, AssetListClosedFromBehindItsPrintDialog)
{
    CTVRBaseFrm *frm = company->open(kCmdAssetList);
    ASSERT_NE(frm, nullptr);
    QPointer<CTVRBaseFrm> alive(frm);
    int printDialogs = 0;
    bool openWhileDialogRan = false;
    DialogAnswerer answerer([&](QDialog *d) {
        if (d->objectName() != QStringLiteral("673"))
            return;
        ++printDialogs;
        if (printDialogs == 1) {
            // F2 プレビュー in the dialog.
            QTest::keyClick(d, Qt::Key_F2);
            return;
        }
        // The queued F12 has reached the screen by now; the dialog still runs.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        openWhileDialogRan = !alive.isNull() && alive->isVisible() && d->isVisible();
    });
    frm->view()->setFocus();
    pressKeyIn(frm->view(), Qt::Key_F2);
    QPointer<CPreviewViewExORG> preview;
    for (int round = 0; round < 200 && !preview; ++round) {
        Settle();
        preview = frm->findChild<CPreviewViewExORG *>(QStringLiteral("SisanListPreview"));
    }
    ASSERT_FALSE(preview.isNull());
    ASSERT_EQ(printDialogs, 1);
    ASSERT_TRUE(clickPreviewClose(preview));
    // The preview took the focused control along: the key reaches the main
    // frame and goes to the active screen.
    QTest::keyClick(company->frame, Qt::Key_F12);
    for (int round = 0; round < 200 && printDialogs < 2; ++round)
        Settle();
    SettleAndDeleteClosed();
    SettleAndDeleteClosed();
    EXPECT_EQ(printDialogs, 2);
    EXPECT_TRUE(openWhileDialogRan);
    EXPECT_TRUE(alive.isNull());

    // The company then closes as ever: its lock file goes with it.
    const QString lock = CompanyDbFile() + QStringLiteral(".lock");
    ASSERT_TRUE(QFile::exists(lock));
    ScriptedMessageBoxes yes({IDYES});
    company->frame->CommandAction(kCmdFileClose)->trigger();
    SettleAndDeleteClosed();
    EXPECT_FALSE(QFile::exists(lock));
}

// A question box of the list's own, with no screen among its parents and
// no command of the screen running it (定率法判定シミュレーション from the
// list's context menu with figures of 再計算 not saved): the screen the
// user was in owns it; its close key and the window's close wait for it.
TEST_F(ModalClose, AssetListWaitsForItsConversionQuestion)
{
    CTVRSisanPropertyFrm *frm = qobject_cast<CTVRSisanPropertyFrm *>(company->open(kCmdAssetList));
    ASSERT_NE(frm, nullptr);
    frm->SendCommand(kCmdRecalcAll);
    Settle();
    ASSERT_TRUE(frm->Doc()->HasUnsavedFigures());
    QPointer<CTVRBaseFrm> alive(frm);
    const MessageBoxHandler quiet = SetMessageBoxHandler(&ShowMessageBoxDialog);
    QStringList asked;
    bool stayedWhileAsked = false;
    {
        DialogAnswerer answerer([&](QDialog *d) {
            asked << QString::fromLatin1(d->metaObject()->className());
            if (!qobject_cast<QMessageBox *>(d) || alive.isNull())
                return;
            QTest::keyClick(alive->view(), Qt::Key_F12);
            alive->close();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            stayedWhileAsked = !alive.isNull() && d->isVisible();
            d->reject(); // キャンセル: no conversion
        });
        QList<QAction *> actions;
        for (QWidget *w : frm->view()->findChildren<QWidget *>())
            for (QAction *a : w->actions())
                if (a->objectName() == QString::number(kWmSisanListConvert))
                    actions << a;
        ASSERT_EQ(actions.size(), 1);
        qobject_cast<QWidget *>(actions.first()->parent())->setFocus();
        actions.first()->trigger();
        for (int round = 0; round < 100 && asked.isEmpty(); ++round)
            Settle();
        SettleAndDeleteClosed();
        SettleAndDeleteClosed();
    }
    SetMessageBoxHandler(quiet);
    EXPECT_EQ(asked, QStringList{QStringLiteral("QMessageBox")});
    EXPECT_TRUE(stayedWhileAsked);
    EXPECT_TRUE(alive.isNull());
}

namespace {

// The screens the menu opens, from the program's own table of screen slots.
struct MenuScreenSlot {
    int command;
    CTVRDocTemplate *screen;
};
QList<MenuScreenSlot> menuScreens(CMainFrame *frame)
{
    QList<MenuScreenSlot> out;
    for (int slot = 0; slot < 64; ++slot) {
        CTVRDocTemplate *t = TestApp().docTemplate(slot);
        if (!t || !t->canCreate())
            continue;
        QAction *action = frame->CommandAction(t->commandId());
        if (action && action->isEnabled())
            out.append({t->commandId(), t});
    }
    return out;
}

// The key of the screen's close command in its current mode; 0 when its bar
// offers none (an edit mode).
Qt::Key closeKey(const CTVRBaseFrm *frm)
{
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        if (frm->GetFunctionKeyCommand(k) == kCmdScreenClose)
            return Qt::Key(k);
    return Qt::Key(0);
}

} // namespace

// Every screen of the menu, every function key of its bar: where the key
// runs a modal (a dialog, a message box), its close key and the window's
// close are given while it runs. The screen is still there while the modal
// runs and, once it has returned, closes (or stays where its own close
// rules ask first and the question was not answered yes).
TEST_F(ModalClose, EveryMenuScreenWaitsForItsModalsBeforeClosing)
{
    const QList<MenuScreenSlot> screens = menuScreens(company->frame);
    ASSERT_FALSE(screens.isEmpty());
    // Message boxes as the program shows them: modal windows of their own.
    const MessageBoxHandler quiet = SetMessageBoxHandler(&ShowMessageBoxDialog);
    QStringList seen;
    for (const MenuScreenSlot &s : screens) {
        QPointer<CTVRBaseFrm> open;
        for (int key = Qt::Key_F1; key <= Qt::Key_F11; ++key) {
            // Each key on the screen as it opens: a key that left it in
            // another mode or closed it gives the next key a new one.
            if (open && open->GetFunctionKeyMode() != 0) {
                ScriptedMessageBoxes discard({IDNO, IDNO, IDNO});
                open->close();
                SettleAndDeleteClosed();
            }
            if (!open)
                open = company->open(s.command);
            CTVRBaseFrm *frm = open;
            ASSERT_NE(frm, nullptr) << s.command;
            const int command = frm->GetFunctionKeyCommand(key);
            if (command == -1 || command == kCmdScreenClose)
                continue;
            SCOPED_TRACE(QStringLiteral("%1 F%2 (%3)").arg(frm->windowTitle()).arg(key - Qt::Key_F1 + 1).arg(command).toStdString());
            QPointer<CTVRBaseFrm> alive(frm);
            const QString title = frm->windowTitle();
            bool ownModal = false, stayedWhileRunning = true, askedAfter = false;
            DialogAnswerer answerer([&](QDialog *d) {
                if (alive.isNull() || !alive->IsInOwnModal()) {
                    // The screen's own question as it closes, not answered yes.
                    askedAfter = askedAfter || ownModal;
                    return;
                }
                ownModal = true;
                // What makes the modal the screen's own: a command of the
                // screen runs it, and/or the screen is among its parents.
                QStringList how;
                if (alive->IsRunningCommand())
                    how << QStringLiteral("command");
                for (QWidget *p = d->parentWidget(); p; p = p->parentWidget())
                    if (p == alive) {
                        how << QStringLiteral("parent");
                        break;
                    }
                seen << QStringLiteral("%1\tF%2 (%3)\t%4\t%5\t%6")
                            .arg(title)
                            .arg(key - Qt::Key_F1 + 1)
                            .arg(command)
                            .arg(d->windowTitle())
                            .arg(QString::fromLatin1(d->metaObject()->className()))
                            .arg(how.join(QLatin1Char('+')));
                // The screen's close key (queued behind the dialog, as a key
                // pressed in the screen is), the window's close and the main
                // frame's closing of every screen.
                if (const Qt::Key k = closeKey(alive))
                    QTest::keyClick(alive->view(), k);
                alive->close();
                company->frame->OnCommand(kCmdCloseAll);
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                stayedWhileRunning = stayedWhileRunning && !alive.isNull() && d->isVisible();
                if (qobject_cast<QMessageBox *>(d))
                    d->reject();
                else
                    d->done(QDialog::Rejected);
            });
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && frm->isAncestorOf(focus) ? focus : frm->view(), Qt::Key(key));
            for (int round = 0; round < 50 && (QApplication::activeModalWidget() || (alive && alive->IsCloseWaiting()));
                 ++round)
                Settle();
            SettleAndDeleteClosed();
            EXPECT_TRUE(stayedWhileRunning);
            if (ownModal && alive) {
                // Only a screen that asked first may stay.
                EXPECT_FALSE(alive->IsCloseWaiting());
                EXPECT_TRUE(askedAfter);
            }
        }
    }
    SetMessageBoxHandler(quiet);
    if (qEnvironmentVariableIsSet("TAVRO_MODAL_LIST")) {
        QFile out(qEnvironmentVariable("TAVRO_MODAL_LIST"));
        if (out.open(QIODevice::WriteOnly | QIODevice::Text))
            QTextStream(&out) << seen.join(QLatin1Char('\n')) << '\n';
    }
    EXPECT_FALSE(seen.isEmpty());
}
