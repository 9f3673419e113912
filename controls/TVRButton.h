// SPDX-License-Identifier: GPL-3.0-or-later
// A check box that paints itself on the program's screen background: a
// 13 × 13 picture (enabled or disabled, checked or not) and the caption,
// grey while disabled.
#pragma once

#include <QCheckBox>
#include <QImage>

class CTVRButton : public QCheckBox
{
    Q_OBJECT
public:
    explicit CTVRButton(QWidget *parent = nullptr);

    // 0 enabled unchecked, 1 enabled checked, 2 disabled unchecked,
    // 3 disabled checked (any check state but unchecked counts as checked).
    int PictureIndex() const;
    static QImage CheckGlyph(int index);

    quint32 m_clrBack;

protected:
    void paintEvent(QPaintEvent *e) override;
};
