// SPDX-License-Identifier: GPL-3.0-or-later
// The user dialog: edit or add a user, register the administrator, or log
// in at company open. The password is never shown pre-filled; typing a
// new one replaces the stored one.
#pragma once

#include "framework/MDialog.h"

class QCheckBox;
class QLineEdit;

class CFilePasswordUserDialog : public CMDialog {
    Q_OBJECT
public:
    enum Mode { ModeEdit = 0, ModeAdd = 1, ModeAdmin = 2, ModeLogin = 3 };

    explicit CFilePasswordUserDialog(Mode mode, QWidget *parent = nullptr);

    void setUserName(const QString &name);
    QString userName() const;
    QString password() const;
    Mode mode() const { return m_mode; }

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    Mode m_mode;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_show = nullptr;
};
