// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetdialog/SisanPropertyCell.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "assetdialog/SisanAmountCell.h"
#include "assetdialog/SisanRegistration.h"
#include "assets/SisanFieldDefs.h"
#include "assets/TaiyounensuuData.h"
#include "controls/ColorCB.h"
#include "controls/DateCtrl.h"
#include "controls/EditFormat.h"
#include "controls/ExTreeComboBox.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/TVRSyuruiCombo.h"
#include "session/DateHelpers.h"

namespace {

// DrawText alignment bits of the table's style column (DT_CENTER 1,
// DT_RIGHT 2) as Qt alignment.
Qt::Alignment alignmentOf(unsigned flags)
{
    // The centre bit wins when both bits are set, and neither bit means left.
    Qt::Alignment a = Qt::AlignVCenter;
    if (flags & 1)
        a |= Qt::AlignHCenter;
    else if (flags & 2)
        a |= Qt::AlignRight;
    else
        a |= Qt::AlignLeft;
    return a;
}

// Returns the first field whose definition carries this control id, or -1 when no field has it.
int fieldOfControl(int controlId)
{
    for (int field = 0; field < kSisanFieldCount; ++field)
        if (g_SisanFieldDefs[field].id == controlId)
            return field;
    return -1;
}

bool isEditKind(int kind)
{
    // Relies on the enum keeping the plain edit kinds together: Edit() casts the window of any
    // kind in this range to CTVREditEx.
    return kind >= SFK_TEXT && kind <= SFK_AMOUNT;
}

} // namespace

// ---- CSisanPropertyCaption ----

CSisanPropertyCaption::CSisanPropertyCaption(const QString &t, const QPoint &topLeft, const QPoint &bottomRight)
    : text(t), rect(topLeft, QPoint(bottomRight.x() - 1, bottomRight.y() - 1))
{
}

int CSisanPropertyCaption::GetDate() const
{
    // Empty text means no date and gives -1 without reaching the parser.
    return text.isEmpty() ? -1 : ParseDateText(text);
}

void CSisanPropertyCaption::Draw(QPainter &p) const
{
    if (!shown || text.isEmpty() || rect.isEmpty())
        return;
    const QFontMetrics fm(p.font());
    const int h = fm.height();
    // Centres one text line by hand: a height of 20 and a font of 14 start it 3 pixels down. The
    // band is only as tall as the font, not the whole rectangle.
    const int y = rect.top() + (rect.height() - h) / 2;
    if (flags & kBand)
        p.fillRect(QRect(rect.left(), y, rect.width(), h), QColor(0xD0, 0xD8, 0xF0));
    p.setPen(enabled ? QColor(Qt::black) : QColor(0x6D, 0x6D, 0x6D));
    // y already centres the text, so the vertical centring bit is taken out and the text is
    // aligned to the top of what remains.
    p.drawText(QRect(rect.left(), y, rect.width(), rect.bottom() + 1 - y),
               int(alignmentOf(flags & 0xFFFF) & ~Qt::AlignVCenter) | Qt::AlignTop | Qt::TextSingleLine, text);
}

// ---- CSisanPropertyCell ----

CSisanPropertyCell::~CSisanPropertyCell()
{
    reset();
}

void CSisanPropertyCell::reset()
{
    // The cell owns whichever of the three editors it has. Deleting a widget also takes it off its
    // Qt parent's child list, so the parent does not delete it a second time.
    delete m_caption;
    m_caption = nullptr;
    delete m_window;
    m_window = nullptr;
    delete m_amount;
    m_amount = nullptr;
    m_ownFrame = false;
    m_deferred = false;
    m_deferredMask.clear();
    parent = nullptr;
    kind = -1;
    id = 0;
    labelPos = editorPos = unitPos = QPoint();
    labelSize = editorSize = unitSize = QSize();
    shown = false;
    enabled = true;
    column = -1;
}

