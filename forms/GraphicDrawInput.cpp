// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/GraphicDrawInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <qdrawutil.h>

#include "controls/ColorRef.h"
#include "controls/EditEx.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/FontFaces.h"

namespace {
// The one typeface used for field values on the canvas and for the edit controls, and the last
// resort in DrawFieldValues when the form's face table is empty.
const QString kGothic = QStringLiteral("ＭＳ ゴシック");

// Layout units (0.1 mm) to picture pixels (1/6 mm), cut towards zero: 2100 becomes 1260, and 103
// becomes 61. Cells, screen rectangles and item drawing share this 0.6 scale, so changing it here
// alone would shift the cells away from the form's lines.
int ToPicture(int c) { return int(float(c) * 0.6f); }

// Items may be stored with their corners in either order, so the edges are sorted before
// intersection tests. A line without extent in one direction gets one unit more there: a
// horizontal line at 500 covers 500 to 501.
QRect NormalisedItemRect(const FormItem &item)
{
    int l = std::min(item.left, item.right), r = std::max(item.left, item.right);
    int t = std::min(item.top, item.bottom), b = std::max(item.top, item.bottom);
    if (item.type() == kFormLine) {
        if (l == r)
            ++r;
        if (t == b)
            ++b;
    }
    return QRect(QPoint(l, t), QPoint(r, b));
}

// No selection gives an empty string. The box must exist, since callers pass the result of an
// unchecked cast.
QString ComboText(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentText() : QString();
}

// The stored value of an edit field (one-line or multi-line).
QString EditValue(const InputField &f)
{
    if (auto *edit = qobject_cast<CEditEx *>(f.control))
        return edit->GetValue();
    if (auto *multi = qobject_cast<CFormTextEdit *>(f.control))
        return multi->GetValue();
    // Reached for a field without a control too, because qobject_cast of a null pointer gives
    // null.
    return QString();
}

// Layouts read and blank pictures drawn in this process, for canvases that
// share them: a screen opened again reads the same layout file and shows
// the same form. A layout is taken from the cache only when the file's
// bytes are the ones it was read from; a picture only for the same layout
// and drawing parameters, so a shared picture is the one a fresh drawing
// would give.
struct SharedLayout {
    QString path;
    QByteArray bytes;
    FormLayoutData form;
    // Stands for this reading of the file in the picture and cell caches; 0 is kept for "not
    // shared".
    quint64 serial = 0;
};
struct SharedPicture {
    quint64 layout = 0;
    QSize size;
    int layerMask = 0;
    int version = 0;
    int printingOverride = 0;
    QImage picture;
};
// Holds for the layouts and for the pictures separately. When either list is full its front entry
// goes, which is the one added first; a cache hit does not move an entry back.
constexpr size_t kSharedLimit = 8;
std::vector<SharedLayout> &SharedLayouts()
{
    static std::vector<SharedLayout> layouts;
    return layouts;
}
std::vector<SharedPicture> &SharedPictures()
{
    static std::vector<SharedPicture> pictures;
    return pictures;
}
// Counts up and is not reused, so pictures and cells kept under the serial of a replaced layout
// can no longer match. Starting at 1 leaves 0 free as the "refused" answer of ReadSharedLayout.
quint64 g_nextLayoutSerial = 1;

// A field cell's form items drawn over a background of one colour, per
// shared layout, field, place, colour and drawing parameters.
struct SharedCellKey {
    quint64 layout;
    int field;
    QRect place; // in layout units: it decides which items cross the cell
    // The cell in picture pixels, cut to the picture; it fixes the size and position of the kept
    // pixels.
    QRect rect;
    QRgb colour;
    int layerMask, version, printingOverride;
    QImage::Format format;
    bool operator==(const SharedCellKey &o) const
    {
        return layout == o.layout && field == o.field && place == o.place && rect == o.rect && colour == o.colour &&
               layerMask == o.layerMask && version == o.version && printingOverride == o.printingOverride &&
               format == o.format;
    }
};
// Has to draw on nothing that operator== ignores, or equal keys could land in different buckets. A
// new drawing parameter belongs in the struct, in the comparison and here.
size_t qHash(const SharedCellKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.layout, k.field, k.place.x(), k.place.y(), k.place.width(), k.place.height(),
                      k.rect.x(), k.rect.y(), k.rect.width(), k.rect.height(), k.colour, k.layerMask, k.version,
                      k.printingOverride, int(k.format));
}
struct SharedCell {
    QImage pixels;
};
// Bounded: a cell costs a few kilobytes, and a form a few hundred cells.
constexpr qsizetype kSharedCellLimit = 4096;
// The limit is applied on entry, by dropping the whole table at once. A reference or pointer to an
// entry therefore holds only until the next call or insertion, since either may clear or rehash
// the table.
QHash<SharedCellKey, SharedCell> &SharedCells()
{
    static QHash<SharedCellKey, SharedCell> cells;
    if (cells.size() >= kSharedCellLimit)
        cells.clear();
    return cells;
}

// Whether every pixel of rect is one colour (given back in colour).
template<typename Pixel>
bool AllPixelsEqual(const QImage &image, const QRect &rect)
{
    // The rectangle must be non-empty and inside the image, because the first pixel is read before
    // any test. constScanLine avoids the detaching copy that scanLine would make of a shared
    // image.
    const Pixel first = reinterpret_cast<const Pixel *>(image.constScanLine(rect.top()))[rect.left()];
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Rows are addressed one by one, since an image's scan lines may be padded and do not have
        // to follow each other directly.
        const Pixel *row = reinterpret_cast<const Pixel *>(image.constScanLine(y)) + rect.left();
        if (!std::all_of(row, row + rect.width(), [first](Pixel p) { return p == first; }))
            return false;
    }
    return true;
}

// Compares raw pixels, so the pixel type has to fit the depth: 16 bits for the RGB16 picture, 32
// bits for the wider formats. Any other depth counts as not uniform, which merely means the cell
// is drawn without the cache. The colour is left untouched when the answer is false.
bool UniformColour(const QImage &image, const QRect &rect, QRgb *colour)
{
    const bool uniform = image.depth() == 16   ? AllPixelsEqual<quint16>(image, rect)
                         : image.depth() == 32 ? AllPixelsEqual<quint32>(image, rect)
                                               : false;
    if (uniform)
        *colour = image.pixel(rect.topLeft());
    return uniform;
}

// Reads a layout through the cache; the layout's serial, 0 when refused.
quint64 ReadSharedLayout(const QString &path, FormLayoutData *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Run on the same path with the caller's form and error, so a file that cannot be opened
        // goes through the ordinary reader. The answer is 0 whatever it returns.
        ReadFormFile(path, out, error);
        return 0;
    }
    // The file is read in full even on a hit: comparing its bytes is what notices a changed file.
    // What the cache saves is the parsing.
    const QByteArray bytes = file.readAll();
    auto &layouts = SharedLayouts();
    for (const SharedLayout &l : layouts)
        if (l.path == path && l.bytes == bytes) {
            *out = l.form;
            return l.serial;
        }
    if (!ParseFormFile(bytes, out, error))
        return 0;
    // A file that changed replaces what was read from it before.
    std::erase_if(layouts, [&](const SharedLayout &l) { return l.path == path; });
    // Checked after the old reading of this path is gone, so a changed file takes its own place
    // again and does not push out another layout. With eight other paths present, the earliest one
    // goes.
    if (layouts.size() >= kSharedLimit)
        layouts.erase(layouts.begin());
    layouts.push_back({path, bytes, *out, g_nextLayoutSerial++});
    return layouts.back().serial;
}

// Tied to a scope, so the cursor is put back on each way out of the function, the early return
// after an error included. Override cursors are stacked, so the constructor and destructor calls
// must stay paired.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// ---------------------------------------------------------------------------
// The canvas proper

CGraphicDrawInputSub::CGraphicDrawInputSub(CGraphicDrawInput *host) : QWidget(host), m_host(host)
{
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole
    // rectangle itself before it draws the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Move events are wanted without a pressed button too: mouseMoveEvent changes the cursor shape
    // over fields.
    setMouseTracking(true);
    setAcceptDrops(true);
}

CGraphicDrawInputSub::~CGraphicDrawInputSub()
{
    // The controls are children of this widget. Left to the base class destructor, they would be
    // deleted after m_fields is gone, so they are removed while the list still exists.
    RemoveAllFields();
}

// Gives null for an index out of range, -1 included. The index members use -1 for "no field" and
// are passed in without a check, so this test has to stay.
InputField *CGraphicDrawInputSub::Field(int index)
{
    return index >= 0 && index < FieldCount() ? m_fields[size_t(index)].get() : nullptr;
}

