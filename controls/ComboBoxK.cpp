// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ComboBoxK.h"

#include <QAbstractItemView>
#include <QKeyEvent>

// Turns Enter on a closed list into a queued selEndOk and accepts the key so it goes no further;
// other cases go to QComboBox.
CComboBoxK::CComboBoxK(QWidget *parent) : QComboBox(parent) {}

void CComboBoxK::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !view()->isVisible()) {
        QMetaObject::invokeMethod(
            this, [this] { emit selEndOk(); }, Qt::QueuedConnection);
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}
