// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SelListCtrl.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>

#include "controls/ColorRef.h"
#include "controls/SelHeaderCtrl.h"
#include "platform/profile/Profile.h"

// The rows: texts per row and column, an image index and a data value.
class CSelListCtrl::Model : public QAbstractTableModel
{
public:
    // The cells may be fewer than the model's columns; data and GetItemText read a missing cell as
    // empty, and SetItemText adds cells on demand.
    struct Row {
        std::vector<QString> cells;
        int image = 0;
        quintptr data = 0;
    };
    struct Column {
        QString heading;
        int format = LVCFMT_LEFT;
    };
    std::vector<Row> rows;
    std::vector<Column> columns;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent has no children, since the model is a flat table.
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const Row &r = rows[size_t(index.row())];
        return size_t(index.column()) < r.cells.size() ? r.cells[size_t(index.column())] : QString();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || size_t(section) >= columns.size())
            return {};
        if (role == Qt::DisplayRole)
            return columns[size_t(section)].heading;
        return {};
    }
    // Rows whose cells end before the new column are left alone, because their missing cells
    // already read as empty. The begin and end calls must enclose the change so that the view and
    // header follow it.
    void insertColumn(int at, const Column &c)
    {
        beginInsertColumns({}, at, at);
        columns.insert(columns.begin() + at, c);
        for (Row &r : rows)
            if (size_t(at) <= r.cells.size())
                r.cells.insert(r.cells.begin() + at, QString());
        endInsertColumns();
    }
    void insertRow(int at, Row row)
    {
        beginInsertRows({}, at, at);
        rows.insert(rows.begin() + at, std::move(row));
        endInsertRows();
    }
    void removeRowAt(int at)
    {
        beginRemoveRows({}, at, at);
        rows.erase(rows.begin() + at);
        endRemoveRows();
    }
    // Only the rows go; the columns and their headings stay. The reset also makes the view drop
    // its selection and current index.
    void clear()
    {
        beginResetModel();
        rows.clear();
        endResetModel();
    }
};

// The small button at the header's right end: left click larger, right
// click smaller; the hint names the keys.
class CSelListCtrl::ZoomButton : public QWidget
{
public:
    // The list is both the Qt parent, which deletes the button, and the target of its clicks, so
    // m_list stays valid as long as the button is used.
    explicit ZoomButton(CSelListCtrl *list) : QWidget(list), m_list(list)
    {
        setObjectName(QStringLiteral("zoom"));
        setToolTip(CSelListCtrl::ZoomHint());
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = rect();
        opt.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
        // A magnifier: a 3-pixel handle and a 9 × 9 glass.
        const int cy = height() / 2;
        const QRect glass(2, cy - 5, 9, 9);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0x88, 0x88, 0x88), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(glass.center() + QPoint(3, 3), glass.center() + QPoint(6, 6));
        p.setPen(QPen(ColorFromRef(0x333333), 1));
        p.setBrush(ColorFromRef(0xF8E8E0));
        p.drawEllipse(glass);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Zoom takes a negative direction for larger. Every button other than the right one
        // enlarges.
        m_list->Zoom(e->button() == Qt::RightButton ? 1 : -1);
    }
    // Qt reports the second of two fast clicks as a double click instead of a press; passing it on
    // makes each fast click count as a step.
    void mouseDoubleClickEvent(QMouseEvent *e) override { mousePressEvent(e); }

private:
    CSelListCtrl *m_list;
};

// Sets up a table view that keeps its texts in the nested Model but paints its rows itself in
// paintEvent and DrawItem. The view supplies geometry, scrolling and selection, while m_nCurColumn
// and m_nCurLine hold a separate cell cursor within the selected row. m_nZoom is the zoom in
// tenths, 10 being normal size; Zoom changes it, and UpdateRowHeight, ZoomedFont and
// updateZoomCommands derive row height, font and command states from it. The stored zoom is read
// only later, once event sees the widget polished or shown.
CSelListCtrl::CSelListCtrl(QWidget *parent) : QTableView(parent), m_model(new Model)
{
    m_model->setParent(this);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Without this the style's minimum row height could override the small heights UpdateRowHeight
    // sets at low zoom.
    verticalHeader()->setMinimumSectionSize(1);
    m_zoomButton = new ZoomButton(this);
    // This call creates the header and sets m_pHeader, which the next line uses.
    GetSelHeaderCtrl();
    m_pHeader->m_bZoomRoom = m_bZoomEnabled;

    m_zoomIn = new QAction(QStringLiteral("拡大"), this);
    m_zoomIn->setObjectName(QStringLiteral("32885"));
    m_zoomIn->setStatusTip(QStringLiteral("拡大表示"));
    connect(m_zoomIn, &QAction::triggered, this, [this] { Zoom(-1); });
    m_zoomOut = new QAction(QStringLiteral("縮小"), this);
    m_zoomOut->setObjectName(QStringLiteral("32886"));
    m_zoomOut->setStatusTip(QStringLiteral("縮小表示"));
    connect(m_zoomOut, &QAction::triggered, this, [this] { Zoom(1); });
    addAction(m_zoomIn);
    addAction(m_zoomOut);
    updateZoomCommands();
    UpdateRowHeight();
}

