// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down list that behaves like the program's edit fields in dialogs
// driven by the keyboard: Tab or Enter in the open list closes it, takes
// the highlighted item and reports the choice (selChange) before the key
// goes on to the dialog.
#pragma once

#include <QComboBox>

class CTVRComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CTVRComboBox(QWidget *parent = nullptr);
    bool IsDroppedDown() const;
    void showPopup() override;

signals:
    // The choice of the open list was taken with Tab or Enter.
    void selChange();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Called once before the list first opens (the list's view is made
    // then: a dialog with many lists opens faster without them).
    virtual void PreparePopup() {}

private:
    bool m_bPopupPrepared = false;
};
