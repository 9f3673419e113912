// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces the tree-shaped lists draw alike: the expand button, a row's
// branch line, and a drop-down row indented to its depth with its
// connectors. Kept free of the session so the shared library draws with
// them too.
#pragma once

#include <QRect>

class QPainter;
class QPalette;
class QString;
class QTreeWidget;
class QTreeWidgetItem;

// The expand button in a 16-pixel square: a box with a minus (even image,
// expanded) or a plus (odd image), its frame darker with each level.
void DrawTreeExpandButton(QPainter *p, const QRect &square, int image);
// A row's branch line at x: image 0 a branch that goes on below, 1 the last.
void DrawTreeBranchLine(QPainter *p, int x, int top, int height, int image);
// True when the item has a sibling after it (top level included).
bool TreeItemHasNextSibling(const QTreeWidget *tree, const QTreeWidgetItem *item);
// A drop-down row of a tree item at depth (1 = a root item), indented by
// step pixels a level, with dotted connectors to its parent and the
// continuing lines of its ancestors.
void DrawTreeComboRow(QPainter *p, const QRect &rc, int step, const QTreeWidget *tree,
                      const QTreeWidgetItem *item, int depth, const QString &text, bool selected,
                      const QPalette &palette);