CSelListCtrl::~CSelListCtrl() = default;

QString CSelListCtrl::ZoomHint()
{
    return QStringLiteral("拡大：左クリック (ctrl+(+))\n縮小：右クリック (ctrl+(-))\n標準：ctrl+0");
}

// Creates the header on the first call and returns the same one afterwards. The header is
// installed in the view by SubclassHeader, so later code can use either m_pHeader or the view's
// own column functions.
CSelHeaderCtrl *CSelListCtrl::GetSelHeaderCtrl()
{
    if (!m_pHeader) {
        m_pHeader = new CSelHeaderCtrl(this);
        m_pHeader->SubclassHeader(this);
        m_pHeader->setSectionResizeMode(QHeaderView::Interactive);
        m_pHeader->setStretchLastSection(false);
        // Columns are as wide as their owner says, however narrow: the
        // style's minimum (about two captions wide) made narrow check
        // columns push past the list's right edge.
        m_pHeader->setMinimumSectionSize(0);
    }
    return m_pHeader;
}

int CSelListCtrl::InsertColumn(int column, const QString &heading, int format, int width)
{
    // A position past the end appends: column 99 in a list of three columns becomes column 3. The
    // caller must go on with the returned index.
    column = std::clamp(column, 0, GetColumnCount());
    m_model->insertColumn(column, {heading, format});
    // A negative width leaves the header's default; 0 is a real width and makes the column
    // invisible.
    if (width >= 0)
        setColumnWidth(column, width);
    return column;
}

int CSelListCtrl::GetColumnCount() const { return int(m_model->columns.size()); }

int CSelListCtrl::GetColumnFormat(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_model->columns[size_t(column)].format : LVCFMT_LEFT;
}

int CSelListCtrl::GetItemCount() const { return int(m_model->rows.size()); }

int CSelListCtrl::InsertItem(int row, const QString &text, int image)
{
    row = std::clamp(row, 0, GetItemCount());
    // Frames belong to the rows they were set on, so they move with them.
    std::map<int, quint32> moved;
    // The new map is built aside because shifting keys in place could overwrite the next entry.
    // With frames on rows 2 and 5, an insertion at row 3 leaves 2 and moves 5 to 6.
    for (const auto &[r, colour] : m_rowFrameColors)
        moved[r >= row ? r + 1 : r] = colour;
    m_rowFrameColors.swap(moved);
    Model::Row r;
    // There is at least one cell even before any column exists, so that the text can go into
    // cells[0].
    r.cells.resize(std::max<size_t>(1, m_model->columns.size()));
    r.cells[0] = text;
    r.image = image;
    m_model->insertRow(row, std::move(r));
    return row;
}

bool CSelListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_model->removeRowAt(row);
    return true;
}

void CSelListCtrl::DeleteAllItems() { m_model->clear(); }

bool CSelListCtrl::SetItemText(int row, int column, const QString &text)
{
    // Column 0 is accepted even in a list without columns, matching the one cell InsertItem
    // creates.
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= std::max(1, GetColumnCount()))
        return false;
    auto &cells = m_model->rows[size_t(row)].cells;
    if (size_t(column) >= cells.size())
        cells.resize(size_t(column) + 1);
    cells[size_t(column)] = text;
    // The rows are painted from the model directly; one repaint covers
    // any number of changes.
    viewport()->update();
    return true;
}

QString CSelListCtrl::GetItemText(int row, int column) const
{
    if (row < 0 || row >= GetItemCount() || column < 0)
        return QString();
    const auto &cells = m_model->rows[size_t(row)].cells;
    return size_t(column) < cells.size() ? cells[size_t(column)] : QString();
}

