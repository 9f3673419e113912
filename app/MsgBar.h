// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's second status bar, normally hidden: a yellow bar that
// announces that the open company file has already been carried into the
// next year. Pane 0 in black, pane 1 in dark red.
#pragma once

#include <QWidget>

class CMsgBar : public QWidget {
    Q_OBJECT
public:
    explicit CMsgBar(QWidget *parent = nullptr);
    void SetPaneText(int pane, const QString &text);
    QString PaneText(int pane) const { return pane == 0 ? m_text0 : m_text1; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString m_text0;
    QString m_text1;
};
