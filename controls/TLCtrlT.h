// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden tree of the tree-list grid: the hierarchy of the rows and the
// expanded state of each (kept in the items, so it holds while hidden).
#pragma once

#include <QList>
#include <QTreeWidget>

class CTLCtrlT : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CTLCtrlT(QWidget *parent = nullptr);

    // Pre-order: null gives the first top-level item; then the first child,
    // else the next sibling of the item or of its nearest ancestor with one.
    QTreeWidgetItem *GetNextPreOrder(QTreeWidgetItem *item) const;
    // True when a is b or lies below it; false when b is null.
    static bool IsInSubtree(const QTreeWidgetItem *a, const QTreeWidgetItem *b);
    // All items in display order except those below a collapsed item.
    bool GetVisibleItems(QList<QTreeWidgetItem *> *out) const;

    static bool IsItemExpanded(const QTreeWidgetItem *item);
    static void SetItemExpanded(QTreeWidgetItem *item, bool expanded);
};
