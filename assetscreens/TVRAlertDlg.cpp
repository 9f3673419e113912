// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/TVRAlertDlg.h"

#include <QLabel>
#include <QPushButton>

// The answer is kept only as the dialog's result; RunBaseSettingCommand recalculates on 1 alone.
CTVRAlertDlg::CTVRAlertDlg(QWidget *parent) : CMDialog(parent)
{
    setWindowTitle(QStringLiteral("Velnor"));
    SetTemplateSize(260, 96);
    Place(new QLabel(QStringLiteral("内容が変更されました。すでに登録してある資産の再計算を行いますか？")), 0, 10, 10,
          240, 12);
    Place(new QLabel(QStringLiteral("上書きされている箇所以外は、変更した内容に修正されます。")), 0, 10, 26, 240, 12);
    Place(new QLabel(QStringLiteral("（再計算を行った場合、償却方法や償却額が変更になる場合があります）")), 0, 10, 42,
          240, 12);
    auto *noRecalc = Place(new QPushButton(QStringLiteral("再計算を行わない")), kIdNoRecalc, 60, 68, 90, 18);
    auto *recalc = Place(new QPushButton(QStringLiteral("再計算を行う")), kIdRecalc, 160, 68, 90, 18);
    noRecalc->setDefault(true);
    noRecalc->setAutoDefault(true);
    // Otherwise focus would make this button the default, and Enter would start the recalculation.
    recalc->setAutoDefault(false);
    // 0 is also QDialog::Rejected, so Escape and this button give the caller the same answer.
    connect(noRecalc, &QPushButton::clicked, this, [this] { done(0); });
    connect(recalc, &QPushButton::clicked, this, [this] { done(1); });
}

CTVRAlertDlg::~CTVRAlertDlg() = default;
