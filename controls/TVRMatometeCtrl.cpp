// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVRMatometeCtrl.h"

#include <QHeaderView>
#include <QResizeEvent>

#include "controls/ScaledFont.h"
#include "controls/TLCtrlL.h"
#include "controls/TLCtrlT.h"
#include "controls/UiScale.h"

namespace
{
// Keeps a table of nested rows in three linked parts: a tree that holds parentage and expansion, a
// flat list that shows the visible rows as lines, and m_table, which holds the rows and their cell
// texts. Tree items and list lines carry a pointer to their row, and a row points back to its tree
// item and, in m_nListIndex, to its line, or -1 while hidden. Create has to run before rows are
// inserted. Inserting, expanding and collapsing change the tree first, then bring the list into
// line with it and renumber the rows.
constexpr int kRowRole = Qt::UserRole;
}

CTVRMatometeCtrl::CTVRMatometeCtrl(QWidget *parent) : QWidget(parent)
{
    CreateScaledFont(12, 500, QStringLiteral("ＭＳ Ｐゴシック"), 12, false, &m_headerFont);
    CreateScaledFont(18, 500, QStringLiteral("ＭＳ Ｐゴシック"), 18, false, &m_listFont);
}

// The parts go here, not with the QWidget base: members are destroyed before the base deletes its
// children, so the items would outlive the rows they point to.
CTVRMatometeCtrl::~CTVRMatometeCtrl()
{
    DestroyParts();
}

bool CTVRMatometeCtrl::Create(QWidget *parent, const QRect &rect)
{
    if (parent)
        setParent(parent);
    setObjectName(QStringLiteral("10001"));
    setGeometry(rect);
    setFont(m_listFont);
    m_pTree = new CTLCtrlT(this);
    m_pList = new CTLCtrlL(this);
    m_pList->setObjectName(QStringLiteral("1001"));
    m_pList->setGeometry(QRect(QPoint(0, 0), rect.size()));
    m_pList->SetFonts(m_listFont, m_headerFont);
    const int width = ScaleX(150);
    InsertColumn(0, QString(), Qt::AlignLeft, width);
    InsertColumn(1, QStringLiteral("当期償却限度額(円)"), Qt::AlignRight, width);
    InsertColumn(2, QStringLiteral("償却割合(％)"), Qt::AlignRight, width);
    InsertColumn(3, QStringLiteral("当期償却額(円)"), Qt::AlignRight, width);
    InsertColumn(4, QStringLiteral("差 額(円)"), Qt::AlignRight, width);
    // setParent hides a widget, so it has to be shown again.
    show();
    return true;
}

void CTVRMatometeCtrl::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The list is null until Create has made it, and a resize can come earlier.
    if (m_pList)
        m_pList->setGeometry(rect());
}

int CTVRMatometeCtrl::InsertColumn(int column, const QString &heading, int format, int width)
{
    if (!m_pList)
        return -1;
    column = std::clamp(column, 0, m_pList->columnCount());
    m_pList->insertColumn(column);
    auto *head = new QTableWidgetItem(heading);
    head->setData(Qt::UserRole, format);
    m_pList->setHorizontalHeaderItem(column, head);
    m_pList->setColumnWidth(column, width);
    // Adds a cell column to the rows' table only when its count differs from the list's, so a
    // column the table already counts is not added twice.
    if (m_pList->columnCount() != m_table.m_nColumnCount)
        m_table.InsertColumn(column);
    return column;
}

CGridRow *CTVRMatometeCtrl::RowOf(QTreeWidgetItem *item) const
{
    return item ? static_cast<CGridRow *>(item->data(0, kRowRole).value<void *>()) : nullptr;
}