// Appends a field whose index is its position in m_fields, and makes the control its kind calls
// for. An unsupported kind adds nothing and uses up no index. A supported kind that matches no
// branch below also returns null but is added, so null alone does not mean refused; the field
// count tells the two apart.
QWidget *CGraphicDrawInputSub::AddField(int face, int size, int kind, int param1, int param2, int left, int top,
                                        int right, int bottom)
{
    if (!IsSupportedFieldKind(kind))
        return nullptr;
    auto field = std::make_unique<InputField>();
    field->index = FieldCount();
    field->left = left;
    field->top = top;
    field->right = right;
    field->bottom = bottom;
    field->kind = kind;
    field->face = face;
    field->size = size;
    field->param1 = param1;
    field->param2 = param2;
    // The signal handlers below capture this pointer. It stays good when the unique_ptr is moved
    // into the vector and when the vector grows, since the field itself does not move.
    // RemoveAllFields deletes the control, and with it the connections, before the field.
    InputField *f = field.get();
    QWidget *control = nullptr;
    if (IsMultiLineKind(kind)) {
        auto *edit = new CFormTextEdit(this);
        edit->SetMaxBytes(param1); // the width in bytes, as stored
        // Wheel and mouse events of a text edit go to its viewport, so a filter on the control
        // alone would miss them.
        edit->viewport()->installEventFilter(this);
        control = edit;
    } else if (IsEditKind(kind)) {
        // Indexed by the field kind itself, so the order follows the numbering of the kinds. A
        // kind that reaches this branch must lie in 0 to 10; a new one-line kind needs an entry
        // here as well.
        static const unsigned formats[] = {EF_NUMBER, EF_NUMBER, EF_AMOUNT, EF_TEXT, EF_KANJI, EF_ERA_YMD,
                                           EF_YMD,    EF_ERA_YM, EF_YM,     EF_KATAKANA, EF_NUMBER};
        auto *edit = new CEditEx(this);
        if (kind == kFieldInt || kind == kFieldLong || kind == kFieldAmount || kind == kFieldShort)
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->SetFormat(formats[kind], param1, param2);
        edit->ApplyChar(EDIT_KEY_DELETE);
        edit->SetBackColor(ColorFromRef(0xDFDCAE), false);
        // Up and Down are handled in the event filter, where HandleKey moves between the fields.
        edit->m_bArrowMovesFocus = false;
        connect(edit, &CEditEx::editExDelete, this, [this, f](CEditEx *) { Post(WM_FORMFIELD_EDITEX_DELETE, *f); });
        control = edit;
    } else if (IsListKind(kind)) {
        auto *box = new QComboBox(this);
        if (kind == kFieldList || kind == kFieldList16)
            box->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        control = box;
    } else if (IsCheckKind(kind)) {
        auto *check = new CMCheckButton(CheckStyleOfKind(kind), this);
        // Reacts to the press, not to the full click. The space bar does not toggle twice: the
        // event filter hands it to HandleKey, which toggles and swallows the key before the button
        // sees it.
        connect(check, &QAbstractButton::pressed, this, [this, f] { ToggleCheck(*f); });
        control = check;
    } else if (kind == kFieldButton) {
        auto *button = new CButtonStatic(this);
        connect(button, &CButtonStatic::clicked, this, [this, f] { PressButton(*f); });
        control = button;
    } else if (kind == kFieldScrollBar) {
        auto *bar = new QScrollBar(Qt::Vertical, this);
        // Parameter 1 is the largest position and parameter 2 the page step. A negative maximum
        // becomes 0 and a page step below 1 becomes 1.
        bar->setRange(0, std::max(0, param1));
        bar->setPageStep(std::max(1, param2));
        // Qt emits this signal after setting its own slider position but before the value follows,
        // so value() is still the old one and setSliderPosition decides where the bar ends up.
        // With maximum 10, parameter 2 = 4 and value 8, a page down gives min(10, 12) = 10, and
        // that is what is posted.
        connect(bar, &QScrollBar::actionTriggered, this, [this, f, bar](int action) {
            // The active field is left first, so its change notice is queued ahead of the scroll
            // notice.
            SetFieldActive(false);
            m_nCurField = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: bar->setSliderPosition(std::min(bar->maximum(), bar->value() + 1)); break;
            case QAbstractSlider::SliderSingleStepSub: bar->setSliderPosition(std::max(0, bar->value() - 1)); break;
            case QAbstractSlider::SliderPageStepAdd: bar->setSliderPosition(std::min(bar->maximum(), bar->value() + f->param2)); break;
            case QAbstractSlider::SliderPageStepSub: bar->setSliderPosition(std::max(0, bar->value() - f->param2)); break;
            case QAbstractSlider::SliderToMinimum: bar->setSliderPosition(0); break;
            case QAbstractSlider::SliderToMaximum: bar->setSliderPosition(bar->maximum()); break;
            default: break;
            }
            Post(WM_FORMFIELD_SCROLL, *f, bar->sliderPosition());
        });
        connect(bar, &QScrollBar::sliderReleased, this, [this, f, bar] { Post(WM_FORMFIELD_SCROLL, *f, bar->value()); });
        control = bar;
        // A second, non-owning list of the same field, so that MoveScrollFields need not search
        // through m_fields.
        m_scrollFields.push_back(f);
    }
    if (control) {
        // The name is the control id as text, which lets other code find the control by number
        // with findChild.
        control->setObjectName(QString::number(kFieldControlIdBase + f->index));
        control->installEventFilter(this);
        // Scroll bars are on view from the start. Other controls stay hidden until SetFieldActive
        // shows them; until then the picture shows the field's value.
        control->setVisible(kind == kFieldScrollBar);
    }
    f->control = control;
    m_fields.push_back(std::move(field));
    // Has to come after f->control is set, since MoveScrollFields uses the control of each listed
    // field without a test.
    if (kind == kFieldScrollBar)
        MoveScrollFields();
    return control;
}

void CGraphicDrawInputSub::RemoveAllFields()
{
    // A control being deleted still sends events (its focus goes) through
    // the filter, which looks at every field: no field may point at a
    // control already gone.
    for (auto &f : m_fields)
        delete std::exchange(f->control, nullptr);
    m_fields.clear();
    m_scrollFields.clear();
    // Indexes left over from this form would otherwise point at unrelated fields of the next one.
    m_nCurField = m_nLastActive = m_nLastFocused = m_nRepaintField = -1;
}

// The flag is kept for every kind and picks the cell colour in PaintCell, but only the two text
// controls are locked by it. Nothing is redrawn here, so the new colour appears when the cell is
// next painted.
void CGraphicDrawInputSub::SetFieldReadOnly(int index, bool readOnly)
{
    InputField *f = Field(index);
    if (!f)
        return;
    f->readOnly = readOnly ? 1 : 0;
    if (auto *edit = qobject_cast<CEditEx *>(f->control))
        edit->setReadOnly(readOnly);
    else if (auto *text = qobject_cast<CFormTextEdit *>(f->control))
        text->setReadOnly(readOnly);
}

// The stored right and bottom edges lie just outside the field, while QRect's corners are
// inclusive, hence the minus one. A field from 100 to 200 becomes pixels 60 to 119, which is 60
// wide.
QRect CGraphicDrawInputSub::PictureRect(const InputField &f) const
{
    return QRect(QPoint(ToPicture(f.left), ToPicture(f.top)), QPoint(ToPicture(f.right) - 1, ToPicture(f.bottom) - 1));
}

