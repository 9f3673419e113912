// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVRCCB2.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "controls/PopupPlacement.h"
#include "controls/TVREditEx.h"
#include "controls/UiScale.h"

namespace
{

// Lets the user pick an item by typing its code, its reading or part of its name into a small
// edit, with the matches in a popup list. Typing refills the list through RefillAndOpen(); its
// rows carry indexes into the item list, which TakeRow() turns into the selection. The edit keeps
// the focus throughout, so keys for the list arrive through the event filter and HandleEditKey().
// A choice stays provisional until Commit() marks it: if the focus moves to another widget before
// that, OnEditFocusOut() goes back to the selection held on entry.
constexpr int RowHeight = 20;
constexpr int MaxRows = 18;
constexpr int DropWidth = 300;

bool allDigits(const QString &s)
{
    // Only the ASCII digits count, and an empty text passes as all digits, so the caller tests for
    // emptiness first.
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// A text as the search compares it: half-width kana and full-width
// letters folded to one width, hiragana as katakana, letters in one case,
// so that a reading typed through the input method finds the stored one.
QString searchForm(const QString &s)
{
    // Normalizing comes first, so that half-width kana with a separate voicing mark are joined
    // into one character. The shift by 0x60 then turns hiragana U+3042 into katakana U+30A2.
    QString t = s.normalized(QString::NormalizationForm_KC);
    for (QChar &c : t) {
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(char16_t(c.unicode() + 0x60));
    }
    return t.toCaseFolded();
}

// Where the list's columns start (x from a row's left) and the width the
// rows' texts need: the design's places (code at 9, name at 59, reading at
// 224), moved right as far as the longest code, name and reading of the
// picker need.
struct RowColumns {
    int code = 0, name = 0, key = 0, width = 0;
};

// Draws a row straight from the picker's items. It holds a pointer to the column places, not a
// copy, so the values layoutColumns() sets before the list is shown apply at once.
class RowDelegate : public QStyledItemDelegate
{
public:
    RowDelegate(CTVRCCB2 *combo, const RowColumns *columns, QObject *parent)
        : QStyledItemDelegate(parent), m_combo(combo), m_columns(columns)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(m_columns->width, ScaleY(RowHeight));
    }
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const bool selected = opt.state & QStyle::State_Selected;
        p->fillRect(opt.rect, selected ? QColor(0x33, 0x99, 0xFF) : QColor(Qt::white));
        // The list is filtered, so the row number says nothing about the item; the index stored
        // with the row does.
        const int item = index.data(Qt::UserRole).toInt();
        // An item with code -1 is a blank row: it can be selected but shows no text.
        if (m_combo->GetItemCode(item) == -1)
            return;
        p->setPen(selected ? Qt::white : Qt::black);
        const QRect r = opt.rect;
        const auto cell = [&](int from, int to, const QString &t) {
            p->drawText(QRect(r.left() + from, r.top(), to - from, r.height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, t);
        };
        const RowColumns &c = *m_columns;
        cell(c.code, c.name, QString::number(m_combo->GetItemCode(item)));
        cell(c.name, c.key, m_combo->GetItemName(item));
        cell(c.key, std::max(c.width, r.width()), m_combo->GetItemSearchKey(item));
    }

private:
    CTVRCCB2 *m_combo;
    const RowColumns *m_columns;
};

} // namespace

// The edit exists from the constructor on; drop and list stay null until makeDropDown() runs, so
// code that must not create them tests for null.
struct CTVRCCB2::Private {
    QList<TVRCodeItem> items;
    CTVREditEx *edit = nullptr;
    QFrame *drop = nullptr;
    QListWidget *list = nullptr;
    RowColumns columns;
};

CTVRCCB2::CTVRCCB2(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    // The code edit is the picker's place in the dialog's tab order.
    setFocusPolicy(Qt::NoFocus);
    setFont(ScaledControlFont(13));
    d->edit = new CTVREditEx(this, EF_TEXT, 30, 0);
    d->edit->setObjectName(QStringLiteral("1000"));
    d->edit->setFrame(false);
    d->edit->setFont(font());
    d->edit->installEventFilter(this);
    setFocusProxy(d->edit);
    // Qt emits textEdited for the user's typing but not for setText(), so it is typing that opens
    // the list here.
    connect(d->edit, &QLineEdit::textEdited, this, &CTVRCCB2::RefillAndOpen);
    connect(d->edit, &CTVREditEx::editKillFocus, this, &CTVRCCB2::OnEditFocusOut);
}

CTVRCCB2::~CTVRCCB2() = default;