bool CSisanPropertyCell::Create(QWidget *parentWidget, CTaiyounensuuData *tables, int kindOf, int idOf,
                                const QFont &font, int columnOf, int height, int labelX, int labelW, int editorX,
                                int editorW, int unitX, int unitW, const QString &labelText,
                                const QString &mask, const QString &unitText, int style, int format, int tabOf,
                                bool deferEditor)
{
    // Drops an earlier editor first, so the same cell can be created again without leaking the old
    // one.
    reset();
    parent = parentWidget;
    lifeTables = tables;
    kind = kindOf;
    id = idOf;
    column = columnOf;
    tab = tabOf;
    // All parts start at y 0. Layout() moves the rectangles and the editor to whatever the
    // positions hold when it runs.
    labelPos = QPoint(labelX, 0);
    editorPos = QPoint(editorX, 0);
    unitPos = QPoint(unitX, 0);
    labelSize = QSize(labelW, height);
    unitSize = QSize(unitW, height);
    // The department editor's 120 is more than its box: Layout() cuts the box down to one row.
    editorSize = QSize(editorW, kind == SFK_DEPARTMENT ? 120 : height);

    // format packs two values: 10082 gives q = 1 and r = 82, while -82 gives q = 0 and r = -82.
    // Here r only decides whether the label gets its band; createEditor() reads the rest.
    const int q = format / 10000;
    const int r = format - 10000 * q;
    label = CSisanPropertyCaption(labelText, QPoint(labelX, 0), QPoint(labelX + labelW, height));
    label.flags = r != 1 ? CSisanPropertyCaption::kBand : 0;
    unit = CSisanPropertyCaption(unitText, QPoint(unitX, 0), QPoint(unitX + unitW, height));
    // Edits of two or three digits have no room for the style's frame and
    // margins: the cell draws a one-pixel frame around them.
    m_ownFrame = isEditKind(kind) && editorW < 48;

    // The label and unit are complete at this point; only the editor waits. Its mask, style and
    // format are kept for BuildEditor(), which takes the font afresh.
    if (deferEditor) {
        m_deferred = true;
        m_deferredMask = mask;
        m_deferredStyle = style;
        m_deferredFormat = format;
    } else {
        createEditor(font, mask, style, format);
    }
    // A cell on a tab other than 0 starts with one hide pushed, so it stays invisible until a
    // matching PopHide(), even if SetShow(true) is called before that.
    if (tab != 0)
        PushHide();
    return true;
}

void CSisanPropertyCell::BuildEditor(const QFont &font)
{
    // Does nothing when the editor was built by Create() or by an earlier call, so it may be
    // called repeatedly.
    if (!m_deferred)
        return;
    m_deferred = false;
    createEditor(font, m_deferredMask, m_deferredStyle, m_deferredFormat);
    m_deferredMask.clear();
    // SetEnable() without an editor could only record the flag, so the new widget has to catch up
    // with it.
    if (m_window && !enabled)
        m_window->setEnabled(false);
    // createEditor() leaves the widget hidden, so a cell that is already visible must show it
    // explicitly.
    if (IsVisible())
        showEditor(true);
    // The positions may have changed since Create(), and the editor has not taken part in any
    // layout yet.
    Layout();
}

