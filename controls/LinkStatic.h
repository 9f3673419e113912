// SPDX-License-Identifier: GPL-3.0-or-later
// A static text that behaves like a link: underlined and in the hover
// colour while the mouse is over it; a click tells the owner through
// linkClicked with the control's id (its numeric object name).
#pragma once

#include <QColor>
#include <QLabel>

class CLinkStatic : public QLabel
{
    Q_OBJECT
public:
    explicit CLinkStatic(QWidget *parent = nullptr);

    bool IsHovering() const { return m_bHovering; }
    QColor m_crHover;
    QColor m_crNormal;
    QColor m_crBack;

signals:
    void linkClicked(int id);

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void SetHover(bool hover);

    bool m_bHovering = false;
};
