// SPDX-License-Identifier: GPL-3.0-or-later
// The display-password prompt (dialog 659) in its four modes: 0 register,
// 1 change (current password), 2 change (new password), -1 enter. The
// field echoes "*" and is never pre-filled.
#pragma once

#include <QDialog>

class CMyNumberData;
class QLabel;
class QLineEdit;

class CMyNumberPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMyNumberPasswordDialog(int mode, QWidget *parent = nullptr);
    ~CMyNumberPasswordDialog() override;
    // Runs the prompt in a mode: false on Cancel, else the entered text
    // (which the caller wipes after use).
    static bool Ask(int mode, QWidget *parent, QString *entered);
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

// A personal-number message under the program's caption.
void MyNumberMessage(const QString &text, unsigned icon);
// Makes the text the store's display password, saves it and wipes the
// text. On failure the store keeps its password and the reason is shown;
// a log entry that could not be written is said so.
bool SaveDisplayPassword(CMyNumberData &store, QString *password);
// Asks for the display password in a mode (-1 enter, 1 change); false on
// Cancel, and after "パスワードが違います" when the text differs.
bool CheckDisplayPassword(int mode, QWidget *parent, const CMyNumberData &store);
// Asks for a new display password (mode 0), saves it and says
// "パスワードを登録しました"; false on Cancel or a failed save.
bool RegisterDisplayPassword(QWidget *parent, CMyNumberData &store);