CGridRow *CTVRMatometeCtrl::InsertRow(const QString &text, CGridRow *parent)
{
    if (!m_pTree)
        return nullptr;
    parent = m_table.Find(parent);
    // When Find returns no parent, the row goes in at the top level; otherwise it becomes the
    // parent's last child.
    auto *item = parent ? new QTreeWidgetItem(parent->m_hItem, QStringList{text})
                        : new QTreeWidgetItem(m_pTree, QStringList{text});
    CGridRow *row = m_table.AddRow();
    row->m_hItem = item;
    row->m_cells[0] = text;
    item->setData(0, kRowRole, QVariant::fromValue<void *>(row));
    QList<QTreeWidgetItem *> visible;
    m_pTree->GetVisibleItems(&visible);
    const int at = int(visible.indexOf(item));
    if (at >= 0)
        ShowRow(row, at);
    RenumberRows();
    if (parent && parent->m_nListIndex >= 0)
        m_pList->viewport()->update();
    return row;
}

// The row must not have a line already, as nothing here checks for one. An index out of range
// appends. Lines below the new one shift, so callers run RenumberRows afterwards.
int CTVRMatometeCtrl::ShowRow(CGridRow *row, int index)
{
    row = m_table.Find(row);
    if (!row || !m_pList)
        return -1;
    if (index < 0 || index > m_pList->rowCount())
        index = m_pList->rowCount();
    m_pList->insertRow(index);
    auto *first = new QTableWidgetItem(row->m_cells.empty() ? QString() : row->m_cells[0]);
    first->setData(Qt::UserRole, QVariant::fromValue<void *>(row));
    // Set before UpdateRowTexts, which would otherwise fill the empty first cell with an item that
    // carries no row pointer.
    m_pList->setItem(index, 0, first);
    row->m_nListIndex = index;
    UpdateRowTexts(index, row);
    return index;
}

bool CTVRMatometeCtrl::UpdateRowTexts(int line, CGridRow *row)
{
    if (!row || line < 0 || line >= m_pList->rowCount())
        return false;
    for (int c = 0; c < row->CellCount() && c < m_pList->columnCount(); ++c) {
        QTableWidgetItem *it = m_pList->item(line, c);
        if (!it)
            m_pList->setItem(line, c, it = new QTableWidgetItem);
        it->setText(row->m_cells[size_t(c)]);
    }
    return true;
}

// The text of a hidden row is stored too and appears when the row gets a line, so false does not
// mean that the text was dropped.
bool CTVRMatometeCtrl::SetCellText(CGridRow *row, int column, const QString &text)
{
    row = m_table.Find(row);
    if (!row)
        return false;
    if (column >= 0 && column < row->CellCount())
        row->m_cells[size_t(column)] = text;
    if (row->m_nListIndex < 0)
        return false;
    return UpdateRowTexts(row->m_nListIndex, row);
}

// Reads the list and not the stored cells, so a hidden row gives an empty string.
QString CTVRMatometeCtrl::GetCellText(CGridRow *row, int column) const
{
    row = m_table.Find(row);
    if (!row || row->m_nListIndex < 0 || !m_pList)
        return QString();
    const QTableWidgetItem *it = m_pList->item(row->m_nListIndex, column);
    return it ? it->text() : QString();
}

bool CTVRMatometeCtrl::Expand(CGridRow *row, int code)
{
    row = m_table.Find(row);
    if (!row || !row->m_hItem)
        return false;
    QTreeWidgetItem *item = row->m_hItem;
    const bool was = CTLCtrlT::IsItemExpanded(item);
    // A code other than the two named ones toggles the state.
    const bool now = code == TVE_EXPAND ? true : code == TVE_COLLAPSE ? false : !was;
    CTLCtrlT::SetItemExpanded(item, now);
    if (item->childCount() == 0)
        return true;
    if (!now) {
        for (int line = 0; line < m_pList->rowCount();) {
            CGridRow *r = m_pList->RowOfLine(line);
            if (r && r->m_hItem != item && CTLCtrlT::IsInSubtree(r->m_hItem, item)) {
                r->m_nListIndex = -1;
                m_pList->removeRow(line);
            } else {
                ++line;
            }
        }
    } else if (row->m_nListIndex >= 0 && !was) {
        // Read after the item was expanded, so its children are included, as are deeper rows whose
        // parents are still expanded. A subtree is contiguous in this order, so the first item
        // outside it ends the loop. A row that is itself hidden only keeps its new state in the
        // tree.
        QList<QTreeWidgetItem *> visible;
        m_pTree->GetVisibleItems(&visible);
        int at = int(visible.indexOf(item));
        int next = row->m_nListIndex + 1;
        for (int i = at + 1; at >= 0 && i < visible.size(); ++i) {
            if (!CTLCtrlT::IsInSubtree(visible[i], item))
                break;
            ShowRow(RowOf(visible[i]), next++);
        }
    }
    RenumberRows();
    m_pList->viewport()->update();
    return true;
}

