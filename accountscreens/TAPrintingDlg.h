// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog of the account list's print job (印刷中): it prints
// one page on every tick of a 50 ms timer, so that it stays responsive and
// キャンセル (or Esc) ends the job between two pages. Enter does nothing.
#pragma once

#include <functional>

#include "framework/MDialog.h"

class QLabel;
class QTimer;

class CTAPrintingDlg : public CMDialog {
    Q_OBJECT
public:
    explicit CTAPrintingDlg(QWidget *parent = nullptr);
    ~CTAPrintingDlg() override;

    // Caption, ドキュメント, プリンタ and ポート.
    void SetTexts(const QString &caption, const QString &document, const QString &printer, const QString &port);
    // Called on each tick; true when the job is finished.
    void SetPageCallback(std::function<bool()> callback) { m_callback = std::move(callback); }
    void SetPageText(const QString &text);

    // One tick: the next page, and the end of the dialog after the last.
    void OnTimer();
    QTimer *timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;

private:
    std::function<bool()> m_callback;
    QTimer *m_timer;
    QLabel *m_page;
};
