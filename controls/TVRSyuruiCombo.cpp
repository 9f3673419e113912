// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVRSyuruiCombo.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "assets/TaiyounensuuData.h"
#include "controls/ColorRef.h"
#include "controls/PopupPlacement.h"

namespace
{
// Shows the chosen entry on a face widget and lets the user change it in a popup list drawn as a
// two-level tree. Both widgets work on the combo's m_pEntry: moving through the list changes it at
// once through SetEntry, while m_pOpening keeps the value to put back on cancel. Create has to run
// before the list can open, since it makes the popup and fills its rows. The rows are one flat
// vector, each heading followed directly by its children, and RowOfVisible and VisibleOf translate
// between vector indexes and positions on screen. A choice ends in Commit, which closes the popup
// and emits the signal.
constexpr int kRowHeight = 16;
constexpr int kMaxHeight = 256;
constexpr int kWidth = 300;
} // namespace

CTVRSyuruiCombo::CTVRSyuruiCombo(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CTVRSyuruiCombo::~CTVRSyuruiCombo()
{
    // The popup is also a child of this widget; deleting it here takes it off the child list, so
    // QWidget's destructor does not delete it again.
    delete m_pSub;
}

// The order matters: the popup's constructor copies the combo's font, and BuildRows reads
// m_pTables. The rows are a snapshot of the version in force at this moment, while SelectCode
// works the version out anew on each call.
bool CTVRSyuruiCombo::Create(QWidget *pParent, const QFont &font, CTaiyounensuuData *pTables, int nID,
                             int nLowestAttribute, int nHighestAttribute)
{
    setParent(pParent);
    // The object name carries the control's id; Commit and the Return key turn it back into the
    // number they emit, so it must stay a decimal number.
    setObjectName(QString::number(nID));
    setFont(font);
    m_pTables = pTables;
    m_nLowest = nLowestAttribute;
    m_nHighest = nHighestAttribute;
    m_pSub = new CTVRSyuruiSub(this);
    m_pSub->BuildRows();
    return true;
}

int CTVRSyuruiCombo::VersionOf(const CTaiyounensuuData *tables)
{
    return tables ? CTaiyounensuuData::VersionForFiscalStart(tables->m_nFiscalStart, tables->m_nKojin > 0) : 0;
}

// Sets the entry without a range check and without emitting committed(). Without tables the choice
// is cleared.
void CTVRSyuruiCombo::SelectCode(int nCode)
{
    SetEntry(m_pTables ? m_pTables->FindByCode(VersionOf(m_pTables), nCode) : nullptr);
}

void CTVRSyuruiCombo::SetEntry(CTaiyounensuuItem *item)
{
    if (item == m_pEntry)
        return;
    m_pEntry = item;
    // The window title holds the text that paintEvent draws on the face; a null entry leaves the
    // face blank.
    setWindowTitle(item ? item->GetName() : QString());
    update();
    if (m_pSub)
        m_pSub->update();
}

// Both limits are inclusive. Null counts as out of range, so mouseReleaseEvent has to admit the
// "選択なし" row separately.
bool CTVRSyuruiCombo::InRange(const CTaiyounensuuItem *item) const
{
    return item && item->GetAttribute() >= m_nLowest && item->GetAttribute() <= m_nHighest;
}

void CTVRSyuruiCombo::OpenDropDown()
{
    if (!m_pSub)
        return;
    // Remembered before anything can change the entry, so that Close(true) or a stray mouse
    // release can put it back.
    m_pSub->m_pOpening = m_pEntry;
    if (m_pEntry) {
        // An entry under a collapsed heading opens its heading.
        for (size_t i = 0; i < m_pSub->m_rows.size(); ++i)
            if (m_pSub->m_rows[i].item == m_pEntry && m_pSub->m_rows[i].level == 1 && m_pSub->m_rows[i].hidden)
                for (size_t h = i; h-- > 0;)
                    if (m_pSub->m_rows[h].level == 0) {
                        // The walk upwards from the entry stops at the nearest level 0 row. With a
                        // heading at 1 and its children at 2 and 3, an entry at 3 toggles row 1.
                        // That unhides the children, so the outer loop does not toggle the heading
                        // back.
                        m_pSub->Toggle(int(h));
                        break;
                    }
    }
    // The size must be set before PopupOnScreen is asked, because it judges the popup's whole
    // geometry, position and size together.
    m_pSub->move(mapToGlobal(QPoint(0, height())) + QPoint(1, -2));
    m_pSub->Resize();
    m_pSub->move(PopupOnScreen(this, m_pSub->geometry()).topLeft());
    m_pSub->show();
    m_pSub->setFocus();
}

void CTVRSyuruiCombo::Commit()
{
    if (m_pSub) {
        // Makes the new choice the one to restore, so a later SetEntry(m_pOpening) does not undo
        // it. The popup is hidden before the signal goes out, so receivers run with the list
        // closed.
        m_pSub->m_pOpening = m_pEntry;
        m_pSub->Close(false);
    }
    emit committed(objectName().toInt());
    setFocus();
}

void CTVRSyuruiCombo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(ColorFromRef(0xB99D7F));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The drop-down chevron, 15 × 16, 17 pixels from the right edge.
    const QRect glyph(width() - 17, (height() - 16) / 2, 15, 16);
    if (m_bHovered)
        p.fillRect(glyph, QColor(0xE8, 0xF0, 0xFA));
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 2));
    p.drawLine(glyph.left() + 4, glyph.top() + 6, glyph.center().x(), glyph.top() + 10);
    p.drawLine(glyph.center().x(), glyph.top() + 10, glyph.right() - 3, glyph.top() + 6);
    // While the list is open the popup has the focus, and the face keeps its highlighted look.
    const bool focused = hasFocus() || (m_pSub && m_pSub->hasFocus());
    // Leaves 19 pixels for the chevron: at a width of 200 the text area covers x 3 to 180 and the
    // chevron starts at 183.
    const QRect inner(3, 3, width() - 3 - 19, height() - 6);
    p.fillRect(inner, focused ? palette().highlight() : palette().base());
    p.setPen(focused ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::Text));
    p.drawText(inner.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
    if (focused) {
        p.setPen(QPen(ColorFromRef(0x3A95CE), 1, Qt::DotLine));
        p.drawRect(inner.adjusted(0, 0, -1, -1));
    }
}