bool CSelListCtrl::SetItemData(int row, quintptr data)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_model->rows[size_t(row)].data = data;
    return true;
}

// 0 is returned for a row that does not exist as well as for one whose data was not set.
quintptr CSelListCtrl::GetItemData(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_model->rows[size_t(row)].data : 0;
}

// A row that does not exist gives -1, while a new model row starts with image 0.
int CSelListCtrl::GetItemImage(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_model->rows[size_t(row)].image : -1;
}

bool CSelListCtrl::SetItemImage(int row, int image)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    m_model->rows[size_t(row)].image = image;
    viewport()->update();
    return true;
}

// Splits at the first line feed or, if there is none, at the first backslash followed by the
// letter n. Only that one separator counts: A, B and C parted by two line feeds give A and a
// second line that still holds B, the line feed and C. Without a separator the list has one entry,
// so callers must check the flag or the size before they read the second.
QStringList CSelListCtrl::SplitLines(const QString &text, bool *split)
{
    int at = int(text.indexOf(QLatin1Char('\n')));
    int len = 1;
    if (at < 0) {
        at = int(text.indexOf(QStringLiteral("\\n")));
        len = 2;
    }
    if (split)
        *split = at >= 0;
    if (at < 0)
        return {text};
    return {text.left(at), text.mid(at + len)};
}

// In a two-line column only the second line is replaced and the first is kept, both stored as one
// cell text joined by a line feed. In other columns the whole text is replaced.
bool CSelListCtrl::SetItemSubLine(int row, int column, const QString &text)
{
    if (!m_twoLineColumns.count(column))
        return SetItemText(row, column, text);
    // A text without a separator is all first line, as it is drawn.
    const QString first = SplitLines(GetItemText(row, column), nullptr).first();
    return SetItemText(row, column, first + QLatin1Char('\n') + text);
}

// The counterpart of SetItemSubLine: the second line in a two-line column, empty if the text has
// no separator, and the whole text in other columns.
QString CSelListCtrl::GetItemSubLine(int row, int column) const
{
    const QString text = GetItemText(row, column);
    if (!m_twoLineColumns.count(column))
        return text;
    bool split = false;
    const QStringList lines = SplitLines(text, &split);
    return split ? lines[1] : QString();
}

// Returns the topmost selected row, whatever order the selection model lists them in, or -1 when
// nothing is selected.
int CSelListCtrl::GetSelectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    int best = -1;
    for (const QModelIndex &i : rows)
        if (best < 0 || i.row() < best)
            best = i.row();
    return best;
}

// Walks up the parents to the nearest one whose class name contains Frame or Dialog and reads the
// zoom stored under that name with SLC in front. Lists below windows of the same class therefore
// share one stored zoom. The flag is set before the walk, so a search without a match is not
// repeated until the parent changes. Column widths are not scaled here; only the row height and
// the commands follow the loaded zoom.
void CSelListCtrl::FindProfileKey()
{
    m_bKeyFound = true;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        const QString name = QString::fromLatin1(w->metaObject()->className());
        if (name.contains(QStringLiteral("Frame")) || name.contains(QStringLiteral("Dialog"))) {
            m_strProfileKey = QStringLiteral("SLC") + name;
            // A stored zoom outside 5 to 20 would divide by zero or grow
            // without end: it is kept within the steps' limits.
            m_nZoom = std::clamp(CProfile().GetProfileInt(QStringLiteral("INIT"), m_strProfileKey, 10), 5, 20);
            updateZoomCommands();
            UpdateRowHeight();
            return;
        }
    }
}

// Moves the zoom one step within 5 to 20, or back to 10 for direction 0; a step beyond either
// limit returns before anything changes. The old value must be saved first, because the column
// widths are converted from the old zoom to the new. Once widths, rows and commands agree with the
// new zoom, OnZoomChanged is called, and the value is stored last.
void CSelListCtrl::Zoom(int direction)
{
    if (!m_bZoomEnabled)
        return;
    const int old = m_nZoom;
    if (direction == 0)
        m_nZoom = 10;
    else if (direction < 0 && m_nZoom < 20)
        m_nZoom = m_nZoom + 1;
    else if (direction > 0 && m_nZoom > 5)
        m_nZoom = m_nZoom - 1;
    else
        return;
    GetSelHeaderCtrl();
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int w = columnWidth(c);
        // The division comes first: repeated steps lose the remainder.
        if (w > 0)
            setColumnWidth(c, int(qint16((w / old) * m_nZoom)));
    }
    UpdateRowHeight();
    viewport()->update();
    updateZoomCommands();
    OnZoomChanged();
    CProfile().WriteProfileInt(QStringLiteral("INIT"), m_strProfileKey, m_nZoom);
}

