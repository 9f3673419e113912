// SPDX-License-Identifier: GPL-3.0-or-later
#include "accountscreens/TAListCtrl.h"

#include <array>

#include <QAbstractTableModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "accounts/TATreeNode.h"
#include "controls/EditEx.h"
#include "controls/ScaledFont.h"
#include "controls/UiScale.h"
#include "controls/ZNDHeaderCtrl.h"
#include "ledger/KanjouMas.h"

namespace {

// Shows one list of account items as a table and edits its cells in place. The model reads its
// texts straight from the caller's TAListRows, the delegate paints a row by the code in its cell
// 0, and three shared edits in the viewport serve as cell editors. Keys and left clicks move the
// cursor through MoveToCell, which first lets onCellEditEnd refuse, then swaps editor, column and
// selected row. The cursor is the selected row plus m_nCurrentColumn. Whoever adds or removes rows
// must call ResetRows afterwards, because the model keeps no copy.
const QColor kGrid(155, 158, 154);
const QColor kGroupText(40, 110, 134);
const QColor kAccountText(94, 97, 99);
const QColor kUnusableText(127, 132, 127);

class RowModel : public QAbstractTableModel {
public:
    // Not owned, and must live as long as it is set here. Null gives an empty table.
    TAListRows *rows = nullptr;
    int list = 1;
    // The number of captions is the number of columns, so a column exists only once InsertColumn
    // has added it.
    QStringList captions;

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() || !rows ? 0 : int(rows->size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(captions.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !rows || index.row() >= int(rows->size()))
            return {};
        // Painted texts go through CellDisplayText, whereas GetCellText returns the stored text
        // unchanged.
        return CellDisplayText((*rows)[size_t(index.row())]->GetCell(list, index.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section < captions.size())
            return captions[section];
        return {};
    }
    void insertCaption(int column, const QString &caption)
    {
        // The begin and end calls tell the header about the new section, which must exist before
        // InsertColumn can set its width.
        beginInsertColumns({}, column, column);
        captions.insert(column, caption);
        endInsertColumns();
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void changedRow(int r)
    {
        // Reports the whole row. A row number outside the list is ignored, and so is every row
        // while no rows are set.
        if (r >= 0 && r < rowCount({}))
            emit dataChanged(index(r, 0), index(r, columnCount({}) - 1));
    }
};

// Cells drawn by the row's code: the group header as one band, the total
// and 当期製品製造原価 lines on white, accounts by side and usable flag.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(CTAListCtrl *list) : QStyledItemDelegate(list), m_list(list) {}

    // The last digit of the row code selects the look: 21 is a group band, 22 or 23 a white line,
    // 25 an account. Other codes, also the -1 of a row that does not exist, take the account
    // branch.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int r = index.row();
        const int c = index.column();
        const QRect rc = option.rect;
        const int code = m_list->GetRowCode(r, 0);
        const QString text = index.data().toString();
        p->save();
        p->setFont(m_list->font());
        // In a group band only the last column draws its right edge, so the cells join into one
        // strip.
        const bool last = c == m_list->model()->columnCount() - 1;
        const auto gridEdges = [&](bool right) {
            p->setPen(kGrid);
            p->drawLine(rc.left(), rc.bottom(), rc.right(), rc.bottom());
            if (right)
                p->drawLine(rc.right(), rc.top(), rc.right(), rc.bottom());
        };
        const QRect textRect = rc.adjusted(4, 0, -4, 0);
        if (code % 10 == 1) {
            p->fillRect(rc, QColor(232, 233, 231));
            p->setPen(kGroupText);
            if (c == 1)
                p->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("●"));
            else if (c == 2)
                p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
            gridEdges(last);
        } else if (code % 10 == 2 || code % 10 == 3) {
            p->fillRect(rc, Qt::white);
            p->setPen(kGroupText);
            if (c != 0)
                p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
            gridEdges(true);
        } else {
            const CTATreeNode *node = m_list->GetRowNode(r);
            const KamokuRecord *k = node ? node->Account() : nullptr;
            // A row without an account record counts as usable and takes the second colour pair,
            // the one for a side other than 0.
            const bool usable = !k || k->activeFlag != 0;
            const int selected = m_list->GetSelectedRow() == r ? 2 : 0;
            // Unusable is tested before the selection, so such a row keeps its grey fill even when
            // it is selected.
            QColor fill;
            if (!usable)
                fill = QColor(186, 190, 195);
            else if (k && k->side == 0)
                fill = selected ? QColor(195, 223, 174) : QColor(244, 247, 242);
            else
                fill = selected ? QColor(244, 188, 186) : QColor(254, 249, 250);
            p->fillRect(rc, fill);
            p->setPen(usable ? kAccountText : kUnusableText);
            // Column 0 holds the row code, which is not meant to be read, so the mark is painted
            // instead of the cell's text.
            if (c == 0) {
                const TAListRow *row = r < int(m_list->model()->rowCount()) ? rowAt(r) : nullptr;
                if (row && row->m_nMark)
                    p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("＊"));
            } else {
                p->drawText(textRect, (c == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            }
            gridEdges(true);
            // Drawn last, because the box covers the left end of the cell where the text may
            // already be.
            if (!usable && c == 1)
                drawCrossedBox(p, rc);
        }
        p->restore();
    }

private:
    const TAListRow *rowAt(int r) const
    {
        // The cast relies on the list having a RowModel set directly. A proxy model in between
        // would break it.
        auto *model = static_cast<const RowModel *>(m_list->model());
        return model->rows && r < int(model->rows->size()) ? (*model->rows)[size_t(r)].get() : nullptr;
    }
    // The box is 16 pixels square, 2 pixels from the left and centred vertically: in a cell 20
    // high it starts 2 pixels below the top.
    static void drawCrossedBox(QPainter *p, const QRect &cell)
    {
        const int x = cell.left() + 2;
        const int y = cell.top() + (cell.height() - 16) / 2;
        p->fillRect(x, y, 16, 16, Qt::white);
        // The upper and left lines stop one pixel short, so the corners where the two colours meet
        // belong to the lower and right lines. At size 16 the top line covers 0 to 14 and the
        // right line stands at 15.
        const auto frame3d = [p](int fx, int fy, int size, const QColor &topLeft, const QColor &bottomRight) {
            p->setPen(topLeft);
            p->drawLine(fx, fy, fx + size - 2, fy);
            p->drawLine(fx, fy, fx, fy + size - 2);
            p->setPen(bottomRight);
            p->drawLine(fx + size - 1, fy, fx + size - 1, fy + size - 1);
            p->drawLine(fx, fy + size - 1, fx + size - 1, fy + size - 1);
        };
        frame3d(x, y, 16, QColor(128, 128, 128), Qt::white);
        frame3d(x + 1, y + 1, 14, QColor(128, 128, 128), QColor(192, 192, 192));
        p->setPen(QColor(255, 0, 0));
        // Each diagonal is three lines set off by one pixel, which makes the strokes thicker.
        const int lines[6][4] = {{3, 3, 13, 13}, {4, 3, 13, 12}, {3, 4, 12, 13},
                                 {12, 3, 2, 13}, {12, 4, 3, 13}, {11, 3, 2, 12}};
        for (const auto &l : lines)
            p->drawLine(x + l[0], y + l[1], x + l[2], y + l[3]);
    }

