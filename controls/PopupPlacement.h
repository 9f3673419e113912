// SPDX-License-Identifier: GPL-3.0-or-later
// Where a drop-down list goes: as wide as its longest row asks, but never
// wider than the screen it opens on, and moved left where it would run
// past the screen's right edge.
#pragma once

#include <QRect>

class QWidget;

// The wanted rectangle (screen coordinates) of a pop-up of owner, kept on
// owner's screen across.
QRect PopupOnScreen(const QWidget *owner, const QRect &wanted);