void CTVRSyuruiCombo::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        OpenDropDown();
}

void CTVRSyuruiCombo::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space && hasFocus())
        OpenDropDown();
    else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        emit committed(objectName().toInt());
    else
        QWidget::keyPressEvent(e);
}

void CTVRSyuruiCombo::enterEvent(QEnterEvent *)
{
    m_bHovered = true;
    update();
}

void CTVRSyuruiCombo::leaveEvent(QEvent *)
{
    m_bHovered = false;
    update();
}

// As a Qt::Popup it also receives presses made outside it, which is why mousePressEvent tests the
// position first. The scroll bar's value is the sole record of the scroll position, so each change
// of it repaints the rows.
CTVRSyuruiSub::CTVRSyuruiSub(CTVRSyuruiCombo *combo)
    : QWidget(combo, Qt::Popup | Qt::FramelessWindowHint), m_combo(combo)
{
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("10001"));
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { update(); });
    setFont(combo->font());
    resize(20, 20);
}

// Row 0 is the "選択なし" row with a null item, present even without tables. Items with attribute 0
// become headings, and other items get in only as their children. Everything starts expanded.
// Toggle and the painting rely on children standing directly after their heading.
void CTVRSyuruiSub::BuildRows()
{
    m_rows.clear();
    m_rows.push_back({false, 0, nullptr});
    CTaiyounensuuData *tables = m_combo->m_pTables;
    if (!tables)
        return;
    const int version = CTVRSyuruiCombo::VersionOf(tables);
    for (int i = 0; i < tables->GetCount(version); ++i) {
        CTaiyounensuuItem *item = tables->GetAt(version, i);
        if (!item || item->GetAttribute() != 0)
            continue;
        m_rows.push_back({false, 0, item});
        for (CTaiyounensuuItem *child : item->GetChildren())
            m_rows.push_back({false, 1, child});
    }
}

// On a heading, hidden means collapsed and the heading itself stays on screen, so level 0 rows
// count whatever the flag says.
int CTVRSyuruiSub::VisibleCount() const
{
    int n = 0;
    for (const Row &r : m_rows)
        n += (!r.hidden || r.level == 0) ? 1 : 0;
    return n;
}

// Counts n down over the visible rows. With "選択なし" at 0, a collapsed heading at 1, its children at
// 2 to 4 and another heading at 5, n = 2 gives 5. A negative n or one past the end gives -1.
int CTVRSyuruiSub::RowOfVisible(int n) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].hidden || m_rows[i].level == 0)
            if (n-- == 0)
                return int(i);
    return -1;
}

