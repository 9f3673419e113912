// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog base: controls are placed in dialog units of a 9-point
// template font that grows with the UI scale and the screen DPI; every
// control is named by its numeric id so that code and tests find it.
#pragma once

#include <QDialog>

class CMDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMDialog(QWidget *parent = nullptr);
    ~CMDialog() override;

    // Sets the client size from dialog units and the scaled font.
    void SetTemplateSize(int cxDlu, int cyDlu, int templatePoints = 9);
    // Places a control (created by the caller) at a dialog-unit rectangle
    // and names it by its id (0: unnamed static).
    template <class W>
    W *Place(W *w, int id, int x, int y, int cx, int cy)
    {
        placeWidget(w, id, x, y, cx, cy);
        return w;
    }
    // The control with the given id; null when there is none.
    template <class W = QWidget>
    W *Control(int id) const
    {
        return findChild<W *>(QString::number(id));
    }

private:
    void placeWidget(QWidget *w, int id, int x, int y, int cx, int cy);
    int m_templatePoints = 9;
};
