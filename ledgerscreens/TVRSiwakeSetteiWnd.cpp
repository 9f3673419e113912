// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgerscreens/TVRSiwakeSetteiWnd.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "controls/ScaledFont.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/UiScale.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"

namespace {

constexpr int kHeaderHeight = 40;
// The header is painted from y = 1 for kHeaderHeight pixels, so it covers 1 to 40 and rows start
// at 41. Change both constants together, or rows and header overlap.
constexpr int kDataTop = 41;
constexpr int kAccountWidth = 180;
constexpr int kValueWidth = 140;
// A picker's map key is row * 20 + column, and row and column are read back with / and %. The
// columns must therefore stay below 20; the highest in use is 16. Row 3, column 2 gives key 62 and
// control id 2062.
constexpr int kComboKeyColumns = 20;
constexpr int kComboBaseId = 2000;

const QColor kBack(255, 255, 255);
const QColor kHeadFill(108, 159, 110);
const QColor kHeadShadow(168, 168, 168);
const QColor kRowFill(244, 247, 242);
const QColor kGroupFill(232, 233, 231);
const QColor kGroupText(40, 110, 134);
const QColor kCurrentFill(195, 223, 174);
const QColor kCellText(94, 97, 99);
const QColor kLine(200, 204, 198);
const QColor kFrameDark(155, 158, 154);

} // namespace

CTVRSiwakeSetteiWnd::CTVRSiwakeSetteiWnd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("1300"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background with this attribute set, so paintEvent has to fill the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    CreateScaledFont(12, 400, QStringLiteral("ＭＳ Ｐゴシック"), 12, false, &m_font);
    setFont(m_font);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_vbar->setObjectName(QStringLiteral("1001"));
    // If the bars could take the focus, dragging one would send FocusOut to the open picker and
    // eventFilter would hide it.
    m_vbar->setFocusPolicy(Qt::NoFocus);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setObjectName(QStringLiteral("1002"));
    m_hbar->setFocusPolicy(Qt::NoFocus);
    connect(m_vbar, &QScrollBar::valueChanged, this, &CTVRSiwakeSetteiWnd::scrollRows);
    connect(m_hbar, &QScrollBar::valueChanged, this, &CTVRSiwakeSetteiWnd::scrollOffset);
}

CTVRSiwakeSetteiWnd::~CTVRSiwakeSetteiWnd() = default;

// Sets the column plan for the company kind and clears the current cell and scroll position. The
// attribute list is kept as a bare pointer: it must outlive its use here, and account rows refer
// to it by index.
void CTVRSiwakeSetteiWnd::Create(bool corporation, const CKamokuAttributeList *attributes)
{
    m_corporation = corporation;
    m_attributes = attributes;
    // Column numbers run through both tabs with one unused number between them. A corporation has
    // columns 1 to 4 on the first tab and 6 to 10 on the second; otherwise they are 1 to 7 and 9
    // to 16. Column 0 is the account itself.
    m_n1 = corporation ? 4 : 7;
    m_n2 = corporation ? 5 : 8;
    m_tab = 0;
    m_curRow = m_curCol = -1;
    m_firstRow = 0;
    m_offset = 0;
    // visibleRows and CellAt divide by the row height, so a small display scale must not bring it
    // down to 0.
    m_rowHeight = std::max(1, ScaleX(20));
    if (corporation) {
        // The number of heads has to match m_n1 and m_n2, because drawHeader goes by this list
        // while the cells go by the column count. An empty lower text makes a full-height head,
        // and neighbours with the same upper text are drawn under one shared head.
        m_heads[0] = {{QStringLiteral("減価償却費"), QStringLiteral("販管費")},
                      {QStringLiteral("減価償却費"), QStringLiteral("製造経費")},
                      {QStringLiteral("減価償却費"), QStringLiteral("営業外費用")},
                      {QStringLiteral("減価償却累計額"), QString()}};
        m_heads[1] = {{QStringLiteral("売却益"), QString()},
                      {QStringLiteral("売却損"), QString()},
                      {QStringLiteral("除却損"), QString()},
                      {QStringLiteral("相手科目"), QStringLiteral("新規取得")},
                      {QStringLiteral("相手科目"), QStringLiteral("売却")}};
    } else {
        m_heads[0] = {{QStringLiteral("減価償却費"), QStringLiteral("営業(販売費)")},
                      {QStringLiteral("減価償却費"), QStringLiteral("営業(製造原価)")},
                      {QStringLiteral("減価償却費"), QStringLiteral("不動産")},
                      {QStringLiteral("減価償却費"), QStringLiteral("農業")},
                      {QStringLiteral("減価償却累計額"), QString()},
                      {QStringLiteral("家事分借方"), QString()},
                      {QStringLiteral("家事分貸方"), QString()}};
        m_heads[1] = {{QStringLiteral("売却益(一括償却資産)"), QStringLiteral("営業")},
                      {QStringLiteral("売却益(一括償却資産)"), QStringLiteral("不動産")},
                      {QStringLiteral("売却益(一括償却資産)"), QStringLiteral("農業")},
                      {QStringLiteral("除却損"), QStringLiteral("営業")},
                      {QStringLiteral("除却損"), QStringLiteral("不動産")},
                      {QStringLiteral("除却損"), QStringLiteral("農業")},
                      {QStringLiteral("相手科目"), QStringLiteral("新規取得")},
                      {QStringLiteral("相手科目"), QStringLiteral("売却")}};
    }
}