// Null finds the "選択なし" row at 0. An entry under a collapsed heading, or not in the list, gives
// -1.
int CTVRSyuruiSub::VisibleOf(const CTaiyounensuuItem *item) const
{
    int n = 0;
    for (const Row &r : m_rows) {
        if (r.hidden && r.level != 0)
            continue;
        if (r.item == item)
            return n;
        ++n;
    }
    return -1;
}

// Flips the heading and gives its children the same flag, stopping at the next heading. While the
// popup is closed the size is left alone, as OpenDropDown calls Resize itself.
void CTVRSyuruiSub::Toggle(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size() || m_rows[size_t(row)].level != 0)
        return;
    const bool hide = !m_rows[size_t(row)].hidden;
    m_rows[size_t(row)].hidden = hide;
    for (size_t i = size_t(row) + 1; i < m_rows.size() && m_rows[i].level == 1; ++i)
        m_rows[i].hidden = hide;
    if (isVisible())
        Resize();
    update();
}

int CTVRSyuruiSub::ListWidth() const
{
    // The design's 300 pixels, wider where the longest name needs it (its
    // highlight reaches 2 pixels past the text), within the screen.
    int width = kWidth;
    // Hidden rows are measured too, so the width stays the same when headings open and close. A
    // level 1 name 290 pixels wide needs 20 + 20 + 290 + 2 = 332.
    for (const Row &row : m_rows)
        width = std::max(width, row.level * 20 + 20 + fontMetrics().horizontalAdvance(RowText(row)) + 2);
    const int bar = m_scroll->sizeHint().width();
    return PopupOnScreen(m_combo, QRect(0, 0, width + bar, 1)).width() - bar;
}

QString CTVRSyuruiSub::RowText(const Row &row)
{
    return row.item ? row.item->GetName() : QStringLiteral("選択なし");
}

// With 20 visible rows the height is min(320, 256) = 256, a page is 16 rows and the bar runs from
// 0 to 4. ensureVisible comes last because it reads the new height and setValue clamps to the new
// range.
void CTVRSyuruiSub::Resize()
{
    const int rows = VisibleCount();
    const int h = std::min(kRowHeight * rows, kMaxHeight);
    const int sw = m_scroll->sizeHint().width();
    m_nWidth = ListWidth();
    resize(m_nWidth + sw, h);
    m_scroll->setGeometry(m_nWidth, 0, sw, h);
    const int page = h / kRowHeight;
    m_scroll->setPageStep(page);
    m_scroll->setRange(0, std::max(0, rows - page));
    ensureVisible(VisibleOf(m_combo->m_pEntry));
}

int CTVRSyuruiSub::TopRow() const
{
    return m_scroll->value();
}

// Scrolls by the least amount needed: with 16 rows on a page and the top at 0, row 16 moves the
// top to 1.
void CTVRSyuruiSub::ensureVisible(int visible)
{
    if (visible < 0)
        return;
    const int page = std::max(1, height() / kRowHeight);
    if (visible < m_scroll->value())
        m_scroll->setValue(visible);
    else if (visible >= m_scroll->value() + page)
        m_scroll->setValue(visible - page + 1);
}

// Leaves the focus alone; callers that want it back on the combo set it themselves.
void CTVRSyuruiSub::Close(bool restore)
{
    if (restore)
        m_combo->SetEntry(m_pOpening);
    hide();
    resize(0, 0);
}

