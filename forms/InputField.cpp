// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/InputField.h"

#include <climits>
#include <utility>

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextCursor>
#include <QTextDocument>
#include <qdrawutil.h>

#include "controls/ColorRef.h"
#include "platform/sjis/Sjis.h"

bool IsSupportedFieldKind(int kind)
{
    return (kind >= 0 && kind <= 10) || (kind >= 12 && kind <= 21) || kind == 30 || kind == 31 || kind == 32;
}

int CheckStyleOfKind(int kind)
{
    switch (kind) {
    case kFieldRadio: return kCheckRadio;
    case kFieldCircle: return kCheckCircle;
    case kFieldTick: return kCheckTick;
    case kFieldStrike: return kCheckStrike;
    default: return kCheckChoice;
    }
}

namespace {
QPen MarkPen(const QColor &colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}
} // namespace

void DrawCheckMark(QPainter *dc, int style, const QRect &r, bool set, bool screen, QWidget *styleOf)
{
    // r as the edges L, T, Rt, B of the rectangle (Rt and B outside it).
    const int L = r.left(), T = r.top(), Rt = r.left() + r.width(), B = r.top() + r.height();
    dc->save();
    dc->setBrush(Qt::NoBrush);
    dc->setRenderHint(QPainter::Antialiasing, true);
    switch (style) {
    case kCheckChoice: {
        const QRect circle(QPoint(L + 3, T + 3), QPoint(L + (B - T) - 3, B - 3));
        const QColor orange = ColorFromRef(0x0080FF);
        if (screen) {
            dc->setPen(MarkPen(orange, 2));
            dc->drawRect(QRect(L + 1, T + 1, Rt - L - 2, B - T - 2));
        }
        if (set) {
            dc->setPen(MarkPen(Qt::black, 2));
            dc->drawEllipse(circle);
        } else if (screen) {
            dc->setPen(MarkPen(orange, 1, Qt::DotLine));
            dc->drawEllipse(circle);
        }
        break;
    }
    case kCheckStrike:
        if (set) {
            const int y = T + (B - T) / 2 - 3;
            dc->setPen(MarkPen(Qt::black, 2));
            dc->drawLine(L + 2, y, Rt - 2, y);
            dc->drawLine(L + 2, y + 6, Rt - 2, y + 6);
        }
        break;
    case kCheckTick:
        if (set) {
            dc->setPen(MarkPen(Qt::black, 2));
            const QPoint pts[3] = {QPoint(L + 2, T + (B - T) / 3 * 2), QPoint(L + (Rt - L) / 5, B - 2), QPoint(Rt - 2, T + 2)};
            dc->drawPolyline(pts, 3);
        }
        break;
    case kCheckCircle:
        if (set) {
            dc->setPen(MarkPen(Qt::black, 2));
            dc->drawEllipse(QRect(QPoint(L + 2, T + 2), QPoint(Rt - 2, B - 2)));
        }
        break;
    case kCheckRadio: {
        QStyleOptionButton opt;
        opt.rect = r;
        opt.state = QStyle::State_Enabled | (set ? QStyle::State_On : QStyle::State_Off);
        QStyle *st = styleOf ? styleOf->style() : nullptr;
        if (st)
            st->drawPrimitive(QStyle::PE_IndicatorRadioButton, &opt, dc, styleOf);
        else if (set) {
            dc->setPen(MarkPen(Qt::black, 2));
            dc->drawEllipse(r.adjusted(2, 2, -2, -2));
        }
        break;
    }
    default:
        break;
    }
    dc->restore();
}

