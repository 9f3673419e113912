// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CodeComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/sjis/Sjis.h"
#include "controls/PopupPlacement.h"
#include "controls/StaticEx.h"
#include "session/NumberText.h"

namespace
{

// Lets the user pick an entry by code or search key and shows its name beside the field. The
// entries live in m_items; the combo box rows are a filtered view of them, each carrying its
// m_items index under ItemRole. Typing runs FilterItems, and the choice is settled by
// TakeListChoice in the list or by SelectTypedText when the focus leaves. m_bSuppressNotify
// silences changes made by the code itself, and m_bInPopup keeps focus moves to and from the list
// from counting as entering or leaving. Initialize must come before any use of the entries.
constexpr int ItemRole = Qt::UserRole + 0x5215;

// Paints the three columns from m_items, not from the row's own text, which holds just the code.
// The column positions come from layoutColumns, which showPopup runs before the list opens.
class CodeRowDelegate : public QStyledItemDelegate
{
public:
    explicit CodeRowDelegate(CCodeComboSub *combo) : QStyledItemDelegate(combo), m_combo(combo) {}
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(o, i).width(), std::max(14, o.fontMetrics.height() + 2));
    }
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const bool selected = opt.state & QStyle::State_Selected;
        const QPalette &pal = opt.palette;
        p->fillRect(opt.rect, selected ? pal.highlight() : pal.base());
        p->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        const int item = index.data(ItemRole).toInt();
        // An index that does not fit m_items leaves the row as plain background.
        if (item < 0 || item >= m_combo->m_items.size())
            return;
        const CodeComboItem &it = m_combo->m_items[item];
        const QRect r = opt.rect;
        const int name = m_combo->ShownNameColumn();
        const int key = m_combo->ShownKeyColumn();
        const auto cell = [&](int from, int to, const QString &t) {
            p->drawText(QRect(r.left() + from, r.top(), to - from, r.height()), Qt::AlignLeft | Qt::AlignTop,
                        t);
        };
        cell(2, name + 2, QString::number(it.nCode));
        cell(name + 2, key + 2, it.name);
        cell(key + 2, r.width(), it.searchKey);
        p->setPen(pal.color(QPalette::Mid));
        p->drawLine(r.left() + name, r.top(), r.left() + name, r.bottom());
        p->drawLine(r.left() + key, r.top(), r.left() + key, r.bottom());
    }

private:
    CCodeComboSub *m_combo;
};

} // namespace

CCodeComboSub::CCodeComboSub(CCodeComboBox *host) : QComboBox(host), m_pHost(host)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Qt's own completer for editable combo boxes would fill in text while FilterItems is
    // narrowing the list.
    setCompleter(nullptr);
    setObjectName(QStringLiteral("35206"));
    setItemDelegate(new CodeRowDelegate(this));
    view()->installEventFilter(this);
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        FilterItems();
        // The field keeps no selection after an edit.
        lineEdit()->deselect();
    });
    // This signal also fires when code changes the row, which is why OnListSelection checks
    // m_bSuppressNotify.
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &CCodeComboSub::OnListSelection);
    connect(this, qOverload<int>(&QComboBox::activated), m_pHost, [this] { emit m_pHost->selEndOk(); });
}

// Rebuilds the rows with the entries whose code or search key begins with the typed text; an empty
// field lists everything. Typing "1" keeps the codes 1 and 12 and also a search key "1A".
// Rebuilding disturbs the field, so its text, cursor and modified flag are saved first and put
// back afterwards.
void CCodeComboSub::FilterItems()
{
    const QString t = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    const bool modified = lineEdit()->isModified();
    m_bSuppressNotify = true;
    setUpdatesEnabled(false);
    clear();
    for (int i = 0; i < m_items.size(); ++i) {
        const CodeComboItem &item = m_items[i];
        const QString code = QString::number(item.nCode);
        if (t.isEmpty() || code.startsWith(t) || item.searchKey.startsWith(t, Qt::CaseSensitive)) {
            addItem(code);
            setItemData(count() - 1, i, ItemRole);
        }
    }
    // Adding a row to an empty combo box makes it current. Without this, GetCurCode would return
    // the first match instead of reading the typed text.
    setCurrentIndex(-1);
    lineEdit()->setText(t);
    lineEdit()->setCursorPosition(cursor);
    // setText clears this flag, and focusOutEvent needs it to know that the user has typed.
    lineEdit()->setModified(modified);
    setUpdatesEnabled(true);
    if (view()->isVisible()) {
        // Reopens the list at its new length through the base class, so the host gets no closeUp
        // or dropDown for it.
        QComboBox::hidePopup();
        QComboBox::showPopup();
        m_bInPopup = true;
    }
    m_bSuppressNotify = false;
}