// ---------------------------------------------------------------- rows

void CTVRSiwakeSetteiWnd::RemoveAllRows()
{
    // Neither this nor AddRow touches the scroll bars, the pickers or the display. After
    // rebuilding the rows, call UpdateScrollBars and RefreshCellCombos and request a repaint.
    m_rows.clear();
}

void CTVRSiwakeSetteiWnd::AddRow(int kind, int item, const std::array<int, kValues> &values)
{
    // For an account row, item is an index into the attribute list; for a header row it is the
    // group number.
    m_rows.push_back({kind, item, values});
}

// Copies a row out. Any of the pointers may be null when that part is not wanted; the result is
// the row itself, or -1 when it does not exist.
int CTVRSiwakeSetteiWnd::GetRow(int row, int *kind, int *item, std::array<int, kValues> *values) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return -1;
    const Row &r = m_rows[size_t(row)];
    if (kind)
        *kind = r.kind;
    if (item)
        *item = r.item;
    if (values)
        *values = r.values;
    return row;
}

// Resolves the row through the attribute list at the time of the call, so the answer follows the
// list as it is now. Header rows, bad rows and a missing list give -1.
int CTVRSiwakeSetteiWnd::RowAccount(int row) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].kind != Account || !m_attributes)
        return -1;
    const CKamokuAttributeData *d = m_attributes->GetAt(m_rows[size_t(row)].item);
    return d ? d->Kamoku : -1;
}

// A header carries its group number directly, while an account row takes it from its attribute
// record. The numbers are the indexes of the names in paintEvent, so 1 is 有形固定資産.
int CTVRSiwakeSetteiWnd::RowGroup(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return -1;
    const Row &r = m_rows[size_t(row)];
    if (r.kind == Header)
        return r.item;
    if (r.kind != Account || !m_attributes)
        return -1;
    const CKamokuAttributeData *d = m_attributes->GetAt(r.item);
    return d ? d->Bunrui : -1;
}

bool CTVRSiwakeSetteiWnd::IsValueColumn(int column, int tab) const
{
    return column >= firstColumn(tab) && column < firstColumn(tab) + columnCount(tab);
}

// Both tabs' columns are accepted whichever tab is shown. The accumulated depreciation column is
// open only to group 1, the tangible assets; the gap number and column 0 are refused.
bool CTVRSiwakeSetteiWnd::IsEditable(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].kind != Account)
        return false;
    if (!IsValueColumn(column, 0) && !IsValueColumn(column, 1))
        return false;
    return column != AccumulatedColumn() || RowGroup(row) == 1;
}

// Skips headers and other non-account rows. Passing -1 searches from the first row; -1 comes back
// when no account row follows.
int CTVRSiwakeSetteiWnd::nextAccountRow(int row) const
{
    for (int r = row + 1; r < int(m_rows.size()); ++r)
        if (m_rows[size_t(r)].kind == Account)
            return r;
    return -1;
}

// ---------------------------------------------------------------- cell pickers