// Goes through whole picture pixels before zooming, so that the control lies where paintEvent
// shows the cell. With left 100, right 200, zoom 1.5 and a scroll position of 40: 60 becomes 90
// and then 50, 120 becomes 180 and then 140, so the result covers 50 to 139.
QRect CGraphicDrawInputSub::ScreenRect(const InputField &f) const
{
    const float z = m_host->m_fZoom;
    const int l = int(float(ToPicture(f.left)) * z) - m_host->HPos();
    const int t = int(float(ToPicture(f.top)) * z) - m_host->VPos();
    const int r = int(float(ToPicture(f.right)) * z) - m_host->HPos();
    const int b = int(float(ToPicture(f.bottom)) * z) - m_host->VPos();
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

// Makes the blank form picture anew, then the list of items crossing each field. Cells and values
// are not painted here; RefreshAllFields lays them over the result. Returns false only when no
// image could be made.
bool CGraphicDrawInputSub::RenderForm()
{
    WaitCursor wait;
    const QSize size = m_host->PictureSize();
    QImage picture(size, QImage::Format_RGB16);
    // An image that cannot be allocated is null. The error flag makes paintEvent return at once,
    // so the message box does not come up again at every repaint.
    if (picture.isNull()) {
        m_bGraphicsError = true;
        m_picture = QImage();
        TvrMessageBox(QStringLiteral("グラフィックの初期化エラー"), QString(), MB_OK);
        return false;
    }
    m_bGraphicsError = false;
    // A shared layout drawn before with the same parameters gives the same
    // picture (a callback or a text trace may see or change the drawing:
    // then it is drawn anew).
    const bool share = m_host->m_nSharedLayout != 0 && !m_host->m_pfnCallback && !m_context.m_textTrace;
    auto &shared = SharedPictures();
    auto same = [&](const SharedPicture &p) {
        return p.layout == m_host->m_nSharedLayout && p.size == size && p.layerMask == m_host->m_nLayerMask &&
               p.version == m_context.m_nPfeVersion && p.printingOverride == m_context.m_nPrintingOverride;
    };
    const auto found = share ? std::find_if(shared.begin(), shared.end(), same) : shared.end();
    if (found != shared.end()) {
        // QImage shares its pixels until one side is written to. Painting fields into m_picture
        // later makes that image separate, so the kept picture stays a blank form for the next
        // canvas.
        picture = found->picture;
    } else {
        // The form is drawn straight onto the white picture: that is what
        // copying a white-keyed drawing onto white gives, without the copy.
        picture.fill(Qt::white);
        if (m_host->m_bLoaded) {
            // The painter ends with this block, before the finished picture is copied into the
            // cache and into m_picture.
            QPainter dc(&picture);
            dc.setRenderHint(QPainter::SmoothPixmapTransform);
            // PrintForm uses the same context at scale 100, so the scale is set for this drawing
            // and put back afterwards.
            const int scale = m_context.m_nScale;
            m_context.m_nScale = 60;
            m_context.DrawItems(&dc, m_host->m_form.items, m_host->m_form.faces, m_host->m_pfnCallback,
                                m_host->m_pCallbackArg, m_host->m_nLayerMask);
            m_context.m_nScale = scale;
        }
        if (share) {
            // Pictures of replaced layouts are not searched for and removed; they simply age out
            // of the list here.
            if (shared.size() >= kSharedLimit)
                shared.erase(shared.begin());
            shared.push_back({m_host->m_nSharedLayout, size, m_host->m_nLayerMask, m_context.m_nPfeVersion,
                              m_context.m_nPrintingOverride, picture});
        }
    }
    m_picture = picture;

    // Every item crossing a field goes on its list; filled boxes only by a
    // corner inside the field. The list is made anew at every render, so
    // rendering again on every data change neither grows it nor draws an
    // item twice over a cell.
    const auto &items = m_host->m_form.items;
    for (auto &f : m_fields) {
        // Indexes are added in ascending order, so redrawing them over a cell keeps the stacking
        // order of the form.
        f->items.clear();
        const QRect fr(QPoint(f->left, f->top), QPoint(f->right, f->bottom));
        for (int i = 0; i < int(items.size()); ++i) {
            const FormItem &item = items[size_t(i)];
            const QRect ir = NormalisedItemRect(item);
            bool cross;
            // Only the two stored corners are tested. A filled box from 0 to 1000 around a field
            // from 200 to 400 has neither corner inside and is left off, so it cannot paint over
            // the cell; one from 250 to 300 is put on the list.
            if (item.type() == kFormFillRect || item.type() == kFormFillRoundRectCorners)
                cross = fr.contains(QPoint(item.left, item.top)) || fr.contains(QPoint(item.right, item.bottom));
            else
                cross = ir.intersects(fr);
            if (cross)
                f->items.push_back(i);
        }
    }
    // The check buttons get the address of the member, not of a particular image, so the pointer
    // still holds after m_picture is assigned a new picture.
    for (auto &f : m_fields)
        if (IsCheckKind(f->kind))
            if (auto *check = qobject_cast<CMCheckButton *>(f->control))
                check->m_picture = &m_picture;
    return true;
}

QFont CGraphicDrawInputSub::PictureFont(int points) const
{
    // Rebuilt only when the point size changes.
    if (points != m_nPictureFontPoints) {
        // Points to picture pixels: 10 points give 60 units, and 60 * 25 / 72 = 20.8 rounds to 21
        // pixels. The first step cuts off and the second rounds; ControlFont does the same, so
        // both agree at zoom 1.
        const int units = int(float(points) * 10.0f * 0.6f);
        m_pictureFont = MakePrintFont(kGothic, int(std::lround(units * 25.0 / 72.0)), QFont::Normal, false);
        m_nPictureFontPoints = points;
    }
    return m_pictureFont;
}

QFont CGraphicDrawInputSub::ControlFont(int points) const
{
    const int units = int(float(points) * 0.6f * 10.0f);
    // The zoom enters as a whole number of units per inch. At 10 points, zoom 1 gives int(25.4) =
    // 25 and so 21 pixels; zoom 1.5 gives 38 and so 32 pixels. The lower limit of 1 below keeps a
    // tiny font from asking for size zero.
    const int px = int(std::lround(double(units) * int(m_host->m_fZoom * 25.4f) / 72.0));
    return MakePrintFont(kGothic, std::max(1, px), QFont::Normal, false);
}

// Opens its own painter on the picture, so it must not be called while another painter is active
// there. It changes the picture only; the caller still has to call update() to get it on the
// screen.
void CGraphicDrawInputSub::RenderFieldCell(InputField &f, bool reload)
{
    Q_UNUSED(reload);
    if (f.kind == kFieldScrollBar || m_picture.isNull())
        return;
    QPainter dc(&m_picture);
    PaintCell(dc, f);
}

// Paints one cell in three layers: the background, the form items crossing it, then the value. The
// order matters, since the background would wipe out the form's lines and the value has to end up
// on top.
void CGraphicDrawInputSub::PaintCell(QPainter &dc, InputField &f)
{
    if (f.kind == kFieldScrollBar)
        return;
    const QRect cell = PictureRect(f);
    // Asked before the clip below is set; afterwards the answer would be yes every time and no
    // cell would ever be kept.
    const bool unclipped = !dc.hasClipping();
    dc.save();
    dc.setClipRect(cell);
    const QColor cellColour = ColorFromRef(f.readOnly ? CGraphicDrawInput::kReadOnlyCell : CGraphicDrawInput::kInputCell);
    if (f.kind == kFieldButton) {
        dc.fillRect(cell, ColorFromRef(f.param2 == 1 ? 0xE6E6FF : 0xE6FFE6));
        // The pen is four pixels wide and centred on the cell's edge, so the clip cuts off its
        // outer part and leaves a thin bevel. The right and bottom sides come second and cover the
        // corners where they meet the other two.
        dc.setPen(QPen(ColorFromRef(0x808080), 4, Qt::SolidLine, Qt::FlatCap));
        dc.drawLine(cell.topLeft(), cell.bottomLeft());
        dc.drawLine(cell.topLeft(), cell.topRight());
        dc.setPen(QPen(ColorFromRef(0xBDBDBD), 4, Qt::SolidLine, Qt::FlatCap));
        dc.drawLine(cell.topRight(), cell.bottomRight());
        dc.drawLine(cell.bottomLeft(), cell.bottomRight());
    } else if (!m_bUseCellPainter) {
        dc.fillRect(cell, cellColour);
    } else if (f.kind != kFieldPainted) {
        // A kFieldPainted cell gets no background here while the cell painter is in use: what the
        // picture already holds stays under it.
        if (FieldCellPainter) {
            // The painter receives exclusive right and bottom edges, hence the plus one on QRect's
            // inclusive corners. The null in place of a text marks the background call;
            // PaintFieldValue passes a text.
            FieldPaintInfo info{f.index, f.kind, &dc, cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1, nullptr,
                                f.param1, f.param2, f.readOnly, f.control, m_host};
            FieldCellPainter(info);
        } else {
            dc.fillRect(cell, cellColour);
        }
    }
    // The form's own lines and texts over the background. Over a cell of
    // one colour they give the same pixels every time: those are kept.
    const QRect inside = cell & m_picture.rect();
    // The cache reads and copies pixels of m_picture directly. That matches what is drawn here
    // only when the painter works on this very picture, without a transform and without an outer
    // clip. A callback or text trace would be skipped on a hit, so either one rules sharing out.
    const bool share = m_host->m_nSharedLayout != 0 && !m_host->m_pfnCallback && !m_context.m_textTrace &&
                       !inside.isEmpty() && unclipped && dc.device() == &m_picture && dc.transform().isIdentity();
    QRgb colour = 0;
    SharedCell *kept = nullptr;
    // With a background of one colour, that colour and the key settle the outcome. A cell painter
    // that leaves a pattern or gradient makes this false, and the items are drawn afresh. Making a
    // field read-only gives another colour and so another entry.
    if (share && UniformColour(m_picture, inside, &colour)) {
        const QRect place(QPoint(f.left, f.top), QPoint(f.right, f.bottom));
        const SharedCellKey key{m_host->m_nSharedLayout, f.index, place, inside, colour, m_host->m_nLayerMask,
                                m_context.m_nPfeVersion, m_context.m_nPrintingOverride, m_picture.format()};
        // Adds an empty entry when there is none; its null image marks it as still to be filled.
        // The pointer has to last until the copy below, so nothing in between may touch the cell
        // table.
        kept = &SharedCells()[key];
    }
    if (kept && !kept->pixels.isNull()) {
        dc.drawImage(inside.topLeft(), kept->pixels);
    } else {
        std::vector<const FormItem *> list;
        list.reserve(f.items.size());
        // The list dates from the last RenderForm, so an index outside the present items is passed
        // over.
        for (int i : f.items)
            if (i >= 0 && i < int(m_host->m_form.items.size()))
                list.push_back(&m_host->m_form.items[size_t(i)]);
        const int scale = m_context.m_nScale;
        m_context.m_nScale = 60;
        m_context.DrawItemList(&dc, list, m_host->m_form.faces, m_host->m_pfnCallback, m_host->m_pCallbackArg,
                               m_host->m_nLayerMask, cell);
        m_context.m_nScale = scale;
        // Copied before the value is painted, so the entry holds the background and the form items
        // but no field's data.
        if (kept)
            kept->pixels = m_picture.copy(inside);
    }
    PaintFieldValue(dc, f);
    dc.restore();
}

// Draws the field's value over a finished cell. Check marks are drawn directly; edits, lists and
// painted fields go to FieldValuePainter, a painted field with an empty text. Buttons and scroll
// bars have no value to draw.
void CGraphicDrawInputSub::PaintFieldValue(QPainter &dc, InputField &f)
{
    const QRect cell = PictureRect(f);
    QString text;
    QFont font = PictureFont(f.Points());
    if (IsEditKind(f.kind)) {
        text = EditValue(f);
    } else if (IsListKind(f.kind)) {
        text = ComboText(static_cast<QComboBox *>(f.control));
        if (f.kind == kFieldListScroll || f.kind == kFieldListScroll16)
            font = MakePrintFont(kGothic, int(std::lround(f.Points() * 10 * 25 / 72.0)), QFont::Normal, false);
    } else if (IsCheckKind(f.kind)) {
        if (auto *check = qobject_cast<CMCheckButton *>(f.control))
            DrawCheckMark(&dc, check->m_nStyle, cell, check->State() != 0, true, this);
        return;
    } else if (f.kind != kFieldPainted) {
        return;
    }
    if (!FieldValuePainter)
        return;
    dc.save();
    dc.setFont(font);
    FieldPaintInfo info{f.index, f.kind, &dc, cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1, &text,
                        f.param1, f.param2, f.readOnly, f.control, m_host};
    FieldValuePainter(info);
    dc.restore();
}

void CGraphicDrawInputSub::RefreshAllFields()
{
    if (m_picture.isNull())
        return;
    QPainter dc(&m_picture);
    for (auto &f : m_fields)
        PaintCell(dc, *f);
}

// Puts the values on a painter whose unit is 0.1 mm, using the stored coordinates unscaled. It
// reads the controls themselves, so the output does not depend on the picture being up to date.
void CGraphicDrawInputSub::DrawFieldValues(QPainter *dc, const QStringList &faces, int layerMask)
{
    // Without one of the five lowest layer bits no field values are drawn.
    if (!(layerMask & 0x1F))
        return;
    const QFont previous = dc->font();
    // The font is rebuilt only when face or size differs from the field before, since neighbouring
    // fields often share both.
    int lastFace = -1, lastSize = -1;
    for (auto &fp : m_fields) {
        InputField &f = *fp;
        if (f.face != lastFace || f.size != lastSize) {
            // A face index outside the table falls back to the first face.
            const QString face = f.face >= 0 && f.face < faces.size() ? faces[f.face] : faces.value(0, kGothic);
            // In units of 0.1 mm: 10 points give 100 * 25 / 72 = 34.7, rounded to 35, or 3.5 mm.
            dc->setFont(MakePrintFont(face, int(std::lround(f.Points() * 10 * 25 / 72.0)), QFont::Normal, false));
            lastFace = f.face;
            lastSize = f.size;
        }
        QString text;
        bool paint = false;
        if (IsEditKind(f.kind) && f.control) {
            text = EditValue(f);
            paint = true;
        } else if (f.kind == kFieldPainted) {
            paint = true;
        } else if (IsListKind(f.kind)) {
            text = ComboText(static_cast<QComboBox *>(f.control));
            paint = true;
        } else if (IsCheckKind(f.kind) && f.control) {
            auto *check = static_cast<CMCheckButton *>(f.control);
            DrawCheckMark(dc, check->m_nStyle, QRect(QPoint(f.left, f.top), QPoint(f.right - 1, f.bottom - 1)),
                          check->State() != 0, false);
        }
        if (paint && FieldValuePainter) {
            // The stored edges are already exclusive, so they are passed on without the plus one
            // that PaintCell needs.
            FieldPaintInfo info{f.index, f.kind, dc, f.left, f.top, f.right, f.bottom, &text,
                                f.param1, f.param2, f.readOnly, f.control, m_host};
            FieldValuePainter(info);
        }
    }
    dc->setFont(previous);
}

// Sets a value from the program's side; no notice is posted here. With repaint off, the picture
// keeps showing the old value until the cell is painted again.
void CGraphicDrawInputSub::SetFieldValue(InputField &f, const QVariant &value, bool repaint)
{
    if (IsListKind(f.kind)) {
        static_cast<QComboBox *>(f.control)->setCurrentIndex(value.toInt());
    } else if (IsCheckKind(f.kind)) {
        auto *check = static_cast<CMCheckButton *>(f.control);
        check->SetState(value.toInt());
        // Makes Deactivate post a change notice if this field is active and is then left, although
        // the state was set by the program.
        check->m_bChanged = true;
    } else if (IsEditKind(f.kind)) {
        QString text;
        switch (f.kind) {
        case kFieldInt: text = QString::number(value.toInt()); break;
        // The value is cut to the width of its kind, 32 bits here and 16 for kFieldShort: 70000 in
        // a short field becomes 4464.
        case kFieldLong: text = QString::number(qint32(value.toLongLong())); break;
        // Parameter 2 is the number of decimals, held within 0 to 15: with 2, the value 1234.5 is
        // written as 1234.50.
        case kFieldAmount: text = QString::number(value.toDouble(), 'f', std::clamp(f.param2, 0, 15)); break;
        case kFieldShort: text = QString::number(qint16(value.toInt())); break;
        default: text = value.toString(); break;
        }
        if (auto *edit = qobject_cast<CEditEx *>(f.control))
            edit->SetValue(text, false);
        else if (auto *multi = qobject_cast<CFormTextEdit *>(f.control))
            multi->SetValue(text, false);
    } else {
        // Returns before the repaint below, so buttons, scroll bars and painted fields are left as
        // they are.
        return; // kinds without a value
    }
    if (repaint) {
        RenderFieldCell(f, false);
        update(ScreenRect(f));
    }
}

// Lists give their index, -1 without a selection, and checks their state. Edits are converted by
// kind: an empty or unreadable number gives 0, and a short wraps at 16 bits, so 40000 comes back
// as -25536. Kinds without a value give an invalid QVariant.
QVariant CGraphicDrawInputSub::GetFieldValue(const InputField &f) const
{
    if (IsListKind(f.kind))
        return static_cast<QComboBox *>(f.control)->currentIndex();
    if (IsCheckKind(f.kind))
        return static_cast<CMCheckButton *>(f.control)->State();
    if (!IsEditKind(f.kind))
        return QVariant();
    QString text;
    if (auto *edit = qobject_cast<CEditEx *>(f.control)) {
        text = edit->text();
        edit->TextToValue(text);
    } else if (auto *multi = qobject_cast<CFormTextEdit *>(f.control)) {
        text = multi->GetValue();
    }
    switch (f.kind) {
    case kFieldInt: return text.trimmed().toInt();
    case kFieldShort: return int(qint16(text.trimmed().toInt()));
    case kFieldLong: return qint32(text.trimmed().toLongLong());
    case kFieldAmount: return text.trimmed().toDouble();
    default: return sjis::truncate(text, std::max(0, f.param1)); // at most parameter 1 bytes, whole characters
    }
}

// The notice carries copies of the field's kind and index and of the value at this moment, so
// later edits do not alter it. Notices reach the owner in the order they were posted, and Qt drops
// those still waiting when the host is destroyed.
void CGraphicDrawInputSub::Post(unsigned message, const InputField &f, const QVariant &value, QPoint point)
{
    FormFieldNotice notice;
    notice.message = message;
    notice.kind = f.kind;
    notice.index = f.index;
    notice.control = f.control;
    notice.value = value;
    notice.point = point;
    CGraphicDrawInput *host = m_host;
    // Posted: the owner handles it after the canvas has finished.
    QMetaObject::invokeMethod(host, [host, notice] { emit host->formFieldNotify(notice); }, Qt::QueuedConnection);
}

// Searches upwards from the field after from and does not wrap round; -1 means none. From -1 the
// search starts at field 0.
int CGraphicDrawInputSub::NextFieldIndex(int from) const
{
    for (int i = std::max(from + 1, 0); i < FieldCount(); ++i)
        if (m_fields[size_t(i)]->CanTakeFocus())
            return i;
    return -1;
}

// The mirror of NextFieldIndex. A start beyond the end is brought back first, so it begins with
// the last field.
int CGraphicDrawInputSub::PrevFieldIndex(int from) const
{
    for (int i = std::min(from, FieldCount()) - 1; i >= 0; --i)
        if (m_fields[size_t(i)]->CanTakeFocus())
            return i;
    return -1;
}

// Works on m_nCurField: callers set that index first, then activate. Leaving the old field is the
// caller's task, by a call with false beforehand, because a new activation overwrites
// m_nLastActive without hiding the old control. Activating the field that is already active does
// nothing.
void CGraphicDrawInputSub::SetFieldActive(bool activate)
{
    if (!activate) {
        Deactivate();
        return;
    }
    InputField *f = Field(m_nCurField);
    if (!f || m_nCurField == m_nLastActive)
        return;
    QRect r = ScreenRect(*f);
    // A narrow list gets 16 pixels more for its arrow and a drop list twice the field's width. For
    // a field of 80 by 20 the test is 80 < 200, so the box becomes 96 wide and the drop list at
    // least 160.
    if (IsListKind(f->kind) && r.width() < 10 * r.height()) {
        static_cast<QComboBox *>(f->control)->view()->setMinimumWidth(2 * r.width());
        r.setWidth(r.width() + 16);
    }
    // Bring a field left of, above or below the visible area into view.
    int h = m_host->HPos(), v = m_host->VPos();
    // Leaves a margin of ten pixels: with the left edge at -30 the position moves by -40, which
    // puts the field at 10. At the bottom, a field ending at 430 in a canvas 400 high moves the
    // page by 40 and ends at 390.
    if (r.left() < 0)
        h += r.left() - 10;
    if (r.top() < 0)
        v += r.top() - 10;
    else if (r.bottom() >= height())
        v += r.bottom() - height() + 10;
    if (h != m_host->HPos() || v != m_host->VPos()) {
        m_host->ScrollTo(h, v);
        // The bars may have stopped at their limits, so the rectangle is worked out again from the
        // position really reached, and the extra list width is added once more.
        r = ScreenRect(*f);
        if (IsListKind(f->kind) && r.width() < 10 * r.height())
            r.setWidth(r.width() + 16);
    }
    if (f->control) {
        // The control font depends on size and zoom and is kept while both stay the same. Zoom
        // also resets the kept size to -1, which forces a new font.
        if (f->size != m_nControlFontSize || m_fControlFontZoom != m_host->m_fZoom) {
            m_controlFont = ControlFont(f->Points());
            m_nControlFontSize = f->size;
            m_fControlFontZoom = m_host->m_fZoom;
        }
        m_nLastFocused = m_nCurField;
        f->control->setFont(m_controlFont);
        f->control->setGeometry(r);
        if (auto *check = qobject_cast<CMCheckButton *>(f->control); check && f->kind == kFieldCircle) {
            check->m_pageRect = QRect(QPoint(f->left, f->top), QPoint(f->right - 1, f->bottom - 1));
            check->m_picture = &m_picture;
        }
        // With the controls held back, the field still counts as active and its focus notice is
        // still posted; just the widget stays hidden.
        if (!m_bNoShowControls) {
            f->control->show();
            f->control->setFocus();
        }
        if (m_nCurField != m_nLastActive)
            Post(WM_FORMFIELD_SETFOCUS, *f);
        if (f->kind == kFieldButton)
            f->control->update();
    }
    // Set for a field without a control as well, which is how paintEvent knows to highlight it.
    m_nLastActive = m_nCurField;
    update();
}

// Leaves the active field: takes over its value, posts the change notice, hides the control and
// then posts the focus notice, so the owner hears of the change before the loss of focus. The cell
// is marked for repainting and drawn at the next paintEvent.
void CGraphicDrawInputSub::Deactivate()
{
    InputField *f = Field(m_nLastActive);
    // Cleared before anything else: hiding the control and moving the focus send events, and a
    // nested call then finds no active field and does nothing.
    m_nLastActive = -1;
    if (!f || !f->control)
        return;
    if (IsListKind(f->kind)) {
        m_nRepaintField = f->index;
        // A list posts its index whenever it is left, changed or not; checks and edits post only
        // if their changed flag is set.
        Post(WM_FORMFIELD_CHANGED, *f, static_cast<QComboBox *>(f->control)->currentIndex());
    } else if (IsCheckKind(f->kind)) {
        auto *check = static_cast<CMCheckButton *>(f->control);
        // ToggleCheck posts at once and also sets this flag, so a check toggled by the user is
        // reported a second time on leaving.
        if (check->m_bChanged) {
            check->m_bChanged = false;
            Post(WM_FORMFIELD_CHANGED, *f, check->State());
        }
        m_nRepaintField = f->index;
    } else if (f->kind == kFieldButton) {
        m_nRepaintField = f->index;
    } else if (IsEditKind(f->kind)) {
        QString value;
        bool changed = false;
        if (auto *edit = qobject_cast<CEditEx *>(f->control); edit && edit->IsModified()) {
            edit->m_bChanged = false;
            value = edit->GetValue();
            edit->SetValue(value, false); // the reference text for later change checks
            changed = true;
        } else if (auto *multi = qobject_cast<CFormTextEdit *>(f->control); multi && multi->IsModified()) {
            value = multi->GetValue();
            // Makes the present text the one later changes are measured against, so leaving the
            // field again without typing posts nothing.
            multi->SetBaseline(value);
            changed = true;
        }
        if (changed) {
            m_nRepaintField = f->index;
            Post(WM_FORMFIELD_CHANGED, *f, value);
        }
    }
    // Has to be asked before hide(), which takes the focus away. Handing it to the canvas keeps
    // the keys coming to this form and not to some other widget.
    const bool hadFocus = f->control->hasFocus();
    f->control->hide();
    if (hadFocus)
        setFocus();
    Post(WM_FORMFIELD_KILLFOCUS, *f);
    if (f->kind == kFieldButton)
        f->control->update();
    update();
}

void CGraphicDrawInputSub::ToggleCheck(InputField &f)
{
    auto *check = qobject_cast<CMCheckButton *>(f.control);
    if (!check)
        return;
    // Any state other than 0 turns to 0, and 0 turns to 1.
    check->SetState(!check->State());
    check->m_bChanged = true;
    Post(WM_FORMFIELD_CHANGED, f, check->State());
    RenderFieldCell(f, false);
    update();
}

void CGraphicDrawInputSub::PressButton(InputField &f)
{
    if (f.kind != kFieldButton)
        return;
    const QRect r = ScreenRect(f);
    // The point is the first pixel row below the button's left corner, in global coordinates,
    // since the owner has no access to the canvas's own. The value is the field's index.
    Post(WM_FORMFIELD_BUTTON, f, f.index, mapToGlobal(QPoint(r.left(), r.bottom() + 1)));
}

// Makes the field with this index the active one, leaving the former one first. If it is active
// already, SetFieldActive returns early and the control is left as it is. An index that does not
// exist or cannot take the focus changes nothing.
void CGraphicDrawInputSub::ActivateField(int index)
{
    InputField *f = Field(index);
    if (!f || !f->CanTakeFocus())
        return;
    if (m_nLastActive != index)
        SetFieldActive(false);
    m_nCurField = index;
    m_nLastFocused = -1;
    SetFieldActive(true);
}

void CGraphicDrawInputSub::MoveNext(bool downKey)
{
    // Scrolling and panning set m_nCurField to -1, so the move goes on from the field last
    // focused. With neither set this is -1, and the search starts at the first field.
    const int cur = m_nCurField >= 0 ? m_nCurField : m_nLastFocused;
    if (cur < FieldCount() - 1) {
        SetFieldActive(false);
        const int next = NextFieldIndex(cur);
        if (next >= 0)
            m_nCurField = next;
        else
            m_nCurField = cur;
        // From here on the last index is reached. With five fields and the current index 4, Down
        // leaves the field and scrolls by ten pixels, while Tab and Return take the branch that
        // stays.
        SetFieldActive(true);
    } else if (downKey) {
        SetFieldActive(false);
        m_nCurField = -1;
        m_host->ScrollTo(m_host->HPos(), m_host->VPos() + 10);
    } else {
        // On the last field: commit and stay.
        SetFieldActive(false);
        m_nCurField = cur;
        SetFieldActive(true);
    }
}

// Starts from the current field alone, not from the one last focused. At the first field, or
// without a current one, the field is left and the page moves up by ten pixels.
void CGraphicDrawInputSub::MovePrev()
{
    const int prev = m_nCurField >= 0 ? PrevFieldIndex(m_nCurField) : -1;
    SetFieldActive(false);
    if (prev < 0) {
        m_nCurField = -1;
        m_host->ScrollTo(m_host->HPos(), m_host->VPos() - 10);
        return;
    }
    m_nCurField = prev;
    SetFieldActive(true);
}

// Handles keys for both the canvas (from is null) and the field controls, whose keys arrive
// through the event filter. True means the key is used up; false lets the control or the base
// class have it.
bool CGraphicDrawInputSub::HandleKey(QKeyEvent *e, InputField *from)
{
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    auto *box = from ? qobject_cast<QComboBox *>(from->control) : nullptr;
    // While its drop list is open, a combo box needs Return, Up and Down itself.
    const bool dropped = box && box->view()->isVisible();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        MoveNext(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (dropped)
            return false;
        if (ctrl && from && IsMultiLineKind(from->kind)) {
            static_cast<CFormTextEdit *>(from->control)->TypeLineBreak();
            return true;
        }
        MoveNext(false);
        return true;
    case Qt::Key_Down:
        if (dropped)
            return false;
        MoveNext(true);
        return true;
    case Qt::Key_Up:
        if (dropped)
            return false;
        MovePrev();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        SetFieldActive(false);
        m_nCurField = -1;
        // A page is the visible height less ten pixels, so a strip of the old view stays in sight.
        // ScrollTo lets the bar limit the result.
        m_host->ScrollTo(m_host->HPos(), m_host->VPos() + (key == Qt::Key_PageDown ? 1 : -1) * (height() - 10));
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Inside an edit these keep moving the cursor.
        if (from && IsEditKind(from->kind))
            return false;
        SetFieldActive(false);
        m_nCurField = -1;
        m_host->ScrollTo(m_host->HPos(), key == Qt::Key_Home ? 0 : m_host->m_vbar->maximum());
        return true;
    case Qt::Key_Space: {
        // With a control focused, the key belongs to that field; on the canvas it goes to the
        // current field, if there is one.
        InputField *f = from ? from : Field(m_nCurField);
        if (f && IsCheckKind(f->kind)) {
            ToggleCheck(*f);
            return true;
        }
        if (f && f->kind == kFieldButton) {
            PressButton(*f);
            return true;
        }
        return false;
    }
    case Qt::Key_Control:
        m_bCtrl = true;
        return false;
    default:
        return false;
    }
}

// Finds the field that a watched control, or a multi-line control's viewport, belongs to, and
// gives its keys to HandleKey before the control can act on them.
bool CGraphicDrawInputSub::eventFilter(QObject *watched, QEvent *e)
{
    InputField *from = nullptr;
    for (auto &f : m_fields) {
        if (!f->control)
            continue;
        // Events also arrive while a field's control is being destroyed,
        // when it is no longer a text edit: ask, never assume.
        const auto *text = IsMultiLineKind(f->kind) ? qobject_cast<CFormTextEdit *>(f->control) : nullptr;
        if (watched == f->control || (text && watched == text->viewport()))
            from = f.get();
    }
    if (!from)
        return QWidget::eventFilter(watched, e);
    // Scroll bar fields keep their own key handling, arrows and paging included.
    if (e->type() == QEvent::KeyPress && from->kind != kFieldScrollBar)
        return HandleKey(static_cast<QKeyEvent *>(e), from);
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Control)
        m_bCtrl = false;
    if (e->type() == QEvent::Wheel && IsMultiLineKind(from->kind)) {
        // The wheel over a multi-line field scrolls the page, not its text.
        wheelEvent(static_cast<QWheelEvent *>(e));
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void CGraphicDrawInputSub::keyPressEvent(QKeyEvent *e)
{
    if (!HandleKey(e, nullptr))
        QWidget::keyPressEvent(e);
}

void CGraphicDrawInputSub::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        m_bCtrl = false;
    QWidget::keyReleaseEvent(e);
}

// Takes a point in canvas pixels. Where fields overlap, the one added first wins; fields that
// cannot take the focus are passed over, and -1 means no field.
int CGraphicDrawInputSub::FieldAt(QPoint p) const
{
    for (const auto &f : m_fields)
        if (f->CanTakeFocus() && ScreenRect(*f).contains(p))
            return f->index;
    return -1;
}

void CGraphicDrawInputSub::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Each left press starts as a possible pan; mouseReleaseEvent decides afterwards whether it
    // was a click. The scroll position is noted together with the mouse position, since moves are
    // reckoned from both. Leaving the field here commits its value before anything moves.
    m_bPanning = true;
    m_panPoint = e->position().toPoint();
    m_panH = m_host->HPos();
    m_panV = m_host->VPos();
    SetFieldActive(false);
    m_nCurField = -1;
    setFocus();
}

