// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/TVRKamokuAttributeWnd.h"

#include <algorithm>
#include <cmath>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "assets/AssetEnums.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SyoukyakuRitsu.h"
#include "controls/ComboBoxK.h"
#include "controls/EditFormat.h"
#include "controls/ScaledFont.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/TVRSyuruiCombo.h"
#include "ledger/KanjouMas.h"
#include "platform/profile/Profile.h"
#include "session/AppData.h"

namespace {

// Shows the fixed asset attributes of the accounts as a grid the window paints itself, with one
// child editor laid over the current cell. RebuildRows sorts the attribute list and copies the
// rows not hidden in closed groups to m_rows, which drawing, hit tests and scrolling count by.
// Clicks and keys end in SetCurrentCell, which commits the old row, loads the editor of the new
// cell and shows it. A user's change sets a bit in m_userChanged, and CommitEditors writes marked
// fields back to m_pCurRow and sorts again if the row left its place. Create must run first, since
// it makes the editors and scroll bars and sets the row height the layout divides by.
struct ColumnDef {
    const char *key;
    int defaultWidth;
};
// The index is the column number used throughout, so the order must match the titles below, Editor
// and drawRow. The keys name the widths in the profile, and the default widths are unscaled.
constexpr ColumnDef kColumnDefs[CTVRKamokuAttributeWnd::kColumns] = {
    {"TVRKamokuAttributeWnd_COLUMN_MARK", 100},   {"TVRKamokuAttributeWnd_COLUMN_KAMOKU", 250},
    {"TVRKamokuAttributeWnd_COLUMN_BUNRUI", 100}, {"TVRKamokuAttributeWnd_COLUMN_SYURUI", 100},
    {"TVRKamokuAttributeWnd_COLUMN_HOUHOU", 100}, {"TVRKamokuAttributeWnd_COLUMN_ZANZON", 100},
    {"TVRKamokuAttributeWnd_COLUMN_GENDO", 100},  {"TVRKamokuAttributeWnd_COLUMN_BIBOU", 100},
};
// The empty first title belongs to the mark column; drawHeader skips its text.
const char16_t *const kKamokuAttributeColumnTitles[CTVRKamokuAttributeWnd::kColumns] = {
    u"", u"勘定科目", u"分類", u"種類", u"償却方法", u"残存率", u"限度残存率", u"備忘価額"};
// Indexed by the Bunrui value of a row, 0 to 2. The drop-down list shows them in another order, so
// a position in that list is not a Bunrui value.
const char16_t *const kBunruiNames[3] = {u"無形固定資産", u"有形固定資産", u"繰延資産"};

// A drag past kMaxWidth drops to kSnapWidth instead of stopping at the maximum; widths from the
// profile are cut at kMaxWidth.
constexpr int kMinMarkWidth = 16, kMinWidth = 64, kMaxWidth = 1000, kSnapWidth = 500;

const QColor kGridBack(255, 255, 255);
const QColor kHeaderBand(147, 181, 101), kHeaderBandFrame(109, 118, 110);
const QColor kHeaderCell(108, 159, 110), kHeaderCellShade(145, 183, 146);
const QColor kRowBack(244, 247, 242), kCurrentRowBack(195, 223, 174);
const QColor kCellText(94, 97, 99), kCellLight(224, 224, 224), kCellDark(128, 128, 128);
const QColor kRowFrame(208, 224, 208);

// Create multiplies by this and the destructor divides by it, so the profile holds widths free of
// the screen scale. At a scale of 1.5 a stored 100 becomes 150 pixels and is saved as 100 again.
double widthScale()
{
    return AppData().m_fUiScale * AppData().m_fDpiScaleX;
}

// A width as read from the profile or dragged stays where the grid can draw
// it: the mark column at least 16 pixels, the others 64 to 1000.
int clampWidth(int column, int width)
{
    return column == 0 ? std::clamp(width, kMinMarkWidth, kMaxWidth) : std::clamp(width, kMinWidth, kMaxWidth);
}

// Reads the field that belongs to one edit bit. It must pair the same bits and fields as setField,
// because CommitEditors compares with one and writes with the other; the default case serves
// kEditBibou.
int fieldOf(const CKamokuAttributeData &row, unsigned bit)
{
    switch (bit) {
    case kEditKamoku: return row.Kamoku;
    case kEditBunrui: return row.Bunrui;
    case kEditSyurui: return row.Syurui;
    case kEditHouhou: return row.Houhou;
    case kEditZanzon: return row.Zanzon;
    case kEditGendo: return row.Gendo;
    default: return row.Bibou;
    }
}

// Writes the raw value without touching the modified flag or the sort order; CommitEditors takes
// care of both.
void setField(CKamokuAttributeData &row, unsigned bit, int value)
{
    switch (bit) {
    case kEditKamoku: row.Kamoku = value; break;
    case kEditBunrui: row.Bunrui = value; break;
    case kEditSyurui: row.Syurui = value; break;
    case kEditHouhou: row.Houhou = value; break;
    case kEditZanzon: row.Zanzon = value; break;
    case kEditGendo: row.Gendo = value; break;
    default: row.Bibou = value; break;
    }
}

// The group marks: a triangle pointing down with a minus sign (open), or
// pointing right with a plus sign (closed), 20 × 20.
void drawGroupMark(QPainter &p, const QRect &box, bool collapsed)
{
    // Antialiasing and the pen are set for the mark alone, so the cell lines drawn afterwards stay
    // sharp.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(box).center();
    QPainterPath tri;
    if (collapsed) {
        tri.moveTo(c + QPointF(-5, -8));
        tri.lineTo(c + QPointF(7, 0));
        tri.lineTo(c + QPointF(-5, 8));
    } else {
        tri.moveTo(c + QPointF(-8, -5));
        tri.lineTo(c + QPointF(8, -5));
        tri.lineTo(c + QPointF(0, 7));
    }
    tri.closeSubpath();
    p.fillPath(tri, QColor(90, 130, 80));
    p.setPen(QPen(Qt::white, 1.6));
    // The sign sits a little off the centre, toward the broad side of the triangle: 1 pixel left
    // when closed, 2 pixels up when open.
    const QPointF m = collapsed ? c + QPointF(-1, 0) : c + QPointF(0, -2);
    p.drawLine(m + QPointF(-2.5, 0), m + QPointF(2.5, 0));
    if (collapsed)
        p.drawLine(m + QPointF(0, -2.5), m + QPointF(0, 2.5));
    p.restore();
}

} // namespace

