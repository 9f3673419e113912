// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVRComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

// Takes over Tab and Enter in the open list of a combo box through an event filter on the list's
// view, installed by the first showPopup.
CTVRComboBox::CTVRComboBox(QWidget *parent) : QComboBox(parent) {}

bool CTVRComboBox::IsDroppedDown() const
{
    // The flag is tested first because view() would create the list's view.
    return m_bPopupPrepared && view()->isVisible();
}

void CTVRComboBox::showPopup()
{
    if (!m_bPopupPrepared) {
        m_bPopupPrepared = true;
        view()->installEventFilter(this);
        PreparePopup();
    }
    QComboBox::showPopup();
}

bool CTVRComboBox::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == view() && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int key = k->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int row = view()->currentIndex().row();
            // With no highlighted row the index is -1 and the selection stays; selChange is
            // emitted all the same.
            if (row >= 0)
                setCurrentIndex(row);
            hidePopup();
            emit selChange();
            // The key goes on as if the list had been closed.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // Shift+Tab can arrive as Backtab or as Tab with Shift; both move back.
                focusNextPrevChild(key == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            } else {
                QKeyEvent again(QEvent::KeyPress, key, k->modifiers());
                QApplication::sendEvent(this, &again);
            }
            return true;
        }
    }
    return QComboBox::eventFilter(watched, e);
}