    CTAListCtrl *m_list;
};

} // namespace

struct CTAListCtrl::Private {
    RowModel model;
    // Indexed by the result of CellEditorTable. The edits are children of the viewport, so Qt
    // deletes them.
    std::array<CEditEx *, 3> editors{};
    int rowHeight = 20;
};

CTAListCtrl::CTAListCtrl(QWidget *parent) : QTableView(parent), d(std::make_unique<Private>())
{
    QFont listFont;
    CreateScaledFont(12, 700, QStringLiteral("ＭＳ ゴシック"), 8, false, &listFont);
    setFont(listFont);
    setModel(&d->model);
    setItemDelegate(new RowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // A small scale could round the height down to nothing, so at least one pixel is kept.
    d->rowHeight = std::max(1, ScaleX(20));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(d->rowHeight);
    auto *header = new CZNDHeaderCtrl(this);
    header->SubclassHeader(this);
    ApplyHeaderSettings(header, HeaderScreen::AccountItems);
    header->setSectionsMovable(false);
    // Column 0 is pushed back to width 0 whenever it gets another, so the row code stays out of
    // sight whatever width InsertColumn was given. The inner resize raises the signal once more,
    // and the test for 0 ends it there.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int) {
        // Column 0 keeps its width; the editor follows any other.
        if (column == 0 && horizontalHeader()->sectionSize(0) != 0)
            horizontalHeader()->resizeSection(0, 0);
        placeEditor();
    });

    struct EditorDef {
        int id;
        unsigned format;
        int width;
        Qt::Alignment align;
    };
    // The order matters: entry i edits column i + 1, as CellEditorTable returns column - 1.
    const EditorDef defs[3] = {{1000, EF_NUMBER, 4, Qt::AlignRight}, {1001, EF_KANJI, 30, Qt::AlignLeft},
                               {1002, EF_TEXT, 8, Qt::AlignLeft}};
    for (int i = 0; i < 3; ++i) {
        auto *e = new CEditEx(viewport());
        e->setObjectName(QString::number(defs[i].id));
        e->SetFormat(defs[i].format, defs[i].width, 0);
        e->setAlignment(defs[i].align | Qt::AlignVCenter);
        e->SetBackColor(QColor(127, 240, 240));
        e->setFont(listFont);
        e->m_bArrowMovesFocus = false;
        e->m_bCaptureReading = i == 1;
        e->setGeometry(0, 0, ScaleX(300), d->rowHeight);
        e->hide();
        // The filter sees a key before the edit does, so the arrow keys move the cell cursor and
        // not the caret.
        e->installEventFilter(this);
        d->editors[size_t(i)] = e;
    }
}

