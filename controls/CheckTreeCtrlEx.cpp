// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CheckTreeCtrlEx.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

namespace
{
// Keeps each item's check state as an image index under ImageRole, with the matching icon beside
// it; SetImage writes the two together so they stay in step. A mouse release inside ImageRect
// leads to ClickImage, which changes the item and then uses SpreadDown and, if
// m_bPropagateToParents is set, SpreadUp. IsChecked turns the index back into a yes or no.
constexpr int ImageRole = Qt::UserRole + 0x5205;
constexpr int ImageSide = 13;
} // namespace

CCheckTreeCtrlEx::CCheckTreeCtrlEx(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setIconSize(QSize(ImageSide, ImageSide));
    CreateStateImages();
}

// Uses the style and palette of the moment. Items hold the icon they were given, so after a
// rebuild they show the new look only once SetImage is called on them again.
void CCheckTreeCtrlEx::CreateStateImages()
{
    // Entries 3 and 8 look the same but behave differently: SpreadDown overwrites a 3 and leaves
    // an 8 as it is.
    struct Look {
        bool radio;
        bool on;
        bool enabled;
    } looks[9] = {{false, false, true}, {false, true, true}, {false, false, false},
                  {false, true, false}, {true, false, true}, {true, true, true},
                  {true, false, false}, {true, true, false}, {false, true, false}};
    for (int i = 0; i < 9; ++i) {
        QPixmap pm(ImageSide, ImageSide);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        QStyleOptionButton opt;
        opt.rect = QRect(0, 0, ImageSide, ImageSide);
        opt.state = (looks[i].on ? QStyle::State_On : QStyle::State_Off) |
                    (looks[i].enabled ? QStyle::State_Enabled : QStyle::State_None);
        opt.palette = palette();
        style()->drawPrimitive(
            looks[i].radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &opt, &p, this);
        p.end();
        m_images[i] = QIcon(pm);
    }
    m_bImagesBuilt = true;
}

void CCheckTreeCtrlEx::SetImage(QTreeWidgetItem *item, int image)
{
    if (!item || image < 0 || image > 8)
        return;
    item->setData(0, ImageRole, image);
    item->setIcon(0, m_images[image]);
}

// An item that was never given an image reads as 0, a box that is off.
int CCheckTreeCtrlEx::GetImage(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, ImageRole).toInt() : 0;
}

bool CCheckTreeCtrlEx::IsChecked(const QTreeWidgetItem *item) const
{
    const int image = GetImage(item);
    if (image == 5 || image == 7) {
        // A radio that is on counts only under a checked parent.
        const int parent = item->parent() ? GetImage(item->parent()) : -1;
        // A top-level radio has -1 here and so counts as checked; under a parent box that is off,
        // greyed or not, it does not.
        return parent != 0 && parent != 2;
    }
    return image == 1 || image == 3 || image == 8;
}

// Fills in the same options the view uses for painting, so that the style reports the place where
// the image is drawn.
QRect CCheckTreeCtrlEx::ImageRect(QTreeWidgetItem *item) const
{
    const QModelIndex index = indexFromItem(item);
    if (!index.isValid())
        return QRect();
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualRect(index);
    opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.icon = item->icon(0);
    opt.decorationSize = iconSize();
    opt.text = item->text(0);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, this);
}

// The states 0, 1 and 4 react; greyed images and a radio already on do nothing. The item must not
// be null.
void CCheckTreeCtrlEx::ClickImage(QTreeWidgetItem *item)
{
    const int old = GetImage(item);
    if (old == 0 || old == 1) {
        SetImage(item, old == 0 ? 1 : 0);
        SpreadDown(item, old);
        if (m_bPropagateToParents)
            SpreadUp(item, old == 0);
    } else if (old == 4 && item->parent()) {
        QTreeWidgetItem *parent = item->parent();
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *child = parent->child(i);
            const int image = GetImage(child);
            // Greyed radios and boxes under the same parent are left out of the exchange.
            if (image == 4 || image == 5)
                SetImage(child, child == item ? 5 : 4);
        }
    }
}

// oldImage is the clicked item's state before the click: 0 checks the sub-tree, 1 clears it.
// Checking sets 3, which a click cannot change, unless parents follow their children, when it sets
// a plain 1. An excluded child keeps its state on checking, but its own children are still
// visited; clearing resets excluded ones too.
void CCheckTreeCtrlEx::SpreadDown(QTreeWidgetItem *item, int oldImage)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        if (GetImage(child) >= 4)
            continue; // radio groups keep their own state, with their sub-trees
        if (oldImage == 0) {
            if (!m_mapExcluded.contains(child))
                SetImage(child, m_bPropagateToParents ? 1 : 3);
        } else {
            SetImage(child, 0);
        }
        if (child->childCount() > 0)
            SpreadDown(child, oldImage);
    }
}

// Checking turns on each ancestor up to the root. Clearing turns a parent off only when its child
// boxes are all 0; radios are not counted.
void CCheckTreeCtrlEx::SpreadUp(QTreeWidgetItem *item, bool checked)
{
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent()) {
        if (checked) {
            SetImage(parent, 1);
            continue;
        }
        for (int i = 0; i < parent->childCount(); ++i) {
            const int image = GetImage(parent->child(i));
            // Stops the whole climb, since this parent stays as it is and nothing changes for
            // those above it.
            if (image < 4 && image != 0)
                return;
        }
        SetImage(parent, 0);
    }
}

void CCheckTreeCtrlEx::mouseReleaseEvent(QMouseEvent *e)
{
    QTreeWidget::mouseReleaseEvent(e);
    const QPoint pos = e->position().toPoint();
    QTreeWidgetItem *item = itemAt(pos);
    if (e->button() == Qt::LeftButton && item && ImageRect(item).contains(pos))
        ClickImage(item);
}

bool CCheckTreeCtrlEx::viewportEvent(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        QTreeWidgetItem *item = itemAt(help->pos());
        const QString tip = item ? m_mapTips.value(item) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QTreeWidget::viewportEvent(e);
}
