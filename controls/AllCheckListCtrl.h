// SPDX-License-Identifier: GPL-3.0-or-later
// The rights list of the rights set-up: column 0 a command's menu path,
// column 1 a check cell ("1" checked = allowed, "0" unchecked, "-1" no
// box, "-2" inactive box). Row 0 is the all row. It zooms like every
// selectable list and keeps its zoom per screen.
#pragma once

#include "controls/SelListCtrl.h"

class CAllCheckListCtrl : public CSelListCtrl {
    Q_OBJECT
public:
    explicit CAllCheckListCtrl(QWidget *parent = nullptr);

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    int rowCount() const { return GetItemCount(); }
    int appendRow(const QString &text, int commandId, int value);
    int value(int row, int column = 1) const;
    void setValue(int row, int value, int column = 1);
    int commandId(int row) const;
    // Row 0 shows "1" when no row from 1 on is unchecked.
    void UpdateAllRow();
    // A click on a check cell, as the mouse gives it.
    void ClickCell(int row, int column);

    void DrawItem(QPainter *p, int row, const QRect &rcRow) override;
    void EraseBackground(QPainter *p) override;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void OnZoomChanged() override;

private:
    bool m_editable = true;
    // Fits the two columns to the list's width at the current zoom.
    void fitColumns();
};
