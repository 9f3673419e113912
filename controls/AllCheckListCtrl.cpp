// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AllCheckListCtrl.h"

#include <QHeaderView>

CAllCheckListCtrl::CAllCheckListCtrl(QWidget *parent) : QTableWidget(0, 2, parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalHeaderLabels({QString(), QStringLiteral("使用")});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    setColumnWidth(1, 40);
    connect(this, &QTableWidget::cellClicked, this, &CAllCheckListCtrl::ClickCell);
}

int CAllCheckListCtrl::appendRow(const QString &text, int commandId, int v)
{
    const int row = rowCount();
    insertRow(row);
    auto *name = new QTableWidgetItem(text);
    name->setData(Qt::UserRole, commandId);
    setItem(row, 0, name);
    setItem(row, 1, new QTableWidgetItem);
    setValue(row, v);
    return row;
}

int CAllCheckListCtrl::value(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->data(Qt::UserRole).toInt() : -1;
}

void CAllCheckListCtrl::setValue(int row, int v, int column)
{
    QTableWidgetItem *it = item(row, column);
    if (!it)
        return;
    it->setData(Qt::UserRole, v);
    if (v == -1) {
        it->setFlags(Qt::ItemIsEnabled);
        it->setData(Qt::CheckStateRole, QVariant());
    } else {
        it->setFlags(v == -2 ? Qt::NoItemFlags : Qt::ItemIsEnabled);
        it->setCheckState(v > 0 ? Qt::Checked : Qt::Unchecked);
    }
}

int CAllCheckListCtrl::commandId(int row) const
{
    const QTableWidgetItem *it = item(row, 0);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

void CAllCheckListCtrl::UpdateAllRow()
{
    if (rowCount() == 0)
        return;
    bool allChecked = true;
    for (int r = 1; r < rowCount(); ++r)
        allChecked = allChecked && value(r) != 0;
    setValue(0, allChecked ? 1 : 0);
}

void CAllCheckListCtrl::ClickCell(int row, int column)
{
    if (!m_editable || column < 1)
        return;
    const int v = value(row, column);
    if (v < 0)
        return;
    const int nv = v != 0 ? 0 : 1;
    if (row == 0) {
        for (int r = 0; r < rowCount(); ++r)
            if (value(r, column) >= 0)
                setValue(r, nv, column);
    } else {
        setValue(row, nv, column);
        UpdateAllRow();
    }
}
