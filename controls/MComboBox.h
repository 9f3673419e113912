// SPDX-License-Identifier: GPL-3.0-or-later
// A drop-down list combo in the program's flat look: gradient face,
// chamfered grey frame, a small arrow and the text in the accent colour,
// an optional image before the text. The wheel never changes the choice of
// a closed list. Editable combos paint as standard combos.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QMap>

class CMComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CMComboBox(QWidget *parent = nullptr);

    // Face colours while the mouse is over the control are brightened.
    QColor FaceTop() const;
    QColor FaceBottom() const;
    bool IsHot() const { return m_bHot; }
    // The image shown before the text of an item.
    void SetItemImage(int item, const QIcon &icon) { m_mapItemImage[item] = icon; }

    QColor m_crFaceTop;
    QColor m_crFaceBottom;
    QColor m_crAccent;
    QColor m_crFrame;

protected:
    void paintEvent(QPaintEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    QMap<int, QIcon> m_mapItemImage;
    bool m_bHot = false;
};
