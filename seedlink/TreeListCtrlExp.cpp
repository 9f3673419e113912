// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/TreeListCtrlExp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidgetItemIterator>

#include "controls/TreeRowPaint.h"
#include "seedlink/TreeListExp.h"

namespace {

// Draws and edits a tree whose rows show several columns, although Qt knows of only one column
// with empty text. Each row item owns a heap record with its texts, value, bold switch and colour;
// the setters change the record and drawRow paints from it, shifted by m_nHorzOffset. Rows don't
// free their records when destroyed, so MemDeleteAllItems or DeleteItem must do so before the
// items go. Sorting hands column and direction to the rows' comparison through a thread-local
// pointer. Changes that can affect the scroll bars are reported to the owner, if one is set.
constexpr int kRowType = QTreeWidgetItem::UserType + 1000;

// A tree item of the tree-list: it carries its record and sorts by the
// tree's sort parameter while a sort runs.
class TreeListRow : public QTreeWidgetItem
{
public:
    // The kRowType passed here is what lets RecordOf cast a plain item to this class; a row made
    // with another type would read as having no record.
    explicit TreeListRow(CTreeListItem *record) : QTreeWidgetItem(kRowType), m_record(record) {}
    bool operator<(const QTreeWidgetItem &other) const override;
    CTreeListItem *m_record;
};

// The {column, ascending} of the sort that runs.
struct SortParam {
    int column = 0;
    int ascending = 1;
};
// Qt calls operator< with no room for extra arguments, so SortItems points this at its parameters
// for the length of one sort. It is null at other times.
thread_local const SortParam *t_sort = nullptr;

bool TreeListRow::operator<(const QTreeWidgetItem &other) const
{
    const CTreeListItem *b = CTreeListCtrlExp::RecordOf(&other);
    // Without a running sort, or with a record missing on either side, neither row is less than
    // the other, so they count as equal.
    if (!t_sort || !m_record || !b)
        return false;
    return CTreeListCtrlExp::CompareFunc(m_record, b, t_sort->column, t_sort->ascending) < 0;
}

// The part before the first digit and the run of digits from it.
void splitAtDigits(const QString &t, QString *prefix, QString *digits)
{
    qsizetype i = 0;
    while (i < t.size() && !t[i].isDigit())
        ++i;
    *prefix = t.left(i);
    // The run starts where the prefix ended, so "A12B3" gives "A" and "12"; what follows the first
    // number is ignored. A text without digits gives itself and an empty run.
    qsizetype j = i;
    while (j < t.size() && t[j].isDigit())
        ++j;
    *digits = t.mid(i, j - i);
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

// The palette is read once, when the record is made, so a later palette change doesn't reach the
// colour of existing records.
CTreeListItem::CTreeListItem() : m_crColor(QApplication::palette().color(QPalette::Text).rgb()) {}

QString CTreeListItem::GetColumnText(int column) const
{
    if (column < 0)
        return QString();
    // The row's texts are kept as one joined string and split on each call. A text that contained
    // the separator would push the columns after it one place on.
    const QStringList parts = m_strTexts.split(m_chSeparator);
    return column < parts.size() ? parts[column] : QString();
}

void CTreeListItem::SetColumnText(int column, const QString &text)
{
    if (column < 0)
        return;
    QStringList parts = m_strTexts.split(m_chSeparator);
    // Splitting an empty string still gives one empty part. Setting column 2 of a new record
    // therefore pads from one part to three and stores two separators followed by the text.
    while (parts.size() <= column)
        parts << QString();
    parts[column] = text;
    m_strTexts = parts.join(m_chSeparator);
}

// Starts from the comparison as text and lets the first numbers overrule it only when the parts
// before them are identical, case included. For 部門2 and 部門10 the prefixes agree and "2" is shorter
// than "10", so the result is -1, although as text "10" comes first.
int TreeListCompareTexts(const QString &t1, const QString &t2, bool ascending)
{
    QString p1, d1, p2, d2;
    splitAtDigits(t1, &p1, &d1);
    splitAtDigits(t2, &p2, &d2);
    int result = sign(t1.compare(t2, Qt::CaseInsensitive));
    // One number is enough: the side without digits counts as 0, so "部門" sorts before "部門2".
    if ((!d1.isEmpty() || !d2.isEmpty()) && p1 == p2) {
        // Long digit runs compare by length first, so no number overflows.
        const QString n1 = d1.isEmpty() ? QStringLiteral("0") : d1, n2 = d2.isEmpty() ? QStringLiteral("0") : d2;
        qsizetype a = 0, b = 0;
        // Leading zeros are dropped, but the last digit is kept so that "000" becomes "0" and not
        // an empty string. The length comparison below relies on this.
        while (a + 1 < n1.size() && n1[a] == u'0')
            ++a;
        while (b + 1 < n2.size() && n2[b] == u'0')
            ++b;
        const QString v1 = n1.mid(a), v2 = n2.mid(b);
        const int byNumber = v1.size() != v2.size() ? sign(int(v1.size() - v2.size())) : sign(v1.compare(v2));
        // Equal numbers leave the text order standing: "A007" and "A7" both give 7, and the text
        // comparison puts "A007" first.
        if (byNumber != 0)
            result = byNumber;
    }
    return ascending ? result : -result;
}

QString TreeListFitText(const QString &text, int width, const QFontMetrics &fm)
{
    QString t = text;
    bool cut = false;
    // A character outside the basic plane takes two UTF-16 units; both go together so that no half
    // of a pair is left at the end.
    const auto chopChar = [&t] { t.chop(t.size() >= 2 && t.back().isLowSurrogate() ? 2 : 1); };
    while (!t.isEmpty() && fm.horizontalAdvance(t) > width - 8) {
        chopChar();
        cut = true;
    }
    // If "ABCDEF" has to lose "EF" to fit, "D" goes as well and the result is "ABC...". When not
    // even one character fits, the dots stand alone; an empty text stays empty.
    if (cut) {
        if (!t.isEmpty())
            chopChar();
        t += QStringLiteral("...");
    }
    return t;
}

CTreeListCtrlExp::CTreeListCtrlExp(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("373"));
    // Qt's own header and single column serve only the tree structure. The visible headings come
    // from m_wndHeader, and drawRow lays the other columns out by its widths.
    setHeaderHidden(true);
    setColumnCount(1);
    // drawRow relies on this step: the expand button is 16 pixels wide and the branch lines of the
    // ancestors run 8 pixels in, at the middle of a step.
    setIndentation(16);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Sideways scrolling is done by the owner through m_nHorzOffset, so Qt's own bar must not
    // appear as a second one.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // mouseDoubleClickEvent toggles the item itself, and only for hits inside column 0.
    setExpandsOnDoubleClick(false);
    m_wndHeader.hide();
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *, QTreeWidgetItem *previous) { postSelChanged(previous); });
}