CTVRCCB2 *CTVRSiwakeSetteiWnd::CellCombo(int row, int column) const
{
    // With no current cell, row and column are both -1 and the key is -21, which no picker uses,
    // so callers need no check of their own.
    const auto it = m_combos.find(row * kComboKeyColumns + column);
    return it == m_combos.end() ? nullptr : it->second;
}

void CTVRSiwakeSetteiWnd::fillCombo(CTVRCCB2 *combo) const
{
    combo->RemoveAllItems();
    // The blank entry with code -1 lets the user clear a cell.
    combo->AddItem(-1, QString(), QString());
    for (const auto &k : AppData().kanjouMas().m_kamokuList) {
        if (k->activeFlag == 0 || (k->code() == 0 && k->name.isEmpty()))
            continue;
        // The record's address is passed along as a plain number, which gives the picker no
        // ownership of the record.
        combo->AddItem(k->code(), k->name, k->searchKey, quintptr(k.get()));
    }
    combo->SortItems();
}

void CTVRSiwakeSetteiWnd::selectValue(CTVRCCB2 *combo, int value) const
{
    // Positions depend on the sorting, so the entry is searched by its code. A code that is no
    // longer offered, such as an account made inactive, ends with index -1.
    int index = -1;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (combo->GetItemCode(i) == value) {
            index = i;
            break;
        }
    combo->SetCurSel(index, true);
}

// Pickers are keyed by position and outlive the rows they were made for. After the rows or the
// account list change, this refills them and selects the values now at those positions; pickers
// past the last row are refilled without a selection.
void CTVRSiwakeSetteiWnd::RefreshCellCombos()
{
    for (const auto &[key, combo] : m_combos) {
        fillCombo(combo);
        const int row = key / kComboKeyColumns;
        const int column = key % kComboKeyColumns;
        if (row < int(m_rows.size()))
            selectValue(combo, m_rows[size_t(row)].values[size_t(ValueIndex(column))]);
    }
}

// Brings the current cell's picker in line with the scroll position and tab, and is called after
// each change of either. It also moves the keyboard focus: to the picker when the cell is editable
// and in view, otherwise to the grid, except on the early return, which leaves the focus alone.
void CTVRSiwakeSetteiWnd::ShowCellCombo()
{
    const int row = m_curRow;
    const int column = m_curCol;
    CTVRCCB2 *combo = CellCombo(row, column);
    const bool inRows = row >= m_firstRow && row < int(m_rows.size());
    if (!IsValueColumn(column, m_tab) || !inRows) {
        // A cell scrolled out of sight keeps no picker over other rows.
        if (combo)
            combo->hide();
        return;
    }
    int available = 0, accountWidth = 0, valueWidth = 0;
    GetColumnLayout(&available, &accountWidth, &valueWidth);
    // Pickers are made on the first visit to a cell and then kept, since filling one goes through
    // the whole account list.
    if (!combo) {
        combo = new CTVRCCB2(this);
        combo->Create(kComboBaseId + row * kComboKeyColumns + column, this, QRect(0, 0, valueWidth, m_rowHeight));
        combo->hide();
        fillCombo(combo);
        selectValue(combo, m_rows[size_t(row)].values[size_t(ValueIndex(column))]);
        m_combos[row * kComboKeyColumns + column] = combo;
        connect(combo, &CTVRCCB2::committed, this, [this, combo] { OnCellSelChange(combo); });
        // Leaving the picker hides it.
        combo->CodeEdit()->installEventFilter(this);
        // The outer key filter is installed after the grid's own. Qt calls the filter installed
        // last first, so the outer one sees keys before the grid does.
        if (m_keyFilter)
            combo->CodeEdit()->installEventFilter(m_keyFilter);
    }
    if (IsEditable(row, column) && row < m_firstRow + visibleRows()) {
        combo->setGeometry(CellRect(row, column).adjusted(1, 0, 0, 0));
        combo->show();
        combo->raise();
        combo->setFocus(Qt::OtherFocusReason);
    } else {
        combo->hide();
        setFocus(Qt::OtherFocusReason);
    }
}

