// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/BumonTreeCombo.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

#include "controls/TreeRowPaint.h"
#include "seedlink/BumonStore.h"

namespace {

// Fills a combo box with a company's departments and keeps a hidden tree beside it that holds
// their nesting. Init loads a store, then InitSub walks it parent before children, and InsertItem
// adds one list entry and one tree item per department. An entry is tied to its item only by
// position: GetSelectItem counts through the tree in pre-order to find the item of a row. The row
// delegate, DepthOfEntry and GetItemData go through that lookup. Items hold raw pointers into the
// store, so the tree and the store are replaced together.
constexpr int kLevelStep = 19;
constexpr int kDataRole = Qt::UserRole;
using DepartmentList = std::vector<std::unique_ptr<CBumonData>>;

// The open list's entries, indented to their depth with connectors.
class BumonRowDelegate : public QStyledItemDelegate
{
public:
    explicit BumonRowDelegate(CBumonTreeCombo *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A row without a tree item, for example one added through the plain QComboBox calls after
        // the last item, falls back to the standard drawing.
        QTreeWidgetItem *item = m_combo->GetSelectItem(index.row());
        if (!item) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // Font and pen are changed below; the painter is shared by the rows of the view, so its
        // state is put back at the end.
        p->save();
        p->setFont(option.font);
        DrawTreeComboRow(p, option.rect, kLevelStep, m_combo->m_pTree, item, m_combo->DepthOfEntry(index.row()),
                         index.data().toString(), option.state & QStyle::State_Selected, option.palette);
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline is drawn on the right and bottom edge of the rectangle plus one,
            // so it is shrunk by one to stay inside the row.
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        p->restore();
    }

private:
    CBumonTreeCombo *m_combo;
};

} // namespace

CBumonTreeCombo::CBumonTreeCombo(QWidget *parent) : QComboBox(parent) {}

// Defined here because the unique_ptr member needs the complete CBumonStore, which the header only
// declares.
CBumonTreeCombo::~CBumonTreeCombo() = default;

void CBumonTreeCombo::showPopup()
{
    // The delegate is installed at the first opening and kept; the combo is its parent and deletes
    // it.
    if (!m_bPopupPrepared) {
        m_bPopupPrepared = true;
        setItemDelegate(new BumonRowDelegate(this));
    }
    QComboBox::showPopup();
}

void CBumonTreeCombo::Init(const QString &path)
{
    if (path.isEmpty())
        return;
    // The old items carry pointers into the old store, so both are dropped before the new company
    // is read.
    delete m_pTree;
    m_pBumonStore.reset();
    m_pTree = new QTreeWidget(this);
    m_pTree->setGeometry(0, 0, 100, 100);
    m_pTree->hide();
    m_pBumonStore = std::make_unique<CBumonStore>(path, 0);
    m_pBumonStore->Load();
    // The new tree is still empty; this clears the list entries left from an earlier Init.
    DeleteAllItems();
    QTreeWidgetItem *all = InsertItem(QStringLiteral("全社"));
    all->setData(0, kDataRole, QVariant::fromValue(quintptr(0)));
    InitSub(&m_pBumonStore->m_list, all, 1);
    view()->setMinimumWidth(200);
}

// departments must point to a DepartmentList, as the cast is unchecked. Each item is inserted
// before its children, which keeps the appended entries in the tree's pre-order. False means an
// insertion failed, and the walk stops there.
bool CBumonTreeCombo::InitSub(const void *departments, QTreeWidgetItem *parent, int depth)
{
    for (const auto &d : *static_cast<const DepartmentList *>(departments)) {
        // Code 7 becomes "[007]"; GetName relies on the brackets standing at positions 0 and 4.
        QTreeWidgetItem *item = InsertItem(QString::asprintf("[%03d]", d->code) + d->name, parent, nullptr);
        if (!item)
            return false;
        item->setData(0, kDataRole, QVariant::fromValue(quintptr(d.get())));
        if (!d->children.empty() && !InitSub(&d->children, item, depth + 1))
            return false;
    }
    return true;
}

QTreeWidgetItem *CBumonTreeCombo::InsertItem(const QString &text, QTreeWidgetItem *parent, QTreeWidgetItem *after)
{
    if (!m_pTree)
        return nullptr;
    addItem(text);
    QTreeWidgetItem *under = parent ? parent : m_pTree->invisibleRootItem();
    // after counts only when it is a direct child of parent; otherwise the item goes last. For
    // top-level items both sides of the comparison are null.
    const int at = after && after->parent() == parent ? under->indexOfChild(after) + 1 : under->childCount();
    auto *item = new QTreeWidgetItem(QStringList{text});
    under->insertChild(at, item);
    return item;
}

