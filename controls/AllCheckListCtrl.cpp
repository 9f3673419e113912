// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AllCheckListCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/UiScale.h"

// Draws and runs a list whose check states live as number text in the cells themselves. A left
// click goes from mousePressEvent to ClickCell, which writes the new number with setValue and then
// brings row 0 into line through UpdateAllRow; DrawItem reads the same text back with value() to
// paint the box. appendRow leaves row 0 alone, so code that fills the list calls UpdateAllRow
// afterwards. Showing, resizing and zooming all end in fitColumns.
CAllCheckListCtrl::CAllCheckListCtrl(QWidget *parent) : CSelListCtrl(parent)
{
    InsertColumn(0, QString(), LVCFMT_LEFT, 200);
    InsertColumn(1, QStringLiteral("使用"), LVCFMT_LEFT, ScaleX(40));
    m_nBaseRowHeight = ScaleY(18);
    UpdateRowHeight();
}

void CAllCheckListCtrl::showEvent(QShowEvent *e)
{
    CSelListCtrl::showEvent(e);
    fitColumns();
}

void CAllCheckListCtrl::resizeEvent(QResizeEvent *e)
{
    CSelListCtrl::resizeEvent(e);
    fitColumns();
}

void CAllCheckListCtrl::OnZoomChanged()
{
    fitColumns();
}

void CAllCheckListCtrl::fitColumns()
{
    // Design widths: the check column 40, the name column the rest of the
    // visible width, less the zoom button's room at the header's right end
    // so the check column's caption is not covered; both at the list's
    // zoom. The list's final width is known only once its dialog is laid
    // out, so this follows every resize.
    const int check = ScaleX(40);
    const int room = ZoomButtonRect().isEmpty() ? 0 : 17;
    // The zoom is in tenths, 10 being full size. A 400 pixel viewport with a 40 pixel check column
    // and the zoom button gives 400 - 17 - 40 = 343; at zoom 15 the columns become 514 and 60. The
    // floor of 40 keeps some name visible in a very narrow list.
    const int name = std::max(40, viewport()->width() - room - check);
    setColumnWidth(0, name * m_nZoom / 10);
    setColumnWidth(1, check * m_nZoom / 10);
    UpdateRowHeight();
}

int CAllCheckListCtrl::appendRow(const QString &text, int commandId, int v)
{
    const int row = InsertItem(GetItemCount(), text);
    SetItemData(row, quintptr(commandId));
    setValue(row, v);
    return row;
}

// Text that is not a number and a row out of range both give -1, so such a cell behaves like one
// without a box.
int CAllCheckListCtrl::value(int row, int column) const
{
    if (row < 0 || row >= GetItemCount())
        return -1;
    bool ok = false;
    const int v = GetItemText(row, column).toInt(&ok);
    return ok ? v : -1;
}

void CAllCheckListCtrl::setValue(int row, int v, int column)
{
    SetItemText(row, column, QString::number(v));
}

int CAllCheckListCtrl::commandId(int row) const { return int(GetItemData(row)); }

void CAllCheckListCtrl::UpdateAllRow()
{
    if (GetItemCount() == 0)
        return;
    bool allChecked = true;
    // Starts at 1 because row 0 holds the result. Any value but 0 passes, so rows with -1 or -2 do
    // not keep the all row from being checked.
    for (int r = 1; r < GetItemCount(); ++r)
        allChecked = allChecked && value(r) != 0;
    setValue(0, allChecked ? 1 : 0);
}

void CAllCheckListCtrl::ClickCell(int row, int column)
{
    // Column 0 is the name, and a negative column means the click hit no column.
    if (!m_editable || column < 1)
        return;
    const int v = value(row, column);
    if (v < 0)
        return;
    const int nv = v != 0 ? 0 : 1;
    // The all row hands its own new state to each check column of every row, itself included.
    // Cells below 0 keep their value: 1, 0, -2 becomes 0, 0, -2 when row 0 was on.
    if (row == 0) {
        for (int r = 0; r < GetItemCount(); ++r)
            for (int c = 1; c < GetColumnCount(); ++c)
                if (value(r, c) >= 0)
                    setValue(r, nv, c);
    } else {
        setValue(row, nv, column);
        UpdateAllRow();
    }
}

void CAllCheckListCtrl::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const QPoint pos = e->position().toPoint();
        const int row = rowAt(pos.y());
        if (row >= 0)
            ClickCell(row, columnAt(pos.x()));
    }
    CSelListCtrl::mousePressEvent(e);
}

void CAllCheckListCtrl::EraseBackground(QPainter *)
{
    // Nothing: the rows cover the list and the rest keeps the window colour.
}

void CAllCheckListCtrl::DrawItem(QPainter *p, int row, const QRect &rcRow)
{
    p->save();
    p->setFont(ZoomedFont());
    for (int c = 0; c < GetColumnCount(); ++c) {
        const QRect cell(columnViewportPosition(c), rcRow.top(), columnWidth(c), rcRow.height());
        if (cell.width() <= 0)
            continue;
        QStyleOptionButton face;
        face.initFrom(this);
        face.rect = cell;
        face.state = QStyle::State_Enabled | QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &face, p, this);
        if (c == 0) {
            p->setPen(palette().color(QPalette::ButtonText));
            p->drawText(cell.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        GetItemText(row, 0));
            continue;
        }
        const int v = value(row, c);
        // The button face is already painted, so a cell without a box still looks like its
        // neighbours.
        if (v == -1)
            continue;
        // 13 pixels at zoom 10 and 19 at zoom 15, held to the row height less 4 but not below 6.
        const int box = std::min(13 * m_nZoom / 10, std::max(6, cell.height() - 4));
        QStyleOptionButton check;
        check.initFrom(this);
        check.rect = QRect(cell.left() + (cell.width() - box) / 2, cell.top() + 2, box, box);
        check.state = (v == -2 ? QStyle::State_None : QStyle::State_Enabled) |
                      (v != 0 && v != -2 ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, p, this);
    }
    p->restore();
}
