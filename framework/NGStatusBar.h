// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar of every screen frame: two panes (" コメント " for the
// frame's messages and an empty indicator pane), no size grip.
#pragma once

#include <QStatusBar>

class QLabel;

class CNGStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CNGStatusBar(QWidget *parent = nullptr);
    // Sets the indicators; pane 0 carries the frame's message texts.
    bool SetIndicators(const int *ids, int count);
    void SetPaneText(int pane, const QString &text);
    QString PaneText(int pane) const;
    int PaneCount() const { return int(m_panes.size()); }

private:
    QList<QLabel *> m_panes;
};