CTAListCtrl::~CTAListCtrl() = default;

// Maps a cell to its edit, or to -1 when it cannot be edited. Codes 25 and 26 open columns 1 to 3;
// 35, 36, 45, 46, 55 and 56 only 1 and 2. So code 25 with column 3 gives 2, and code 35 with
// column 3 gives -1.
int CTAListCtrl::CellEditorTable(int rowCode, int column)
{
    if (column < 1 || column > 3)
        return -1;
    if (rowCode == 25 || rowCode == 26)
        return column - 1;
    if ((rowCode == 35 || rowCode == 36 || rowCode == 45 || rowCode == 46 || rowCode == 55 || rowCode == 56) &&
        column <= 2)
        return column - 1;
    return -1;
}

void CTAListCtrl::SetRows(TAListRows *rows, int listIndex)
{
    d->model.rows = rows;
    d->model.list = listIndex;
    ResetRows();
}

// Drops the cursor without calling onCellEditEnd, so text still in an edit is not handed over. The
// active editor is cleared before the model reset so that placeEditor has nothing to place against
// rows that are changing.
void CTAListCtrl::ResetRows()
{
    for (CEditEx *e : d->editors)
        e->hide();
    m_pActiveEditor = nullptr;
    m_nCurrentColumn = -1;
    d->model.reset();
}

int CTAListCtrl::InsertColumn(int column, const QString &caption, int width)
{
    d->model.insertCaption(column, caption);
    horizontalHeader()->resizeSection(column, width);
    return column;
}

// Null for an index outside the list or without rows. The other methods lean on this check and
// pass on indexes such as -1 unchecked.
const TAListRow *CTAListCtrl::row(int index) const
{
    const TAListRows *rows = d->model.rows;
    return rows && index >= 0 && index < int(rows->size()) ? (*rows)[size_t(index)].get() : nullptr;
}

QString CTAListCtrl::GetCellText(int r, int column) const
{
    const TAListRow *x = row(r);
    if (!x || column < 0 || column >= d->model.captions.size())
        return {};
    return x->GetCell(d->model.list, column);
}

void CTAListCtrl::SetCellText(int r, int column, const QString &text)
{
    TAListRows *rows = d->model.rows;
    if (!rows || r < 0 || r >= int(rows->size()))
        return;
    (*rows)[size_t(r)]->SetCell(d->model.list, column, text);
    d->model.changedRow(r);
}

// The column is only checked for its range; the code comes from cell 0 in any case. The -1
// therefore means that the cell does not exist, which MoveToCell uses as its test. A text that is
// no number gives 0.
int CTAListCtrl::GetRowCode(int r, int column) const
{
    if (!row(r) || column < 0 || column >= d->model.captions.size())
        return -1;
    return GetCellText(r, 0).toInt();
}

bool CTAListCtrl::IsCellEditable(int r, int column) const
{
    return column != 0 && row(r) && CellEditorTable(GetRowCode(r, 0), column) >= 0;
}

CEditEx *CTAListCtrl::GetCellEditor(int r, int column) const
{
    if (!row(r))
        return nullptr;
    const int field = CellEditorTable(GetRowCode(r, 0), column);
    return field >= 0 ? d->editors[size_t(field)] : nullptr;
}

CTATreeNode *CTAListCtrl::GetRowNode(int r) const
{
    const TAListRow *x = row(r);
    return x ? x->m_pNode : nullptr;
}

void CTAListCtrl::SetCurrentColumn(int column)
{
    m_nCurrentColumn = column;
    if (onStateChanged)
        onStateChanged();
}