void CSelListCtrl::UpdateRowHeight()
{
    // Multiplying before dividing keeps the precision: a base of 18 at zoom 15 gives 27. The
    // height is derived from the base each time, so rounding does not add up over several steps.
    const int h = std::max(1, m_nBaseRowHeight * m_nZoom / 10);
    verticalHeader()->setDefaultSectionSize(h);
}

void CSelListCtrl::updateZoomCommands()
{
    // The limits must match those in Zoom, so that a command is disabled exactly when its step
    // would do nothing.
    m_zoomIn->setEnabled(m_bZoomEnabled && m_nZoom < 20);
    m_zoomOut->setEnabled(m_bZoomEnabled && m_nZoom > 5);
}

// Makes the column the cell cursor, scrolls it into view and, if the row exists, selects that row
// as the only one. With a row out of range the selection stays and only the column moves.
void CSelListCtrl::SetCellCursor(int column, int row)
{
    m_nCurColumn = column;
    const int left = columnViewportPosition(column);
    const int right = left + columnWidth(column);
    const int width = viewport()->width();
    QScrollBar *h = horizontalScrollBar();
    if (left < 0)
        h->setValue(h->value() + left);
    else if (right > width)
        h->setValue(h->value() + std::min(right - width, left));
    if (row >= 0 && row < GetItemCount()) {
        const QModelIndex idx = m_model->index(row, std::clamp(column, 0, std::max(0, GetColumnCount() - 1)));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx, QAbstractItemView::EnsureVisible);
    }
    viewport()->update();
}

// The rectangle is in the list's own coordinates, not the viewport's. The header lies directly
// above the viewport, so its height is taken off the viewport's top.
QRect CSelListCtrl::ZoomButtonRect() const
{
    if (!m_bZoomEnabled || !m_pHeader)
        return QRect();
    const QRect vp = viewport()->geometry();
    return QRect(vp.right() + 1 - 16, vp.top() - m_pHeader->height(), 16, m_pHeader->height());
}

void CSelListCtrl::updateGeometries()
{
    // The base class lays the header out over the full viewport width, so it must run before the
    // header is shortened below. Both pointers are checked because this can run while the
    // constructor is still creating the children.
    QTableView::updateGeometries();
    if (!m_pHeader || !m_zoomButton)
        return;
    m_pHeader->m_bZoomRoom = m_bZoomEnabled;
    const QRect hg = m_pHeader->geometry();
    if (m_bZoomEnabled) {
        // The header ends 17 pixels before the list's right edge; the
        // zoom button sits in that room.
        const QRect vp = viewport()->geometry();
        // With a viewport from 0 to 299 the header covers 0 to 282 and the button 284 to 299,
        // which leaves one pixel between them.
        m_pHeader->setGeometry(hg.left(), hg.top(), std::max(0, vp.width() - 17), hg.height());
        m_zoomButton->setGeometry(vp.right() + 1 - 16, hg.top(), 16, hg.height());
        m_zoomButton->show();
        m_zoomButton->raise();
    } else {
        m_zoomButton->hide();
    }
}

void CSelListCtrl::redrawRow(int row)
{
    // A row of -1, which GetSelectedRow gives when nothing is selected, needs no repaint.
    if (row >= 0)
        viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
}

