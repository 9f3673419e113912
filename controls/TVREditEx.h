// SPDX-License-Identifier: GPL-3.0-or-later
// The edit of the program's own dialogs: the formatted edit plus
// notifications to the owner for navigation keys, focus loss, text changes
// and key releases (emitted once the edit and the dialog have finished
// their own handling of the event, in the order the events happened), an
// optional display of user changes by background colour, and typed setters
// that never count as a user change.
#pragma once

#include <QColor>

#include "controls/EditEx.h"

class CTVREditEx : public CEditEx
{
    Q_OBJECT
public:
    explicit CTVREditEx(QWidget *parent = nullptr);
    CTVREditEx(QWidget *parent, unsigned nFormat, int nWidth, int nDecimals);

    // White when bShow is false; else the changed colour once the user
    // changed the text, the normal colour before. Does not store bShow.
    void ShowChangedColor(bool bShow);
    void SetNormalColor(const QColor &color);
    void DisableChangedColor();
    void SetText(const QString &value);
    void SetInt(int value);
    void SetTenths(int value);
    void SetDouble(double value);
    void Clear();
    double GetDouble() const;
    int GetInt() const;
    // The value in tenths, rounded: "12.3" gives 123, "7" gives 70.
    int GetTenths() const;

    bool m_bHighlightChanges = false;
    bool m_bUserChanged = false;
    bool m_bKeepTab = false;
    QColor m_crNormal;
    QColor m_crChanged;

signals:
    void editUp();
    void editDown();
    void editLeft();
    void editRight();
    void editEnter();
    void editTab();
    void editDelete();
    // After the focus has gone; newFocus may be null.
    void editKillFocus(QWidget *newFocus);
    void editChange();
    // Text was put in at once from outside (a paste, a drop, the middle
    // button), perhaps with the focus elsewhere: an owner that takes a value
    // as the edit is left takes it now.
    void editTextPutIn();
    void editKeyUp(int key);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void OnChange() override;
    void OnTextPutIn() override;
    bool HandleKeyDown(QKeyEvent *e) override;
};