// A null row gives the first top-level row, so a walk over the whole table can start here and go
// on with GetNextSiblingRow.
CGridRow *CTVRMatometeCtrl::GetChildRow(CGridRow *row) const
{
    row = m_table.Find(row);
    if (row)
        return row->m_hItem && row->m_hItem->childCount() ? RowOf(row->m_hItem->child(0)) : nullptr;
    return m_pTree && m_pTree->topLevelItemCount() ? RowOf(m_pTree->topLevelItem(0)) : nullptr;
}

CGridRow *CTVRMatometeCtrl::GetNextSiblingRow(CGridRow *row) const
{
    row = m_table.Find(row);
    if (!row || !row->m_hItem)
        return nullptr;
    QTreeWidgetItem *item = row->m_hItem;
    QTreeWidgetItem *parent = item->parent();
    const int at = parent ? parent->indexOfChild(item) : m_pTree->indexOfTopLevelItem(item);
    const int count = parent ? parent->childCount() : m_pTree->topLevelItemCount();
    if (at + 1 >= count)
        return nullptr;
    return RowOf(parent ? parent->child(at + 1) : m_pTree->topLevelItem(at + 1));
}

CGridRow *CTVRMatometeCtrl::GetSelectedRow() const
{
    if (!m_pList)
        return nullptr;
    const QList<QTableWidgetItem *> sel = m_pList->selectedItems();
    return sel.isEmpty() ? nullptr : m_pList->RowOfLine(sel.first()->row());
}

// A row without children is neither expanded nor collapsed, so this is not the opposite of
// IsCollapsed.
bool CTVRMatometeCtrl::IsExpanded(CGridRow *row) const
{
    row = m_table.Find(row);
    return row && row->m_hItem && row->m_hItem->childCount() > 0 && CTLCtrlT::IsItemExpanded(row->m_hItem);
}

bool CTVRMatometeCtrl::IsCollapsed(CGridRow *row) const
{
    row = m_table.Find(row);
    return row && row->m_hItem && row->m_hItem->childCount() > 0 && !CTLCtrlT::IsItemExpanded(row->m_hItem);
}

int CTVRMatometeCtrl::GetDepth(CGridRow *row) const
{
    row = m_table.Find(row);
    int depth = 0;
    for (QTreeWidgetItem *p = row && row->m_hItem ? row->m_hItem->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

void CTVRMatometeCtrl::RenumberRows()
{
    // Cleared first, so that a row whose line was removed ends up at -1.
    for (auto &row : m_table.m_rows)
        row->m_nListIndex = -1;
    for (int line = 0; m_pList && line < m_pList->rowCount(); ++line)
        if (CGridRow *row = m_pList->RowOfLine(line))
            row->m_nListIndex = line;
}

// The widgets go before the rows because their items hold plain pointers to them; the nulled
// members make later calls see that the parts are gone.
void CTVRMatometeCtrl::DestroyParts()
{
    delete m_pList;
    m_pList = nullptr;
    delete m_pTree;
    m_pTree = nullptr;
    m_table.RemoveAll();
}

void CTVRMatometeCtrl::OnRowToggled(CGridRow *row, bool expanded)
{
    emit rowToggled(row, expanded);
}
