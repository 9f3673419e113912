// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/EditEx.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMenu>
#include <QRegularExpression>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "controls/KanaConversions.h"
#include "controls/PasteMenu.h"
#include "session/NumberText.h"
#include "platform/sjis/Sjis.h"

namespace
{

QString hiraganaToKatakana(QString s)
{
    for (QChar &c : s) {
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(c.unicode() + 0x60);
    }
    return s;
}

bool hasIdeograph(const QString &s)
{
    for (const QChar c : s) {
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

// The widget's own palette already holds these colours in every group.
bool hasColors(const QPalette &p, const QColor &back, const QColor &text)
{
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (!p.isBrushSet(g, QPalette::Base) || !p.isBrushSet(g, QPalette::Text) ||
            p.color(g, QPalette::Base) != back || p.color(g, QPalette::Text) != text)
            return false;
    }
    return true;
}

// A one-line field types none of these: Tab and Enter belong to the dialog,
// the others have no key at all.
bool hasControlChar(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// A copied spreadsheet cell (and many a copied line) ends with one line
// break: it is no part of the text.
QString withoutTrailingBreak(QString s)
{
    if (s.endsWith(u'\n'))
        s.chop(1);
    if (s.endsWith(u'\r'))
        s.chop(1);
    return s;
}

} // namespace

CEditEx::CEditEx(QWidget *parent) : QLineEdit(parent)
{
    Init();
    m_model.SetFormat(EF_TEXT, 80, 0);
    setMaxLength(80);
}

CEditEx::CEditEx(QWidget *parent, unsigned nFormat, int nWidth, int nDecimals) : QLineEdit(parent)
{
    // Each change of the limit lays the text out again: a dialog of many
    // number fields would pay twice per field for a limit it then lifts.
    Init();
    SetFormat(nFormat, nWidth, nDecimals);
}

void CEditEx::Init()
{
    m_crText = palette().color(QPalette::Text);
    m_crBack = palette().color(QPalette::Base);
    connect(this, &QLineEdit::textChanged, this, &CEditEx::OnTextChanged);
}

CEditEx::~CEditEx() = default;

void CEditEx::SyncModel()
{
    m_model.m_bBlankZero = m_bBlankZero;
    m_model.m_nInputMode = m_nInputMode;
    m_model.m_pfnFormat = m_pfnFormat;
}

void CEditEx::SetFormat(unsigned nFormat, int nWidth, int nDecimals, int)
{
    m_model.SetFormat(nFormat, nWidth, nDecimals);
    m_pfnFormat = nullptr;
    // Numbers and dates are typed only through ApplyChar, whose text may be
    // longer than the limit (separators); only text kinds limit the widget.
    const int limit = m_model.TextLimit();
    const int maxLength = m_model.IsTextKind() && limit > 0 ? limit : 32767;
    if (maxLength != this->maxLength()) // setting it lays the text out again
        setMaxLength(maxLength);
    if (m_model.IsNumberKind())
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ApplyInputMethodMode();
}

void CEditEx::SetValue(const QString &value, bool bChanged)
{
    SyncModel();
    // A value longer than the width is cut before it is shown, so that the
    // cut value is the baseline; a user change stays a change.
    const QString v = m_model.CutToWidth(value);
    if (bChanged) {
        m_bChanged = true;
        ShowChanged();
    } else {
        m_strBaseline = v;
        m_bChanged = false;
        m_strFocusValue = v;
        m_bChangedAtFocus = false;
    }
    setText(m_model.ValueToText(v));
    // The whole number is selected for typing over it; an edit without the
    // focus shows no selection.
    if (m_model.IsNumberKind() && hasFocus())
        selectAll();
    else if (!hasFocus())
        deselect();
}

QString CEditEx::GetValue() const
{
    QString t = text();
    TextToValue(t);
    return t;
}

void CEditEx::TextToValue(QString &text) const
{
    CEditExModel model = m_model;
    model.m_bBlankZero = m_bBlankZero;
    model.m_nInputMode = m_nInputMode;
    model.m_pfnFormat = m_pfnFormat;
    text = model.TextToValue(text);
}

QString CEditEx::FormatAmount(const QString &text, int nDecimals) const
{
    CEditExModel model = m_model;
    model.m_bBlankZero = m_bBlankZero;
    return model.FormatAmount(text, nDecimals);
}

bool CEditEx::IsModified() const
{
    return m_bChanged || m_model.DiffersFromBaseline(GetValue(), m_strBaseline);
}

void CEditEx::ApplyColors()
{
    // Setting an equal palette still resolves it against the parent's: the
    // dialogs set the same colours again and again on every shown value.
    if (hasColors(palette(), m_crBack, m_crText))
        return;
    QPalette p = palette();
    p.setColor(QPalette::Base, m_crBack);
    p.setColor(QPalette::Text, m_crText);
    setPalette(p);
}

void CEditEx::SetBackColor(const QColor &color, bool bRedraw)
{
    if (color == m_crBack && hasColors(palette(), m_crBack, m_crText))
        return; // nothing to redraw
    m_crBack = color;
    ApplyColors();
    if (bRedraw)
        repaint();
}

void CEditEx::SetTextColor(const QColor &color)
{
    m_crText = color;
    ApplyColors();
    update();
}

void CEditEx::ShowChanged()
{
    if (m_nInputMode == 1)
        SetBackColor(QColor(255, 255, 0), true);
}

QString CEditEx::GetReading(int nLen) const
{
    return nLen == -1 ? m_strReading : sjis::truncate(m_strReading, nLen);
}

void CEditEx::ApplyChar(int ch)
{
    SyncModel();
    CEditExModel::Edit in;
    in.text = text();
    in.selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    in.selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    const CEditExModel::Edit out = m_model.ApplyChar(ch, in);
    if (out.text == in.text && out.selStart == in.selStart && out.selEnd == in.selEnd)
        return;
    setText(out.text);
    if (out.selStart == out.selEnd)
        setCursorPosition(out.selStart);
    else
        setSelection(out.selStart, out.selEnd - out.selStart);
}

void CEditEx::SelectField(int field)
{
    m_model.m_nDateField = field;
    m_model.m_nFieldDigits = 0;
    setSelection(m_model.FieldStart(field), m_model.FieldLength(field));
}

void CEditEx::RestoreFocusValue()
{
    // Escape undoes what was done since the field was entered, not what was
    // taken before (a paste already left, a value the owner worked from it):
    // the value given stays the baseline of IsModified and the change mark.
    const QString baseline = m_strBaseline;
    const bool changed = m_bChangedAtFocus;
    SetValue(m_strFocusValue, false);
    m_strBaseline = baseline;
    m_bChanged = changed;
    m_bChangedAtFocus = changed;
}

void CEditEx::OnTextChanged()
{
    if (m_bInChange)
        return;
    m_bInChange = true;
    OnChange();
    m_bInChange = false;
}

void CEditEx::OnChange()
{
    SyncModel();
    const QString value = GetValue();
    if (!m_model.NeedsCut(value))
        return;
    // The cut keeps the change flag and the baseline: a text that had to
    // be shortened (typed, or pasted by the line edit's own menu) is still
    // a change from the value the edit was given, never its new baseline.
    const bool changed = m_bChanged;
    const QString baseline = m_strBaseline;
    const QString focusValue = m_strFocusValue;
    const bool changedAtFocus = m_bChangedAtFocus;
    SetValue(m_model.CutToWidth(value), false);
    m_bChanged = changed;
    m_strBaseline = baseline;
    m_strFocusValue = focusValue;
    m_bChangedAtFocus = changedAtFocus;
    setCursorPosition(text().size());
}

void CEditEx::ApplyInputMethodMode()
{
    const unsigned kind = m_model.Kind();
    const bool kana = kind == EF_KANJI || kind == EF_KATAKANA || m_nImeMode != 0;
    if (m_model.IsNumberKind() || m_model.IsDateKind()) {
        setAttribute(Qt::WA_InputMethodEnabled, m_nImeMode != 0);
        setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    } else if (kana) {
        setAttribute(Qt::WA_InputMethodEnabled, true);
        setInputMethodHints(Qt::ImhNone);
    } else {
        // The input method "closed": Latin typing.
        setAttribute(Qt::WA_InputMethodEnabled, true);
        setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    }
}

void CEditEx::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() == Qt::PopupFocusReason) {
        // Back from the context menu (or another popup) the field is still
        // being edited: the caret and the selection stay where they were,
        // so that the menu's paste goes where the keys' paste would.
        ApplyInputMethodMode();
        return;
    }
    m_strFocusValue = GetValue();
    m_bChangedAtFocus = m_bChanged;
    m_nExitKey = Qt::Key_Return;
    m_strReading.clear();
    m_model.m_nDateField = 0;
    m_model.m_nFieldDigits = 0;
    m_nTypedDigits = 0;
    if (m_model.IsDateKind())
        setSelection(0, std::min<int>(m_model.FieldWidth(), text().size()));
    else
        selectAll();
    ApplyInputMethodMode();
}

