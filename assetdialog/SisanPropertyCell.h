// SPDX-License-Identifier: GPL-3.0-or-later
// One field of the asset dialog on screen: its label and unit texts (drawn
// by the dialog), and its editor, made from the field's row of the field
// table. Visibility has two layers: what the dialog's layout asks for, and
// temporary hides for the page that is not on top.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class CTaiyounensuuData;
class CSisanAmountCell;
class CTVREditEx;
class CTVRCCB2;
class CDateCtrl;
class CExTreeComboBox;
class CTVRComboBox;
class CColorCB;
class CTVRSyuruiCombo;
class QAbstractButton;
class QComboBox;
class QFont;
class QObject;
class QPainter;
class QWidget;

// A text the dialog draws itself (no window).
class CSisanPropertyCaption {
public:
    static constexpr unsigned kBand = 0x10000; // highlight band behind the text

    CSisanPropertyCaption() = default;
    CSisanPropertyCaption(const QString &t, const QPoint &topLeft, const QPoint &bottomRight);
    void Draw(QPainter &p) const;
    QString GetText() const { return text; }
    // The text read as a date; -1 when it is empty.
    int GetDate() const;

    unsigned flags = 0; // alignment (Qt flags) and kBand
    QString text;
    QRect rect;
    bool shown = false;
    bool enabled = true;

    bool operator==(const CSisanPropertyCaption &) const = default;
};

class CSisanPropertyCell {
public:
    CSisanPropertyCell() = default;
    ~CSisanPropertyCell();
    CSisanPropertyCell(const CSisanPropertyCell &) = delete;
    CSisanPropertyCell &operator=(const CSisanPropertyCell &) = delete;

    // Positions and widths in pixels (the dialog converts design units).
    // deferEditor: the editor is made by BuildEditor, when it is first
    // needed; until then the cell keeps its place, captions and states and
    // its typed accessors return null.
    bool Create(QWidget *parent, CTaiyounensuuData *lifeTables, int kind, int id, const QFont &font, int column,
                int height, int labelX, int labelW, int editorX, int editorW, int unitX, int unitW,
                const QString &label, const QString &mask, const QString &unit, int style, int format, int tab,
                bool deferEditor = false);
    // Makes a deferred editor, placed, shown and enabled as the cell's
    // states say; nothing when it is made already.
    void BuildEditor(const QFont &font);
    bool IsEditorDeferred() const { return m_deferred; }
    void Layout();
    void Repaint();
    void SetShow(bool show, bool force);
    void PushHide();
    void PopHide();
    void SetEnable(bool enable, bool repaint);
    void SetFocus();
    // True when w is the editor or one of its parts (or a child of one).
    bool Owns(const QObject *w) const;
    void Draw(QPainter &p) const;
    // Everything Draw may paint, its label, editor, unit and texts, grown by
    // margin on each side for a text taller or wider than its box.
    QRect Bounds(int margin) const;
    // What Draw paints of the cell and where its editor stands: a layout
    // that leaves the look as it was leaves nothing of the cell to paint.
    struct Look {
        bool shown = false, enabled = true;
        int hideCount = 0;
        QPoint labelPos, editorPos, unitPos;
        QSize labelSize, editorSize, unitSize;
        CSisanPropertyCaption label, unit, caption;
        bool twoRows = false;

        bool operator==(const Look &) const = default;
    };
    Look CurrentLook() const;
    // The field's current value in its stored form.
    QString GetText() const;
    int GetRate() const;
    double GetDouble() const;
    // The user typed over the value (computed fields), changed the list's
    // choice (colour lists) or a part of the date.
    bool IsUserChanged() const;
    void SetUserChanged(bool changed);
    bool IsVisible() const { return shown && hideCount == 0; }

    // Typed access to the editor; null when the kind differs.
    QWidget *Window() const { return m_window; }
    CTVREditEx *Edit() const; // kinds 1-4 and the amount cell's edit
    CSisanAmountCell *AmountCell() const { return m_amount; }
    CTVRCCB2 *CodeCombo() const;
    CDateCtrl *DateCtrl() const;
    QComboBox *Combo() const; // kinds 8, 9, 10
    CColorCB *ColorCombo() const;
    CTVRSyuruiCombo *KindPicker() const;
    QAbstractButton *Button() const;
    CSisanPropertyCaption *EditorCaption() { return m_caption; }
    const CSisanPropertyCaption *EditorCaption() const { return m_caption; }

    QWidget *parent = nullptr;
    CTaiyounensuuData *lifeTables = nullptr;
    int kind = -1;
    int id = 0;
    QPoint labelPos, editorPos, unitPos;
    QSize labelSize, editorSize, unitSize;
    CSisanPropertyCaption label, unit;
    bool shown = false;
    bool enabled = true;
    int column = -1;
    int hideCount = 0;
    int tab = 0;

private:
    void reset();
    void showEditor(bool show);
    void createEditor(const QFont &font, const QString &mask, int style, int format);

    QWidget *m_window = nullptr;           // kinds 1-4, 6-12
    CSisanAmountCell *m_amount = nullptr;  // kind 5
    CSisanPropertyCaption *m_caption = nullptr; // kind 0
    bool m_ownFrame = false; // the cell draws the editor's frame
    // A deferred editor's making: its mask, style and format word.
    bool m_deferred = false;
    QString m_deferredMask;
    int m_deferredStyle = 0;
    int m_deferredFormat = 0;
};
