// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TATreeCtrl.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QIcon>

#include "accounts/TATreeNode.h"
#include "controls/ScaledFont.h"
#include "controls/UiScale.h"
#include "ledger/KanjouMas.h"

namespace {

// The keyword outlives every tree, as the owner's programs always kept it.
QString &KeywordBuffer()
{
    static QString buffer;
    return buffer;
}

// Cuts a strip of ten square pictures, so images must have room for ten. With size 20, picture 3
// is taken from x 60 to 79.
void LoadStrip(const QString &file, int size, QPixmap *images)
{
    const QPixmap strip = QIcon(file).pixmap(QSize(size * 10, size));
    for (int i = 0; i < 10; ++i)
        images[i] = strip.copy(i * size, 0, size, size);
}

// Every item is as high as the larger picture.
class ItemHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width stays the delegate's own. The lower bound of 1 keeps rows from losing their
        // height at a very small scale.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), std::max(1, ScaleX(24)));
    }
};

} // namespace

CTATreeCtrl::CTATreeCtrl(QWidget *parent) : QTreeWidget(parent)
{
    // Font 0 is for the root and font 1 for the items below it; drawRow chooses between them.
    CreateScaledFont(12, 900, QStringLiteral("ＭＳ ゴシック"), 8, false, &m_fonts[0]);
    CreateScaledFont(12, 700, QStringLiteral("ＭＳ ゴシック"), 8, false, &m_fonts[1]);
    setFont(m_fonts[0]);
    LoadStrip(QStringLiteral(":/icons/628.svg"), 20, m_images20);
    LoadStrip(QStringLiteral(":/icons/629.svg"), 24, m_images24);
    setHeaderHidden(true);
    setColumnCount(1);
    // No branch decoration from Qt: drawRow paints the pictures and mousePressEvent does the
    // opening and closing.
    setRootIsDecorated(false);
    setIndentation(ScaleX(24));
    // Holds because ItemHeight gives the same height for every index.
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    setStyleSheet(QStringLiteral("QTreeView { background: rgb(236, 233, 216); }"));
    setIconSize(QSize(24, 24));
    setItemDelegate(new ItemHeight(this));
}

CTATreeCtrl::~CTATreeCtrl() = default;

// The node is stored as a void pointer under Qt::UserRole, and whoever fills the tree must store
// it in that form. A null item, or one without that data, gives null.
CTATreeNode *CTATreeCtrl::ItemNode(const QTreeWidgetItem *item)
{
    return item ? static_cast<CTATreeNode *>(item->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

QTreeWidgetItem *CTATreeCtrl::FindItemByPath(QTreeWidgetItem *item, const std::array<int, 10> &path) const
{
    if (!item)
        return nullptr;
    const CTATreeNode *node = ItemNode(item);
    // The kind is tested before Group() is asked, and the path matches only if all ten numbers are
    // equal.
    if (node && (node->m_nKind & kTANodeGroups) && node->Group() && node->Group()->path == path)
        return item;
    // Depth first: the item itself was tested above, then each child's whole subtree in order, so
    // the first match ends the search.
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem *found = FindItemByPath(item->child(i), path))
            return found;
    return nullptr;
}

void CTATreeCtrl::mousePressEvent(QMouseEvent *e)
{
    // A veto leaves the selection, the focus and the expansion as they were, and onActivated is
    // not called.
    if (onButtonDown && onButtonDown(e->button()))
        return;
    if (e->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(e);
        if (onActivated)
            onActivated();
        return;
    }
    QTreeWidgetItem *item = itemAt(e->pos());
    if (!item) {
        // A press on empty space clears both the selection and the current item, the two
        // conditions drawRow needs to mark a row.
        clearSelection();
        setCurrentItem(nullptr);
    } else {
        if (item != currentItem())
            setCurrentItem(item);
        // The marker left of the text opens and closes an item with children.
        const QRect rc = visualItemRect(item);
        // The zone is as wide as the picture drawRow paints. If ScaleX(20) is 20, a child row
        // starting at x 24 toggles from x 24 to 43.
        const int textLeft = rc.left() + ScaleX(item->parent() ? 20 : 24);
        if (item->childCount() > 0 && e->pos().x() < textLeft && e->pos().x() >= rc.left()) {
            item->setExpanded(!item->isExpanded());
            viewport()->update();
        }
    }
    // A left press does not reach the base class, so the focus is taken here by hand.
    setFocus();
    if (onActivated)
        onActivated();
}

void CTATreeCtrl::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The press selected the item; the owner edits it.
    if (e->button() == Qt::LeftButton) {
        // The base class is bypassed, so the signal is emitted here; on empty space nothing is
        // sent.
        if (QTreeWidgetItem *item = itemAt(e->pos()))
            emit itemDoubleClicked(item, 0);
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(e);
}

void CTATreeCtrl::keyPressEvent(QKeyEvent *e)
{
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        QString &buffer = KeywordBuffer();
        buffer += text;
        // Ten is the keyword's length, so the word is recognised whatever was typed before it. The
        // buffer is not cleared on a match; the next character pushes the first one out.
        if (buffer.size() > 10)
            buffer = buffer.right(10);
        if (buffer == QStringLiteral("quillbarne") && onKeyword)
            onKeyword();
    }
    QTreeWidget::keyPressEvent(e);
}

void CTATreeCtrl::drawRow(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QTreeWidgetItem *item = itemFromIndex(index);
    const bool root = item && !item->parent();
    // The row's own place, indented by its depth.
    QRect rc = visualRect(index);
    rc.setTop(option.rect.top());
    rc.setHeight(option.rect.height());
    const int image = root ? ScaleX(24) : ScaleX(20);
    const QFont &font = m_fonts[root ? 0 : 1];
    const QString text = item ? item->text(0) : QString();
    // The 4 extra pixels leave 2 on each side: a text 50 wide gets a box of 54 and starts 2 pixels
    // into it.
    const int textWidth = QFontMetrics(font).horizontalAdvance(text) + 4;
    const int textLeft = rc.left() + image + 2;
    p->save();
    // The mark covers the text box only and leaves the picture on the plain background.
    if (item && item == currentItem() && item->isSelected())
        p->fillRect(QRect(textLeft, rc.top(), textWidth, rc.height()), QColor(255, 224, 208));
    // The root shows picture 2 when open and 3 when closed; other items use picture 1 whatever
    // their state.
    const QPixmap &pic = root ? m_images24[item->isExpanded() ? 2 : 3] : m_images20[1];
    p->drawPixmap(QRect(rc.left(), rc.top() + (rc.height() - image) / 2, image, image), pic);
    p->setFont(font);
    p->setPen(Qt::black);
    p->drawText(QRect(textLeft + 2, rc.top(), textWidth, rc.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    p->restore();
}
