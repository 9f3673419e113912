// SPDX-License-Identifier: GPL-3.0-or-later
// The asset dialog (507) and its sale dialog (506) as the user works them:
// shared by the tests of the asset dialog and of the asset list.
#pragma once

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"
#include "controls/DateCtrl.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"

// True when dlg is the dialog of that object name; it is then made the
// active window, as the user's click on it makes it, so that the keys
// pressed into it reach it.
inline bool ActivateDialogNamed(QDialog *dlg, const QString &name)
{
    if (dlg->objectName() != name)
        return false;
    dlg->activateWindow();
    (void)QTest::qWaitForWindowActive(dlg);
    return true;
}

// An edit's text typed over: focused, selected, cleared and typed.
inline void TypeOver(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// A cell of the asset dialog typed into as a user does, then left (the
// focus moved between the code and the name, 21010 and 21020): what is
// there selected and cleared, ASCII typed key by key, Japanese as the input
// method commits it, whole. settle runs what the typing queued.
template <typename Settle> void TypeIntoAssetCell(QDialog *dlg, int id, const QString &value, Settle settle)
{
    auto *edit = dlg->findChild<QLineEdit *>(QString::number(id));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    settle();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    const bool ascii = std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        QTest::keyClicks(edit, value);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(value);
        QApplication::sendEvent(edit, &commit);
    }
    dlg->findChild<QLineEdit *>(QString::number(id == 21020 ? 21010 : 21020))->setFocus();
    settle();
}

// A key as the user presses it in the asset dialog: on its focused field,
// or on 資産名 (21020) when the focus is outside the dialog.
template <typename Settle> void PressInAssetDialog(QDialog *dlg, Qt::Key key, Settle settle)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != dlg)
        target = dlg->findChild<QLineEdit *>(QStringLiteral("21020"));
    QTest::keyPress(target, key);
    QTest::keyRelease(target, key);
    settle();
}

// 勘定科目 (21030) by its code typed and Enter.
template <typename Settle> void ChooseAccountInAssetDialog(QDialog *dlg, const QString &code, Settle settle)
{
    auto *account = dlg->findChild<CTVRCCB2 *>(QStringLiteral("21030"));
    ASSERT_NE(account, nullptr);
    account->CodeEdit()->setFocus();
    settle();
    QTest::keyClicks(account->CodeEdit(), code);
    QTest::keyClick(account->CodeEdit(), Qt::Key_Return);
    settle();
}

// 一部 of the asset, 除却, the quantity typed, the date and OK.
inline void RemovePartInSaleDialog(QDialog *dlg, int quantity, int date)
{
    using D = CTVRSisanProperty_JobaikyakuDlg;
    auto *sale = static_cast<D *>(dlg);
    sale->Control<QRadioButton>(D::kIdIchibu)->click();
    sale->Control<QComboBox>(D::kIdReason)->setCurrentIndex(0); // 除却
    TypeOver(sale->Control<CTVREditEx>(D::kIdQuantity), QString::number(quantity));
    sale->DateCtrl()->SetDate(date);
    sale->Control<QPushButton>(D::kIdOk)->click();
}

// In the sale dialog: 一部 with that many units (全部 for 0), 売却, the
// date, the amount of 100,000, する or しない, OK.
inline void SellInSaleDialog(QDialog *dlg, int units, bool depreciate, int date)
{
    using D = CTVRSisanProperty_JobaikyakuDlg;
    auto *sale = static_cast<D *>(dlg);
    sale->Control<QRadioButton>(units > 0 ? D::kIdIchibu : D::kIdZenbu)->click();
    auto *reason = sale->Control<QComboBox>(D::kIdReason);
    reason->setCurrentIndex(reason->findText(QStringLiteral("売却")));
    ASSERT_GE(reason->currentIndex(), 0);
    if (units > 0)
        TypeOver(sale->Control<CTVREditEx>(D::kIdQuantity), QString::number(units));
    sale->DateCtrl()->SetDate(date);
    TypeOver(sale->Control<CTVREditEx>(D::kIdAmount), QStringLiteral("100000"));
    sale->Control<QRadioButton>(depreciate ? D::kIdSuru : D::kIdShinai)->click();
    sale->Control<QPushButton>(D::kIdOk)->click();
}