void CSisanPropertyCell::createEditor(const QFont &font, const QString &mask, int style, int format)
{
    const int q = format / 10000;
    const int r = format - 10000 * q;
    const QRect R(editorPos, editorSize);
    const QString name = QString::number(id);
    switch (kind) {
    case SFK_CAPTION:
        m_caption = new CSisanPropertyCaption(mask, R.topLeft(), R.bottomRight() + QPoint(1, 1));
        m_caption->flags = unsigned(style);
        break;
    case SFK_TEXT:
    case SFK_KANJI:
    case SFK_NUMBER:
    case SFK_AMOUNT: {
        // The last digit of r is the number of decimals and the digits before it the width: 82
        // means width 8 with 2 decimals. The number kind gets the sum, 10, as its width; the
        // others get 8. The sign of r is not part of the size.
        const int width = std::abs(r) / 10;
        const int decimals = std::abs(r) % 10;
        auto *e = kind == SFK_TEXT     ? new CTVREditEx(parent, EF_TEXT, width, decimals)
                  : kind == SFK_KANJI  ? new CTVREditEx(parent, EF_KANJI, width, decimals)
                  : kind == SFK_NUMBER ? new CTVREditEx(parent, EF_NUMBER, width + decimals, decimals)
                                       : new CTVREditEx(parent, EF_AMOUNT, width, decimals);
        if (kind == SFK_KANJI)
            e->m_bCaptureReading = true;
        if (kind == SFK_TEXT || kind == SFK_KANJI) {
            // Keys, pastes, drops and an input method's commit all stop at
            // what the record can keep.
            const int kept = SisanTextColumnCharacters(fieldOfControl(id));
            // The limit is only ever tightened: a column length of 0 or less, or one not below the
            // edit's own limit, leaves the edit as it is.
            if (kept > 0 && kept < e->maxLength())
                e->setMaxLength(kept);
        }
        if (kind >= SFK_NUMBER)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Without Qt's frame and with negative side margins the few digits fit. Layout() leaves
        // one pixel all round for the frame that Draw() paints instead.
        if (m_ownFrame) {
            e->setFrame(false);
            e->setTextMargins(-2, 0, -2, 0);
        }
        // A negative r marks a display-only edit: it refuses typing and is skipped by both Tab and
        // mouse focus.
        if (r < 0) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        e->ApplyChar(EDIT_KEY_BACK);
        // q = 1 turns on change marking. The flag is cleared before the colour is applied so that
        // a new edit does not start out as changed. IsUserChanged() and SetUserChanged() ignore
        // edits without m_bHighlightChanges.
        if (q == 1) {
            e->m_bUserChanged = false;
            e->m_bHighlightChanges = true;
            e->ShowChangedColor(true);
        } else if (e->palette().color(QPalette::Base) != QColor(Qt::white)) {
            e->SetBackColor(Qt::white, true);
        }
        m_window = e;
        break;
    }
    case SFK_AMOUNT_CELL:
        // The amount cell holds its own edit and leaves m_window null, so the object name, font
        // and hide steps at the end do not touch it. Other methods reach the edit through
        // m_amount.
        m_amount = new CSisanAmountCell;
        m_amount->Create(parent, id, font, R.x(), R.y(), R.width(), R.height());
        if (q == 1) {
            CTVREditEx *e = m_amount->Edit();
            e->m_bUserChanged = false;
            e->m_bHighlightChanges = true;
            e->ShowChangedColor(true);
        }
        break;
    case SFK_ACCOUNT: {
        auto *c = new CTVRCCB2(parent);
        c->Create(id, parent, R);
        m_window = c;
        break;
    }
    case SFK_DATE: {
        auto *d = new CDateCtrl(parent);
        d->Create(parent, id, Qt::white, R.x(), R.y());
        m_window = d;
        break;
    }
    case SFK_DEPARTMENT: {
        auto *c = new CExTreeComboBox(parent);
        c->Create(R, parent, id);
        m_window = c;
        break;
    }
    case SFK_LIST:
        m_window = new CTVRComboBox(parent);
        break;
    case SFK_COLOR_LIST: {
        auto *c = new CColorCB(parent);
        c->SetCurrentColor(0);
        m_window = c;
        break;
    }
    case SFK_KIND_PICKER: {
        auto *c = new CTVRSyuruiCombo(parent);
        // The last two digits of r are passed on separately: 23 becomes 2 and 3.
        c->Create(parent, font, lifeTables, id, (r / 10) % 10, r % 10);
        m_window = c;
        break;
    }
    case SFK_BUTTON:
        if (style == 3)
            m_window = new QCheckBox(mask, parent);
        else if (style == 4) {
            auto *b = new QRadioButton(mask, parent);
            // Qt makes radio buttons with the same parent exclusive by default, and all cells
            // share the dialog as parent, so ticking one would clear those of unrelated cells.
            b->setAutoExclusive(false);
            m_window = b;
        } else {
            auto *b = new QPushButton(mask, parent);
            // In a QDialog push buttons are auto-default, and Enter pressed in a field could then
            // trigger one of them.
            b->setAutoDefault(false);
            m_window = b;
        }
        break;
    default:
        break;
    }
    // Common to every kind that has a widget. The object name is the control id in decimal, and
    // the widget stays hidden until showEditor() is called.
    if (m_window) {
        m_window->setObjectName(name);
        // Most editors inherit the dialog's font already; setting it again
        // costs a font change (a drop-down list then makes its list view).
        if (m_window->font() != font)
            m_window->setFont(font);
        m_window->hide();
    }
}