// Handles the zoom keys first, then the cell cursor, and leaves other keys to the table view. The
// zoom keys count only on the numeric keypad, with Ctrl known either from its own key press or
// from the event's modifiers.
void CSelListCtrl::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        m_bCtrlDown = true;
    const bool ctrl = m_bCtrlDown || (e->modifiers() & Qt::ControlModifier);
    if (ctrl && (e->modifiers() & Qt::KeypadModifier)) {
        // The keypad's 0 key arrives as Insert when Num Lock is off, so both mean normal size.
        if (e->key() == Qt::Key_0 || e->key() == Qt::Key_Insert) {
            Zoom(0);
            return;
        }
        if (e->key() == Qt::Key_Plus) {
            Zoom(-1);
            return;
        }
        if (e->key() == Qt::Key_Minus) {
            Zoom(1);
            return;
        }
    }
    if (e->key() == Qt::Key_Left && m_nCurColumn > m_nFirstSelColumn) {
        if (m_twoLineColumns.count(m_nCurColumn) && m_nCurLine == 1) {
            m_nCurLine = 0;
        } else {
            m_nCurLine = 0;
            --m_nCurColumn;
        }
        redrawRow(GetSelectedRow());
    } else if (e->key() == Qt::Key_Right && m_nCurColumn < m_nLastSelColumn) {
        if (m_twoLineColumns.count(m_nCurColumn) && m_nCurLine == 0) {
            m_nCurLine = 1;
        } else {
            m_nCurLine = 0;
            ++m_nCurColumn;
        }
        redrawRow(GetSelectedRow());
    }
    // This also catches the arrows at the first and last column, where nothing moved; the base
    // class would otherwise change its current index.
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        // The cell cursor, not the view's current column, moves.
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void CSelListCtrl::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        m_bCtrlDown = false;
    QTableView::keyReleaseEvent(e);
}

void CSelListCtrl::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const QPoint pos = e->position().toPoint();
        const int row = rowAt(pos.y());
        const int column = columnAt(pos.x());
        // Only columns within the selectable range take the cell cursor. The base class handles
        // the press in every case, so a click elsewhere can still select the row.
        if (row >= 0 && column >= m_nFirstSelColumn && column <= m_nLastSelColumn)
            SetCellCursor(column, row);
    }
    QTableView::mousePressEvent(e);
}

bool CSelListCtrl::event(QEvent *e)
{
    // The parents are searched as late as the first polish or show, since the list may not yet be
    // in its final window when it is constructed. A change of parent clears the flag, and the next
    // such event searches again.
    if (!m_bKeyFound && (e->type() == QEvent::Polish || e->type() == QEvent::Show))
        FindProfileKey();
    if (e->type() == QEvent::ParentChange)
        m_bKeyFound = false;
    return QTableView::event(e);
}

// The font comes from the parent unless the list has its own font or no parent. The base height is
// taken on the first call and kept, and each call scales from it: 12 pixels at zoom 15 give 18. A
// later font change therefore alters the face but not the size.
QFont CSelListCtrl::ZoomedFont(bool bold)
{
    QFont f = m_bOwnFont || !parentWidget() ? font() : parentWidget()->font();
    if (m_nBaseFontHeight == 0)
        m_nBaseFontHeight = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    f.setPixelSize(std::max(1, m_nBaseFontHeight * m_nZoom / 10));
    if (bold)
        f.setWeight(QFont::ExtraBold);
    return f;
}

// The width must be strictly below the room. Characters are cut from the end until the rest and
// the dots fit; if not even the dots fit, they are returned alone.
QString CSelListCtrl::ShortenToCell(const QString &text, int room, const QFontMetrics &fm)
{
    if (fm.horizontalAdvance(text) < room)
        return text;
    const QString dots = QStringLiteral("...");
    QString cut = text;
    while (!cut.isEmpty()) {
        // A character outside the basic plane takes two UTF-16 units, and both must go together or
        // half a character would remain.
        cut.chop(cut.size() >= 2 && cut.back().isLowSurrogate() ? 2 : 1);
        if (fm.horizontalAdvance(cut + dots) < room)
            break;
    }
    return cut + dots;
}

// Paints all rows straight from the model, without item delegates. EraseBackground fills only what
// the rows leave free, so DrawItem has to fill every visible cell itself.
void CSelListCtrl::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    p.setClipRegion(e->region());
    EraseBackground(&p);
    const int count = GetItemCount();
    if (count == 0 || GetColumnCount() == 0)
        return;
    int first = rowAt(e->rect().top());
    int last = rowAt(e->rect().bottom());
    if (first < 0)
        first = 0;
    // rowAt gives -1 below the last row, so an update reaching into the empty area ends with the
    // last row.
    if (last < 0)
        last = count - 1;
    const int left = columnViewportPosition(0);
    const int lastCol = GetColumnCount() - 1;
    const int right = columnViewportPosition(lastCol) + columnWidth(lastCol);
    for (int r = first; r <= last; ++r)
        DrawItem(&p, r, QRect(left, rowViewportPosition(r), right - left, rowHeight(r)));
}