void CGraphicDrawInputSub::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (m_bPanning) {
        setCursor(Qt::ClosedHandCursor);
        const float z = m_host->m_fZoom;
        // Reckoned from the press point each time, so rounding errors do not add up. The page
        // moves by the mouse's way times the zoom: 20 pixels to the left at zoom 1.5 scroll by 30.
        m_host->ScrollTo(m_panH + int(float(m_panPoint.x() - p.x()) * z), m_panV + int(float(m_panPoint.y() - p.y()) * z));
        return;
    }
    const InputField *f = m_fields.empty() ? nullptr : Field(FieldAt(p));
    if (f && f->index != m_nLastActive)
        setCursor(IsCheckKind(f->kind) || f->kind == kFieldButton ? Qt::PointingHandCursor : Qt::IBeamCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void CGraphicDrawInputSub::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        // Not while the left button is panning, since a new zoom would upset the scroll position
        // noted at the press.
        if (!m_bPanning)
            m_host->Zoom(false);
        return;
    }
    if (e->button() == Qt::MiddleButton) {
        PasteSelectionAt(*e);
        return;
    }
    if (e->button() != Qt::LeftButton || !m_bPanning)
        return;
    m_bPanning = false;
    setCursor(Qt::ArrowCursor);
    // A click: released within two pixels left of or above the press point
    // up to one pixel right of or below it.
    const int dx = p.x() - m_panPoint.x(), dy = p.y() - m_panPoint.y();
    // A longer way was a drag, which has already moved the page and must not activate or zoom as
    // well.
    if (dx < -2 || dx > 1 || dy < -2 || dy > 1)
        return;
    const int index = FieldAt(m_panPoint);
    if (index < 0) {
        // A click beside the fields zooms in; the right button zooms out.
        m_host->Zoom(true);
        return;
    }
    // The field is made active before it is toggled or pressed, so one click does both. This path
    // serves the hidden control; once shown, the control gets the mouse itself and its own signals
    // do this work.
    ActivateField(index);
    InputField &f = *Field(index);
    if (IsCheckKind(f.kind))
        ToggleCheck(f);
    else if (f.kind == kFieldButton)
        PressButton(f);
}

