// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TLCtrlL.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "controls/ColorRef.h"
#include "controls/GridRow.h"
#include "controls/TLCtrlT.h"
#include "controls/TVREditEx.h"
#include "controls/TVRMatometeCtrl.h"
#include "controls/TextPlacement.h"
#include "controls/TreeRowPaint.h"
#include "controls/ZNDHeaderCtrl.h"

namespace
{
// Shows the open part of a row hierarchy as a flat table and paints it without the base class. The
// item in column 0 of a line carries a CGridRow pointer, and the owner is asked for that row's
// depth and open state. Clicks on the button and the '+' and '-' keys end in toggle(), which
// changes the state through the owner and then reports it. Outside table mode one shared editor
// lies over the ratio column of the selected line: selection changes and scrolling place it again,
// and TakeRatio() hands its value to the owner's ratioEdited signal.
constexpr int kRatioColumn = 2;

} // namespace

CTLCtrlL::CTLCtrlL(CTVRMatometeCtrl *owner) : QTableWidget(owner), m_owner(owner)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pEditor = new CTVREditEx(viewport());
    m_pEditor->setObjectName(QStringLiteral("1000"));
    m_pEditor->setAlignment(Qt::AlignRight);
    m_pEditor->hide();
    m_pHeader = new CZNDHeaderCtrl(this);
    m_pHeader->m_clrBack = 0xC3CFDA;
    m_pHeader->m_clrCaption = 0x5E5C57;
    m_pHeader->SubclassHeader(this);
    m_pHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_pEditor->SetFormat(EF_NUMBER, 5, 2);
    m_pEditor->ApplyChar(-1);
    m_pEditor->SetBackColor(Qt::white);
    // While the editor has the focus the table gets no arrow keys, so the editor's own signals
    // move the selection; selectRow() then brings the editor along through itemSelectionChanged.
    connect(m_pEditor, &CTVREditEx::editUp, this, [this] { MoveSelection(-1); });
    connect(m_pEditor, &CTVREditEx::editDown, this, [this] { MoveSelection(1); });
    connect(m_pEditor, &CTVREditEx::editTab, this, &CTLCtrlL::TakeRatio);
    connect(this, &QTableWidget::itemSelectionChanged, this, &CTLCtrlL::PlaceEditor);
}

CTLCtrlL::~CTLCtrlL() = default;

// The header font also serves the editor and the rows drawn by DrawItem(); the list font sets the
// line height, its own height plus 4.
void CTLCtrlL::SetFonts(const QFont &listFont, const QFont &headerFont)
{
    m_listFont = listFont;
    m_headerFont = headerFont;
    setFont(listFont);
    m_pHeader->setFont(headerFont);
    m_pEditor->setFont(headerFont);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(listFont).height() + 4);
}

int CTLCtrlL::ButtonImage(int depth, bool collapsed)
{
    // Four pairs after the first: rows deeper than the strip keep the last.
    return 2 * std::min(depth + 1, 4) + (collapsed ? 1 : 0);
}

CGridRow *CTLCtrlL::RowOfLine(int line) const
{
    const QTableWidgetItem *it = item(line, 0);
    // A line outside the table has no item and gives null, so callers may pass the -1 of rowAt()
    // or the line after the last.
    return it ? static_cast<CGridRow *>(it->data(Qt::UserRole).value<void *>()) : nullptr;
}

int CTLCtrlL::Indent(int line) const
{
    // The result is where the button ends and the branch line starts. With a row height of 20,
    // depth 2 and column 0 at 0 it is 5 + 32 + 16 = 53, so ButtonRect() covers 37 to 52.
    const int q = rowHeight(line) / 4;
    const int d = m_owner->GetDepth(RowOfLine(line));
    return columnViewportPosition(0) + q + 16 * d + 16;
}

QRect CTLCtrlL::ButtonRect(int line) const
{
    const int x = Indent(line);
    const int top = rowViewportPosition(line) + (rowHeight(line) - 16) / 2;
    return QRect(x - 16, top, 16, 16);
}

// Besides moving the editor this reloads its text from the cell, so a call replaces what the
// editor showed. An empty cell shows as 100.00 in the editor while the cell itself stays empty.
void CTLCtrlL::PlaceEditor()
{
    if (m_bTableMode)
        return;
    const QList<QTableWidgetItem *> sel = selectedItems();
    if (sel.isEmpty()) {
        m_pEditor->hide();
        return;
    }
    const int line = sel.first()->row();
    const QTableWidgetItem *cell = item(line, kRatioColumn);
    const QString text = cell ? cell->text() : QString();
    m_pEditor->SetText(text.isEmpty() ? QStringLiteral("100.00") : text);
    const QRect rc(columnViewportPosition(kRatioColumn), rowViewportPosition(line), columnWidth(kRatioColumn),
                   rowHeight(line) - 1);
    m_pEditor->setGeometry(rc);
    // A line scrolled above the viewport has a negative top; its editor is hidden.
    m_pEditor->setVisible(rc.top() >= 0);
}

