// SPDX-License-Identifier: GPL-3.0-or-later
// The choice field of the asset record dialog: a drop-down list painted in
// the changed colour while the user's change is shown, selecting an item by
// its first letter, and reporting Delete like the program's edits.
#pragma once

#include "controls/TVRComboBox.h"

class CColorCB : public CTVRComboBox
{
    Q_OBJECT
public:
    explicit CColorCB(QWidget *parent = nullptr);

    // Colour index 1 paints the face and rows in the changed colour.
    void SetCurrentColor(int index);
    int CurrentColor() const { return m_nColor; }
    QColor FaceColor() const;

    bool m_bChanged = false;

signals:
    void editDelete();
    // An item was chosen by its first letter.
    void selEndOk();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void PreparePopup() override;

private:
    int m_nColor = 0;
};