void CEditEx::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    m_bAdvancedInto = false;
    if (e->reason() != Qt::PopupFocusReason)
        deselect();
    SyncModel();
    if (m_pfnFormat) {
        const QString display = m_pfnFormat(1, m_pfnFormat(0, text()));
        if (display != text())
            setText(display);
    } else if (m_model.Kind() == EF_NUMBER && (m_model.Format() & EF_ZEROPAD)) {
        CEditExModel model = m_model;
        const QString display = model.FormatValueNumber(CAtof(text()));
        if (display != text())
            setText(display);
    }
    m_szReadingBuf.clear();
}

bool CEditEx::TakeTabAfterAdvance()
{
    const bool take = m_bAdvancedInto;
    m_bAdvancedInto = false;
    return take;
}

bool CEditEx::event(QEvent *e)
{
    // The Tab that ends a part already left by its width is taken here: it
    // never reaches keyPressEvent, the dialog's focus chain takes it first.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (TakeTabAfterAdvance() && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
            e->accept();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonPress) {
        m_bAdvancedInto = false;
    } else if (e->type() == QEvent::DragEnter) {
        // The line edit moves the caret along with a drag; a text dropped
        // from elsewhere replaces what was selected as the drag came in, as
        // a paste would.
        m_nDropSelStart = hasSelectedText() ? selectionStart() : -1;
        m_nDropSelLength = hasSelectedText() ? int(selectedText().size()) : 0;
    }
    return QLineEdit::event(e);
}