int CTAListCtrl::ColumnFromX(int x) const
{
    const int column = columnAt(x);
    return column;
}

int CTAListCtrl::GetSelectedRow() const
{
    // The selection model is the only place where the current row is kept; -1 means none.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CTAListCtrl::selectRow(int r)
{
    if (r < 0)
        clearSelection();
    else
        QTableView::selectRow(r);
    // The delegate picks the fill by comparing with the selected row, so both the old and the new
    // row need painting, and the whole viewport is refreshed.
    viewport()->update();
    if (onStateChanged)
        onStateChanged();
}

// Moves the cursor to a cell and returns 0 when onCellEditEnd refuses to leave the old one,
// otherwise 1. Without force, a move to the current cell leaves its editor as it is; with force
// the cell is ended and begun again. Column 0 is no place for the cursor: it toggles the row's
// mark and the move goes on to column 1.
int CTAListCtrl::MoveToCell(int r, int c, bool ensureVisible, bool force)
{
    if (c == 0 && r >= 0) {
        if (TAListRows *rows = d->model.rows; rows && r < int(rows->size())) {
            TAListRow *x = (*rows)[size_t(r)].get();
            x->m_nMark = x->m_nMark ? 0 : 1;
            d->model.changedRow(r);
        }
        c = 1;
    }
    // A cell that does not exist, such as a click below the last row, turns into -1, -1, and the
    // move then clears the cursor.
    if (GetRowCode(r, c) == -1) {
        r = -1;
        c = -1;
    }
    const int p = GetSelectedRow();
    const int q = m_nCurrentColumn;
    CEditEx *next = nullptr;
    if (force || r != p || c != q) {
        // Asked before editor, column and selection change, so a refusal leaves the cursor where
        // it was. Only an old cell that can be edited is asked about.
        if (p >= 0 && q >= 0 && CellEditorTable(GetRowCode(p, 0), q) >= 0 && onCellEditEnd &&
            onCellEditEnd(p, q, r, c) == 1)
            return 0;
        if (r >= 0 && c >= 0) {
            next = GetCellEditor(r, c);
            if (next && onCellEditBegin) {
                // Set before the callback, so that onCellEditBegin already finds the new editor as
                // the active one.
                m_pActiveEditor = next;
                onCellEditBegin(r, c);
            }
        }
        for (CEditEx *e : d->editors)
            if (e != next && e->isVisible()) {
                // The list keeps the focus a hidden editor had.
                if (e->hasFocus())
                    setFocus();
                e->hide();
            }
        // Null when the target cannot be edited; the cursor still moves there, only without an
        // editor.
        m_pActiveEditor = next;
    }
    if (c != q)
        SetCurrentColumn(c);
    if (r != p)
        selectRow(r);
    if (ensureVisible && r >= 0)
        scrollTo(d->model.index(r, std::max(c, 0)));
    if (next) {
        // Comes after column, selection and scrolling are settled, because placeEditor computes
        // the rectangle from all three.
        placeEditor();
        next->show();
        next->setFocus();
        if (onStateChanged)
            onStateChanged();
    }
    return 1;
}

void CTAListCtrl::placeEditor()
{
    if (!m_pActiveEditor)
        return;
    const int r = GetSelectedRow();
    QRect rc = r >= 0 && m_nCurrentColumn >= 0 ? visualRect(d->model.index(r, m_nCurrentColumn)) : QRect();
    // A cell that is not wholly in view shrinks its editor to nothing instead of hiding it. The
    // editor so stays active, and gets its place back once the cell is scrolled into view.
    if (!viewport()->rect().contains(rc))
        rc = QRect(0, 0, 0, 0);
    m_pActiveEditor->setGeometry(rc);
}

// Looks for the next editable cell from *r, *c, returning 0 and writing the result there, or -1
// with both left unchanged. The starting cell itself is not a candidate for Forward and Backward.
int CTAListCtrl::FindNextCell(Direction direction, int *r, int *c) const
{
    const int rows = d->model.rowCount({});
    const int columns = int(d->model.captions.size());
    const auto scanForward = [&](int row, int column) {
        // The first row is searched from the column after the start, each later row from column 0.
        // From column 3 of a row with code 25, a row with code 26 below is entered at column 1.
        for (int y = row, x = column + 1; y < rows; ++y, x = 0)
            for (; x < columns; ++x)
                if (IsCellEditable(y, x)) {
                    *r = y;
                    *c = x;
                    return 0;
                }
        return -1;
    };
    const auto scanBackward = [&](int row, int column) {
        // The mirror image: earlier rows are searched from their last column. Starting at row -1
        // finds nothing at once.
        for (int y = row, x = column - 1; y >= 0; --y, x = columns - 1)
            for (; x >= 0; --x)
                if (IsCellEditable(y, x)) {
                    *r = y;
                    *c = x;
                    return 0;
                }
        return -1;
    };
    switch (direction) {
    case Forward:
        return scanForward(*r, *c);
    case Backward:
        return scanBackward(*r, *c);
    case Down:
        // Tries the same column in the rows below first, and leaves *c alone when it finds one.
        // From column 3, rows with code 35 are passed over; if no row below fits, the plain
        // forward search decides.
        for (int y = *r + 1; y < rows; ++y)
            if (IsCellEditable(y, *c)) {
                *r = y;
                return 0;
            }
        return scanForward(*r, *c);
    case Up:
        for (int y = *r - 1; y >= 0; --y)
            if (IsCellEditable(y, *c)) {
                *r = y;
                return 0;
            }
        return scanBackward(*r, *c);
    }
    return -1;
}

void CTAListCtrl::FocusEditor()
{
    // Only gives the focus back to an editor that is already open; it does not begin an edit.
    if (m_pActiveEditor && m_pActiveEditor->isVisible()) {
        m_pActiveEditor->setFocus();
        if (onStateChanged)
            onStateChanged();
    }
}

// Ends the edit in the current cell, then looks for the next one and moves there. True means the
// key is used up, also when nothing moved; false leaves it to normal handling.
bool CTAListCtrl::handleKey(int key)
{
    Direction direction;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        direction = Forward;
        break;
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        direction = Backward;
        break;
    case Qt::Key_Up:
        direction = Up;
        break;
    case Qt::Key_Down:
        // Down on the last row is swallowed before anything is ended, so the edit simply stays
        // open. Without this, the forward search could move sideways in that row.
        if (GetSelectedRow() == d->model.rowCount({}) - 1)
            return true;
        direction = Down;
        break;
    default:
        return false;
    }
    int r = GetSelectedRow();
    int c = m_nCurrentColumn;
    // A refused value keeps the editor where it is.
    if (MoveToCell(r, c, false, true) == 0)
        return true;
    // The result needs no check: when nothing is found, r and c still name the current cell, and
    // the forced move begins its edit again.
    FindNextCell(direction, &r, &c);
    MoveToCell(r, c, true, true);
    viewport()->update();
    return true;
}