// Needs a full match on code or search key, and the first entry wins. With code 12 and search key
// "ABC", typing "ABC" leaves "12" in the field and shows the name; text that matches nothing is
// erased together with the name.
int CCodeComboSub::SelectTypedText()
{
    const QString t = lineEdit()->text();
    if (t.isEmpty())
        return -1;
    int match = -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (QString::number(m_items[i].nCode) == t || m_items[i].searchKey == t) {
            match = i;
            break;
        }
    }
    const QString text = match >= 0 ? QString::number(m_items[match].nCode) : QString();
    if (text != t)
        lineEdit()->setText(text);
    m_pHost->m_pNameStatic->setText(match >= 0 ? m_items[match].name : QString());
    return match;
}

// Looks without changing the field: -1 means empty, and the number of entries, one past the last
// index, means text that matches nothing.
int CCodeComboSub::FindTypedText() const
{
    const QString t = lineEdit()->text();
    if (t.isEmpty())
        return -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (QString::number(m_items[i].nCode) == t || m_items[i].searchKey == t)
            return i;
    }
    return int(m_items.size());
}

// The index counts in m_items, not in the filtered rows. Out of range it clears the field and the
// name; selChange is not sent.
int CCodeComboSub::SetCurSel(int index)
{
    SetFieldAndName(index >= 0 && index < m_items.size() ? index : -1);
    return index >= 0 && index < m_items.size() ? index : -1;
}

void CCodeComboSub::SetFieldAndName(int item)
{
    lineEdit()->setText(item >= 0 ? QString::number(m_items[item].nCode) : QString());
    m_pHost->m_pNameStatic->setText(item >= 0 ? m_items[item].name : QString());
}

// A current list row wins over the text. Without one the text is read as a number and must equal
// an entry's code, otherwise the result is -1.
int CCodeComboSub::GetCurCode() const
{
    if (currentIndex() >= 0)
        return m_items.value(itemData(currentIndex(), ItemRole).toInt()).nCode;
    const QString t = lineEdit()->text();
    if (t.isEmpty())
        return -1;
    const long code = CAtol(t);
    for (const CodeComboItem &item : m_items) {
        if (item.nCode == code)
            return item.nCode;
    }
    return -1;
}

// Unlike GetCurCode, an empty field is not turned away here: with no current row it yields the
// name of an entry with code 0, if there is one.
QString CCodeComboSub::GetCurName() const
{
    if (currentIndex() >= 0)
        return m_items.value(itemData(currentIndex(), ItemRole).toInt()).name;
    // An empty or non-numeric text reads as 0.
    const long code = CAtol(lineEdit()->text());
    for (const CodeComboItem &item : m_items) {
        if (item.nCode == code)
            return item.name;
    }
    return QString();
}

void CCodeComboSub::OnListSelection(int row)
{
    if (m_bSuppressNotify)
        return;
    // The row is a position in the filtered list; ItemRole leads from it to the entry.
    SetFieldAndName(row >= 0 ? itemData(row, ItemRole).toInt() : -1);
    emit m_pHost->selChange();
}

void CCodeComboSub::TakeListChoice()
{
    int row = view()->currentIndex().row();
    // With nothing highlighted the first listed entry is taken, also when
    // the list holds a single item.
    if (row < 0 && count() > 0)
        row = 0;
    QComboBox::hidePopup();
    m_bInPopup = false;
    // Changing the row would otherwise run OnListSelection and send selChange a second time.
    m_bSuppressNotify = true;
    setCurrentIndex(row);
    m_bSuppressNotify = false;
    // Setting the text also clears the modified flag, so focusOutEvent does not settle the same
    // choice again.
    SetFieldAndName(row >= 0 ? itemData(row, ItemRole).toInt() : -1);
    emit m_pHost->selChange();
}

bool CCodeComboSub::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int key = k->key();
        if (watched == view() &&
            (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            TakeListChoice();
            // The key is swallowed below, so the move to the next or previous field has to be made
            // here.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                focusNextPrevChild(key == Qt::Key_Tab);
            return true;
        }
        // Space closes the list without taking the highlighted row.
        if (watched == view() && key == Qt::Key_Space) {
            QComboBox::hidePopup();
            m_bInPopup = false;
            return true;
        }
    }
    return QComboBox::eventFilter(watched, e);
}