void CEditEx::keyPressEvent(QKeyEvent *e)
{
    if (HandleKeyDown(e)) {
        e->accept();
        return;
    }
    if (!m_model.IsTextKind()) {
        if (HandleTypedChar(e))
            return;
    } else if (const QString typed = m_bFiledText ? sjis::toCp932Forms(e->text()) : e->text();
               !isReadOnly() && !typed.isEmpty() && !hasControlChar(typed) &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // A character the width has no room left for, or one a filed text
        // cannot hold, is not put in.
        if ((m_bFiledText && !sjis::canEncode(typed)) || sjis::byteLength(typed) > ByteRoom()) {
            QApplication::beep();
            e->accept();
            return;
        }
        if (typed != e->text()) {
            QKeyEvent stored(e->type(), e->key(), e->modifiers(), typed, e->isAutoRepeat(), e->count());
            QLineEdit::keyPressEvent(&stored);
            e->setAccepted(stored.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

bool CEditEx::HandleTypedChar(QKeyEvent *e)
{
    const QString t = e->text();
    if (t.isEmpty() || !t[0].isPrint() || (e->modifiers() & Qt::ControlModifier))
        return false;
    // A full-width digit or sign is its key, as an input method's are.
    TypeChars(sjis::toHalfWidth(t));
    e->accept();
    return true;
}

void CEditEx::TypeChars(const QString &chars)
{
    // Every character of a number or date edit goes through ApplyChar.
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char16_t u = chars[i].unicode();
        const bool digit = u >= '0' && u <= '9';
        if (!m_model.TakesTypedKey(u, m_bDigitsOnly))
            continue;
        // A digit on a wholly selected (or empty) number begins it afresh.
        const int s = hasSelectedText() ? selectionStart() : cursorPosition();
        const int e = hasSelectedText() ? selectionEnd() : cursorPosition();
        if (s == 0 && e == text().size())
            m_nTypedDigits = 0;
        m_bChanged = true;
        ShowChanged();
        ApplyChar(u);
        if (!digit || !m_pNextPart || ++m_nTypedDigits < m_model.Width())
            continue;
        if (m_pfnBeforeNextPart)
            m_pfnBeforeNextPart(m_pNextPart);
        if (!m_pNextPart || !m_pNextPart->isVisible() || !m_pNextPart->isEnabled())
            continue;
        // Moved at once, not posted: the keys that follow go to the next part.
        CEditEx *next = m_pNextPart;
        next->setFocus(Qt::TabFocusReason);
        next->m_bAdvancedInto = next->hasFocus();
        if (i + 1 < chars.size())
            next->TypeChars(chars.mid(i + 1));
        return;
    }
}

bool CEditEx::HandleKeyDown(QKeyEvent *e)
{
    const int key = e->key();
    if (HandleClipboard(e))
        return true;
    m_nLastKey = key;
    if (m_bNotifyDelete && key == Qt::Key_Delete && parentWidget())
        Post([this] { emit editExDelete(this); });
    if (m_model.IsDateKind() && HandleDateKeys(e))
        return true;
    if (!m_model.IsTextKind()) {
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            m_nTypedDigits = std::max(0, m_nTypedDigits - 1);
            m_bChanged = true;
            ShowChanged();
            ApplyChar(key == Qt::Key_Backspace ? EDIT_KEY_BACK : EDIT_KEY_DELETE);
            return true;
        }
        if (key == Qt::Key_Escape) {
            RestoreFocusValue();
            return true;
        }
    }
    return m_bNavKeys && HandleNavKeys(e);
}

bool CEditEx::HandleClipboard(QKeyEvent *e)
{
    // Every key the platform pastes with (Ctrl+V, Shift+Insert, the Paste
    // key) goes by the paste rule, whether or not the edit's own navigation
    // keys are on.
    if (e->matches(QKeySequence::Paste)) {
        m_nLastKey = e->key();
        PasteClipboard();
        return true;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int key = e->key();
    if (!ctrl || (key != Qt::Key_C && key != Qt::Key_X && key != Qt::Key_V && key != Qt::Key_A))
        return false;
    m_nLastKey = key;
    if (key == Qt::Key_A) {
        selectAll();
        return true;
    }
    QClipboard *clip = QApplication::clipboard();
    const bool formatted = !m_model.IsTextKind();
    if (key == Qt::Key_V) {
        PasteClipboard();
        return clip || formatted;
    }
    if (!clip)
        return formatted;
    if (!formatted)
        return false; // The line edit copies and cuts the same text itself.
    // The stored value split by the selection; separators inside the shown
    // selection are not part of the value, dates always take the whole.
    const int s = hasSelectedText() ? selectionStart() : cursorPosition();
    const int len = hasSelectedText() ? int(selectedText().size()) : 0;
    const bool whole = m_model.IsDateKind() || (s == 0 && len == text().size());
    QString before, selected, after;
    if (whole) {
        selected = GetValue();
    } else {
        before = text().left(s).remove(u',');
        selected = text().mid(s, len).remove(u',');
        after = text().mid(s + len).remove(u',');
    }
    clip->setText(selected);
    if (key == Qt::Key_X)
        SetValue(before + after, true);
    return true;
}

void CEditEx::PasteText(const QString &text)
{
    if (m_pfnPaste) {
        m_pfnPaste(text);
        return;
    }
    PasteAsTyped(text);
}

bool CEditEx::PasteAsTyped(const QString &text)
{
    // The stored value split by the selection: separators inside the shown
    // selection are not part of the value; a date takes the paste whole.
    const bool formatted = !m_model.IsTextKind();
    const int s = hasSelectedText() ? selectionStart() : cursorPosition();
    const int len = hasSelectedText() ? int(selectedText().size()) : 0;
    QString before, after;
    if (!m_model.IsDateKind() && !(formatted && s == 0 && len == this->text().size())) {
        before = this->text().left(s);
        after = this->text().mid(s + len);
        if (formatted) {
            before.remove(u',');
            after.remove(u',');
        }
    }
    QString pasted = text;
    if (m_model.IsTextKind()) {
        // Any control character but the line break a copied cell ends with
        // (a tab, a second line) could not be typed here, so the text is
        // refused whole rather than stored with a character the field shows
        // as a blank.
        pasted = withoutTrailingBreak(pasted);
        if (!TakeTextAsTyped(pasted)) {
            QApplication::beep();
            return false;
        }
    } else {
        // A number takes the first line (a copied cell, or the first of a
        // column of them).
        const int nl = pasted.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (nl >= 0)
            pasted.truncate(nl);
    }
    if (m_model.IsNumberKind() && m_nInputMode == 2) {
        // A digit string (a code) takes exactly what typing the same keys
        // gives it, through the same key handling, or nothing.
        SyncModel();
        CEditExModel::Edit in;
        in.text = this->text();
        in.selStart = hasSelectedText() ? selectionStart() : cursorPosition();
        in.selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
        const QString shown = m_model.PastedDigitString(in, pasted, m_bDigitsOnly);
        if (shown.isNull()) {
            QApplication::beep();
            return false;
        }
        SetValue(m_model.TextToValue(shown), true);
        OnTextPutIn();
        return true;
    }
    if (m_model.IsNumberKind()) {
        // A number takes what typing the same characters could give, or
        // nothing: never a C-style reading of the text (1e5, 0x10, inf),
        // nor more digits than the field shows.
        SyncModel();
        const QString value = m_model.PastedNumberValue(before, pasted, after, m_bDigitsOnly);
        if (value.isNull()) {
            QApplication::beep();
            return false;
        }
        m_model.m_nDecimalPos = 0;
        SetValue(value, true);
        OnTextPutIn();
        return true;
    }
    SetValue(before + pasted + after, true);
    if (!formatted)
        setCursorPosition(std::min<int>(before.size() + pasted.size(), this->text().size()));
    OnTextPutIn();
    return true;
}

void CEditEx::OnTextPutIn()
{
}

int CEditEx::ByteRoom() const
{
    if (m_model.Width() <= 0)
        return INT_MAX;
    const int s = hasSelectedText() ? selectionStart() : cursorPosition();
    const int len = hasSelectedText() ? int(selectedText().size()) : 0;
    const QString rest = text().left(s) + text().mid(s + len);
    return std::max(0, m_model.Width() - sjis::byteLength(rest));
}

int CEditEx::CharRoom() const
{
    const int len = hasSelectedText() ? int(selectedText().size()) : 0;
    return std::max(0, maxLength() - int(text().size()) + len);
}

bool CEditEx::TakeTextAsTyped(QString &text) const
{
    if (m_bFiledText)
        text = sjis::toCp932Forms(text);
    if (hasControlChar(text) || (m_bFiledText && !sjis::canEncode(text)))
        return false;
    if (text.isEmpty())
        return true;
    // Typing stops at the width (and at the edit's length): what fits goes
    // in, whole characters; what was there stays.
    QString fits = sjis::truncate(text, ByteRoom());
    if (fits.size() > CharRoom()) {
        fits.truncate(CharRoom());
        if (!fits.isEmpty() && fits.back().isHighSurrogate())
            fits.chop(1);
    }
    if (fits.isEmpty())
        return false;
    text = fits;
    return true;
}

void CEditEx::PasteClipboard()
{
    if (const QClipboard *clip = QApplication::clipboard())
        PasteText(clip->text());
}

void CEditEx::PasteByMouse(const QString &text)
{
    if (m_model.IsNumberKind())
        selectAll();
    PasteText(text);
}

bool CEditEx::HandleDateKeys(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const int f = m_model.m_nDateField;
    const int last = m_model.FieldCount() - 1;
    switch (e->key()) {
    case Qt::Key_Escape:
        RestoreFocusValue();
        return true;
    case Qt::Key_Home:
        SelectField(shift ? f : 0);
        return true;
    case Qt::Key_End:
        SelectField(shift ? f : last);
        return true;
    case Qt::Key_Left:
        if (f > 0) {
            SelectField(f - 1);
            return true;
        }
        if (m_bArrowMovesFocus) {
            MoveFocus(false, Qt::Key_Up);
            return true;
        }
        return false;
    case Qt::Key_Right:
        if (f < last) {
            SelectField(f + 1);
            return true;
        }
        if (m_bArrowMovesFocus) {
            MoveFocus(true, Qt::Key_Down);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CEditEx::HandleNavKeys(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool text = m_model.IsTextKind();
    const int s = hasSelectedText() ? selectionStart() : cursorPosition();
    const int en = hasSelectedText() ? selectionEnd() : cursorPosition();
    switch (e->key()) {
    case Qt::Key_Escape:
        RestoreFocusValue();
        return true;
    case Qt::Key_Left:
        if (text && shift)
            return false;
        if (!text || (s == 0 && en == 0)) {
            if (!m_bArrowMovesFocus)
                return false;
            MoveFocus(false, Qt::Key_Up);
        } else if (s == 0 || s == en) {
            setCursorPosition((s == 0 ? en : s) - 1);
        } else {
            setSelection(s, en - 1 - s);
        }
        return true;
    case Qt::Key_Right:
        if (text && shift)
            return false;
        if (!text || en == this->text().size()) {
            if (!m_bArrowMovesFocus)
                return false;
            MoveFocus(true, Qt::Key_Right);
        } else if (s == en) {
            setCursorPosition(s + 1);
        } else {
            setSelection(s + 1, en - s - 1);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!m_bArrowMovesFocus)
            return false;
        MoveFocus(e->key() == Qt::Key_Down, e->key() == Qt::Key_Down ? Qt::Key_Down : Qt::Key_Up);
        return true;
    case Qt::Key_Insert: {
        if (shift) {
            PasteClipboard();
            return true;
        }
        if (!(e->modifiers() & Qt::ControlModifier))
            return false;
        copy();
        return true;
    }
    default:
        return false;
    }
}

void CEditEx::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = MenuPastingThrough(this, this, [this] { PasteClipboard(); });
    menu->popup(e->globalPos());
}

void CEditEx::dropEvent(QDropEvent *e)
{
    // Dropped text is pasted, not inserted where it falls: a number or a
    // date part keeps its rule, a text takes it as the paste keys do (its
    // width, no control character, a change its owner hears of). Only text
    // dragged within a text edit itself is moved by the line edit.
    if (m_model.IsTextKind() && !m_pfnPaste && e->source() == this) {
        const QString before = text();
        QLineEdit::dropEvent(e);
        if (e->isAccepted() && text() != before)
            OnTextPutIn();
        return;
    }
    if (isReadOnly() || !e->mimeData() || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    if (m_model.IsTextKind()) {
        // Pasted where it was let go, or over the selection it came onto.
        if (m_nDropSelStart >= 0 && m_nDropSelStart + m_nDropSelLength <= text().size())
            setSelection(m_nDropSelStart, m_nDropSelLength);
        else
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
    }
    m_nDropSelStart = -1;
    PasteByMouse(e->mimeData()->text());
}

void CEditEx::MoveFocus(bool next, int exitKey)
{
    m_nExitKey = exitKey;
    focusNextPrevChild(next);
}

void CEditEx::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::MiddleButton) {
        // The middle button pastes the primary selection where the system
        // keeps one: by the paste rule, never inserted by the line edit; a
        // text at the caret the press put where it was clicked.
        QClipboard *clip = QApplication::clipboard();
        if (!isReadOnly() && clip && clip->supportsSelection() && rect().contains(e->position().toPoint())) {
            if (m_model.IsTextKind() && !m_pfnPaste)
                deselect();
            PasteByMouse(clip->text(QClipboard::Selection));
        }
        e->accept();
        return;
    }
    const int oldEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    if (m_model.IsNumberKind()) {
        selectAll();
    } else if (m_model.IsDateKind()) {
        const int p = hasSelectedText() ? selectionStart() : cursorPosition();
        const int f = m_model.FieldAt(p);
        if (f >= 0)
            SelectField(f);
        else if (oldEnd > p)
            setSelection(p, oldEnd - p);
    }
}

void CEditEx::inputMethodEvent(QInputMethodEvent *e)
{
    // Qt hands an input method's text to a disabled or read-only edit as
    // well; such an edit takes no keys, so it takes nothing from there.
    if (!isEnabled() || isReadOnly()) {
        e->ignore();
        return;
    }
    QString commit = e->commitString();
    // What a text kind takes of it: in its script, then by the paste rule.
    QString taken;
    if (m_model.IsTextKind()) {
        commit = withoutTrailingBreak(commit);
        taken = commit;
        if (m_model.Kind() == EF_KATAKANA)
            taken = hiraganaToKatakana(taken);
        else if (m_nImeMode == 1)
            taken = sjis::toHalfWidth(hiraganaToKatakana(taken));
    }
    if (m_model.IsTextKind() && !taken.isEmpty() && !TakeTextAsTyped(taken)) {
        // Refused as a paste of it is: the composition ends, nothing is put
        // in, not even its reading.
        QApplication::beep();
        m_szReadingBuf.clear();
        QInputMethodEvent cleared;
        QLineEdit::inputMethodEvent(&cleared);
        e->accept();
        return;
    }
    if (m_bCaptureReading) {
        const QString preedit = e->preeditString();
        if (!preedit.isEmpty() && !hasIdeograph(preedit))
            m_szReadingBuf = hiraganaToKatakana(preedit);
        if (!commit.isEmpty()) {
            if (m_szReadingBuf.isEmpty())
                m_szReadingBuf = hasIdeograph(commit) ? GetReadingByIme(commit) : hiraganaToKatakana(commit);
            m_strReading += m_szReadingBuf;
            m_szReadingBuf.clear();
        }
    }
    if (!m_model.IsTextKind()) {
        // Digits typed through an input method still go through ApplyChar.
        TypeChars(sjis::toHalfWidth(commit));
        e->accept();
        return;
    }
    if (taken == e->commitString()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent converted(e->preeditString(), e->attributes());
    converted.setCommitString(taken, e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&converted);
}