// Applies the stored positions and sizes; call it after changing them. A date control is only
// moved, one pixel lower, and keeps its own size. A department box in a row 24 high becomes
// min(120, 22) = 22 high. A cell with its own frame shrinks the edit by one pixel on each side.
void CSisanPropertyCell::Layout()
{
    label.rect = QRect(labelPos, labelSize);
    unit.rect = QRect(unitPos, unitSize);
    const QRect R(editorPos, editorSize);
    if (m_caption)
        m_caption->rect = R;
    else if (m_amount)
        m_amount->Move(R);
    else if (kind == SFK_DATE && m_window)
        m_window->move(R.x(), R.y() + 1);
    else if (kind == SFK_DEPARTMENT && m_window)
        // The list drops down below; the box is one row high.
        m_window->setGeometry(R.x(), R.y(), R.width(), std::min(R.height(), labelSize.height() - 2));
    else if (m_window && m_ownFrame)
        m_window->setGeometry(R.adjusted(1, 1, -1, -1));
    else if (m_window)
        m_window->setGeometry(R);
}

void CSisanPropertyCell::Repaint()
{
    if (m_window)
        m_window->update();
    else if (m_amount && m_amount->Edit())
        m_amount->Edit()->update();
}

// Changes only what is on screen. The wish in shown and the hide count belong to the callers,
// which is how PushHide() can hide a cell without losing its state.
void CSisanPropertyCell::showEditor(bool show)
{
    if (m_window)
        m_window->setVisible(show);
    else if (m_amount)
        m_amount->Show(show);
    else if (m_caption)
        m_caption->shown = show;
    label.shown = show;
    unit.shown = show;
}

void CSisanPropertyCell::SetShow(bool show, bool force)
{
    if (!force && show == shown)
        return;
    shown = show;
    // While a hide is pushed the new state is only remembered; the last PopHide() puts it on
    // screen.
    if (!force && hideCount > 0)
        return;
    showEditor(show);
}

// Hides nest: after two pushes one pop still leaves the cell hidden, so each push needs its own
// pop.
void CSisanPropertyCell::PushHide()
{
    showEditor(false);
    ++hideCount;
    Repaint();
}

void CSisanPropertyCell::PopHide()
{
    // A pop without a push is ignored, which keeps the count from going negative.
    if (hideCount == 0)
        return;
    --hideCount;
    // The force is needed because the value passed is the one already stored; without it SetShow()
    // would return at once and the editor would stay hidden.
    if (hideCount == 0)
        SetShow(shown, true);
    Repaint();
}

void CSisanPropertyCell::SetEnable(bool enable, bool repaint)
{
    if (enable == enabled)
        return;
    enabled = enable;
    if (m_window)
        m_window->setEnabled(enable);
    else if (m_amount)
        m_amount->Enable(enable, repaint);
    else if (m_caption)
        m_caption->enabled = enable;
    label.enabled = enable;
    unit.enabled = enable;
    // The label and unit are painted on the parent rather than being widgets, so their grey or
    // black text changes only when the parent repaints.
    if (repaint && parent)
        parent->update();
}

// Composite controls pass the focus to an inner edit: the code edit of an account box, or the date
// part that comes first, 0 in western mode and 1 otherwise.
void CSisanPropertyCell::SetFocus()
{
    if (CTVRCCB2 *c = CodeCombo())
        c->CodeEdit()->setFocus();
    else if (CDateCtrl *d = DateCtrl())
        d->GetPart(d->IsWesternMode() ? 0 : 1)->setFocus();
    else if (m_window)
        m_window->setFocus();
    else if (m_amount && m_amount->Edit())
        m_amount->Edit()->setFocus();
}

