// SPDX-License-Identifier: GPL-3.0-or-later
// The input fields of the form canvas: one record per fill-in place of the
// form, its control (edit, list, check mark, push button or scroll bar),
// the check-mark and push-button controls, and the record handed to the
// owner's painters.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractButton>
#include <QImage>
#include <QPlainTextEdit>
#include <QRect>
#include <QString>
#include <QWidget>

class CGraphicDrawInput;
class QPainter;

// Field kinds (the owner picks one per field).
enum InputFieldKind {
    kFieldInt = 0, kFieldLong = 1, kFieldAmount = 2, kFieldText = 3, kFieldKanji = 4, kFieldEraYmd = 5,
    kFieldYmd = 6, kFieldEraYm = 7, kFieldYm = 8, kFieldKatakana = 9, kFieldShort = 10,
    kFieldList = 12, kFieldListScroll = 13, kFieldRadio = 14, kFieldCircle = 15, kFieldTick = 16,
    kFieldChoice = 17, kFieldStrike = 18, kFieldButton = 19, kFieldNone = 20, kFieldScrollBar = 21,
    kFieldPainted = 30, kFieldList16 = 31, kFieldListScroll16 = 32,
};

inline bool IsEditKind(int kind) { return kind >= 0 && kind <= 10; }
inline bool IsMultiLineKind(int kind) { return kind == kFieldKanji || kind == kFieldKatakana; }
inline bool IsListKind(int kind) { return kind == 12 || kind == 13 || kind == 31 || kind == 32; }
inline bool IsCheckKind(int kind) { return kind >= 14 && kind <= 18; }
// Kinds the canvas accepts.
bool IsSupportedFieldKind(int kind);

// The first control id; a field's control has this plus the field's index.
inline constexpr int kFieldControlIdBase = 32868;

struct InputField {
    int index = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // page rectangle, 0.1 mm
    int kind = 0;
    int face = 0;
    int size = 0;            // low byte: points
    int param1 = 0, param2 = 0;
    int readOnly = 0;
    QWidget *control = nullptr; // none for kinds 20 and 30
    std::vector<int> items;  // indexes of the form items that cross the field

    int Points() const { return size & 0xFF; }
    bool CanTakeFocus() const { return !readOnly && kind != kFieldScrollBar && kind != kFieldPainted; }
};

// What the owner's painters are given; it lives only for the call.
struct FieldPaintInfo {
    int index = 0;
    int kind = 0;
    QPainter *dc = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0; // picture pixels, or 0.1 mm when printing
    const QString *text = nullptr; // none for the cell painter
    int param1 = 0, param2 = 0;
    int readOnly = 0;
    QWidget *control = nullptr;
    CGraphicDrawInput *host = nullptr;

    QRect Rect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
};
using FieldPainter = std::function<void(FieldPaintInfo &)>;

// Check-mark styles of CMCheckButton (kinds 17, 18, 16, 15, 14).
enum CheckMarkStyle { kCheckChoice = 0, kCheckStrike = 1, kCheckTick = 2, kCheckCircle = 3, kCheckRadio = 4 };
int CheckStyleOfKind(int kind);
// Draws a check mark in r: the screen form (with the unset choice frame
// and dotted circle) or the printed form (only what is set).
void DrawCheckMark(QPainter *dc, int style, const QRect &r, bool set, bool screen, QWidget *styleOf = nullptr);

// The owner-drawn check control: state, change mark and style; style 3
// shows the page picture under its field as its background.
class CMCheckButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CMCheckButton(int style, QWidget *parent = nullptr);

    int State() const { return m_nState; }
    void SetState(int state) { m_nState = state ? 1 : 0; update(); }
    bool m_bChanged = false;
    int m_nStyle = 0;
    // Style 3: the field's page rectangle (0.1 mm) and the canvas picture.
    QRect m_pageRect;
    const QImage *m_picture = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_nState = 0;
};

// The owner-drawn push button: two raised edges; clicked on a press.
class CButtonStatic : public QWidget {
    Q_OBJECT
public:
    explicit CButtonStatic(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
};

// The multi-line edit of kinds 4 and 9: Enter is left to the canvas,
// Ctrl+Enter is a line break; it keeps a reference text for its change
// check like the one-line edit. Whatever way text comes in (keys, the
// paste keys, the context menu, the middle button, a drop, an input
// method, a copy dragged with Ctrl held from the cell itself), it takes
// what typing the same characters could give within the cell's width in
// bytes and lines: a text holding a tab or another control character (a
// line break too where the cell is one line) or a character the stored
// byte form lacks is refused whole with a beep, a text past the width is
// cut where typing would stop. Only text moved within the cell goes in as
// it is: its old place goes as it is put in.
class CFormTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CFormTextEdit(QWidget *parent = nullptr);
    void SetValue(const QString &value, bool changed);
    QString GetValue() const { return toPlainText(); }
    bool IsModified() const { return toPlainText() != m_strBaseline; }
    void SetBaseline(const QString &text) { m_strBaseline = text; }

    // The width in bytes as stored (0: no limit).
    void SetMaxBytes(int bytes) { m_nMaxBytes = std::max(0, bytes); }
    int MaxBytes() const { return m_nMaxBytes; }
    // Whether the cell holds lines (its owner prints and files them). A
    // cell of one line shows its text on one line, scrolled along with the
    // caret, so that every character it holds can be reached and seen (the
    // print fits the line into its box).
    void SetLineBreaks(bool allowed);
    bool TakesLineBreaks() const { return m_bLineBreaks; }
    // The lines the owner prints of it (0: no limit); more are never taken.
    void SetMaxLines(int lines) { m_nMaxLines = std::max(0, lines); }
    // Ctrl+Enter: a line break where the cell holds lines and has room for
    // it; false (after a beep) where it was refused.
    bool TypeLineBreak();
    // text put in at the caret (over the selection) as typing it could:
    // false (after a beep) when it was refused whole; cut at the width.
    bool PutInAsTyped(const QString &text);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    bool Takes() const { return isEnabled() && !isReadOnly(); }
    // The bytes left for what goes in over the selection.
    int Room() const;
    // text made what goes in (line breaks as one, cut at the width);
    // false when it is refused whole.
    bool TakeAsTyped(QString &text, bool *cut) const;
    // Whether text put in over the selection leaves no more lines than the
    // cell prints.
    bool FitsLines(const QString &text) const;

    QString m_strBaseline;
    int m_nMaxBytes = 0;
    bool m_bLineBreaks = true;
    int m_nMaxLines = 0;
    bool m_bMovingOwnText = false;
    // The text an input method's composition took the place of.
    bool m_bComposing = false;
    int m_nReplacedAt = 0;
    QString m_strReplaced;
};