CTVRKamokuAttributeWnd::CTVRKamokuAttributeWnd(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive with no button down, or the cursor could not change over a column border.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

CTVRKamokuAttributeWnd::~CTVRKamokuAttributeWnd()
{
    // Create sets the row height to at least 1, so 0 tells that no widths were loaded and the
    // profile must be left as it is.
    if (m_nRowHeight == 0)
        return; // never created
    CProfile profile;
    for (int i = 0; i < kColumns; ++i)
        profile.WriteProfileString(kProfileWindowSection, QString::fromLatin1(kColumnDefs[i].key),
                                   QString::asprintf("%d", int(std::floor(m_nColumnWidth[i] / widthScale()))));
}

bool CTVRKamokuAttributeWnd::Create(QWidget *parent, int id)
{
    setParent(parent);
    setObjectName(QString::number(id));
    const CTavroAppData &app = AppData();
    m_lifeData.m_nFiscalStart = app.m_companyInfo.periodStart;
    m_lifeData.m_nKojin = app.m_companyInfo.isKojin() ? 1 : 0;
    m_lifeData.Load();
    CreateScaledFont(12, 400, QStringLiteral("ＭＳ Ｐゴシック"), 12, false, &m_font);
    setFont(m_font);
    // The scale is applied before the clamp, so the limits hold for pixels on the screen. A
    // default of 250 at a scale of 1.5 gives 375.
    const double scale = widthScale();
    m_nHeaderHeight = int(std::floor(80 * app.m_fUiScale * app.m_fDpiScaleY));
    // RowAt, paintEvent and UpdateScrollBars divide by the row height, so a tiny scale must not
    // bring it to 0.
    m_nRowHeight = std::max(1, int(std::floor(24 * app.m_fUiScale * app.m_fDpiScaleY)));
    CProfile profile;
    bool houhouKept = false;
    for (int i = 0; i < kColumns; ++i) {
        const QString stored = profile.GetProfileString(kProfileWindowSection, QString::fromLatin1(kColumnDefs[i].key));
        if (i == kHouhouColumn)
            houhouKept = !stored.isEmpty();
        // Stored text that is not a number gives 0 from toInt, which the clamp lifts to 64, or to
        // 16 for the mark column.
        const int width = stored.isEmpty() ? kColumnDefs[i].defaultWidth : stored.toInt();
        m_nColumnWidth[i] = clampWidth(i, int(std::floor(width * scale)));
    }

    m_pSizeBox = new QWidget(this);
    m_pSizeBox->setObjectName(QStringLiteral("41000"));
    m_pSizeBox->setAutoFillBackground(true);
    m_pSizeBox->hide();
    m_pVBar = new QScrollBar(Qt::Vertical, this);
    m_pVBar->setObjectName(QStringLiteral("41001"));
    m_pHBar = new QScrollBar(Qt::Horizontal, this);
    m_pHBar->setObjectName(QStringLiteral("41002"));
    connect(m_pVBar, &QScrollBar::valueChanged, this, [this](int v) {
        // Setting a bar from code also emits valueChanged. The flag keeps that from coming back as
        // a scroll by the user.
        if (!m_bUpdatingBars)
            SetVerticalPosition(v);
    });
    connect(m_pHBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!m_bUpdatingBars)
            SetHorizontalPosition(v);
    });

    // The editors, one per editable column.
    m_pKamokuCombo = new CTVRCCB2(this);
    m_pKamokuCombo->Create(1000, this, QRect(0, 0, 200, m_nRowHeight));
    connect(m_pKamokuCombo, &CTVRCCB2::committed, this, [this] { editorChosen(kEditKamoku); });
    m_pBunruiCombo = new CComboBoxK(this);
    m_pHouhouCombo = new CComboBoxK(this);
    const struct {
        CComboBoxK *combo;
        int id;
        unsigned bit;
    } lists[] = {{m_pBunruiCombo, 1100, kEditBunrui}, {m_pHouhouCombo, 1300, kEditHouhou}};
    for (const auto &l : lists) {
        // The bit is copied into the lambdas, which live on after this loop and its array are
        // gone.
        const unsigned bit = l.bit;
        l.combo->setObjectName(QString::number(l.id));
        // Qt emits activated for a choice by the user and not for setCurrentIndex, so filling the
        // list in loadEditor does not count as an edit.
        connect(l.combo, &QComboBox::activated, this, [this, bit] { editorChosen(bit); });
        connect(l.combo, &CComboBoxK::selEndOk, this, [this, bit] { editorChosen(bit); });
    }
    m_pSyuruiCombo = new CTVRSyuruiCombo(this);
    m_pSyuruiCombo->Create(this, m_font, &m_lifeData, 1200, 0, 4);
    m_pSyuruiCombo->setFocusPolicy(Qt::StrongFocus);
    connect(m_pSyuruiCombo, &CTVRSyuruiCombo::committed, this, [this] { editorChosen(kEditSyurui); });
    // The order must be that of columns 5 to 7, because Editor and editChanged find the same edits
    // by index 0 to 2.
    static const unsigned kEditBits[3] = {kEditZanzon, kEditGendo, kEditBibou};
    for (int i = 0; i < 3; ++i) {
        auto *edit = new CTVREditEx(this);
        edit->setObjectName(QString::number(1400 + 100 * i));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The memo value takes a single digit, as it always has.
        if (i == 2)
            edit->SetFormat(EF_AMOUNT, 1, 0);
        else
            edit->SetFormat(EF_NUMBER, 2, 0);
        edit->ApplyChar(-1);
        edit->SetBackColor(QColor(127, 240, 240));
        const unsigned bit = kEditBits[i];
        connect(edit, &CTVREditEx::editChange, this, [this, bit] { editChanged(bit); });
        m_pEdits[i] = edit;
    }
    // Column 0 has no editor, so the loop starts at 1. The event filter lets the grid see the
    // arrow, Tab and Enter keys before the editor does.
    for (int c = 1; c <= 7; ++c) {
        QWidget *e = Editor(c);
        e->setFont(m_font);
        e->hide();
        e->installEventFilter(this);
    }
    // SetCurrentCell gives the focus to the code edit inside the picker, so that edit needs the
    // filter as well.
    m_pKamokuCombo->CodeEdit()->installEventFilter(this);
    // The method column opens with room for its longest name; a width the
    // user kept is the user's.
    if (!houhouKept)
        m_nColumnWidth[kHouhouColumn] = std::max(m_nColumnWidth[kHouhouColumn], houhouNeed());
    SetCurrentCell(nullptr, -1);
    return true;
}

