// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ExTreeComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "controls/TreeRowPaint.h"
#include "controls/UiScale.h"
#include "ledger/BumonComboItems.h"

namespace
{

// Keeps a combo box's flat rows in step with a hidden tree, so that row n shows the n-th item of
// the tree's pre-order walk. AddItem puts a leaf into the tree and its text into the list at the
// matching position; the popup's delegate goes back from row to item through TreeItemOfRow to draw
// it at its depth. One-level items are only queued until makeTree turns them into tree items. The
// link is by position alone, so a row added or removed without AddItem shifts the match for the
// rows after it.
QTreeWidgetItem *nextPreOrder(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (!item)
        return tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
    if (item->childCount())
        return item->child(0);
    // With no child to enter, climb until some level has a next sibling: in A(A1, A2), B the step
    // from A2 climbs to A and gives B. From B the climb runs out and the walk ends with null.
    for (QTreeWidgetItem *up = item; up; up = up->parent()) {
        QTreeWidgetItem *parent = up->parent();
        const int at = parent ? parent->indexOfChild(up) : tree->indexOfTopLevelItem(up);
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        if (at + 1 < count)
            return parent ? parent->child(at + 1) : tree->topLevelItem(at + 1);
    }
    return nullptr;
}

// The open list's rows: indented by depth with dotted tree lines.
class TreeRowDelegate : public QStyledItemDelegate
{
public:
    explicit TreeRowDelegate(CExTreeComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(1, ScaleY(QFontMetrics(m_combo->font()).height())));
        return s;
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        QTreeWidgetItem *item = m_combo->TreeItemOfRow(row);
        // A row past the tree's last item has no place in the hierarchy and gets the standard
        // painting.
        if (!item) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->save();
        p->setFont(option.font);
        DrawTreeComboRow(p, option.rect, 12, m_combo->m_pTree, item, m_combo->DepthOfRow(row),
                         index.data().toString(), option.state & QStyle::State_Selected, option.palette);
        p->restore();
    }

private:
    CExTreeComboBox *m_combo;
};

} // namespace

CExTreeComboBox::CExTreeComboBox(QWidget *parent) : QComboBox(parent) {}

CExTreeComboBox::~CExTreeComboBox() = default;

void CExTreeComboBox::makeTree()
{
    if (m_pTree)
        return;
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("65535"));
    m_pTree->setGeometry(0, 0, 100, 100);
    m_pTree->hide();
    // The queued items already have their list rows, so only tree items are made here, in the same
    // order to keep the rows matching.
    for (const QString &text : std::as_const(m_pendingRoots))
        new QTreeWidgetItem(m_pTree, QStringList{text});
    m_pendingRoots.clear();
}

void CExTreeComboBox::showPopup()
{
    // Set once and before the list is shown, so that the first opening already uses the delegate's
    // row heights.
    if (!m_bPopupPrepared) {
        m_bPopupPrepared = true;
        setItemDelegate(new TreeRowDelegate(this));
    }
    QComboBox::showPopup();
}

bool CExTreeComboBox::Create(const QRect &rect, QWidget *parent, int nID)
{
    m_bCreated = true;
    // Changing the parent hides a widget in Qt, so the caller has to show it afterwards.
    setParent(parent);
    setObjectName(QString::number(nID));
    setGeometry(rect);
    return true;
}

QTreeWidgetItem *CExTreeComboBox::TreeItemOfRow(int row) const
{
    if (row < 0)
        return nullptr;
    const_cast<CExTreeComboBox *>(this)->makeTree();
    QTreeWidgetItem *item = nextPreOrder(m_pTree, nullptr);
    for (int i = 0; item && i < row; ++i)
        item = nextPreOrder(m_pTree, item);
    return item;
}

int CExTreeComboBox::DepthOfRow(int row) const
{
    int d = 0;
    for (QTreeWidgetItem *item = TreeItemOfRow(row); item; item = item->parent())
        ++d;
    return d;
}

int CExTreeComboBox::AddItem(const QString &path)
{
    // Empty parts are dropped: "/A//B" reads as A, B, while "" or "/" leaves nothing to add and
    // gives -1.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return -1;
    const QString leaf = parts.takeLast();
    if (parts.isEmpty() && !m_pTree) {
        // Items without parents (a list of one level, as most are) wait
        // for the tree until the list opens or a row's item is asked for.
        m_pendingRoots.append(leaf);
        addItem(leaf);
        return count() - 1;
    }
    makeTree();
    QTreeWidgetItem *parent = nullptr;
    // Walk the parent path as far as it matches; the leaf goes under the
    // deepest matching item (the top level when the first part matches none).
    for (int i = 0; i < parts.size(); ++i) {
        const int count = parent ? parent->childCount() : m_pTree->topLevelItemCount();
        QTreeWidgetItem *match = nullptr;
        for (int k = 0; k < count && !match; ++k) {
            QTreeWidgetItem *cand = parent ? parent->child(k) : m_pTree->topLevelItem(k);
            if (cand->text(0) == parts[i])
                match = cand;
        }
        // Missing parents are not created: with only A present, "A/B/C" puts C directly under A.
        if (!match)
            break;
        parent = match;
        if (match->childCount() == 0)
            break;
    }
    if (!parent) {
        new QTreeWidgetItem(m_pTree, QStringList{leaf});
        addItem(leaf);
        return count() - 1;
    }
    auto *item = new QTreeWidgetItem(parent, QStringList{leaf});
    int row = 0;
    // The row is the number of items walked before the new one: adding "A/A2" to A(A1), B passes A
    // and A1, giving row 2, and B moves to row 3.
    for (QTreeWidgetItem *it = nextPreOrder(m_pTree, nullptr); it && it != item; it = nextPreOrder(m_pTree, it))
        ++row;
    insertItem(row, leaf);
    return row;
}

void FillBumonCombo(const std::vector<CBumonData *> &list, const QString &prefix, CExTreeComboBox *combo,
                    int mode)
{
    if (!combo)
        return;
    for (const BumonComboItem &entry : BumonComboItems(list, prefix, mode)) {
        const int row = combo->AddItem(entry.text);
        // The row holds only the address, so the department must outlive its use through the combo
        // box.
        if (row >= 0)
            combo->setItemData(row, QVariant::fromValue(const_cast<void *>(static_cast<const void *>(entry.dept))));
    }
}
