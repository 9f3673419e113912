// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/MFormView.h"

#include "framework/DialogUnits.h"

// Gives a view the scaled dialog font and places its controls in dialog units, always for the
// 9-point template.
CMFormView::CMFormView(QWidget *parent) : CTVRBaseView(parent)
{
    setFont(DialogFont());
}

void CMFormView::PlaceControl(QWidget *w, int id, int x, int y, int cx, int cy)
{
    w->setParent(this);
    if (id != 0)
        w->setObjectName(QString::number(id));
    w->setGeometry(DluRect(x, y, cx, cy));
}
