// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>

// The screens open in the frame, leaving out the start screen, which the
// program opens by itself with every company.
inline QList<QMdiSubWindow *> OpenScreens(const QMdiArea *area)
{
    QList<QMdiSubWindow *> screens;
    for (QMdiSubWindow *w : area->subWindowList())
        if (!w->inherits("CMainMenuFrm2"))
            screens << w;
    return screens;
}