// Measures every method name and returns the width that fits both the painted cell and the list
// over it. It needs m_pHouhouCombo for the style. A text of 120 and a list of 150 give max(130,
// 152) = 152.
int CTVRKamokuAttributeWnd::houhouNeed() const
{
    const QFontMetrics fm(m_font);
    int text = 0;
    // The name is asked for with the same last two arguments as in drawRow, so what is measured is
    // what gets drawn.
    for (int h = 0; h < kSyoukyakuHouhouCount; ++h)
        text = std::max(text, fm.horizontalAdvance(GetSyoukyakuHouhouName(h, 20080401, -1)));
    QStyleOptionComboBox opt;
    opt.initFrom(m_pHouhouCombo);
    const QSize list =
        m_pHouhouCombo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text, fm.height()), m_pHouhouCombo);
    // A cell draws its text 5 pixels in from either side; the list of the
    // current cell lies 1 pixel inside it.
    return std::max(text + 10, list.width() + 2);
}

// Maps a column to its editor and gives null for column 0 and for -1, the value that stands for no
// current column. Callers test for null before using the result.
QWidget *CTVRKamokuAttributeWnd::Editor(int column) const
{
    switch (column) {
    case 1: return m_pKamokuCombo;
    case 2: return m_pBunruiCombo;
    case 3: return m_pSyuruiCombo;
    case 4: return m_pHouhouCombo;
    case 5:
    case 6:
    case 7: return m_pEdits[column - 5];
    default: return nullptr;
    }
}

// ---- rows -----------------------------------------------------------------------

int CTVRKamokuAttributeWnd::CompareKamokuAttributes(const CKamokuAttributeData *a, const CKamokuAttributeData *b)
{
    // Unset (-1) sorts after every value.
    auto cmp = [](int x, int y) {
        // Equal values are settled first, so two unset ones compare as 0 and the next key decides.
        // After that cmp(-1, 300) is 1 and cmp(300, -1) is -1.
        if (x == y)
            return 0;
        if (x == -1)
            return 1;
        if (y == -1)
            return -1;
        return x < y ? -1 : 1;
    };
    // The account comes first, which keeps rows of one account side by side. The group marks and
    // the hiding of closed groups depend on that.
    if (const int c = cmp(a->Kamoku, b->Kamoku))
        return c;
    if (const int c = cmp(a->Syurui, b->Syurui))
        return c;
    return cmp(a->Seq, b->Seq);
}

// Sorts the attribute list itself, not a copy, then collects the rows to show. Row pointers stay
// the same, but indexes into m_rows from before the call are out of date.
void CTVRKamokuAttributeWnd::RebuildRows()
{
    m_rows.clear();
    if (!m_pAttributes)
        return;
    CKamokuAttributeList &list = *m_pAttributes;
    const int n = list.GetCount();
    // Each pass looks for rows that belong before position i and moves them there, reading
    // position i anew every time because a move changes it.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (CompareKamokuAttributes(list.GetAt(j), list.GetAt(i)) < 0)
                list.MoveTo(list.GetAt(j), list.GetAt(i));
    for (int i = 0; i < n; ++i) {
        CKamokuAttributeData *row = list.GetAt(i);
        // The group of the current row is always open.
        if (m_pCurRow && m_pCurRow->Kamoku == row->Kamoku)
            row->Status = 0;
        // The last row kept stands for its group. With accounts 201, 201, 205 and the first row
        // closed, the second 201 is skipped and m_rows holds 201 and 205.
        if (!m_rows.empty() && m_rows.back()->Kamoku == row->Kamoku && m_rows.back()->Status == 1)
            continue;
        m_rows.push_back(row);
    }
}

// Clearing the current cell commits a pending choice into the row, so call this while the
// attribute rows still exist.
void CTVRKamokuAttributeWnd::ForgetRows()
{
    SetCurrentCell(nullptr, -1);
    m_rows.clear();
}

void CTVRKamokuAttributeWnd::Refresh()
{
    // The rows come first, because the scroll ranges are worked out from the size of m_rows.
    RebuildRows();
    UpdateScrollBars();
    update();
}

// Gives -1 for null and also for a row hidden in a closed group, so -1 means not shown rather than
// not in the list.
int CTVRKamokuAttributeWnd::rowIndex(const CKamokuAttributeData *row) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    return row && it != m_rows.end() ? int(it - m_rows.begin()) : -1;
}

// The left edge in content coordinates, before horizontal scrolling. Column 8 is allowed and gives
// the total width; with the default widths at scale 1, column 2 starts at 350.
int CTVRKamokuAttributeWnd::ColumnLeft(int column) const
{
    int x = 0;
    for (int i = 0; i < column && i < kColumns; ++i)
        x += m_nColumnWidth[i];
    return x;
}

int CTVRKamokuAttributeWnd::TotalWidth() const
{
    return ColumnLeft(kColumns);
}

// Half a window is added both ways, so the last column and row can be scrolled well into view. A
// total of 950 in a window 800 wide counts as 1350 and needs a bar.
QSize CTVRKamokuAttributeWnd::GetContentSize() const
{
    return QSize(TotalWidth() + width() / 2, int(m_rows.size()) * m_nRowHeight + m_nHeaderHeight + height() / 2);
}

