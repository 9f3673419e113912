// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator/NaviButton.h"

#include <cmath>

#include <QPainter>

// Keeps button areas in design units and turns them into pixels only while drawing or hit-testing,
// both through this one rounding helper, so the two agree on an area's left edge at equal scales.
// Rounding goes down for negative values too: -3 at 0.5 gives -2. The set owns the buttons and
// records the hover twice, as its own pointer and as a flag on the button; HitTest changes both
// together, and Draw reads the flag. Icon sheets have to be loaded before a hovered icon can show.
int NaviScaled(int v, float s)
{
    return int(std::floor(float(v) * s));
}

void NaviButton::addArea(Area area, const NaviInsets &insets)
{
    // One set of insets serves the whole button, so a second area's insets replace the first's.
    m_insets = insets;
    m_bounds = m_areas.empty() ? area.rect : m_bounds.united(area.rect);
    m_areas.push_back(std::move(area));
}

bool NaviButton::AddIconArea(const QRect &rect, int iconIndex, const NaviInsets &insets)
{
    if (m_areas.size() >= 2)
        return false;
    Area a;
    a.rect = rect;
    a.iconIndex = iconIndex;
    addArea(std::move(a), insets);
    return true;
}

bool NaviButton::AddImageArea(const QString &imagePath, const QRect &rect, const NaviInsets &insets)
{
    if (m_areas.size() >= 2)
        return false;
    Area a;
    a.image = std::make_unique<CDib>();
    // Loading comes before addArea, so a failure leaves the button as it was.
    if (!a.image->LoadFile(imagePath))
        return false;
    // The picture holds the resting look in its left half, the hovered
    // one in its right half.
    a.rect = QRect(rect.left(), rect.top(), a.image->Width() / 2, a.image->Height());
    a.iconIndex = -1;
    addArea(std::move(a), insets);
    return true;
}

void NaviButton::Draw(CDib *target, float s) const
{
    if (m_kind == 0 || !target || target->IsEmpty())
        return;
    const NaviInsets &in = m_insets;
    for (const Area &a : m_areas) {
        const int w = a.rect.width(), h = a.rect.height();
        const int bw = w - in.left - in.right, bh = h - in.top - in.bottom;
        if (bw <= 0 || bh <= 0)
            continue;
        const int x = NaviScaled(a.rect.left() + in.left, s), y = NaviScaled(a.rect.top() + in.top, s);
        if (a.image) {
            // Hovering shifts the source by one state's width: with a 96-wide state and no left
            // inset, it reads from x 96.
            a.image->TransparentDraw(target, x, y, in.left + (m_hovered ? w : 0), in.top, bw, bh);
            continue;
        }
        if (!m_hovered)
            continue;
        const CDib &sheet = m_set->sheet(m_kind == 10 ? 0 : 1);
        if (sheet.IsEmpty())
            continue;
        QPainter *dc = target->GetDC();
        // Cells lie in one row, spaced by the unscaled area width: cell 4 of a 70-wide area starts
        // at x 280.
        dc->drawImage(QRect(x, y, NaviScaled(bw, s), NaviScaled(bh, s)), sheet.Image(),
                      QRect(w * a.iconIndex + in.left, in.top, bw, bh));
    }
}

void NaviButtonSet::RemoveAll()
{
    m_buttons.clear();
    // The pointer would otherwise dangle, and the next HitTest writes through it.
    m_hovered = nullptr;
}

void NaviButtonSet::LoadIconSheets(const QString &firstSheet, const QString &secondSheet)
{
    for (CDib *sheet : {&m_sheet0, &m_sheet1}) {
        sheet->ReleaseDC();
        sheet->Image() = QImage();
    }
    m_sheet0.LoadFile(firstSheet);
    m_sheet1.LoadFile(secondSheet);
}

NaviButton *NaviButtonSet::AddIconButton(int kind, int id, int iconIndex, const QRect &rect,
                                         const NaviInsets &insets)
{
    // A repeated positive id adds a second area to the existing button, which keeps its kind; a
    // third gives null.
    if (id > 0) {
        if (NaviButton *existing = FindButton(id))
            return existing->AddIconArea(rect, iconIndex, insets) ? existing : nullptr;
    }
    auto b = std::make_unique<NaviButton>(this, kind, id);
    if (kind != 0)
        b->AddIconArea(rect, iconIndex, insets);
    m_buttons.push_back(std::move(b));
    return m_buttons.back().get();
}

NaviButton *NaviButtonSet::AddImageButton(const QString &imagePath, int id, const QPoint &topLeft,
                                          const NaviInsets &insets)
{
    auto b = std::make_unique<NaviButton>(this, 2, id);
    if (!b->AddImageArea(imagePath, QRect(topLeft, QSize(1, 1)), insets))
        return nullptr;
    m_buttons.push_back(std::move(b));
    return m_buttons.back().get();
}

NaviButton *NaviButtonSet::FindButton(int id) const
{
    for (const auto &b : m_buttons)
        if (b->id() == id)
            return b.get();
    return nullptr;
}

bool NaviButtonSet::HitTest(int x, int y, float sx, float sy)
{
    NaviButton *winner = nullptr;
    const auto scaled = [&](const QRect &r) {
        // The exclusive edge is scaled before taking off 1, so touching areas neither overlap nor
        // leave a gap: at 0.75, an area from 68 to 138 covers 51 to 102, and its neighbour starts
        // at 103.
        return QRect(QPoint(NaviScaled(r.left(), sx), NaviScaled(r.top(), sy)),
                     QPoint(NaviScaled(r.left() + r.width(), sx) - 1, NaviScaled(r.top() + r.height(), sy) - 1));
    };
    for (const auto &b : m_buttons) {
        const int k = b->kind();
        if (!((k >= 2 && k <= 4) || k >= 10))
            continue;
        bool hit = false;
        if (b->areaCount() == 0)
            hit = scaled(b->bounds()).contains(x, y);
        for (int i = 0; i < b->areaCount() && !hit; ++i)
            hit = scaled(b->area(i).rect).contains(x, y);
        if (hit) {
            // Where areas overlap, the button added first wins.
            winner = b.get();
            break;
        }
    }
    // Two nulls also count as unchanged, while leaving a button for empty space clears its flag
    // and returns true.
    if (winner == m_hovered)
        return false;
    if (m_hovered)
        m_hovered->m_hovered = false;
    m_hovered = winner;
    if (winner)
        winner->m_hovered = true;
    return true;
}

void NaviButtonSet::DrawAll(CDib *target, float s) const
{
    for (const auto &b : m_buttons)
        b->Draw(target, s);
}