CMCheckButton::CMCheckButton(int style, QWidget *parent) : QAbstractButton(parent), m_nStyle(style)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CMCheckButton::paintEvent(QPaintEvent *)
{
    QPainter dc(this);
    if (m_nStyle == kCheckCircle) {
        // The form shows through: the picture under the field, stretched.
        if (m_picture && !m_picture->isNull()) {
            const QRect src(QPoint(int(m_pageRect.left() * 0.6), int(m_pageRect.top() * 0.6)),
                            QPoint(int((m_pageRect.right() + 1) * 0.6) - 1, int((m_pageRect.bottom() + 1) * 0.6) - 1));
            dc.drawImage(rect(), *m_picture, src);
        }
    } else if (m_nStyle != kCheckRadio) {
        dc.fillRect(rect(), ColorFromRef(0xFFFF80));
    }
    DrawCheckMark(&dc, m_nStyle, rect(), m_nState != 0, true, this);
}

CButtonStatic::CButtonStatic(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CButtonStatic::paintEvent(QPaintEvent *)
{
    QPainter dc(this);
    qDrawShadePanel(&dc, rect(), palette(), false, 1);
    qDrawShadePanel(&dc, rect().adjusted(2, 2, -2, -2), palette(), false, 1);
}

void CButtonStatic::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

CFormTextEdit::CFormTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CFormTextEdit::SetLineBreaks(bool allowed)
{
    m_bLineBreaks = allowed;
    setLineWrapMode(allowed ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void CFormTextEdit::SetValue(const QString &value, bool changed)
{
    // Leaving any cell of the return fills every cell again: one that holds
    // the value already is left as the fill would leave it (caret at the
    // start, nothing to undo) without laying its text out again.
    if (!hasFocus() && value == toPlainText()) {
        moveCursor(QTextCursor::Start);
        document()->clearUndoRedoStacks();
    } else {
        setPlainText(value);
    }
    if (!changed)
        m_strBaseline = value;
}

namespace {
// No key types these: Tab and Enter belong to the canvas, the others have
// no key at all. The line and paragraph separators are line breaks.
bool isControlChar(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}
} // namespace

int CFormTextEdit::Room() const
{
    if (m_nMaxBytes <= 0)
        return INT_MAX;
    // Cursor positions count a line break as one character, as the plain
    // text does.
    const QTextCursor c = textCursor();
    const QString all = toPlainText();
    const QString rest = all.left(c.selectionStart()) + all.mid(c.selectionEnd());
    return std::max(0, m_nMaxBytes - sjis::byteLength(rest));
}

bool CFormTextEdit::FitsLines(const QString &text) const
{
    if (m_nMaxLines <= 0)
        return true;
    const QTextCursor c = textCursor();
    const QString all = toPlainText();
    const QString after = all.left(c.selectionStart()) + text + all.mid(c.selectionEnd());
    return after.count(u'\n') + 1 <= m_nMaxLines;
}

bool CFormTextEdit::TakeAsTyped(QString &text, bool *cut) const
{
    *cut = false;
    text = sjis::toCp932Forms(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A copied spreadsheet cell (and many a copied line) ends with one line
    // break: it is no part of the text.
    if (!text.isEmpty() && isLineBreak(text.back()))
        text.chop(1);
    for (QChar &c : text) {
        if (isLineBreak(c)) {
            // Only a cell of lines prints and files a line break.
            if (!m_bLineBreaks)
                return false;
            c = u'\n';
        } else if (isControlChar(c)) {
            return false;
        }
    }
    // What the stored form has no byte for would be stored as '?' while
    // shown as typed; and a line the print has no band for is never printed.
    if (!sjis::canEncode(text) || !FitsLines(text))
        return false;
    if (text.isEmpty())
        return true;
    const int room = Room();
    if (sjis::byteLength(text) <= room)
        return true;
    // Typing stops at the width: what fits goes in, whole characters.
    if (room <= 0)
        return false;
    text = sjis::truncate(text, room);
    *cut = true;
    return !text.isEmpty();
}

bool CFormTextEdit::PutInAsTyped(const QString &text)
{
    if (!Takes())
        return false;
    QString taken = text;
    bool cut = false;
    if (!TakeAsTyped(taken, &cut)) {
        QApplication::beep();
        return false;
    }
    if (cut)
        QApplication::beep();
    if (!taken.isEmpty()) {
        insertPlainText(taken);
        ensureCursorVisible();
    }
    return true;
}

bool CFormTextEdit::TypeLineBreak()
{
    if (!Takes())
        return false;
    if (!m_bLineBreaks || Room() < 1 || !FitsLines(QStringLiteral("\n"))) {
        QApplication::beep();
        return false;
    }
    insertPlainText(QStringLiteral("\n"));
    return true;
}

bool CFormTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return Takes() && source && source->hasText();
}

void CFormTextEdit::insertFromMimeData(const QMimeData *source)
{
    // The paste keys, the context menu's paste, the middle button and a
    // drop all come here.
    if (!source || !source->hasText())
        return;
    if (m_bMovingOwnText) {
        // Text dragged within the cell itself: it was taken already, and
        // its old place is gone by now.
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    PutInAsTyped(source->text());
}

void CFormTextEdit::dropEvent(QDropEvent *e)
{
    if (!Takes()) {
        e->ignore();
        return;
    }
    // Only a move leaves the cell as full as it was: a copy (Ctrl held)
    // adds its text, which goes by the rule of every text put in.
    const bool own = e->source() == this || e->source() == viewport();
    m_bMovingOwnText = own && e->dropAction() == Qt::MoveAction;
    QPlainTextEdit::dropEvent(e);
    m_bMovingOwnText = false;
}

void CFormTextEdit::keyPressEvent(QKeyEvent *e)
{
    // A typed character the width has no room for is not put in.
    if (Takes() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString typed = sjis::toCp932Forms(e->text());
        if (!typed.isEmpty() && std::none_of(typed.begin(), typed.end(), isControlChar) &&
            (sjis::byteLength(typed) > Room() || !sjis::canEncode(typed))) {
            QApplication::beep();
            e->accept();
            return;
        }
        if (typed != e->text()) {
            QKeyEvent stored(e->type(), e->key(), e->modifiers(), typed, e->isAutoRepeat(), e->count());
            QPlainTextEdit::keyPressEvent(&stored);
            e->setAccepted(stored.isAccepted());
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CFormTextEdit::inputMethodEvent(QInputMethodEvent *e)
{
    // Qt hands an input method's text to a disabled or read-only edit as
    // well; such an edit takes no keys, so it takes nothing from there.
    if (!Takes()) {
        e->ignore();
        return;
    }
    const QString commit = e->commitString();
    if (commit.isEmpty()) {
        // A composition started over a selection takes its place: kept,
        // to be put back if what is committed is refused.
        const QTextCursor c = textCursor();
        if (!m_bComposing && !e->preeditString().isEmpty()) {
            m_bComposing = true;
            m_nReplacedAt = c.selectionStart();
            m_strReplaced = c.selectedText().replace(QChar::ParagraphSeparator, u'\n');
        } else if (e->preeditString().isEmpty()) {
            m_bComposing = false;
            m_strReplaced.clear();
        }
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    const bool composed = std::exchange(m_bComposing, false);
    const QString replaced = std::exchange(m_strReplaced, QString());
    QString taken = commit;
    bool cut = false;
    if (!TakeAsTyped(taken, &cut)) {
        // Refused as a paste is: the composition ends, nothing is put in.
        QApplication::beep();
        QInputMethodEvent cleared;
        QPlainTextEdit::inputMethodEvent(&cleared);
        if (composed && !replaced.isEmpty() && m_nReplacedAt <= document()->characterCount() - 1) {
            QTextCursor c(document());
            c.setPosition(m_nReplacedAt);
            c.insertText(replaced);
            c.setPosition(m_nReplacedAt, QTextCursor::KeepAnchor);
            setTextCursor(c);
        }
        e->accept();
        return;
    }
    if (cut)
        QApplication::beep();
    if (taken == commit) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent converted(e->preeditString(), e->attributes());
    converted.setCommitString(taken, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&converted);
}