// True for the first of two or more rows with the same account. It looks at the attribute list and
// not at m_rows, since a closed group has its other rows missing there and would lose its mark.
bool CTVRKamokuAttributeWnd::IsGroupHead(const CKamokuAttributeData *row) const
{
    if (!m_pAttributes || !row)
        return false;
    const int i = m_pAttributes->IndexOf(row);
    if (i < 0)
        return false;
    // At either end of the list the code counts on GetAt giving null, which is tested before use.
    const CKamokuAttributeData *before = m_pAttributes->GetAt(i - 1);
    const CKamokuAttributeData *after = m_pAttributes->GetAt(i + 1);
    return (!before || before->Kamoku != row->Kamoku) && after && after->Kamoku == row->Kamoku;
}

// Compares the current row with its two shown neighbours only, which is enough because edits go to
// that row alone. True means m_rows was rebuilt and the row may have a new index.
bool CTVRKamokuAttributeWnd::ResortIfNeeded()
{
    const int i = rowIndex(m_pCurRow);
    if (i < 0)
        return false;
    const bool after = i + 1 < int(m_rows.size()) && CompareKamokuAttributes(m_rows[size_t(i) + 1], m_pCurRow) < 0;
    const bool before = i > 0 && CompareKamokuAttributes(m_rows[size_t(i) - 1], m_pCurRow) > 0;
    if (!after && !before)
        return false;
    RebuildRows();
    return true;
}

// Takes widget coordinates and gives null in the header and below the last row. With a header of
// 80, rows of 24 and m_nVPos 3, y = 130 gives 50 / 24 = 2, so row 5. The columns are not checked,
// so a point to the right of them still finds a row.
CKamokuAttributeData *CTVRKamokuAttributeWnd::RowAt(int x, int y) const
{
    if (!rect().contains(x, y) || y < m_nHeaderHeight)
        return nullptr;
    const int i = (y - m_nHeaderHeight) / m_nRowHeight + m_nVPos;
    return i >= 0 && i < int(m_rows.size()) ? m_rows[size_t(i)] : nullptr;
}

// Returns 1 to 8 for the right border of column 0 to 7, or -1. A border at x = 100 is hit from 97
// to 103; the outermost one has just 1 pixel on either side.
int CTVRKamokuAttributeWnd::HitTestBorder(int x, int y) const
{
    if (y < 0 || y > m_nHeaderHeight)
        return -1;
    int found = -1;
    for (int k = 1; k <= kColumns; ++k) {
        const int bx = -m_nHPos + ColumnLeft(k);
        const int zone = k == kColumns ? 1 : 3;
        if (x >= bx - zone && x <= bx + zone)
            found = k;
    }
    return found;
}

// ---- scrolling ------------------------------------------------------------------

int CTVRKamokuAttributeWnd::visibleBottom() const
{
    // The horizontal bar covers the bottom of the grid, so the room for rows ends at its top edge
    // while it shows.
    return m_pHBar && m_pHBar->isVisible() ? m_pHBar->y() : height();
}

// Works out which bars are needed, then pages, ranges and positions, and last moves the editors.
// Call it after a change of the row count, a column width or the window size.
void CTVRKamokuAttributeWnd::UpdateScrollBars()
{
    if (!m_pVBar)
        return;
    const int W = width(), H = height();
    const int thick = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize content = GetContentSize();
    bool hbar = false, vbar = false;
    // Each bar takes room from the other direction and can make the second bar necessary. Room
    // only shrinks from pass to pass, so bars are only added and the loop ends after three passes
    // at most.
    for (;;) {
        const int availW = W - (vbar ? thick : 0), availH = H - (hbar ? thick : 0);
        const bool h = availW < content.width(), v = availH < content.height();
        if (h == hbar && v == vbar)
            break;
        hbar = h;
        vbar = v;
    }
    m_pSizeBox->setVisible(hbar && vbar);
    if (hbar && vbar)
        m_pSizeBox->setGeometry(W - thick, H - thick, thick, thick);
    m_pVBar->setGeometry(W - thick, 0, thick, H - (hbar ? thick : 0));
    m_pHBar->setGeometry(0, H - thick, W - (vbar ? thick : 0), thick);
    m_pVBar->setVisible(vbar);
    m_pHBar->setVisible(hbar);

    // The page counts the lines that fit below the header at the row height.
    const int availH = H - (hbar ? thick : 0);
    m_nVPage = std::max(1, (availH - m_nHeaderHeight) / m_nRowHeight);
    // The extra half page lets the last rows scroll up from the bottom. With 20 rows and a page of
    // 10 the maximum is 26, so the highest position is 26 - 10 + 1 = 17.
    m_nVMax = int(m_rows.size()) + m_nVPage / 2 + 1;
    // Closing a group or enlarging the window can leave the old position past the new end.
    m_nVPos = std::clamp(m_nVPos, 0, std::max(0, m_nVMax - m_nVPage + 1));
    m_nHPage = std::max(1, W);
    m_nHMax = content.width();
    m_nHPos = std::clamp(m_nHPos, 0, std::max(0, content.width() - W + 1));
    // setRange and setValue may both emit valueChanged, so the flag has to cover the whole block.
    m_bUpdatingBars = true;
    m_pVBar->setRange(0, std::max(0, m_nVMax - m_nVPage + 1));
    m_pVBar->setPageStep(m_nVPage);
    m_pVBar->setValue(m_nVPos);
    m_pHBar->setRange(0, std::max(0, m_nHMax - m_nHPage + 1));
    m_pHBar->setPageStep(m_nHPage);
    m_pHBar->setValue(m_nHPos);
    m_bUpdatingBars = false;
    PositionEditors();
}

// The common end of both scroll setters. The editors are hidden and shown again because
// ShowEditors brings one back only if its row is still fully in view.
void CTVRKamokuAttributeWnd::positionChanged()
{
    m_bUpdatingBars = true;
    m_pVBar->setValue(m_nVPos);
    m_pHBar->setValue(m_nHPos);
    m_bUpdatingBars = false;
    update();
    HideEditors();
    ShowEditors(true);
}

// Limits the position to the range UpdateScrollBars gave the bar. With a maximum of 26 and a page
// of 10, a request for 30 ends at 17. An unchanged position returns early and leaves the editor
// alone.
void CTVRKamokuAttributeWnd::SetVerticalPosition(int pos)
{
    pos = std::max(0, pos);
    if (pos + m_nVPage - 1 >= m_nVMax)
        pos = std::max(0, m_nVMax - m_nVPage + 1);
    if (pos == m_nVPos)
        return;
    m_nVPos = pos;
    positionChanged();
}

