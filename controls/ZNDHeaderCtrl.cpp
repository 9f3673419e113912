// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ZNDHeaderCtrl.h"

#include <QPainter>

#include "controls/ColorRef.h"
#include "controls/ScaledFont.h"
#include "controls/UiScale.h"

// Replaces the base's colours and row height with this header's defaults, which
// ApplyHeaderSettings may change later. The heights come from the UI scale at construction;
// nothing in this class adjusts them when the scale changes afterwards.
CZNDHeaderCtrl::CZNDHeaderCtrl(QWidget *parent) : CSelHeaderCtrl(parent)
{
    CreateScaledFont(12, 400, QStringLiteral("ＭＳ Ｐゴシック"), 12, false, &m_captionFont);
    m_clrBack = 0xE3E9D4;
    m_clrCaption = 0;
    m_nRowHeight = ScaleX(22);
    m_nHeaderHeight = m_nRowHeight;
}

// Other numbers are dropped. The answer is itself a number this method reacts to, so a receiver
// must not feed the signal straight back here, or the two would answer each other without end.
void CZNDHeaderCtrl::ReceivePrivateMessage(int message)
{
    if (message == 0x8010)
        emit privateMessage(0x8011);
    else if (message == 0x8011)
        emit privateMessage(0x8010);
}

// The dark lines come after the light ones and so win the two shared corners, top right and bottom
// left. The font is the caller's, and the pen is left changed, which paintSection undoes with its
// restore().
void CZNDHeaderCtrl::raisedCell(QPainter *p, const QRect &rc, const QString &caption) const
{
    p->fillRect(rc, ColorFromRef(m_clrBack));
    p->setPen(palette().color(QPalette::Light));
    p->drawLine(rc.topLeft(), rc.topRight());
    p->drawLine(rc.topLeft(), rc.bottomLeft());
    p->setPen(palette().color(QPalette::Dark));
    p->drawLine(rc.bottomLeft(), rc.bottomRight());
    p->drawLine(rc.topRight(), rc.bottomRight());
    p->setPen(ColorFromRef(m_clrCaption));
    p->drawText(rc, Qt::AlignCenter, caption);
}

// Paints one section at a time. A group cell spans several sections, so each member draws the
// whole cell with its centred caption and the clip keeps only that member's slice; the slices join
// into one cell. Removing the clip would let a section paint over its neighbours.
void CZNDHeaderCtrl::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(m_captionFont);
    const QString own = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                                : QString();
    QString group;
    int first = 0, last = 0;
    const bool inGroup = FindGroup(logicalIndex, &group, &first, &last);
    const int groupLeft = inGroup ? sectionViewportPosition(first) : rect.left();
    // QRect's right edge is inclusive, hence the - 1: a last section at 180, 60 wide, ends the
    // group at 239.
    const int groupRight = inGroup ? sectionViewportPosition(last) + sectionSize(last) - 1 : rect.right();
    if (m_nStyle == 2) {
        painter->fillRect(rect, ColorFromRef(m_clrBack));
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 5), ColorFromRef(m_clrFrame));
        // The bottom edge is inclusive too: with bottom 29 the band covers 25 to 29, five pixels
        // like the one at the top.
        painter->fillRect(QRect(rect.left(), rect.bottom() - 4, rect.width(), 5), ColorFromRef(m_clrFrame));
        painter->setPen(Qt::white);
        const int top = rect.top() + 5;
        const int bottom = rect.bottom() - 5;
        painter->drawLine(rect.left(), top, rect.right(), top);
        painter->drawLine(rect.left(), bottom, rect.right(), bottom);
        // For a section 40 high at y 0, top is 5, bottom 34 and middle 5 + 30 / 2 = 20.
        const int middle = top + (rect.height() - 10) / 2;
        // Section 0 is drawn over the full height in this style, even when it belongs to a group.
        const bool grouped = inGroup && logicalIndex != 0;
        if (grouped)
            painter->drawLine(rect.left(), middle, rect.right(), middle);
        if (logicalIndex != 0) {
            // Inside a group the dividing line starts at the middle, so that it does not cut
            // through the group caption above. With a group starting at section 2, section 2 gets
            // a full line and section 3 a half one.
            const bool sameGroupBefore = grouped && logicalIndex - 1 >= first;
            painter->drawLine(rect.left(), sameGroupBefore ? middle : top, rect.left(), bottom);
        }
        // Each section draws only its left line, so the last one must also close the right side.
        if (count() > 0 && logicalIndex == count() - 1)
            painter->drawLine(rect.right(), top, rect.right(), bottom);
        painter->setPen(ColorFromRef(m_clrCaption));
        if (grouped) {
            painter->drawText(QRect(QPoint(groupLeft, top), QPoint(groupRight, middle)), Qt::AlignCenter, group);
            painter->drawText(QRect(QPoint(rect.left(), middle), QPoint(rect.right(), bottom)), Qt::AlignCenter, own);
        } else {
            painter->drawText(rect, Qt::AlignCenter, own);
        }
    } else if (m_nStyle == 4 && inGroup) {
        // The upper cell ends one pixel above half: a height of 40 from y 0 splits into 0–19 and
        // 20–39 without overlap.
        const int half = rect.top() + rect.height() / 2;
        raisedCell(painter, QRect(QPoint(groupLeft, rect.top()), QPoint(groupRight, half - 1)), group);
        raisedCell(painter, QRect(QPoint(rect.left(), half), rect.bottomRight()), own);
    } else {
        raisedCell(painter, rect, own);
    }
    painter->restore();
}

void ApplyHeaderSettings(CSelHeaderCtrl *header, HeaderScreen screen)
{
    if (!header)
        return;
    // Null for a header that is only a CSelHeaderCtrl; such a header still gets the base settings,
    // and the style is skipped.
    auto *styled = qobject_cast<CZNDHeaderCtrl *>(header);
    switch (screen) {
    case HeaderScreen::AssetList:
    case HeaderScreen::TreeListGrid:
        header->m_clrBack = 0xC3CFDA;
        header->m_clrCaption = 0x5E5C57;
        if (styled)
            styled->m_nStyle = 0;
        header->m_bSecondRow = false;
        break;
    case HeaderScreen::AssetTaxList:
        header->m_clrBack = 0xE3E9D4;
        header->m_clrCaption = 0;
        if (styled)
            styled->m_nStyle = 4;
        header->m_bSecondRow = true;
        break;
    case HeaderScreen::AccountItems:
        header->m_clrBack = 0x6E9F6C;
        header->m_clrCaption = 0xFFFFFF;
        if (styled)
            styled->m_nStyle = 2;
        header->m_bSecondRow = true;
        break;
    // Leaves the style as it is. Any field a case does not name keeps its earlier value, so a
    // header moved from one screen to another carries it along.
    case HeaderScreen::YearEndCheck:
        header->m_clrBack = 0xC3CFDA;
        header->m_clrCaption = 0x5E5C57;
        header->m_clrGrid = 0xFFFFFF;
        header->m_bSecondRow = true;
        break;
    case HeaderScreen::RightsList:
        header->m_bSecondRow = false;
        break;
    }
    // The fields are plain members whose assignment tells the view nothing, so the new size must
    // be announced and the repaint requested here.
    header->updateGeometry();
    header->viewport()->update();
}