// Walks up from w, so an inner edit or button of a composite editor counts as the cell's own. The
// walk ends at the cell's parent, since the editor lies below it. A cell without an editor widget,
// such as a caption, owns nothing.
bool CSisanPropertyCell::Owns(const QObject *w) const
{
    const QObject *editor = m_window ? static_cast<const QObject *>(m_window)
                                     : (m_amount ? static_cast<const QObject *>(m_amount->Edit()) : nullptr);
    if (!editor || !w)
        return false;
    for (const QObject *o = w; o; o = o->parent()) {
        if (o == editor)
            return true;
        if (o == parent)
            break;
    }
    return false;
}

void CSisanPropertyCell::Draw(QPainter &p) const
{
    // Called while the parent paints. Editor widgets paint themselves, so only labels, units,
    // frames and the kinds without a widget are drawn here.
    if (!shown || hideCount > 0)
        return;
    label.Draw(p);
    unit.Draw(p);
    if (m_ownFrame) {
        // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, hence the -1.
        p.setPen(QColor(0x7A, 0x7A, 0x7A));
        p.drawRect(QRect(editorPos, editorSize).adjusted(0, 0, -1, -1));
    }
    switch (kind) {
    case SFK_CAPTION:
        if (m_caption)
            m_caption->Draw(p);
        break;
    case SFK_AMOUNT_CELL:
        if (m_amount)
            m_amount->Draw(p);
        break;
    case SFK_BOX:
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawRect(QRect(labelPos, labelSize).adjusted(0, 0, -1, -1));
        break;
    case SFK_SEPARATOR: {
        // A grey line with a white one right below it looks engraved. In a row 20 high they lie 9
        // and 10 pixels from the top.
        const int y = labelPos.y() + (labelSize.height() - 2) / 2;
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawLine(labelPos.x(), y, labelPos.x() + labelSize.width() - 1, y);
        p.setPen(Qt::white);
        p.drawLine(labelPos.x(), y + 1, labelPos.x() + labelSize.width() - 1, y + 1);
        break;
    }
    default:
        break;
    }
}

CSisanPropertyCell::Look CSisanPropertyCell::CurrentLook() const
{
    // The captions are copied by value, so the result does not follow later changes to the cell. A
    // cell without a caption editor reports a default one.
    return Look{shown,     enabled,    hideCount, labelPos, editorPos, unitPos,
                labelSize, editorSize, unitSize,  label,    unit,
                m_caption ? *m_caption : CSisanPropertyCaption(), m_amount && m_amount->twoRows};
}

QRect CSisanPropertyCell::Bounds(int margin) const
{
    // Joins the stored positions with the rectangles of the last Layout(), so after a position
    // change the area covers both the old and the new place of the label and unit.
    QRect r = QRect(labelPos, labelSize) | QRect(editorPos, editorSize) | QRect(unitPos, unitSize) | label.rect |
              unit.rect;
    if (m_caption)
        r |= m_caption->rect;
    if (m_amount)
        r |= m_amount->rect;
    return r.adjusted(-margin, -margin, margin, margin);
}

CTVREditEx *CSisanPropertyCell::Edit() const
{
    // Null for a cell whose editor is still deferred, as with the other typed accessors, so
    // callers must test the result.
    if (isEditKind(kind))
        return static_cast<CTVREditEx *>(m_window);
    return m_amount ? m_amount->Edit() : nullptr;
}

CTVRCCB2 *CSisanPropertyCell::CodeCombo() const
{
    return kind == SFK_ACCOUNT ? static_cast<CTVRCCB2 *>(m_window) : nullptr;
}

CDateCtrl *CSisanPropertyCell::DateCtrl() const
{
    return kind == SFK_DATE ? static_cast<CDateCtrl *>(m_window) : nullptr;
}

QComboBox *CSisanPropertyCell::Combo() const
{
    // Relies on the enum keeping the department, list and colour list kinds in a row. The account
    // box is not covered and has CodeCombo().
    return kind >= SFK_DEPARTMENT && kind <= SFK_COLOR_LIST ? static_cast<QComboBox *>(m_window) : nullptr;
}