void CSelListCtrl::EraseBackground(QPainter *p)
{
    const QColor back(254, 250, 250);
    const QRect all = viewport()->rect();
    if (GetItemCount() == 0 || GetColumnCount() == 0) {
        p->fillRect(all, back);
        return;
    }
    const int lastRow = GetItemCount() - 1;
    const int bottom = rowViewportPosition(lastRow) + rowHeight(lastRow);
    const int lastCol = GetColumnCount() - 1;
    const int right = columnViewportPosition(lastCol) + columnWidth(lastCol);
    // QRect's bottom is the last pixel inside, hence the + 1: in a viewport 200 high with rows
    // ending at 150, bottom() is 199 and the strip is 50 high.
    if (bottom < all.bottom() + 1)
        p->fillRect(QRect(0, bottom, all.width(), all.bottom() + 1 - bottom), back);
    if (right < all.right() + 1)
        p->fillRect(QRect(right, 0, all.right() + 1 - right, all.height()), back);
}

// Paints one row in layers: for each cell the background and text, then the grid lines and tree
// connector, and after all cells the row's frame and the focus rectangle. The order matters, since
// a cell's fill would cover lines drawn before it.
void CSelListCtrl::DrawItem(QPainter *p, int row, const QRect &rcRow)
{
    const bool selected = selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
    const bool highlight = !m_bNoHighlight;
    const int image = GetItemImage(row);
    QColor back;
    // Without entries in m_rowKindColors the image index picks a built-in colour, and image 0
    // alternates between even and odd rows. As soon as the map has an entry it alone decides, and
    // an image missing from it gets the palette's base colour.
    if (m_rowKindColors.empty()) {
        if (image == 0)
            back = ColorFromRef(row % 2 ? 0xF7FAF9 : 0xF7FAFE);
        else if (image == 3 || image == -1)
            back = ColorFromRef(0xE5EAE6);
        else
            back = ColorFromRef(0xF1FCFE);
    } else {
        const auto it = m_rowKindColors.find(image);
        back = it != m_rowKindColors.end() ? ColorFromRef(it->second) : palette().color(QPalette::Base);
    }
    const QColor text = palette().color(QPalette::WindowText);
    const QPen grid((selected && highlight && m_bFullRowSelect) ? QColor(Qt::white) : ColorFromRef(0xC4BC8A), 1);
    const QFont f = ZoomedFont(m_boldRows.count(row) > 0);
    p->save();
    p->setFont(f);
    const QFontMetrics fm(f);
    QRect cursorCell;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const QRect cell(columnViewportPosition(c), rcRow.top(), columnWidth(c), rcRow.height());
        if (cell.width() <= 0 || cell.right() < 0 || cell.left() > viewport()->width())
            continue;
        // Row and column share one key: row 3, column 7 is 307. Whoever fills the colour maps must
        // use the same formula, and it is unique only for columns below 100.
        const int key = row * 100 + c;
        QColor bk = back, fg = text;
        if (!m_cellBackColors.empty())
            if (auto it = m_cellBackColors.find(key); it != m_cellBackColors.end())
                bk = ColorFromRef(it->second);
        if (!m_cellTextColors.empty())
            if (auto it = m_cellTextColors.find(key); it != m_cellTextColors.end())
                fg = ColorFromRef(it->second);
        const bool twoLineColumn = m_twoLineColumns.count(c) > 0;
        bool split = false;
        const QStringList lines = SplitLines(GetItemText(row, c), &split);
        // A two-line column keeps two halves even when its text has no separator, so the cursor
        // can stand on an empty second line. A split text gets two halves in any column.
        const bool twoLine = split || twoLineColumn;
        const int lineCount = twoLine ? 2 : 1;
        for (int i = 0; i < lineCount; ++i) {
            const int h = cell.height() / lineCount;
            // The last line takes the rounding rest: a cell 21 high is divided into 10 and 11, so
            // no unfilled pixel row is left at the bottom.
            const QRect lr(cell.left(), cell.top() + i * h, cell.width(), i == lineCount - 1 ? cell.height() - i * h : h);
            const bool onCursor = c == m_nCurColumn && (!twoLineColumn || i == m_nCurLine);
            // With full-row selection each cell of the selected row is highlighted, otherwise only
            // the cell or line under the cell cursor.
            const bool hl = highlight && selected && (onCursor || m_bFullRowSelect);
            p->fillRect(lr, hl ? ColorFromRef(0xCDBC67) : bk);
            if (onCursor && selected)
                cursorCell = lr;
            p->setPen(hl ? palette().color(QPalette::HighlightedText) : fg);
            const QString line = i < lines.size() ? lines[i] : QString();
            if (line.isEmpty())
                continue;
            int vflag = Qt::AlignTop;
            QRect tr = lr.adjusted(2, 0, -2, 0);
            // -1 places the text at the top, one pixel down. 1 centres it in a rectangle two
            // pixels shorter, which raises it by about one pixel, and other values centre it in
            // the full line.
            if (m_nVertPlacement == -1)
                tr.setTop(lr.top() + 1);
            else if (m_nVertPlacement == 1)
                tr = tr.adjusted(0, 0, 0, -2), vflag = Qt::AlignVCenter;
            else
                vflag = Qt::AlignVCenter;
            // A tab divides the line into a left-aligned and a right-aligned part, whatever the
            // column's format. Only the left part is shortened, against the full cell width less
            // the 2-pixel margin on each side.
            const int tab = int(line.indexOf(QLatin1Char('\t')));
            if (tab >= 0) {
                p->drawText(tr, Qt::AlignLeft | vflag | Qt::TextSingleLine,
                            ShortenToCell(line.left(tab), cell.width() - 4, fm));
                p->drawText(tr, Qt::AlignRight | vflag | Qt::TextSingleLine, line.mid(tab + 1));
            } else {
                const QString shown = ShortenToCell(line, cell.width() - 4, fm);
                const int halign = GetColumnFormat(c) == LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
                p->drawText(tr, halign | vflag | Qt::TextSingleLine, shown);
            }
        }
        // The text pass left its own colour in the pen, so the grid pen is set again before the
        // lines.
        p->setPen(grid);
        if (twoLine && m_bLineBetween)
            p->drawLine(cell.left(), cell.top() + cell.height() / 2, cell.right(), cell.top() + cell.height() / 2);
        const bool sep = std::find(m_separatorColumns.begin(), m_separatorColumns.end(), c) != m_separatorColumns.end();
        if (m_bEtchedEdges) {
            p->setPen(palette().color(QPalette::Dark));
            p->drawLine(cell.left(), cell.bottom() - 1, cell.right(), cell.bottom() - 1);
            p->setPen(palette().color(QPalette::Light));
            p->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        } else {
            // With the built-in colours a row with image 1 gets no bottom line, so it runs on into
            // the row below it.
            if (!(m_rowKindColors.empty() && image == 1))
                p->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
            if (m_bVerticalLines || sep)
                p->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        }
        if (c == 0 && m_rowKindColors.empty() && (image == 1 || image == 2)) {
            // A tree connector left of the text: through the row, or the last branch.
            const int x = cell.left() + 6;
            const int cy = cell.center().y();
            p->setPen(ColorFromRef(0x888888));
            // Image 1 draws the vertical line through the full row so that it meets the next
            // row's; image 2 stops it at the middle, where the short branch leaves.
            p->drawLine(x, cell.top(), x, image == 1 ? cell.bottom() : cy);
            p->drawLine(x, cy, x + 5, cy);
        }
    }
    if (auto it = m_rowFrameColors.find(row); it != m_rowFrameColors.end()) {
        p->setPen(QPen(ColorFromRef(it->second), 2));
        p->setBrush(Qt::NoBrush);
        // The 2-pixel pen is centred on the outline, so moving it in by one pixel keeps the frame
        // inside the row, where neighbouring rows do not paint over it.
        p->drawRect(rcRow.adjusted(1, 1, -1, -1));
    }
    if (highlight && hasFocus() && currentIndex().row() == row) {
        // The focus goes around the whole row with full-row selection, or when no cursor cell was
        // found, for example because its column is scrolled out of view.
        const QRect focus = m_bFullRowSelect || cursorCell.isNull() ? rcRow : cursorCell;
        QPen dots(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p->setPen(dots);
        p->setBrush(Qt::NoBrush);
        // With a 1-pixel pen drawRect covers one pixel more than the rectangle's width and height,
        // hence the -1 on the right and bottom.
        p->drawRect(focus.adjusted(0, 0, -1, -1));
    }
    p->restore();
}
