// SPDX-License-Identifier: GPL-3.0-or-later
// The memo dialog (614 "メモ"): a plain-text editor over the whole memo,
// OK / キャンセル and "ﾌｧｲﾙとして保存", which writes the editor's text to
// a CP932 text file without storing the memo.
#pragma once

#include <functional>

#include "framework/MDialog.h"

class QPlainTextEdit;
class QPushButton;

class CMainMenuMemoDlg : public CMDialog {
    Q_OBJECT
public:
    explicit CMainMenuMemoDlg(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    // The save-file question; tests replace it. Returns the chosen path
    // (empty: cancelled) for a default file name.
    static void SetFileChooser(std::function<QString(QWidget *, const QString &)> chooser);
    // "Memo%04d-%02d-%02d %02d%02d%02d.txt" of a local time.
    static QString DefaultFileName(const QDateTime &t);

protected:
    void accept() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void saveAsFile();
    void placeSaveButton();

    QString m_text;
    QPlainTextEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QSize m_initialSize;
    QRect m_editRect, m_okRect, m_cancelRect;
};
