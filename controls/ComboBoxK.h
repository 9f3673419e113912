// SPDX-License-Identifier: GPL-3.0-or-later
// A combo box on which Enter with the list closed reports the choice
// (selEndOk) instead of pressing the dialog's default button.
#pragma once

#include <QComboBox>

class CComboBoxK : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBoxK(QWidget *parent = nullptr);

signals:
    void selEndOk();

protected:
    void keyPressEvent(QKeyEvent *e) override;
};