// Stores the committed account in the row and moves on to the next cell. An unchanged choice also
// moves on, but without settingsChanged, so pressing through the cells does not mark the screen as
// modified.
void CTVRSiwakeSetteiWnd::OnCellSelChange(CTVRCCB2 *combo)
{
    int key = -1;
    // The cell is found from the picker that reported, not from the current cell, so the value
    // goes to the row the picker belongs to.
    for (const auto &[k, c] : m_combos)
        if (c == combo)
            key = k;
    if (key < 0)
        return;
    const int row = key / kComboKeyColumns;
    const int column = key % kComboKeyColumns;
    if (row >= int(m_rows.size()))
        return;
    int &value = m_rows[size_t(row)].values[size_t(ValueIndex(column))];
    const int chosen = combo->GetItemCode(combo->m_nCurSel);
    if (chosen != value) {
        value = chosen;
        emit settingsChanged();
    }
    // On to the next cell; the accumulated depreciation only on 有形 rows.
    int nextRow = row;
    int nextCol = column + 1;
    // On a corporation's intangible row, going on from column 3 would reach 4, the accumulated
    // depreciation. The skip gives 5, the gap number, and the test below then wraps to the next
    // account row.
    if (nextCol == AccumulatedColumn() && RowGroup(row) != 1)
        ++nextCol;
    // Past the tab's last column, entry continues at that tab's first column in the next account
    // row. For a corporation, column 4 leads to 5 and wraps to 1; column 10 leads to 11 and wraps
    // to 6. On the last account row the move stays in the same row.
    if (nextCol == m_n1 + 1 || nextCol > m_n1 + m_n2 + 1) {
        const int first = column <= m_n1 ? 1 : m_n1 + 2;
        const int next = nextAccountRow(row);
        if (next >= 0)
            nextRow = next;
        nextCol = first;
    }
    MoveToCell(nextRow, nextCol);
}

// ---------------------------------------------------------------- layout and scrolling

int CTVRSiwakeSetteiWnd::GetColumnLayout(int *available, int *accountWidth, int *valueWidth) const
{
    const int n = columnCount(m_tab);
    const int avail = width() - m_vbar->sizeHint().width() - 2;
    const int full = kAccountWidth + kValueWidth * n;
    int account = kAccountWidth;
    int value = kValueWidth;
    // The remainder of the division goes to the account column so the columns fill the space
    // exactly. With 943 pixels available and four value columns, full is 740 and 203 are spare:
    // the values get 190 each and the account 183.
    if (full < avail && n > 0) {
        value = kValueWidth + (avail - full) / n;
        account = kAccountWidth + (avail - full) % n;
    }
    if (available)
        *available = avail;
    if (accountWidth)
        *accountWidth = account;
    if (valueWidth)
        *valueWidth = value;
    return full;
}

int CTVRSiwakeSetteiWnd::visibleRows() const
{
    // Room for the horizontal bar is kept even while it is hidden, so the row count does not jump
    // when the bar appears.
    return std::max(0, (height() - m_hbar->sizeHint().height() - kHeaderHeight) / m_rowHeight);
}

// Must run after the number of rows, the size or the tab has changed, because scrolling and
// MoveToCell clamp to the maximums set here. It does not repaint or place the picker; SetTab and
// resizeEvent do that afterwards.
void CTVRSiwakeSetteiWnd::UpdateScrollBars()
{
    const int page = visibleRows();
    const int rows = int(m_rows.size());
    // The range goes one row past the last full page: 30 rows with 10 visible give a maximum of
    // 21, where the last row stands one line above the bottom.
    const int vmax = std::max(0, rows - page + 1);
    m_firstRow = std::clamp(m_firstRow, 0, vmax);
    // Setting the range or value would otherwise call scrollRows through valueChanged while the
    // layout is only half updated.
    const QSignalBlocker vb(m_vbar);
    m_vbar->setRange(0, vmax);
    m_vbar->setPageStep(std::max(1, page));
    m_vbar->setSingleStep(1);
    m_vbar->setValue(m_firstRow);
    m_vbar->setEnabled(rows > page);

    int available = 0;
    const int full = GetColumnLayout(&available, nullptr, nullptr);
    const int hmax = full > available ? full - available + 1 : 0;
    m_offset = std::clamp(m_offset, 0, hmax);
    const QSignalBlocker hb(m_hbar);
    m_hbar->setRange(0, hmax);
    m_hbar->setPageStep(std::max(1, available));
    m_hbar->setSingleStep(1);
    m_hbar->setValue(m_offset);
    m_hbar->setVisible(hmax > 0);
}