CColorCB *CSisanPropertyCell::ColorCombo() const
{
    return kind == SFK_COLOR_LIST ? static_cast<CColorCB *>(m_window) : nullptr;
}

CTVRSyuruiCombo *CSisanPropertyCell::KindPicker() const
{
    return kind == SFK_KIND_PICKER ? static_cast<CTVRSyuruiCombo *>(m_window) : nullptr;
}

QAbstractButton *CSisanPropertyCell::Button() const
{
    return kind == SFK_BUTTON ? static_cast<QAbstractButton *>(m_window) : nullptr;
}

// Except for captions and kinds without an editor, the editor must exist: call BuildEditor() first
// on a deferred cell.
QString CSisanPropertyCell::GetText() const
{
    switch (kind) {
    case SFK_CAPTION:
        return m_caption ? m_caption->text : QString();
    case SFK_TEXT:
    case SFK_KANJI:
    case SFK_NUMBER:
    case SFK_AMOUNT:
        // Grouping commas are removed so that the text converts to a number: "1,234" is returned
        // as "1234".
        return Edit()->GetValue().remove(QLatin1Char(','));
    case SFK_AMOUNT_CELL:
        return m_amount->GetText();
    case SFK_ACCOUNT: {
        const CTVRCCB2 *c = CodeCombo();
        // No selection, or an index past the end of the list, gives empty text.
        return c->m_nCurSel < 0 || c->m_nCurSel >= c->GetCount() ? QString() : c->GetItemName(c->m_nCurSel);
    }
    case SFK_DATE:
        return DateCtrl()->GetDateText();
    case SFK_DEPARTMENT:
    case SFK_LIST:
    case SFK_COLOR_LIST:
        return Combo()->currentIndex() < 0 ? QString() : Combo()->currentText();
    case SFK_KIND_PICKER: {
        const CTVRSyuruiCombo *k = KindPicker();
        return k->m_pEntry ? k->m_pEntry->GetDisplayName() : QString();
    }
    case SFK_BUTTON:
        return Button()->text();
    default:
        return QString();
    }
}

int CSisanPropertyCell::GetRate() const
{
    // The :: is required: the member of the same name hides the global function that does the
    // conversion.
    return ::GetRate(GetText());
}

double CSisanPropertyCell::GetDouble() const
{
    // Empty or non-numeric text gives 0, which cannot be told apart from an entered zero.
    return GetText().toDouble();
}

// Each editor keeps the mark in its own way: an edit in a flag, a colour list in a colour other
// than 0, a date in any of its four parts. Other kinds report false.
bool CSisanPropertyCell::IsUserChanged() const
{
    if (CTVREditEx *e = Edit())
        return e->m_bHighlightChanges && e->m_bUserChanged;
    if (const CColorCB *c = ColorCombo())
        return c->CurrentColor() != 0;
    if (const CDateCtrl *d = DateCtrl()) {
        for (int i = 0; i < 4; ++i) {
            if (const CTVREditEx *part = d->GetPart(i); part && part->m_bUserChanged)
                return true;
        }
    }
    return false;
}

void CSisanPropertyCell::SetUserChanged(bool changed)
{
    if (CTVREditEx *e = Edit()) {
        if (!e->m_bHighlightChanges)
            return;
        e->m_bUserChanged = changed;
        // Called for both values of the flag, so clearing the mark also refreshes the colour.
        e->ShowChangedColor(true);
    } else if (CColorCB *c = ColorCombo()) {
        // Colour 1 marks a change and 0 none. An equal colour is left alone, which saves a
        // repaint.
        if (c->CurrentColor() != (changed ? 1 : 0)) {
            c->SetCurrentColor(changed ? 1 : 0);
            c->update();
        }
    } else if (CDateCtrl *d = DateCtrl()) {
        for (int i = 0; i < 4; ++i) {
            if (CTVREditEx *part = d->GetPart(i))
                part->m_bUserChanged = changed;
        }
    }
}
