// SPDX-License-Identifier: GPL-3.0-or-later
// The display-password prompt (dialog 659) in its four modes: 0 register,
// 1 change (current password), 2 change (new password), -1 enter. The
// field echoes "*" and is never pre-filled.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class CMyNumberPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMyNumberPasswordDialog(int mode, QWidget *parent = nullptr);
    ~CMyNumberPasswordDialog() override;
    // The entered text; the caller wipes it with Wipe() after use.
    QString password() const;
    void Wipe();
    int mode() const { return m_mode; }

private:
    // Mode 0 refuses an empty text; mode 2 takes it (deleting the
    // password) only after a confirmation.
    void OnOK();
    int m_mode;
    QLabel *m_message;
    QLabel *m_label;
    QLineEdit *m_edit;
};