int CTLCtrlL::RatioFromText(const QString &text)
{
    // The number is read as a whole, so "85.5" and "85.50" both give 8550.
    bool ok = false;
    const double v = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    // Rounding matters: 0.29 * 100 is slightly below 29 in a double and a plain cast would give
    // 28. Text that is no number, the empty text included, gives 0.
    return ok ? int(std::llround(v * 100.0)) : 0;
}

void CTLCtrlL::TakeRatio()
{
    const QString text = m_pEditor->GetValue();
    const int ratio = RatioFromText(text);
    if (!m_bTableMode)
        emit m_owner->ratioEdited(m_owner->GetSelectedRow(), ratio);
    // The text is put back after the signal, and the focus is asked for only once the current
    // event is done, so that handling still under way cannot take it away again. With the editor
    // as context the call is dropped if the editor is gone by then.
    m_pEditor->SetValue(text, false);
    QTimer::singleShot(0, m_pEditor, [e = m_pEditor] { e->setFocus(); });
}

void CTLCtrlL::MoveSelection(int step)
{
    const QList<QTableWidgetItem *> sel = selectedItems();
    const int line = sel.isEmpty() ? 0 : sel.first()->row();
    const int target = std::clamp(line + step, 0, std::max(0, rowCount() - 1));
    if (target == line || rowCount() == 0)
        return;
    selectRow(target);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
    QTimer::singleShot(0, m_pEditor, [e = m_pEditor] { e->setFocus(); });
}

void CTLCtrlL::toggle(CGridRow *row)
{
    // Expand() has to come first: IsExpanded() then reports the new state to OnRowToggled().
    m_owner->Expand(row, TVE_TOGGLE);
    m_owner->OnRowToggled(row, m_owner->IsExpanded(row));
}

void CTLCtrlL::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const int line = rowAt(pos.y());
    CGridRow *row = RowOfLine(line);
    if (row && row->m_hItem && row->m_hItem->childCount() > 0 && ButtonRect(line).contains(pos))
        toggle(row);
    QTableWidget::mousePressEvent(e);
}

void CTLCtrlL::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (m_bTableMode) {
        CGridRow *row = RowOfLine(rowAt(e->position().toPoint().y()));
        if (row && row->m_hItem && row->m_hItem->childCount() > 0) {
            selectRow(row->m_nListIndex);
            // The table's owner opens the row with all below it.
            QList<QTreeWidgetItem *> all{row->m_hItem};
            // The list grows while it is walked, so the loop goes by index and reads the size anew
            // each time; iterators could be invalidated by append().
            for (int i = 0; i < all.size(); ++i)
                for (int c = 0; c < all[i]->childCount(); ++c)
                    all.append(all[i]->child(c));
            // Rows without children have nothing to open. TVE_EXPAND, unlike TVE_TOGGLE, leaves
            // rows that are already open as they are, and the owner gets one report for the whole
            // subtree.
            for (QTreeWidgetItem *it : all)
                if (it->childCount())
                    m_owner->Expand(m_owner->RowOf(it), TVE_EXPAND);
            m_owner->OnRowToggled(row, m_owner->IsExpanded(row));
        }
    }
    QTableWidget::mouseDoubleClickEvent(e);
}

void CTLCtrlL::keyPressEvent(QKeyEvent *e)
{
    CGridRow *row = m_owner->GetSelectedRow();
    if (row && row->m_hItem && row->m_hItem->childCount() > 0) {
        const bool collapsed = m_owner->IsCollapsed(row);
        // Each sign acts in one direction: '+' on an open row or '-' on a collapsed one changes
        // nothing. The key goes on to the base class in either case.
        if ((e->text() == QStringLiteral("+") && collapsed) || (e->text() == QStringLiteral("-") && !collapsed))
            toggle(row);
    }
    QTableWidget::keyPressEvent(e);
}

void CTLCtrlL::focusInEvent(QFocusEvent *e)
{
    QTableWidget::focusInEvent(e);
    if (!m_bTableMode && m_pEditor->isVisible())
        m_pEditor->setFocus();
}