CTreeListCtrlExp::~CTreeListCtrlExp()
{
    // Has to run while the rows still exist, because the base class then destroys the items
    // without freeing their records.
    MemDeleteAllItems(topLevelItemCount() ? topLevelItem(0) : nullptr);
}

CTreeListItem *CTreeListCtrlExp::RecordOf(const QTreeWidgetItem *item)
{
    // The type is checked before the cast, since a plain QTreeWidgetItem has no m_record to read.
    return item && item->type() == kRowType ? static_cast<const TreeListRow *>(item)->m_record : nullptr;
}

// Walks the whole tree comparing addresses and never reads through the item, so it can be asked
// about a pointer whose item has already been deleted. The cost grows with the number of items.
bool CTreeListCtrlExp::ContainsItem(const QTreeWidgetItem *item) const
{
    if (!item)
        return false;
    for (QTreeWidgetItemIterator it(const_cast<CTreeListCtrlExp *>(this)); *it; ++it)
        if (*it == item)
            return true;
    return false;
}

void CTreeListCtrlExp::postSelChanged(QTreeWidgetItem *previous)
{
    // Posted: the owner hears of it once the change is complete.
    QMetaObject::invokeMethod(
        this, [this, previous] { emit selChanged(ContainsItem(previous) ? previous : nullptr); },
        Qt::QueuedConnection);
}

int CTreeListCtrlExp::InsertColumn(int column, const QString &heading, int format, int width, int)
{
    const int index = m_wndHeader.InsertItem(column, heading, format, width);
    ++m_nColumns;
    // Only the first column added gets image 0 in the header.
    if (m_nColumns == 1 && index >= 0)
        m_wndHeader.SetItemImage(index, 0);
    RecalcColumnsWidth();
    viewport()->update();
    return index;
}

int CTreeListCtrlExp::GetColumnWidth(int column) const
{
    return m_wndHeader.ItemWidth(column);
}

int CTreeListCtrlExp::GetColumnAlign(int column) const
{
    return m_wndHeader.ItemAlign(column);
}