int CGraphicDrawInputSub::TextFieldAt(QPoint p) const
{
    const int index = FieldAt(p);
    const InputField *f = index >= 0 ? m_fields[size_t(index)].get() : nullptr;
    return f && IsEditKind(f->kind) && f->control ? index : -1;
}

namespace {
// The widget of a field's edit that takes the mouse and drops.
QWidget *MouseTarget(const InputField &f)
{
    if (auto *multi = qobject_cast<CFormTextEdit *>(f.control))
        return multi->viewport();
    return f.control;
}

// The field made active shows its edit with its text selected; text put in
// by the mouse goes where the mouse is, as into an edit without the focus.
QWidget *ReadyForTheMouse(const InputField &f)
{
    QWidget *target = MouseTarget(f);
    // The edit can still be hidden after activation, when m_bNoShowControls is set. Null then
    // tells the caller to give up.
    if (!target || !target->isVisible())
        return nullptr;
    if (auto *edit = qobject_cast<CEditEx *>(f.control))
        edit->deselect();
    return target;
}
} // namespace

void CGraphicDrawInputSub::PasteSelectionAt(const QMouseEvent &e)
{
    const QClipboard *clip = QApplication::clipboard();
    const int index = TextFieldAt(e.position().toPoint());
    // Tested before the field is activated, so a click that cannot paste leaves the form as it
    // was. Only some platforms have a mouse selection; X11 does, Windows does not.
    if (index < 0 || !clip || !clip->supportsSelection())
        return;
    ActivateField(index);
    QWidget *target = ReadyForTheMouse(*Field(index));
    if (!target)
        return;
    // Taken after the activation, because that is what gives the control its place on the canvas.
    const QPointF at = target->mapFrom(this, e.position());
    // Replays the middle click on the edit, which then pastes by itself. The button is listed as
    // held during the press and no longer at the release, as in a real click.
    QMouseEvent press(QEvent::MouseButtonPress, at, e.globalPosition(), Qt::MiddleButton, Qt::MiddleButton,
                      e.modifiers());
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, e.globalPosition(), Qt::MiddleButton, Qt::NoButton,
                        e.modifiers());
    QApplication::sendEvent(target, &release);
}