// Follows the same limits as the vertical position, but counts in pixels.
void CTVRKamokuAttributeWnd::SetHorizontalPosition(int pos)
{
    pos = std::max(0, pos);
    if (pos + m_nHPage - 1 >= m_nHMax)
        pos = std::max(0, m_nHMax - m_nHPage + 1);
    if (pos == m_nHPos)
        return;
    m_nHPos = pos;
    positionChanged();
}

// A wheel notch is 120 in Qt and moves one row. A positive delta goes toward the top: 240 moves
// two rows up, -120 one row down.
void CTVRKamokuAttributeWnd::WheelRows(int delta)
{
    const int n = std::abs(delta / 120);
    SetVerticalPosition(m_nVPos + (delta < 0 ? n : -n));
}

// Scrolls by the least amount that brings the current row into full view. With 10 full lines from
// position 0, row 12 gives position 12 - 10 + 1 = 3. It moves the editors but does not show or
// hide them; SetCurrentCell does that next.
void CTVRKamokuAttributeWnd::EnsureVisible()
{
    const int i = rowIndex(m_pCurRow);
    if (i >= 0) {
        const int v = std::max(1, (visibleBottom() - m_nHeaderHeight) / m_nRowHeight);
        int pos = m_nVPos;
        if (i < pos)
            pos = i;
        else if (i - pos >= v)
            pos = i - v + 1;
        if (pos != m_nVPos) {
            m_nVPos = pos;
            m_bUpdatingBars = true;
            m_pVBar->setValue(m_nVPos);
            m_bUpdatingBars = false;
            PositionEditors();
        }
    }
    update();
}

void CTVRKamokuAttributeWnd::ScrollToEnd()
{
    // The limits are those of the last UpdateScrollBars, so after adding rows call Refresh before
    // this.
    m_nVPos = std::max(0, m_nVMax - m_nVPage + 1);
    m_bUpdatingBars = true;
    m_pVBar->setValue(m_nVPos);
    m_bUpdatingBars = false;
    PositionEditors();
    update();
}

// ---- drawing --------------------------------------------------------------------

void CTVRKamokuAttributeWnd::drawHeader(QPainter &p)
{
    // The painter is already shifted by the horizontal scroll position, so these are content
    // coordinates.
    const int total = TotalWidth();
    p.fillRect(0, 0, total, m_nHeaderHeight, kHeaderBand);
    p.setPen(kHeaderBandFrame);
    p.drawRect(0, 0, total - 1, m_nHeaderHeight - 1);
    for (int c = 0; c < kColumns; ++c) {
        const QRect cell(ColumnLeft(c), 6, m_nColumnWidth[c], m_nHeaderHeight - 12);
        p.fillRect(cell, kHeaderCell);
        p.setPen(Qt::white);
        p.drawLine(cell.topLeft(), cell.topRight());
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.setPen(kHeaderCellShade);
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString title = QString::fromUtf16(kKamokuAttributeColumnTitles[c]);
        if (title.isEmpty())
            continue;
        p.save();
        p.setClipRect(cell);
        p.setPen(Qt::black);
        // The black copy, 1 pixel down and right, is the shadow of the white title and must be
        // drawn first.
        p.drawText(cell.translated(1, 1), Qt::AlignCenter, title);
        p.setPen(Qt::white);
        p.drawText(cell, Qt::AlignCenter, title);
        p.restore();
    }
    p.setPen(Qt::white);
    p.setBrush(Qt::NoBrush);
    // A one pixel pen makes drawRect cover one pixel more than its size, hence the 13 where the
    // header cells take 12 off the height.
    p.drawRect(0, 6, total - 1, m_nHeaderHeight - 13);
}

// Here line counts from the top of the visible rows, not from the start of m_rows. The row above
// is null on the first visible line.
void CTVRKamokuAttributeWnd::drawRow(QPainter &p, int line, const CKamokuAttributeData *row,
                                     const CKamokuAttributeData *above)
{
    const int y = m_nHeaderHeight + line * m_nRowHeight;
    CTavroAppData &app = AppData();
    for (int c = 0; c < kColumns; ++c) {
        const QRect cell(ColumnLeft(c), y, m_nColumnWidth[c], m_nRowHeight);
        p.fillRect(cell, row == m_pCurRow ? kCurrentRowBack : kRowBack);
        p.save();
        // The clip keeps long text off the 2 pixels at the right and the 1 at the bottom where the
        // cell lines go.
        p.setClipRect(cell.adjusted(0, 0, -2, -1));
        p.setPen(kCellText);
        const QRect text = cell.adjusted(5, 0, -5, 0);
        auto number = [&](int v, bool percent) {
            // Unset values leave the cell empty.
            if (v != -1)
                p.drawText(text, Qt::AlignRight | Qt::AlignVCenter,
                           QString::asprintf("%d", v) + (percent ? QStringLiteral("%") : QString()));
        };
        switch (c) {
        case 0:
            if (IsGroupHead(row))
                drawGroupMark(p, QRect(cell.center().x() - 10, cell.center().y() - 10, 20, 20), row->Status != 0);
            break;
        case 1:
            // The account is drawn on the first row of a run only. After scrolling, the top line
            // has no row above it and shows the account again, even in the middle of a group.
            if (row->Kamoku != -1 && !(above && above->Kamoku == row->Kamoku)) {
                const QString code = app.m_companyInfo.fourDigitCodes ? QString::asprintf(" %04d", row->Kamoku)
                                                                      : QString::asprintf(" %03d", row->Kamoku);
                p.drawText(QRect(cell.left(), y, 32, m_nRowHeight), Qt::AlignCenter, code);
                p.setPen(kCellLight);
                p.drawLine(cell.left() + 34, y + 3, cell.left() + 34, y + m_nRowHeight - 3);
                p.setPen(kCellDark);
                p.drawLine(cell.left() + 35, y + 3, cell.left() + 35, y + m_nRowHeight - 3);
                p.setPen(kCellText);
                p.drawText(cell.adjusted(41, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           app.kanjouMas().GetKamokuName(row->Kamoku));
            }
            break;
        case 2:
            // The test also protects the three-entry name table from an unset value of -1.
            if (row->Bunrui >= 0 && row->Bunrui <= 2)
                p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf16(kBunruiNames[row->Bunrui]));
            break;
        case 3:
            if (const CTaiyounensuuItem *item = m_lifeData.FindByCode(m_lifeData.GetCurrentVersion(), row->Syurui);
                item && item->GetCode() != -1)
                p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, item->GetName());
            break;
        case 4:
            if (row->Houhou >= 0 && row->Houhou <= 10)
                p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, GetSyoukyakuHouhouName(row->Houhou, 20080401, -1));
            break;
        case 5: number(row->Zanzon, true); break;
        case 6: number(row->Gendo, true); break;
        default: number(row->Bibou, false); break;
        }
        p.restore();
        // Cell lines: light left and top, black bottom, grey right with a
        // white line inside it.
        const int l = cell.left(), t = cell.top(), r = cell.right() + 1, b = cell.bottom() + 1;
        p.setPen(kCellLight);
        p.drawLine(l, t, l, b - 1);
        p.drawLine(r - 2, t, l, t);
        p.setPen(Qt::black);
        p.drawLine(l, b - 1, r, b - 1);
        p.setPen(kCellDark);
        p.drawLine(r - 1, b - 2, r - 1, t - 1);
        p.setPen(Qt::white);
        p.drawLine(r - 2, t + 1, r - 2, b - 1);
    }
    p.setPen(kRowFrame);
    p.setBrush(Qt::NoBrush);
    // From the second line on, the frame starts 1 pixel higher, so neighbouring rows share one
    // line. In both cases its lower edge falls on the last pixel of the row.
    p.drawRect(0, line == 0 ? y : y - 1, TotalWidth() - 1, m_nRowHeight - (line == 0 ? 1 : 0));
}

void CTVRKamokuAttributeWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kGridBack);
    p.setFont(m_font);
    // Only the horizontal scroll shifts the painter. Vertical scrolling picks which rows are
    // drawn, and the header stays in place.
    p.translate(-m_nHPos, 0);
    drawHeader(p);
    const int lines = (height() - m_nHeaderHeight) / m_nRowHeight;
    const CKamokuAttributeData *above = nullptr;
    // The limit is inclusive so a row cut off at the bottom is drawn too. With a height of 600, a
    // header of 80 and rows of 24, lines is 21 and 22 rows are painted.
    for (int j = 0; m_nVPos + j < int(m_rows.size()) && j <= lines; ++j) {
        const CKamokuAttributeData *row = m_rows[size_t(m_nVPos + j)];
        drawRow(p, j, row, above);
        above = row;
    }
}

void CTVRKamokuAttributeWnd::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    UpdateScrollBars();
    update();
}

// ---- mouse ----------------------------------------------------------------------

void CTVRKamokuAttributeWnd::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    const QPoint pt = e->position().toPoint();
    // A press on a border starts a drag: the border and x are kept as the start for
    // mouseMoveEvent, and the grab brings in moves from outside the window.
    if (const int border = HitTestBorder(pt.x(), pt.y()); border != -1) {
        setCursor(Qt::SplitHCursor);
        m_nDragBorder = border;
        m_nDragX = pt.x();
        grabMouse();
    }
    const int x = pt.x() + m_nHPos;
    CKamokuAttributeData *row = RowAt(pt.x(), pt.y());
    if (x >= 0 && x < m_nColumnWidth[0] && row && IsGroupHead(row)) {
        // Opening or closing a group is kept with the row but is no edit.
        row->Status = row->Status != 0 ? 0 : 1;
        Refresh();
    }
}

// Shared by a normal release and by a move that finds the button already up. The new width stays
// in m_nColumnWidth and reaches the profile in the destructor.
void CTVRKamokuAttributeWnd::endDrag()
{
    m_nDragBorder = -1;
    releaseMouse();
    update();
}

void CTVRKamokuAttributeWnd::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    // The release that ends a drag must not also pick a cell or clear the current one.
    if (m_nDragBorder != -1) {
        endDrag();
        return;
    }
    const QPoint pt = e->position().toPoint();
    const int x = pt.x() + m_nHPos;
    int column = -1;
    for (int c = 0; c < kColumns && column < 0; ++c)
        if (x >= ColumnLeft(c) && x < ColumnLeft(c + 1))
            column = c;
    CKamokuAttributeData *row = RowAt(pt.x(), pt.y());
    // A click on the mark column, in the header or outside the cells leaves no current cell, which
    // commits the row being edited.
    if (column <= 0 || !row)
        SetCurrentCell(nullptr, -1);
    else
        SetCurrentCell(row, column);
    // The rows are rebuilt after the cell is set, because the group of the new current row has to
    // be opened.
    Refresh();
}

void CTVRKamokuAttributeWnd::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    if (m_nDragBorder == -1) {
        const bool hover = HitTestBorder(pt.x(), pt.y()) != -1;
        // The cursor is set only when the pointer enters or leaves a border zone, not on each
        // move.
        if (hover != m_bHover) {
            m_bHover = hover;
            setCursor(hover ? Qt::SplitHCursor : Qt::ArrowCursor);
        }
        return;
    }
    if (!(e->buttons() & Qt::LeftButton)) {
        // The button went up elsewhere: the drag ends as on a lost capture.
        m_bHover = false;
        setCursor(Qt::ArrowCursor);
        endDrag();
        return;
    }
    // Border k is the right edge of column k - 1. Each move adds the distance since the last one,
    // so m_nDragX has to follow the pointer.
    int &w = m_nColumnWidth[m_nDragBorder - 1];
    w += pt.x() - m_nDragX;
    m_nDragX = pt.x();
    w = std::max(w, m_nDragBorder == 1 ? kMinMarkWidth : kMinWidth);
    // A width of 990 dragged by another 20 becomes 1010 and falls back to 500.
    if (w > kMaxWidth)
        w = kSnapWidth;
    UpdateScrollBars();
    update();
}

void CTVRKamokuAttributeWnd::wheelEvent(QWheelEvent *e)
{
    WheelRows(e->angleDelta().y());
    e->accept();
}

// ---- editing --------------------------------------------------------------------