// Must run after a column is added or its width changes: drawRow takes the width of its background
// and selection band from this sum, and the owner decides from it whether to scroll.
void CTreeListCtrlExp::RecalcColumnsWidth()
{
    int sum = 0;
    for (int c = 0; c < m_nColumns; ++c)
        sum += GetColumnWidth(c);
    m_nColumnsWidth = sum;
}

QTreeWidgetItem *CTreeListCtrlExp::attach(QTreeWidgetItem *item, CTreeListItem *record, QTreeWidgetItem *parent,
                                          QTreeWidgetItem *after)
{
    QTreeWidgetItem *under = parent ? parent : invisibleRootItem();
    // An "after" that is null or sits under another parent is ignored and the item goes to the
    // end. With "after" at index 2 the new item lands at 3.
    const int at = after && after->parent() == parent ? under->indexOfChild(after) + 1 : under->childCount();
    under->insertChild(at, item);
    (void)record;
    return item;
}

QTreeWidgetItem *CTreeListCtrlExp::InsertItem(const QString &text, QTreeWidgetItem *parent, QTreeWidgetItem *after)
{
    // From here the row owns the record; it is freed through DeleteItem or MemDeleteAllItems.
    auto *record = new CTreeListItem;
    record->SetColumnText(0, text);
    ++m_nItemCount;
    if (m_pOwner)
        m_pOwner->ResetScrollBar();
    return attach(new TreeListRow(record), record, parent, after);
}

QTreeWidgetItem *CTreeListCtrlExp::InsertItem(const QString &text, int image, int selectedImage,
                                              QTreeWidgetItem *parent, QTreeWidgetItem *after)
{
    QTreeWidgetItem *item = InsertItem(text, parent, after);
    // The image numbers are kept in two user roles of the item, not in the record, so CopyItem and
    // MoveItem have to carry them over separately.
    item->setData(0, Qt::UserRole + 1, image);
    item->setData(0, Qt::UserRole + 2, selectedImage);
    return item;
}

QTreeWidgetItem *CTreeListCtrlExp::InsertItem(unsigned, const QString &text, int image, int selectedImage, unsigned,
                                              unsigned, quint32 lParam, QTreeWidgetItem *parent,
                                              QTreeWidgetItem *after)
{
    QTreeWidgetItem *item = InsertItem(text, image, selectedImage, parent, after);
    // The record can't be null here, since the row was created just above. The unnamed mask and
    // state arguments have no effect.
    RecordOf(item)->m_dwData = lParam;
    return item;
}

void CTreeListCtrlExp::applyRecord(QTreeWidgetItem *item, CTreeListItem *) const
{
    // The row is drawn from the record: repaint it.
    const QRect r = visualItemRect(item);
    // Only the top and height of the item's rectangle are used; the strip spans the viewport
    // because a row's text may lie in any column.
    viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
}

bool CTreeListCtrlExp::SetItemText(QTreeWidgetItem *item, int column, const QString &text)
{
    CTreeListItem *record = RecordOf(item);
    if (!record)
        return false;
    record->SetColumnText(column, text);
    applyRecord(item, record);
    return true;
}

QString CTreeListCtrlExp::GetItemText(QTreeWidgetItem *item, int column) const
{
    const CTreeListItem *record = RecordOf(item);
    return record ? record->GetColumnText(column) : QString();
}

QString CTreeListCtrlExp::GetItemText(int index, int column) const
{
    // The index counts top-level items only, so rows below them can't be reached this way.
    return GetItemText(GetTreeItem(index), column);
}

bool CTreeListCtrlExp::SetItemData(QTreeWidgetItem *item, quint32 value)
{
    CTreeListItem *record = RecordOf(item);
    if (!record)
        return false;
    record->m_dwData = value;
    return true;
}

quint32 CTreeListCtrlExp::GetItemData(QTreeWidgetItem *item) const
{
    const CTreeListItem *record = RecordOf(item);
    return record ? record->m_dwData : 0;
}

bool CTreeListCtrlExp::SetItemBold(QTreeWidgetItem *item, int bold, bool redraw)
{
    CTreeListItem *record = RecordOf(item);
    if (!record)
        return false;
    record->m_bBold = bold;
    if (redraw)
        viewport()->update();
    return true;
}