bool CTAListCtrl::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && std::find(d->editors.begin(), d->editors.end(), watched) != d->editors.end()) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Combinations with Ctrl or Alt stay with the edit, while Shift passes, since Shift+Tab
        // arrives as Backtab.
        if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && handleKey(k->key()))
            return true;
    }
    return QTableView::eventFilter(watched, e);
}

void CTAListCtrl::keyPressEvent(QKeyEvent *e)
{
    if (handleKey(e->key()))
        return;
    QTableView::keyPressEvent(e);
}

bool CTAListCtrl::event(QEvent *e)
{
    // Tab moves the cell cursor, never the focus out of the list.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // QWidget::event turns Tab into a focus change before keyPressEvent is called, so it has
        // to be caught here.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && handleKey(key))
            return true;
    }
    return QTableView::event(e);
}

// The base class is not called for any button, so Qt's own selection does not interfere with the
// cell cursor. A left click outside the cells passes -1, -1, which clears the cursor unless
// onCellEditEnd refuses.
void CTAListCtrl::mousePressEvent(QMouseEvent *e)
{
    if (onActivated)
        onActivated();
    if (e->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(e->pos());
        MoveToCell(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1, true, false);
        // Without a cursor there is no editor to take the focus, so the list takes it itself.
        if (GetSelectedRow() < 0 || m_nCurrentColumn == -1) {
            setFocus();
            if (onStateChanged)
                onStateChanged();
        }
        return;
    }
    setFocus();
    if (onStateChanged)
        onStateChanged();
}

// Qt sends the second press of a double click as this event, so it is treated as one more press.
void CTAListCtrl::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }

void CTAListCtrl::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Must follow the base call, as the cell's rectangle is only right once the view has scrolled.
    placeEditor();
}

void CTAListCtrl::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
    // Focus counts as part of the state reported to the listener, so gaining it here and losing it
    // below both notify.
    if (onStateChanged)
        onStateChanged();
}

void CTAListCtrl::focusOutEvent(QFocusEvent *e)
{
    QTableView::focusOutEvent(e);
    if (onStateChanged)
        onStateChanged();
}
