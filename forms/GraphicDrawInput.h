// SPDX-License-Identifier: GPL-3.0-or-later
// The form input canvas: shows a form layout file on screen as it will be
// printed, with input fields over its fill-in places. The host
// (CGraphicDrawInput) carries the scroll bars; the canvas proper
// (CGraphicDrawInputSub) keeps the page picture (0.6 pixel per 0.1 mm) and
// the fields, of which only the active one shows a live control. Focus
// changes and committed values reach the owner as posted notices.
//
// Use, in this order: CreateFromPlaceholder (or construct it in a layout),
// LoadForm, the painters on Sub(), SetPageMode, Sub()->AddField for every
// field, Sub()->RenderForm, RecalcLayout; then Set/GetFieldValue, PrintForm.
#pragma once

#include <memory>
#include <vector>

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QVariant>
#include <QWidget>

#include "forms/FormLayout.h"
#include "forms/GraphicDrawContext.h"
#include "forms/InputField.h"

class QScrollBar;
class CGraphicDrawInput;

// The notices to the owner, in the order they are posted.
enum FormFieldMessage : unsigned {
    WM_FORMFIELD_SETFOCUS = 0x8040,  // a field became active
    WM_FORMFIELD_KILLFOCUS = 0x8041, // the active field stopped being active
    WM_FORMFIELD_CHANGED = 0x8042,   // a value was committed (value: text, position or state)
    WM_FORMFIELD_BUTTON = 0x8043,    // a button field was pressed (point: screen, below its left edge)
    WM_FORMFIELD_SCROLL = 0x8044,    // a scroll-bar field moved (value: the position)
    WM_FORMFIELD_EDITEX_DELETE = 0x8045, // an edit field's Delete key
};

struct FormFieldNotice {
    unsigned message = 0;
    int kind = 0;
    int index = -1;
    QWidget *control = nullptr;
    QVariant value;
    QPoint point;
};

// The canvas proper: page picture and fields.
class CGraphicDrawInputSub : public QWidget {
    Q_OBJECT
public:
    explicit CGraphicDrawInputSub(CGraphicDrawInput *host);
    ~CGraphicDrawInputSub() override;

    // Appends a field; the control it made (none for kinds 20 and 30 or
    // an unsupported kind, which adds nothing).
    QWidget *AddField(int face, int size, int kind, int param1, int param2, int left, int top, int right, int bottom);
    void RemoveAllFields();
    int FieldCount() const { return int(m_fields.size()); }
    // The field at index, or none.
    InputField *Field(int index);
    // Sets the read-only flag (and an edit's read-only state).
    void SetFieldReadOnly(int index, bool readOnly);

    // Draws the page picture and gives the fields the items crossing them.
    bool RenderForm();
    void RenderFieldCell(InputField &field, bool reload);
    void RefreshAllFields();
    void DrawFieldValues(QPainter *dc, const QStringList &faces, int layerMask);

    void SetFieldValue(InputField &field, const QVariant &value, bool repaint);
    QVariant GetFieldValue(const InputField &field) const;

    // Activates the current field (true) or deactivates the active one.
    void SetFieldActive(bool activate);
    // The next field after from that can take the focus, or -1.
    int NextFieldIndex(int from) const;
    int PrevFieldIndex(int from) const;
    void ToggleCheck(InputField &field);
    void PressButton(InputField &field);
    // Makes a field current and active (clicking it does this).
    void ActivateField(int index);

    int CurrentField() const { return m_nCurField; }
    int ActiveField() const { return m_nLastActive; }
    const QImage &Picture() const { return m_picture; }
    bool GraphicsError() const { return m_bGraphicsError; }
    // The field's rectangles: in the picture, and on screen.
    QRect PictureRect(const InputField &field) const;
    QRect ScreenRect(const InputField &field) const;
    // The control font a field of this size gets at the current zoom.
    QFont ControlFont(int points) const;

    // Owner hooks and flags.
    FieldPainter FieldValuePainter;
    FieldPainter FieldCellPainter;
    int m_bUseCellPainter = 0;
    int m_bNoShowControls = 0;

