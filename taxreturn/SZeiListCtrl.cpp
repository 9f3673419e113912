// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiListCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "controls/ScaledFont.h"
#include "controls/ZNDHeaderCtrl.h"

namespace {
// One role serves two kinds of item: on a header item it holds the column's format, on a column 0
// cell the row's pointer.
constexpr int kDataRole = Qt::UserRole + 1;
} // namespace

CTVRSZeiListCtrl::CTVRSZeiListCtrl(QWidget *parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The font has to exist before the lines below it, since the row height is taken from its
    // metrics and the header gets the same font.
    CreateScaledFont(12, 400, QStringLiteral("ＭＳ Ｐゴシック"), 0, false, &m_font);
    setFont(m_font);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(m_font).height() + 4);

    m_header = new CZNDHeaderCtrl(this);
    m_header->SubclassHeader(this);
    ApplyHeaderSettings(m_header, HeaderScreen::AssetTaxList);
    m_header->m_headerFont = m_font;
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    m_header->setMinimumSectionSize(0);
    connect(this, &QTableWidget::itemSelectionChanged, this, &CTVRSZeiListCtrl::selectionMoved);
}

CTVRSZeiListCtrl::~CTVRSZeiListCtrl() = default;

// An index past the end appends: column 9 of a three-column list becomes 3, and that real index is
// returned. The format is only stored on the header item here. SetItemText reads it when it first
// creates a cell, so columns go in before the rows' texts.
int CTVRSZeiListCtrl::InsertColumn(int column, const QString &caption, int format, int width)
{
    column = std::clamp(column, 0, columnCount());
    insertColumn(column);
    auto *head = new QTableWidgetItem(caption);
    head->setData(kDataRole, format);
    setHorizontalHeaderItem(column, head);
    setColumnWidth(column, width);
    return column;
}

int CTVRSZeiListCtrl::InsertItem(int row, const QString &text)
{
    row = std::clamp(row, 0, rowCount());
    insertRow(row);
    SetItemText(row, 0, text);
    return row;
}

// Cells are made on first use and take their alignment from the column's format at that moment;
// later calls replace the text alone. A position outside the table is ignored.
void CTVRSZeiListCtrl::SetItemText(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem *cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        const QTableWidgetItem *head = horizontalHeaderItem(column);
        const bool right = head && head->data(kDataRole).toInt() == FormatRight;
        cell->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
        setItem(row, column, cell);
    }
    cell->setText(text);
}

QString CTVRSZeiListCtrl::GetItemText(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

// The pointer is stored as an integer and stays the caller's: deleting the row drops the value,
// not the object behind it. It needs a cell in column 0, so an empty one is made if the row has
// none.
void CTVRSZeiListCtrl::SetItemData(int row, void *data)
{
    if (row < 0 || row >= rowCount())
        return;
    if (!item(row, 0))
        SetItemText(row, 0, QString());
    item(row, 0)->setData(kDataRole, QVariant::fromValue(quintptr(data)));
}

// A row outside the list, a row without a column 0 cell and a cell that was given no data all
// yield null.
void *CTVRSZeiListCtrl::GetItemData(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    return cell ? reinterpret_cast<void *>(cell->data(kDataRole).value<quintptr>()) : nullptr;
}

bool CTVRSZeiListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    removeRow(row);
    return true;
}

int CTVRSZeiListCtrl::GetSelectedRow() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A row outside the list, such as -1, clears the selection and leaves the focus where it is.
void CTVRSZeiListCtrl::SelectRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    selectRow(row);
    setCurrentCell(row, 1);
    setFocus();
}

void CTVRSZeiListCtrl::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base class handles the click first, so the selection is settled before the owner is
    // asked to open a row.
    QTableWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && GetSelectedRow() >= 0)
        emit openRequested();
}
