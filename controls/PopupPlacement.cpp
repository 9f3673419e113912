// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/PopupPlacement.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

// Caps the width at the available screen width, then corrects the right edge before the left; top
// and height stay as wanted, and without a screen so does everything.
QRect PopupOnScreen(const QWidget *owner, const QRect &wanted)
{
    const QScreen *screen = owner ? owner->screen() : nullptr;
    if (!screen)
        return wanted;
    const QRect room = screen->availableGeometry();
    QRect r = wanted;
    r.setWidth(std::min(r.width(), room.width()));
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.left() < room.left())
        r.moveLeft(room.left());
    return r;
}
