// SPDX-License-Identifier: GPL-3.0-or-later
// The formatted edit of every dialog: shows values in a display form
// (thousands separators, 年/月/日 date fields, leading zeros), hands them
// back in a stored form (plain digits, packed dates), keeps the value it
// was given as a baseline for IsModified, gives back on Escape the value it
// had as it got the focus, and takes numbers like
// a desk calculator and dates field by field. Text widths count CP932
// bytes. Key codes kept in m_nExitKey and m_nLastKey are Qt::Key values.
#pragma once

#include <functional>

#include <QColor>
#include <QLineEdit>
#include <QPointer>

#include "controls/EditExModel.h"
#include "controls/EditFormat.h"

class CEditEx : public QLineEdit
{
    Q_OBJECT
public:
    explicit CEditEx(QWidget *parent = nullptr);
    // An edit made in its format at once (as SetFormat after the plain
    // constructor, without first limiting it as an 80-character text).
    CEditEx(QWidget *parent, unsigned nFormat, int nWidth, int nDecimals);
    ~CEditEx() override;

    void SetFormat(unsigned nFormat, int nWidth, int nDecimals, int unused = 0);
    // Shows a stored value; with bChanged false it becomes the baseline.
    void SetValue(const QString &value, bool bChanged);
    QString GetValue() const;
    void TextToValue(QString &text) const;
    QString FormatAmount(const QString &text, int nDecimals) const;
    bool IsModified() const;
    void SetBackColor(const QColor &color, bool bRedraw = true);
    void SetTextColor(const QColor &color);
    // In input mode 1 the background turns yellow on a user change.
    void ShowChanged();
    // The reading collected from input-method compositions (nLen bytes).
    QString GetReading(int nLen = -1) const;
    // One key of calculator or field entry (EDIT_KEY_DELETE/BACK or a char).
    void ApplyChar(int ch);
    // Text put in at once rather than typed key by key (every paste: the
    // paste keys, the context menu, the middle button, a drop): m_pfnPaste
    // takes it where set; else it replaces the selection of the stored
    // value, a number or date reads the result by its kind, and a text
    // holding a control character is refused.
    void PasteText(const QString &text);
    // The same without m_pfnPaste: the text into the value as typing its
    // characters could give it. False (after a beep) when it was refused
    // and nothing changed.
    bool PasteAsTyped(const QString &text);

    CEditExModel &Model() { return m_model; }
    const CEditExModel &Model() const { return m_model; }

    int m_nExitKey = Qt::Key_Return;
    QString m_strReading;
    int m_nImeMode = 0;
    int m_nInputMode = 0;
    bool m_bChanged = false;
    bool m_bArrowMovesFocus = true;
    bool m_bCaptureReading = false;
    bool m_bNotifyDelete = false;
    int m_nLastKey = 0;
    bool m_bBlankZero = false;
    EditFormatProc m_pfnFormat = nullptr;
    bool m_bNavKeys = true;
    QString m_strBaseline;
    // The next part of a date typed in parts (year, month, day): once the
    // digits typed since this part was entered fill its width, the focus
    // moves on to it and the rest of what is typed goes there, so that a
    // date can be typed in one go.
    QPointer<CEditEx> m_pNextPart;
    // Called as the focus is about to move on to m_pNextPart, where a form
    // shows a part's edit only while that part is active (the form canvas):
    // makes the next part ready to take the keys.
    std::function<void(CEditEx *next)> m_pfnBeforeNextPart;
    // Where a paste goes instead of into the text (every paste: Ctrl+V,
    // Shift+Insert, the context menu, the middle button, a drop), with the
    // text pasted: a date's part takes a whole date, its own digits as
    // typed (PasteAsTyped), or nothing.
    std::function<void(const QString &text)> m_pfnPaste;
    // Digits only: no sign, decimal point or hundreds key (a date's part).
    bool m_bDigitsOnly = false;
    // The text goes onto a filed form (the printed return, the eLTAX file),
    // kept in the CP932 byte form: a character that form lacks is refused
    // every way it comes in (keys, pastes, drops, an input method), as the
    // return's own cells refuse it, rather than shown and then printed and
    // sent as something else.
    bool m_bFiledText = false;
    // True once for a Tab typed right after the previous part moved the
    // focus here by its width, before anything else: that Tab ends the part
    // just filled (as it would have without the move) and is taken here, so
    // that it does not skip this part. Clears the mark in either case.
    bool TakeTabAfterAdvance();

signals:
    // The Delete key was pressed with m_bNotifyDelete set (after the edit
    // has handled the key).
    void editExDelete(CEditEx *edit);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    // Runs after every change of the text; derived edits replace it.
    virtual void OnChange();
    // Runs after text was put in at once from outside (a paste, a drop, the
    // middle button), which may come while another field has the focus;
    // derived edits tell their owners.
    virtual void OnTextPutIn();
    // The key-down steps; true when the key was consumed.
    virtual bool HandleKeyDown(QKeyEvent *e);
    // Runs a callable after the current event has been processed.
    template <typename F> void Post(F f);
    void SelectField(int field);
    void SyncModel();

    CEditExModel m_model;
    QColor m_crText;
    QColor m_crBack;

private:
    bool HandleClipboard(QKeyEvent *e);
    // The clipboard's text, by the paste rule (the paste keys, the menu).
    void PasteClipboard();
    // A paste by the mouse (the middle button, a drop): a number is taken
    // whole, as a click selects it whole.
    void PasteByMouse(const QString &text);
    bool HandleDateKeys(QKeyEvent *e);
    bool HandleNavKeys(QKeyEvent *e);
    bool HandleTypedChar(QKeyEvent *e);
    // Text of a text kind to go in over the selection as typing it could:
    // false when it is refused whole (a control character, a character a
    // filed text cannot hold, no room left); else cut where typing would
    // stop at the width.
    bool TakeTextAsTyped(QString &text) const;
    // The CP932 bytes and characters left for what goes in over the
    // selection.
    int ByteRoom() const;
    int CharRoom() const;
    void TypeChars(const QString &chars);
    // Escape: the value the edit had as it got the focus (or was last given).
    void RestoreFocusValue();
    void MoveFocus(bool next, int exitKey);
    void ApplyInputMethodMode();
    void ApplyColors();
    void OnTextChanged();
    void Init();

    QString m_szReadingBuf;
    bool m_bInChange = false;
    int m_nTypedDigits = 0; // since the number was begun afresh, for m_pNextPart
    bool m_bAdvancedInto = false; // entered by the previous part's width, nothing typed since
    QString m_strFocusValue;       // what Escape gives back
    bool m_bChangedAtFocus = false; // m_bChanged as the focus came
    int m_nDropSelStart = -1;     // the selection as a drag came in, -1 none
    int m_nDropSelLength = 0;
};

template <typename F> void CEditEx::Post(F f)
{
    QMetaObject::invokeMethod(this, f, Qt::QueuedConnection);
}