// Accepted over the whole canvas, because Qt sends no move or drop events to a widget that has
// ignored the enter. dragMoveEvent then judges each position.
void CGraphicDrawInputSub::dragEnterEvent(QDragEnterEvent *e)
{
    // Taken on; whether it may be let go depends on where it is.
    if (e->mimeData() && e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

void CGraphicDrawInputSub::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData() && e->mimeData()->hasText() && TextFieldAt(e->position().toPoint()) >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

// Activates the field under the pointer and replays the drop on its edit, which was hidden until
// now and so got none of the drag events itself. The outcome is handed back to the drag through
// the original event.
void CGraphicDrawInputSub::dropEvent(QDropEvent *e)
{
    const int index = TextFieldAt(e->position().toPoint());
    if (index < 0 || !e->mimeData() || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    ActivateField(index);
    QWidget *target = ReadyForTheMouse(*Field(index));
    if (!target) {
        e->ignore();
        return;
    }
    const QPointF at = target->mapFrom(this, e->position());
    // Enter, move and drop are sent in Qt's own order, so that the edit is prepared for the drop
    // as in an ordinary drag.
    QDragEnterEvent enter(at.toPoint(), e->possibleActions(), e->mimeData(), e->buttons(), e->modifiers());
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), e->possibleActions(), e->mimeData(), e->buttons(), e->modifiers());
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, e->possibleActions(), e->mimeData(), e->buttons(), e->modifiers());
    QApplication::sendEvent(target, &drop);
    if (!drop.isAccepted()) {
        e->ignore();
        return;
    }
    // Text dragged from another field of the form is copied: that field
    // was left (and its value taken) as this one was made active.
    const auto *source = qobject_cast<const QWidget *>(e->source());
    // For a source outside the canvas, the action the edit settled on is passed back unchanged.
    e->setDropAction(source && isAncestorOf(source) ? Qt::CopyAction : drop.dropAction());
    e->accept();
}

