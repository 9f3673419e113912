// SPDX-License-Identifier: GPL-3.0-or-later
// A screen asked to close while a modal of its own runs (its close key
// queued behind the dialog, the window's close): the screen stays until the
// modal has returned and closes then; it is never freed inside the
// dialog's loop, with the dialog on the stack of the command that runs it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"
#include "printing/PreviewViewExORG.h"
#include "support/TestSupport.h"

namespace {

constexpr int kCmdAssetList = 35009;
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
}