    CGraphicDrawContext m_context;

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    // Text dropped, or pasted by the middle button, onto a field that is
    // not active goes into it as onto its edit: the field is made active
    // and its edit takes the text where it came.
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class CGraphicDrawInput;
    // True when the canvas took the key.
    bool HandleKey(QKeyEvent *e, InputField *from);
    void MoveNext(bool downKey);
    void MovePrev();
    void Deactivate();
    void Post(unsigned message, const InputField &field, const QVariant &value = QVariant(), QPoint point = QPoint());
    void MoveScrollFields();
    QFont PictureFont(int points) const;
    void PaintCell(QPainter &dc, InputField &field);
    void PaintFieldValue(QPainter &dc, InputField &field);
    int FieldAt(QPoint p) const;
    // The edit field at p that text can be put into, or -1.
    int TextFieldAt(QPoint p) const;
    // The middle button let go at p: the primary selection into the field
    // there.
    void PasteSelectionAt(const QMouseEvent &e);

    CGraphicDrawInput *m_host;
    QImage m_picture;
    bool m_bGraphicsError = false;
    std::vector<std::unique_ptr<InputField>> m_fields;
    std::vector<InputField *> m_scrollFields;
    int m_nCurField = -1;
    int m_nLastActive = -1;
    int m_nLastFocused = -1;
    int m_nRepaintField = -1;
    bool m_bCtrl = false;
    bool m_bPanning = false;
    QPoint m_panPoint;
    int m_panH = 0, m_panV = 0;
    mutable QFont m_pictureFont;
    mutable int m_nPictureFontPoints = -1;
    QFont m_controlFont;
    int m_nControlFontSize = -1;
    float m_fControlFontZoom = 0;
};

// The host: scroll bars, page mode, zoom, the loaded form.
class CGraphicDrawInput : public QWidget {
    Q_OBJECT
public:
    explicit CGraphicDrawInput(QWidget *parent = nullptr);
    ~CGraphicDrawInput() override;

    // Takes the place (geometry, id, tab order) of the parent's child whose
    // object name is id, which is destroyed. False when there is none.
    bool CreateFromPlaceholder(int id, QWidget *parent);
    bool LoadForm(const QString &path);
    void UnloadForm();
    bool IsLoaded() const { return m_bLoaded; }
    const FormLayoutData &Form() const { return m_form; }
    const QString &LastError() const { return m_error; }

    // 0: A4 portrait, 1: A4 landscape, other: two portrait pages.
    void SetPageMode(int mode);
    QRect PageRect() const { return m_pageRect; }
    QSize PictureSize() const;
    void RecalcLayout();
    void Zoom(bool in);
    float ZoomFactor() const { return m_fZoom; }
    int HPos() const;
    int VPos() const;
    void ScrollTo(int h, int v);

    int GetFieldCount() const;
    QWidget *GetFieldWnd(int index) const;
    // Bad indexes and kinds without a value do nothing / give no value.
    void SetFieldValue(int index, const QVariant &value);
    QVariant GetFieldValue(int index) const;
    void PrintForm(QPainter *dc, int layerMask);

    CGraphicDrawInputSub *Sub() const { return m_sub; }
    QScrollBar *HBar() const { return m_hbar; }
    QScrollBar *VBar() const { return m_vbar; }

    // Drawing parameters of the page picture.
    FormItemCallback m_pfnCallback = nullptr;
    void *m_pCallbackArg = nullptr;
    int m_nLayerMask = 31;
    // Set by the owner: every field cell is repainted at the next paint.
    bool m_bRefresh = false;
    // Set by the owner before LoadForm: the layout is read once per process
    // (while its file stays the same) and its blank picture drawn once per
    // set of drawing parameters, shared by every canvas that asks for it.
    bool m_bShareLayouts = false;

    static constexpr quint32 kReadOnlyCell = 0xDBDBDB;
    static constexpr quint32 kInputCell = 0xFFFAEC;

signals:
    void formFieldNotify(const FormFieldNotice &notice);

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    friend class CGraphicDrawInputSub;
    void OnScrollAction(QScrollBar *bar, int action);
    void AfterScroll();

    CGraphicDrawInputSub *m_sub = nullptr;
    QScrollBar *m_hbar = nullptr;
    QScrollBar *m_vbar = nullptr;
    QWidget *m_sizeBox = nullptr;
    QRect m_pageRect{0, 0, 2100, 2970};
    float m_fZoom = 2.0f / 3.0f;
    FormLayoutData m_form;
    // The shared layout's serial; 0 when the layout is the canvas's own.
    quint64 m_nSharedLayout = 0;
    bool m_bLoaded = false;
    QString m_error;
};
