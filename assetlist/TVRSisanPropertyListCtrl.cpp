// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetlist/TVRSisanPropertyListCtrl.h"

#include <algorithm>

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "assetlist/SisanListColumns.h"
#include "controls/ZNDHeaderCtrl.h"

namespace {

// Keeps the rows of the asset list and paints, sorts and selects them. The model holds ready-made
// texts beside a bare pointer to the asset; the delegate paints from that Row, and a header click
// sorts by the same texts. Columns have to be set before rows are appended, because texts,
// alignment and sort kinds are matched to columns by position. A row whose asset is freed must
// lose its pointer first, since painting reads the asset for its warning colour.
const QColor kSelectedBack(86, 178, 215);
const QColor kRowFrame(147, 149, 149);
const QColor kWarning(255, 0, 0);

// Paints every cell of a row the way the list draws its rows.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(CTVRSisanPropertyListCtrl *list) : QStyledItemDelegate(list), m_list(list) {}

    // Reads the Row itself and not only data(), because the red text depends on the asset. A row
    // whose pointer was taken away is still painted, in the ordinary colours.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const CSisanListModel *model = m_list->listModel();
        const CSisanListModel::Row &row = model->row(index.row());
        const bool selected = option.state & QStyle::State_Selected;
        const bool warning = row.asset && IsWarningAsset(*row.asset);
        const QRect rc = option.rect;
        p->save();
        p->fillRect(rc, selected ? kSelectedBack : (index.row() % 2 ? m_list->m_clrOddRow : m_list->m_clrEvenRow));
        if (!selected) {
            p->setPen(kRowFrame);
            p->drawLine(rc.topLeft(), rc.topRight());
            p->drawLine(rc.bottomLeft(), rc.bottomRight());
        }
        const QString text = row.texts.value(index.column());
        if (!text.isEmpty()) {
            // The first column keeps 4 pixels at each side, the others 6.
            const int pad = index.column() == 0 ? 4 : 6;
            const QRect cell = rc.adjusted(pad, 0, -pad, 0);
            p->setFont(m_list->m_fontText);
            const QFontMetrics fm(m_list->m_fontText);
            // A cell 60 pixels wide outside the first column leaves 60 - 12 = 48 for the text;
            // anything wider is cut with "...". The lower bound of 0 covers columns dragged
            // narrower than their padding.
            const QString shown = fm.horizontalAdvance(text) <= cell.width()
                                      ? text
                                      : fm.elidedText(text, Qt::ElideRight, std::max(0, rc.width() - 2 * pad));
            // The first column starts at the left even where the model calls it right-aligned.
            int align = Qt::AlignVCenter | Qt::TextSingleLine;
            // A cut text starts at the left edge whatever the column's side.
            align |= shown == text && index.column() != 0 && model->rightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft;
            // The warning colour is tested first, so a failing asset stays red while its row is
            // selected.
            p->setPen(warning ? kWarning : selected ? Qt::white : Qt::black);
            p->drawText(cell, align, shown);
        }
        if ((option.state & QStyle::State_HasFocus) && selected) {
            p->setPen(QPen(Qt::white, 1, Qt::DotLine));
            p->drawLine(rc.topLeft(), rc.topRight());
            p->drawLine(rc.bottomLeft(), rc.bottomRight());
        }
        p->restore();
    }

private:
    CTVRSisanPropertyListCtrl *m_list;
};

} // namespace

int CSisanListModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows below its cells, so a valid parent has to answer 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CSisanListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant CSisanListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // value() gives an empty string for a row with fewer texts than there are columns.
    return m_rows[size_t(index.row())].texts.value(index.column());
}

QVariant CSisanListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return {};
}

// The rows go too, as their texts were made for the old columns; the caller fills the list again.
void CSisanListModel::setColumns(const QStringList &titles, const std::vector<bool> &rightAligned)
{
    beginResetModel();
    m_rows.clear();
    m_titles = titles;
    m_right = rightAligned;
    endResetModel();
}

void CSisanListModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CSisanListModel::appendRows(std::vector<Row> rows)
{
    // With nothing to add, the range announced below would end before it starts. Otherwise 2 rows
    // added to 3 are announced as 3 to 4.
    if (rows.empty())
        return;
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
    for (Row &r : rows)
        m_rows.push_back(std::move(r));
    endInsertRows();
}

// Only the pointer goes: the row keeps its place and texts, so no index changes and no signal is
// needed.
void CSisanListModel::forgetAsset(const CSisanData *asset)
{
    for (Row &r : m_rows)
        if (r.asset == asset)
            r.asset = nullptr;
}