bool CTreeListCtrlExp::SetItemColor(QTreeWidgetItem *item, QRgb color, int column, bool redraw)
{
    CTreeListItem *record = RecordOf(item);
    if (!record)
        return false;
    record->m_crColor = color;
    // drawRow uses the colour for this column alone, or for the whole row when it is -1. A row has
    // one colour at a time, so a second call replaces the first, and a selected row ignores it.
    record->m_nColorColumn = column;
    if (redraw)
        viewport()->update();
    return true;
}

// Frees the records of the given item, of the siblings after it and of everything below them;
// siblings before it keep theirs. The items themselves stay, so the caller removes them or leaves
// rows that draw without text.
void CTreeListCtrlExp::MemDeleteAllItems(QTreeWidgetItem *first)
{
    if (!first)
        return;
    QTreeWidgetItem *parent = first->parent();
    QTreeWidgetItem *under = parent ? parent : invisibleRootItem();
    for (int i = under->indexOfChild(first); i >= 0 && i < under->childCount(); ++i) {
        QTreeWidgetItem *item = under->child(i);
        if (item->childCount())
            MemDeleteAllItems(item->child(0));
        if (item->type() == kRowType) {
            auto *row = static_cast<TreeListRow *>(item);
            delete row->m_record;
            // Clearing the pointer makes RecordOf report no record, so a repaint or a second pass
            // doesn't touch freed memory.
            row->m_record = nullptr;
        }
    }
}

bool CTreeListCtrlExp::DeleteItem(QTreeWidgetItem *item)
{
    CTreeListItem *record = RecordOf(item);
    if (!record)
        return false;
    delete record;
    static_cast<TreeListRow *>(item)->m_record = nullptr;
    --m_nItemCount;
    // Deleting the item also destroys its children, which would lose their records, so these are
    // freed first.
    if (item->childCount())
        MemDeleteAllItems(item->child(0));
    delete item;
    return true;
}

bool CTreeListCtrlExp::DeleteItem(int index)
{
    return DeleteItem(GetTreeItem(index));
}

bool CTreeListCtrlExp::DeleteAllItems()
{
    setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Records first, then the items: after clear() there would be no rows left to find the records
    // through.
    MemDeleteAllItems(topLevelItemCount() ? topLevelItem(0) : nullptr);
    clear();
    QApplication::restoreOverrideCursor();
    setUpdatesEnabled(true);
    return true;
}

QTreeWidgetItem *CTreeListCtrlExp::CopyItem(QTreeWidgetItem *item, QTreeWidgetItem *parent, QTreeWidgetItem *after)
{
    const CTreeListItem *record = RecordOf(item);
    // Only childless items are copied; a branch is refused with null, as is an item without a
    // record.
    if (!record || item->childCount())
        return nullptr;
    // The copy gets a record of its own, so changing or deleting one row leaves the other alone.
    auto *copy = new CTreeListItem(*record);
    auto *row = new TreeListRow(copy);
    row->setData(0, Qt::UserRole + 1, item->data(0, Qt::UserRole + 1));
    row->setData(0, Qt::UserRole + 2, item->data(0, Qt::UserRole + 2));
    return attach(row, copy, parent, after);
}

// Moves by making a new row and deleting the old one, so the caller must go on with the returned
// pointer; the one passed in is dead after success. On null nothing has changed.
QTreeWidgetItem *CTreeListCtrlExp::MoveItem(QTreeWidgetItem *item, QTreeWidgetItem *parent, QTreeWidgetItem *after)
{
    const CTreeListItem *record = RecordOf(item);
    // The item is about to be deleted, so it can't serve as its own neighbour or parent.
    if (!record || item->childCount() || item == after || item == parent)
        return nullptr;
    auto *copy = new CTreeListItem(*record);
    auto *row = new TreeListRow(copy);
    row->setData(0, Qt::UserRole + 1, item->data(0, Qt::UserRole + 1));
    row->setData(0, Qt::UserRole + 2, item->data(0, Qt::UserRole + 2));
    // Comes after the copying, which reads the old record, and before attach, which then counts
    // positions without the old row. Moving row 0 behind row 2 finds that row at index 1 and
    // inserts at 2.
    DeleteItem(item);
    return attach(row, copy, parent, after);
}

QTreeWidgetItem *CTreeListCtrlExp::GetTreeItem(int index) const
{
    return index >= 0 && index < topLevelItemCount() ? topLevelItem(index) : nullptr;
}

int CTreeListCtrlExp::GetListItem(QTreeWidgetItem *item) const
{
    // An item below the top level is at no position of the list (-1).
    if (topLevelItemCount() == 0)
        return 0;
    return indexOfTopLevelItem(item);
}