void CTVRSyuruiSub::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int top = TopRow();
    for (int n = top, y = 0; y < height(); ++n, y += kRowHeight) {
        const int r = RowOfVisible(n);
        if (r < 0)
            break;
        const Row &row = m_rows[size_t(r)];
        const QString text = RowText(row);
        const int x = row.level * 20 + 20;
        // With no entry chosen both sides are null, so the "選択なし" row is highlighted.
        const bool current = row.item == m_combo->m_pEntry;
        const QRect tr(x, y, std::min(m_nWidth - x, fontMetrics().horizontalAdvance(text)), kRowHeight);
        if (current) {
            p.fillRect(tr.adjusted(-2, 1, 2, -1), palette().highlight());
            p.setPen(QPen(ColorFromRef(0x03A95C), 1, Qt::DotLine));
            p.drawRect(tr.adjusted(-2, 1, 1, -2));
        }
        p.setPen(current ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        p.drawText(QRect(x, y, m_nWidth - x, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        QPen dots(ColorFromRef(0xA0A0A0), 1, Qt::DotLine);
        p.setPen(dots);
        // Headings are joined by a line at x 8 that runs past their entries.
        const auto headingBefore = [&](size_t at) {
            for (size_t i = at; i-- > 0;)
                if (m_rows[i].level == 0 && m_rows[i].item)
                    return true;
            return false;
        };
        const auto headingAfter = [&](size_t at) {
            for (size_t i = at + 1; i < m_rows.size(); ++i)
                if (m_rows[i].level == 0)
                    return true;
            return false;
        };
        if (row.level == 0 && row.item) {
            const bool before = headingBefore(size_t(r));
            const bool after = headingAfter(size_t(r));
            p.drawLine(8, before ? y : y + 7, 8, after ? y + 15 : y + 7);
        } else if (row.level == 1 && headingAfter(size_t(r))) {
            p.drawLine(8, y, 8, y + 15);
        }
        if (row.level == 0) {
            p.drawLine(8, y + 7, 17, y + 7);
            if (row.item && !row.item->GetChildren().empty()) {
                p.setPen(ColorFromRef(0xB59878));
                p.setBrush(QColor(0xF0, 0xF0, 0xF0));
                p.drawRect(4, y + 3, 8, 8);
                p.setPen(Qt::black);
                p.drawLine(6, y + 7, 10, y + 7);
                // The upright stroke turns the minus into a plus for a collapsed heading.
                if (row.hidden)
                    p.drawLine(8, y + 5, 8, y + 9);
                p.setBrush(Qt::NoBrush);
            }
        } else {
            p.drawLine(28, y + 7, 37, y + 7);
            // The last child's line stops at its middle; the others run on to the next row.
            const bool last = size_t(r) + 1 >= m_rows.size() || m_rows[size_t(r) + 1].level == 0;
            p.drawLine(28, y, 28, last ? y + 7 : y + 15);
        }
    }
}

void CTVRSyuruiSub::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (!rect().contains(pos)) {
        Close(true);
        return;
    }
    const int r = RowOfVisible(TopRow() + pos.y() / kRowHeight);
    if (r < 0)
        return;
    const Row &row = m_rows[size_t(r)];
    // The button is drawn around x 8, and the test accepts x 0 to 20, a wider target than the box.
    if (row.level == 0 && row.item && !row.item->GetChildren().empty() && std::abs(pos.x() - 8) <= 12) {
        Toggle(r);
        return;
    }
    // A press only highlights the row; the choice is made on release.
    m_combo->SetEntry(row.item);
    update();
}

// Commits only when released on the row that is the current entry, and that row is in range or
// "選択なし". Pressing one row and releasing on another puts back the opening entry and leaves the
// list open.
void CTVRSyuruiSub::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const int r = pos.x() < m_nWidth && rect().contains(pos) ? RowOfVisible(TopRow() + pos.y() / kRowHeight) : -1;
    if (r >= 0) {
        CTaiyounensuuItem *item = m_rows[size_t(r)].item;
        if (item == m_combo->m_pEntry && (!item || m_combo->InRange(item))) {
            m_combo->Commit();
            return;
        }
    }
    m_combo->SetEntry(m_pOpening);
    update();
}

void CTVRSyuruiSub::wheelEvent(QWheelEvent *e)
{
    m_scroll->setValue(m_scroll->value() + (e->angleDelta().y() > 0 ? -1 : 1));
}

void CTVRSyuruiSub::keyPressEvent(QKeyEvent *e)
{
    CTaiyounensuuItem *entry = m_combo->m_pEntry;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no entry or one out of range the key does nothing and the list stays open.
        if (entry && m_combo->InRange(entry))
            m_combo->Commit();
        return;
    case Qt::Key_Escape:
        Close(true);
        m_combo->setFocus();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // When the entry is not visible VisibleOf gives -1, so Down goes to the first row and Up,
        // at -2, does nothing.
        const int n = VisibleOf(entry) + (e->key() == Qt::Key_Up ? -1 : 1);
        const int r = RowOfVisible(n);
        if (n >= 0 && r >= 0) {
            m_combo->SetEntry(m_rows[size_t(r)].item);
            ensureVisible(n);
        }
        update();
        return;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (entry && entry->GetAttribute() == 0 && !entry->GetChildren().empty()) {
            const int r = RowOfVisible(VisibleOf(entry));
            const bool collapsed = r >= 0 && m_rows[size_t(r)].hidden;
            // Plus acts only on a collapsed heading and minus only on an expanded one. If the row
            // was not found, r is -1 and Toggle ignores it.
            if ((e->key() == Qt::Key_Plus) == collapsed)
                Toggle(r);
        }
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}