void CGraphicDrawInputSub::wheelEvent(QWheelEvent *e)
{
    const int delta = e->angleDelta().y();
    // A purely horizontal turn has no vertical part; the field then stays active.
    if (!delta)
        return;
    SetFieldActive(false);
    m_nCurField = -1;
    // The angle is used directly as pixels: a usual notch of 120 moves the page by 120, upwards
    // for a positive value.
    m_host->ScrollTo(m_host->HPos(), m_host->VPos() - delta);
}

// These controls stay visible while the page scrolls or zooms, so they have to be placed again
// after either; RecalcLayout and AfterScroll both call this.
void CGraphicDrawInputSub::MoveScrollFields()
{
    for (InputField *f : m_scrollFields)
        f->control->setGeometry(ScreenRect(*f));
}

// Brings the picture up to date first and then shows the visible part of it. The form is drawn on
// the first paint, cells are redrawn when the host asks for a refresh, and the field just left
// gets its new value.
void CGraphicDrawInputSub::paintEvent(QPaintEvent *)
{
    if (m_bGraphicsError)
        return;
    if (m_picture.isNull()) {
        if (!RenderForm())
            return;
        RefreshAllFields();
    }
    if (m_host->m_bRefresh) {
        RefreshAllFields();
        m_host->m_bRefresh = false;
    }
    if (InputField *f = Field(m_nRepaintField)) {
        RenderFieldCell(*f, false);
        m_nRepaintField = -1;
    }
    QPainter dc(this);
    const float z = m_host->m_fZoom;
    // Scroll positions are in zoomed pixels, so they are divided by the zoom to find the part of
    // the picture: position 300 at zoom 1.5 starts at picture pixel 200.
    const QRectF source(float(m_host->HPos()) / z, float(m_host->VPos()) / z, float(width()) / z + 1, float(height()) / z + 1);
    // Outside the picture the page is white.
    dc.fillRect(rect(), Qt::white);
    dc.drawImage(QRectF(0, 0, width(), height()), m_picture, source);
    // A field without a control shows as highlighted while active.
    if (InputField *f = Field(m_nLastActive); f && !f->control)
        dc.fillRect(ScreenRect(*f), palette().color(QPalette::Highlight));
}

// ---------------------------------------------------------------------------
// The host

CGraphicDrawInput::CGraphicDrawInput(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setContentsMargins(2, 2, 2, 2); // room for the sunken edge
    m_sub = new CGraphicDrawInputSub(this);
    // Focus given to the host goes on to the canvas, where the keys are handled.
    setFocusProxy(m_sub);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_sizeBox = new QWidget(this);
    for (QScrollBar *bar : {m_hbar, m_vbar}) {
        bar->setSingleStep(10);
        // Two signals with two tasks: the action tells of a user's scrolling and ends editing,
        // while the changed value moves the scroll bar fields and repaints.
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnScrollAction(bar, action); });
        connect(bar, &QScrollBar::valueChanged, this, [this] { AfterScroll(); });
    }
    // Comes last because it uses the canvas, both bars and the corner box.
    RecalcLayout();
}

CGraphicDrawInput::~CGraphicDrawInput()
{
    // The canvas is deleted later, by the base class, when this object's members are already gone.
    // Its controls send events that lead back to the host, so they are removed while the host is
    // still whole.
    m_sub->RemoveAllFields();
}

// Takes over the position, tab order, stacking and name of a direct child whose object name is the
// given number. Without a parent or such a child it returns false and changes nothing.
bool CGraphicDrawInput::CreateFromPlaceholder(int id, QWidget *parent)
{
    QWidget *placeholder = parent ? parent->findChild<QWidget *>(QString::number(id), Qt::FindDirectChildrenOnly) : nullptr;
    if (!placeholder)
        return false;
    setParent(parent);
    setObjectName(QString::number(id));
    setGeometry(placeholder->geometry());
    QWidget::setTabOrder(placeholder, this);
    stackUnder(placeholder);
    placeholder->hide();
    placeholder->deleteLater();
    // deleteLater leaves the old widget in place for a while. Clearing its name makes a search by
    // number find this widget from now on.
    placeholder->setObjectName(QString());
    show();
    return true;
}

// Reads a layout, after unloading the former one with its fields. The callback, its argument and
// the layer mask are reset, so the caller has to set them after loading. The picture is not drawn
// here; SetPageMode does that once a layout is loaded.
bool CGraphicDrawInput::LoadForm(const QString &path)
{
    if (m_bLoaded)
        UnloadForm();
    m_error.clear();
    m_nSharedLayout = 0;
    if (m_bShareLayouts) {
        m_nSharedLayout = ReadSharedLayout(path, &m_form, &m_error);
        // A refused file leaves the canvas unloaded, with 0 as the layout serial, and the cause in
        // m_error if the reader gave one.
        if (!m_nSharedLayout)
            return false;
    } else if (!ReadFormFile(path, &m_form, &m_error)) {
        return false;
    }
    m_bLoaded = true;
    m_pfnCallback = nullptr;
    m_pCallbackArg = nullptr;
    m_nLayerMask = 7;
    m_sub->m_context.m_nPfeVersion = m_form.version;
    return true;
}

