// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/MDialog.h"

#include "framework/DialogUnits.h"

// Sets up a dialog's scaled font, fixed size and control positions from dialog units;
// SetTemplateSize must precede Place when the template is not 9 points.
CMDialog::CMDialog(QWidget *parent) : QDialog(parent)
{
    setFont(DialogFont());
}

CMDialog::~CMDialog() = default;

void CMDialog::SetTemplateSize(int cxDlu, int cyDlu, int templatePoints)
{
    // Kept so that placeWidget converts with the same font.
    m_templatePoints = templatePoints;
    setFont(DialogFont(templatePoints));
    setFixedSize(DluRect(0, 0, cxDlu, cyDlu, templatePoints).size());
}

void CMDialog::placeWidget(QWidget *w, int id, int x, int y, int cx, int cy)
{
    w->setParent(this);
    if (id != 0)
        w->setObjectName(QString::number(id));
    w->setGeometry(DluRect(x, y, cx, cy, m_templatePoints));
}