void CTLCtrlL::scrollContentsBy(int dx, int dy)
{
    // The base class must scroll first, since PlaceEditor() reads the new line positions.
    QTableWidget::scrollContentsBy(dx, dy);
    PlaceEditor();
}

void CTLCtrlL::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    p.setClipRegion(e->region());
    const QColor back(254, 250, 250);
    p.fillRect(viewport()->rect(), back);
    if (rowCount() == 0 || columnCount() == 0)
        return;
    int first = rowAt(e->rect().top());
    int last = rowAt(e->rect().bottom());
    first = first < 0 ? 0 : first;
    last = last < 0 ? rowCount() - 1 : last;
    const int left = columnViewportPosition(0);
    const int right = columnViewportPosition(columnCount() - 1) + columnWidth(columnCount() - 1);
    for (int line = first; line <= last; ++line)
        DrawItem(&p, line, QRect(left, rowViewportPosition(line), right - left, rowHeight(line)));
}

void CTLCtrlL::DrawItem(QPainter *p, int line, const QRect &rcLine)
{
    p->save();
    p->setFont(m_headerFont);
    const QFontMetrics fm(m_headerFont);
    CGridRow *row = RowOfLine(line);
    const int d = m_owner->GetDepth(row);
    CGridRow *next = RowOfLine(line + 1);
    // After the last line the depth counts as -1, lower than a real one, so a last line without
    // children passes the d >= nextDepth test below.
    const int nextDepth = next ? m_owner->GetDepth(next) : -1;
    const int q = rcLine.height() / 4;
    const int x = Indent(line);
    p->fillRect(rcLine, ColorFromRef(line % 2 ? 0xF8FBFF : 0xEFF6FD));
    const bool selected = selectionModel()->isRowSelected(line, QModelIndex());
    QColor text = Qt::black;
    if (selected) {
        // The highlight starts at x + 20, which leaves the indentation, the branch line and the
        // button on the row's own stripe colour.
        p->fillRect(QRect(QPoint(x + 20, rcLine.top()), rcLine.bottomRight()), ColorFromRef(0xD7B256));
        text = palette().color(QPalette::HighlightedText);
    }
    p->setClipRect(rcLine);
    const bool hasChildren = row && row->m_hItem && row->m_hItem->childCount() > 0;
    if (!m_bTableMode)
        DrawTreeBranchLine(p, x, rcLine.top(), rcLine.height(), (!hasChildren && d >= nextDepth) ? 1 : 0);
    if (hasChildren)
        DrawTreeExpandButton(p, ButtonRect(line), ButtonImage(d, m_owner->IsCollapsed(row)));
    const int labelRight = columnViewportPosition(0) + columnWidth(0);
    p->setPen(text);
    const QTableWidgetItem *first = item(line, 0);
    const QString label = FitTextWithEllipsis(first ? first->text() : QString(), labelRight - x, 24, fm);
    p->drawText(QRect(QPoint(x + q + 22, rcLine.top()), QPoint(labelRight - q, rcLine.bottom())),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    // One and a half quarters of the height, in whole numbers: height 20 gives q = 5 and an inset
    // of 7.
    const int inset = q * 150 / 100;
    for (int c = 1; c < columnCount(); ++c) {
        const QTableWidgetItem *cell = item(line, c);
        const QString s = cell ? cell->text() : QString();
        // A cell holding 9999 is left blank just like an empty one.
        if (s.isEmpty() || s == QStringLiteral("9999"))
            continue;
        const QRect rc(columnViewportPosition(c), rcLine.top(), columnWidth(c), rcLine.height());
        const QString shown = FitTextWithEllipsis(s, rc.width(), 2 * inset, fm);
        const QTableWidgetItem *head = horizontalHeaderItem(c);
        const int format = head ? head->data(Qt::UserRole).toInt() : Qt::AlignLeft;
        int align = Qt::AlignLeft;
        // The column's alignment holds only for text that fits whole. Shortened text stays at the
        // left.
        if (shown == s && (format & Qt::AlignRight))
            align = Qt::AlignRight;
        else if (shown == s && (format & Qt::AlignHCenter))
            align = Qt::AlignHCenter;
        p->drawText(rc.adjusted(inset, 0, -inset, 0), align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    // The table itself must have the focus; while the editor has it, no dotted frame is drawn.
    if (hasFocus() && currentRow() == line) {
        p->setPen(QPen(Qt::black, 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(QPoint(x + 20, rcLine.top()), rcLine.bottomRight()).adjusted(0, 0, -1, -1));
    }
    p->restore();
}
