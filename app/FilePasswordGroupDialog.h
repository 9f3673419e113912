// SPDX-License-Identifier: GPL-3.0-or-later
// The group name dialog of the rights set-up (add or edit a group).
#pragma once

#include "framework/MDialog.h"

class QLineEdit;

class CFilePasswordGroupDialog : public CMDialog {
    Q_OBJECT
public:
    // mode 1 add, 0 edit
    explicit CFilePasswordGroupDialog(int mode, QWidget *parent = nullptr);
    void setGroupName(const QString &name);
    QString groupName() const;
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QLineEdit *m_name = nullptr;
};