bool CTreeListCtrlExp::SelectItem(QTreeWidgetItem *item)
{
    return Select(item, 9 /* the caret */);
}

bool CTreeListCtrlExp::Select(QTreeWidgetItem *item, unsigned)
{
    // An item that isn't in this tree is refused before Qt sees it. Null passes and leaves no
    // current item.
    if (item && !ContainsItem(item))
        return false;
    setCurrentItem(item);
    return true;
}

int CTreeListCtrlExp::CompareFunc(const CTreeListItem *record1, const CTreeListItem *record2, int column,
                                  int ascending)
{
    return TreeListCompareTexts(record1->GetColumnText(column), record2->GetColumnText(column), ascending != 0);
}

bool CTreeListCtrlExp::SortItems(int column, int ascending, QTreeWidgetItem *parent)
{
    const SortParam param{column, ascending};
    // The outer pointer is put back afterwards, so a sort started during another one doesn't
    // disturb it.
    const SortParam *outer = t_sort;
    t_sort = &param;
    (parent ? parent : invisibleRootItem())->sortChildren(0, Qt::AscendingOrder);
    t_sort = outer;
    return true;
}

void CTreeListCtrlExp::DrawItemText(QPainter *dc, const QString &text, const QRect &rect, int width,
                                    int align) const
{
    // The text is cut to width - 8 while the rectangle is width - 4. In a 100-pixel column the
    // text gets at most 92 pixels before it is shortened, within a box of 96.
    const QString shown = TreeListFitText(text, width, dc->fontMetrics());
    QRect r = rect;
    r.setWidth(width - 4);
    if (shown.isEmpty() || r.width() <= 0 || r.height() <= 0)
        return;
    // Alignment 0 is left, 2 is centred, and any other value is right.
    const int h = align == 0 ? Qt::AlignLeft : align == 2 ? Qt::AlignHCenter : Qt::AlignRight;
    dc->drawText(r, h | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void CTreeListCtrlExp::ResetVertScrollBar()
{
    if (m_pOwner)
        m_pOwner->ResetScrollBar();
}

int CTreeListCtrlExp::depthOf(const QTreeWidgetItem *item) const
{
    int depth = 0;
    // Counts the parents, so a top-level item has depth 0.
    for (const QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent())
        ++depth;
    return depth;
}

QRect CTreeListCtrlExp::buttonRect(const QTreeWidgetItem *item) const
{
    const QRect r = visualItemRect(item);
    // The area is a full indentation step wide and as tall as the row, larger than the drawn
    // button when the row is higher than 16 pixels. At depth 2 it covers x 32 to 47.
    return QRect(depthOf(item) * indentation(), r.top(), indentation(), r.height());
}

void CTreeListCtrlExp::paintEvent(QPaintEvent *e)
{
    QTreeWidget::paintEvent(e);
}

void CTreeListCtrlExp::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeWidgetItem *item = itemFromIndex(index);
    if (!item)
        return;
    const CTreeListItem *record = RecordOf(item);
    painter->save();
    // The offset is zero or negative. After this shift everything below is laid out as if the row
    // weren't scrolled.
    painter->translate(m_nHorzOffset, 0);
    const QRect row = option.rect;
    const int ind = indentation();
    const int depth = depthOf(item);
    const int col0 = GetColumnWidth(0);
    const int labelLeft = (depth + 1) * ind;
    // With several columns the label may not start beyond column 0: at depth 3 it would begin at
    // 64, but a 40-pixel column holds it at 40 and no text is drawn. A single column has no
    // neighbour to protect.
    const int x0 = m_nColumns >= 2 ? std::min(labelLeft, col0) : labelLeft;
    painter->fillRect(QRect(x0, row.top(), std::max(0, m_nColumnsWidth - x0), row.height()), palette().base());

    // The tree's part of column 0: lines of the ancestors that go on, the
    // item's branch and its button.
    painter->save();
    // Keeps the lines and the button of deep items out of column 1. The inner save and restore end
    // this clipping before the texts are drawn.
    if (m_nColumns > 0)
        painter->setClipRect(QRect(0, row.top(), col0, row.height()), Qt::IntersectClip);
    // Starts at the parent's level and goes down by one with each step up the tree, so each line
    // stands under the ancestor it belongs to.
    int level = depth - 1;
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent(), --level)
        if (TreeItemHasNextSibling(this, up)) {
            painter->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1, Qt::DotLine));
            painter->drawLine(level * ind + 8, row.top(), level * ind + 8, row.bottom());
        }
    DrawTreeBranchLine(painter, depth * ind, row.top(), row.height(), TreeItemHasNextSibling(this, item) ? 0 : 1);
    if (item->childCount())
        DrawTreeExpandButton(painter, QRect(depth * ind, row.top() + (row.height() - 16) / 2, 16, 16),
                             item->isExpanded() ? 0 : 1);
    painter->restore();

    // The current item is highlighted even when Qt doesn't list it as selected.
    const bool selected = item->isSelected() || item == currentItem();
    QFont normal = font();
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    painter->setFont(record && record->m_bBold ? bold : normal);
    const QColor text = palette().color(QPalette::Text);
    QColor own = text;
    if (selected) {
        const QRect band(x0, row.top(), std::max(0, m_nColumnsWidth - x0), row.height());
        painter->fillRect(band, palette().highlight());
        if (hasFocus()) {
            painter->setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            painter->drawRect(band.adjusted(0, 0, -1, -1));
        }
        own = palette().color(QPalette::HighlightedText);
    } else if (record) {
        own = QColor::fromRgb(record->m_crColor);
    }
    const auto colourOf = [&](int column) {
        // A selected row takes the highlight text colour in all columns; otherwise the record's
        // colour goes only to its chosen column and the rest use the palette's.
        if (selected)
            return own;
        return record && (record->m_nColorColumn == column || record->m_nColorColumn == -1) ? own : text;
    };
    painter->setPen(colourOf(0));
    DrawItemText(painter, record ? record->GetColumnText(0) : QString(),
                 QRect(QPoint(x0 + 2, row.top()), QPoint(col0, row.bottom())), col0 - x0 - 2, GetColumnAlign(0));
    // The other columns follow each other from the right edge of column 0, whatever the item's
    // depth.
    int x = col0;
    for (int c = 1; c < m_nColumns; ++c) {
        const int w = GetColumnWidth(c);
        painter->setPen(colourOf(c));
        DrawItemText(painter, record ? record->GetColumnText(c) : QString(), QRect(x, row.top(), w, row.height()), w,
                     GetColumnAlign(c));
        x += w;
    }
    painter->restore();
}