void CGraphicDrawInput::UnloadForm()
{
    m_nSharedLayout = 0;
    m_sub->RemoveAllFields();
    if (m_bLoaded)
        m_form = FormLayoutData();
    m_bLoaded = false;
    m_nLayerMask = 31;
}

void CGraphicDrawInput::SetPageMode(int mode)
{
    // In units of 0.1 mm: mode 0 is A4 upright, mode 1 A4 across, and any other value A3 across.
    // The pictures come to 1260 by 1782, 1782 by 1260 and 2520 by 1782 pixels.
    m_pageRect = mode == 0 ? QRect(0, 0, 2100, 2970) : mode == 1 ? QRect(0, 0, 2970, 2100) : QRect(0, 0, 4200, 2970);
    // Without a layout there is nothing to draw yet: the picture is made
    // when the canvas is first painted (or rendered).
    if (m_bLoaded)
        m_sub->RenderForm();
    else
        m_sub->m_picture = QImage();
    RecalcLayout();
}

QSize CGraphicDrawInput::PictureSize() const
{
    return QSize(int(float(m_pageRect.width()) * 0.6f), int(float(m_pageRect.height()) * 0.6f));
}

int CGraphicDrawInput::HPos() const
{
    // isVisible is also false while the host itself is not on the screen, so a range above zero
    // counts too. A bar that is not needed has the range 0 to 0.
    return m_hbar->isVisible() || m_hbar->maximum() > 0 ? m_hbar->value() : 0;
}

int CGraphicDrawInput::VPos() const
{
    return m_vbar->isVisible() || m_vbar->maximum() > 0 ? m_vbar->value() : 0;
}

// Decides which bars are needed and then places the canvas, the bars and the corner box. Needs to
// run after each change of size, zoom or page.
void CGraphicDrawInput::RecalcLayout()
{
    const QRect client = contentsRect();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize picture = PictureSize();
    // Compares the picture with the client area in picture pixels: at zoom 1 a picture 1260 wide
    // gets a bar in a client 1000 wide, since 1260 >= 1001.
    const bool hShown = picture.width() >= int(float(client.width()) / m_fZoom) + 1;
    const bool vShown = picture.height() >= int(float(client.height()) / m_fZoom) + 1;
    const QRect canvas(client.topLeft(), QSize(client.width() - (vShown ? bar : 0), client.height() - (hShown ? bar : 0)));
    m_sub->setGeometry(canvas);
    // Setting ranges and values would otherwise trigger AfterScroll while the geometry is half
    // done. The two calls at the end make up for it.
    const QSignalBlocker bh(m_hbar), bv(m_vbar);
    if (hShown) {
        const int total = int(float(m_pageRect.width()) * m_fZoom * 0.6f);
        m_hbar->setPageStep(std::max(1, canvas.width()));
        // The range is what does not fit: 1260 wide at zoom 1 in a canvas of 985 gives 0 to 275.
        // Qt pulls the present value back into the new range.
        m_hbar->setRange(0, std::max(0, total - canvas.width()));
        m_hbar->setGeometry(client.left(), canvas.bottom() + 1, canvas.width(), bar);
    } else {
        m_hbar->setRange(0, 0);
        m_hbar->setValue(0);
    }
    if (vShown) {
        const int total = int(float(m_pageRect.height()) * m_fZoom * 0.6f);
        m_vbar->setPageStep(std::max(1, canvas.height()));
        m_vbar->setRange(0, std::max(0, total - canvas.height()));
        m_vbar->setGeometry(canvas.right() + 1, client.top(), bar, canvas.height());
    } else {
        m_vbar->setRange(0, 0);
        m_vbar->setValue(0);
    }
    m_hbar->setVisible(hShown);
    m_vbar->setVisible(vShown);
    m_sizeBox->setVisible(hShown && vShown);
    m_sizeBox->setGeometry(canvas.right() + 1, canvas.bottom() + 1, bar, bar);
    m_sub->MoveScrollFields();
    m_sub->update();
}

void CGraphicDrawInput::Zoom(bool in)
{
    // The limit is tested before the step, so the last step may go past it: 1.65 is still below
    // 5/3 and becomes 1.70.
    if (in ? m_fZoom < 5.0f / 3.0f : m_fZoom > 0.25f)
        m_fZoom += in ? 0.05f : -0.05f;
    else
        return;
    // The edit control would keep its old place and font, so the field is left before the layout
    // changes.
    m_sub->SetFieldActive(false);
    m_sub->m_nCurField = -1;
    m_sub->m_nControlFontSize = -1;
    RecalcLayout();
    m_sub->update();
}

// Moves both bars with their signals blocked, so one AfterScroll serves both directions and
// OnScrollAction does not end the editing. Values out of range are limited by the bars.
void CGraphicDrawInput::ScrollTo(int h, int v)
{
    {
        const QSignalBlocker bh(m_hbar), bv(m_vbar);
        m_hbar->setValue(h);
        m_vbar->setValue(v);
    }
    AfterScroll();
}

// Runs before the bar takes over its new value, so the position set here replaces Qt's own step:
// 10 pixels for a step, the visible length less 10 for a page.
void CGraphicDrawInput::OnScrollAction(QScrollBar *bar, int action)
{
    const bool vertical = bar == m_vbar;
    const int page = (vertical ? m_sub->height() : m_sub->width()) - 10;
    const int pos = bar->value();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: bar->setSliderPosition(pos + 10); break;
    case QAbstractSlider::SliderSingleStepSub: bar->setSliderPosition(pos - 10); break;
    case QAbstractSlider::SliderPageStepAdd: bar->setSliderPosition(std::min(bar->maximum(), pos + page)); break;
    case QAbstractSlider::SliderPageStepSub: bar->setSliderPosition(std::max(0, pos - page)); break;
    case QAbstractSlider::SliderToMinimum:
    // For these actions Qt's own position is kept; just the active field is left.
    case QAbstractSlider::SliderToMaximum:
    case QAbstractSlider::SliderMove:
        break;
    default:
        return; // setting the thumb and the end of scrolling leave the field alone
    }
    m_sub->SetFieldActive(false);
    m_sub->m_nCurField = -1;
}

void CGraphicDrawInput::AfterScroll()
{
    m_sub->MoveScrollFields();
    m_sub->update();
}

int CGraphicDrawInput::GetFieldCount() const
{
    return m_sub->FieldCount();
}

QWidget *CGraphicDrawInput::GetFieldWnd(int index) const
{
    const InputField *f = m_sub->Field(index);
    return f ? f->control : nullptr;
}

void CGraphicDrawInput::SetFieldValue(int index, const QVariant &value)
{
    if (InputField *f = m_sub->Field(index))
        m_sub->SetFieldValue(*f, value, true);
}

QVariant CGraphicDrawInput::GetFieldValue(int index) const
{
    const InputField *f = m_sub->Field(index);
    return f ? m_sub->GetFieldValue(*f) : QVariant();
}

// Draws the form and then its values on a painter with a unit of 0.1 mm, so scale 100 leaves the
// coordinates as stored. The canvas's callback is not passed on, and the scale is put back for the
// users of the shared context.
void CGraphicDrawInput::PrintForm(QPainter *dc, int layerMask)
{
    if (!m_bLoaded)
        return;
    CGraphicDrawContext &context = m_sub->m_context;
    const int scale = context.m_nScale;
    context.m_nScale = 100;
    context.DrawItems(dc, m_form.items, m_form.faces, nullptr, nullptr, layerMask);
    context.m_nScale = scale;
    m_sub->DrawFieldValues(dc, m_form.faces, layerMask);
}

void CGraphicDrawInput::resizeEvent(QResizeEvent *)
{
    RecalcLayout();
}

void CGraphicDrawInput::paintEvent(QPaintEvent *)
{
    QPainter dc(this);
    // The edge is two pixels wide, the same as the contents margins set in the constructor; the
    // two have to change together.
    qDrawShadePanel(&dc, rect(), palette(), true, 2);
}

void CGraphicDrawInput::showEvent(QShowEvent *)
{
    // Sizes and styles may have changed while the widget was hidden, so the bars are worked out
    // again.
    RecalcLayout();
    update();
}
