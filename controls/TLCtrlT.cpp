// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TLCtrlT.h"

namespace
{
// Walks the hierarchy in display order and decides which items show, going by an expanded flag
// stored under this role in column 0 instead of the tree widget's own state; an item without the
// flag counts as collapsed.
constexpr int kExpandedRole = Qt::UserRole + 1;
}

CTLCtrlT::CTLCtrlT(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("1000"));
    setHeaderHidden(true);
    hide();
}

bool CTLCtrlT::IsItemExpanded(const QTreeWidgetItem *item)
{
    return item && item->data(0, kExpandedRole).toBool();
}

void CTLCtrlT::SetItemExpanded(QTreeWidgetItem *item, bool expanded)
{
    if (item)
        item->setData(0, kExpandedRole, expanded);
}

QTreeWidgetItem *CTLCtrlT::GetNextPreOrder(QTreeWidgetItem *item) const
{
    if (!item)
        return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    // Climbs until a level has a further sibling; running out of parents means the last item was
    // reached.
    for (QTreeWidgetItem *up = item; up; up = up->parent()) {
        QTreeWidgetItem *parent = up->parent();
        const int at = parent ? parent->indexOfChild(up) : indexOfTopLevelItem(up);
        const int count = parent ? parent->childCount() : topLevelItemCount();
        if (at + 1 < count)
            return parent ? parent->child(at + 1) : topLevelItem(at + 1);
    }
    return nullptr;
}

bool CTLCtrlT::IsInSubtree(const QTreeWidgetItem *a, const QTreeWidgetItem *b)
{
    if (!b)
        return false;
    for (; a; a = a->parent())
        if (a == b)
            return true;
    return false;
}

bool CTLCtrlT::GetVisibleItems(QList<QTreeWidgetItem *> *out) const
{
    const QTreeWidgetItem *collapsed = nullptr;
    for (QTreeWidgetItem *item = GetNextPreOrder(nullptr); item; item = GetNextPreOrder(item)) {
        // One pointer is enough: items below a collapsed one are skipped before their own state is
        // looked at, so the outermost collapsed item stays in force until the walk leaves its
        // subtree.
        if (collapsed && item->parent() && IsInSubtree(item->parent(), collapsed))
            continue;
        collapsed = nullptr;
        if (item->childCount() > 0 && !IsItemExpanded(item))
            collapsed = item;
        out->append(item);
    }
    return true;
}
