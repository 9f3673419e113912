// SPDX-License-Identifier: GPL-3.0-or-later
// A form view: a screen view laid out in dialog units like a dialog, its
// font following the UI scale and DPI.
#pragma once

#include "framework/TVRBaseView.h"

class CMFormView : public CTVRBaseView {
    Q_OBJECT
public:
    explicit CMFormView(QWidget *parent = nullptr);
    // Places a control at a dialog-unit rectangle and names it by its id.
    void PlaceControl(QWidget *w, int id, int x, int y, int cx, int cy);
};
