// SPDX-License-Identifier: GPL-3.0-or-later
// A tab control with coloured tabs, a hover colour, two tab shapes
// (trapezoid, or upright left and slanted right for wide tabs) and a page
// area framed in the selected tab's colour. Pages are separate widgets the
// owner shows below the tab row (PageRect).
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class CMTabCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CMTabCtrl(QWidget *parent = nullptr);

    // Inserts a tab; wide tabs get the text as "  %s   ".
    int InsertTab(int index, const QString &text);
    // bNormal: the normal tabs' colour (and the hover colour from it); else
    // the selected tab's and the page's colour.
    void SetTabColor(const QColor &color, bool bNormal);
    int GetCurSel() const { return m_nCurSel; }
    void SetCurSel(int index);
    int GetItemCount() const { return int(m_tabs.size()); }
    QString TabText(int index) const { return m_tabs.value(index); }
    QRect GetItemRect(int index) const;
    QRect PageRect() const;
    int HitTest(const QPoint &pos) const;
    QColor HoverColor() const { return m_crHover; }
    QColor TabColor(bool selected) const { return m_crTab[selected ? 1 : 0]; }
    QSize sizeHint() const override;

    bool m_bWideTabs = false;
    bool m_bTrackHover = true;
    QColor m_crText[2];
    QColor m_crBack;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void DrawTab(QPainter &p, int index, bool selected);
    int RowHeight() const;

    QStringList m_tabs;
    QColor m_crTab[2];
    QColor m_crHover;
    int m_nCurSel = -1;
    int m_nHoverItem = -1;
};