void CTreeListCtrlExp::mousePressEvent(QMouseEvent *e)
{
    // The click is the tree-list's: rows select wherever they are hit, the
    // expand button (inside column 0, scrolled or not) toggles its item.
    const QPoint pos = e->position().toPoint();
    QTreeWidgetItem *item = itemAt(pos);
    // The button's rectangle is in unscrolled coordinates. With an offset of -30, a click at x 10
    // is tested at 40.
    const QPoint logical(pos.x() - m_nHorzOffset, pos.y());
    const bool onButton = item && item->childCount() && buttonRect(item).contains(logical);
    if (e->button() == Qt::LeftButton) {
        // A left click on the button leaves the selection as it is; any other mouse button selects
        // the row even there.
        if (item && !onButton)
            SelectItem(item);
        if ((m_nColumns == 0 || pos.x() < GetColumnWidth(0)) && onButton)
            item->setExpanded(!item->isExpanded());
    } else if (item) {
        SelectItem(item);
    }
    // The base class isn't called, so focus has to be taken here.
    setFocus(Qt::MouseFocusReason);
    ResetVertScrollBar();
}

void CTreeListCtrlExp::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    QTreeWidgetItem *item = itemAt(pos);
    if (item && (m_nColumns == 0 || pos.x() < GetColumnWidth(0))) {
        item->setExpanded(!item->isExpanded());
        ResetVertScrollBar();
    }
    setFocus(Qt::MouseFocusReason);
    // Sent by hand because the base handler, which would send it, isn't called. The column is
    // reported as 0 wherever the row was hit.
    if (item)
        emit itemDoubleClicked(item, 0);
}

void CTreeListCtrlExp::mouseReleaseEvent(QMouseEvent *e)
{
    // Not passed on, so the base class doesn't finish a click of its own or send its clicked
    // signals.
    e->accept();
}

void CTreeListCtrlExp::mouseMoveEvent(QMouseEvent *e)
{
    // Keeps the base class from selecting rows while the mouse is dragged.
    e->accept();
}

void CTreeListCtrlExp::keyPressEvent(QKeyEvent *e)
{
    // The base class acts first, since a key may expand or collapse an item and so change whether
    // the vertical bar is needed.
    QTreeWidget::keyPressEvent(e);
    ResetVertScrollBar();
}