void CCodeComboSub::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    // Brings back the text the field had when it got the focus. As it is no longer marked
    // modified, leaving the field does not treat it as an edit.
    if (key == Qt::Key_Escape) {
        lineEdit()->setModified(false);
        lineEdit()->setText(m_strSaved);
    } else if (key == Qt::Key_Space) {
        if (view()->isVisible())
            hidePopup();
        else
            showPopup();
        return;
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) &&
               !view()->isVisible()) {
        // Ignoring the key passes it on to the parent widget, so Enter and Tab keep their usual
        // meaning there while the list is closed.
        e->ignore();
        return;
    }
    const QString t = e->text();
    // A printable character that is not a digit opens the list, while digits filter it unseen. The
    // base class handles the key first, so the list opens already filtered.
    if (t.size() == 1 && t[0].isPrint() && (t[0] < u'0' || t[0] > u'9') && !view()->isVisible()) {
        QComboBox::keyPressEvent(e);
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void CCodeComboSub::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    // Focus coming back from the list is not a new entry, and must not replace the text kept for
    // Escape.
    if (m_bInPopup || e->reason() == Qt::PopupFocusReason)
        return;
    m_strSaved = lineEdit()->text();
    // FilterItems filters by the field's text, so emptying it for a moment lists all entries
    // again, whatever was typed last time.
    lineEdit()->setText(QString());
    FilterItems();
    lineEdit()->setText(m_strSaved);
    lineEdit()->setModified(false);
    lineEdit()->selectAll();
    emit m_pHost->setFocusNotify();
}

void CCodeComboSub::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (m_bInPopup || e->reason() == Qt::PopupFocusReason)
        return;
    if (lineEdit()->isModified()) {
        // When typing has narrowed the list to one entry, that entry is taken: with the codes 12
        // and 20, "2" becomes "20".
        if (count() == 1)
            lineEdit()->setText(itemText(0));
        SelectTypedText();
        lineEdit()->setModified(false);
        emit m_pHost->selChange();
    }
    emit m_pHost->killFocusNotify();
}

// With the list closed the wheel would change the selection. Accepting the event also keeps it
// from reaching a parent widget.
void CCodeComboSub::wheelEvent(QWheelEvent *e)
{
    if (!view()->isVisible()) {
        e->accept();
        return;
    }
    QComboBox::wheelEvent(e);
}

void CCodeComboSub::showPopup()
{
    // Set before the list opens, because opening it can move the focus and focusOutEvent would
    // take that as leaving the field.
    m_bInPopup = true;
    layoutColumns();
    QComboBox::showPopup();
    if (!m_bSuppressNotify)
        emit m_pHost->dropDown();
}

void CCodeComboSub::layoutColumns()
{
    // The columns where the owner set them, moved right as far as the
    // longest code and name need; the list as wide as the longest search
    // key then needs, with the scroll bar beside the rows, within the screen.
    const QFontMetrics fm(view()->font());
    constexpr int kGap = 6; // between a column's longest text and the next column
    int code = 0, name = 0, key = 0;
    // Measures all entries, not just the listed ones, so the columns stay put while typing narrows
    // the list.
    for (const CodeComboItem &item : m_items) {
        code = std::max(code, fm.horizontalAdvance(QString::number(item.nCode)));
        name = std::max(name, fm.horizontalAdvance(item.name));
        key = std::max(key, fm.horizontalAdvance(item.searchKey));
    }
    // For example, with the owner's columns at 50 and 250 and longest texts of 60, 200 and 80
    // pixels, the name column moves to 2 + 60 + 6 = 68, the key column to 68 + 2 + 200 + 6 = 276,
    // and the rows need 276 + 2 + 80 + 6 = 364.
    m_nShownNameColumn = std::max(m_nNameColumn, 2 + code + kGap);
    m_nShownKeyColumn = std::max(m_nKeyColumn, m_nShownNameColumn + 2 + name + kGap);
    const int rows = m_nShownKeyColumn + 2 + key + kGap;
    const int bar = count() > maxVisibleItems() ? view()->verticalScrollBar()->sizeHint().width() : 0;
    const int frame = 2 * view()->frameWidth();
    const int wanted = std::max(m_nListWidth, rows + bar + frame);
    view()->setMinimumWidth(PopupOnScreen(this, QRect(0, 0, wanted, 1)).width());
}

