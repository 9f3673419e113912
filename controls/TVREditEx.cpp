// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVREditEx.h"

#include <cmath>

#include <QApplication>
#include <QKeyEvent>

#include "controls/ColorRef.h"
#include "session/NumberText.h"

// Extends the formatted edit with signals to the owner, a background colour for user changes and
// typed access to the value. Key, focus and change handlers queue their signals through Post,
// while the colour changes at once. m_bHighlightChanges decides whether OnChange marks the text as
// changed by the user, so the setters switch it off around their own writes and then restore it.
CTVREditEx::CTVREditEx(QWidget *parent)
    : CEditEx(parent), m_crNormal(ColorFromRef(g_clrEditNormal)), m_crChanged(ColorFromRef(g_clrEditChanged))
{
}

CTVREditEx::CTVREditEx(QWidget *parent, unsigned nFormat, int nWidth, int nDecimals)
    : CEditEx(parent, nFormat, nWidth, nDecimals), m_crNormal(ColorFromRef(g_clrEditNormal)),
      m_crChanged(ColorFromRef(g_clrEditChanged))
{
}

void CTVREditEx::ShowChangedColor(bool bShow)
{
    if (!bShow)
        SetBackColor(Qt::white, true);
    else
        SetBackColor(m_bUserChanged ? m_crChanged : m_crNormal, true);
}

void CTVREditEx::SetNormalColor(const QColor &color)
{
    m_crNormal = color;
    ShowChangedColor(m_bHighlightChanges);
}

void CTVREditEx::DisableChangedColor()
{
    m_crChanged = Qt::white;
    ShowChangedColor(m_bHighlightChanges);
}

// An earlier user change stays marked: m_bUserChanged is not reset here, so with highlighting on
// the changed colour comes back.
void CTVREditEx::SetText(const QString &value)
{
    // The colour is set once at the end (the text shown is no user change).
    const bool highlight = m_bHighlightChanges;
    m_bHighlightChanges = false;
    if (GetValue() != value)
        SetValue(value, false);
    m_bHighlightChanges = highlight;
    ShowChangedColor(highlight);
}

void CTVREditEx::Clear()
{
    const bool highlight = m_bHighlightChanges;
    m_bHighlightChanges = false;
    setText(QString());
    m_bHighlightChanges = highlight;
    ShowChangedColor(highlight);
}

void CTVREditEx::SetInt(int value)
{
    SetText(QString::number(value));
}

void CTVREditEx::SetTenths(int value)
{
    SetText(QStringLiteral("%1.%2").arg(value / 10).arg(std::abs(value % 10)));
}

void CTVREditEx::SetDouble(double value)
{
    const int d = Model().Decimals();
    // Without decimals the value goes down to the next whole number: 12.9 gives 12, -12.1 gives
    // -13.
    SetText(FormatFixed(d == 0 ? std::floor(value) : value, d));
}

double CTVREditEx::GetDouble() const
{
    return CAtof(GetValue().remove(u','));
}

int CTVREditEx::GetInt() const
{
    return int(CAtol(GetValue()));
}

// Halves go away from zero: "8.25" scales to 82.5 and gives 83.
int CTVREditEx::GetTenths() const
{
    // Read as a number and scaled, so that a text with fewer or more than
    // one decimal ("7", "85.5", "85.50") keeps its value.
    return int(std::lround(CAtof(GetValue().remove(u',')) * 10.0));
}

bool CTVREditEx::event(QEvent *e)
{
    // Tab never reaches keyPressEvent of a widget: the dialog's focus chain
    // takes it in QWidget::event first.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !isReadOnly()) {
            Post([this] { emit editTab(); });
            // Taking the key here keeps the focus in the edit; otherwise the base class goes on to
            // handle the Tab.
            if (m_bKeepTab) {
                e->accept();
                return true;
            }
        }
    }
    return CEditEx::event(e);
}

void CTVREditEx::keyPressEvent(QKeyEvent *e)
{
    if (isReadOnly()) {
        // A read-only edit skips CEditEx's key handling but keeps QLineEdit's own, such as moving
        // the cursor and copying.
        QLineEdit::keyPressEvent(e);
        return;
    }
    CEditEx::keyPressEvent(e);
}

// The signal is queued before the base class acts, so editDelete comes ahead of the editChange
// that the deletion causes.
bool CTVREditEx::HandleKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Up:
        Post([this] { emit editUp(); });
        break;
    case Qt::Key_Down:
        Post([this] { emit editDown(); });
        break;
    case Qt::Key_Left:
        Post([this] { emit editLeft(); });
        break;
    case Qt::Key_Right:
        Post([this] { emit editRight(); });
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Post([this] { emit editEnter(); });
        break;
    case Qt::Key_Delete:
        Post([this] { emit editDelete(); });
        break;
    default:
        break;
    }
    return CEditEx::HandleKeyDown(e);
}

void CTVREditEx::keyReleaseEvent(QKeyEvent *e)
{
    const int key = e->key();
    // A held key can send repeated releases; only the final one is reported.
    if (!e->isAutoRepeat())
        Post([this, key] { emit editKeyUp(key); });
    CEditEx::keyReleaseEvent(e);
}

void CTVREditEx::focusOutEvent(QFocusEvent *e)
{
    CEditEx::focusOutEvent(e);
    // The focus widget is asked for when the posted call runs, so it is the one holding the focus
    // by then.
    Post([this] { emit editKillFocus(QApplication::focusWidget()); });
}

void CTVREditEx::OnChange()
{
    Post([this] { emit editChange(); });
    if (m_bHighlightChanges) {
        m_bUserChanged = true;
        ShowChangedColor(true);
    }
}

void CTVREditEx::OnTextPutIn()
{
    // After the change notifications, in the order the events happened.
    Post([this] { emit editTextPutIn(); });
}
