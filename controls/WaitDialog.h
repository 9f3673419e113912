// SPDX-License-Identifier: GPL-3.0-or-later
// The borderless rounded window with a message that long-running work
// (the aggregation of ledger figures, the balance check) shows while it
// runs. The caller creates it, sets the message (control 3434), shows it,
// does its work and closes it.
#pragma once

#include <memory>

#include <QDialog>

class QLabel;
class QProgressBar;

class CWaitDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CWaitDialog(QWidget *parent = nullptr);
    ~CWaitDialog() override;

    // Sets the text of control 3434 (the message), e.g. "集計中です".
    void SetDlgItemText(int id, const QString &text);
    QLabel *Message() const;
    QProgressBar *Progress() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