// Serves both the bar's signal and the wheel, which may pass a row out of range. When the wheel
// calls, the bar is brought along with its signals blocked so this does not run twice.
void CTVRSiwakeSetteiWnd::scrollRows(int first)
{
    m_firstRow = std::clamp(first, 0, m_vbar->maximum());
    if (m_vbar->value() != m_firstRow) {
        const QSignalBlocker b(m_vbar);
        m_vbar->setValue(m_firstRow);
    }
    ShowCellCombo();
    update();
}

void CTVRSiwakeSetteiWnd::scrollOffset(int offset)
{
    m_offset = std::clamp(offset, 0, m_hbar->maximum());
    if (m_hbar->value() != m_offset) {
        const QSignalBlocker b(m_hbar);
        m_hbar->setValue(m_offset);
    }
    ShowCellCombo();
    update();
}

void CTVRSiwakeSetteiWnd::SetTab(int tab)
{
    // The old picker must be hidden while its cell is still known by the old tab. The current cell
    // is kept, and ShowCellCombo shows nothing for a column of the other tab.
    if (CTVRCCB2 *combo = CellCombo(m_curRow, m_curCol))
        combo->hide();
    m_tab = tab == 1 ? 1 : 0;
    // The tabs differ in their number of columns, so the horizontal range has to be worked out
    // again before the picker is placed.
    UpdateScrollBars();
    ShowCellCombo();
    update();
}

// Gives the cell in widget coordinates with scrolling applied, so the result may lie outside the
// window. The column must belong to the shown tab or be 0, and the sums must agree with those in
// paintEvent, or pickers sit beside their cells.
QRect CTVRSiwakeSetteiWnd::CellRect(int row, int column) const
{
    int available = 0, accountWidth = 0, valueWidth = 0;
    GetColumnLayout(&available, &accountWidth, &valueWidth);
    const int top = (row - m_firstRow) * m_rowHeight + kDataTop;
    if (column == 0)
        return QRect(1 - m_offset, top, accountWidth, m_rowHeight);
    const int left = accountWidth + valueWidth * (column - firstColumn(m_tab)) - m_offset;
    return QRect(left, top, valueWidth, m_rowHeight);
}

// Turns a point into a cell; header, scroll bars and edges give false. The row comes from the
// position alone and may lie past the last one, which ShowCellCombo and IsEditable check before
// indexing.
bool CTVRSiwakeSetteiWnd::CellAt(const QPoint &pos, int *row, int *column) const
{
    const int right = width() - m_vbar->sizeHint().width();
    const int bottom = height() - (m_hbar->isVisible() ? m_hbar->height() : 0) - 1;
    if (pos.y() < kDataTop || pos.x() < 1 || pos.x() >= right || pos.y() >= bottom)
        return false;
    int available = 0, accountWidth = 0, valueWidth = 0;
    GetColumnLayout(&available, &accountWidth, &valueWidth);
    *row = (pos.y() - kDataTop) / m_rowHeight + m_firstRow;
    const int x = pos.x() + m_offset - 1;
    const int n = columnCount(m_tab);
    // With an account width of 180, value width 140 and no offset, a click at x = 400 gives (399 -
    // 180) / 140 + 1 = 2. The limit n assigns the strip right of the last column to that column.
    int c = x < accountWidth ? 0 : std::min(n, (x - accountWidth) / valueWidth + 1);
    if (c > 0 && m_tab == 1)
        c += m_n1 + 1;
    *column = c;
    return true;
}