void CTVRKamokuAttributeWnd::fillKamokuItems()
{
    m_pKamokuCombo->RemoveAllItems();
    for (const auto &k : AppData().kanjouMas().m_kamokuList) {
        // The in-use flags of the journal are not worked out at open: an
        // account the master offers counts as in use.
        const bool inUse = k->inUse != 0 || k->activeFlag != 0;
        // Leaves out accounts not in use, accounts without a fixed asset class, and entries with
        // code 0 and no name.
        if (!inUse || !k->fixedAssetClass || (k->code() == 0 && k->name.isEmpty()))
            continue;
        m_pKamokuCombo->AddItem(k->code(), k->name, k->searchKey, quintptr(k.get()));
    }
    // Sorting can move items, so loadEditor looks for the index of the row's account after the
    // list is complete.
    m_pKamokuCombo->SortItems();
}

// Copies the field of the current row into the editor of one column. Without a row the editor ends
// up with nothing selected or entered; columns without an editor do nothing.
void CTVRKamokuAttributeWnd::loadEditor(int column)
{
    CKamokuAttributeData *row = m_pCurRow;
    auto selectData = [](QComboBox *combo, int value) {
        // findData gives -1 for a value the list does not hold, which clears the selection.
        combo->setCurrentIndex(value == -1 ? -1 : combo->findData(value));
    };
    switch (column) {
    case 1: {
        fillKamokuItems();
        int sel = -1;
        for (int i = 0; row && i < m_pKamokuCombo->GetCount() && sel < 0; ++i)
            if (m_pKamokuCombo->GetItemCode(i) == row->Kamoku)
                sel = i;
        m_pKamokuCombo->SetCurSel(sel, true);
        break;
    }
    case 2:
        m_pBunruiCombo->clear();
        // The item data carries the Bunrui value because the list order differs from the values;
        // readEditor must read the data and not the index.
        m_pBunruiCombo->addItem(QString::fromUtf16(kBunruiNames[1]), 1);
        m_pBunruiCombo->addItem(QString::fromUtf16(kBunruiNames[0]), 0);
        m_pBunruiCombo->addItem(QString::fromUtf16(kBunruiNames[2]), 2);
        selectData(m_pBunruiCombo, row ? row->Bunrui : -1);
        break;
    case 3:
        m_pSyuruiCombo->SetEntry(row ? m_lifeData.FindByCode(m_lifeData.GetCurrentVersion(), row->Syurui) : nullptr);
        break;
    case 4:
        m_pHouhouCombo->clear();
        // The methods on offer depend on Bunrui, so the list is filled anew at each load and stays
        // empty while Bunrui is unset. A stored method that is not on offer shows as no selection
        // but stays in the row until the user picks another.
        if (row && row->Bunrui != -1)
            for (int i = 0; i < GetSyoukyakuHouhouCount(row->Bunrui); ++i)
                m_pHouhouCombo->addItem(GetSyoukyakuHouhouNameAt(row->Bunrui, i),
                                        GetSyoukyakuHouhouCode(row->Bunrui, i));
        selectData(m_pHouhouCombo, row ? row->Houhou : -1);
        break;
    case 5:
    case 6:
    case 7: {
        const int v = row ? (column == 5 ? row->Zanzon : column == 6 ? row->Gendo : row->Bibou) : 0;
        m_pEdits[column - 5]->SetValue(row ? QString::asprintf("%d", v) : QString(), false);
        break;
    }
    default:
        break;
    }
}

// Makes a cell current, or none with null and -1, and returns the widget that had the focus
// before. A step within one row does not commit here, since the editors have reported their
// changes by then.
QWidget *CTVRKamokuAttributeWnd::SetCurrentCell(CKamokuAttributeData *row, int column)
{
    QWidget *previous = QApplication::focusWidget();
    bool changed = false;
    if (row != m_pCurRow) {
        // The commit writes to m_pCurRow, so it has to come before the pointer changes.
        if (m_pCurRow)
            CommitActive();
        m_pCurRow = row;
        m_userChanged = 0;
        PositionEditors();
        changed = true;
    }
    if (column != m_nCurColumn) {
        m_nCurColumn = column;
        changed = true;
    }
    if (changed) {
        // Column 1 to 7 stands for bit 0 to 6, so column 3 gives 4. CommitActive uses the same
        // rule, and the kEdit values have to agree with it.
        const unsigned bit = column >= 1 && column <= 7 ? 1u << (column - 1) : 0;
        // The editor is about to show the stored value, which is not a change by the user.
        m_userChanged &= ~bit;
        loadEditor(column);
    }
    if (m_pCurRow) {
        // Scrolling comes first, because ShowEditors tests the row against the current position.
        EnsureVisible();
        ShowEditors(true);
        if (QWidget *e = Editor(m_nCurColumn))
            (m_nCurColumn == 1 ? static_cast<QWidget *>(m_pKamokuCombo->CodeEdit()) : e)->setFocus();
        else
            setFocus();
    } else {
        ShowEditors(false);
        setFocus();
    }
    if (changed)
        emit currentCellChanged();
    return previous;
}

// The counterpart of loadEditor. A list with no selection reads as -1, the unset value, and an
// edit whose text is no number reads as 0.
int CTVRKamokuAttributeWnd::readEditor(unsigned bit) const
{
    switch (bit) {
    case kEditKamoku:
        return m_pKamokuCombo->m_nCurSel >= 0 ? m_pKamokuCombo->GetItemCode(m_pKamokuCombo->m_nCurSel) : -1;
    case kEditBunrui:
        return m_pBunruiCombo->currentIndex() >= 0 ? m_pBunruiCombo->currentData().toInt() : -1;
    case kEditSyurui:
        return m_pSyuruiCombo->m_pEntry ? m_pSyuruiCombo->m_pEntry->GetCode() : -1;
    case kEditHouhou:
        return m_pHouhouCombo->currentIndex() >= 0 ? m_pHouhouCombo->currentData().toInt() : -1;
    case kEditZanzon: return m_pEdits[0]->GetValue().toInt();
    case kEditGendo: return m_pEdits[1]->GetValue().toInt();
    default: return m_pEdits[2]->GetValue().toInt();
    }
}