void CTVRCCB2::makeDropDown() const
{
    // Made when the list first opens: most pickers of a dialog never open.
    if (d->drop)
        return;
    auto *self = const_cast<CTVRCCB2 *>(this);
    // The popup must never take the focus: the edit would lose it, and OnEditFocusOut() would
    // close the list.
    d->drop = new QFrame(self, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    d->drop->setFrameShape(QFrame::Box);
    d->drop->setAttribute(Qt::WA_ShowWithoutActivating);
    d->list = new QListWidget(d->drop);
    d->list->setObjectName(QStringLiteral("1000"));
    d->list->setFocusPolicy(Qt::NoFocus);
    d->list->setFont(ScaledControlFont(13)); // the picker's own size, whatever the dialog sets
    d->list->setItemDelegate(new RowDelegate(self, &d->columns, d->list));
    d->list->setUniformItemSizes(true);
    // The rows are as wide as the list: no sideways bar to hide the last.
    d->list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->list->setFrameShape(QFrame::NoFrame);
    d->list->setMinimumSize(0, 0);
    // The click has already made the row current, so TakeRow() finds it without falling back to
    // the first.
    connect(d->list, &QListWidget::itemClicked, self, [self] {
        self->TakeRow(false);
        self->Commit();
        self->CloseDropDown();
    });
}

bool CTVRCCB2::Create(int nID, QWidget *pParent, const QRect &rect)
{
    RemoveAllItems();
    m_crFace = Qt::white;
    // Qt hides a widget that gets a new parent, so the caller has to show the picker afterwards.
    setParent(pParent);
    setObjectName(QString::number(nID));
    setGeometry(rect);
    // The edit covers x 2 to 41; paintEvent() draws the arrow button from 42 on, so the two must
    // change together.
    d->edit->setGeometry(2, 2, 40, std::max(1, rect.height() - 4));
    return true;
}

int CTVRCCB2::AddItem(int nCode, const QString &name, const QString &searchKey, quintptr data)
{
    // The item's fields take the search key before the name, the reverse of the parameters. Both
    // are strings, so a mix-up would compile. The index returned holds until the items are sorted
    // or removed.
    d->items.append({nCode, searchKey, name, data});
    return int(d->items.size()) - 1;
}

void CTVRCCB2::RemoveAllItems()
{
    m_nCurSel = -1;
    d->edit->SetValue(QString(), false);
    d->items.clear();
    // The rows hold indexes into the items just removed, so they have to go as well.
    if (d->list)
        d->list->clear();
    update();
}

void CTVRCCB2::SortItems()
{
    // Items with equal codes keep the order they were added in, and a blank item with code -1
    // comes to the front, where the Delete key looks for it. The current selection is an index and
    // is not adjusted, so sort before selecting.
    std::stable_sort(d->items.begin(), d->items.end(),
                     [](const TVRCodeItem &a, const TVRCodeItem &b) { return a.code < b.code; });
}

int CTVRCCB2::SetCurSel(int index, bool bSetCode)
{
    // An index out of range changes nothing. Since -1 is allowed and clears the selection, a
    // result of -1 does not tell the two cases apart.
    if (index < -1 || index >= d->items.size())
        return -1;
    m_nCurSel = index;
    update();
    if (bSetCode) {
        // No selection and the blank item both leave the edit empty instead of showing -1.
        const int code = index >= 0 ? d->items[index].code : -1;
        d->edit->SetValue(code == -1 ? QString() : QString::number(code), false);
    }
    return index;
}

QString CTVRCCB2::GetItemName(int index) const
{
    return index >= 0 && index < d->items.size() ? d->items[index].name : QString();
}

QString CTVRCCB2::GetItemSearchKey(int index) const
{
    return index >= 0 && index < d->items.size() ? d->items[index].searchKey : QString();
}

int CTVRCCB2::GetItemCode(int index) const
{
    // The result -1 can mean a bad index or the blank item.
    return index >= 0 && index < d->items.size() ? d->items[index].code : -1;
}

quintptr CTVRCCB2::GetItemData(int index) const
{
    return index >= 0 && index < d->items.size() ? d->items[index].data : 0;
}

int CTVRCCB2::GetCount() const
{
    return int(d->items.size());
}

CTVREditEx *CTVRCCB2::CodeEdit() const
{
    return d->edit;
}

QWidget *CTVRCCB2::DropDown() const
{
    makeDropDown();
    return d->drop;
}

QListWidget *CTVRCCB2::List() const
{
    makeDropDown();
    return d->list;
}

bool CTVRCCB2::IsDroppedDown() const
{
    return d->drop && d->drop->isVisible();
}

void CTVRCCB2::RefillAndOpen()
{
    makeDropDown();
    d->list->clear();
    const QString t = d->edit->GetValue().trimmed();
    const bool digits = allDigits(t);
    // Digits find codes; any other text the beginning of a search key (the
    // reading) or any part of a name.
    const QString typed = searchForm(t);
    for (int i = 0; i < d->items.size(); ++i) {
        const TVRCodeItem &item = d->items[i];
        // Typing 1 finds the codes 1 and 10 but not 21, as a code must begin with the digits.
        const bool match = t.isEmpty() || (digits ? QString::number(item.code).startsWith(t)
                                                  : searchForm(item.searchKey).startsWith(typed) ||
                                                        searchForm(item.name).contains(typed));
        if (!match)
            continue;
        auto *row = new QListWidgetItem(item.name, d->list);
        row->setData(Qt::UserRole, i);
    }
    // No row is current at first: Space then takes nothing, Tab and Enter fall back to the first
    // match, and Down moves to row 0.
    d->list->setCurrentRow(-1);
    const int rows = std::min<int>(d->list->count(), MaxRows);
    // The extra 2 are the frame's one pixel at top and bottom. Unscaled, 18 rows or more give 18 *
    // 20 + 2 = 362.
    const int height = rows * ScaleY(RowHeight) + 2;
    const QPoint below = mapToGlobal(QPoint(0, this->height()));
    QPoint at = below;
    if (const QScreen *s = screen()) {
        // The list opens upwards when its end would pass three quarters of the screen height. On a
        // screen 1080 high starting at 0 the limit is 810, so a field ending at 500 with a list of
        // 362 reaches 862 and opens above.
        if (below.y() + height > s->geometry().top() + s->geometry().height() * 3 / 4)
            at = mapToGlobal(QPoint(0, 0)) - QPoint(0, height);
    }
    // The design's 300 pixels, wider where the longest row and the scroll
    // bar beside it need more.
    const bool scrolls = d->list->count() > MaxRows;
    // Has to run before the width is worked out, as it sets columns.width.
    layoutColumns();
    const int bar = scrolls ? d->list->verticalScrollBar()->sizeHint().width() : 0;
    const int width = std::max(ScaleX(DropWidth), d->columns.width + bar + 2);
    d->drop->setGeometry(PopupOnScreen(this, QRect(at, QSize(width, height))));
    // The width is read back from the frame because PopupOnScreen() has the last word on its
    // rectangle.
    d->list->setGeometry(1, 1, d->drop->width() - 2, height - 2);
    d->list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    d->drop->show();
}

// Measures all items, not just the matches, so the columns stay in place while typing narrows the
// list. Unscaled, with a longest code of 40, name of 150 and reading of 60, the name starts at 9 +
// 40 + 18 = 67, the reading at 67 + 150 + 23 = 240, and the row is 307 wide.
void CTVRCCB2::layoutColumns()
{
    const QFontMetrics fm(d->list->font());
    int code = 0, name = 0, key = 0;
    for (const TVRCodeItem &item : d->items) {
        if (item.code == -1)
            continue;
        code = std::max(code, fm.horizontalAdvance(QString::number(item.code)));
        name = std::max(name, fm.horizontalAdvance(item.name));
        key = std::max(key, fm.horizontalAdvance(item.searchKey));
    }
    RowColumns &c = d->columns;
    c.code = ScaleX(9);
    c.name = std::max(ScaleX(59), c.code + code + ScaleX(18));
    c.key = std::max(ScaleX(224), c.name + name + ScaleX(23));
    c.width = c.key + key + ScaleX(7);
}

void CTVRCCB2::CloseDropDown()
{
    if (d->drop)
        d->drop->hide();
}

void CTVRCCB2::TakeRow(bool firstWhenNone)
{
    makeDropDown();
    int row = d->list->currentRow();
    if (row < 0 && firstWhenNone && d->list->count() > 0)
        row = 0;
    // Without a row to take, the selection and the typed text stay as they are.
    if (row >= 0)
        SetCurSel(d->list->item(row)->data(Qt::UserRole).toInt(), true);
}

void CTVRCCB2::Commit()
{
    // The mark is set at once, so a loss of focus right after this keeps the choice. The signal
    // itself is queued and reaches its receivers after the current key or click has been dealt
    // with.
    m_bCommitted = true;
    QMetaObject::invokeMethod(
        this, [this] { emit committed(); }, Qt::QueuedConnection);
}

// True means the key is used up and the edit never sees it; false lets it go on.
bool CTVRCCB2::HandleEditKey(QKeyEvent *k)
{
    const int key = k->key();
    const bool open = IsDroppedDown();
    switch (key) {
    case Qt::Key_Delete:
        // Delete clears the choice only where the first item is the blank one. With no items at
        // all the key is used up without effect.
        if (d->items.isEmpty() || d->items.front().code == -1) {
            SetCurSel(0, true);
            return true;
        }
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (open)
            TakeRow(true);
        Commit();
        CloseDropDown();
        // Tab goes on so that the focus moves to the next field, while Enter stops here and does
        // not reach the dialog.
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    case Qt::Key_Space:
        // Space opens and closes the list, so it cannot be typed into the edit. It takes the
        // current row without committing it.
        if (open) {
            TakeRow(false);
            CloseDropDown();
        } else {
            RefillAndOpen();
        }
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        if (!open) {
            if (key != Qt::Key_Down)
                return false;
            RefillAndOpen();
            return true;
        }
        const int step = (key == Qt::Key_Down       ? 1
                          : key == Qt::Key_Up       ? -1
                          : key == Qt::Key_PageDown ? MaxRows
                                                    : -MaxRows);
        makeDropDown();
        const int n = d->list->count();
        // The clamp also covers the start without a current row: from -1, Down and Up both land on
        // row 0 and PageDown on row 17.
        if (n > 0)
            d->list->setCurrentRow(std::clamp(d->list->currentRow() + step, 0, n - 1));
        return true;
    }
    case Qt::Key_Escape:
        // Escape closes an open list first; with the list closed it goes on to the edit.
        if (open) {
            CloseDropDown();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CTVRCCB2::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == d->edit) {
        if (e->type() == QEvent::KeyPress && HandleEditKey(static_cast<QKeyEvent *>(e)))
            return true;
        if (e->type() == QEvent::FocusIn) {
            // Remembers the selection to go back to and starts a new round without a commit.
            m_nSelOnEntry = m_nCurSel;
            m_bCommitted = false;
            if (!d->edit->text().isEmpty())
                d->edit->selectAll();
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CTVRCCB2::OnEditFocusOut(QWidget *newFocus)
{
    if (d->edit->hasFocus())
        return;
    CloseDropDown();
    // The choice is kept when no widget of the program takes the focus, when it stays within the
    // picker, or after a commit.
    if (!newFocus || newFocus == this || newFocus == d->edit || newFocus == d->drop || newFocus == d->list ||
        m_bCommitted)
        return;
    // The typed but uncommitted choice is dropped.
    if (m_nSelOnEntry >= 0)
        SetCurSel(m_nSelOnEntry, true);
    update();
}

void CTVRCCB2::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    d->edit->setFocus(e->reason());
}

void CTVRCCB2::mouseReleaseEvent(QMouseEvent *e)
{
    QWidget::mouseReleaseEvent(e);
    const int x = int(e->position().x());
    // The strip beside the edit opens a closed list. When the list is open, a click anywhere on
    // the picker, the strip included, closes it.
    if (x >= 40 && x <= 57 && !IsDroppedDown()) {
        RefillAndOpen();
        d->edit->setFocus(Qt::MouseFocusReason);
    } else if (IsDroppedDown()) {
        CloseDropDown();
    }
}

void CTVRCCB2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), m_crFace);
    const auto frame3d = [&p](QRect r, QColor tl, QColor br) {
        p.setPen(tl);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(br);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    frame3d(QRect(0, 0, w, h), QColor(0xA0, 0xA0, 0xA0), Qt::white);
    frame3d(QRect(1, 1, w - 2, h - 2), QColor(0x69, 0x69, 0x69), QColor(0xE3, 0xE3, 0xE3));
    frame3d(QRect(42, 2, 17, h - 4), QColor(0xE3, 0xE3, 0xE3), QColor(0xA0, 0xA0, 0xA0));
    frame3d(QRect(43, 3, 15, h - 6), Qt::white, QColor(0x69, 0x69, 0x69));
    p.fillRect(QRect(44, 4, 13, h - 8), QColor(0xF0, 0xF0, 0xF0));
    p.setPen(QColor(0x60, 0x60, 0x60));
    // The arrow is 7 pixels high: strokes 5 high, drawn three times one pixel lower to thicken
    // them.
    const int top = (h - 7) / 2;
    for (int i = 0; i < 3; ++i) {
        p.drawLine(47, top + i, 51, top + 4 + i);
        p.drawLine(53, top + i, 49, top + 4 + i);
    }
    // The name comes from the selection, not from the typed text, so it changes only when
    // SetCurSel() does its work.
    if (m_nCurSel >= 0 && m_nCurSel < d->items.size()) {
        p.setPen(Qt::black);
        p.drawText(QRect(66, 0, w - 6 - 66, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   d->items[m_nCurSel].name);
    }
}