// Makes a cell current and scrolls it into view. The column should belong to the shown tab, as its
// position is measured from that tab's first column.
void CTVRSiwakeSetteiWnd::MoveToCell(int row, int column)
{
    if (CTVRCCB2 *combo = CellCombo(m_curRow, m_curCol))
        combo->hide();
    // ShowCellCombo leaves the focus alone for column 0, so the grid has to hold it already for
    // keys to keep arriving.
    setFocus(Qt::OtherFocusReason);
    m_curRow = row;
    m_curCol = column;
    const int page = std::max(1, visibleRows());
    const int vmax = m_vbar->maximum();
    if (row > m_firstRow + page - 1)
        m_firstRow = std::min(vmax, m_firstRow + 2);
    else if (row < m_firstRow)
        m_firstRow = std::max(0, m_firstRow - 2);
    // Still out of sight after the two-row step (a jump): bring it in.
    if (row > m_firstRow + page - 1 || row < m_firstRow)
        m_firstRow = std::clamp(row < m_firstRow ? row : row - page + 1, 0, vmax);
    {
        const QSignalBlocker b(m_vbar);
        m_vbar->setValue(m_firstRow);
    }
    if (column >= 0) {
        int available = 0, accountWidth = 0, valueWidth = 0;
        GetColumnLayout(&available, &accountWidth, &valueWidth);
        const int left = column == 0 ? 0 : accountWidth + valueWidth * (column - firstColumn(m_tab));
        const int right = left + (column == 0 ? accountWidth : valueWidth);
        // Ten pixels beyond the cell are shown where the range allows. With a width of 740 and 600
        // available, column 4 ends at 740 and asks for offset 150, which is limited to the maximum
        // of 141.
        if (right - m_offset > available)
            m_offset = std::clamp(right - available + 10, 0, m_hbar->maximum());
        else if (left - m_offset < 0)
            m_offset = std::clamp(left - 10, 0, m_hbar->maximum());
        const QSignalBlocker b(m_hbar);
        m_hbar->setValue(m_offset);
    }
    ShowCellCombo();
    update();
}

void CTVRSiwakeSetteiWnd::MoveToNextRow()
{
    if (m_rows.empty())
        return;
    // Unlike the move after a commit, this stops on header rows too. With no current cell it
    // starts at row 0, column 0.
    MoveToCell(std::min(int(m_rows.size()) - 1, m_curRow + 1), m_curCol < 0 ? 0 : m_curCol);
}

void CTVRSiwakeSetteiWnd::MoveToPreviousRow()
{
    if (m_rows.empty())
        return;
    MoveToCell(std::max(0, m_curRow - 1), m_curCol < 0 ? 0 : m_curCol);
}

// ---------------------------------------------------------------- events

void CTVRSiwakeSetteiWnd::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int vw = m_vbar->sizeHint().width();
    const int hh = m_hbar->sizeHint().height();
    m_vbar->setGeometry(width() - vw, 0, vw, height() - hh);
    m_hbar->setGeometry(0, height() - hh, width() - vw, hh);
    // The column layout depends on the width, so the ranges are renewed before the picker is
    // placed.
    UpdateScrollBars();
    ShowCellCombo();
    update();
}

void CTVRSiwakeSetteiWnd::wheelEvent(QWheelEvent *e)
{
    const int delta = e->angleDelta().y();
    // One wheel notch is 120 units in Qt, so 240 moves two rows. Smaller movements scroll nothing
    // but are still accepted, which keeps them from the parent.
    const int steps = std::abs(delta) / 120;
    if (steps > 0)
        scrollRows(delta < 0 ? m_firstRow + steps : m_firstRow - steps);
    e->accept();
}

void CTVRSiwakeSetteiWnd::mousePressEvent(QMouseEvent *e)
{
    int row = 0, column = 0;
    if (e->button() == Qt::LeftButton && CellAt(e->position().toPoint(), &row, &column))
        MoveToCell(row, column);
    QWidget::mousePressEvent(e);
}

bool CTVRSiwakeSetteiWnd::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusOut) {
        for (const auto &[key, combo] : m_combos)
            if (combo->CodeEdit() == watched) {
                QWidget *now = QApplication::focusWidget();
                // Focus moving to another part of the same picker leaves it open; focus going
                // elsewhere, or out of the application, hides it.
                if (!now || !combo->isAncestorOf(now))
                    combo->hide();
                break;
            }
    }
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- painting

