// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SelHeaderCtrl.h"

#include <cmath>

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTreeView>

#include "controls/ColorRef.h"
#include "controls/UiScale.h"

namespace
{
// Draws a horizontal list header with an optional upper row of group captions. SetCellText stores
// a group in m_groups under a text key, which parseKey reads back for FindGroup; RowCount and
// LayoutHeight turn the groups into the height that sizeHint reports. When painting, paintSection
// takes the fill from ColumnColor and the base font from ListFont, then has DrawFittedCaption
// place the column's own caption and the group's. kNone marks a column without a colour of its
// own.
constexpr quint32 kNone = 0xFFFFFFFFu;

// All three parts must be integers, although the third is only checked: "2,4,1" gives 2 and 4,
// "2,4" is refused. The outputs may already be written when the result is false, so use them only
// on true.
bool parseKey(const QString &key, int *first, int *last)
{
    const QStringList parts = key.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    *first = parts[0].toInt(&ok1);
    *last = parts[1].toInt(&ok2);
    parts[2].toInt(&ok3);
    return ok1 && ok2 && ok3;
}
} // namespace

CSelHeaderCtrl::CSelHeaderCtrl(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_clrBack(0xE3E9D4), m_clrGrid(0xC4BC8A),
      m_nRowHeight(ScaleX(22))
{
    m_clrColumns.fill(kNone);
    m_headerFont = QFont(QStringLiteral("MS Serif"));
    m_headerFont.setPointSize(29);
    m_nHeaderHeight = m_nRowHeight;
    setSectionsClickable(true);
    setHighlightSections(false);
}

CSelHeaderCtrl::~CSelHeaderCtrl() = default;

bool CSelHeaderCtrl::SubclassHeader(QAbstractItemView *list)
{
    if (!list)
        return false;
    m_pList = list;
    if (auto *table = qobject_cast<QTableView *>(list))
        table->setHorizontalHeader(this);
    else if (auto *tree = qobject_cast<QTreeView *>(list))
        tree->setHeader(this);
    else
        return false;
    // The captions are drawn in the list's font; the header's own font only
    // counts for what the style measures.
    setFont(m_headerFont);
    setDefaultAlignment(Qt::AlignCenter);
    return true;
}

int CSelHeaderCtrl::SetCellText(int first, int last, const QString &caption)
{
    m_groups.insert(QStringLiteral("%1,%2,%3").arg(first).arg(last).arg(1), caption);
    updateGeometry();
    // The view's updateGeometries is a protected slot, so it is called by name. It makes the view
    // ask for the size hint again, which matters when the first group adds the second row.
    if (m_pList)
        QMetaObject::invokeMethod(m_pList, "updateGeometries");
    viewport()->update();
    return int(m_groups.size());
}

// Where groups overlap, the first in key order wins, and keys sort as text: "10,12,1" comes before
// "2,4,1". Each output pointer may be null, and none is written when no group covers the column.
bool CSelHeaderCtrl::FindGroup(int column, QString *caption, int *first, int *last) const
{
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
        int f = 0, l = 0;
        if (parseKey(it.key(), &f, &l) && f <= column && column <= l) {
            if (caption)
                *caption = it.value();
            if (first)
                *first = f;
            if (last)
                *last = l;
            return true;
        }
    }
    return false;
}

int CSelHeaderCtrl::RowCount() const
{
    return 1 + ((m_bSecondRow || !m_groups.isEmpty()) ? 1 : 0);
}

int CSelHeaderCtrl::LayoutHeight() const
{
    // The largest height so far is kept in the mutable member: with a row height of 22, one group
    // raises it to 44, and it stays 44 even if m_groups is emptied later.
    m_nHeaderHeight = std::max(m_nHeaderHeight, RowCount() * m_nRowHeight);
    return m_nHeaderHeight;
}

QSize CSelHeaderCtrl::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(LayoutHeight());
    return s;
}

quint32 CSelHeaderCtrl::ColumnColor(int column) const
{
    // Own colours exist for columns 0 to 99 only; later columns take the background.
    if (column >= 0 && column < 100 && m_clrColumns[size_t(column)] != kNone)
        return m_clrColumns[size_t(column)];
    return m_clrBack;
}

QFont CSelHeaderCtrl::ListFont() const
{
    return m_pList ? m_pList->font() : font();
}