// Writes the fields that are both asked for in bits and marked in m_userChanged. The marks stay
// set afterwards; SetCurrentCell clears them.
void CTVRKamokuAttributeWnd::CommitEditors(unsigned bits)
{
    if (!m_pCurRow)
        return;
    for (unsigned bit = 1; bit <= kEditBibou; bit <<= 1) {
        // Only what the user changed is written back.
        if (!(bits & bit) || !(m_userChanged & bit))
            continue;
        const int value = readEditor(bit);
        // Choosing the value the row already has does not mark the list as modified.
        if (value != fieldOf(*m_pCurRow, bit)) {
            m_pAttributes->SetModifiedFlag(true);
            setField(*m_pCurRow, bit, value);
        }
    }
    // A new account or kind can send the row to another place in the grid, so the view follows it.
    if (ResortIfNeeded())
        EnsureVisible();
    update();
}

// Covers columns 1 to 4 only. The number edits of columns 5 to 7 commit on each change through
// editChanged.
void CTVRKamokuAttributeWnd::CommitActive()
{
    if (m_nCurColumn >= 1 && m_nCurColumn <= 4)
        CommitEditors(1u << (m_nCurColumn - 1));
}

void CTVRKamokuAttributeWnd::editorChosen(unsigned bit)
{
    // The mark must be set before the commit, which skips unmarked fields.
    m_userChanged |= bit;
    CommitEditors(bit);
    if (m_pCurRow)
        MoveCell(1, 0);
}

void CTVRKamokuAttributeWnd::editChanged(unsigned bit)
{
    const int index = bit == kEditZanzon ? 0 : bit == kEditGendo ? 1 : 2;
    // The signal alone does not prove a change by the user; the edit must also report itself as
    // modified.
    if (m_pEdits[index]->IsModified())
        m_userChanged |= bit;
    CommitEditors(bit);
}

// Puts the editors 1 pixel inside their cells. With a header of 80, rows of 24 and m_nVPos 3, row
// 5 starts at 80 + 2 * 24 = 128, so its editor lies at 129 and is 22 high. With no current row
// shown they are placed from the top of the window.
void CTVRKamokuAttributeWnd::PositionEditors()
{
    const int i = rowIndex(m_pCurRow);
    int y = 0, offset = 0;
    if (i >= 0) {
        y = m_nHeaderHeight + (i - m_nVPos) * m_nRowHeight;
        offset = -m_nHPos;
    }
    for (int k = 1; k <= 7; ++k) {
        QWidget *e = Editor(k);
        if (!e)
            continue;
        // Editors of the other columns get no height, so just the one of the current column can
        // cover anything.
        const int h = k == m_nCurColumn ? m_nRowHeight - 2 : 0;
        e->setGeometry(ColumnLeft(k) + offset + 1, y + 1, std::max(0, m_nColumnWidth[k] - 2), std::max(0, h));
    }
}

void CTVRKamokuAttributeWnd::ShowEditors(bool show)
{
    PositionEditors();
    const int i = rowIndex(m_pCurRow);
    const bool fits = show && i >= m_nVPos && i >= 0 &&
                      m_nHeaderHeight + (i - m_nVPos + 1) * m_nRowHeight <= visibleBottom();
    for (int k = 1; k <= 7; ++k)
        if (QWidget *e = Editor(k))
            e->setVisible(fits && k == m_nCurColumn);
}

void CTVRKamokuAttributeWnd::HideEditors()
{
    for (int k = 1; k <= 7; ++k)
        if (QWidget *e = Editor(k))
            e->hide();
}

// Steps through columns 1 to 7 and wraps into the next or previous row. It handles one wrap at
// most, so dx should be -1, 0 or 1.
bool CTVRKamokuAttributeWnd::MoveCell(int dx, int dy)
{
    // Counted from 0 here. Going right from column 7 gives c = 7, which becomes column 1 one row
    // down; going left from column 1 gives c = -1, which becomes column 7 one row up.
    const int c = dx + m_nCurColumn - 1;
    const int column = c < 0 ? c + 7 : c > 6 ? c - 7 : c;
    const int n = int(m_rows.size());
    if (n == 0)
        return true;
    // The clamp holds the row at either end, so going right from the last cell lands in column 1
    // of the same last row.
    const int index = std::clamp(std::max(0, rowIndex(m_pCurRow)) + dy + (c > 6 ? 1 : 0) - (c < 0 ? 1 : 0), 0, n - 1);
    SetCurrentCell(m_rows[size_t(index)], column + 1);
    update();
    return true;
}

// Returns false without a current row, so the key goes on to whoever would handle it otherwise.
bool CTVRKamokuAttributeWnd::keyMove(int dx, int dy)
{
    if (!m_pCurRow)
        return false;
    MoveCell(dx, dy);
    return true;
}

// Sees the keys before the editor that has the focus. True swallows the key, so the left and right
// arrows change cells and do not move the caret in an edit.
bool CTVRKamokuAttributeWnd::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    const bool codeEdit = watched == m_pKamokuCombo->CodeEdit() || watched == m_pKamokuCombo;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The code picker commits Tab and Enter itself, then moves on.
        if (codeEdit)
            return false;
        return keyMove(1, 0);
    case Qt::Key_Left:
        return keyMove(-1, 0);
    case Qt::Key_Right:
        if (m_nCurColumn == 1)
            CommitEditors(kEditKamoku);
        return keyMove(1, 0);
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Keys reach a combo only while its list is closed: the list moves
        // its own selection while it is open.
        return keyMove(0, key == Qt::Key_Up ? -1 : 1);
    default:
        return QWidget::eventFilter(watched, e);
    }
}

// Handles the arrows when the grid itself has the focus. A key that moved nothing goes to the base
// class, which lets the parent have it.
void CTVRKamokuAttributeWnd::keyPressEvent(QKeyEvent *e)
{
    bool done = false;
    switch (e->key()) {
    case Qt::Key_Left: done = keyMove(-1, 0); break;
    case Qt::Key_Right: done = keyMove(1, 0); break;
    case Qt::Key_Up: done = keyMove(0, -1); break;
    case Qt::Key_Down: done = keyMove(0, 1); break;
    default: break;
    }
    if (!done)
        QWidget::keyPressEvent(e);
}
