// SPDX-License-Identifier: GPL-3.0-or-later
// The personal-number settings (dialog 9503, "マイナンバー設定"): shows and
// registers the company's own number (a sole proprietor's individual
// number or a corporation's corporate number) and registers, changes or
// deletes the display password. It works on the session's store directly:
// 登録 saves at once, closing saves nothing. A sole proprietor's number is
// put into the field only while it may be shown; otherwise the field holds
// one "*" per digit and is disabled.
#pragma once

#include "framework/MDialog.h"

class CEditEx;
class QLabel;
class QPushButton;

class CMyNumberSettingDlg : public CMDialog {
    Q_OBJECT
public:
    explicit CMyNumberSettingDlg(QWidget *parent = nullptr);
    ~CMyNumberSettingDlg() override;

    // The stored number into the field, masked and enabled as the display
    // rule says; clears the modified flag.
    void Refresh();
    void UpdateButtons();
    // The field's value against the stored number (when the field is in use).
    void OnNumberKillFocus();
    void OnRegister();
    void OnCancelWork();
    void OnPasswordButton();
    bool modified() const { return m_modified; }

signals:
    // A command for the main frame (35079 after a password is registered).
    void commandToFrame(int id);

protected:
    // F1 is swallowed; F11 and F12 press 中止 / 登録 / 閉じる when shown.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool soleProprietor() const;
    // Shows the number as the display rule allows; enabled as the rule says.
    void showNumber();

    CEditEx *m_number = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_f11 = nullptr;
    QPushButton *m_password = nullptr;
    QPushButton *m_cancelWork = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_register = nullptr;
    bool m_modified = false;
};