// The indexes must be in ascending order. They need not be adjacent, so each row is announced on
// its own.
void CSisanListModel::removeRowsAt(const std::vector<int> &rows)
{
    for (const int row : rows)
        m_rows[size_t(row)].asset = nullptr;
    // From the last row up, so that each index still names its row.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        beginRemoveRows(QModelIndex(), *it, *it);
        m_rows.erase(m_rows.begin() + *it);
        endRemoveRows();
    }
}

void CSisanListModel::setRow(int row, Row r)
{
    m_rows[size_t(row)] = std::move(r);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// order[i] is the old row that moves to place i. Each row must be named exactly once: rows are
// moved out, so one named twice would be empty the second time and one left out would be lost.
// Persistent indexes are not moved along, so the selection stays on its row number.
void CSisanListModel::reorder(const std::vector<int> &order)
{
    emit layoutAboutToBeChanged();
    std::vector<Row> rows;
    rows.reserve(order.size());
    for (int r : order)
        rows.push_back(std::move(m_rows[size_t(r)]));
    m_rows = std::move(rows);
    emit layoutChanged();
}

bool CSisanListModel::rightAligned(int column) const
{
    return column >= 0 && column < int(m_right.size()) && m_right[size_t(column)];
}

CTVRSisanPropertyListCtrl::CTVRSisanPropertyListCtrl(QWidget *parent) : QTableView(parent), m_model(new CSisanListModel(this))
{
    setModel(m_model);
    setItemDelegate(new RowDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_header = new CZNDHeaderCtrl(this);
    m_header->SubclassHeader(this);
    ApplyHeaderSettings(m_header, HeaderScreen::AssetList);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(false);
    m_header->setStretchLastSection(false);
    connect(m_header, &QHeaderView::sectionClicked, this, &CTVRSisanPropertyListCtrl::OnColumnClick);
    // Both signals are needed: clearing the selection leaves the current row where it was, and
    // only the second one tells of it. setModel has to come before, as it makes the selection
    // model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { emit selectionMoved(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit selectionMoved(); });
}

CTVRSisanPropertyListCtrl::~CTVRSisanPropertyListCtrl() = default;

// The cells and the header use the text font; the row font only decides the row height, its own
// height plus 2.
void CTVRSisanPropertyListCtrl::SetFonts(const QFont &text, const QFont &row)
{
    m_fontText = text;
    setFont(row);
    m_header->setFont(text);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(row).height() + 2);
}

int CTVRSisanPropertyListCtrl::SortDirection(int column) const
{
    return column >= 0 && column < int(m_sortDir.size()) ? m_sortDir[size_t(column)] : 0;
}

void CTVRSisanPropertyListCtrl::OnColumnClick(int column)
{
    if (column < 0)
        return;
    // The table grows before the reference below is taken, since a resize could leave that
    // reference dangling.
    if (column >= int(m_sortDir.size()))
        m_sortDir.resize(size_t(column) + 1, 0);
    int &dir = m_sortDir[size_t(column)];
    // Clicks on one column give 1, -1, 1 and so on. Each column keeps its direction while others
    // are sorted.
    dir = dir == 0 ? 1 : -dir;
    const int kind = column < int(m_sortKinds.size()) ? m_sortKinds[size_t(column)] : SortNone;
    // The asset is remembered instead of the row number, which names another asset after the sort.
    CSisanData *selected = SelectedRow() >= 0 ? m_model->row(SelectedRow()).asset : nullptr;
    std::vector<int> order(size_t(m_model->count()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Only the index list is sorted here; the model's rows stay put while their texts are
    // compared, and reorder then moves them in one go.
    SortRowsByColumn(order, [this, column](int r) { return m_model->row(r).texts.value(column); }, kind, dir);
    m_model->reorder(order);
    if (selected)
        for (int r = 0; r < m_model->count(); ++r)
            if (m_model->row(r).asset == selected) {
                SelectRow(r);
                break;
            }
}

int CTVRSisanPropertyListCtrl::SelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// A row out of range, such as -1, clears the selection. Otherwise the current cell moves with the
// selection, so arrow keys go on from that row.
void CTVRSisanPropertyListCtrl::SelectRow(int row)
{
    if (row < 0 || row >= m_model->count()) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void CTVRSisanPropertyListCtrl::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Below the rows too: the frame edits the selected asset, if any.
    QTableView::mouseDoubleClickEvent(e);
    emit editRequested();
}
