// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/HeaderCtrlExp.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStandardItemModel>

// Keeps a row of column headings in a model without rows: text and alignment sit in the model's
// header items, widths in the QHeaderView sections. Pictures are indexes, kept per column, into a
// list that the caller owns. To paint, paintSection lets the style draw the frame and hands the
// section to DrawItem, which reads text, alignment and picture back through the getters. Autofit
// works on the section widths and does nothing until SetAutofit switches it on; InsertItem does
// not call it.
CHeaderCtrlExp::CHeaderCtrlExp(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_model(new QStandardItemModel(0, 0, this))
{
    setModel(m_model);
    setObjectName(QStringLiteral("337"));
    setSectionsClickable(true);
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    // With a minimum of 0 a column can be shrunk to nothing, which Autofit does when there is no
    // width to share out.
    setMinimumSectionSize(0);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

CHeaderCtrlExp::~CHeaderCtrlExp() = default;

// The list is borrowed, so it must outlive its use here; the old pointer goes back to the caller.
// A null list turns the pictures off. Unlike SetItemImage, this asks for no repaint.
CImageList *CHeaderCtrlExp::SetImageList(CImageList *list)
{
    CImageList *previous = m_pImageList;
    m_pImageList = list;
    return previous;
}

void CHeaderCtrlExp::SetItemImage(int column, int image)
{
    // The index is not checked here; DrawItem skips one that lies outside the list.
    m_mapImages[column] = image;
    viewport()->update();
}

int CHeaderCtrlExp::GetItemImage(int column) const
{
    return m_mapImages.value(column, -1);
}

void CHeaderCtrlExp::SetAutofit(bool on)
{
    m_bAutofit = on ? 1 : 0;
    Autofit(-1, 0);
}

void CHeaderCtrlExp::Autofit(int exceptColumn, int exceptWidth)
{
    if (!m_bAutofit)
        return;
    setUpdatesEnabled(false);
    int room = parentWidget() ? parentWidget()->rect().width() : width();
    if (exceptColumn != -1)
        room -= exceptWidth;
    int sum = 0;
    for (int c = 0; c < count(); ++c)
        if (c != exceptColumn)
            sum += sectionSize(c);
    if (sum != room) {
        // Columns 100 and 50 wide in a room of 300 become 300*100/150 = 200 and 100. The sum stays
        // the old one throughout, and a section is read before its own resize. Division rounds
        // down, so a few pixels can stay free. The 64-bit product cannot overflow, and a sum of 0
        // is caught before dividing.
        for (int c = 0; c < count(); ++c)
            if (c != exceptColumn)
                resizeSection(c, sum == 0 ? 0 : int(qint64(room) * sectionSize(c) / sum));
    }
    setUpdatesEnabled(true);
    viewport()->update();
}

int CHeaderCtrlExp::InsertItem(int column, const QString &heading, int format, int width)
{
    // A column past the end is appended and a negative one goes to the front, so use the returned
    // index, not the one passed in.
    column = std::clamp(column, 0, m_model->columnCount());
    if (!m_model->insertColumn(column))
        return -1;
    auto *item = new QStandardItem(heading);
    const Qt::Alignment align = format == 1 ? Qt::AlignRight : format == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    item->setData(int(align | Qt::AlignVCenter), Qt::TextAlignmentRole);
    m_model->setHorizontalHeaderItem(column, item);
    if (width != -1)
        resizeSection(column, width);
    return column;
}

int CHeaderCtrlExp::ItemCount() const
{
    return m_model->columnCount();
}

int CHeaderCtrlExp::ItemWidth(int column) const
{
    return column >= 0 && column < count() ? sectionSize(column) : 0;
}

void CHeaderCtrlExp::SetItemWidth(int column, int width)
{
    if (column >= 0 && column < count())
        resizeSection(column, width);
}

int CHeaderCtrlExp::ItemAlign(int column) const
{
    const QStandardItem *item = column >= 0 ? m_model->horizontalHeaderItem(column) : nullptr;
    if (!item)
        return 0;
    const int align = item->data(Qt::TextAlignmentRole).toInt();
    return (align & Qt::AlignRight) ? 1 : (align & Qt::AlignHCenter) ? 2 : 0;
}

QString CHeaderCtrlExp::ItemText(int column) const
{
    const QStandardItem *item = column >= 0 ? m_model->horizontalHeaderItem(column) : nullptr;
    return item ? item->text() : QString();
}

void CHeaderCtrlExp::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // The frame of the section as the style draws it, then the heading.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    // The pressed look is worked out from the live mouse state at paint time: left button down and
    // the cursor over this very section.
    const bool pressed = sectionsClickable() && (QApplication::mouseButtons() & Qt::LeftButton) &&
                         logicalIndexAt(mapFromGlobal(QCursor::pos())) == logicalIndex && underMouse();
    opt.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    DrawItem(painter, rect, logicalIndex, pressed);
}

void CHeaderCtrlExp::DrawItem(QPainter *painter, const QRect &itemRect, int column, bool pressed) const
{
    painter->save();
    painter->setClipRect(itemRect);
    const QFontMetrics fm(font());
    painter->setFont(font());
    const int m = 2 * fm.horizontalAdvance(QLatin1Char(' '));
    const QString heading = ItemText(column).left(255);
    const int align = ItemAlign(column);
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter |
                      (align == 2 ? Qt::AlignHCenter : align == 1 ? Qt::AlignRight : Qt::AlignLeft);
    QRect rc = itemRect;
    const auto draw = [&](const QRect &r) {
        if (!r.isEmpty())
            painter->drawText(r, flags, fm.elidedText(heading, Qt::ElideRight, r.width()));
    };
    // Left and centred headings are drawn before the picture, right-aligned ones after it, because
    // there the picture first takes room from the left edge of the text.
    if (align != 1) {
        if (pressed)
            rc.translate(1, 2);
        rc.adjust(m, 0, -m, 0);
        draw(rc);
    }
    const int image = GetItemImage(column);
    if (m_pImageList && image >= 0 && image < m_pImageList->size()) {
        const QPixmap &pm = m_pImageList->at(image);
        // Right-aligned with m = 8 and a picture 16 wide, the picture covers 8 to 24 and the text
        // area starts at 4 + 16 + 8 = 28. Otherwise the picture starts two first-letter widths
        // before the right margin, over the heading's area.
        const int x = align == 1 ? rc.left() + m
                                 : rc.right() - 2 * fm.horizontalAdvance(heading.isEmpty() ? QChar(' ') : heading[0]);
        painter->drawPixmap(x, itemRect.top() + m / 3, pm);
        if (align == 1)
            rc.setLeft(rc.left() + m / 2 + pm.width());
    }
    if (align == 1) {
        if (pressed)
            rc.translate(1, 2);
        rc.adjust(m, 0, -m, 0);
        draw(rc);
    }
    painter->restore();
}