QTreeWidgetItem *CBumonTreeCombo::InsertItem(const QString &text, int image, int selectedImage,
                                             QTreeWidgetItem *parent, QTreeWidgetItem *after)
{
    QTreeWidgetItem *item = InsertItem(text, parent, after);
    if (item) {
        item->setData(0, Qt::UserRole + 1, image);
        item->setData(0, Qt::UserRole + 2, selectedImage);
    }
    return item;
}

// The unnamed mask and state arguments are ignored; lParam goes to the role that GetItemData
// reads.
QTreeWidgetItem *CBumonTreeCombo::InsertItem(unsigned, const QString &text, int image, int selectedImage, unsigned,
                                             unsigned, quintptr lParam, QTreeWidgetItem *parent,
                                             QTreeWidgetItem *after)
{
    QTreeWidgetItem *item = InsertItem(text, image, selectedImage, parent, after);
    if (item)
        item->setData(0, kDataRole, QVariant::fromValue(lParam));
    return item;
}

// Pre-order search from first through its later siblings. The counter is shared by the recursion:
// with 全社 holding A (child B) and C, index 3 passes 全社 at 0, A at 1 and B at 2, and returns C.
QTreeWidgetItem *CBumonTreeCombo::GetSelectSubItem(int index, QTreeWidgetItem *first, int *counter) const
{
    QTreeWidgetItem *under = first->parent() ? first->parent() : m_pTree->invisibleRootItem();
    for (int i = under->indexOfChild(first); i >= 0 && i < under->childCount(); ++i) {
        QTreeWidgetItem *item = under->child(i);
        if (*counter == index)
            return item;
        ++*counter;
        if (item->childCount())
            if (QTreeWidgetItem *found = GetSelectSubItem(index, item->child(0), counter))
                return found;
    }
    return nullptr;
}

QTreeWidgetItem *CBumonTreeCombo::GetSelectItem(int index) const
{
    if (!m_pTree || index < 0 || m_pTree->topLevelItemCount() == 0)
        return nullptr;
    int counter = 0;
    return GetSelectSubItem(index, m_pTree->topLevelItem(0), &counter);
}

// Counts the steps from the item up to its root; 0 when the entry has no item.
int CBumonTreeCombo::DepthOfEntry(int index) const
{
    int depth = 0;
    for (QTreeWidgetItem *item = GetSelectItem(index); item; item = item->parent())
        ++depth;
    return depth;
}

quintptr CBumonTreeCombo::GetItemData(int index) const
{
    const QTreeWidgetItem *item = GetSelectItem(index);
    return item ? item->data(0, kDataRole).value<quintptr>() : 0;
}

void CBumonTreeCombo::GetName(int index, int *code, QString *name) const
{
    // For -1 both outputs keep their values. Either pointer may be null.
    if (index == -1)
        return;
    const QString text = itemText(index);
    const bool numbered = text.size() >= 5 && text[0] == u'[' && text[4] == u']';
    if (code)
        *code = numbered ? text.mid(1, 3).toInt() : 0;
    if (name)
        *name = numbered ? text.mid(5) : QString();
}

// The iterator visits items in pre-order, so the step count is the entry's index; -1 when the item
// is not found.
int CBumonTreeCombo::entryOf(const QTreeWidgetItem *item) const
{
    int i = 0;
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it, ++i)
        if (*it == item)
            return i;
    return -1;
}

bool CBumonTreeCombo::DeleteItem(QTreeWidgetItem *item)
{
    if (!m_pTree || !item || item->treeWidget() != m_pTree)
        return false;
    // The list mirrors the tree: the item's entry and those of its subtree
    // go with it, so the entries and the items stay in step.
    const std::function<int(const QTreeWidgetItem *)> size = [&](const QTreeWidgetItem *it) {
        int n = 1;
        for (int i = 0; i < it->childCount(); ++i)
            n += size(it->child(i));
        return n;
    };
    // Size and position are taken while the item is still in the tree.
    const int entries = size(item);
    const int first = entryOf(item);
    // Each removal moves the next entry up to first, so the index stays: an item at entry 4 with
    // two children removes entry 4 three times.
    for (int i = 0; first >= 0 && i < entries && first < count(); ++i)
        removeItem(first);
    delete item;
    return true;
}

// Empties the list and the tree but keeps the tree object and the store, so InsertItem still works
// afterwards.
bool CBumonTreeCombo::DeleteAllItems()
{
    clear();
    if (m_pTree)
        m_pTree->clear();
    return true;
}
