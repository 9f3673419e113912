// SPDX-License-Identifier: GPL-3.0-or-later
// The option dialog of the new-company dialog (dialog 3003 "オプション"):
// the font face of printed reports, kept as the profile value Settings of
// section DATA.
#pragma once

#include "framework/MDialog.h"

class QRadioButton;

class COptDialog : public CMDialog
{
    Q_OBJECT
public:
    explicit COptDialog(QWidget *parent = nullptr);
    ~COptDialog() override;

    // The face the dialog shows ("ＭＳ ゴシック" or "ＭＳ 明朝").
    QString SelectedFace() const;

private:
    void onOK();

    QRadioButton *m_gothic = nullptr;
    QRadioButton *m_mincho = nullptr;
};