void CTVRSiwakeSetteiWnd::drawHeader(QPainter &p, int accountWidth, int valueWidth)
{
    auto cell = [&](const QRect &r, const QString &text) {
        p.fillRect(r, kHeadFill);
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(kHeadShadow);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(Qt::black);
        // The text is drawn twice, black one pixel down and right, then white up and left, which
        // gives it a shadow.
        p.drawText(r.translated(1, 1), Qt::AlignCenter, text);
        p.setPen(Qt::white);
        p.drawText(r.translated(-1, -1), Qt::AlignCenter, text);
    };
    cell(QRect(1 - m_offset, 1, accountWidth, kHeaderHeight), QStringLiteral("勘定科目"));
    const std::vector<HeadCell> &heads = m_heads[m_tab];
    const int left0 = accountWidth - m_offset;
    for (int i = 0; i < int(heads.size());) {
        int span = 1;
        // Counts how many following heads share the upper text and have a lower one. On a
        // corporation's first tab, three 減価償却費 heads become one head three columns wide, and
        // 減価償却累計額 stands alone at full height.
        if (!heads[size_t(i)].lower.isEmpty())
            while (i + span < int(heads.size()) && heads[size_t(i + span)].upper == heads[size_t(i)].upper &&
                   !heads[size_t(i + span)].lower.isEmpty())
                ++span;
        const int left = left0 + valueWidth * i;
        if (heads[size_t(i)].lower.isEmpty()) {
            cell(QRect(left, 1, valueWidth, kHeaderHeight), heads[size_t(i)].upper);
        } else {
            cell(QRect(left, 1, valueWidth * span, kHeaderHeight / 2), heads[size_t(i)].upper);
            for (int j = 0; j < span; ++j)
                cell(QRect(left + valueWidth * j, 1 + kHeaderHeight / 2, valueWidth, kHeaderHeight / 2),
                     heads[size_t(i + j)].lower);
        }
        i += span;
    }
}

void CTVRSiwakeSetteiWnd::drawAccount(QPainter &p, const QRect &cell, int code, bool closeCell)
{
    // Codes of 0 and below mean no account. These, and codes missing from the account master,
    // leave the cell blank but still draw its closing line.
    const KamokuRecord *k = code > 0 ? AppData().kanjouMas().FindKamoku(code) : nullptr;
    p.setPen(kCellText);
    if (k) {
        p.drawText(QRect(cell.left(), cell.top(), 34, cell.height()), Qt::AlignRight | Qt::AlignVCenter,
                   k->codeText.trimmed());
        p.drawLine(cell.left() + 38, cell.top() + 2, cell.left() + 38, cell.bottom() - 2);
        p.drawLine(cell.left() + 39, cell.top() + 2, cell.left() + 39, cell.bottom() - 2);
        p.drawText(QRect(cell.left() + 44, cell.top(), cell.width() - 46, cell.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, k->name);
    }
    if (closeCell) {
        p.setPen(kLine);
        p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    }
}

void CTVRSiwakeSetteiWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBack);
    p.setFont(m_font);
    int available = 0, accountWidth = 0, valueWidth = 0;
    GetColumnLayout(&available, &accountWidth, &valueWidth);
    const int n = columnCount(m_tab);
    const int rowWidth = accountWidth + valueWidth * n;
    // One row more than fits is painted, to cover the partly visible one at the bottom.
    const int page = visibleRows() + 1;
    for (int r = m_firstRow; r < int(m_rows.size()) && r < m_firstRow + page; ++r) {
        const Row &row = m_rows[size_t(r)];
        const QRect band(1 - m_offset, kDataTop + (r - m_firstRow) * m_rowHeight, rowWidth, m_rowHeight);
        if (row.kind == Header) {
            p.fillRect(band, kGroupFill);
            p.setPen(kGroupText);
            static const char *const kNames[3] = {"無形固定資産", "有形固定資産", "繰延資産"};
            const QString name = row.item >= 0 && row.item < 3 ? QString::fromUtf8(kNames[row.item]) : QString();
            p.drawText(band.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
        } else {
            // The highlight is limited to account rows, though the current row can also be a
            // header. Rows of any other kind are plain bands.
            p.fillRect(band, row.kind == Account && r == m_curRow ? kCurrentFill : kRowFill);
            if (row.kind == Account) {
                drawAccount(p, QRect(band.left(), band.top(), accountWidth, m_rowHeight), RowAccount(r), true);
                for (int i = 0; i < n; ++i) {
                    const int column = firstColumn(m_tab) + i;
                    // The one-pixel shift makes up for the band starting at 1, so the cell has the
                    // same left edge as CellRect gives.
                    const QRect cell(band.left() + accountWidth + valueWidth * i - 1, band.top(), valueWidth,
                                     m_rowHeight);
                    drawAccount(p, cell, row.values[size_t(ValueIndex(column))], i + 1 < n);
                }
            }
        }
        p.setPen(kLine);
        p.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
    }
    drawHeader(p, accountWidth, valueWidth);
    // The frame round the client area.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.setPen(kFrameDark);
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(kCurrentFill);
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
}
