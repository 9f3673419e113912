// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TreeRowPaint.h"

#include <algorithm>

#include <QPainter>
#include <QPalette>
#include <QTreeWidget>

#include "controls/ColorRef.h"

// Paints the parts of tree rows straight onto the given painter, keeping no state between calls.
// DrawTreeExpandButton and DrawTreeBranchLine leave their pen, and the former its brush, set on
// the painter, whereas DrawTreeComboRow saves and restores it. TreeItemHasNextSibling decides
// whether a connector in a combo row runs through or stops.
void DrawTreeExpandButton(QPainter *p, const QRect &square, int image)
{
    static const quint32 frames[] = {0x808080, 0x808080, 0xB59878, 0x8F7A5E, 0x6F6048};
    const QRect box(square.left() + 3, square.top() + 3, 9, 9);
    // Image 5 gives frame 5 / 2 = 2 and, being odd, a plus; numbers above 9 keep the last frame
    // colour.
    p->setPen(ColorFromRef(frames[std::clamp(image / 2, 0, 4)]));
    p->setBrush(ColorFromRef(0xF4F4F4));
    p->drawRect(box.adjusted(0, 0, -1, -1));
    p->setPen(Qt::black);
    const int cx = box.left() + 4, cy = box.top() + 4;
    p->drawLine(cx - 2, cy, cx + 2, cy);
    if (image % 2)
        p->drawLine(cx, cy - 2, cx, cy + 2);
}

void DrawTreeBranchLine(QPainter *p, int x, int top, int height, int image)
{
    QPen dots(ColorFromRef(0xA0A0A0), 1, Qt::DotLine);
    p->setPen(dots);
    const int cx = x + 8, cy = top + height / 2;
    p->drawLine(cx, top, cx, image == 0 ? top + height : cy);
    p->drawLine(cx, cy, cx + 8, cy);
}

bool TreeItemHasNextSibling(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    const QTreeWidgetItem *parent = item->parent();
    // indexOfChild and indexOfTopLevelItem take a non-const pointer; the item is not changed.
    auto *self = const_cast<QTreeWidgetItem *>(item);
    const int at = parent ? parent->indexOfChild(self) : tree->indexOfTopLevelItem(self);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    return at + 1 < count;
}

void DrawTreeComboRow(QPainter *p, const QRect &rc, int step, const QTreeWidget *tree,
                      const QTreeWidgetItem *item, int depth, const QString &text, bool selected,
                      const QPalette &palette)
{
    p->save();
    const QFontMetrics fm = p->fontMetrics();
    QRect textRect(rc.left() + step * depth, rc.top(), fm.horizontalAdvance(text) + 2, rc.height());
    p->fillRect(textRect, selected ? palette.highlight() : palette.base());
    p->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    p->drawText(textRect.adjusted(0, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    QPen dots(QColor(0x7F, 0x7F, 0x7F), 1, Qt::DotLine);
    p->setPen(dots);
    const int L = rc.left() + step * depth;
    const int c = rc.center().y();
    p->drawLine(L - 8, c, L - 2, c);
    // The item's own upright line ends at the row's middle when no sibling follows.
    p->drawLine(L - 9, rc.top(), L - 9, TreeItemHasNextSibling(tree, item) ? rc.bottom() : c);
    // The level falls by one with each ancestor, so depth must equal the item's true depth or the
    // lines shift. With step 16 and depth 3, the item's line is at 39, its parent's at 23 and its
    // grandparent's at 7, from the left edge.
    int level = depth - 1;
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent(), --level)
        if (TreeItemHasNextSibling(tree, up))
            p->drawLine(rc.left() + step * level - 9, rc.top(), rc.left() + step * level - 9, rc.bottom());
    p->restore();
}