void CCodeComboSub::hidePopup()
{
    QComboBox::hidePopup();
    // Cleared after the base call, so focus changes made while the list closes are still ignored.
    m_bInPopup = false;
    emit m_pHost->closeUp();
}

CCodeComboBox::CCodeComboBox(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

CCodeComboBox::~CCodeComboBox()
{
    // The drop-down part goes first: losing the focus as it goes makes it
    // signal through this object, which must still be whole.
    delete m_pCombo;
}

// Builds the two parts from the current size and the owner's font, so the widget should have its
// geometry by then. A second call changes nothing and keeps the first ID and owner.
bool CCodeComboBox::Initialize(int nID, QWidget *pOwner)
{
    if (m_pCombo)
        return true;
    m_pOwner = pOwner;
    m_nNotifyID = nID;
    setObjectName(QString::number(nID));
    if (pOwner)
        setFont(pOwner->font());
    const int digit = std::max(1, fontMetrics().horizontalAdvance(u'0'));
    m_pCombo = new CCodeComboSub(this);
    m_pCombo->setFont(font());
    m_pNameStatic = new CStaticEx(this);
    m_pNameStatic->setObjectName(QStringLiteral("65535"));
    m_pNameStatic->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pNameStatic->setFont(font());
    m_nItemHeight = std::max(1, height() - 4);
    const int listWidth = 42 * digit;
    // With digits 8 pixels wide the list is 336 wide, the name column starts at 50, the key column
    // at 252, and the field takes 64.
    m_pCombo->m_nNameColumn = int(listWidth * 0.15);
    m_pCombo->m_nKeyColumn = int(listWidth * 0.75);
    m_pCombo->m_nListWidth = listWidth;
    m_pCombo->view()->setMinimumWidth(listWidth);
    m_pCombo->setGeometry(0, 0, 8 * digit, height());
    m_pNameStatic->setGeometry(8 * digit, 0, std::max(0, width() - 8 * digit), height());
    m_pNameStatic->show();
    m_pCombo->show();
    setFocusProxy(m_pCombo);
    return true;
}

void CCodeComboBox::RecalcLayout()
{
    if (!m_pCombo)
        return;
    m_pCombo->setGeometry(0, 0, 60, height());
    m_nItemHeight = std::max(1, height() - 4);
    m_pNameStatic->show();
}

void CCodeComboBox::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Resizing can happen before Initialize, when there is no name part yet.
    if (m_pNameStatic)
        m_pNameStatic->resize(std::max(0, width() - m_pNameStatic->x()), height());
}

void CCodeComboBox::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    if (m_pCombo)
        m_pCombo->setFocus(e->reason());
}

// Returns the entry's index in m_items. The entry appears among the rows at the next FilterItems,
// for instance when the field gets the focus.
int CCodeComboBox::AddItem(int nCode, const QString &name, const QString &searchKey, quintptr data)
{
    if (!m_pCombo)
        return 0;
    m_pCombo->m_items.append({nCode, sjis::truncate(name, 255), sjis::truncate(searchKey, 29), data});
    return int(m_pCombo->m_items.size()) - 1;
}

void CCodeComboBox::ResetContent()
{
    if (!m_pCombo)
        return;
    m_pCombo->m_items.clear();
    m_pCombo->m_bSuppressNotify = true;
    // Clearing a combo box also empties its field, so the text is carried over; the name beside it
    // is not touched.
    const QString t = m_pCombo->lineEdit()->text();
    m_pCombo->clear();
    m_pCombo->lineEdit()->setText(t);
    m_pCombo->m_bSuppressNotify = false;
}

int CCodeComboBox::GetItemCode(int index) const
{
    if (!m_pCombo || index < 0 || index >= m_pCombo->m_items.size())
        return -1;
    return m_pCombo->m_items[index].nCode;
}

int CCodeComboBox::GetCount() const
{
    return m_pCombo ? int(m_pCombo->m_items.size()) : -1;
}

int CCodeComboBox::SetCurSel(int index)
{
    return m_pCombo ? m_pCombo->SetCurSel(index) : -1;
}

// With bSelect the text is looked up at once and may be replaced or erased, as in SelectTypedText.
// Without it the text stays as given and the result is -1 even if an entry matches.
int CCodeComboBox::SetCodeText(const QString &text, bool bSelect)
{
    if (!m_pCombo)
        return -1;
    m_pCombo->lineEdit()->setText(text);
    return bSelect ? m_pCombo->SelectTypedText() : -1;
}
