// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen's buttons: areas of the view, not widgets. Icon buttons
// draw only while hovered (their resting look is part of the page
// picture), from a sheet of hover looks; image buttons (previous and next
// year) carry a two-state picture and always draw.
#pragma once

#include <memory>
#include <vector>

#include <QRect>
#include <QString>

#include "controls/Dib.h"

class NaviButtonSet;

// Design-unit insets (left, top, right, bottom).
struct NaviInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class NaviButton {
public:
    struct Area {
        QRect rect; // design units; right and bottom exclusive (QRect::right() + 1)
        int iconIndex = -1;
        std::unique_ptr<CDib> image;
    };

    NaviButton(NaviButtonSet *set, int kind, int id) : m_set(set), m_kind(kind), m_id(id) {}

    int kind() const { return m_kind; }
    int id() const { return m_id; }
    bool hovered() const { return m_hovered; }
    int areaCount() const { return int(m_areas.size()); }
    const Area &area(int i) const { return m_areas[size_t(i)]; }
    QRect bounds() const { return m_bounds; }

    bool AddIconArea(const QRect &rect, int iconIndex, const NaviInsets &insets);
    bool AddImageArea(const QString &imagePath, const QRect &rect, const NaviInsets &insets);
    void Draw(CDib *target, float s) const;

private:
    friend class NaviButtonSet;
    void addArea(Area area, const NaviInsets &insets);

    NaviButtonSet *m_set;
    int m_kind;
    int m_id;
    QRect m_bounds;
    std::vector<Area> m_areas;
    NaviInsets m_insets;
    bool m_hovered = false;
};

class NaviButtonSet {
public:
    void SetOwner(void *owner) { m_owner = owner; }
    void *owner() const { return m_owner; }

    void RemoveAll();
    void LoadIconSheets(const QString &firstSheet, const QString &secondSheet);
    // A rectangle in design units (left, top, right, bottom).
    NaviButton *AddIconButton(int kind, int id, int iconIndex, const QRect &rect, const NaviInsets &insets = {});
    NaviButton *AddImageButton(const QString &imagePath, int id, const QPoint &topLeft, const NaviInsets &insets = {});
    NaviButton *FindButton(int id) const;
    // Moves the hovered mark to the button under the client point; true
    // when it changed. sx, sy: the horizontal and vertical scales.
    bool HitTest(int x, int y, float sx, float sy);
    NaviButton *hovered() const { return m_hovered; }
    int count() const { return int(m_buttons.size()); }
    NaviButton *at(int i) const { return m_buttons[size_t(i)].get(); }
    void DrawAll(CDib *target, float s) const;

    const CDib &sheet(int i) const { return i == 0 ? m_sheet0 : m_sheet1; }

private:
    void *m_owner = nullptr;
    CDib m_sheet0;
    CDib m_sheet1;
    NaviButton *m_hovered = nullptr;
    std::vector<std::unique_ptr<NaviButton>> m_buttons;
};

// floor(v × s)
int NaviScaled(int v, float s);