std::optional<QFont> CSelHeaderCtrl::FitCaptionFont(const QString &caption, const QFont &base, const QRect &rc)
{
    if (caption.isEmpty())
        return std::nullopt;
    int h = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    // A font smaller than 3 pixels would end the size walk before it starts.
    h = std::max(h, 3);
    for (int s = h; s >= 3; --s) {
        for (int condensed = 0; condensed < 2; ++condensed) {
            QFont f(base);
            f.setPixelSize(s);
            f.setWeight(QFont::Normal);
            f.setStyleHint(QFont::TypeWriter);
            if (condensed) {
                // An average character width of trunc(s × 0.32) pixels
                // against the natural half of the height.
                const int width = int(s * 0.32);
                // Stretch is a percentage: at s = 20 the width is 6 and the stretch 60. At s = 3
                // the width truncates to 0, and a stretch of 0 would mean "any" to QFont, hence
                // the minimum of 1.
                f.setStretch(std::max(1, width * 200 / s));
            }
            const QSize need = QFontMetrics(f).size(Qt::TextSingleLine, caption);
            if (rc.width() > need.width() && rc.height() > need.height())
                return f;
        }
    }
    return std::nullopt;
}

bool CSelHeaderCtrl::DrawFittedCaption(QPainter *p, const QRect &rc, const QString &caption,
                                       const QFont &base) const
{
    const std::optional<QFont> f = FitCaptionFont(caption, base, rc);
    if (!f)
        return false;
    p->save();
    p->setFont(*f);
    p->setPen(ColorFromRef(m_clrCaption));
    p->drawText(rc, int(m_bLeftAlign ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter | Qt::TextSingleLine,
                caption);
    p->restore();
    return true;
}

void CSelHeaderCtrl::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    painter->setClipRect(rect);
    const QFont base = ListFont();
    QString group;
    int gFirst = 0, gLast = 0;
    const bool inGroup = FindGroup(logicalIndex, &group, &gFirst, &gLast);
    const int rows = 1 + (m_groups.isEmpty() ? 0 : 1);

    const quint32 fill = ColumnColor(logicalIndex);
    if (fill != kNone)
        painter->fillRect(rect, ColorFromRef(fill));

    const QPen grid(ColorFromRef(m_clrGrid), 1);
    int groupBottom = rect.top();
    if (!inGroup) {
        painter->setPen(grid);
        painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    } else {
        const int groupRow = rect.height() / rows;
        groupBottom = rect.top() + groupRow;
        painter->setPen(grid);
        painter->drawLine(rect.left(), groupBottom, rect.right(), groupBottom);
        // Inside a group the divider starts below the group caption, so that the caption runs
        // unbroken over its columns; only the group's last column draws it at full height.
        const int fromY = logicalIndex == gLast ? rect.top() : groupBottom;
        painter->drawLine(rect.right(), fromY, rect.right(), rect.bottom());
    }
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    QPen grey(QColor(0x88, 0x88, 0x88), 1);
    grey.setCapStyle(Qt::FlatCap);
    painter->setPen(grey);
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    const QString own = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                                : QString();
    QRect ownRect = inGroup ? QRect(inner.left(), groupBottom + 1, inner.width(), inner.bottom() - groupBottom)
                            : inner;
    if (ownRect.width() > 5)
        DrawFittedCaption(painter, ownRect, own, base);
    if (inGroup) {
        // Each column of the group draws the whole group caption over the full group width,
        // clipped to its own section. The pieces join into one caption, so all of them must use
        // the same rectangle and font.
        const int left = sectionViewportPosition(gFirst);
        const int right = sectionViewportPosition(gLast) + sectionSize(gLast) - 1;
        const QRect groupRect(QPoint(left, rect.top() + 2), QPoint(right, groupBottom - 3));
        if (groupRect.width() > 5)
            DrawFittedCaption(painter, groupRect, group, base);
    }
    painter->restore();
}

void CSelHeaderCtrl::mouseMoveEvent(QMouseEvent *e)
{
    // Without resizing the divider cursor never shows and drags do nothing.
    if (!m_bResizable) {
        e->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(e);
}

bool CSelHeaderCtrl::viewportEvent(QEvent *e)
{
    // Swallowing these events here keeps QHeaderView from showing the divider cursor or acting on
    // a double click at a divider. Presses and releases still pass, so section clicks keep
    // working.
    if (!m_bResizable && (e->type() == QEvent::MouseMove || e->type() == QEvent::HoverMove ||
                          e->type() == QEvent::MouseButtonDblClick)) {
        return true;
    }
    return QHeaderView::viewportEvent(e);
}
