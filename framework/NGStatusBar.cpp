// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/NGStatusBar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "framework/StringTable.h"

// Keeps a row of text labels as the panes of a status bar. SetIndicators builds them from string
// ids, and the text calls then address them by position, ignoring a position that does not exist.
CNGStatusBar::CNGStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

bool CNGStatusBar::SetIndicators(const int *ids, int count)
{
    // Deleting the labels also takes them out of the bar, so the indicators can be set again.
    qDeleteAll(m_panes);
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        auto *label = new QLabel(LoadString(ids[i]), this);
        label->setObjectName(QString::number(ids[i]));
        if (i == 0) {
            // The first pane stretches over the space the permanent panes leave.
            addWidget(label, 1);
        } else {
            // An indicator without text takes a quarter of the screen width.
            const QScreen *screen = QGuiApplication::primaryScreen();
            // 200 pixels stand in when there is no screen to measure.
            label->setMinimumWidth(screen ? screen->geometry().width() / 4 : 200);
            label->setFrameShape(QFrame::StyledPanel);
            addPermanentWidget(label);
        }
        m_panes.append(label);
    }
    return true;
}

void CNGStatusBar::SetPaneText(int pane, const QString &text)
{
    if (pane >= 0 && pane < m_panes.size())
        m_panes[pane]->setText(text);
}

QString CNGStatusBar::PaneText(int pane) const
{
    return pane >= 0 && pane < m_panes.size() ? m_panes[pane]->text() : QString();
}
